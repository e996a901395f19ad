// End to end with the controls a player expects: the real program played
// with SDL virtual gamepads only (title to results, a pad unplugged and
// plugged in again mid-race), and the controls screen rebinding the action
// key for the next run. Judged by the log, the user file, the highscore
// file and screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/sprint/SprintRun.h"

using namespace sprint_e2e;

namespace {

constexpr int kFinished = 1;

class PadScript : public Script {
public:
    // Button down at nFrame, up a frame later, on pad 0.
    void Pad(int64_t nFrame, const char* szButton) {
        Line(nFrame, std::string("pad 0 ") + szButton + " down");
        Line(nFrame + 1, std::string("pad 0 ") + szButton + " up");
    }
    // Title -> training -> the name the field offers -> sport choice ->
    // sprint, all on the pad. Returns the frame in which the contest starts.
    int64_t PadToSprint() {
        Line(0, "pad 0 attach");
        Line(2, "cmd inputinfo");
        Pad(4, "PAD_A");    // title -> mode choice
        Pad(10, "PAD_A");   // training -> name
        Pad(16, "PAD_A");   // -> sport choice
        Pad(22, "PAD_DPDOWN");
        Pad(26, "PAD_DPDOWN");  // rope skipping, weightlifting, sprint
        Pad(30, "PAD_A");
        return 31;
    }
    // Taps the two shoulder buttons in turn every nEvery frames in
    // [nFrom, nTo), skipping [nGapFrom, nGapTo).
    void Tap(int64_t nFrom, int64_t nTo, int nEvery, int64_t nGapFrom = -1, int64_t nGapTo = -1) {
        int k = 0;
        for (int64_t f = nFrom; f < nTo; f += nEvery) {
            if (f >= nGapFrom && f < nGapTo) continue;
            Pad(f, k++ % 2 ? "PAD_RIGHTSHOULDER" : "PAD_LEFTSHOULDER");
        }
    }
};

struct Box {
    int l, t, r, b;
};
constexpr Box kScoreLine = {0, 375, 800, 425};  // results: "You scored %d points."

// One hammer try whose release counts wherever the press meets the turn,
// and no idle animation to wait for.
std::string HammerCfg() {
    std::string cfg = "set g_HA_Trys 1\r\nset g_HA_Idle1Psb 0\r\n";
    char line[64];
    for (int f = 1; f <= 11; ++f) {
        snprintf(line, sizeof line, "set g_HA_RangeFrameGreen%02d 1\r\nset g_HA_RangeFrameYellow%02d 1\r\n", f, f);
        cfg += line;
    }
    return cfg;
}

}  // namespace

TEST(ControlsE2E, APadAloneGoesFromTheTitleThroughASprintToTheResults) {
    GameRun run;
    ASSERT_TRUE(run.bOk) << run.szError;
    PadScript s;
    int64_t start = s.PadToSprint();
    int64_t up = start + kUpAfterStart;
    s.Pad(up, "PAD_DPUP");  // the start key on the pad
    int64_t gun = up + kGunAfterUp;
    s.Shot(gun - 20, "blocks.png");
    s.Tap(gun + 15, gun + 1000, 7);  // 7 a second
    s.Shot(gun + 1500, "results.png");
    s.Line(gun + 1520, "cmd quit");
    ASSERT_EQ(0, run.Play(s.Text())) << run.Log();
    std::string log = run.Log();
    EXPECT_NE(log.find("Gamepad 1:    Virtual pad\n"), std::string::npos) << log;
    Outcome o = ParseOutcome(log);
    ASSERT_TRUE(o.bFound) << log;
    EXPECT_EQ(o.nState, kFinished);
    EXPECT_EQ(o.nFalseStarts, 0);
    EXPECT_GT(o.nPoints, 500u);

    // The results screen shows the points, and the training table has them.
    Image results, blocks;
    ASSERT_TRUE(ReadPng(run.Path("results.png"), &results));
    ASSERT_TRUE(ReadPng(run.Path("blocks.png"), &blocks));
    EXPECT_GT(DiffCount(results, blocks, kScoreLine.l, kScoreLine.t, kScoreLine.r, kScoreLine.b), 200);
    std::vector<std::pair<std::string, unsigned>> table;
    ASSERT_TRUE(run.SprintTable(&table));
    bool bFound = false;
    for (auto& e : table) bFound = bFound || e.second == o.nPoints;
    EXPECT_TRUE(bFound) << "the sprint's training table holds the run";
}

TEST(ControlsE2E, UnpluggingThePadMidRaceAndPluggingItInAgainKeepsTheRaceGoing) {
    GameRun run;
    ASSERT_TRUE(run.bOk) << run.szError;
    PadScript s;
    int64_t start = s.PadToSprint();
    int64_t up = start + kUpAfterStart;
    s.Pad(up, "PAD_DPUP");
    int64_t gun = up + kGunAfterUp;
    // Unplugged 3 s after the gun while a shoulder button is held, back
    // 0.6 s later; the tapping goes on on the same pad.
    s.Line(gun + 150, "pad 0 PAD_LEFTSHOULDER down");
    s.Line(gun + 151, "pad 0 detach");
    s.Shot(gun + 160, "unplugged.png");
    s.Line(gun + 180, "pad 0 attach");
    s.Line(gun + 182, "cmd inputinfo");
    s.Tap(gun + 15, gun + 1000, 7, gun + 148, gun + 185);
    s.Shot(gun + 1500, "results.png");
    s.Line(gun + 1520, "cmd quit");
    ASSERT_EQ(0, run.Play(s.Text())) << run.Log();
    std::string log = run.Log();
    Outcome o = ParseOutcome(log);
    ASSERT_TRUE(o.bFound) << log;
    EXPECT_EQ(o.nState, kFinished);
    EXPECT_GT(o.nPoints, 300u);
    // The pad is listed again after it came back.
    size_t nBack = log.rfind("Gamepad 1:    Virtual pad\n");
    EXPECT_NE(nBack, std::string::npos) << log;
    // While unplugged the race is on screen, not a menu: the running clock.
    Image unplugged;
    ASSERT_TRUE(ReadPng(run.Path("unplugged.png"), &unplugged));
    EXPECT_EQ(CountColor(unplugged, 0xC40109, 0, 0, 800, 600), 0) << "a menu screen's clear colour";
}

TEST(ControlsE2E, TheControlsScreenRebindsTheActionKeyForTheNextRun) {
    GameRun run(HammerCfg());
    ASSERT_TRUE(run.bOk) << run.szError;
    {
        Script s;
        s.Line(4, "mouse 100 565");  // the title's Controls button
        s.Line(5, "button 0 down");
        s.Line(6, "button 0 up");
        s.Key(12, "down");
        s.Key(16, "down");  // rhythm left, rhythm right, action
        s.Key(20, "return");
        s.Shot(24, "waiting.png");
        s.Key(28, "x");
        s.Shot(34, "bound.png");
        s.Line(40, "cmd quit");
        ASSERT_EQ(0, run.Play(s.Text())) << run.Log();
    }
    std::string log = run.Log();
    EXPECT_NE(log.find("Key X bound to +action.\n"), std::string::npos) << log;
    std::string cfg = ReadAll(run.Path("Zanderly.cfg"));
    EXPECT_NE(cfg.find("bind x +action \r\n"), std::string::npos) << cfg;
    EXPECT_NE(cfg.find("bind PAD_A +action \r\n"), std::string::npos) << cfg;
    EXPECT_EQ(cfg.find("bind space "), std::string::npos) << cfg;
    Image waiting, bound;
    ASSERT_TRUE(ReadPng(run.Path("waiting.png"), &waiting));
    ASSERT_TRUE(ReadPng(run.Path("bound.png"), &bound));
    // The action's row says "press a key" and then names the new key.
    EXPECT_GT(DiffCount(waiting, bound, 300, 160, 730, 190), 50);

    // The next run throws the hammer with X.
    {
        Script s;
        s.Key(4, "return");
        s.Key(10, "return");
        s.Line(14, "text Bot");
        s.Key(18, "return");
        for (int i = 0; i < 6; ++i) s.Key(22 + 4 * i, "down");
        s.Key(46, "return");
        int64_t t = 47 + 70;
        s.Key(t, "up");
        for (int k = 0; k < 30; ++k) s.Key(t + 10 + 5 * k, k % 2 ? "right" : "left");
        s.Key(t + 150, "x");
        s.Key(t + 430, "return");
        s.Key(t + 470, "return");
        s.Key(t + 600, "return");
        s.Line(t + 700, "cmd quit");
        ASSERT_EQ(0, run.Play(s.Text())) << run.Log();
    }
    log = run.Log();
    size_t p = log.rfind("Hammer over: ");
    ASSERT_NE(p, std::string::npos) << log;
    int nState = -1, nTries = -1;
    long long nRange = -1;
    unsigned nPoints = 0;
    ASSERT_EQ(sscanf(log.c_str() + p, "Hammer over: state %d, range %lld mm, points %u, tries %d", &nState, &nRange,
                     &nPoints, &nTries),
              4);
    EXPECT_GT(nRange, 10000) << "X released the hammer";

    // Reset puts Space back.
    {
        Script s;
        s.Line(4, "mouse 100 565");
        s.Line(5, "button 0 down");
        s.Line(6, "button 0 up");
        s.Line(10, "mouse 400 565");  // Reset keys
        s.Line(11, "button 0 down");
        s.Line(12, "button 0 up");
        s.Line(20, "cmd quit");
        ASSERT_EQ(0, run.Play(s.Text())) << run.Log();
    }
    cfg = ReadAll(run.Path("Zanderly.cfg"));
    EXPECT_NE(cfg.find("bind space +action \r\n"), std::string::npos) << cfg;
    EXPECT_EQ(cfg.find("bind x "), std::string::npos) << cfg;
}
