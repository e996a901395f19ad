/*
 * Drives a console with scripted key events and checks its input line, its collected text and its
 * scroll position. Characters pass through Update, which edits the line, completes it on a tab and
 * hands it to the command handler on a return. A small command table stands in for the game's
 * commands; with a null handler the console still edits and echoes. State carries over between
 * updates, so each expectation depends on everything fed before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/CommandExec.h"
#include "engine/core/TextOutDevice.h"
#include "engine/ui/Console.h"
#include "tests/engine/wnd/WndTestSupport.h"

namespace {

// A command table of four; "quit" is the only one starting "qu".
class CTestCommands : public CCommandExec {
public:
    // The same call serves running and completing: pCompletion is passed on to the dispatcher,
    // which looks up the line in the table. The result is 1 only for a line it handled.
    int Execute(const char* szLine, CTextOutDevice* pOut, CTList<char*>* pCompletion) override {
        Tokenizer tok(szLine);
        return StaticDispatch(this, s_aTable, tok, pOut, pCompletion) == DISPATCH_HANDLED;
    }
    void OnCmdQuit(Tokenizer*, CTextOutDevice* pOut) { pOut->Log("bye\n"); }
    void OnCmdSet(Tokenizer* pTok, CTextOutDevice* pOut) { pOut->Logf("set %s\n", pTok->GetArgument(1)); }
    void OnCmdSoundinfo(Tokenizer*, CTextOutDevice*) {}
    static const Command<CTestCommands> s_aTable[4];
};
// The number is the least count of words including the command itself, so "set" alone prints its
// usage text. soundinfo and soundoff share a prefix to make completion ambiguous.
const CCommandExec::Command<CTestCommands> CTestCommands::s_aTable[4] = {
    {"quit", 1, nullptr, &CTestCommands::OnCmdQuit},
    {"set", 2, "USAGE: set <var> <value>\n", &CTestCommands::OnCmdSet},
    {"soundinfo", 1, nullptr, &CTestCommands::OnCmdSoundinfo},
    {"soundoff", 1, nullptr, &CTestCommands::OnCmdSoundinfo},
};

void Feed(CConsole& c, const char* sz) {
    CScriptedInput in;
    in.Chars(sz);
    c.Update(&in);
}

TEST(Console, EnterExecutesAndEchoes) {
    CTestCommands cmds;
    CConsole con(&cmds);
    // An empty line is echoed but not run, so no "Command not found." follows.
    Feed(con, "\r");
    EXPECT_EQ(std::string(con.GetText()), ">\n");
    Feed(con, "set a 1\r");
    Feed(con, "nosuch\r");
    Feed(con, "set\r");
    EXPECT_EQ(std::string(con.GetText()),
              ">\n>set a 1\nset a\n>nosuch\nCommand not found.\n>set\nUSAGE: set <var> <value>\n");
    EXPECT_STREQ(con.GetInput(), "");
    // Text written by anyone else is collected too.
    con.Log(CTextOutDevice::LEVEL_ERROR, "error!\n");
    EXPECT_NE(std::string(con.GetText()).find("error!\n"), std::string::npos);
}

TEST(Console, TabCompletes) {
    CTestCommands cmds;
    CConsole con(&cmds);
    Feed(con, "\t");  // empty line: every command is listed
    const std::string all = ">\nquit\nset\nsoundinfo\nsoundoff\n";
    EXPECT_EQ(std::string(con.GetText()), all);
    // A single match is completed with a space after it, making five characters; the five
    // backspaces below clear exactly those.
    Feed(con, "qu\t");
    EXPECT_STREQ(con.GetInput(), "quit ");
    Feed(con, "\b\b\b\b\bSo\t");  // two candidates: listed, the input stays
    EXPECT_STREQ(con.GetInput(), "So");
    EXPECT_EQ(std::string(con.GetText()), all + ">So\nsoundinfo\nsoundoff\n");
    Feed(con, "x\t");
    EXPECT_STREQ(con.GetInput(), "Sox");  // nothing matches: unchanged
}

TEST(Console, InputAcceptsCodes32To128AndStopsAt1023) {
    CConsole con(nullptr);
    CScriptedInput in;
    // Only 32, a, 127 and 128 lie within the accepted range; the others on both sides of it are
    // dropped.
    const int codes[] = {31, 32, 'a', 127, 128, 129, 0xE4, 255};
    for (int c : codes) in.Add(CInputDevice::EVENT_CHAR, c);
    con.Update(&in);
    EXPECT_EQ(std::string(con.GetInput()), std::string(" a\x7F\x80"));
    // Four characters are already there, so 1019 of the 2000 fit and the rest are ignored.
    Feed(con, std::string(2000, 'x').c_str());
    EXPECT_EQ(std::string(con.GetInput()).size(), 1023u);
    Feed(con, "\r");  // no handler: echoed, nothing runs
    EXPECT_EQ(std::string(con.GetText()).rfind(">", 0), 0u);
}

TEST(Console, PageUpIsLimitedAtTheNextDraw) {
    CConsole con(nullptr);
    for (int i = 0; i < 30; ++i) con.Logf("line %d\n", i);  // 31 lines, the last one empty
    CScriptedInput up;
    for (int i = 0; i < 25; ++i) up.Add(CInputDevice::EVENT_KEYDOWN, int(CInputDevice::KEY_PRIOR));
    con.Update(&up);
    // Update only counts the key presses, one line each. The limit depends on the number of rows,
    // which comes from the rectangle given to Draw.
    EXPECT_EQ(con.GetScroll(), 25);
    con.Draw(nullptr, nullptr, RECT{0, 0, 800, 600}, 0);
    // Scrolled to the top: the first line shown is line 0.
    EXPECT_EQ(con.GetScroll(), 31 - (con.GetRows() - 1));
    CScriptedInput down;
    // More presses than lines scrolled, to show that the lower limit of 0 holds at once, without a
    // Draw.
    for (int i = 0; i < 40; ++i) down.Add(CInputDevice::EVENT_KEYDOWN, int(CInputDevice::KEY_NEXT));
    con.Update(&down);
    EXPECT_EQ(con.GetScroll(), 0);
}

}  // namespace
