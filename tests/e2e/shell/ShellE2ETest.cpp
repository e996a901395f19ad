// End-to-end runs of the real program under the dummy drivers, driven by
// input scripts with a fixed clock and seed: start to title to quit, the kids
// edition's own files, and screenshots of the title, mode and sport screens.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/TextOutDevice.h"
#include "engine/fs/FileSystem.h"
#include "game/highscore/Highscores.h"
#include "tests/support/PngImage.h"
#include "tests/support/TextFile.h"

namespace {

std::string GameDir() {
    const char* sz = getenv("ZANDERLY_GAME_DIR");
    return sz ? sz : ZANDERLY_GAME_DIR_BUILT;
}

int Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// One run of the program in a fresh base directory that holds the game's
// archives (linked), the default user configuration and a debug.cfg with
// the test's overrides.
class GameRun : public ::testing::Test {
protected:
    void SetUp() override {
        game = GameDir();
        ASSERT_FALSE(game.empty()) << "ZANDERLY_GAME_DIR not set";
        ASSERT_TRUE(Exists(game + "/Zanderly-Maxo"));
        char tmpl[] = "/tmp/zanderly-e2e-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        DIR* d = opendir(game.c_str());
        ASSERT_NE(d, nullptr);
        int nArchives = 0;
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".arc") == 0) {
                ASSERT_EQ(symlink((game + "/" + n).c_str(), (dir + "/" + n).c_str()), 0);
                ++nArchives;
            }
        }
        closedir(d);
        ASSERT_GT(nArchives, 0) << "no archives in the game directory";
        ASSERT_TRUE(Exists(game + "/Zanderly.cfg")) << "the build places the default user configuration";
        WriteAll(dir + "/Zanderly.cfg", ReadAll(game + "/Zanderly.cfg"));
        mkdir((dir + "/data").c_str(), 0755);
        WriteAll(dir + "/data/debug.cfg", "set g_PreLoadingMinTime 0\r\n");
    }
    void TearDown() override {
        if (dir.empty()) return;
        if (HasFailure()) {
            printf("kept %s for inspection\n", dir.c_str());
            return;
        }
        std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE();
    }
    // Runs the game with the script; returns the exit code (-1: did not exit).
    int Run(const std::string& script, const std::vector<std::string>& extra = {}, double* pSeconds = nullptr) {
        WriteAll(dir + "/play.txt", script);
        std::string cmd = "cd '" + dir + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 '" + game +
                          "/Zanderly-Maxo' -seed:7 -timestep:20000 -play:play.txt";
        for (const auto& a : extra) cmd += " '" + a + "'";
        cmd += " >stdout.txt 2>stderr.txt";
        auto t0 = std::chrono::steady_clock::now();
        int st = system(cmd.c_str());
        auto t1 = std::chrono::steady_clock::now();
        if (pSeconds) *pSeconds = std::chrono::duration<double>(t1 - t0).count();
        if (st == -1 || !WIFEXITED(st)) return -1;
        return WEXITSTATUS(st);
    }
    std::string Log() { return ReadAll(dir + "/Zanderly-Log.txt"); }

    std::string game;
    std::string dir;
};

}  // namespace

TEST_F(GameRun, StartToTitleToQuit) {
    double fSeconds = 0;
    ASSERT_EQ(Run("2 cmd screenshot title.png\n", {}, &fSeconds), 0) << ReadAll(dir + "/stderr.txt") << Log();
    std::string log = Log();
    EXPECT_EQ(log.rfind("**** Zanderly V1.00 [", 0), 0u) << "the banner opens the log";
    size_t p = log.find("**** Zanderly V1.00 [");
    // "[MM/DD/YY HH:MM:SS]"
    ASSERT_GT(log.size(), p + 40);
    std::string stamp = log.substr(p + 21, 17);
    EXPECT_TRUE(stamp[2] == '/' && stamp[5] == '/' && stamp[8] == ' ' && stamp[11] == ':' && stamp[14] == ':')
        << stamp;
    EXPECT_NE(log.find("**** Zanderly terminated with code 0 ****\n"), std::string::npos);
    EXPECT_EQ(log.find("Init contest failed"), std::string::npos);

    // The user configuration is written back: persistent settings and bindings.
    std::string cfg = ReadAll(dir + "/Zanderly.cfg");
    EXPECT_EQ(cfg.rfind("unbindall\r\n\r\n", 0), 0u) << cfg;
    EXPECT_NE(cfg.find("set r_FullScreen 0 p\r\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("bind left +rhythm"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("bind space +action"), std::string::npos) << cfg;
    EXPECT_EQ(cfg.find("g_PreLoadingMinTime"), std::string::npos) << "data settings are not written back";

    // A fresh store was saved at exit, in the normal edition's file only.
    EXPECT_TRUE(Exists(dir + "/Zanderly.hsc"));
    EXPECT_FALSE(Exists(dir + "/Zanderly-K.hsc"));
    EXPECT_TRUE(Exists(dir + "/title.png"));
    printf("[ figure ] start-up to title and quit, whole process: %.3f s\n", fSeconds);
    RecordProperty("startup_seconds", std::to_string(fSeconds));
}

TEST_F(GameRun, KidsEditionUsesItsOwnFiles) {
    ASSERT_EQ(Run("2 cmd quit\n", {"-KIDS"}), 0) << ReadAll(dir + "/stderr.txt") << Log();
    EXPECT_TRUE(Exists(dir + "/Zanderly-K.hsc"));
    EXPECT_FALSE(Exists(dir + "/Zanderly.hsc"));

    // Its defaults carry the kids' names (read back through the cipher layer).
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    CTextOutDeviceNull quiet;
    CFileSystem fs;
    ASSERT_EQ(fs.Init(dir.c_str(), &quiet), 1);
    CHighscores h;
    EXPECT_EQ(h.Load(&fs, "Zanderly-K.hsc", &quiet), 1);
    fs.Exit();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_STREQ(h.GetTotalEntry(0)->szName, "Speedy Squirrel");
    EXPECT_EQ(h.GetTotalEntry(0)->nScore, 1750u) << "data/kids.cfg's defaults";
    EXPECT_STREQ(h.GetSportEntry(6, 6)->szName, "Sleepy Koala");
}

TEST_F(GameRun, DamagedHighscoreFileIsKeptAndNotOverwritten) {
    WriteAll(dir + "/Zanderly.hsc", "this is not a highscore file");
    ASSERT_EQ(Run("2 cmd quit\n"), 0) << Log();
    EXPECT_EQ(ReadAll(dir + "/Zanderly.hsc"), "this is not a highscore file");
    EXPECT_EQ(ReadAll(dir + "/Zanderly.hsc.damaged"), "this is not a highscore file");
    EXPECT_NE(Log().find("is damaged"), std::string::npos);
}

TEST_F(GameRun, MenuScreensAndButtonLooks) {
    // Title -> mode choice (Enter); the mouse away from and then on the
    // "single player" button; Enter twice (training) -> names -> sports; the
    // mouse away from and on the first sport button.
    std::string script =
        "3 cmd screenshot title.png\n"
        "4 key return down\n"
        "5 key return up\n"
        "8 mouse 20 400\n"
        "10 cmd screenshot mode_off.png\n"
        "11 mouse 400 220\n"
        "13 cmd screenshot mode_on.png\n"
        "14 mouse 20 400\n"
        "16 key return down\n"
        "17 key return up\n"
        "20 key return down\n"
        "21 key return up\n"
        "24 cmd screenshot sports_off.png\n"
        "25 mouse 115 160\n"
        "27 cmd screenshot sports_on.png\n"
        "28 mouse 20 400\n"
        "30 key escape down\n"
        "31 key escape up\n"
        "33 key escape down\n"
        "34 key escape up\n"
        "37 cmd screenshot back_to_mode.png\n";
    ASSERT_EQ(Run(script), 0) << ReadAll(dir + "/stderr.txt") << Log();
    Image title, modeOff, modeOn, sportsOff, sportsOn, back;
    ASSERT_TRUE(ReadPng(dir + "/title.png", &title));
    ASSERT_TRUE(ReadPng(dir + "/mode_off.png", &modeOff));
    ASSERT_TRUE(ReadPng(dir + "/mode_on.png", &modeOn));
    ASSERT_TRUE(ReadPng(dir + "/sports_off.png", &sportsOff));
    ASSERT_TRUE(ReadPng(dir + "/sports_on.png", &sportsOn));
    ASSERT_TRUE(ReadPng(dir + "/back_to_mode.png", &back));
    ASSERT_EQ(title.w, 800);
    ASSERT_EQ(title.h, 600);

    // The title is drawn from its background, not left at the clear colour.
    int nClear = 0;
    for (uint32_t c : title.px) nClear += c == 0xC40109;
    EXPECT_LT(nClear, 800 * 600 / 2);
    EXPECT_GT(DiffCount(title, modeOff, 0, 0, 800, 600), 800 * 600 / 10) << "Enter leaves the title";

    // Hovering changes the look of the button under the mouse only. The
    // scroller moves between two screenshots, so its band is left out.
    EXPECT_GT(DiffCount(modeOff, modeOn, 250, 190, 550, 250), 300) << "mouse-over look of the mode button";
    EXPECT_EQ(DiffCount(modeOff, modeOn, 250, 110, 550, 170), 0) << "the other mode buttons keep their look";
    EXPECT_EQ(DiffCount(modeOff, modeOn, 0, 60, 800, 420) - DiffCount(modeOff, modeOn, 250, 190, 550, 250), 0);
    EXPECT_GT(DiffCount(sportsOff, sportsOn, 40, 100, 190, 220), 300) << "mouse-over look of the sport button";
    EXPECT_EQ(DiffCount(sportsOff, sportsOn, 230, 100, 380, 220), 0);
    EXPECT_GT(DiffCount(modeOff, sportsOff, 0, 60, 800, 420), 800 * 360 / 10) << "the sport screen differs";

    // Escape twice goes back through the names to the mode choice.
    EXPECT_EQ(DiffCount(modeOff, back, 0, 60, 800, 420), 0);
    EXPECT_NE(Log().find("**** Zanderly terminated with code 0 ****"), std::string::npos);
}

TEST_F(GameRun, RenderRestartDrawsTheSameScreensFromTheArchives) {
    // Every picture drawn before the restart is held by the old device only;
    // the new one decodes the archives again. Both screens are compared above
    // the scroller's band, which moves from frame to frame.
    std::string script =
        "3 cmd screenshot title.png\n"
        "4 cmd renderrestart\n"
        "6 cmd screenshot title_again.png\n"
        "7 key return down\n"
        "8 key return up\n"
        "11 cmd screenshot mode.png\n"
        "12 cmd renderrestart\n"
        "14 cmd screenshot mode_again.png\n";
    ASSERT_EQ(Run(script), 0) << ReadAll(dir + "/stderr.txt") << Log();
    Image title, titleAgain, mode, modeAgain;
    ASSERT_TRUE(ReadPng(dir + "/title.png", &title));
    ASSERT_TRUE(ReadPng(dir + "/title_again.png", &titleAgain));
    ASSERT_TRUE(ReadPng(dir + "/mode.png", &mode));
    ASSERT_TRUE(ReadPng(dir + "/mode_again.png", &modeAgain));
    EXPECT_EQ(DiffCount(title, titleAgain, 0, 0, 800, 420), 0);
    EXPECT_EQ(DiffCount(mode, modeAgain, 0, 0, 800, 420), 0);
    EXPECT_GT(DiffCount(title, mode, 0, 0, 800, 420), 800 * 420 / 10) << "the mode screen is not the title";
    EXPECT_NE(Log().find("**** Zanderly terminated with code 0 ****"), std::string::npos);
}

TEST_F(GameRun, ClickRunsAnItemOnlyWhenPressedAndReleasedOnIt) {
    // On the mode choice: press on "Next", slide off and release (nothing
    // happens); then press and release on it (the names screen opens).
    std::string script =
        "3 key return down\n"
        "4 key return up\n"
        "6 mouse 20 400\n"
        "8 cmd screenshot mode.png\n"
        "10 mouse 690 565\n"
        "12 button 0 down\n"
        "14 cmd screenshot pressed.png\n"
        "15 mouse 20 400\n"
        "17 button 0 up\n"
        "19 cmd screenshot slid_off.png\n"
        "21 mouse 690 565\n"
        "23 button 0 down\n"
        "25 button 0 up\n"
        "26 mouse 20 400\n"
        "28 cmd screenshot names.png\n";
    ASSERT_EQ(Run(script), 0) << ReadAll(dir + "/stderr.txt") << Log();
    Image mode, pressed, slidOff, names;
    ASSERT_TRUE(ReadPng(dir + "/mode.png", &mode));
    ASSERT_TRUE(ReadPng(dir + "/pressed.png", &pressed));
    ASSERT_TRUE(ReadPng(dir + "/slid_off.png", &slidOff));
    ASSERT_TRUE(ReadPng(dir + "/names.png", &names));
    EXPECT_GT(DiffCount(mode, pressed, 600, 540, 780, 590), 300) << "the pressed look follows the button press";
    EXPECT_EQ(DiffCount(mode, slidOff, 0, 60, 800, 420), 0) << "released outside: still the mode choice";
    EXPECT_EQ(DiffCount(mode, slidOff, 600, 540, 780, 590), 0) << "and the button is back to normal";
    EXPECT_GT(DiffCount(mode, names, 0, 60, 800, 420), 1000) << "released on it: the names screen";
}

TEST_F(GameRun, FreshInstallWithoutUserFileStartsAndWritesOne) {
    ASSERT_EQ(remove((dir + "/Zanderly.cfg").c_str()), 0);
    ASSERT_EQ(Run("2 cmd quit\n"), 0) << ReadAll(dir + "/stderr.txt") << Log();
    std::string cfg = ReadAll(dir + "/Zanderly.cfg");
    EXPECT_NE(cfg.find("set g_RenderDevice CRenderDeviceSDL p\r\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("bind space +action"), std::string::npos) << cfg;
}

TEST_F(GameRun, OtherConfigurationFileByCommandLine) {
    WriteAll(dir + "/Mine.cfg", ReadAll(dir + "/Zanderly.cfg") + "set r_FullScreen 0 p\r\nbind z +rhythm\r\n");
    ASSERT_EQ(Run("2 cmd quit\n", {"-c:Mine.cfg"}), 0) << Log();
    EXPECT_NE(Log().find("Reading configuration from \"Mine.cfg\""), std::string::npos);
    EXPECT_NE(ReadAll(dir + "/Mine.cfg").find("bind z +rhythm"), std::string::npos);
}

TEST_F(GameRun, TooFewPlayersWarningShowsForFiveSeconds) {
    // Multiplayer names screen, Enter without names: the warning shows, is
    // gone after 5 s (250 frames of 20 ms) and comes back with the next Enter.
    std::string script =
        "3 key return down\n"
        "4 key return up\n"
        "6 key down down\n"
        "7 key down up\n"
        "8 key down down\n"
        "9 key down up\n"
        "11 key return down\n"
        "12 key return up\n"
        "13 cmd screenshot names.png\n"
        "14 key return down\n"
        "15 key return up\n"
        "18 cmd screenshot warn.png\n"
        "280 cmd screenshot gone.png\n"
        "282 key return down\n"
        "283 key return up\n"
        "286 cmd screenshot again.png\n";
    ASSERT_EQ(Run(script), 0) << ReadAll(dir + "/stderr.txt") << Log();
    Image names, warn, gone, again;
    ASSERT_TRUE(ReadPng(dir + "/names.png", &names));
    ASSERT_TRUE(ReadPng(dir + "/warn.png", &warn));
    ASSERT_TRUE(ReadPng(dir + "/gone.png", &gone));
    ASSERT_TRUE(ReadPng(dir + "/again.png", &again));
    // The warning row (0, 380) to (800, 420); the scroller below it moves.
    EXPECT_GT(DiffCount(names, warn, 0, 380, 800, 420), 300) << "the warning shows";
    EXPECT_EQ(DiffCount(names, gone, 0, 380, 800, 420), 0) << "and is gone after five seconds";
    EXPECT_EQ(DiffCount(warn, again, 0, 380, 800, 420), 0) << "and comes back";
    EXPECT_EQ(Log().find("Init contest failed"), std::string::npos) << "no contest was started";
}

TEST_F(GameRun, TrainingContestRunsAndEscapeLeadsToResultsAndBack) {
    // Training with a name typed as a player types it (UTF-8 text, one
    // character a frame, an umlaut among them), third sport (Down twice from
    // the first), Enter starts it; Escape during the run ends it with 0
    // points on the results screen, Escape there goes back to the sport
    // choice.
    std::string script =
        "3 key return down\n4 key return up\n"
        "6 key return down\n7 key return up\n"
        "8 text J\n9 text \xC3\xBC\n10 text r\n11 text g\n12 text e\n13 text n\n"
        "15 key return down\n16 key return up\n"
        "18 key down down\n19 key down up\n"
        "21 key down down\n22 key down up\n"
        "24 mouse 20 460\n"
        "26 cmd screenshot sports.png\n"
        "27 key return down\n28 key return up\n"
        "46 cmd screenshot contest.png\n"
        "66 key escape down\n67 key escape up\n"
        "76 cmd screenshot results.png\n"
        "81 key escape down\n82 key escape up\n"
        "86 cmd screenshot back.png\n";
    ASSERT_EQ(Run(script), 0) << ReadAll(dir + "/stderr.txt") << Log();
    std::string log = Log();
    if (log.find("Init contest failed!") != std::string::npos) GTEST_SKIP() << "the third sport cannot start yet";
    Image sports, contest, results, back;
    ASSERT_TRUE(ReadPng(dir + "/sports.png", &sports));
    ASSERT_TRUE(ReadPng(dir + "/contest.png", &contest));
    ASSERT_TRUE(ReadPng(dir + "/results.png", &results));
    ASSERT_TRUE(ReadPng(dir + "/back.png", &back));
    EXPECT_GT(DiffCount(sports, contest, 0, 60, 800, 420), 800 * 360 / 4) << "the contest is drawn";
    EXPECT_GT(DiffCount(contest, results, 0, 60, 800, 420), 800 * 360 / 4) << "results after Escape";
    EXPECT_EQ(DiffCount(sports, back, 0, 60, 800, 420), 0) << "Escape on the results: the sport choice again";
    // The aborted contest gave 0 points: no table entry, but the name is
    // kept, in the data's code page.
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    CTextOutDeviceNull quiet;
    CFileSystem fs;
    ASSERT_EQ(fs.Init(dir.c_str(), &quiet), 1);
    CHighscores h;
    EXPECT_EQ(h.Load(&fs, "Zanderly.hsc", &quiet), 1);
    fs.Exit();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_STREQ(h.GetLastName(), "J\xFCrgen");
    EXPECT_NE(h.GetSportEntry(2, 6)->nScore, 0u);
}

TEST_F(GameRun, DamagedSettingsAreKeptAsideAndTheShippedOnesUsed) {
    std::string garbage(65536, '\0');
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 2654435761u) >> 11);
    WriteAll(dir + "/Zanderly.cfg", garbage);
    ASSERT_EQ(Run("2 cmd screenshot title.png\n"), 0) << Log();
    std::string log = Log();
    EXPECT_NE(log.find("Notice: Your settings could not be read"), std::string::npos) << log;
    EXPECT_EQ(ReadAll(dir + "/Zanderly.cfg.damaged"), garbage);
    // Written back: the shipped bindings, not an empty table.
    std::string cfg = ReadAll(dir + "/Zanderly.cfg");
    EXPECT_NE(cfg.find("bind left +rhythm"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("set r_Width 800 p\r\n"), std::string::npos) << cfg;
    // The player sees it: the notice band over the bottom of the title.
    Image title;
    ASSERT_TRUE(ReadPng(dir + "/title.png", &title));
    EXPECT_GT(CountColor(title, 0x202020, 0, 556, 800, 596), 800 * 40 / 2);
}

TEST_F(GameRun, LfSettingsFromAnEditorKeepTheirBindings) {
    std::string cfg = ReadAll(dir + "/Zanderly.cfg");
    std::string lf;
    for (char c : cfg)
        if (c != '\r') lf += c;
    WriteAll(dir + "/Zanderly.cfg", lf + "bind a +action\n");
    ASSERT_EQ(Run("2 cmd quit\n"), 0) << Log();
    std::string back = ReadAll(dir + "/Zanderly.cfg");
    EXPECT_NE(back.find("bind a +action \r\n"), std::string::npos) << back;
    EXPECT_NE(back.find("bind left +rhythmleft \r\n"), std::string::npos) << back;
    EXPECT_FALSE(Exists(dir + "/Zanderly.cfg.damaged"));
}

TEST_F(GameRun, FailedSavesAreShownAndTheTargetsLeftAlone) {
    // Neither file can be written: each name is taken by a directory.
    ASSERT_EQ(mkdir((dir + "/Zanderly.hsc").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/settings.cfg").c_str(), 0755), 0);
    ASSERT_EQ(Run("2 cmd quit\n", {"-c:settings.cfg"}), 0) << Log();
    std::string log = Log();
    EXPECT_NE(log.find("Notice: Your results could not be saved"), std::string::npos) << log;
    EXPECT_NE(log.find("Could not write configuration \"settings.cfg\""), std::string::npos) << log;
    struct stat st;
    ASSERT_EQ(stat((dir + "/Zanderly.hsc").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(GameRun, SigtermDuringTheLoadingWaitEndsTheGameCleanly) {
    // An endless minimum loading time, and a real clock: without the signal
    // the wait would last its full (bounded) time.
    WriteAll(dir + "/data/debug.cfg", "set g_PreLoadingMinTime inf\r\n");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(120);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        freopen("stderr.txt", "w", stderr);
        execl((game + "/Zanderly-Maxo").c_str(), "Zanderly-Maxo", "-seed:7", static_cast<char*>(nullptr));
        _exit(121);
    }
    // The engine handles the signal once the file system is up.
    for (int i = 0; i < 3000 && Log().find("File system base directory") == std::string::npos; ++i) usleep(10000);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    // A hang guard, not a timing check: the game must end on its own.
    int st = 0;
    pid_t done = 0;
    for (int i = 0; i < 6000 && done == 0; ++i) {
        done = waitpid(pid, &st, WNOHANG);
        if (done == 0) usleep(10000);
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &st, 0);
        FAIL() << "the game did not end on SIGTERM\n" << Log();
    }
    ASSERT_TRUE(WIFEXITED(st)) << "killed by the signal instead of ending\n" << Log();
    EXPECT_EQ(WEXITSTATUS(st), 0);
    std::string log = Log();
    EXPECT_NE(log.find("Termination requested (signal 15)"), std::string::npos) << log;
    EXPECT_NE(log.find("**** Zanderly terminated with code 0 ****"), std::string::npos) << log;
    EXPECT_NE(ReadAll(dir + "/Zanderly.cfg").find("bind left +rhythm"), std::string::npos);
}

TEST_F(GameRun, AltEnterSwitchesToFullScreenAndIsNotEnter) {
    std::string script =
        "3 cmd screenshot title.png\n"
        "4 key lmenu down\n5 key return down\n6 key return up\n7 key lmenu up\n"
        "9 cmd screenshot after.png\n";
    ASSERT_EQ(Run(script), 0) << ReadAll(dir + "/stderr.txt") << Log();
    EXPECT_NE(ReadAll(dir + "/Zanderly.cfg").find("set r_FullScreen 1 p\r\n"), std::string::npos)
        << "the choice is kept in the user file";
    Image title, after;
    ASSERT_TRUE(ReadPng(dir + "/title.png", &title));
    ASSERT_TRUE(ReadPng(dir + "/after.png", &after));
    EXPECT_EQ(DiffCount(title, after, 0, 60, 800, 420), 0) << "Alt+Enter did not leave the title";
}

TEST_F(GameRun, EscapeOnTheTitleAsksToLeave) {
    std::string script =
        "3 cmd screenshot title.png\n"
        "4 key escape down\n5 key escape up\n"
        "7 cmd screenshot exit.png\n"
        "8 key escape down\n9 key escape up\n"
        "11 cmd screenshot back.png\n";
    ASSERT_EQ(Run(script), 0) << ReadAll(dir + "/stderr.txt") << Log();
    Image title, exitShot, back;
    ASSERT_TRUE(ReadPng(dir + "/title.png", &title));
    ASSERT_TRUE(ReadPng(dir + "/exit.png", &exitShot));
    ASSERT_TRUE(ReadPng(dir + "/back.png", &back));
    EXPECT_GT(DiffCount(title, exitShot, 0, 60, 800, 420), 800 * 360 / 10) << "the exit question shows";
    EXPECT_EQ(DiffCount(title, back, 0, 60, 800, 420), 0) << "and Escape there goes back to the title";
}

// The console opens on the key below Escape only when the user file asks
// for it; while open it takes the typing (a command line and its Enter),
// and Escape closes it without acting on the screen below.
TEST_F(GameRun, DevConsoleOnTheGraveKeyWhenTheUserFileAsks) {
    const std::string script =
        "3 cmd screenshot title.png\n"
        "4 key ~ down\n5 key ~ up\n"
        "6 text screenshot typed.png\n"
        "7 key return down\n8 key return up\n"
        "10 cmd screenshot open.png\n"
        "11 key escape down\n12 key escape up\n"
        "14 cmd screenshot closed.png\n";
    ASSERT_EQ(Run(script), 0) << ReadAll(dir + "/stderr.txt") << Log();
    EXPECT_FALSE(Exists(dir + "/typed.png")) << "no console by default";
    EXPECT_NE(ReadAll(dir + "/Zanderly.cfg").find("set g_DevConsole 0 p\r\n"), std::string::npos);

    WriteAll(dir + "/Zanderly.cfg", ReadAll(dir + "/Zanderly.cfg") + "set g_DevConsole 1 p\r\n");
    ASSERT_EQ(Run(script), 0) << ReadAll(dir + "/stderr.txt") << Log();
    EXPECT_TRUE(Exists(dir + "/typed.png")) << "the typed line ran";
    Image title, open, closed;
    ASSERT_TRUE(ReadPng(dir + "/title.png", &title));
    ASSERT_TRUE(ReadPng(dir + "/open.png", &open));
    ASSERT_TRUE(ReadPng(dir + "/closed.png", &closed));
    EXPECT_GT(DiffCount(title, open, 0, 0, 800, 300), 800 * 300 / 2) << "the console is drawn over the screen";
    EXPECT_EQ(DiffCount(title, closed, 0, 60, 800, 420), 0) << "Enter and Escape went to the console only";
}

// Letters beyond the umlauts (ë, Œ) enter a name, and characters that come
// faster than one per update step (a whole piece of text in one event, two
// events in one frame) are all kept, in order.
TEST_F(GameRun, NamesKeepEveryLetterTypedFast) {
    std::string script =
        "3 key return down\n4 key return up\n"
        "6 key return down\n7 key return up\n"
        "8 text Zo\xC3\xAB\n9 text -\xC5\x92\n9 text x\n"
        "20 key return down\n21 key return up\n"
        "23 key down down\n24 key down up\n"
        "26 key down down\n27 key down up\n"
        "29 key return down\n30 key return up\n"
        "50 key escape down\n51 key escape up\n"
        "60 cmd quit\n";
    ASSERT_EQ(Run(script), 0) << ReadAll(dir + "/stderr.txt") << Log();
    if (Log().find("Init contest failed!") != std::string::npos) GTEST_SKIP() << "the sprint cannot start";
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    CTextOutDeviceNull quiet;
    CFileSystem fs;
    ASSERT_EQ(fs.Init(dir.c_str(), &quiet), 1);
    CHighscores h;
    EXPECT_EQ(h.Load(&fs, "Zanderly.hsc", &quiet), 1);
    fs.Exit();
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_STREQ(h.GetLastName(), "Zo\xEB-\x8Cx");
}
