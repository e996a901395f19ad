#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/media/Sprite.h"
#include "game/events/stationary/Skipping.h"
#include "tests/game/contest/ContestFixture.h"

namespace {

typedef TTestContest<CSkipping> CTestSkipping;

const char* const kSprites[] = {"Idle1_Start", "Idle1_Stop",  "Idle1_Cycle", "Idle1_Blink", "Idle2_Start",
                                "Idle2_Stop",  "Idle2_Cycle", "Idle2_Blink", "BLess_Start", "BLess_Cycle",
                                "BLess_Stop",  "Rope_Start",  "Idle_Blink",  "Rope_Stop",   "Rope_Cycle",
                                "Rope_Fast",   "Rope_Fall",   "Rope_Fall_Blink", "Display_T", "Keys"};
const char* const kSounds[] = {"FStep", "Rope-N", "Rope-F", "Fall-S", "Fall-I", "IDLE1", "IDLE2", "BLess"};

// The level is set by each test (the thresholds are out of reach and a
// level is never lost), so the phases follow the speed the test asks for.
// Every animation has four frames at 10 frames per second.
class SkippingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_p.reset(new CTestSkipping);
        for (int k = 1; k <= 12; ++k) {
            C().vars[Key("g_RS_FMin%02d", k)] = 1000.0f;
            C().vars[Key("g_RS_TDwn%02d", k)] = 1000.0f;
            C().vars[Key("g_RS_Score%02d", k)] = 10.0f;
        }
        for (int l = 0; l <= 12; ++l) C().vars[Key("g_RS_Fps%02d", l)] = 10.0f;
        C().vars.insert({{"g_RS_BLessCntY", 2.0f}, {"g_RS_BLessCntR", 1.0f}, {"g_RS_BLessVelY", 10.0f},
                       {"g_RS_BLessVelR", 10.0f}, {"g_RS_TGreenSave", 0.5f}, {"g_RS_MaxTime", 60.0f},
                       {"g_ContestIntroDelay", 0.1f}, {"g_TrainBlackoutPulse", 1000.0f},
                       {"g_TrainThresholdBronze", 5.0f}, {"g_TrainThresholdSilver", 10.0f},
                       {"g_TrainThresholdGold", 20.0f}, {"g_TrainIncrementScoreNoMedal", 300.0f},
                       {"g_TrainIncrementScoreBronze", 500.0f}});
    }
    void TearDown() override { C().Exit(); }

    static std::string Key(const char* f, int k) {
        char b[40];
        snprintf(b, sizeof b, f, k);
        return b;
    }
    bool WriteFiles(int nFallFrames = 4) {
        if (!C().host.UseFiles() || !C().host.WriteContestFiles()) return false;
        bool ok = C().host.WriteSurface("Data/Surfaces/Rope/RS_Backgrd.tga");
        for (const char* s : kSprites)
            ok = ok && C().host.WriteSprite(std::string("Data/Surfaces/Rope/RS_") + s + ".spr",
                                          std::string(s) == "Rope_Fall" ? nFallFrames : 4, 10.0f);
        for (const char* s : kSounds) ok = ok && C().host.WriteSound(std::string("Data/Sounds/Rope/RS_") + s + ".ogg");
        return ok;
    }
    void Start(int nFallFrames = 4) {
        ASSERT_TRUE(WriteFiles(nFallFrames));
        ASSERT_EQ(C().Init(&C().host), 1) << C().host.log.text;
        C().Arm();
        Ticks(10);
        C().input.Push(CInputDevice::EVENT_KEYDOWN, CSkipping::KEY_UP);
        C().Tick();
        ASSERT_EQ(C().m_nState, CSkipping::STATE_READY);
    }
    void Press() {
        CCommandExec::Tokenizer tok("+rhythm");
        C().OnRhythm(tok, nullptr);
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i) C().Tick();
    }
    // Ticks until the state is nState (at most n ticks); false if it never is.
    bool Until(int nState, int n = 2000) {
        for (int i = 0; i < n && C().m_nState != nState; ++i) C().Tick();
        return C().m_nState == nState;
    }
    // Starts skipping at nLevel: the first press, the start animation.
    void Skip(unsigned int nLevel) {
        Press();
        C().Tick();
        ASSERT_EQ(C().m_nState, CSkipping::STATE_START);
        ASSERT_TRUE(Until(CSkipping::STATE_SKIPPING));
        C().m_nLevel = nLevel;
    }
    CTestSkipping& C() { return *m_p; }
    std::unique_ptr<CTestSkipping> m_p;
};

}  // namespace

TEST_F(SkippingTest, ShortRunLeavesHimOutOfBreathAndReadyAgain) {
    Start();
    Skip(3);
    Ticks(30);
    EXPECT_EQ(C().m_nState, CSkipping::STATE_SKIPPING);
    C().m_nLevel = 0;
    ASSERT_TRUE(Until(CSkipping::STATE_STOP));
    ASSERT_TRUE(Until(CSkipping::STATE_BREATHLESS));
    ASSERT_TRUE(Until(CSkipping::STATE_READY));
    EXPECT_EQ(C().m_bStarted, 0);
    EXPECT_EQ(C().m_nPresses, 0u);
    // Pressing again starts a new run; the contest never ended.
    Skip(2);
    EXPECT_EQ(C().m_nEndTime, -1);
}

TEST_F(SkippingTest, RunAtLevelFiveEndsWithTheStopAndTheClockIsTheResult) {
    Start();
    Ticks(100);  // standing ready does not count as time skipped
    EXPECT_EQ(C().m_nClock, 0);
    Skip(6);
    Ticks(50);
    C().m_nLevel = 4;
    ASSERT_TRUE(Until(CSkipping::STATE_STOP));
    ASSERT_TRUE(Until(CSkipping::STATE_FINISHED));
    EXPECT_EQ(C().m_bRunning, 0);
    EXPECT_EQ(C().m_bFell, 0);
    EXPECT_EQ(C().m_pAnim, C().m_apSprites[CSkipping::SPR_BLESS_START]);
    int64_t clock = C().m_nClock;
    EXPECT_GT(clock, 1000000);
    Ticks(200);  // breathless: Start, two cycles, then held on the last frame
    EXPECT_EQ(C().m_pAnim, C().m_apSprites[CSkipping::SPR_BLESS_CYCLE]);
    EXPECT_EQ(C().m_nRepeatsDone, 2);
    EXPECT_FLOAT_EQ(C().m_fAnimPos, 3.0f);
    EXPECT_EQ(C().m_nClock, clock);
    C().Exit();
    EXPECT_EQ(C().m_nResult, clock);
    // The event's 26 values, then the base's 82 (its eight groups).
    ASSERT_EQ(C().m_anParams.GetCount(), 26 + 82);
    EXPECT_EQ(C().m_anParams[0], 50);         // g_RS_TGreenSave x 100
    EXPECT_EQ(C().m_anParams[1], 1000000);    // g_RS_FMin01 x 1000
    EXPECT_EQ(C().m_anParams[26], 0);         // the base's SMin01
}

TEST_F(SkippingTest, SlowingOutOfTheFastRopeCostsASaveOrTrips) {
    struct Case {
        float saves;
        int fastTicks;  // 0.02 s each; TGreenSave is 0.5 s
        int fell;
        int savesLeft;
    } cases[] = {{0, 40, 1, 0}, {0, 10, 0, 0}, {1, 40, 0, 0}, {2, 40, 0, 1}, {-3, 40, 1, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "saves " << k.saves << ", fast ticks " << k.fastTicks);
        SetUp();
        C().vars["g_RS_Fall"] = k.saves;
        Start();
        Skip(10);
        C().Tick();
        ASSERT_EQ(C().m_nState, CSkipping::STATE_FAST);
        Ticks(k.fastTicks);
        C().m_nLevel = 8;
        C().Tick();
        EXPECT_EQ(C().m_nState, k.fell ? CSkipping::STATE_FALL : CSkipping::STATE_SKIPPING);
        EXPECT_EQ(C().m_nFall, k.savesLeft);
        if (k.fell) {
            EXPECT_EQ(C().m_bRunning, 0);
            ASSERT_TRUE(Until(CSkipping::STATE_FINISHED));
            // After a fall the last fall frame is held: no breathless animation.
            Ticks(100);
            EXPECT_EQ(C().m_pAnim, C().m_apSprites[CSkipping::SPR_ROPE_FALL]);
            EXPECT_FLOAT_EQ(C().m_fAnimPos, 3.0f);
        }
        C().Exit();
    }
}

TEST_F(SkippingTest, NegativeSavesAreLoggedAndMeanNone) {
    C().vars["g_RS_Fall"] = -2.0f;
    Start();
    EXPECT_EQ(C().m_nFall, 0);
    EXPECT_NE(C().host.log.text.find("g_RS_Fall is -2"), std::string::npos);
}

TEST_F(SkippingTest, StandingTooLongDisqualifiesButWaitingPressesStartFirst) {
    Start();
    Ticks(10000000 / 20000 + 1);
    EXPECT_EQ(C().m_bAmbAPlayed, 1);
    EXPECT_EQ(C().m_nState, CSkipping::STATE_READY);
    // A press in the very tick the 15 s run out starts the run.
    C().m_nStandingTime = CSkipping::kDefaultWait;
    Press();
    C().Tick();
    EXPECT_EQ(C().m_nState, CSkipping::STATE_START);
}

TEST_F(SkippingTest, NeverStartingDisqualifiesWithNoPoints) {
    Start();
    C().m_nScore = 50;
    ASSERT_TRUE(Until(CContest::STATE_DISQUALIFIED, 800));
    EXPECT_GT(C().m_nStandingTime, CSkipping::kDefaultWait);
    C().Tick();
    EXPECT_EQ(C().m_nScore, 0u);
}

TEST_F(SkippingTest, BreathlessPauseDoesNotCountAsStandingStill) {
    // A breathless pause after a short run lasting longer than 15 s on
    // its own: back in ready the player is not defaulted at once.
    C().vars["g_RS_BLessVelR"] = 0.2f;
    Start();
    Skip(2);
    Ticks(10);
    C().m_nLevel = 0;
    ASSERT_TRUE(Until(CSkipping::STATE_BREATHLESS));
    ASSERT_TRUE(Until(CSkipping::STATE_READY, 5000));
    EXPECT_LT(C().m_nStandingTime, 100000);
    Ticks(100);
    EXPECT_EQ(C().m_nState, CSkipping::STATE_READY);
}

TEST_F(SkippingTest, BreathlessRateThatWouldTurnNegativeStillEnds) {
    // Slowing 5 frames per second per cycle from 1: without a floor the
    // second cycle runs backwards into negative frames and never ends.
    C().vars["g_RS_BLessVelR"] = 1.0f;
    C().vars["g_RS_BLessDecR"] = 5.0f;
    C().vars["g_RS_BLessCntR"] = 3.0f;
    Start();
    Skip(2);
    Ticks(10);
    C().m_nLevel = 0;
    ASSERT_TRUE(Until(CSkipping::STATE_BREATHLESS));
    bool negative = false;
    for (int i = 0; i < 6000 && C().m_nState == CSkipping::STATE_BREATHLESS; ++i) {
        C().Tick();
        negative = negative || C().m_fAnimPos < 0.0f;
    }
    EXPECT_FALSE(negative);
    EXPECT_EQ(C().m_nState, CSkipping::STATE_READY);
}

TEST_F(SkippingTest, OverlayStartsAtFrameZeroAndMinusOneMeansNone) {
    C().vars["g_RS_Idle0BlinkPsb"] = 5000.0f;  // a blink every tick it can
    Start();
    EXPECT_EQ(C().m_pOverlay, nullptr);
    EXPECT_FLOAT_EQ(C().m_fOverlayPos, -1.0f);
    C().Tick();
    ASSERT_EQ(C().m_pOverlay, C().m_apSprites[CSkipping::SPR_IDLE_BLINK]);
    EXPECT_FLOAT_EQ(C().m_fOverlayPos, 0.2f);
    Ticks(19);  // four frames at 10 per second: the blink is over
    EXPECT_EQ(C().m_pOverlay, nullptr);
    EXPECT_FLOAT_EQ(C().m_fOverlayPos, -1.0f);
    C().Tick();  // the next one starts from its first frame again
    EXPECT_FLOAT_EQ(C().m_fOverlayPos, 0.2f);
}

TEST_F(SkippingTest, ZeroFpsAtLevelZeroStillStops) {
    C().vars["g_RS_Fps00"] = 0.0f;
    Start();
    EXPECT_NE(C().host.log.text.find("g_RS_Fps00 is 0"), std::string::npos);
    Skip(0);
    EXPECT_TRUE(Until(CSkipping::STATE_STOP, 500));
}

TEST_F(SkippingTest, FallWithoutFramesEndsAndHoldsPositionZero) {
    Start(0);
    Skip(10);
    C().Tick();
    Ticks(40);
    C().m_nLevel = 5;
    C().Tick();
    ASSERT_EQ(C().m_nState, CSkipping::STATE_FALL);
    C().Tick();
    EXPECT_EQ(C().m_nState, CContest::STATE_FINISHED);
    EXPECT_FLOAT_EQ(C().m_fAnimPos, 0.0f);
}

TEST_F(SkippingTest, MaxTimeEndsAFastRunWithoutAFall) {
    C().vars["g_RS_MaxTime"] = 2.0f;
    Start();
    Skip(11);
    ASSERT_TRUE(Until(CSkipping::STATE_STOP));
    EXPECT_GE(C().m_nClock, 2000000);
    ASSERT_TRUE(Until(CSkipping::STATE_FINISHED));
    EXPECT_EQ(C().m_bFell, 0);
    EXPECT_LT(C().m_nClock, 2500000);
}

TEST_F(SkippingTest, TrainingPointOncePerContestAtTheMedalsScore) {
    struct Case {
        int mode, points;
        unsigned int score;
        int awarded, sound;
    } cases[] = {{CContestHost::MODE_TRAINING, 0, 299, 0, -1},
                 {CContestHost::MODE_TRAINING, 0, 300, 1, CContest::SND_TRAINED},
                 {CContestHost::MODE_TRAINING, 4, 300, 1, CContest::SND_MEDAL},
                 {CContestHost::MODE_TRAINING, 5, 499, 0, -1},
                 {CContestHost::MODE_TRAINING, 5, 500, 1, CContest::SND_TRAINED},
                 {CContestHost::MODE_SINGLEPLAYER, 0, 5000, 0, -1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "points " << k.points << ", score " << k.score);
        SetUp();
        C().mode = k.mode;
        C().trainingPoints = k.points;
        Start();
        C().m_nScore = k.score;
        C().Tick();
        EXPECT_EQ(C().trainingPoints, k.points + k.awarded);
        EXPECT_EQ(C().m_nTrainingSound, k.sound);
        if (k.awarded) {  // once per contest, however the score grows
            C().m_nScore += 1000;
            C().Tick();
            EXPECT_EQ(C().trainingPoints, k.points + 1);
        }
        C().Exit();
    }
}

TEST_F(SkippingTest, MissingFileFailsInit) {
    ASSERT_TRUE(C().host.UseFiles());
    ASSERT_TRUE(C().host.WriteContestFiles());
    EXPECT_EQ(C().Init(&C().host), 0);
    EXPECT_NE(C().host.log.text.find("RS_Backgrd.tga"), std::string::npos);
}
