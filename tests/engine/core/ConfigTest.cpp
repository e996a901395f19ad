#include <gtest/gtest.h>

#include <string>
#include <algorithm>
#include <vector>

#include "engine/core/StringHash.h"
#include "tests/engine/core/ConfigTestUtil.h"
#include "tests/support/Completion.h"

namespace {

std::string Cmd(CConfig& c, const char* line, int expected = 1) {
    CaptureOut out;
    EXPECT_EQ(c.Execute(line, &out, nullptr), expected) << line;
    return out.text;
}

unsigned int Bucket(const std::string& s) { return StringHashA(s.c_str()) % CConfig::VAR_BUCKETS; }

// Two different names that share a bucket.
std::pair<std::string, std::string> SameBucketPair() {
    std::vector<std::string> seen(CConfig::VAR_BUCKETS);
    for (int i = 0;; ++i) {
        std::string n = "v" + std::to_string(i);
        unsigned int b = Bucket(n);
        if (!seen[b].empty()) return {seen[b], n};
        seen[b] = n;
    }
}

}  // namespace

TEST(ConfigVars, FlagsAreFixedWhenTheVariableIsCreated) {
    CConfig c;
    // p, then set again without flags: stays persistent with the new value.
    Cmd(c, "set keep 1 p");
    Cmd(c, "set keep 2");
    // r alone: keeps its first value.
    Cmd(c, "set locked 1 r");
    Cmd(c, "set locked 2");
    Cmd(c, "set locked 3 p");
    // no flags, later p: new value but not persistent.
    Cmd(c, "set plain 1");
    Cmd(c, "set plain 2 p");
    // p and r together: read-only too, and it stays so through an export.
    Cmd(c, "set both 1 pr");
    Cmd(c, "set both 2");

    EXPECT_STREQ(c.GetVarString("keep"), "2");
    EXPECT_EQ(c.GetVar("keep")->nFlags, CConfig::FLAG_PERSISTENT);
    EXPECT_EQ(Cmd(c, "get locked"), "locked = 1\n");
    EXPECT_EQ(c.SetVarString("locked", "9", 0), 0);
    EXPECT_STREQ(c.GetVarString("plain"), "2");
    EXPECT_EQ(c.GetVar("plain")->nFlags, 0u);
    EXPECT_STREQ(c.GetVarString("both"), "1");
    EXPECT_EQ(c.SetVarString("both", "3", 0), 0);
    const std::string text = ExportString(c);
    EXPECT_EQ(text, "unbindall\r\n\r\nset both 1 pr\r\nset keep 2 p\r\n\r\n");
    CConfig d;
    Import(d, text);
    Cmd(d, "set both 4");
    EXPECT_STREQ(d.GetVarString("both"), "1");
    EXPECT_EQ(d.GetVar("both")->nFlags, CConfig::FLAG_PERSISTENT | CConfig::FLAG_READONLY);
}

TEST(ConfigVars, TimesAreClampedToTheirRange) {
    CConfig c;
    const struct {
        const char* szValue;
        float fSeconds;
    } cases[] = {{"2.5", 2.5f}, {"0", 0.0f}, {"-3", 0.0f}, {"nan", 0.0f}, {"inf", 10.0f},
                 {"1e30", 10.0f}, {"10", 10.0f}, {"word", 0.0f}};
    for (const auto& k : cases) {
        c.SetVarString("t", k.szValue, 0);
        EXPECT_FLOAT_EQ(c.GetVarSeconds("t", 10.0f), k.fSeconds) << k.szValue;
    }
    EXPECT_FLOAT_EQ(c.GetVarSeconds("missing", 10.0f), 0.0f);
}

TEST(ConfigVars, NumbersAndMissingValues) {
    CConfig c;
    struct Case {
        const char* value;
        float expected;
    } cases[] = {{"2.5", 2.5f}, {"-3", -3.0f}, {"12abc", 12.0f}, {"word", 0.0f}, {"1e3", 1000.0f}, {"", 0.0f}};
    for (const Case& k : cases) {
        ASSERT_EQ(c.SetVarString("n", k.value, 0), 1);
        EXPECT_FLOAT_EQ(c.GetVarFloat("n"), k.expected) << k.value;
        EXPECT_STREQ(c.GetVarString("n"), k.value);
    }
    EXPECT_EQ(c.GetVarFloat("missing"), 0.0f);
    EXPECT_EQ(c.GetVarString("missing"), nullptr);
    EXPECT_EQ(c.GetVar(nullptr), nullptr);
}

TEST(ConfigVars, BucketIsCaseSensitiveButNamesInABucketAreNot) {
    auto pair = SameBucketPair();
    CConfig c;
    c.SetVarString(pair.first.c_str(), "first", 0);
    c.SetVarString(pair.second.c_str(), "second", 0);
    EXPECT_STREQ(c.GetVarString(pair.first.c_str()), "first");
    EXPECT_STREQ(c.GetVarString(pair.second.c_str()), "second");

    // Another spelling of a name usually hashes elsewhere and is not found.
    c.SetVarString("r_Width", "800", 0);
    EXPECT_EQ(c.GetVarString("R_WIDTH"), nullptr);

    // A spelling that lands in the same bucket finds the variable.
    std::string name = "g_track", other;
    for (unsigned mask = 1; mask < (1u << name.size()) && other.empty(); ++mask) {
        std::string v = name;
        for (size_t i = 0; i < v.size(); ++i)
            if ((mask >> i & 1) && v[i] >= 'a' && v[i] <= 'z') v[i] = static_cast<char>(v[i] - 32);
        if (v != name && Bucket(v) == Bucket(name)) other = v;
    }
    ASSERT_FALSE(other.empty());
    c.SetVarString(name.c_str(), "1", 0);
    c.SetVarString(other.c_str(), "2", 0);
    EXPECT_STREQ(c.GetVarString(name.c_str()), "2");
    EXPECT_STREQ(c.GetVar(other.c_str())->szName, name.c_str());
}

TEST(ConfigCommands, GetSetAndUsageTexts) {
    CConfig c;
    struct Case {
        const char* line;
        int result;
        const char* output;
    } cases[] = {
        {"bind", 1, "USAGE: bind <key> <cmd down> [<cmd up>]\n"},
        {"bind a", 1, "USAGE: bind <key> <cmd down> [<cmd up>]\n"},
        {"unbind", 1, "USAGE: unbind <key>\n"},
        {"GET", 1, "USAGE: get <variable>\n"},
        {"set x", 1, "USAGE: set <variable> <value> [p,r]\n"},
        {"set  r_Width\t800", 1, ""},
        {"get r_Width", 1, "r_Width = 800\n"},
        {"get nothing", 1, "Variable nothing not found.\n"},
        {"quit", 0, ""},
        {"", 0, ""},
        {"s", 0, ""},
        {"// set a 1", 0, ""},
    };
    for (const Case& k : cases) EXPECT_EQ(Cmd(c, k.line, k.result), k.output) << k.line;
    EXPECT_FLOAT_EQ(c.GetVarFloat("r_Width"), 800.0f);
    EXPECT_EQ(c.GetVarString("a"), nullptr);
}

TEST(ConfigCommands, VarlistIsInBucketOrderNewestFirstInABucket) {
    auto pair = SameBucketPair();
    std::string lo = "x", hi = "y";
    for (int i = 0; Bucket(lo) >= Bucket(hi) || Bucket(lo) == Bucket(pair.first) || Bucket(hi) == Bucket(pair.first); ++i)
        hi = "y" + std::to_string(i);
    CConfig c;
    c.SetVarString(hi.c_str(), "2", 0);
    c.SetVarString(lo.c_str(), "1", 0);
    c.SetVarString(pair.first.c_str(), "old", 0);
    c.SetVarString(pair.second.c_str(), "new", 0);
    std::vector<std::pair<unsigned int, std::string>> expect = {
        {Bucket(lo), lo + " = 1\n"}, {Bucket(hi), hi + " = 2\n"}, {Bucket(pair.first), pair.second + " = new\n" + pair.first + " = old\n"}};
    std::sort(expect.begin(), expect.end());
    std::string want;
    for (auto& e : expect) want += e.second;
    EXPECT_EQ(Cmd(c, "varlist"), want);
}

TEST(ConfigBindings, BindReplaceUnbindAndList) {
    KeyNamesScope keys;
    CConfig c;
    EXPECT_EQ(Cmd(c, "bind space +rhythm -rhythm"), "");
    EXPECT_STREQ(c.GetBinding(0x39, 0), "+rhythm");
    EXPECT_STREQ(c.GetBinding(0x39, 1), "-rhythm");
    // Rebinding with only a down command drops the up command.
    Cmd(c, "bind SPACE +action");
    EXPECT_STREQ(c.GetBinding(0x39, 0), "+action");
    EXPECT_EQ(c.GetBinding(0x39, 1), nullptr);
    // An unknown key says so without a line end and leaves the rest alone.
    EXPECT_EQ(Cmd(c, "bind f16 quit"), "Key \"f16\" not found.");
    EXPECT_STREQ(c.GetBinding(0x39, 0), "+action");
    Cmd(c, "bind escape quit");
    Cmd(c, "bind up +up -up");
    EXPECT_EQ(Cmd(c, "bindlist"),
              "escape      : \"quit\"\n"
              "space       : \"+action\"\n"
              "up          : \"+up\" \"-up\"\n");
    EXPECT_EQ(Cmd(c, "unbind nokey"), "");
    Cmd(c, "unbind Escape");
    EXPECT_EQ(c.GetBinding(0x01, 0), nullptr);
    EXPECT_EQ(c.GetBinding(0x00, 0), nullptr);
    Cmd(c, "unbindall");
    EXPECT_EQ(Cmd(c, "bindlist"), "");
    EXPECT_EQ(c.GetBinding(0x39, 0), nullptr);
    c.OnCmdUnbindall(nullptr, nullptr);
}

TEST(ConfigBindings, WithoutAKeyTableNoNameIsAKey) {
    CConfig c;
    EXPECT_EQ(Cmd(c, "bind space +action"), "Key \"space\" not found.");
}

TEST(ConfigCommands, CompletionListsNamesInTableOrder) {
    CConfig c;
    auto complete = [&](const char* line) { return CompletionText(c, line); };
    EXPECT_EQ(complete(""), "bind bindlist unbind unbindall get set varlist ");
    EXPECT_EQ(complete("BI"), "bind bindlist ");
    EXPECT_EQ(complete("unbind"), "unbind unbindall ");
    EXPECT_EQ(complete("xy"), "");
    // One character is no argument at all, so it lists everything.
    EXPECT_EQ(complete("x"), complete(""));
    // Completion executes nothing.
    complete("set a 1");
    EXPECT_EQ(c.GetVarString("a"), nullptr);
}

TEST(ConfigImport, LinesEndAtCrLfCrOrLf) {
    KeyNamesScope keys;
    CConfig c;
    CaptureOut out;
    Import(c,
           "set a 1\r\n"
           "  \t// set commented 1\r\n"
           "\t set indented 2\r\n"
           "\r\n"
           "quit\r\n"
           "bind nokey x\r\n"
           "get a\r\n"
           "set lf 1\nset b 2\nset c 3\r\n"
           "set mac 4\rset next 5\r\n"
           "set last 6",
           &out);
    EXPECT_STREQ(c.GetVarString("a"), "1");
    EXPECT_EQ(c.GetVarString("commented"), nullptr);
    EXPECT_STREQ(c.GetVarString("indented"), "2");
    // LF alone ends a line too, as any Linux editor saves it.
    EXPECT_STREQ(c.GetVarString("lf"), "1");
    EXPECT_STREQ(c.GetVarString("b"), "2");
    EXPECT_STREQ(c.GetVarString("c"), "3");
    // A CR followed by something other than LF still ends the line cleanly.
    EXPECT_STREQ(c.GetVarString("mac"), "4");
    EXPECT_STREQ(c.GetVarString("next"), "5");
    EXPECT_STREQ(c.GetVarString("last"), "6");
    // Only configuration commands run; their output goes to the log device.
    EXPECT_EQ(out.text, "Key \"nokey\" not found.a = 1\n");
}

TEST(ConfigImport, HugeAndOddInputIsHandled) {
    CConfig c;
    // A 100 KB value on one line.
    std::string big(100 * 1024, 'v');
    Import(c, "set big " + big + "\r\nset after 1\r\n");
    ASSERT_NE(c.GetVarString("big"), nullptr);
    EXPECT_EQ(std::string(c.GetVarString("big")), big);
    EXPECT_STREQ(c.GetVarString("after"), "1");
    // A long file of LF lines: every line runs.
    std::string lf;
    lf.reserve(4 * 1024 * 1024);
    for (int i = 0; i < 400000; ++i) lf += "set k" + std::to_string(i) + " 1\n";
    Import(c, lf);
    EXPECT_STREQ(c.GetVarString("k0"), "1");
    EXPECT_STREQ(c.GetVarString("k399999"), "1");
    // One line of very many words costs no more than its first words.
    std::string words = "set w 1";
    for (int i = 0; i < 400000; ++i) words += " x";
    Import(c, words + "\r\n");
    EXPECT_STREQ(c.GetVarString("w"), "1");
    // A NUL inside a line ends that line; the next line still runs.
    Import(c, std::string("set z 1\0junk\r\nset y 2\r\n", 22));
    EXPECT_STREQ(c.GetVarString("z"), "1");
    EXPECT_STREQ(c.GetVarString("y"), "2");
    // Bytes above 127 in names and values.
    Import(c, "set \xE4\xF6 \xFC\r\n");
    EXPECT_STREQ(c.GetVarString("\xE4\xF6"), "\xFC");
    c.ImportMemory(nullptr, 0, nullptr);
}

TEST(ConfigExport, TextIsSortedAndReadsBack) {
    KeyNamesScope keys;
    CConfig c;
    Import(c,
           "set zeta 1 p\r\nset Alpha 2 p\r\nset beta x p\r\nset temp 3\r\n"
           "bind s +rhythm -rhythm\r\nbind a +action\r\nbind \xB4 quit\r\n");
    std::string text = ExportString(c);
    EXPECT_EQ(text,
              "unbindall\r\n\r\n"
              "set Alpha 2 p\r\nset beta x p\r\nset zeta 1 p\r\n"
              "\r\n"
              "bind a +action \r\n"
              "bind s +rhythm -rhythm \r\n"
              "bind \xB4 quit \r\n");

    // Importing the exported text into a configuration that already has other
    // bindings removes them and brings back the same state.
    CConfig d;
    Import(d, "bind up quit\r\nset zeta 0 r\r\n");
    Import(d, text);
    EXPECT_EQ(d.GetBinding(0xC8, 0), nullptr);
    EXPECT_STREQ(d.GetBinding(0x1F, 1), "-rhythm");
    EXPECT_STREQ(d.GetBinding(0x28, 0), "quit");
    EXPECT_STREQ(d.GetVarString("Alpha"), "2");
    EXPECT_EQ(d.GetVar("Alpha")->nFlags, CConfig::FLAG_PERSISTENT);
    EXPECT_STREQ(d.GetVarString("zeta"), "0");
    EXPECT_EQ(d.GetVarString("temp"), nullptr);

    // After unbindall there are no bind lines, but the file still starts with unbindall.
    Cmd(c, "unbindall");
    EXPECT_EQ(ExportString(c), "unbindall\r\n\r\nset Alpha 2 p\r\nset beta x p\r\nset zeta 1 p\r\n\r\n");
}

TEST(ConfigExport, ValueWithASpaceComesBackCut) {
    CConfig c;
    c.SetVarString("name", "two words", CConfig::FLAG_PERSISTENT);
    CConfig d;
    Import(d, ExportString(c));
    EXPECT_STREQ(d.GetVarString("name"), "two");
    // The second word lands in the flags field: "words" holds an r.
    EXPECT_EQ(d.GetVar("name")->nFlags, CConfig::FLAG_READONLY);
}
