// The rules of the lift on the contest object: the phases and their loop-end
// judgements, putting the bar down in the pull, the drop at the chest, the
// blackout sequence, the longest lift, the weight shown, the tuning list and
// the configuration checks.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/game/events/stationary/WeightFixture.h"

using namespace weight_test;

namespace {

// Level k needs k presses a second and is reached at the next press; a level
// is lost after 0.2 s of falling behind; every loop runs at 10 frames a second.
class LiftTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Start()); }
    bool Start() {
        if (!c.host.UseFiles() || !WriteLiftFiles(c.host)) return false;
        for (int k = 1; k <= 12; ++k) {
            char key[32];
            snprintf(key, sizeof key, "g_WL_FMin%02d", k);
            c.vars[key] = static_cast<float>(k);
            snprintf(key, sizeof key, "g_WL_Score%02d", k);
            c.vars[key] = 10.0f;
            snprintf(key, sizeof key, "g_WL_TDwn%02d", k);
            c.vars[key] = 0.2f;
            snprintf(key, sizeof key, "g_WL_SMax%02d", k);
            c.vars[key] = 1000.0f;
        }
        for (int l = 0; l <= 12; ++l) {
            char key[32];
            snprintf(key, sizeof key, "g_WL_Fps%02d", l);
            if (!c.vars.count(key)) c.vars[key] = 10.0f;
        }
        c.vars.insert({{"g_WL_Snd_Red_Cycles", 1.0f}, {"g_WL_Snd_Yellow_Cycles", 2.0f}, {"g_WL_Snd_Green_Cycles", 2.0f},
                       {"g_WL_Weight_Red", 100.0f}, {"g_WL_Weight_Yellow", 150.0f}, {"g_WL_Weight_Green", 170.0f},
                       {"g_WL_Weight_Level", 10.0f}, {"g_WL_Snd_Blink", 2.0f}, {"g_WL_Snd_Blink2", 2.0f},
                       {"g_TrainBlackoutPulse", 1000.0f}, {"g_TrainThresholdGold", 10.0f},
                       {"g_ContestExitDelay", 1.0f}});
        if (c.Init(&c.host) != 1) return false;
        c.Arm();
        return true;
    }
    void TearDown() override { c.Exit(); }

    void Steps(int n) {
        for (int i = 0; i < n; ++i) Step(c);
    }
    // Up, then the prolog to the ready pose.
    void ToReady() {
        Steps(60);
        c.input.Push(CInputDevice::EVENT_KEYDOWN, CWeightlifting::KEY_UP);
        Step(c);
        ASSERT_EQ(c.m_nState, CWeightlifting::STATE_PROLOG);
        for (int i = 0; i < 200 && c.m_nState == CWeightlifting::STATE_PROLOG; ++i) Step(c);
        ASSERT_EQ(c.m_nState, CWeightlifting::STATE_READY);
        ASSERT_EQ(c.m_bRunning, 1);
    }
    // Presses every nEvery steps until the state is nState (or n steps).
    bool TapUntil(int nEvery, int nState, int n = 600) {
        for (int i = 0; i < n; ++i) {
            if (c.m_nState == nState) return true;
            // One cadence across calls, so a new call does not press early.
            if (m_nTick++ % nEvery == 0) Press(c);
            Step(c);
        }
        return c.m_nState == nState;
    }
    bool WaitFor(int nState, int n = 600) {
        for (int i = 0; i < n && c.m_nState != nState; ++i) Step(c);
        return c.m_nState == nState;
    }
    void Release(unsigned nKey = 57) {
        c.input.Push(CInputDevice::EVENT_KEYUP, nKey);
        Step(c);
    }
    CTestLift c;
    long m_nTick = 0;
};

}  // namespace

TEST_F(LiftTest, AGoodLiftGoesThroughEveryPhaseToTheResult) {
    ToReady();
    EXPECT_EQ(c.m_pOverlay, c.m_apAnims[CWeightlifting::ANIM_BLINK]) << "the ready lifter blinks";
    ASSERT_TRUE(TapUntil(5, CWeightlifting::STATE_RED));
    EXPECT_EQ(c.m_pOverlay, nullptr);
    EXPECT_EQ(c.GetWeight(), 100);
    ASSERT_TRUE(TapUntil(5, CWeightlifting::STATE_TO_CHEST));
    ASSERT_TRUE(TapUntil(5, CWeightlifting::STATE_YELLOW));
    EXPECT_EQ(c.GetWeight(), 150);
    ASSERT_TRUE(TapUntil(5, CWeightlifting::STATE_OVERHEAD));
    ASSERT_TRUE(TapUntil(5, CWeightlifting::STATE_GREEN));
    TapUntil(5, -1, 100);
    EXPECT_EQ(c.m_nLevel, 10u);
    EXPECT_EQ(c.GetWeight(), 180) << "170 kg and 10 per level above 9";
    // Stopping ends the push: below level 9 the level and the clock stand,
    // and the next loop end puts the bar down.
    while (c.m_nLevel > 8) Step(c);
    Step(c);
    int64_t clock = c.m_nClock;
    unsigned level = c.m_nLevel;
    EXPECT_EQ(c.m_bRunning, 0);
    ASSERT_TRUE(WaitFor(CWeightlifting::STATE_PUT_DOWN, 60));
    ASSERT_TRUE(WaitFor(CContest::STATE_FINISHED, 60));
    EXPECT_EQ(c.m_nClock, clock);
    EXPECT_EQ(c.m_nLevel, level);
    EXPECT_EQ(c.m_pAnim, c.m_apAnims[CWeightlifting::ANIM_DROP]);
    EXPECT_GT(c.m_nScore, 0u);
    EXPECT_EQ(c.GetWeight(), 180);
    // Presses now change nothing.
    for (int i = 0; i < 50; ++i) {
        if (i % 5 == 0) Press(c);
        Step(c);
    }
    EXPECT_EQ(c.m_nLevel, level);
    c.Exit();
    EXPECT_EQ(c.m_nResult, clock);
    // Own tuning values (FMin01..12, Pulse00..12), then the base's 82.
    ASSERT_EQ(c.m_anParams.GetCount(), 25 + 82);
    EXPECT_EQ(c.m_anParams[0], 1000);
    EXPECT_EQ(c.m_anParams[11], 12000);
    EXPECT_NE(c.host.log.text.find("Weightlifting over: state 1"), std::string::npos);
    EXPECT_NE(c.host.log.text.find("kg 180"), std::string::npos);
    c.m_nState = CContest::STATE_BEFORE;  // TearDown's Exit is then harmless
}

TEST_F(LiftTest, FallingToZeroInThePullPutsTheBarDownWhileTheClockWaits) {
    ToReady();
    ASSERT_TRUE(TapUntil(25, CWeightlifting::STATE_RED));
    TapUntil(25, -1, 30);  // two presses a second: level 2, the pull goes on
    EXPECT_EQ(c.m_nState, CWeightlifting::STATE_RED);
    EXPECT_GE(c.m_nLevel, 1u);
    EXPECT_LE(c.m_nLevel, 4u);
    ASSERT_TRUE(WaitFor(CWeightlifting::STATE_GIVE_UP, 200));
    EXPECT_EQ(c.m_nLevel, 0u);
    EXPECT_EQ(c.m_bRunning, 0);
    int64_t clock = c.m_nClock;
    Steps(5);
    EXPECT_EQ(c.m_nClock, clock) << "the clock pauses while the bar is put down";
    ASSERT_TRUE(WaitFor(CWeightlifting::STATE_READY, 200));
    EXPECT_EQ(c.m_bRunning, 1);
    EXPECT_EQ(c.m_pAnim, c.m_apAnims[CWeightlifting::ANIM_START]);
    Steps(2);
    EXPECT_GT(c.m_nClock, clock) << "and runs on for the next try";
    ASSERT_TRUE(TapUntil(5, CWeightlifting::STATE_RED)) << "the lifter may try again";
}

TEST_F(LiftTest, DroppingAtTheChestTakesThePointsAtOnce) {
    ToReady();
    ASSERT_TRUE(TapUntil(5, CWeightlifting::STATE_YELLOW));
    ASSERT_GT(c.m_nScore, 0u);
    // Easing off to two a second: the level sinks to 4 or below before a loop end.
    ASSERT_TRUE(TapUntil(25, CContest::STATE_VERDICT, 300));
    // The points and the clock go as the bar falls, before the crowd
    // reacts and before the put-down has played: a key after the exit delay
    // leaves with nothing.
    EXPECT_EQ(c.m_nScore, 0u);
    EXPECT_EQ(c.m_bRunning, 0);
    EXPECT_EQ(c.m_nVerdict, CContest::VERDICT_DROPPED);
    EXPECT_EQ(c.m_pAnim, c.m_apAnims[CWeightlifting::ANIM_STOP]);
    EXPECT_EQ(c.GetWeight(), 0);
    EXPECT_TRUE(c.IsFinalState());
    int64_t clock = c.m_nClock;
    Steps(3);
    EXPECT_EQ(c.m_nClock, clock);
    // No blink floats over the falling bar; it starts on the held ready pose.
    c.vars["g_WL_BlinkPsb"] = 5000.0f;
    Steps(2);
    EXPECT_EQ(c.m_pOverlay, nullptr);
    c.now += 1500000;
    Release();
    EXPECT_EQ(c.leftTo, CContestHost::SHELL_RESULTS);
    EXPECT_EQ(c.m_nScore, 0u);
    Steps(100);
    EXPECT_EQ(c.m_pOverlay, c.m_apAnims[CWeightlifting::ANIM_BLINK]);
    c.Exit();
    EXPECT_EQ(c.m_nResult, 0) << "a dropped lift has no time";
    c.m_nState = CContest::STATE_BEFORE;
}

TEST_F(LiftTest, BlackoutPutsTheBarDownOnceAndStaysFinal) {
    struct Case {
        int nState;     // where the lifter blacks out
        int nAnim;      // what the sequence ends with
        int nSound;     // once-flag that must be set
    } cases[] = {{CWeightlifting::STATE_RED, CWeightlifting::ANIM_STOP, 1},
                 {CWeightlifting::STATE_GREEN, CWeightlifting::ANIM_DROP, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nState);
        c.Exit();
        c.~CTestLift();
        new (&c) CTestLift();
        m_nTick = 0;
        ASSERT_TRUE(Start());
        ToReady();
        ASSERT_TRUE(TapUntil(5, k.nState));
        EXPECT_FALSE(c.IsFinalState());
        c.m_fBlackoutPulse = 0.0f;
        Step(c);
        ASSERT_EQ(c.m_nState, CContest::STATE_BLACKOUT);
        for (int i = 0; i < 300 && !c.m_bBlackoutDone; ++i) {
            if (i % 5 == 0) Press(c);
            Step(c);
            EXPECT_EQ(c.m_nScore, 0u);
        }
        ASSERT_EQ(c.m_bBlackoutDone, 1);
        EXPECT_EQ(c.m_pAnim, c.m_apAnims[k.nAnim]);
        EXPECT_EQ(k.nSound ? c.m_bStopSoundPlayed : c.m_bDropSoundPlayed, 1);
        EXPECT_EQ(k.nSound ? c.m_bDropSoundPlayed : c.m_bStopSoundPlayed, 0);
        // The held frame keeps the state final, so an ordinary key ends it.
        Steps(100);
        EXPECT_EQ(c.m_bBlackoutDone, 1);
        c.now += 1500000;
        Release();
        EXPECT_EQ(c.leftTo, CContestHost::SHELL_RESULTS);
        c.Exit();
        EXPECT_EQ(c.m_nResult, 0);
        c.m_nState = CContest::STATE_BEFORE;
    }
}

TEST_F(LiftTest, TheLongestLiftEndsByThePhaseReached) {
    struct Case {
        int nState;  // where the time runs out
        int nEnd;    // how the lift ends
    } cases[] = {{CWeightlifting::STATE_RED, CContest::STATE_VERDICT},
                 {CWeightlifting::STATE_YELLOW, CContest::STATE_VERDICT},
                 {CWeightlifting::STATE_GREEN, CContest::STATE_FINISHED}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nState);
        c.Exit();
        c.~CTestLift();
        new (&c) CTestLift();
        m_nTick = 0;
        c.vars["g_WL_MaxTime"] = 30.0f;
        ASSERT_TRUE(Start());
        ToReady();
        // Three presses a second stay in the pull; ten go all the way.
        ASSERT_TRUE(TapUntil(k.nState == CWeightlifting::STATE_RED ? 17 : 5, k.nState));
        c.m_nClock = 30000000;
        ASSERT_TRUE(TapUntil(5, k.nEnd, 200)) << "the lift goes on beyond the longest time";
        c.m_nState = CContest::STATE_BEFORE;
    }
}

TEST_F(LiftTest, ReadyTooLongIsDefaulted) {
    ToReady();
    // The 15 s count from the press of Up, the prolog included.
    Steps(12 * 50);
    EXPECT_EQ(c.m_nState, CWeightlifting::STATE_READY);
    Steps(2 * 50);
    EXPECT_EQ(c.m_nState, CContest::STATE_DISQUALIFIED);
    EXPECT_EQ(c.m_nScore, 0u);
}

TEST_F(LiftTest, DamagedConfigurationNeverTrapsOrCrashes) {
    // Sound counts of 0 or below never play (a zero would divide by zero), a
    // zero rate at level 0 is taken as 1 so the pull's loop still ends.
    c.Exit();
    c.~CTestLift();
    new (&c) CTestLift();
    c.vars.insert({{"g_WL_Snd_Red_Cycles", 0.0f}, {"g_WL_Snd_Yellow_Cycles", -2.0f}, {"g_WL_Snd_Green_Cycles", 0.0f},
                   {"g_WL_Fps00", 0.0f}, {"g_WL_Snd_Blink2", 40.0f}});
    ASSERT_TRUE(Start());
    EXPECT_NE(c.host.log.text.find("g_WL_Fps00 is 0"), std::string::npos);
    EXPECT_NE(c.host.log.text.find("g_WL_Snd_Red_Cycles is 0"), std::string::npos);
    EXPECT_NE(c.host.log.text.find("g_WL_Snd_Blink2 is 40"), std::string::npos);
    ToReady();
    ASSERT_TRUE(TapUntil(5, CWeightlifting::STATE_GREEN));
    ASSERT_TRUE(WaitFor(CContest::STATE_FINISHED, 400));
    c.m_nState = CContest::STATE_BEFORE;
    // The pull at level 0 with the repaired rate ends its loop.
    c.Exit();
    c.~CTestLift();
    new (&c) CTestLift();
    c.vars["g_WL_Fps00"] = 0.0f;
    ASSERT_TRUE(Start());
    ToReady();
    ASSERT_TRUE(TapUntil(25, CWeightlifting::STATE_RED));
    ASSERT_TRUE(WaitFor(CWeightlifting::STATE_GIVE_UP, 400));
}

TEST(LiftInit, AMissingFileFailsInit) {
    CTestLift c;
    ASSERT_TRUE(c.host.UseFiles());
    ASSERT_TRUE(c.host.WriteContestFiles());
    EXPECT_EQ(c.Init(&c.host), 0);
    EXPECT_NE(c.host.log.text.find("WL_Backgrd.tga"), std::string::npos);
    c.Exit();
}
