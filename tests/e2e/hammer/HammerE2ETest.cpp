// The real program plays the hammer throw from the sport menu to the results
// screen and the highscore file: three good tries, and a fumble.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/sprint/SprintRun.h"

using namespace sprint_e2e;

namespace {

struct HammerOutcome {
    bool bFound = false;
    int nState = -1;
    long long nRange = -1;  // thousandths of a metre
    unsigned int nPoints = 0;
    int nTries = -1;
};

HammerOutcome ParseHammer(const std::string& log) {
    HammerOutcome o;
    size_t p = log.rfind("Hammer over: ");
    if (p == std::string::npos) return o;
    o.bFound = sscanf(log.c_str() + p, "Hammer over: state %d, range %lld mm, points %u, tries %d", &o.nState,
                      &o.nRange, &o.nPoints, &o.nTries) == 4;
    return o;
}

// Title, training, the name, then six steps down the sport list to the hammer.
int64_t MenuToHammer(Script& s, const char* szName) {
    s.Key(4, "return");
    s.Key(10, "return");
    int64_t f = 14;
    for (const char* p = szName; *p; ++p) s.Line(f++, std::string("text ") + *p);
    s.Key(f + 2, "return");
    for (int i = 0; i < 6; ++i) s.Key(f + 6 + 4 * i, "down");
    s.Key(f + 30, "return");
    return f + 31;
}

// One try from frame t: Up, three seconds of tapping at 10 a second, the
// action key near the end, then a key once the range has been shown.
void Try(Script& s, int64_t t) {
    s.Key(t, "up");
    for (int k = 0; k < 30; ++k) s.Key(t + 10 + 5 * k, k % 2 ? "right" : "left");
    s.Key(t + 150, "space");
    // A key ends the try once the range has stood for the finish delay; a
    // second one is harmless before the next try's Up.
    s.Key(t + 430, "return");
    s.Key(t + 470, "return");
}

// The release frames all count as the front of the turn, or all as a fumble,
// so that the outcome does not hang on the frame the script's press meets.
std::string Frames(float v) {
    std::string cfg;
    char line[64];
    for (int f = 1; f <= 11; ++f) {
        snprintf(line, sizeof line, "set g_HA_RangeFrameGreen%02d %g\r\n", f, v);
        cfg += line;
        snprintf(line, sizeof line, "set g_HA_RangeFrameYellow%02d %g\r\n", f, v);
        cfg += line;
    }
    return cfg + "set g_HA_Idle1Psb 0\r\n";
}

}  // namespace

TEST(HammerE2E, ThreeThrowsReachTheResultsAndTheHighscores) {
    GameRun run(Frames(1.0f));
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t start = MenuToHammer(s, "Bot");
    s.Shot(start + 40, "intro.png");
    s.Shot(start + 70 + 140, "turning.png");
    for (int t = 0; t < 3; ++t) Try(s, start + 70 + 560 * t);
    s.Shot(start + 70 + 400, "landed.png");
    int64_t end = start + 70 + 560 * 3;
    s.Key(end + 100, "return");  // the finished contest -> results
    s.Shot(end + 160, "results.png");
    s.Line(end + 200, "cmd quit");
    ASSERT_EQ(0, run.Play(s.Text())) << run.Log();
    std::string log = run.Log();
    EXPECT_EQ(log.find("Init contest failed!"), std::string::npos);
    HammerOutcome o = ParseHammer(log);
    ASSERT_TRUE(o.bFound) << log;
    EXPECT_EQ(o.nState, 1);
    EXPECT_EQ(o.nTries, 3);
    // Level 12 after three seconds at 10 a second: 78 m, give or take the 3 % spread.
    EXPECT_GT(o.nRange, 70000);
    EXPECT_LT(o.nRange, 83000);
    EXPECT_GT(o.nPoints, 1900u);

    Image turning, landed, intro;
    ASSERT_TRUE(ReadPng(run.Path("intro.png"), &intro));
    ASSERT_TRUE(ReadPng(run.Path("turning.png"), &turning));
    ASSERT_TRUE(ReadPng(run.Path("landed.png"), &landed));
    // The hammer head (its dark grey) circles within reach of the thrower.
    EXPECT_GT(CountColor(turning, 0x3A3F4A, 20, 280, 290, 470), 40);
    // The landing flag (orange) stands near 220 + 6.5 px a metre of the first
    // range, in the sector; nothing orange lies near the circle.
    int x = 220 + static_cast<int>(6.5 * o.nRange / 1000.0);
    EXPECT_GT(CountColor(landed, 0xFF9A1F, x - 60, 400, x + 70, 470), 10) << "x " << x;
    EXPECT_EQ(CountColor(landed, 0xFF9A1F, 0, 380, 300, 470), 0);
    EXPECT_EQ(CountColor(intro, 0xFF9A1F, 300, 380, 800, 470), 0) << "no marker before a throw";

    std::vector<std::pair<std::string, unsigned>> table;
    ASSERT_TRUE(run.SportTable(6, &table));
    bool found = false;
    for (auto& e : table) found = found || (e.first == "Bot" && e.second == o.nPoints);
    EXPECT_TRUE(found) << "the hammer's training table holds the run";
}

TEST(HammerE2E, AFumbleScoresNothing) {
    GameRun run(Frames(0.0f) + "set g_HA_Trys 1\r\n");
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t start = MenuToHammer(s, "Bot");
    Try(s, start + 70);
    s.Shot(start + 70 + 300, "fumble.png");
    s.Key(start + 70 + 560, "return");
    s.Line(start + 70 + 600, "cmd quit");
    ASSERT_EQ(0, run.Play(s.Text())) << run.Log();
    HammerOutcome o = ParseHammer(run.Log());
    ASSERT_TRUE(o.bFound) << run.Log();
    EXPECT_EQ(o.nState, 1);
    EXPECT_EQ(o.nPoints, 0u);
    EXPECT_EQ(o.nRange, 0);
    Image fumble;
    ASSERT_TRUE(ReadPng(run.Path("fumble.png"), &fumble));
    // The thrower sits in the circle with birds (yellow) round his head, and
    // no flag stands in the sector.
    EXPECT_GT(CountColor(fumble, 0xFFD93B, 60, 300, 300, 440), 3);
    EXPECT_EQ(CountColor(fumble, 0xFF9A1F, 300, 380, 800, 470), 0);
}
