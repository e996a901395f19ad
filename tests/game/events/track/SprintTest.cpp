/*
 * Drives a sprint contest tick by tick through scripted attempts and checks its state, clock, pose
 * and score on the way. The fixture writes the animation and sound files, fills the tuning
 * variables, then calls Init and Arm; after that a test pushes keys, sends rhythm presses and lets
 * time pass with Tick. One tick is 0.02 s, so 125 ticks make up the 2.5 s from the marks to the
 * gun. The last two tests build their own contest, because one needs Init to fail and the other
 * needs a new set of variables for each run.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "engine/app/Application.h"
#include "game/events/track/Sprint.h"
#include "tests/game/contest/ContestFixture.h"

namespace {

typedef TTestContest<CSprint> CTestSprint;

// A sprint on a short track with four-frame animations at 10 frames per
// second: levels need k presses per second and no holding hits, the gun
// goes 0.5 s after "set", the finish is 120 units out.
class SprintTest : public ::testing::Test {
protected:
    // The order matters: the files and variables must be in place before Init, which loads from
    // them, and Arm follows only once Init has returned 1.
    void SetUp() override {
        ASSERT_TRUE(c.host.UseFiles());
        ASSERT_TRUE(c.host.WriteRunUpFiles("Sprint", "SP", 4, 10.0f, "Data/Sounds/Sprint/SP_Idle1.ogg"));
        for (int k = 1; k <= 12; ++k) {
            char key[32];
            snprintf(key, sizeof key, "g_SP_FMin%02d", k);
            c.vars[key] = static_cast<float>(k);
            snprintf(key, sizeof key, "g_SP_Score%02d", k);
            c.vars[key] = 10.0f;
            snprintf(key, sizeof key, "g_SP_TDwn%02d", k);
            c.vars[key] = 5.0f;
        }
        // Frame rates start at level 0, unlike the three tables above, which start at level 1.
        for (int l = 0; l <= 12; ++l) {
            char key[32];
            snprintf(key, sizeof key, "g_SP_Fps%02d", l);
            c.vars[key] = 10.0f;
        }
        // Equal minimum and maximum gun times take the chance out of the start, so tests can count
        // ticks up to the gun. The blackout pulse of 1000 is set high so that ordinary running
        // does not reach it.
        c.vars.insert({{"g_SP_DistanceAdd", 1.0f}, {"g_SP_DistanceFac", 0.5f}, {"g_SP_FinishDistance", 170.0f},
                       {"g_SP_Trys", 2.0f}, {"g_SP_GoMinTime", 0.5f}, {"g_SP_GoMaxTime", 0.5f},
                       {"g_SP_FinishRunCycles", 1.0f}, {"g_ContestTryFinishDelay", 0.5f},
                       {"g_TrainBlackoutPulse", 1000.0f}, {"g_TrainThresholdGold", 10.0f},
                       {"g_SP_MarksFrame", 1.0f}, {"g_SP_SetFrame", 3.0f}});
        ASSERT_EQ(c.Init(&c.host), 1) << c.host.log.text;
        c.Arm();
    }
    void TearDown() override { c.Exit(); }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) c.Tick();
    }
    // The key press is queued and takes effect in the tick that follows, so this helper uses up
    // one tick itself. A failed ASSERT here leaves only the helper, not the calling test.
    void GoToMarks() {
        c.input.Push(CInputDevice::EVENT_KEYDOWN, CSprint::KEY_UP);
        c.Tick();
        ASSERT_EQ(c.m_nState, CSprint::STATE_MARKS);
    }
    // Taps every 0.1 s (10 per second) for n ticks.
    void Tap(int n) {
        // The counter starts again at 0 on each call, so the first tick of every call carries a
        // tap. Tap(40) gives 8 taps in 0.8 s, while repeated Tap(1) calls tap on every tick.
        CCommandExec::Tokenizer tok("+rhythm");
        for (int i = 0; i < n; ++i) {
            if (i % 5 == 0) c.OnRhythm(tok, nullptr);
            c.Tick();
        }
    }
    CTestSprint c;
};

}  // namespace

TEST_F(SprintTest, FalseStartsCostAttemptsThenDisqualify) {
    GoToMarks();
    CCommandExec::Tokenizer tok("+rhythm");
    // A press while the athlete is still on the marks, before the gun, is what makes the false
    // start. The race clock must not start with it.
    c.OnRhythm(tok, nullptr);
    c.Tick();
    EXPECT_EQ(c.m_nState, CSprint::STATE_FALSESTART);
    EXPECT_EQ(c.m_bRunning, 0);
    // The run-out plays, then the athlete stands; a key after the delay
    // gives the next attempt, back on the blocks.
    Ticks(150);
    EXPECT_EQ(c.m_pAnim, c.m_apRun[CRunUpEvent::RUN_STOP_S]);
    EXPECT_EQ(c.m_bMoving, 0);
    // Both keys wait in the queue for the same tick. If each were taken as a request for the next
    // attempt, the second of the two attempts would be lost without being run.
    c.input.Push(CInputDevice::EVENT_KEYDOWN, 57);
    c.input.Push(CInputDevice::EVENT_KEYDOWN, 58);
    c.Tick();
    EXPECT_EQ(c.m_nState, CContest::STATE_BEFORE);
    EXPECT_EQ(c.m_nTry, 1) << "two keys in one tick use one attempt";
    EXPECT_EQ(c.m_pAnim, c.m_apRun[CRunUpEvent::RUN_START_S]);
    EXPECT_EQ(c.m_nPresses, 0u);
    // The second false start of two attempts disqualifies.
    GoToMarks();
    c.OnRhythm(tok, nullptr);
    Ticks(150);
    c.input.Push(CInputDevice::EVENT_KEYDOWN, 57);
    // Here the attempts are used up, so the key leads to the disqualified state instead of back to
    // the blocks.
    c.Tick();
    EXPECT_EQ(c.m_nState, CContest::STATE_DISQUALIFIED);
    EXPECT_EQ(c.m_nScore, 0u);
}

TEST_F(SprintTest, FinishStopsTheClockAndTheRunOutEndsInTheEndPose) {
    GoToMarks();
    Ticks(125);  // ready and set take 2 s, the gun 0.5 s more
    ASSERT_EQ(c.m_nState, CSprint::STATE_GUN);
    EXPECT_EQ(c.m_bRunning, 1);
    Tap(40);
    ASSERT_EQ(c.m_nState, CSprint::STATE_RUNNING);
    EXPECT_EQ(c.m_bMoving, 1);
    // The finish is 50 short of g_SP_FinishDistance.
    EXPECT_FLOAT_EQ(c.m_fFinish, 120.0f);
    // Tap(1) restarts its count each time, so this taps 50 times a second to reach the line soon.
    // The limit of 500 ticks, 10 s, turns a race that never ends into a failure at the next check.
    for (int i = 0; i < 500 && c.m_bRunning; ++i) Tap(1);
    ASSERT_EQ(c.m_bRunning, 0);
    int64_t clock = c.m_nClock;
    EXPECT_GT(clock, 0);
    // The finish may be taken a little before the distance itself reaches 120, so the check allows
    // a lead of ten times the current speed.
    EXPECT_GE(c.m_fDistance + 10.0f * c.m_fSpeed, 120.0f);
    // Without taps the athlete runs one more cycle, then out to the stop.
    for (int i = 0; i < 500 && c.m_nState != CContest::STATE_FINISHED; ++i) c.Tick();
    ASSERT_EQ(c.m_nState, CContest::STATE_FINISHED);
    EXPECT_EQ(c.m_nFinishCycles, 1);
    EXPECT_EQ(c.m_bMoving, 0);
    EXPECT_EQ(c.m_bEndPose, 1);
    EXPECT_EQ(c.m_pEndAnim, c.m_apEnd[CRunUpEvent::END_HAPPY]);
    EXPECT_EQ(c.m_nClock, clock) << "the clock stood still after the finish";
    c.Exit();
    // The result is read after Exit and must equal the clock value kept from the moment of the
    // finish, not a time that includes the run-out.
    EXPECT_EQ(c.m_nResult, clock);
    EXPECT_NE(c.host.log.text.find("Sprint over: state 1, time "), std::string::npos) << c.host.log.text;
    // The tuning list: five values, FMin01..12, Pulse00..12, then the base's.
    ASSERT_GT(c.m_anParams.GetCount(), 30);
    // Parameters are stored in thousandths: 170.0 becomes 170000 and the 1.0 of FMin01 becomes
    // 1000. Indexes 0 to 4 are the five values, 5 to 16 FMin, 17 to 29 Pulse, and the base's begin
    // at 30, hence the count above 30.
    EXPECT_EQ(c.m_anParams[4], 170000);
    EXPECT_EQ(c.m_anParams[5], 1000);
}

TEST_F(SprintTest, BlackoutStopsTheAthleteAndZeroesTheAttempt) {
    // Moving the finish far away keeps the race from ending before the blackout is forced.
    c.m_fFinish = 5000.0f;  // mid-race
    GoToMarks();
    Ticks(125);
    Tap(60);
    ASSERT_EQ(c.m_nState, CSprint::STATE_RUNNING);
    // The score must be above zero here, or the check for a zeroed score further down would prove
    // nothing.
    ASSERT_GT(c.m_nScore, 0u);
    c.m_bIdle = 1;  // even out of an idle animation
    // Setting the pulse right at the limit shows that reaching it is enough; it need not be
    // exceeded.
    c.m_fPulse = c.m_fBlackoutPulse;
    c.Tick();
    EXPECT_EQ(c.m_nState, CContest::STATE_BLACKOUT);
    EXPECT_EQ(c.m_bIdle, 0) << "the rhythm is not left paused";
    for (int i = 0; i < 300 && !c.m_bEndPose; ++i) c.Tick();
    EXPECT_EQ(c.m_bBlackoutDone, 1);
    EXPECT_EQ(c.m_pAnim, c.m_apRun[CRunUpEvent::RUN_STOP_S]);
    EXPECT_EQ(c.m_bMoving, 0);
    EXPECT_EQ(c.m_nScore, 0u);
    EXPECT_EQ(c.m_nClock, 0);
    float distance = c.m_fDistance;
    Ticks(20);
    EXPECT_FLOAT_EQ(c.m_fDistance, distance) << "no gliding on in the stop pose";
}

TEST_F(SprintTest, AnIdleAnimationAfterTheGunDoesNotCountAsWaiting) {
    GoToMarks();
    Ticks(125);
    ASSERT_EQ(c.m_nState, CSprint::STATE_GUN);
    // The idle settings change only after the gun, so no idle animation can disturb the start.
    // They take effect although Init has already run.
    c.vars["g_SP_IdlePsb"] = 5000.0f;  // every tick
    c.vars["g_SP_IdleMin"] = 2.0f;
    c.vars["g_SP_IdleMax"] = 2.0f;
    Ticks(60);  // the idle delay of 1 s, then the idle starts
    ASSERT_EQ(c.m_nState, CSprint::STATE_IDLE);
    // The waiting time is noted once the idle has begun. By the time it ends, the value may have
    // grown by one tick at most, 20000 microseconds, however long the animation played.
    int64_t wait = c.m_nWaitTime;
    for (int i = 0; i < 200 && c.m_nState == CSprint::STATE_IDLE; ++i) c.Tick();
    EXPECT_EQ(c.m_nState, CSprint::STATE_GUN);
    EXPECT_LE(c.m_nWaitTime, wait + 20000);
}

TEST_F(SprintTest, TheAthleteKneelsOnTheMarksRaisesHisHipsAtSetAndDrivesOutFromThere) {
    EXPECT_EQ(c.m_fFrame, 0.0f) << "standing during the intro";
    GoToMarks();
    // With the tick in GoToMarks this is 0.82 s, well before "Set", so the frame must be the 1
    // from g_SP_MarksFrame. The 70 ticks further down lead to 2.22 s, between "Set" and the gun,
    // where g_SP_SetFrame gives 3.
    Ticks(40);
    EXPECT_EQ(c.m_pAnim, c.m_apRun[CRunUpEvent::RUN_START_S]);
    EXPECT_EQ(c.m_fFrame, 1.0f) << "in the blocks, held";
    Ticks(70);  // "Set" comes 2 s after "up"
    ASSERT_LE(c.m_fReadyTime, 0.0f);
    EXPECT_EQ(c.m_fFrame, 3.0f) << "hips up, held";
    for (int i = 0; i < 100 && c.m_nState == CSprint::STATE_MARKS; ++i) c.Tick();
    ASSERT_EQ(c.m_nState, CSprint::STATE_GUN);
    EXPECT_EQ(c.m_fFrame, 3.0f);
    CCommandExec::Tokenizer tok("+rhythm");
    for (int i = 0; i < 60 && c.m_nState == CSprint::STATE_GUN; ++i) {
        if (i % 5 == 0) c.OnRhythm(tok, nullptr);
        c.Tick();
    }
    ASSERT_EQ(c.m_nState, CSprint::STATE_RUNNING);
    EXPECT_EQ(c.m_pAnim, c.m_apRun[CRunUpEvent::RUN_START_S]);
    // The start animation must go on from frame 3. Starting it again at frame 0 would make the
    // athlete stand up before running.
    EXPECT_GE(c.m_fFrame, 3.0f) << "out of the blocks from the set pose";
}

TEST_F(SprintTest, AFalseStartRunsOutFromTheBlocks) {
    GoToMarks();
    // After 2.2 s the athlete has his hips up but the gun has not gone, so the press is a false
    // start out of the set pose.
    Ticks(110);
    CCommandExec::Tokenizer tok("+rhythm");
    c.OnRhythm(tok, nullptr);
    c.Tick();
    ASSERT_EQ(c.m_nState, CSprint::STATE_FALSESTART);
    EXPECT_GE(c.m_fFrame, 3.0f);
}

TEST_F(SprintTest, NoIdleAnimationOnceReadyIsCalledAndTheGunDoesNotWaitForOne) {
    c.vars["g_SP_IdlePsb"] = 5000.0f;  // every tick it may
    // An idle of 3 s would last beyond the Ready call, so the test can pass only if the idle is
    // cut short.
    c.vars["g_SP_IdleMin"] = 3.0f;
    c.vars["g_SP_IdleMax"] = 3.0f;
    GoToMarks();
    c.Tick();
    ASSERT_EQ(c.m_nState, CSprint::STATE_IDLE) << "standing before Ready, the idle chance applies";
    int gunTick = -1;
    for (int i = 0; i < 400 && gunTick < 0; ++i) {
        c.Tick();
        // The ready time counts down; at 1.0 the Ready call is due and at 0 or below "Set" has
        // come. Either sign, the played flag or the expired time, means that no idle may run any
        // more.
        bool readyCalled = c.m_bReadyPlayed || c.m_fReadyTime <= 0;
        if (readyCalled) {
            ASSERT_NE(c.m_nState, CSprint::STATE_IDLE) << "tick " << i << " ready " << c.m_fReadyTime << " played " << c.m_bReadyPlayed;
        }
        if (c.m_nState == CSprint::STATE_IDLE && c.m_fReadyTime <= 1.0f) {
            ASSERT_EQ(c.m_pAnim, c.m_apIdle[CRunUpEvent::IDLE_STOP]) << "the idle is cut short when Ready is due";
        }
        if (c.m_nState == CSprint::STATE_GUN) gunTick = i;
    }
    // Up to the Ready call 1 s, the idle's stop 0.4 s, Ready to Set 1 s, the gun 0.5 s.
    ASSERT_GE(gunTick, 0);
    // The times add up to 2.9 s, which is 145 ticks, so the limit leaves 5 ticks to spare.
    EXPECT_LE(gunTick, 150);
    EXPECT_EQ(c.m_fFrame, 3.0f) << "set pose at the gun";
}

TEST(SprintLoad, AMissingFileFailsInitCleanly) {
    CTestSprint c;
    ASSERT_TRUE(c.host.UseFiles());
    // The sound is written under another name, so the one file the sprint asks for is absent while
    // the rest exist. The log must name that file.
    ASSERT_TRUE(c.host.WriteRunUpFiles("Sprint", "SP", 4, 10.0f, "Data/Sounds/Sprint/SP_Idle1_Other.ogg"));
    EXPECT_EQ(c.Init(&c.host), 0);
    EXPECT_NE(c.host.log.text.find("Data/Sounds/Sprint/SP_Idle1.ogg"), std::string::npos);
    // Exit has to work after a failed Init too, and must leave the pointers null whatever had been
    // loaded by then.
    c.Exit();
    EXPECT_EQ(c.m_apRun[CRunUpEvent::RUN_CYCLE], nullptr);
    EXPECT_EQ(c.m_pTrackMap, nullptr);
    EXPECT_EQ(c.m_pAnim, nullptr);
}

// Damaged numbers in the sprint's data never hang a tick or a frame and
// never convert out of range (the sanitizer pass runs this with float-cast
// checks): every key from the issue list takes each extreme value in turn.
TEST(SprintData, ExtremeValuesPlayThroughWithoutHangOrOverflow) {
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1e12f, -1e12f};
    const char* keys[] = {"g_SP_FinishDistance", "g_SP_DistanceFac", "g_SP_DistanceAdd", "g_SP_TxtYBonus",
                          "g_SP_TxtYSport",      "g_SP_Fps05",       "g_SP_Pulse05",     "g_SP_Score05",
                          "g_SP_ScoreDiffFac",   "g_SP_ScoreHappy",  "g_SP_FinishRunCycles", "g_ContestExitDelay", "g_SP_PulseAcc"};
    // Each of the 13 keys meets each of the 5 values in a contest of its own, 65 runs in all, so
    // one damaged value cannot hide the effect of another.
    for (const char* key : keys) {
        for (float v : values) {
            CTestSprint c;
            ASSERT_TRUE(c.host.UseFiles());
            ASSERT_TRUE(c.host.WriteRunUpFiles("Sprint", "SP", 4, 10.0f, "Data/Sounds/Sprint/SP_Idle1.ogg"));
            for (int k = 1; k <= 12; ++k) {
                char name[32];
                snprintf(name, sizeof name, "g_SP_FMin%02d", k);
                c.vars[name] = static_cast<float>(k);
                snprintf(name, sizeof name, "g_SP_Score%02d", k);
                c.vars[name] = 10.0f;
                snprintf(name, sizeof name, "g_SP_Fps%02d", k);
                c.vars[name] = 10.0f;
                snprintf(name, sizeof name, "g_SP_Pulse%02d", k);
                c.vars[name] = 2.0f + static_cast<float>(k) * 0.2f;
            }
            c.vars.insert({{"g_SP_DistanceAdd", 1.0f}, {"g_SP_DistanceFac", 0.5f}, {"g_SP_FinishDistance", 170.0f},
                           {"g_SP_Trys", 2.0f}, {"g_SP_GoMinTime", 0.2f}, {"g_SP_GoMaxTime", 0.2f},
                           {"g_SP_FinishRunCycles", 1.0f}, {"g_SP_PulseAcc", 1.0f}, {"g_SP_PulseDec", 1.0f},
                           {"g_TrainBlackoutPulse", 1000.0f}});
            // The extreme value is set last because it has to replace the sane one given above,
            // for example g_SP_Fps05 from the loop.
            c.vars[key] = v;
            ASSERT_EQ(c.Init(&c.host), 1) << key << " " << v;
            c.Arm();
            c.input.Push(CInputDevice::EVENT_KEYDOWN, CSprint::KEY_UP);
            CCommandExec::Tokenizer tok("+rhythm");
            CApplication::Frame f = {0, 0.02f};
            for (int i = 0; i < 600; ++i) {
                // The gun goes after about 2.2 s, or 110 ticks, so taps from tick 152 on are no
                // false start with sane values. One tap in 4 ticks is 12.5 a second, more than the
                // 12 that the top level asks for.
                if (i > 150 && i % 4 == 0) c.OnRhythm(tok, nullptr);
                c.Tick();
                // The drawing time moves on by the same 20000 microseconds as the tick, so OnDraw
                // sees time pass at the rate of the simulation.
                f.nTime += 20000;
                c.OnDraw(f);
            }
            EXPECT_LE(c.m_nScore, 9999999u) << key << " " << v;
            c.Exit();
        }
    }
}
