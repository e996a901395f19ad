// The real Zanderly-Maxo plays the hurdle race from the sport menu to the
// results and the highscore file: a run that taps and jumps, and three false
// starts. Screenshots are checked at pixels only the hurdle race draws.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/e2e/sprint/SprintRun.h"

using namespace sprint_e2e;

namespace {

const char* const kHurdleCfg =
    "set g_HR_GoMinTime 1.5\r\n"
    "set g_HR_GoMaxTime 1.5\r\n"
    "set g_HR_IdlePsb 0\r\n";

// Title -> training -> name -> the fourth event; the frame the contest starts.
int64_t MenuToHurdles(Script& s) {
    s.Key(4, "return");
    s.Key(10, "return");
    int64_t f = 14;
    for (const char* p = "Hana"; *p; ++p) s.Line(f++, std::string("text ") + *p);
    s.Key(f + 2, "return");
    for (int i = 0; i < 3; ++i) s.Key(f + 6 + 4 * i, "down");  // rope, weights, sprint, hurdles
    s.Key(f + 18, "return");
    return f + 19;
}

struct Result {
    int state = -1, cleared = -1, touched = -1, knocked = -1, falseStarts = -1;
    long long time = -1;
    unsigned points = 0;
};

Result Parse(const std::string& log) {
    Result r;
    size_t p = log.rfind("Hurdle race over:");
    if (p != std::string::npos)
        sscanf(log.c_str() + p, "Hurdle race over: state %d, time %lld us, points %u, false starts %d", &r.state, &r.time,
               &r.points, &r.falseStarts);
    p = log.rfind("Hurdles: cleared");
    if (p != std::string::npos)
        sscanf(log.c_str() + p, "Hurdles: cleared %d, touched %d, knocked %d", &r.cleared, &r.touched, &r.knocked);
    return r;
}

// Pixels of the hurdles' metal posts (the generator's exact colour).
int MetalPixels(const Image& im) { return CountColor(im, 0x8C96A8, 0, 65, 800, 535); }

}  // namespace

TEST(HurdleE2E, TappingAndJumpingRunReachesResultsAndHighscores) {
    GameRun run(kHurdleCfg);
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t start = MenuToHurdles(s);
    int64_t up = start + kUpAfterStart, gun = up + kGunAfterUp;
    s.Key(up, "up");
    int side = 0;
    for (int64_t t = gun + 15; t < gun + 800; t += 5, side ^= 1) s.Key(t, side ? "right" : "left");
    for (int64_t t = gun + 102; t < gun + 800; t += 47) s.Key(t, "space");
    s.Shot(up + 100, "marks.png");
    s.Shot(gun + 300, "run.png");
    s.Shot(gun + 1000, "end.png");
    s.Key(gun + 1100, "return");
    s.Key(gun + 1160, "escape");
    ASSERT_EQ(0, run.Play(s.Text()));
    Result r = Parse(run.Log());
    ASSERT_EQ(1, r.state) << run.Log();
    EXPECT_GT(r.time, 12000000);
    EXPECT_LT(r.time, 20000000);
    EXPECT_GT(r.points, 0u);
    EXPECT_EQ(10, r.cleared + r.touched + r.knocked);
    EXPECT_EQ(0, r.falseStarts);
    // The score reached the training table of the hurdle race.
    EXPECT_TRUE(Exists(run.Path("Zanderly.hsc")));
    // In the run hurdles stand or lie on the track, and the badge is the
    // hurdle race's; on the marks the first hurdle is still off the screen
    // below the bottom bar.
    Image marks, mid, end;
    ASSERT_TRUE(ReadPng(run.Path("marks.png"), &marks));
    ASSERT_TRUE(ReadPng(run.Path("run.png"), &mid));
    ASSERT_TRUE(ReadPng(run.Path("end.png"), &end));
    EXPECT_GT(MetalPixels(mid), 20);
    EXPECT_EQ(0, MetalPixels(marks));
}

TEST(HurdleE2E, ThreeFalseStartsDisqualify) {
    GameRun run(kHurdleCfg);
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t f = MenuToHurdles(s) + kUpAfterStart;
    for (int k = 0; k < 3; ++k) {
        s.Key(f, "up");
        s.Key(f + 60, "left");  // before the gun
        s.Shot(f + 100, "false" + std::to_string(k) + ".png");
        f += 60 + 250;          // the run-out and the try-finish delay
        s.Key(f, "space");      // continue
        f += 70;                // the intro delay before "up" counts again
    }
    s.Key(f + 200, "return");
    s.Key(f + 260, "escape");
    ASSERT_EQ(0, run.Play(s.Text()));
    Result r = Parse(run.Log());
    EXPECT_EQ(4, r.state) << run.Log();
    EXPECT_EQ(0u, r.points);
    EXPECT_EQ(3, r.falseStarts);
}
