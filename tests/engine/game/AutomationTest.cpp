/*
 * Checks scripted input from the command line to the running game: the options select a seed, a
 * time step, a script to play and a file to record to. A script is parsed as a whole into actions,
 * and Step hands those due at a frame to the SDL event queue or, for commands, to an executor; the
 * recorder turns events back into lines of the same form. The options are shared by the whole
 * process and have to be set before a game runs, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/devices/sdl/InputDeviceSDL.h"
#include "engine/devices/sdl/InputRecorder.h"
#include "engine/devices/sdl/InputScript.h"
#include "tests/engine/game/GameTestSupport.h"
#include "tests/support/CaptureOut.h"

namespace {
class AutomationTest : public ::testing::Test {
protected:
    void SetUp() override { CAutomation::StaticReset(); }
    void TearDown() override { CAutomation::StaticReset(); }
};

// Stands in for the game as receiver of cmd lines. It reports each line as handled and copies the
// text, so the list stays valid after the script is gone.
class CRecordExec : public CCommandExec {
public:
    std::vector<std::string> lines;
    int Execute(const char* szLine, CTextOutDevice*, CTList<char*>*) override {
        lines.push_back(szLine);
        return 1;
    }
};
}  // namespace

// The result is 1 for an accepted option, -1 for a known option with a bad value and 0 for an
// argument that is not one of these options. Names ignore case, and the time step is refused at 0
// and at 60000001.
TEST_F(AutomationTest, CommandLineOptions) {
    struct {
        const char* arg;
        int result;
    } cases[] = {
        {"-seed:42", 1}, {"-SEED:7", 1}, {"-seed:", -1}, {"-seed:-3", -1}, {"-seed:12x", -1}, {"-seed:99999999999", -1},
        {"-timestep:20000", 1}, {"-timestep:0", -1}, {"-timestep:60000001", -1}, {"-play:in.txt", 1}, {"-play:", -1},
        {"-record:out.txt", 1}, {"-kids", 0}, {"-c:user.cfg", 0}, {"seed:1", 0},
    };
    for (auto& c : cases) EXPECT_EQ(CAutomation::StaticParseArgument(c.arg), c.result) << c.arg;
    EXPECT_TRUE(CAutomation::HasSeed());
    // "-SEED:7" replaced the 42 before it, and the malformed seeds that came later left the 7 in
    // place.
    EXPECT_EQ(CAutomation::GetSeed(), 7u);
    EXPECT_EQ(CAutomation::GetTimestep(), 20000);
    EXPECT_STREQ(CAutomation::GetPlayFile(), "in.txt");
    EXPECT_STREQ(CAutomation::GetRecordFile(), "out.txt");

    CAutomation::StaticReset();
    const char* argv[] = {"prog", "-kids", "-seed:5", "-timestep:1000"};
    // The foreign "-kids" does not fail the command line, whereas one malformed value does, as the
    // last case shows.
    EXPECT_EQ(CAutomation::StaticParseCommandLine(4, const_cast<char**>(argv)), 1);
    EXPECT_EQ(CAutomation::GetTimestep(), 1000);
    CAutomation::StaticSeedRandom();
    int a = rand();
    CAutomation::StaticSeedRandom();
    EXPECT_EQ(rand(), a) << "the same seed gives the same numbers";
    const char* bad[] = {"prog", "-timestep:abc"};
    EXPECT_EQ(CAutomation::StaticParseCommandLine(2, const_cast<char**>(bad)), 0);
}

TEST_F(AutomationTest, ScriptLinesParseOrFailTheScript) {
    // Fields that an action does not use are expected to be 0. "3 mouse 400 -20" gives frame 3, nX
    // 400 and nY -20; a text line keeps its "#", while after a key the same sign starts a comment.
    struct {
        const char* line;
        int type, value, x, y, down;
        const char* text;
    } cases[] = {
        {"3 key a down", CInputScript::ACTION_KEY, 0x1E, 0, 0, 1, nullptr},
        {"3 KEY Escape up", CInputScript::ACTION_KEY, 0x01, 0, 0, 0, nullptr},
        {"3 key \xC2\xB4 down", CInputScript::ACTION_KEY, 0x28, 0, 0, 1, nullptr},  // UTF-8 name
        {"3 key space down # trailing comment", CInputScript::ACTION_KEY, 0x39, 0, 0, 1, nullptr},
        {"3 mouse 400 -20", CInputScript::ACTION_MOUSE, 0, 400, -20, 0, nullptr},
        {"3 button 2 down", CInputScript::ACTION_BUTTON, 2, 0, 0, 1, nullptr},
        {"3 text Hello # world", CInputScript::ACTION_TEXT, 0, 0, 0, 0, "Hello # world"},
        {"3 cmd screenshot a.png\r", CInputScript::ACTION_CMD, 0, 0, 0, 0, "screenshot a.png"},
    };
    const char* bad[] = {"x key a down", "-1 key a down", "3 key nokey down", "3 key a sideways", "3 key a",
                         "3 key a down more", "3 button 4 down", "3 mouse 1", "3 mouse 1 2 3", "3 jump", "3 cmd", "3",
                         "99999999999 key a down"};
    for (const char* line : bad) {
        CInputScript s;
        CaptureLog log;
        std::string text = std::string("1 key a down\n# header\n\n   \n") + line + "\n";
        EXPECT_EQ(s.Parse(text.data(), text.size(), &log), 0) << line;
        EXPECT_TRUE(log.Has("Input script line 5:")) << line << ": " << log.text;
        EXPECT_EQ(s.GetCount(), 0) << "nothing of a broken script is kept";
    }
    for (auto& c : cases) {
        CInputScript s;
        CaptureLog log;
        std::string text = std::string("# header\n\n   \n") + c.line + "\n";
        EXPECT_EQ(s.Parse(text.data(), text.size(), &log), 1) << c.line;
        ASSERT_EQ(s.GetCount(), 1) << c.line;
        const CInputScript::Action& a = s.GetAction(0);
        EXPECT_EQ(a.nFrame, 3u);
        EXPECT_EQ(a.nType, c.type) << c.line;
        EXPECT_EQ(a.nValue, c.value) << c.line;
        EXPECT_EQ(a.nX, c.x);
        EXPECT_EQ(a.nY, c.y);
        EXPECT_EQ(a.bDown, c.down) << c.line;
        if (c.text) {
            EXPECT_STREQ(a.szText, c.text);
        }
    }
}

TEST_F(AutomationTest, StepRunsDueActionsInFrameOrderAsSdlEvents) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    // Starting the video subsystem can queue events of its own. They are collected and thrown
    // away, so that the queue is empty before the first step.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    // Frame 5 is written first, so Step has to go by the frame numbers, yet keep the written order
    // within one frame.
    const char script[] =
        "5 cmd testlate\n"
        "1 key a down\n"
        "1 text H\xC3\xA9llo, this text is longer than one SDL text event carries\n"
        "2 mouse 10 20\n"
        "2 button 1 down\n"
        "2 cmd testcmd\n";
    CInputScript s;
    ASSERT_EQ(s.Parse(script, sizeof(script) - 1, nullptr), 1);
    EXPECT_EQ(s.GetLastFrame(), 5u);
    CRecordExec exec;
    s.Step(0, nullptr, nullptr, &exec, nullptr);
    SDL_Event e;
    EXPECT_EQ(SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);

    s.Step(2, nullptr, nullptr, &exec, nullptr);  // frames 1 and 2 are both due
    std::vector<SDL_Event> got;
    // SDL may add events that were not scripted, so other types are dropped before the order is
    // checked.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1)
        if (e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT || e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONDOWN)
            got.push_back(e);
    // One key, at least two pieces of text, one motion and one button make five; the indexing
    // below depends on it.
    ASSERT_GE(got.size(), 5u);
    EXPECT_EQ(got[0].type, static_cast<Uint32>(SDL_KEYDOWN));
    EXPECT_EQ(got[0].key.keysym.scancode, SDL_SCANCODE_A);
    std::string text;
    size_t i = 1;
    for (; i < got.size() && got[i].type == SDL_TEXTINPUT; ++i) text += got[i].text.text;
    EXPECT_GT(i, 2u) << "long text comes in pieces";
    EXPECT_EQ(text, "H\xC3\xA9llo, this text is longer than one SDL text event carries");
    ASSERT_EQ(got.size(), i + 2);
    EXPECT_EQ(got[i].type, static_cast<Uint32>(SDL_MOUSEMOTION));
    EXPECT_EQ(got[i].motion.x, 10);
    EXPECT_EQ(got[i].motion.y, 20);
    EXPECT_EQ(got[i + 1].button.button, SDL_BUTTON_RIGHT);
    // A button line has no position; the event carries the one of the last mouse line.
    EXPECT_EQ(got[i + 1].button.x, 10);
    EXPECT_EQ(exec.lines, std::vector<std::string>{"testcmd"});
    EXPECT_FALSE(s.IsFinished());
    s.Step(5, nullptr, nullptr, &exec, nullptr);
    EXPECT_TRUE(s.IsFinished());
    EXPECT_EQ(exec.lines.back(), "testlate");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(AutomationTest, RecordedLinesReadBackAsTheSameActions) {
    CInputRecorder rec;
    SDL_Event k = KeyEvent(nullptr, SDL_SCANCODE_APOSTROPHE, true);
    SDL_Event rep = k;
    rep.key.repeat = 1;
    // SDL_Event is a union, so it is cleared before single fields are set; this leaves no stray
    // values for the recorder to read.
    SDL_Event t;
    memset(&t, 0, sizeof(t));
    t.type = SDL_TEXTINPUT;
    strcpy(t.text.text, "Gr\xC3\xBC\xC3\x9F");
    SDL_Event m;
    memset(&m, 0, sizeof(m));
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 12;
    m.motion.y = 34;
    SDL_Event b;
    memset(&b, 0, sizeof(b));
    b.type = SDL_MOUSEBUTTONUP;
    b.button.button = SDL_BUTTON_MIDDLE;
    SDL_Event w;
    memset(&w, 0, sizeof(w));
    w.type = SDL_WINDOWEVENT;
    struct {
        SDL_Event* e;
        const char* line;  // null: not recorded
    } cases[] = {{&k, "7 key \xC2\xB4 down"}, {&rep, nullptr}, {&t, "7 text Gr\xC3\xBC\xC3\x9F"}, {&m, "7 mouse 12 34"},
                 {&b, "7 button 2 up"}, {&w, nullptr}};
    std::string script;
    for (auto& c : cases) {
        char line[128];
        // FormatEvent returns 1 with a line or 0 for an event that is not recorded, such as a key
        // repeat or a window event.
        int ok = rec.FormatEvent(*c.e, 7, line, sizeof(line));
        if (!c.line) {
            EXPECT_EQ(ok, 0);
            continue;
        }
        ASSERT_EQ(ok, 1);
        EXPECT_STREQ(line, c.line);
        script += std::string(line) + "\n";
    }
    CInputScript s;
    ASSERT_EQ(s.Parse(script.data(), script.size(), nullptr), 1);
    // Two of the six events gave no line, so the actions are key, text, mouse and button at 0 to
    // 3.
    ASSERT_EQ(s.GetCount(), 4);
    EXPECT_EQ(s.GetAction(0).nValue, 0x28);
    EXPECT_STREQ(s.GetAction(1).szText, "Gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(s.GetAction(2).nX, 12);
    EXPECT_EQ(s.GetAction(3).nValue, 2);
}

TEST_F(AutomationTest, RecordLeavesOutWhatIsTypedIntoAPasswordField) {
    CInputRecorder rec;
    int bSecret = 0;
    // The recorder asks this function while formatting, with the pointer given here, so changing
    // bSecret switches the field on and off without a new call.
    rec.SetSecretTest([](void* p) { return *static_cast<int*>(p); }, &bSecret);
    SDL_Event t;
    memset(&t, 0, sizeof(t));
    t.type = SDL_TEXTINPUT;
    strcpy(t.text.text, "p\xC3\xBCw1");
    SDL_Event letter = KeyEvent(nullptr, SDL_SCANCODE_P, true);
    letter.key.keysym.sym = SDLK_p;
    SDL_Event digit = KeyEvent(nullptr, SDL_SCANCODE_KP_1, true);
    digit.key.keysym.sym = SDLK_KP_1;
    SDL_Event enter = KeyEvent(nullptr, SDL_SCANCODE_RETURN, true);
    enter.key.keysym.sym = SDLK_RETURN;
    SDL_Event tab = KeyEvent(nullptr, SDL_SCANCODE_TAB, true);
    tab.key.keysym.sym = SDLK_TAB;
    // In a password field the four characters of the text become four stars, although UTF-8 needs
    // five bytes for them. The letter and digit keys vanish, as they would give the text away;
    // return and tab reveal nothing and stay.
    struct {
        SDL_Event* e;
        const char* open;    // the line outside a password field (null: none)
        const char* secret;  // the line while one has the focus
    } cases[] = {{&t, "3 text p\xC3\xBCw1", "3 text ****"},
                 {&letter, "3 key p down", nullptr},
                 {&digit, "3 key num1 down", nullptr},
                 {&enter, "3 key return down", "3 key return down"},
                 {&tab, "3 key tab down", "3 key tab down"}};
    for (auto& c : cases) {
        for (int s = 0; s < 2; ++s) {
            bSecret = s;
            const char* want = s ? c.secret : c.open;
            char line[128];
            int ok = rec.FormatEvent(*c.e, 3, line, sizeof(line));
            if (!want) {
                EXPECT_EQ(ok, 0) << (c.open ? c.open : "");
                continue;
            }
            ASSERT_EQ(ok, 1);
            EXPECT_STREQ(line, want);
        }
    }
}

TEST_F(AutomationTest, PlayedScriptDrivesTheGameAndIsRecordedAndQuits) {
    std::vector<std::string> cfg = StandardDevices();
    cfg.push_back("bind a testdown testup");
    GameRunDir dir(cfg);
    dir.Write("input.txt",
              "# press and release a, type, run a command\n"
              "2 key a down\n"
              "4 key a up\n"
              "5 text Hi\n"
              "6 cmd testfromscript\n");
    std::string play = "-play:" + dir.dir + "/input.txt", record = "-record:" + dir.dir + "/rec.txt";
    ASSERT_EQ(CAutomation::StaticParseArgument(play.c_str()), 1);
    ASSERT_EQ(CAutomation::StaticParseArgument(record.c_str()), 1);
    ASSERT_EQ(CAutomation::StaticParseArgument("-timestep:20000"), 1);
    CaptureLog log;
    CTestGame* g = NewTestGame();
    // A guard against a script that does not quit: the run ends by itself soon after 200 frames,
    // and the count below then fails.
    g->onDraw = [](CTestGame& game, const CApplication::Frame&) {
        if (game.draws > 200) game.Quit();
    };
    EXPECT_EQ(g->Run(&log, dir.dir.c_str(), "test.cfg"), 0) << log.text;
    EXPECT_EQ(g->draws, 8) << "frames 0 to 7: the script quits one frame after its last line";
    std::vector<std::string> want{"testdown", "testup", "testfromscript"};
    EXPECT_EQ(g->executed, want);
    std::string chars;
    // The scripted key a makes no character event; the text line does, so "Hi" is the whole
    // result.
    for (auto& e : g->events)
        if (e.nType == CInputDevice::EVENT_CHAR) chars += static_cast<char>(e.nValue);
    EXPECT_EQ(chars, "Hi");
    std::string rec = dir.Read("rec.txt");
    EXPECT_NE(rec.find("2 key a down\n"), std::string::npos) << rec;
    EXPECT_NE(rec.find("4 key a up\n"), std::string::npos) << rec;
    EXPECT_NE(rec.find("5 text Hi\n"), std::string::npos) << rec;
    delete g;

    // A broken script stops the start with a message.
    dir.Write("input.txt", "2 key nokey down\n");
    CaptureLog log2;
    // The options are still those set above, so the second game plays the same file name with its
    // new contents.
    CTestGame* g2 = NewTestGame();
    EXPECT_EQ(g2->Run(&log2, dir.dir.c_str(), "test.cfg"), 1);
    EXPECT_TRUE(log2.Has("Input script line 1: malformed action.\n")) << log2.text;
    delete g2;
}

TEST_F(AutomationTest, ScriptedMousePositionsAreBackBufferPixels) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    CInputDeviceSDL* input = static_cast<CInputDeviceSDL*>(CObject::StaticConstructObject(CInputDeviceSDL::StaticGetClass()));
    // an 800 x 600 back buffer letterboxed into a 1600 x 600 window
    input->SetViewport(RECT{400, 0, 1200, 600}, 800, 600);
    // The picture starts 400 pixels from the left and is not scaled, so 400, 300 becomes 800, 300
    // and 0, 0 becomes 400, 0. In the earlier step test no input device is given and positions
    // pass unchanged.
    const char script[] = "0 mouse 400 300\n0 mouse 0 0\n";
    CInputScript s;
    ASSERT_EQ(s.Parse(script, sizeof(script) - 1, nullptr), 1);
    s.Step(0, nullptr, input, nullptr, nullptr);
    std::vector<std::pair<int, int>> got;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) == 1) got.push_back({e.motion.x, e.motion.y});
    std::vector<std::pair<int, int>> want{{800, 300}, {400, 0}};
    EXPECT_EQ(got, want);
    delete input;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A script that cannot be read is not run as far as it was read, and a
// record never goes through a link planted in its place.
TEST_F(AutomationTest, ScriptReadErrorsAndPlantedRecordLinksFail) {
    std::string dir = ::testing::TempDir() + "automation-files";
    mkdir(dir.c_str(), 0755);
    CaptureOut out;
    CInputScript script;
    EXPECT_EQ(script.Load(dir.c_str(), &out), 0) << "a directory opens but does not read";
    EXPECT_NE(out.text.find("Could not read input script"), std::string::npos) << out.text;

    std::string victim = dir + "/victim.txt", link = dir + "/rec.txt";
    FILE* v = fopen(victim.c_str(), "wb");
    ASSERT_NE(v, nullptr);
    fputs("precious", v);
    fclose(v);
    remove(link.c_str());
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    CInputRecorder rec;
    uint32_t frame = 0;
    EXPECT_EQ(rec.Start(link.c_str(), &frame, nullptr, &out), 0);
    struct stat st;
    ASSERT_EQ(stat(victim.c_str(), &st), 0);
    // "precious" has 8 bytes; opening the target for writing with truncation would leave 0.
    EXPECT_EQ(st.st_size, 8);
    // remove deletes the link and not its target; the directory has to be empty before rmdir.
    remove(link.c_str());
    remove(victim.c_str());
    rmdir(dir.c_str());
}
