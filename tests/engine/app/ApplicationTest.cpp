/*
 * Runs CApplication::Run with a test application and checks what it calls, in which order, and
 * what it leaves behind. Run creates the timer, file system and configuration, executes the user
 * file, calls Init, repeats FrameFunc and PumpMessages until Quit, then calls Exit and writes the
 * persistent settings back. CTestApp logs each hook in calls and lets a test replace its
 * behaviour; ApplicationRun gives a temporary base directory and captures the log. The
 * configuration exists only during Run, so tests that need it work inside the hooks.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Config.h"
#include "engine/core/TextOutDevice.h"
#include "engine/core/Timer.h"
#include "engine/fs/FileSystem.h"
#include "tests/support/CaptureOut.h"
#include "tests/support/Completion.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/TextFile.h"

namespace {

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace

// Records what Run does with it, in order; each hook can be given a behaviour.
class CTestApp : public CApplication {
    ENGINE_DECLARE_CLASS(CTestApp)
public:
    std::vector<std::string> calls;
    std::vector<CApplication::Frame> frames;
    std::function<int(CTestApp&)> onInit = [](CTestApp&) { return 1; };
    // The default ends the run in the first frame. A test that replaces it has to call Quit there
    // or from another hook, or Run does not return.
    std::function<void(CTestApp&, const Frame&)> onFrame = [](CTestApp& a, const Frame&) { a.Quit(); };
    std::function<void(CTestApp&)> onPump = [](CTestApp&) {};
    int nBoxResult = 1;
    std::string boxText;

    int Init() override {
        calls.push_back("Init");
        return onInit(*this);
    }
    void Exit() override { calls.push_back("Exit"); }
    void FrameFunc(const Frame& f) override {
        calls.push_back("Frame");
        // Stored before the hook runs, so inside onFrame frames.size() is the number of the
        // current frame, counted from 1.
        frames.push_back(f);
        onFrame(*this, f);
    }
    using CApplication::OnCmdSysinfo;

protected:
    void PumpMessages() override {
        calls.push_back("Pump");
        onPump(*this);
    }
    int ShowErrorBox(const char* sz) override {
        calls.push_back("Box");
        boxText = sz;
        return nBoxResult;
    }
};
ENGINE_IMPLEMENT_CLASS(CTestApp, CApplication)

// The base class's error report, without overriding it.
class CPlainApp : public CApplication {
    ENGINE_DECLARE_CLASS(CPlainApp)
public:
    int Init() override { return 0; }
    void Exit() override {}
    void FrameFunc(const Frame&) override {}
};
ENGINE_IMPLEMENT_CLASS(CPlainApp, CApplication)

class ApplicationRun : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        m_log.SetLevel(CTextOutDevice::LEVEL_PROGRESS + 2);
    }
    // The configuration name is taken relative to the base directory, so user.cfg here is the file
    // at Path("user.cfg").
    int Run(CApplication& app, const char* cfg = "user.cfg") { return app.Run(&m_log, m_dir.c_str(), cfg); }
    std::string Joined(const CTestApp& app) const {
        std::string s;
        for (const std::string& c : app.calls) s += c + " ";
        return s;
    }

    CaptureOut m_log;
};

TEST_F(ApplicationRun, QuitDuringAFrameEndsTheLoopAfterItsMessageStep) {
    CTestApp app;
    app.onFrame = [](CTestApp& a, const CApplication::Frame&) {
        if (a.frames.size() == 3) {
            CaptureOut out;
            EXPECT_EQ(a.Execute("Quit", &out, nullptr), 1);
            EXPECT_EQ(a.IsQuitting(), 1);
        }
    };
    EXPECT_EQ(Run(app), 0);
    // Quit only sets a flag: the third frame still gets its Pump, and Exit follows once the loop
    // sees the flag.
    EXPECT_EQ(Joined(app), "Init Frame Pump Frame Pump Frame Pump Exit ");
    // The owned objects are gone again.
    EXPECT_EQ(app.GetTimer(), nullptr);
    EXPECT_EQ(app.GetFileSys(), nullptr);
    EXPECT_EQ(app.GetConfig(), nullptr);
    // The output device belongs to the caller, so the pointer survives the run while the owned
    // objects are null.
    EXPECT_EQ(app.GetTextOut(), &m_log);

    // Frame times come from the timer and the elapsed time is their difference.
    ASSERT_EQ(app.frames.size(), 3u);
    EXPECT_GE(app.frames[0].nTime, 0);
    EXPECT_GE(app.frames[0].fElapsed, 0.0f);
    EXPECT_LT(app.frames[0].fElapsed, 1.0f);
    for (size_t i = 1; i < app.frames.size(); ++i) {
        EXPECT_GE(app.frames[i].nTime, app.frames[i - 1].nTime);
        // nTime counts microseconds and fElapsed seconds: a difference of 16000 gives 0.016.
        EXPECT_NEAR(app.frames[i].fElapsed, (app.frames[i].nTime - app.frames[i - 1].nTime) * 1e-6, 1e-6);
    }
}

TEST_F(ApplicationRun, QuitFromTheMessageHookRunsExactlyOneFrame) {
    CTestApp app;
    app.onFrame = [](CTestApp&, const CApplication::Frame&) {};
    app.onPump = [](CTestApp& a) { a.Quit(); };
    EXPECT_EQ(Run(app), 0);
    EXPECT_EQ(Joined(app), "Init Frame Pump Exit ");
}

TEST_F(ApplicationRun, QuitInsideInitStillExitsAndExports) {
    CTestApp app;
    app.onInit = [](CTestApp& a) {
        a.GetConfig()->SetVarString("g_Seen", "1", CConfig::FLAG_PERSISTENT);
        a.Quit();
        return 1;
    };
    EXPECT_EQ(Run(app), 0);
    // The loop tests the flag before its first frame, so neither Frame nor Pump appears.
    EXPECT_EQ(Joined(app), "Init Exit ");
    // The file starts with unbindall, then a blank line, the persistent variables marked p,
    // another blank line and the bindings. With no bindings it ends after the second blank line.
    EXPECT_EQ(ReadAll(Path("user.cfg")), "unbindall\r\n\r\nset g_Seen 1 p\r\n\r\n");
}

TEST_F(ApplicationRun, ReportFirstThenConfigurationReadBeforeInit) {
    WriteAll(Path("user.cfg"), "set r_Width 1024 p\r\nset g_Temp 3\r\n");
    CTestApp app;
    float width = 0;
    app.onInit = [&](CTestApp& a) {
        // Reading the value inside Init proves the user file was executed earlier; after Run the
        // configuration is gone.
        width = a.GetConfig()->GetVarFloat("r_Width");
        EXPECT_NE(a.GetTimer(), nullptr);
        EXPECT_NE(a.GetFileSys(), nullptr);
        a.Quit();
        return 1;
    };
    EXPECT_EQ(Run(app), 0);
    EXPECT_FLOAT_EQ(width, 1024.0f);
    // rfind with position 0 matches only at the start of the text, so nothing may be logged before
    // the system report.
    EXPECT_EQ(m_log.text.rfind("System processor(s): ", 0), 0u) << m_log.text.substr(0, 200);
    size_t mem = m_log.text.find("Physical memory:     ");
    size_t reading = m_log.text.find("Reading configuration from \"user.cfg\"...\n");
    EXPECT_NE(mem, std::string::npos);
    ASSERT_NE(reading, std::string::npos);
    EXPECT_LT(mem, reading);
    // Only the persistent variable is written back.
    EXPECT_EQ(ReadAll(Path("user.cfg")), "unbindall\r\n\r\nset r_Width 1024 p\r\n\r\n");
}

TEST_F(ApplicationRun, MissingConfigurationIsReportedAndWrittenAtExit) {
    CTestApp app;
    EXPECT_EQ(Run(app, "new.cfg"), 0);
    EXPECT_NE(m_log.text.find("File \"new.cfg\" not found.\n"), std::string::npos);
    EXPECT_EQ(ReadAll(Path("new.cfg")), "unbindall\r\n\r\n\r\n");
}

TEST_F(ApplicationRun, FailedInitShowsTheBoxAndLeavesTheFileAlone) {
    const std::string old = "set r_Width 640 p\r\n";
    WriteAll(Path("user.cfg"), old);
    CTestApp app;
    app.onInit = [](CTestApp& a) {
        // A persistent variable is set before failing, so an export by mistake would change the
        // file.
        a.GetConfig()->SetVarString("g_New", "1", CConfig::FLAG_PERSISTENT);
        return 0;
    };
    app.nBoxResult = 7;
    // The return value of the error box becomes the result of Run.
    EXPECT_EQ(Run(app), 7);
    // Exit is called even though Init failed, and before the box is shown.
    EXPECT_EQ(Joined(app), "Init Exit Box ");
    EXPECT_EQ(app.boxText, "Application could not be initialized.");
    EXPECT_EQ(ReadAll(Path("user.cfg")), old);
    EXPECT_EQ(app.GetConfig(), nullptr);

    CPlainApp plain;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Run(plain), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Application could not be initialized.\n");
}

TEST_F(ApplicationRun, BadBaseDirectoryReturnsOneWithoutInit) {
    CTestApp app;
    EXPECT_EQ(app.Run(&m_log, (m_dir + "/missing").c_str(), "user.cfg"), 1);
    // An empty list means that neither Exit nor the error box was reached, as Run gave up before
    // Init.
    EXPECT_TRUE(app.calls.empty());
    EXPECT_NE(m_log.text.find("Failed setting file system base directory"), std::string::npos);
    EXPECT_EQ(app.GetTimer(), nullptr);
    EXPECT_FALSE(Exists(Path("missing/user.cfg")));
}

TEST_F(ApplicationRun, CommandsDuringTheRun) {
    WriteAll(Path("script.cfg"), "set g_FromScript 5\r\nget g_FromScript\r\nquit\r\n");
    CTestApp app;
    std::vector<std::pair<std::string, int>> results;
    CaptureOut out;
    app.onInit = [&](CTestApp& a) {
        // Execute returns 1 for a command it knows, even one that fails as call nofile.cfg does,
        // and 0 for a line nobody takes. Command names ignore case but variable names do not, so
        // G_fromscript is not found. The lone q shows that quit cannot be shortened.
        const char* lines[] = {"call", "CALL nofile.cfg", "call script.cfg", "set g_Typed 7", "get G_fromscript",
                               "unknowncmd", "", "//quit", "q"};
        for (const char* l : lines) {
            out.text.clear();
            int r = a.Execute(l, &out, nullptr);
            results.push_back({out.text, r});
        }
        return 1;
    };
    app.onFrame = [](CTestApp&, const CApplication::Frame&) {};
    app.onPump = [](CTestApp& a) { a.Execute("Quit", nullptr, nullptr); };
    EXPECT_EQ(Run(app), 0);
    std::vector<std::pair<std::string, int>> expected = {
        {"USAGE: call <filename>\n", 1},
        {"File \"nofile.cfg\" not found.\n", 1},
        // Only configuration commands run from a script: its quit does nothing.
        {"g_FromScript = 5\n", 1},
        {"", 1},
        {"Variable G_fromscript not found.\n", 1},
        {"", 0},
        {"", 0},
        {"", 0},
        {"", 0},
    };
    ASSERT_EQ(results.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(results[i].second, expected[i].second) << i;
        EXPECT_EQ(results[i].first, expected[i].first) << i;
    }
    // The script's quit line was ignored, so the loop ran until the hook quit.
    EXPECT_EQ(Joined(app), "Init Frame Pump Exit ");
}

TEST(Application, CommandsAndCompletionWithoutARun) {
    CTestApp app;
    auto complete = [&](const char* line) { return CompletionText(app, line); };
    // Without a configuration only the application's own names are offered.
    EXPECT_EQ(complete(""), "call classlist objectlist quit sysinfo ");
    EXPECT_EQ(complete("CL"), "classlist ");

    CaptureOut out;
    EXPECT_EQ(app.Execute("ClassList", &out, nullptr), 1);
    EXPECT_NE(out.text.find("CTestApp"), std::string::npos);
    out.text.clear();
    EXPECT_EQ(app.Execute("objectlist", &out, nullptr), 1);
    EXPECT_FALSE(out.text.empty());
    out.text.clear();
    EXPECT_EQ(app.Execute("SysInfo", &out, nullptr), 1);
    EXPECT_EQ(out.text.rfind("System processor(s): ", 0), 0u);
    EXPECT_NE(out.text.find("\nLanguage:            "), std::string::npos);
    // set belongs to the configuration, which exists only during Run, so the line is not taken
    // here.
    EXPECT_EQ(app.Execute("set a 1", &out, nullptr), 0);
    EXPECT_EQ(app.IsQuitting(), 0);
    EXPECT_EQ(app.Execute("quit", &out, nullptr), 1);
    EXPECT_EQ(app.IsQuitting(), 1);
}

TEST_F(ApplicationRun, CompletionCoversTheApplicationThenTheConfiguration) {
    CTestApp app;
    std::string all, s;
    app.onInit = [&](CTestApp& a) {
        auto complete = [&](const char* line) { return CompletionText(a, line); };
        all = complete("");
        s = complete("SY") + "| " + complete("un");
        a.Quit();
        return 1;
    };
    EXPECT_EQ(Run(app), 0);
    // Application names come first, in alphabetical order, and the configuration's follow as their
    // own group, so the whole line is not sorted.
    EXPECT_EQ(all, "call classlist objectlist quit sysinfo bind bindlist unbind unbindall get set varlist ");
    EXPECT_EQ(s, "sysinfo | unbind unbindall ");
}

TEST_F(ApplicationRun, UserFileBindsKeysByTheInputDevicesNames) {
    WriteAll(Path("user.cfg"), "unbindall\r\n\r\nbind SPACE +rhythm -rhythm\r\nbind \xB4 quit\r\n");
    CTestApp app;
    std::string down, up, accent;
    app.onInit = [&](CTestApp& a) {
        // The second argument picks the command for pressing, 0, or releasing, 1.
        const char* d = a.GetConfig()->GetBinding(0x39, 0);
        const char* u = a.GetConfig()->GetBinding(0x39, 1);
        const char* q = a.GetConfig()->GetBinding(0x28, 0);
        // The text is copied because the configuration is gone after Run. The null test is needed
        // since a std::string cannot be assigned from null.
        down = d ? d : "";
        up = u ? u : "";
        accent = q ? q : "";
        a.Quit();
        return 1;
    };
    EXPECT_EQ(Run(app), 0);
    EXPECT_EQ(down, "+rhythm");
    EXPECT_EQ(up, "-rhythm");
    EXPECT_EQ(accent, "quit");
    // The keys are written in order of their codes, 0x28 before 0x39, whatever order the file had.
    // Names come out in the device's spelling, so SPACE becomes space.
    EXPECT_EQ(ReadAll(Path("user.cfg")), "unbindall\r\n\r\n\r\nbind \xB4 quit \r\nbind space +rhythm -rhythm \r\n");
}
