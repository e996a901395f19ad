// The long jump's rules on the contest object, through the fake host with
// generated files of its resources.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/devices/InputDevice.h"
#include "engine/media/Sprite.h"
#include "game/contest/SportTable.h"
#include "game/events/track/LongJump.h"
#include "tests/game/contest/ContestFixture.h"

namespace {

// Made on the stack, not through its class record: the run-time class that
// the sport table looks up is set here.
class CTestJump : public TTestContest<CLongJump> {
public:
    CTestJump() { m_pClass = CLongJump::StaticGetClass(); }
};

// Gives each test a contest with its files and configuration ready but Init not yet run, so that a
// test can still change c.vars. The tables are kept plain to make ranges easy to work out by hand.
class LongJumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sport table finds the class by name in the registry the game
        // fills at start; here it is given directly.
        CClass* classes[CSportTable::SPORT_COUNT] = {};
        // The long jump's slot in the sport table; the others stay null because only this class is
        // looked up here.
        classes[4] = CLongJump::StaticGetClass();
        CSportTable::StaticSetClasses(classes);
        ASSERT_TRUE(c.host.UseFiles());
        ASSERT_TRUE(c.host.WriteRunUpFiles("Jump", "JU", 12, 10.0f, "Data/Sounds/Jump/JU_Idle1.ogg"));
        const std::string d = "Data/Surfaces/Jump/";
        for (const char* s : {"Track_01", "Track_02", "Start", "Bunker"}) ASSERT_TRUE(c.host.WriteSurface(d + s + ".tga"));
        for (const char* s : {"Run_Fall", "Jump_Start", "Jump_Cycle", "Jump_Land", "Run_Fall_Shad", "Jump_Start_Shad",
                              "Jump_Cycle_Shad", "Jump_Land_Shad", "End_Happy_Shad", "End_Unhappy_Shad"})
            ASSERT_TRUE(c.host.WriteSprite(d + "JU_" + s + ".spr", 4, 10.0f));
        for (const char* s : {"Trespass", "Jump_Start", "Jump_Cycle", "Jump_Land", "JumpFault_Start",
                              "JumpFault_Cycle", "JumpFault_Land"})
            ASSERT_TRUE(c.host.WriteSound(std::string("Data/Sounds/Jump/JU_") + s + ".ogg"));
        auto& v = c.vars;
        char k[64];
        for (int i = 0; i <= 12; ++i) {
            snprintf(k, sizeof k, "g_JU_Fps%02d", i);
            v[k] = 10;
        }
        // With the factors, the frame values and the random multiplier at 1, the range depends on
        // the level alone: 9 * level / 12, so level 12 gives 9, level 10 gives 7.5 and level 6
        // gives 4.5.
        for (int i = 1; i <= 41; ++i) {
            snprintf(k, sizeof k, "g_JU_RangeFactor%02d", i);
            v[k] = 1;
        }
        for (int i = 1; i <= 16; ++i) {
            snprintf(k, sizeof k, "g_JU_RangeFrame%02d", i);
            v[k] = 1;
        }
        for (int i = 1; i <= 12; ++i) {
            snprintf(k, sizeof k, "g_JU_RangePower%02d", i);
            v[k] = static_cast<float>(i) / 12.0f;
        }
        v["g_JU_Trys"] = 3;
        v["g_JU_TrackTiles"] = 6;
        // The zone's start and end are measured back from the track's end at 890: 890 - 80 = 810
        // and 890 - 12 = 878. The ideal point counts from the zone's start: 810 + 58 = 868.
        v["g_JU_BeginJumpZone"] = 80;
        v["g_JU_EndJumpZone"] = 12;
        v["g_JU_IdealJumpPoint"] = 58;
        v["g_JU_RangeMultiplierMin"] = 1;
        v["g_JU_RangeMultiplierMax"] = 1;
        v["g_JU_RangeMultiplier"] = 9;
        v["g_JU_DispRangeMin"] = -12;
        v["g_JU_DispRangeMax"] = 78;
        v["g_JU_DistanceAdd"] = 0.8f;
        v["g_JU_DistanceFac"] = 0.23f;
        v["g_ContestTryFinishDelay"] = 0.5f;
        v["g_TrainBlackoutPulse"] = 1000;
        v["g_JU_RangePointMultiplier"] = 100;
    }
    void TearDown() override {
        c.Exit();
        // The class list is static and would otherwise stay set for the tests that follow.
        CSportTable::StaticSetClasses(nullptr);
    }
    void InitOk() {
        ASSERT_EQ(1, c.Init(&c.host)) << c.host.log.text;
        c.Arm();
    }
    // One tick with a key press (to continue after a decided attempt).
    void TickWithKey() {
        c.input.Push(CInputDevice::EVENT_KEYDOWN, 57);
        c.Tick();
    }
    // Puts the athlete into the run cycle at the look-ahead position p.
    void RunAt(float p, unsigned int level) {
        // Sets the state directly, so it works from whatever state the last case left behind. With
        // the speed at 0 the look-ahead point is the distance itself, and p alone decides what
        // Action does.
        c.m_nState = CLongJump::STATE_RUNUP;
        c.m_bRunning = 1;
        c.m_nLevel = level;
        c.m_fSpeed = 0;
        c.m_fDistance = p;
        c.m_pAnim = c.m_apRun[CRunUpEvent::RUN_CYCLE];
    }
    void Action() {
        char line[] = "+action";
        c.Execute(line, nullptr, nullptr);
    }
    CTestJump c;
};

}  // namespace

TEST_F(LongJumpTest, FirstAttemptShowsTheAthleteAtTheStart) {
    InitOk();
    EXPECT_EQ(c.m_apRun[CRunUpEvent::RUN_START_S], c.m_pAnim);
    EXPECT_EQ(c.m_apRunShadow[CRunUpEvent::RUN_START_S], c.m_pShadow);
    EXPECT_EQ(nullptr, c.m_pEndAnim);
    c.Tick();
    EXPECT_FLOAT_EQ(80.0f, c.m_fDistance);
}

TEST_F(LongJumpTest, ActionDecidesByThePositionInTheZone) {
    // Z0 = 810, I = 868, Z1 = 878 on a track of 890.
    struct {
        float p;
        // Both ends of the zone belong to the outside: exactly 810 is still a fault and exactly
        // 878 is already an overstep.
        int state;
    } cases[] = {{700, CLongJump::STATE_FAULT}, {810, CLongJump::STATE_FAULT}, {812, CLongJump::STATE_FLIGHT},
                 {868, CLongJump::STATE_FLIGHT}, {877.5f, CLongJump::STATE_FLIGHT}, {878, CLongJump::STATE_OVERSTEP}};
    InitOk();
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.p);
        RunAt(cs.p, 10);
        Action();
        EXPECT_EQ(cs.state, c.m_nState);
        c.Tick();
        EXPECT_EQ(0, c.m_bRunning);
        if (cs.state == CLongJump::STATE_FLIGHT) {
            EXPECT_GT(c.m_fRange, 0.0f);
            // Level 10 allows at most 9 * 10 / 12 = 7.5; the small addition is for float rounding.
            EXPECT_LE(c.m_fRange, 9.0f * 10.0f / 12.0f + 1e-4f);
        }
    }
}

TEST_F(LongJumpTest, TakeoffFrameStaysInsideTheTable) {
    InitOk();
    RunAt(868, 12);
    c.m_fFrame = 30.0f;  // beyond the cycle and the 16 entries
    Action();
    // Frame 30 has to be brought down to 11, an index inside the 16 frame values, before the table
    // is read.
    EXPECT_EQ(11, c.m_nTakeoffFrame);
}

TEST_F(LongJumpTest, EmptyRangeTablesGiveAFiniteFlight) {
    // Done before InitOk, so that Init already sees the zeros. The best possible range is then 0,
    // and a landing position or flight speed divided by it would not be finite.
    for (auto& kv : c.vars)
        if (kv.first.find("RangeFactor") != std::string::npos) kv.second = 0;
    InitOk();
    RunAt(868, 12);
    Action();
    EXPECT_EQ(CLongJump::STATE_FLIGHT, c.m_nState);
    EXPECT_FLOAT_EQ(0.0f, c.m_fRange);
    EXPECT_TRUE(std::isfinite(c.m_fLandPos));
    EXPECT_TRUE(std::isfinite(c.m_fFlightSpeed));
    for (int i = 0; i < 200 && c.m_nState == CLongJump::STATE_FLIGHT; ++i) c.Tick();
    EXPECT_EQ(CLongJump::STATE_LANDED, c.m_nState);
    EXPECT_TRUE(std::isfinite(c.m_fFlightOffset + c.m_fCamera));
}

TEST_F(LongJumpTest, FlightEndsWhereTheRangePutsIt) {
    InitOk();
    RunAt(868, 12);
    Action();
    // Kept from the moment of the jump, to compare with where the flight really ends.
    float land = c.m_fLandPos;
    for (int i = 0; i < 300 && c.m_nState == CLongJump::STATE_FLIGHT; ++i) c.Tick();
    ASSERT_EQ(CLongJump::STATE_LANDED, c.m_nState);
    // The landing position counts from the jump: 890 + 78 = 968 is the display's maximum, and from
    // 868 that leaves 100. Offset and camera together have to reach it.
    EXPECT_NEAR(land, c.m_fFlightOffset + c.m_fCamera, 0.01f);
    // A range of 9 m (level 12, every factor 1) lands at the display's maximum.
    EXPECT_NEAR(890.0f + 78.0f, 868.0f + land, 0.01f);
    EXPECT_FLOAT_EQ(9.0f, c.m_afRange[0]);
}

TEST_F(LongJumpTest, OverstepDuringARestartLeavesTheState) {
    // A stop just before the zone's end and a restart: Run_Start_M crosses
    // the end. The run-out goes on through the cycle to "passed over".
    InitOk();
    // 879 is one unit past the zone's end at 878. State, animation and movement are set by hand to
    // meet the restart at just this moment.
    RunAt(879, 3);
    c.m_pAnim = c.m_apRun[CRunUpEvent::RUN_START_M];
    c.m_nState = CLongJump::STATE_OVERSTEP;
    c.m_bMoving = 1;
    for (int i = 0; i < 500 && c.m_nState == CLongJump::STATE_OVERSTEP; ++i) c.Tick();
    EXPECT_EQ(CContest::STATE_VERDICT, c.m_nState);
    EXPECT_EQ(1, c.m_nVerdict);
    EXPECT_EQ(c.m_apRun[CRunUpEvent::RUN_STOP_S], c.m_pAnim);
}

TEST_F(LongJumpTest, IdleVerdictDoesNotFreezeTheNextLanding) {
    InitOk();
    // Starts from an idle verdict, number 2, without waiting for it. The number must not affect
    // the landing of the next attempt.
    c.m_nState = CContest::STATE_VERDICT;
    c.m_nVerdict = 2;
    // 30 ticks of 0.02 s are 0.6 s, which passes the finish delay of 0.5 s, so the key that
    // follows is accepted.
    for (int i = 0; i < 30; ++i) c.Tick();
    TickWithKey();
    ASSERT_EQ(CContest::STATE_BEFORE, c.m_nState);
    EXPECT_EQ(1, c.m_nTry);
    EXPECT_FLOAT_EQ(-1.0f, c.m_afRange[0]);
    RunAt(868, 12);
    Action();
    for (int i = 0; i < 300 && c.m_nState == CLongJump::STATE_FLIGHT; ++i) c.Tick();
    ASSERT_EQ(CLongJump::STATE_LANDED, c.m_nState);
    float before = c.m_fFrame;
    c.Tick();
    EXPECT_GT(c.m_fFrame, before) << "the end pose plays";
}

TEST_F(LongJumpTest, VoidedAttemptGetsNoBlinkOverlay) {
    InitOk();
    // 700 lies before the zone's start at 810, so the action is a fault. It ends with verdict 0,
    // unlike the overstep's 1 and the idle's 2.
    RunAt(700, 10);
    Action();
    for (int i = 0; i < 100; ++i) {
        c.Tick();
        EXPECT_EQ(nullptr, c.m_pEndAnim) << "tick " << i;
    }
    EXPECT_EQ(CContest::STATE_VERDICT, c.m_nState);
    EXPECT_EQ(0, c.m_nVerdict);
}

TEST_F(LongJumpTest, BestAttemptScoresAndABlackoutCostsOneAttempt) {
    InitOk();
    // Attempt 1: a blackout.
    c.m_nState = CContest::STATE_BLACKOUT;
    c.m_pAnim = c.m_apRun[CRunUpEvent::RUN_CYCLE];
    for (int i = 0; i < 300; ++i) c.Tick();
    EXPECT_EQ(0, c.IsFinalState()) << "a blackout does not end the contest";
    EXPECT_EQ(c.m_apRun[CRunUpEvent::RUN_STOP_S], c.m_pAnim);
    // The verdict time is in microseconds, so this is the delay of 0.5 s set in SetUp.
    EXPECT_GT(c.m_nVerdictTime, 500000);
    TickWithKey();
    ASSERT_EQ(CContest::STATE_BEFORE, c.m_nState);
    EXPECT_EQ(1, c.m_nTry);
    EXPECT_EQ(1, c.m_bBlackoutEnabled);
    // Attempts 2 and 3: jumps at levels 12 and 6.
    for (unsigned level : {12u, 6u}) {
        RunAt(868, level);
        // Both jumps start from the same run-up points, so only their ranges can make the scores
        // differ.
        c.m_nScore = 100;
        Action();
        for (int i = 0; i < 300 && c.m_nState != CLongJump::STATE_LANDED; ++i) c.Tick();
        for (int i = 0; i < 30; ++i) c.Tick();
        TickWithKey();
    }
    EXPECT_EQ(CContest::STATE_FINISHED, c.m_nState);
    // Index 1 is the level 12 jump, the better of the two; the final score is that attempt's alone
    // and not a sum.
    EXPECT_EQ(c.m_anTryScore[1], c.m_nScore);
    EXPECT_GT(c.m_anTryScore[1], c.m_anTryScore[2]);
    c.Exit();
    // The best range of 9 in thousandths.
    EXPECT_EQ(9000, c.m_nResult);
    // The event's 104 values come before the contest base's list.
    TTestContest<CContest> base;
    // The base's own count is taken from a plain contest, so the check still holds when the base's
    // list changes its length.
    base.Exit();
    EXPECT_EQ(104 + base.m_anParams.GetCount(), c.m_anParams.GetCount());
    EXPECT_EQ(30, c.m_anParams[0]);  // g_JU_Trys x 10
}
