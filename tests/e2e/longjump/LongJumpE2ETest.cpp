// The real program plays the long jump from the sport menu to the results
// screen and the highscore file: a well-timed jump, and a run past the
// board (passed over). One attempt each (g_JU_Trys 1), so a run stays short.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <regex>
#include <string>

#include "engine/core/TextOutDevice.h"
#include "engine/fs/FileSystem.h"
#include "game/highscore/Highscores.h"
#include "tests/e2e/sprint/SprintRun.h"

using namespace sprint_e2e;

namespace {

const char* const kJumpCfg = "set g_JU_Trys 1\r\nset g_JU_IdlePsb 0\r\n";

// Title -> training -> name -> sport choice, four down to the long jump.
// Returns the frame in which the contest starts.
int64_t MenuToLongJump(Script& s, const char* szName) {
    s.Key(4, "return");
    s.Key(10, "return");
    int64_t f = 14;
    for (const char* p = szName; *p; ++p) s.Line(f++, std::string("text ") + *p);
    s.Key(f + 2, "return");
    for (int i = 0; i < 4; ++i) s.Key(f + 6 + 4 * i, "down");
    s.Key(f + 24, "return");
    return f + 25;
}

// Up after the intro, then Left and Right in turn every six frames (about
// 8 a second); Space at nTakeoff frames after Up (none when negative).
int64_t RunUp(Script& s, int64_t start, int64_t nTakeoff) {
    int64_t up = start + 70;
    s.Key(up, "up");
    for (int64_t t = up + 10, i = 0; t < up + 430; t += 6, ++i) s.Key(t, i % 2 ? "right" : "left");
    if (nTakeoff >= 0) s.Key(up + nTakeoff, "space");
    return up;
}

struct JumpOutcome {
    int state = -1;
    long long range = -1;
    unsigned points = 0;
};

JumpOutcome Parse(const std::string& log) {
    JumpOutcome o;
    std::smatch m;
    std::regex re("Long jump over: state (-?[0-9]+), range ([0-9]+) mm, points ([0-9]+)");
    if (std::regex_search(log, m, re)) {
        o.state = std::stoi(m[1]);
        o.range = std::stoll(m[2]);
        o.points = static_cast<unsigned>(std::stoul(m[3]));
    }
    return o;
}

// The training table of the long jump (sport 4) from the highscore file.
bool JumpTable(const GameRun& run, std::vector<std::pair<std::string, unsigned>>* pOut) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return false;
    CTextOutDeviceNull quiet;
    CFileSystem fs;
    std::string dir = run.Path("");
    if (fs.Init(dir.c_str(), &quiet) != 1) return false;
    CHighscores h;
    int ok = h.Load(&fs, "Zanderly.hsc", &quiet);
    fs.Exit();
    if (chdir(cwd) != 0 || ok != 1) return false;
    for (int i = 0; i < CHighscores::PLACE_COUNT; ++i) {
        const CHighscores::Entry* e = h.GetSportEntry(4, i);
        if (!e) return false;
        pOut->emplace_back(e->szName, e->nScore);
    }
    return true;
}

// Pixels within tol of a colour (each channel) inside [l, r) x [t, b).
int CountNear(const Image& a, int l, int t, int r, int b, uint32_t rgb, int tol) {
    int n = 0;
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            uint32_t c = a.At(x, y);
            bool near = true;
            for (int sh = 0; sh <= 16; sh += 8)
                near = near && std::abs(static_cast<int>((c >> sh) & 0xFF) - static_cast<int>((rgb >> sh) & 0xFF)) <= tol;
            n += near;
        }
    return n;
}

}  // namespace

TEST(LongJumpE2E, WellTimedJumpLandsInThePitAndReachesTheTable) {
    GameRun run(kJumpCfg);
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t up = RunUp(s, MenuToLongJump(s, "Jumper"), 280);
    s.Shot(up + 260, "flight.png");
    s.Shot(up + 330, "landed.png");
    s.Key(up + 470, "return");  // after the attempt's delay: the last attempt is over
    s.Key(up + 600, "return");  // after the exit delay: to the results
    s.Shot(up + 650, "results.png");
    ASSERT_EQ(0, run.Play(s.Text()));
    JumpOutcome o = Parse(run.Log());
    EXPECT_EQ(1, o.state);
    EXPECT_GE(o.range, 7000) << "a take-off at the board at about 8 presses a second";
    EXPECT_LE(o.range, 9000);
    EXPECT_GT(o.points, 1500u);
    EXPECT_EQ(std::string::npos, run.Log().find("Init contest failed!"));
    std::vector<std::pair<std::string, unsigned>> table;
    ASSERT_TRUE(JumpTable(run, &table));
    bool found = false;
    for (auto& e : table) found = found || (e.first == "Jumper" && e.second == o.points);
    EXPECT_TRUE(found) << "the jump's points in the long jump's table";
    // In the air the athlete is above the runway, and after the landing he
    // sits in the pit: the sand's colour is around him.
    Image flight, landed;
    ASSERT_TRUE(ReadPng(run.Path("flight.png"), &flight));
    ASSERT_TRUE(ReadPng(run.Path("landed.png"), &landed));
    int sand = CountNear(landed, 0, 300, 400, 535, 0xF2D59A, 24);
    EXPECT_GT(sand, 2000) << "the pit fills the lower left after the landing";
    int shirtInPit = CountNear(landed, 40, 300, 380, 535, 0xE8383D, 20);
    EXPECT_GT(shirtInPit, 60) << "the athlete's red shirt is over the pit";
    int shirtHigh = CountNear(flight, 0, 65, 500, 330, 0xE8383D, 20);
    EXPECT_GT(shirtHigh, 60) << "the athlete is up in the air";
}

TEST(LongJumpE2E, RunningPastTheBoardIsPassedOver) {
    GameRun run(kJumpCfg);
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t up = RunUp(s, MenuToLongJump(s, "Runner"), -1);
    s.Key(up + 520, "return");
    s.Key(up + 620, "return");
    ASSERT_EQ(0, run.Play(s.Text()));
    JumpOutcome o = Parse(run.Log());
    EXPECT_EQ(1, o.state) << "the only attempt is over";
    EXPECT_EQ(0, o.range);
    EXPECT_EQ(0u, o.points) << "a voided attempt scores nothing";
}
