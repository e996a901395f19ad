/*
 * Checks how script text is cut into words and brace blocks, first from memory and then from a
 * file in an archive. A Block holds pointers into the loaded text and serves as a cursor:
 * GetNextToken and GetNextBlock move its pCur forward, so the order of calls decides what the next
 * one sees. The Tokens helpers drain such a cursor into a list that can be compared with the
 * expected words.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fs/FarcWriter.h"
#include "engine/fs/FileSystem.h"
#include "engine/fs/Script.h"
#include "tests/engine/fs/FsTestUtil.h"

namespace {

// Reads until GetNextToken returns null. An overlong word gives null too, so the list ends there
// even when more words follow; b stays where the reading stopped.
std::vector<std::string> Tokens(CScript& s, CScript::Block* b, unsigned size = CScript::MAX_TOKEN) {
    std::vector<std::string> out;
    std::string buf(size, '\0');
    while (char* t = s.GetNextToken(&buf[0], size, b)) out.push_back(t);
    return out;
}

std::vector<std::string> Tokens(const std::string& text) {
    CScript s;
    EXPECT_TRUE(s.InitFromMemory(text.data(), static_cast<unsigned>(text.size())));
    CScript::Block b;
    s.GetInitialBlock(&b);
    return Tokens(s, &b);
}

using V = std::vector<std::string>;

}  // namespace

TEST(Script, WordsSeparatorsAndComments) {
    struct Case {
        const char* text;
        V words;
    } cases[] = {
        {"menu(main)", {"menu", "main"}},
        {"item a 1 // the first\r\nitem b 2", {"item", "a", "1", "item", "b", "2"}},
        {"a1//x", {"a1//x"}},
        {"// only a comment", {}},
        {"//c1\n//c2\n  w", {"w"}},
        {"word{ x }", {"word{", "x", "}"}},
        {"\t\r\n ( ) ", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.words) << c.text;
    // The length has to be given, as a string built from the bare literal would end at the NUL and
    // hold just "a".
    EXPECT_EQ(Tokens(std::string("a\0b", 3)), (V{"a", "b"})) << "a stray NUL separates";
}

TEST(Script, NestedAndEmptyBlocks) {
    CScript s;
    std::string text = "a { b { c } d } e {}";
    ASSERT_TRUE(s.InitFromMemory(text.data(), static_cast<unsigned>(text.size())));
    CScript::Block all, inner, nested, empty;
    s.GetInitialBlock(&all);
    char buf[CScript::MAX_TOKEN];
    ASSERT_STREQ(s.GetNextToken(buf, sizeof(buf), &all), "a");
    // Taking the block moves all past its closing brace, so the next word from all is "e", while
    // inner walks the contents on its own.
    ASSERT_TRUE(s.GetNextBlock(&inner, &all));
    EXPECT_EQ(std::string(inner.pCur, inner.pEnd), " b { c } d ");
    EXPECT_STREQ(s.GetNextToken(buf, sizeof(buf), &all), "e");

    EXPECT_STREQ(s.GetNextToken(buf, sizeof(buf), &inner), "b");
    ASSERT_TRUE(s.GetNextBlock(&nested, &inner));
    EXPECT_EQ(Tokens(s, &nested), V{"c"});
    EXPECT_EQ(Tokens(s, &inner), V{"d"});

    ASSERT_TRUE(s.GetNextBlock(&empty, &all));
    EXPECT_EQ(empty.pCur, empty.pEnd);
    EXPECT_EQ(Tokens(s, &empty), V{});
    EXPECT_FALSE(s.GetNextBlock(&empty, &all)) << "no brace left";
}

TEST(Script, UnbalancedBracesFailAndLeaveThePositionAlone) {
    for (const char* text : {"x { a { b }", "{", "{{{{ }}}"}) {
        CScript s;
        ASSERT_TRUE(s.InitFromMemory(text, static_cast<unsigned>(strlen(text))));
        CScript::Block all, b;
        s.GetInitialBlock(&all);
        char* before = all.pCur;
        EXPECT_FALSE(s.GetNextBlock(&b, &all)) << text;
        EXPECT_EQ(all.pCur, before);
    }
}

TEST(Script, OverlongWordsAreSkipped) {
    for (size_t len : {size_t(1023), size_t(1024), size_t(1) << 20}) {
        std::string text = "before " + std::string(len, 'w') + " after";
        CScript s;
        ASSERT_TRUE(s.InitFromMemory(text.data(), static_cast<unsigned>(text.size())));
        CScript::Block b;
        s.GetInitialBlock(&b);
        char buf[CScript::MAX_TOKEN];
        EXPECT_STREQ(s.GetNextToken(buf, sizeof(buf), &b), "before");
        char* w = s.GetNextToken(buf, sizeof(buf), &b);
        // The terminator needs a place in the buffer, so the longest word is MAX_TOKEN - 1. A
        // longer one yields null but is passed over, which is why "after" still comes.
        EXPECT_EQ(w, len < CScript::MAX_TOKEN ? buf : nullptr) << len;
        EXPECT_STREQ(s.GetNextToken(buf, sizeof(buf), &b), "after");
    }
}

TEST(Script, AWordIsNotCutAtTheBlockEnd) {
    CScript s;
    const char* text = "abcdef ghi";
    ASSERT_TRUE(s.InitFromMemory(text, 10));
    CScript::Block b;
    s.GetInitialBlock(&b);
    // The end now lies behind "abc". The word that began before it is returned whole, and reading
    // stops before "ghi".
    b.pEnd = b.pCur + 3;
    EXPECT_EQ(Tokens(s, &b), V{"abcdef"});
}

class ScriptFileTest : public ScratchDir {};

TEST_F(ScriptFileTest, LoadsFromTheArchivesOnly) {
    CFarcWriter w;
    std::string menu = "menu main\r\n{\r\n  item \"Start\" // go\r\n}\r\n";
    ASSERT_TRUE(w.AddFile("Data/Menu/main.mnu", menu.data(), menu.size()));
    ASSERT_TRUE(w.WriteFile(Path("data.arc").c_str()));
    // This file is on the disk under the base directory but in no archive, so the later Init must
    // not find it.
    WriteBytes("disk.mnu", "x");
    CaptureLog log;
    CFileSystem fs;
    ASSERT_TRUE(fs.Init(m_dir.c_str(), &log));

    CScript s;
    ASSERT_TRUE(s.Init(&fs, "data\\menu\\MAIN.mnu"));
    EXPECT_EQ(s.GetLength(), menu.size());
    CScript::Block all, b;
    s.GetInitialBlock(&all);
    EXPECT_EQ(Tokens(s, &all), (V{"menu", "main", "{", "item", "\"Start\"", "}"}));
    // Tokens used the cursor up, so it is set back to the start before the block is searched.
    s.GetInitialBlock(&all);
    ASSERT_TRUE(s.GetNextBlock(&b, &all));
    EXPECT_EQ(Tokens(s, &b), (V{"item", "\"Start\""}));

    log.text.clear();
    EXPECT_FALSE(s.Init(&fs, "disk.mnu"));
    EXPECT_EQ(log.text, "File not found: \"disk.mnu\"\n");
    EXPECT_EQ(s.GetText(), nullptr) << "the old text is dropped";
    EXPECT_FALSE(s.Init(&fs, "Data/Menu/main.mnu", static_cast<CScript::FORMAT>(1)));
    EXPECT_EQ(fs.GetOpenFileCount(), 0);
}
