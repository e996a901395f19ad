// The hurdle race's rules on the contest object: the judgement of a jump,
// the bonuses, the hurdles knocked and touched, and the faults its
// description had (each test names the rule it keeps).
#include <gtest/gtest.h>

#include "engine/devices/InputDevice.h"
#include "tests/game/events/track/HurdleFixture.h"

using namespace hurdle_test;

namespace {

// The athlete in his stride at level nLevel, with the look-ahead point d
// units before hurdle i's judged point; the earlier hurdles count as passed.
void PlaceBefore(CTestHurdle& c, unsigned i, float d, unsigned nLevel = 6) {
    c.m_nState = CHurdleRace::STATE_RUNNING;
    c.m_bRunning = 1;
    c.m_bMoving = 1;
    c.m_pAnim = c.m_apRun[CRunUpEvent::RUN_CYCLE];
    c.m_fFrame = 0;
    c.m_nLevel = nLevel;
    c.m_fSpeed = static_cast<float>(nLevel);
    c.m_fDistance = c.m_aHurdles[i].fPosition - CHurdleRace::kJudgeAhead - d - 10 * c.m_fSpeed;
    c.m_fPassPos = c.m_fDistance + 10 * c.m_fSpeed;
    for (unsigned k = 0; k < i; ++k) c.m_aHurdles[k].bPassed = 1;
}

// Ticks until hurdle i has been passed (at most two seconds).
void TickPast(CTestHurdle& c, unsigned i) {
    for (int t = 0; t < 100 && !c.m_aHurdles[i].bPassed; ++t) c.Tick();
}

}  // namespace

TEST(HurdleJump, VerdictByTheDistanceStillToGo) {
    // Late below 10, right from 10 to 25, early from 25 to 50, beyond that
    // the jump is aimed at no hurdle.
    struct Case {
        float d;
        int verdict, streak, jumpOK;
    } cases[] = {{2, CHurdleRace::JUMP_LATE, 0, 0},   {9.9f, CHurdleRace::JUMP_LATE, 0, 0},
                 {10, CHurdleRace::JUMP_RIGHT, 1, 1}, {24.9f, CHurdleRace::JUMP_RIGHT, 1, 1},
                 {25, CHurdleRace::JUMP_EARLY, 0, 0}, {49, CHurdleRace::JUMP_EARLY, 0, 0},
                 {60, CHurdleRace::JUMP_NONE, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.d);
        auto c_ = MakeHurdle();
    CTestHurdle& c = *c_;
        ASSERT_TRUE(c.bReady) << c.host.log.text;
        PlaceBefore(c, 2, k.d);
        c.Jump();
        EXPECT_EQ(CHurdleRace::STATE_JUMP, c.m_nState);
        EXPECT_EQ(c.m_pJump, c.m_pAnim);
        EXPECT_EQ(k.verdict, c.m_nJumpVerdict);
        EXPECT_EQ(k.streak, c.m_nOKStreak);
        EXPECT_EQ(k.jumpOK, c.m_bJumpOK);
    }
}

TEST(HurdleJump, JumpEndsInTheRunCycleAndAddsDistance) {
    auto c_ = MakeHurdle();
    CTestHurdle& c = *c_;
    ASSERT_TRUE(c.bReady) << c.host.log.text;
    PlaceBefore(c, 0, 100, 0);
    c.m_fSpeed = 0;
    c.Jump();
    float d0 = c.m_fDistance;
    c.Tick();
    // Level 0: DistanceAdd a step, and DistanceAddJump more while in the air.
    EXPECT_NEAR(c.m_fDistance - d0, c.vars["g_HR_DistanceAdd"] + c.vars["g_HR_DistanceAddJump"], 1e-4);
    for (int i = 0; i < 30 && c.m_nState == CHurdleRace::STATE_JUMP; ++i) c.Tick();
    EXPECT_EQ(CHurdleRace::STATE_RUNNING, c.m_nState);
    EXPECT_EQ(c.m_apRun[CRunUpEvent::RUN_CYCLE], c.m_pAnim);
}

TEST(HurdleJump, ThreeRightJumpsEarnTheLargerBonusOnce) {
    auto c_ = MakeHurdle();
    CTestHurdle& c = *c_;
    ASSERT_TRUE(c.bReady) << c.host.log.text;
    unsigned before = c.m_nScore;
    int messages = 0;
    for (unsigned i = 0; i < 3; ++i) {
        PlaceBefore(c, i, 15);
        c.Jump();
        c.Tick();
        messages += c.m_nBonusIndex == 3;
        c.m_nBonusIndex = -1;
        TickPast(c, i);
        EXPECT_FALSE(c.m_aHurdles[i].bDown) << "a right jump clears hurdle " << i;
    }
    EXPECT_EQ(before + 40 + 40 + 150, c.m_nScore);
    EXPECT_EQ(1, messages);
    EXPECT_EQ(150u, c.m_anSIA[3]);
    EXPECT_EQ(3, c.m_nCleared);
}

TEST(HurdleJump, AnyOtherHurdleBreaksTheStreak) {
    // Right, right, knocked without a jump, right: no three-in-a-row bonus.
    auto c_ = MakeHurdle();
    CTestHurdle& c = *c_;
    ASSERT_TRUE(c.bReady) << c.host.log.text;
    unsigned before = c.m_nScore;
    for (unsigned i = 0; i < 4; ++i) {
        PlaceBefore(c, i, 15);
        if (i != 2) c.Jump();
        c.Tick();
        TickPast(c, i);
    }
    EXPECT_EQ(before + 3 * 40, c.m_nScore);
    EXPECT_EQ(1, c.m_nOKStreak);
    EXPECT_EQ(1, c.m_nKnocked);
}

TEST(HurdleHurdles, KnockCostsTwoLevelsNeverBelowZero) {
    struct Case {
        unsigned level, after;
    } cases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {12, 10}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        auto c_ = MakeHurdle();
    CTestHurdle& c = *c_;
        ASSERT_TRUE(c.bReady) << c.host.log.text;
        PlaceBefore(c, 1, 0.5f, k.level);
        c.m_nLevelHits = 2;
        c.m_bRunning = 0;  // keep the level machine out of it
        c.Tick();
        ASSERT_TRUE(c.m_aHurdles[1].bDown);
        EXPECT_EQ(k.after, c.m_nLevel);
        EXPECT_EQ(0u, c.m_nLevelHits);
        EXPECT_EQ(CHurdleRace::SND_BOUNCE2, c.m_aHurdles[1].nBounce);
    }
}

TEST(HurdleHurdles, BadJumpTouchesWithoutPenaltyAndEachHurdleKeepsItsBounce) {
    auto c_ = MakeHurdle();
    CTestHurdle& c = *c_;
    ASSERT_TRUE(c.bReady) << c.host.log.text;
    PlaceBefore(c, 0, 35);  // early
    c.Jump();
    TickPast(c, 0);
    EXPECT_TRUE(c.m_aHurdles[0].bDown);
    EXPECT_EQ(6u, c.m_nLevel);
    EXPECT_EQ(1, c.m_nTouched);
    // The next hurdle is knocked while the first still falls: each one
    // bounces with the sound of its own hit.
    ASSERT_GT(c.m_aHurdles[0].fFallSpeed, 0.0f);
    PlaceBefore(c, 1, 0.5f);
    c.m_bRunning = 0;
    c.Tick();
    EXPECT_EQ(CHurdleRace::SND_BOUNCE1, c.m_aHurdles[0].nBounce);
    EXPECT_EQ(CHurdleRace::SND_BOUNCE2, c.m_aHurdles[1].nBounce);
    for (int i = 0; i < 50; ++i) c.Tick();
    EXPECT_EQ(0.0f, c.m_aHurdles[0].fFallSpeed);
    EXPECT_NEAR(7 - 0.1f, c.m_aHurdles[0].fFallFrame, 1e-4) << "lies on its last frame";
}

TEST(HurdleHurdles, KnockedHurdleSlidesWithTheRunnersSpeedAndStops) {
    auto c_ = MakeHurdle();
    CTestHurdle& c = *c_;
    ASSERT_TRUE(c.bReady) << c.host.log.text;
    PlaceBefore(c, 0, 0.5f, 8);
    c.m_bRunning = 0;
    float pos = c.m_aHurdles[0].fPosition;
    c.Tick();
    // Level 8 before the knock: 50 x (8 x DistanceFac + DistanceAdd) units a
    // second, then a tenth less after this tick's move.
    const float v = 50.0f * (8 * c.vars["g_HR_DistanceFac"] + c.vars["g_HR_DistanceAdd"]);
    EXPECT_NEAR(pos + 0.02f * v, c.m_aHurdles[0].fPosition, 1e-3);
    EXPECT_NEAR(v * 0.9f, c.m_aHurdles[0].fSlide, 1e-3);
    for (int i = 0; i < 200; ++i) c.Tick();
    EXPECT_EQ(0.0f, c.m_aHurdles[0].fSlide);
    EXPECT_NEAR(pos + 0.02f * v * 10, c.m_aHurdles[0].fPosition, 0.5) << "the slide sums to ten ticks' worth";
}

TEST(HurdleHurdles, FallenHurdleAheadTakesNoJudgement) {
    auto c_ = MakeHurdle();
    CTestHurdle& c = *c_;
    ASSERT_TRUE(c.bReady) << c.host.log.text;
    PlaceBefore(c, 1, 15);
    // Hurdle 0 was knocked and slid to lie 3 units short of hurdle 1's point.
    CHurdleRace::Hurdle& h0 = c.m_aHurdles[0];
    h0.bDown = 1;
    h0.fPosition = c.m_aHurdles[1].fPosition - 12;
    c.Jump();
    EXPECT_EQ(CHurdleRace::JUMP_RIGHT, c.m_nJumpVerdict);
    TickPast(c, 1);
    EXPECT_FALSE(c.m_aHurdles[1].bDown);
}

TEST(HurdleHurdles, EveryHurdleJudgedOnceWhateverTheJumps) {
    // The jump's extra distance leaves no untested gap: with early jumps
    // (whose flight covers the judged point) every hurdle is still touched,
    // none is skipped or counted twice.
    struct Case {
        double jumpAt;
        int cleared, touched, knocked;  // -1: any
    } cases[] = {{45, 0, 10, 0}, {20, -1, -1, -1}, {-1, 0, 0, 10}, {7, 0, 10, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.jumpAt);
        BotResult r = RunBot(9, 0, k.jumpAt);
        EXPECT_EQ(CContest::STATE_FINISHED, r.nState);
        EXPECT_EQ(10, r.nCleared + r.nTouched + r.nKnocked);
        if (k.cleared >= 0) {
            EXPECT_EQ(k.cleared, r.nCleared);
            EXPECT_EQ(k.touched, r.nTouched);
            EXPECT_EQ(k.knocked, r.nKnocked);
        }
    }
}

TEST(HurdleJump, NoJumpOutsideTheRun) {
    // The false start's run-out and the blackout play the run cycle too;
    // a jump there would strand the athlete in a run that never counts.
    for (int state : {(int)CHurdleRace::STATE_FALSESTART, (int)CContest::STATE_BLACKOUT, (int)CHurdleRace::STATE_GUN}) {
        SCOPED_TRACE(state);
        auto c_ = MakeHurdle();
    CTestHurdle& c = *c_;
        ASSERT_TRUE(c.bReady) << c.host.log.text;
        PlaceBefore(c, 0, 15);
        c.m_nState = state;
        c.m_bRunning = state == CHurdleRace::STATE_GUN;
        c.Jump();
        EXPECT_EQ(state, c.m_nState);
        EXPECT_EQ(c.m_apRun[CRunUpEvent::RUN_CYCLE], c.m_pAnim);
    }
    // Running but the clock stopped (past the finish), and already in the air.
    auto c_ = MakeHurdle();
    CTestHurdle& c = *c_;
    ASSERT_TRUE(c.bReady) << c.host.log.text;
    PlaceBefore(c, 0, 15);
    c.m_bRunning = 0;
    c.Jump();
    EXPECT_EQ(CHurdleRace::STATE_RUNNING, c.m_nState);
    c.m_bRunning = 1;
    c.m_fDistance = c.m_fFinish;
    c.Jump();
    EXPECT_EQ(CHurdleRace::STATE_RUNNING, c.m_nState);
}

TEST(HurdleConfig, HurdleCountIsClamped) {
    struct Case {
        float n;
        unsigned count;
        bool warned;
    } cases[] = {{-5, 0, true}, {0, 0, false}, {10.9f, 10, false}, {1e9f, 64, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.n);
        auto c_ = MakeHurdle("set g_HR_NumHurdles " + std::to_string(k.n) + "\n");
    CTestHurdle& c = *c_;
        ASSERT_TRUE(c.bReady) << c.host.log.text;
        EXPECT_EQ(k.count, c.m_nHurdles);
        EXPECT_EQ(k.count == 0, c.m_aHurdles == nullptr);
        EXPECT_EQ(k.warned, c.host.log.text.find("g_HR_NumHurdles") != std::string::npos);
        if (k.count == 0) {
            // A plain sprint with jumps that are never judged.
            c.m_nState = CHurdleRace::STATE_RUNNING;
            c.m_bRunning = c.m_bMoving = 1;
            c.m_pAnim = c.m_apRun[CRunUpEvent::RUN_CYCLE];
            c.Jump();
            for (int i = 0; i < 20; ++i) c.Tick();
            EXPECT_EQ(CHurdleRace::JUMP_NONE, c.m_nJumpVerdict);
        }
        c.Exit();
        c.Exit();  // a second Exit finds nothing to free
        EXPECT_EQ(nullptr, c.m_aHurdles);
    }
}

TEST(HurdleConfig, ValuesOutOfRangeAreLoggedAndMadeSafe) {
    struct Case {
        const char* extra;
        const char* logged;
    } cases[] = {{"set g_HR_DistanceJumpOK 5\n", "not in order"},
                 {"set g_HR_DistanceJumpEarly 20\n", "not in order"},
                 {"set g_HR_DistanceAddJump -1\n", "g_HR_DistanceAddJump"},
                 {"set g_HR_GoMaxTime 9\n", "defaulted"},
                 {"set g_HR_Fps00 0\n", "g_HR_Fps00"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.extra);
        auto c_ = MakeHurdle(k.extra);
    CTestHurdle& c = *c_;
        ASSERT_TRUE(c.bReady) << c.host.log.text;
        EXPECT_NE(std::string::npos, c.host.log.text.find(k.logged)) << c.host.log.text;
        EXPECT_TRUE(c.m_fJumpLate < c.m_fJumpOK && c.m_fJumpOK < c.m_fJumpEarly);
        EXPECT_GE(c.m_fDistanceAddJump, 0.0f);
    }
    auto quiet_ = MakeHurdle();
    CTestHurdle& quiet = *quiet_;
    ASSERT_TRUE(quiet.bReady);
    EXPECT_EQ(std::string::npos, quiet.host.log.text.find("used")) << "the shipped values need no mending";
}

TEST(HurdleConfig, HurdleSpriteWithOneFrameStillJudgesOnce) {
    auto c_ = MakeHurdle("", false);
    CTestHurdle& c = *c_;
    ASSERT_TRUE(c.bReady) << c.host.log.text;
    ASSERT_TRUE(c.host.WriteSprite("Data/Surfaces/Hurdle/HR_Hurdle_Tiles.spr", 1, 0.0f));
    ASSERT_EQ(1, c.Init(&c.host));
    c.Arm();
    EXPECT_NE(std::string::npos, c.host.log.text.find("HR_Hurdle_Tiles"));
    PlaceBefore(c, 0, 0.5f, 12);
    c.m_bRunning = 0;
    c.Tick();
    ASSERT_TRUE(c.m_aHurdles[0].bDown);
    // It slides ahead of the athlete; it is down, so it is not knocked again.
    c.m_aHurdles[0].bPassed = 0;
    for (int i = 0; i < 30; ++i) c.Tick();
    EXPECT_GT(c.m_fDistance + 10 * c.m_fSpeed, c.m_aHurdles[0].fPosition) << "the athlete has run past it";
    EXPECT_EQ(1, c.m_nKnocked);
}

TEST(HurdleRun, TuningListAndResult) {
    auto c_ = MakeHurdle();
    CTestHurdle& c = *c_;
    ASSERT_TRUE(c.bReady) << c.host.log.text;
    c.m_nClock = 13456789;
    c.Exit();
    // The race's 39 values, then the base's list from SMin(1) (1, 1, 2).
    ASSERT_GT(c.m_anParams.GetCount(), 42);
    EXPECT_EQ(13456789, c.m_nResult);
    EXPECT_EQ(1500, c.m_anParams[0]);   // g_HR_GoMinTime, fixed to 1.5 by the fixture
    EXPECT_EQ(600, c.m_anParams[4]);    // DistanceAddJump
    EXPECT_EQ(1760, c.m_anParams[5]);   // FinishDistance
    EXPECT_EQ(10, c.m_anParams[6]);     // NumHurdles
    EXPECT_EQ(150, c.m_anParams[10]);   // ThreeHurdleBonus
    EXPECT_EQ(50, c.m_anParams[13]);    // DistanceJumpEarly
    EXPECT_EQ(1000, c.m_anParams[14]);  // FMin01
    EXPECT_EQ(6300, c.m_anParams[38]);  // Pulse12
    EXPECT_EQ(1, c.m_anParams[39]);
    EXPECT_EQ(1, c.m_anParams[40]);
    EXPECT_EQ(2, c.m_anParams[41]);
}

TEST(HurdleRun, FalseStartPutsTheHurdlesBack) {
    auto c_ = MakeHurdle();
    CTestHurdle& c = *c_;
    ASSERT_TRUE(c.bReady) << c.host.log.text;
    c.m_aHurdles[3].bDown = c.m_aHurdles[3].bPassed = 1;
    c.m_aHurdles[3].fPosition += 50;
    c.m_fPassPos = 900;
    c.m_nState = CHurdleRace::STATE_FALSESTART;
    c.m_pAnim = c.m_apRun[CRunUpEvent::RUN_STOP_S];
    c.m_fFrame = 100;
    c.vars["g_ContestTryFinishDelay"] = 0;
    for (int i = 0; i < 5 && c.m_nState != CContest::STATE_BEFORE; ++i) {
        c.input.Push(CInputDevice::EVENT_KEYDOWN, 57);
        c.Tick();
    }
    ASSERT_EQ(CContest::STATE_BEFORE, c.m_nState);
    EXPECT_FALSE(c.m_aHurdles[3].bDown);
    EXPECT_FLOAT_EQ(220.0f + 3 * 146.0f, c.m_aHurdles[3].fPosition);
    EXPECT_EQ(0.0f, c.m_fPassPos);
}
