#include <gtest/gtest.h>

#include <cstring>

#include "tests/game/contest/ContestFixture.h"

namespace {

typedef TTestContest<CContest> CTestContest;

// Levels k need k presses per second; SMin 2 hits before climbing on,
// SMax 3 presses of holding, 0.5 s behind loses a level, penalty 0.25.
void SetTables(CTestContest& c) {
    for (int k = 1; k <= 12; ++k) {
        c.m_afFMin[k - 1] = static_cast<float>(k);
        c.m_anSMin[k - 1] = 2;
        c.m_anSMax[k - 1] = 3;
        c.m_afFPen[k - 1] = 0.25f;
        c.m_afTDwn[k - 1] = 0.5f;
        c.m_anScore[k - 1] = 10 * k;
    }
    c.m_fScoreDiffFac = 5.0f;
    c.m_bRunning = 1;
    c.m_fBlackoutPulse = 1000.0f;
    c.Arm();
}

// Presses at a steady interval (microseconds) for a number of ticks of 0.02 s.
void PressEvery(CTestContest& c, int64_t interval, int ticks) {
    int64_t next = c.m_nClock + interval;
    CCommandExec::Tokenizer tok("+rhythm");
    for (int i = 0; i < ticks; ++i) {
        c.Tick();
        while (c.m_nClock >= next) {
            c.OnRhythm(tok, nullptr);
            next += interval;
        }
    }
}

}  // namespace

TEST(ContestLevels, ClimbNeedsSMinHitsAndHoldingStopsAtSMax) {
    CTestContest c;
    SetTables(c);
    // 2.5 presses per second, a press every 0.4 s: the second press gives
    // level 1, two more qualifying hits give level 2, and level 2 is held
    // for its three SMax presses (the last at 2.8 s).
    PressEvery(c, 400000, 145);
    EXPECT_EQ(c.m_nLevel, 2u);
    EXPECT_EQ(c.m_nLevelHits, 3u);
    EXPECT_GT(c.m_nDropTimer, 0);
    // Falling behind for TDwn (0.5 s) loses the level, and FMin(2..12) rise
    // by their penalty while FMin(1) stays.
    PressEvery(c, 400000, 25);
    EXPECT_EQ(c.m_nLevel, 1u);
    EXPECT_FLOAT_EQ(c.m_afFMin[0], 1.0f);
    EXPECT_FLOAT_EQ(c.m_afFMin[1], 2.25f);
    EXPECT_FLOAT_EQ(c.m_afFMin[11], 12.25f);
}

TEST(ContestLevels, ClimbingDoesNotResetTheDropTimer) {
    CTestContest c;
    SetTables(c);
    c.m_nLevel = 3;
    c.m_nPresses = 5;
    c.m_nDropTimer = 300000;
    c.m_nPrevPress = 1000000;
    c.m_nClock = c.m_nLastPress = 1000000 + 200000;  // 5 per second: climbs
    c.m_nLevelHits = 2;
    c.Tick();
    EXPECT_EQ(c.m_nLevel, 4u);
    EXPECT_EQ(c.m_nDropTimer, 300000);
}

TEST(ContestLevels, FirstPressGivesNoRateAndPressesInOneTickCountOnce) {
    CTestContest c;
    SetTables(c);
    CCommandExec::Tokenizer tok("+rhythm");
    c.Tick();
    c.OnRhythm(tok, nullptr);
    c.Tick();
    EXPECT_EQ(c.m_fRate, 0.0f);
    EXPECT_EQ(c.m_nScore, 0u);
    // Two presses in one tick: one rate, from the interval to the latest.
    c.Tick();
    c.OnRhythm(tok, nullptr);
    c.OnRhythm(tok, nullptr);
    int64_t last = c.m_nLastPress, prev = c.m_nPrevPress;
    c.Tick();
    EXPECT_FLOAT_EQ(c.m_fRate, 1000000.0f / static_cast<float>(last - prev));
    EXPECT_EQ(c.m_nLevel, 1u);
}

TEST(ContestLevels, PressesBeforeArmingAreDropped) {
    CTestContest c;
    CCommandExec::Tokenizer tok("+rhythm");
    for (int frame = 0; frame < 3; ++frame) {
        c.OnRhythm(tok, nullptr);
        EXPECT_EQ(c.m_nPresses, 0u);
        CApplication::Frame f = {0, 0.0f};
        c.OnDraw(f);
    }
    EXPECT_EQ(c.m_nClock, 0);
    c.OnRhythm(tok, nullptr);
    EXPECT_EQ(c.m_nPresses, 1u);
}

TEST(ContestLevels, LevelOneAlwaysRunsTheDropTimerBelowFMin2) {
    CTestContest c;
    SetTables(c);
    c.m_nLevel = 1;
    c.m_nPresses = 2;
    c.m_fRate = 1.5f;  // meets FMin(1), not FMin(2)
    c.m_nPrevPress = c.m_nLastPress = c.m_nClock = 1;
    c.Tick();
    EXPECT_EQ(c.m_nDropTimer, 20000);
}

TEST(ContestScore, PointsFollowTheRateLevel) {
    CTestContest c;
    SetTables(c);
    // The example: Score(5) 40, factor 7.5, a rate meeting FMin(1..7) earns 25.
    c.m_anScore[4] = 40;
    c.m_fScoreDiffFac = 7.5f;
    c.m_nLevel = 5;
    c.m_nPresses = 3;
    c.m_nPrevPress = 1000000;
    c.m_nClock = c.m_nLastPress = 1000000 + 1000000 / 7;  // 7 presses per second
    c.m_nLevelHits = 0;
    c.m_anSMin[4] = 100;  // stay at 5
    c.Tick(0);
    EXPECT_EQ(c.GetRateLevel(c.m_fRate), 7u);
    EXPECT_EQ(c.m_nScore, 25u);
    // Far faster than the level: never less than 0.
    c.m_nScore = 0;
    c.m_nLevel = 1;
    c.m_nPrevPress = c.m_nLastPress;
    c.m_nLastPress += 50000;  // 20 per second: rate level 12
    c.m_nClock = c.m_nLastPress;
    c.Tick(0);
    EXPECT_EQ(c.m_nScore, 0u);
}

TEST(ContestScore, TappingAboveTheRateCapEarnsNoMorePerSecondAndRaisesThePulse) {
    // Points per second of a steady tapper at level 12, with the cap at 10.
    auto pointsPerSecond = [](float fCap, int64_t interval) {
        CTestContest c;
        SetTables(c);
        c.m_fScoreRateMax = fCap;
        for (int k = 1; k <= 12; ++k) c.m_afFMin[k - 1] = 0.75f * static_cast<float>(k);  // 9 a second is level 12
        c.m_nLevel = 12;
        c.m_anSMax[11] = 1000;
        c.m_nLevelHits = 0;
        PressEvery(c, interval, 150);  // 3 s
        return static_cast<double>(c.m_nScore) / 3.0;
    };
    double at10 = pointsPerSecond(10.0f, 100000), at20 = pointsPerSecond(10.0f, 50000);
    EXPECT_GT(at10, 300.0);
    EXPECT_NEAR(at20, at10, at10 * 0.1) << "20 a second earns what 10 a second earns";
    EXPECT_GT(pointsPerSecond(0.0f, 50000), at10 * 1.8) << "without the cap every press pays in full";

    CTestContest c;
    SetTables(c);
    for (float& p : c.m_afPulse) p = 5.0f;
    c.m_nLevel = 12;
    c.m_fRate = 12.0f;
    EXPECT_FLOAT_EQ(c.GetPulseTarget(), 5.0f) << "off by default";
    c.m_fPulseRate = 0.1f;
    c.m_fRate = 17.0f;
    EXPECT_FLOAT_EQ(c.GetPulseTarget(), 5.5f) << "5 a second above the top threshold";
    c.m_fPulseAcc = 10.0f;
    c.m_bPulseHeld = 1;
    CApplication::Frame f = {0, 0.5f};
    c.OnDraw(f);
    EXPECT_EQ(c.m_fPulse, 0.0f) << "held in the blocks";
    c.m_bPulseHeld = 0;
    c.OnDraw(f);
    EXPECT_FLOAT_EQ(c.m_fPulse, 5.0f);
}

TEST(ContestScore, GroupBonusRepeatsAndThePreviousGroupIsProgramWide) {
    CContest::ms_nPrevGroup = -1;
    CTestContest c;
    SetTables(c);
    c.m_anSIA[0] = 100;
    c.m_afSIATime[0] = 0.1f;
    c.m_nLevel = 2;
    c.m_nPresses = 0;
    for (int i = 0; i < 15; ++i) c.Tick();
    EXPECT_EQ(c.m_nScore, 200u);
    EXPECT_EQ(c.m_nBonusIndex, 0);
    EXPECT_FLOAT_EQ(c.m_fBonusTimer, 1.0f);
    EXPECT_EQ(CContest::ms_nPrevGroup, 0);
    // A new contest in the same group keeps its timers running from 0 but
    // does not reset them on its first tick.
    CTestContest d;
    SetTables(d);
    d.m_afSIATime[0] = 0.1f;
    d.m_anSIA[0] = 100;
    d.m_nLevel = 3;
    d.m_afSIATimer[0] = 0.09f;
    d.Tick();
    EXPECT_EQ(d.m_nScore, 100u);
}

TEST(ContestRules, BlackoutOutsideMultiplayerOnly) {
    struct Case {
        int mode, kids, gold;
        bool blackout;
    } cases[] = {
        {CContestHost::MODE_TRAINING, 0, 0, true},
        {CContestHost::MODE_SINGLEPLAYER, 0, 0, true},
        {CContestHost::MODE_MULTIPLAYER, 0, 0, false},
        {CContestHost::MODE_TRAINING, 1, 0, false},
        {CContestHost::MODE_TRAINING, 0, 1, false},
    };
    for (const Case& k : cases) {
        CTestContest c;
        c.mode = k.mode;
        c.kids = k.kids;
        c.vars["g_TrainThresholdGold"] = 30;
        c.trainingPoints = k.gold ? 30 : 0;
        c.ApplyTraining();
        c.ApplyKidsMode();
        c.m_fBlackoutPulse = 5.0f;
        c.m_fPulse = 6.0f;
        c.Tick();
        EXPECT_EQ(c.m_nState == CContest::STATE_BLACKOUT, k.blackout) << k.mode << k.kids << k.gold;
    }
}

TEST(ContestRules, EscapeAndTheExitDelay) {
    CTestContest c;
    c.m_fExitDelay = 2.0f;
    c.m_nScore = 500;
    // Escape during the attempt: 0 points, back to the results in training.
    c.input.Push(CInputDevice::EVENT_KEYUP, 1);
    c.Tick();
    EXPECT_EQ(c.leftTo, CContestHost::SHELL_RESULTS);
    EXPECT_EQ(c.m_nScore, 0u);

    CTestContest d;
    d.mode = CContestHost::MODE_SINGLEPLAYER;
    d.m_fExitDelay = 2.0f;
    d.m_nScore = 500;
    d.m_nState = CContest::STATE_FINISHED;
    d.Tick();
    EXPECT_EQ(d.m_nEndTime, d.now);
    d.now += 1500000;
    d.input.Push(CInputDevice::EVENT_KEYUP, 1);
    d.Tick();
    EXPECT_EQ(d.leftTo, -1);  // within the delay: ignored
    d.now += 600000;
    d.input.Push(CInputDevice::EVENT_MOUSEUP, 0);
    d.Tick();
    EXPECT_EQ(d.leftTo, CContestHost::SHELL_PRELIMINARY);
    EXPECT_EQ(d.m_nScore, 500u);

    // A judged attempt ends with a key, not with the mouse.
    CTestContest e;
    e.m_nState = CContest::STATE_VERDICT;
    e.m_bVerdictDone = 1;
    e.Tick();
    e.now += 1;
    e.input.Push(CInputDevice::EVENT_MOUSEUP, 0);
    e.Tick();
    EXPECT_EQ(e.leftTo, -1);
    e.input.Push(CInputDevice::EVENT_KEYUP, 0x39);
    e.Tick();
    EXPECT_EQ(e.leftTo, CContestHost::SHELL_RESULTS);
}

TEST(ContestRules, RatingClassesAndTexts) {
    CTestContest c;
    c.m_nScoreFair = 100;
    c.m_nScoreGood = 200;
    EXPECT_EQ(c.GetRatingClass(100), 0);
    EXPECT_EQ(c.GetRatingClass(101), 1);
    EXPECT_EQ(c.GetRatingClass(200), 1);
    EXPECT_EQ(c.GetRatingClass(201), 2);
    c.vars["g_RatingsGood"] = 1;
    EXPECT_STREQ(c.GetRatingText(250), "game_rating_good00");
    // A missing count is taken as one text rather than dividing by zero.
    EXPECT_STREQ(c.GetRatingText(150), "game_rating_fair00");
    c.kids = 1;
    EXPECT_STREQ(c.GetRatingText(0), "game_rating_kids_bad00");
}

TEST(ContestRules, TrainingAndKidsAdjustments) {
    CTestContest c;
    c.vars = {{"g_TrainThresholdGold", 10},     {"g_TrainThresholdSilver", 6},   {"g_TrainThresholdBronze", 3},
              {"g_TrainIncrementSilver", 0.5f}, {"g_TrainIncrementBronze", 1.0f}, {"g_TrainIncrementNoMedal", 2.0f}};
    c.trainingPoints = 1;
    c.trainingMultiplier = 0.5f;
    for (int l = 0; l <= 12; ++l) c.m_afPulse[l] = 4.0f;
    c.ApplyTraining();
    // Nine points missing: four at 0.5, three at 1, two at 2.
    EXPECT_FLOAT_EQ(c.m_afPulse[0], 4.0f * 0.5f + 9.0f);
    EXPECT_EQ(c.m_bBlackoutEnabled, 1);
    EXPECT_EQ(c.GetTrainingMedal(), 0);
    c.trainingPoints = 6;
    EXPECT_EQ(c.GetTrainingMedal(), 2);

    CTestContest k;
    k.kids = 1;
    for (int i = 0; i < 12; ++i) k.m_anScore[i] = 5;
    k.m_afPulse[12] = 9.0f;
    k.ApplyKidsMode();
    EXPECT_EQ(k.m_anScore[0], 2u);
    EXPECT_FLOAT_EQ(k.m_afFMin[0], -2.0f);
    EXPECT_FLOAT_EQ(k.m_afPulse[11], -2.0f);
    EXPECT_FLOAT_EQ(k.m_afPulse[12], 9.0f);
    EXPECT_EQ(k.m_bBlackoutEnabled, 0);
}

TEST(ContestDisplay, ClockAndPowerBar) {
    struct Case {
        int64_t clock;
        int judged;
        const char* text;
    } cases[] = {{0, 0, "00:00.00"},
                 {1230000, 0, "00:01.23"},
                 {61990000, 0, "01:01.99"},
                 {5999999998LL, 0, "99:59.99"},
                 {5999999999LL, 0, "99:59.99"},
                 {7200000000LL, 0, "99:59.99"},
                 {5000000, 1, "--:--.--"}};
    char buf[32];
    for (const Case& c : cases) {
        CContest::FormatClock(buf, sizeof buf, c.clock, c.judged);
        EXPECT_STREQ(buf, c.text) << c.clock;
    }
    // Level 3 with a rate that justifies 6: three lit of frame 0, then one
    // rate segment of frame 3 (x = 337) and two of frame 4.
    int expected[6] = {0, 0, 0, 3, 4, 4};
    for (unsigned i = 0; i < 6; ++i) EXPECT_EQ(CContest::GetPowerbarFrame(i, 3), expected[i]) << i;
    EXPECT_EQ(CContest::GetPowerbarFrame(11, 12), 2);
}

TEST(ContestCommands, RhythmActionAndStartOnly) {
    CTestContest c;
    c.Arm();
    // The left and right rhythm keys are both rhythm presses.
    EXPECT_EQ(c.Execute("+RHYTHM", nullptr, nullptr), 1);
    EXPECT_EQ(c.Execute("+rhythmleft", nullptr, nullptr), 1);
    EXPECT_EQ(c.Execute("+rhythmright", nullptr, nullptr), 1);
    EXPECT_EQ(c.m_nPresses, 3u);
    EXPECT_EQ(c.Execute("+action", nullptr, nullptr), 1);
    EXPECT_EQ(c.Execute("+start", nullptr, nullptr), 1);
    EXPECT_EQ(c.m_nPresses, 3u);
    EXPECT_EQ(c.Execute("quit", nullptr, nullptr), 0);
    EXPECT_EQ(c.Execute("+pause", nullptr, nullptr), 0);
    CTList<char*> list;
    c.Execute("+rhythm", nullptr, &list);
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_STREQ(list.GetHead(), "+rhythm");
}
