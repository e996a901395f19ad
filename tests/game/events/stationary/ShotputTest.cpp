/*
 * Plays the hammer throw of CShotput tick by tick against generated files and tables with round
 * numbers. The fixture runs Init before each test and Exit after it; its helpers step the thrower
 * in, tap the rhythm, press the action key at a chosen frame and tick on to a wanted state. A try
 * goes from standing through wind-up and turning to the throw, the landing and its end, or leaves
 * that path by a fumble, time-up or blackout. The tests follow m_nState and then compare ranges,
 * points and the slots of each try. Cases that need other files or a failing Init build their own
 * contest.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/media/Sprite.h"
#include "game/events/stationary/Shotput.h"
#include "tests/game/contest/ContestFixture.h"

namespace {

typedef TTestContest<CShotput> CTestShotput;

// "Cycle" is left out because it is written separately with its own frame count.
const char* const kSprites[] = {"Start",      "Stop",      "Throw",       "Look_Cycle",  "Look_Down",
                                "Fall",       "Hammer_Land", "Idle_Blink", "Idle1_Start", "Idle1_Stop",
                                "Idle1_Cycle", "Idle1_Blink", "Display_T",  "Keys"};
const char* const kSounds[] = {"Turn",       "Throw",      "Ham_Fly1",     "Ham_Fly2", "Ham_Land",
                               "Fumble_Start", "Fumble_Hit", "Fumble_Birds", "IDLE1"};

// A hammer throw with four-frame animations at 10 frames per second and an
// eight-frame turn at 10 frames per second at every level; level k needs k
// presses a second. Range power is 10 m per level; frame 1 of the turn is
// worth 1.0, frame 5 is a fumble, the others 0.5; no random spread.
class ShotputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Start(8)) << c.host.log.text; }
    // This also runs after a test that has called Exit itself, so a second Exit must do no harm.
    void TearDown() override { c.Exit(); }

    // The order matters: files first, as the file system takes none once Init has started it, then
    // the tables, which Init reads, then Init and Arm.
    bool Start(int nCycleFrames, const char* szSkip = nullptr) {
        if (!c.host.UseFiles() || !c.host.WriteContestFiles() ||
            !c.host.WriteSurface("Data/Surfaces/Hammer/HA_Backgrd.tga") ||
            !c.host.WriteSprite("Data/Surfaces/Hammer/HA_Cycle.spr", nCycleFrames, 10.0f))
            return false;
        for (const char* s : kSprites)
            if ((!szSkip || strcmp(s, szSkip)) &&
                !c.host.WriteSprite(std::string("Data/Surfaces/Hammer/HA_") + s + ".spr", 4, 10.0f))
                return false;
        for (const char* s : kSounds)
            if (!c.host.WriteSound(std::string("Data/Sounds/Hammer/HA_") + s + ".ogg")) return false;
        char key[48];
        for (int k = 1; k <= 12; ++k) {
            snprintf(key, sizeof key, "g_HA_FMin%02d", k);
            c.vars[key] = static_cast<float>(k);
            snprintf(key, sizeof key, "g_HA_Score%02d", k);
            c.vars[key] = 10.0f;
            snprintf(key, sizeof key, "g_HA_TDwn%02d", k);
            c.vars[key] = 5.0f;
            snprintf(key, sizeof key, "g_HA_RangePower%02d", k);
            c.vars[key] = 10.0f * k;
        }
        // The rates start at level 0, unlike the tables above, which begin at level 1.
        for (int l = 0; l <= 12; ++l) {
            snprintf(key, sizeof key, "g_HA_Fps%02d", l);
            c.vars[key] = 10.0f;
        }
        for (const char* t : {"Red", "Yellow", "Green"})
            for (int f = 1; f <= 11; ++f) {
                // The keys count from 1 and the frames from 0: key 02 is frame 1, the full throw,
                // and key 06 is frame 5, the fumble. Eleven keys cover frames 0 to 10.
                snprintf(key, sizeof key, "g_HA_RangeFrame%s%02d", t, f);
                c.vars[key] = f == 2 ? 1.0f : f == 6 ? 0.0f : 0.5f;
            }
        c.vars.insert({{"g_HA_Trys", 3.0f}, {"g_HA_RangeMultiplierMin", 1.0f}, {"g_HA_RangeMultiplierMax", 1.0f},
                       {"g_HA_RangePointMultiplier", 10.0f}, {"g_HA_DispRangeMin", -100.0f},
                       {"g_HA_DispRangeMax", -700.0f}, {"g_HA_ThrowFPSFac", 0.2f}, {"g_HA_FlyingTimeFac", 0.1f},
                       {"g_HA_Snd_Ham_Fly2", 1.0f}, {"g_ContestTryFinishDelay", 0.5f},
                       {"g_TrainBlackoutPulse", 1000.0f}, {"g_HA_MaxTime", 30.0f},
                       {"g_TrainThresholdGold", 10.0f}});
        if (c.Init(&c.host) != 1) return false;
        c.Arm();
        return true;
    }

    void Ticks(int n) {
        for (int i = 0; i < n; ++i) c.Tick();
    }
    // The tick after the push handles the key, so the new state can be checked as soon as this
    // returns.
    void Key(unsigned int nCode) {
        c.input.Push(CInputDevice::EVENT_KEYDOWN, nCode);
        c.Tick();
    }
    // Taps every 0.1 s (10 a second) for n ticks, counting from tick.
    void Tap(int n) {
        CCommandExec::Tokenizer tok("+rhythm");
        for (int i = 0; i < n; ++i) {
            // m_nTick runs on between calls. Tap(1) in a loop therefore still taps on one tick in
            // five; a counter starting afresh would tap on every tick, 50 times a second.
            if (m_nTick++ % 5 == 0) c.OnRhythm(tok, nullptr);
            c.Tick();
        }
    }
    void StepIn() {
        Ticks(60);
        Key(CShotput::KEY_UP);
        // An ASSERT in a helper leaves only the helper, and the test itself goes on with the
        // failure recorded.
        ASSERT_EQ(c.m_nState, CShotput::STATE_STANDING);
    }
    // Steps in and taps until the thrower turns at level nLevel or more.
    void TurnAt(unsigned int nLevel) {
        StepIn();
        for (int i = 0; i < 2000 && !(c.m_nState == CShotput::STATE_TURNING && c.m_nLevel >= nLevel); ++i) Tap(1);
        ASSERT_EQ(c.m_nState, CShotput::STATE_TURNING);
    }
    // Taps on until the turn is at frame nFrame, then presses the action key.
    void ReleaseAt(int nFrame) {
        // At 10 frames per second a 20 ms tick moves the turn by 0.2 frames, so a frame lasts
        // about five ticks and cannot be skipped. A turn takes 40 ticks, so 200 allow five of
        // them.
        for (int i = 0; i < 200 && static_cast<int>(c.m_fAnimPos) != nFrame; ++i) Tap(1);
        ASSERT_EQ(static_cast<int>(c.m_fAnimPos), nFrame);
        CCommandExec::Tokenizer tok("+action");
        c.OnAction(tok, nullptr);
        // The press only files a request; the turn plays on to its end before the throw begins.
        ASSERT_EQ(c.m_bReleaseRequested, 1);
    }
    // Ticks (tapping) until the state is nState or n ticks have passed.
    void TapUntil(int nState, int n = 1000) {
        // Running out of ticks is no failure here, so the caller has to check the state
        // afterwards.
        for (int i = 0; i < n && c.m_nState != nState; ++i) Tap(1);
    }
    void TicksUntil(int nState, int n = 1000) {
        for (int i = 0; i < n && c.m_nState != nState; ++i) c.Tick();
    }
    CTestShotput c;
    int m_nTick = 0;
};

}  // namespace

TEST_F(ShotputTest, AGoodThrowFliesLandsAndScoresItsRange) {
    TurnAt(5);
    unsigned int level = c.m_nLevel;
    ReleaseAt(1);
    TapUntil(CShotput::STATE_THROW);
    ASSERT_EQ(c.m_nState, CShotput::STATE_THROW);
    EXPECT_EQ(c.m_bRunning, 0);
    // Frame 1 is worth 1.0 and the multiplier is fixed at 1, so a release at level 5 gives 50 m.
    EXPECT_FLOAT_EQ(c.m_fRange, 10.0f * c.m_nReleaseLevel);
    // Tapping goes on while waiting for frame 1, so the level may have risen by the time of the
    // press.
    EXPECT_GE(c.m_nReleaseLevel, level);
    // The marker offset was drawn at the press: range / longest range of the tables.
    EXPECT_NEAR(c.m_fShownRange, -100.0f - 600.0f * c.m_fRange / 120.0f, 0.01f);
    // Turning has already earned points, and the range adds ten per metre on top, 500 for 50 m.
    unsigned int before = c.m_nScore;
    TicksUntil(CShotput::STATE_LANDING);
    EXPECT_EQ(c.m_pMarker, c.m_apSprites[CShotput::SPR_HAMMER_LAND]);
    TicksUntil(CShotput::STATE_TRY_OVER);
    ASSERT_EQ(c.m_nState, CShotput::STATE_TRY_OVER);
    EXPECT_FLOAT_EQ(c.m_afRange[0], c.m_fRange);
    EXPECT_EQ(c.m_nScore, before + static_cast<unsigned int>(10.0f * c.m_fRange));
    unsigned int points = c.m_nScore;
    // 30 ticks are 0.6 s, longer than the 0.5 s of g_ContestTryFinishDelay.
    Ticks(30);
    Key(57);
    EXPECT_EQ(c.m_nState, CContest::STATE_BEFORE);
    // Tries count from 0, so this is the second one; the points of the first have moved to slot 0
    // and the score starts again at zero.
    EXPECT_EQ(c.m_nTry, 1);
    EXPECT_EQ(c.m_anTryPoints[0], points);
    EXPECT_EQ(c.m_nScore, 0u);
    EXPECT_EQ(c.m_pMarker, nullptr);
    EXPECT_EQ(c.m_nLevel, 0u);
}

TEST_F(ShotputTest, ActionOutsideTheTurnDoesNothing) {
    CCommandExec::Tokenizer tok("+action");
    StepIn();
    c.OnAction(tok, nullptr);
    EXPECT_EQ(c.m_bReleaseRequested, 0);
    // StepIn does not advance m_nTick, so this first Tap falls on a tapping tick, and one tap
    // starts the wind-up.
    Tap(1);
    ASSERT_EQ(c.m_nState, CShotput::STATE_WINDUP);
    c.OnAction(tok, nullptr);
    EXPECT_EQ(c.m_bReleaseRequested, 0) << "the wind-up is not a turn yet";
}

TEST_F(ShotputTest, TheLastPressOfATurnDecides) {
    TurnAt(3);
    ReleaseAt(1);
    // Frame 5 comes about 20 ticks after frame 1, still in the same turn, so the second press
    // replaces the stored frame before it is used.
    ReleaseAt(5);
    TapUntil(CShotput::STATE_FUMBLE, 200);
    EXPECT_EQ(c.m_nState, CShotput::STATE_FUMBLE) << "frame 1 would have been a throw, frame 5 is a fumble";
}

TEST_F(ShotputTest, AReleaseAtAZeroFrameIsAFumbleThatUsesTheTry) {
    TurnAt(3);
    ReleaseAt(5);
    TapUntil(CShotput::STATE_FUMBLE, 200);
    ASSERT_EQ(c.m_nState, CShotput::STATE_FUMBLE);
    TicksUntil(CContest::STATE_VERDICT);
    ASSERT_EQ(c.m_nState, CContest::STATE_VERDICT);
    // Verdict 0 is the fumble; running out of time gives 2.
    EXPECT_EQ(c.m_nVerdict, 0);
    Ticks(2);
    EXPECT_EQ(c.m_nScore, 0u);
    // A negative range marks a try without a result, and the points earned while turning are lost
    // too.
    EXPECT_LT(c.m_afRange[0], 0.0f);
    Ticks(30);
    Key(57);
    EXPECT_EQ(c.m_nTry, 1);
    EXPECT_EQ(c.m_nState, CContest::STATE_BEFORE);
}

TEST_F(ShotputTest, StandingStillForFifteenSecondsIsTimeUp) {
    // With this chance at zero the idle draw cannot fire, so the wait does not depend on luck.
    c.vars["g_HA_Idle1Psb"] = 0.0f;
    StepIn();
    // 15 s are 750 ticks of 20 ms: after 749 the thrower still stands, and two more pass the
    // limit.
    Ticks(749);
    EXPECT_EQ(c.m_nState, CShotput::STATE_STANDING);
    Ticks(2);
    EXPECT_EQ(c.m_nState, CContest::STATE_VERDICT);
    EXPECT_EQ(c.m_nVerdict, 2);
    EXPECT_EQ(c.m_nScore, 0u);
}

TEST_F(ShotputTest, ATryThatReachesTheMaximumTimeEndsAsTimeUp) {
    c.vars["g_HA_MaxTime"] = 3.0f;
    // The maximum is read at Init.
    c.m_fMaxTime = 3.0f;
    TurnAt(1);
    // 300 ticks are 6 s, twice the limit, and the steady tapping shows that even a thrower at
    // speed is stopped.
    TapUntil(CContest::STATE_VERDICT, 300);
    EXPECT_EQ(c.m_nState, CContest::STATE_VERDICT);
    EXPECT_EQ(c.m_nVerdict, 2);
    EXPECT_EQ(c.m_pAnim, c.m_apSprites[CShotput::SPR_STOP]);
}

// The throw advances with the level stored at the press: a thrower who
// stopped tapping after pressing reaches level 0 before the turn ends, and
// the throw must still end.
TEST_F(ShotputTest, AThrowEndsWhenTheLevelFellToZeroAfterThePress) {
    TurnAt(1);
    ReleaseAt(1);
    // Clearing the level by hand stands for a player who stopped tapping after the press.
    c.m_nLevel = 0;
    TicksUntil(CShotput::STATE_THROW, 100);
    ASSERT_EQ(c.m_nState, CShotput::STATE_THROW);
    // Cleared again so that the throw starts from level 0 whatever the last ticks of the turn did
    // to it.
    c.m_nLevel = 0;
    TicksUntil(CShotput::STATE_TRY_OVER, 2000);
    EXPECT_EQ(c.m_nState, CShotput::STATE_TRY_OVER);
}

TEST_F(ShotputTest, ScoresAndResultOfThreeTries) {
    const unsigned int points[3] = {120, 0, 95};
    const float ranges[3] = {41.5f, -1.0f, 38.25f};
    for (int t = 0; t < 3; ++t) {
        // Each try is put straight into its finished state with given points and range, so that
        // only the closing key and the bookkeeping are tested.
        c.m_nState = CShotput::STATE_TRY_OVER;
        c.m_nScore = points[t];
        c.m_afRange[t] = ranges[t];
        c.m_nTryEndTime = 10000000;
        Key(57);
    }
    EXPECT_EQ(c.m_nState, CContest::STATE_FINISHED);
    // The final score is the best try, not the sum of 215.
    EXPECT_EQ(c.m_nScore, 120u);
    c.Exit();
    // Exit works out the result in millimetres: 41.5 m is 41500.
    EXPECT_EQ(c.m_nResult, 41500);
}

TEST_F(ShotputTest, ABlackoutKeepsThePointsOfTheTry) {
    TurnAt(4);
    unsigned int points = c.m_nScore;
    ASSERT_GT(points, 0u);
    // Twice the threshold of 1000 set in Start, so the next tick brings the blackout.
    c.m_fPulse = 2000.0f;
    c.Tick();
    ASSERT_EQ(c.m_nState, CContest::STATE_BLACKOUT);
    Ticks(200);
    EXPECT_EQ(c.m_pAnim, c.m_apSprites[CShotput::SPR_STOP]);
    EXPECT_EQ(c.m_bBlackoutDone, 0);
    Key(57);
    EXPECT_EQ(c.m_nState, CContest::STATE_BEFORE);
    // Unlike a fumble, a blackout leaves the points from turning in the slot of the try.
    EXPECT_EQ(c.m_anTryPoints[0], points);
    // The next try can black out again.
    EXPECT_EQ(c.m_bBlackoutEnabled, 1);
}

TEST(ShotputTrys, AreClampedToTheThreeSlots) {
    struct Case {
        float fTrys;
        int nWant;
    } cases[] = {{7.0f, 3}, {0.0f, 1}, {-2.0f, 1}, {2.0f, 2}, {3.0f, 3}};
    for (const Case& k : cases) {
        CTestShotput t;
        ASSERT_TRUE(t.host.UseFiles());
        ASSERT_TRUE(t.host.WriteContestFiles());
        t.vars["g_HA_Trys"] = k.fTrys;
        // The event's own files are missing: Init fails after its checks.
        EXPECT_EQ(t.Init(&t.host), 0);
        EXPECT_EQ(t.m_nTrys, k.nWant) << k.fTrys;
        // Exit has to cope with a contest whose Init failed halfway.
        t.Exit();
    }
}

// A turn with more frames than the tables: releases past frame 10 count as
// frame 10 instead of reading past the tables.
TEST(ShotputLongCycle, AReleaseBeyondTheTablesUsesTheLastFrame) {
    CTestShotput c;
    ASSERT_TRUE(c.host.UseFiles());
    ASSERT_TRUE(c.host.WriteContestFiles());
    c.host.WriteSurface("Data/Surfaces/Hammer/HA_Backgrd.tga");
    c.host.WriteSprite("Data/Surfaces/Hammer/HA_Cycle.spr", 14, 10.0f);
    for (const char* s : kSprites) c.host.WriteSprite(std::string("Data/Surfaces/Hammer/HA_") + s + ".spr", 4, 10.0f);
    for (const char* s : kSounds) c.host.WriteSound(std::string("Data/Sounds/Hammer/HA_") + s + ".ogg");
    // This replaces the whole table, so other levels, colours and frames count as 0 and a wrong
    // lookup could not give the expected range.
    c.vars = {{"g_HA_RangePower12", 50.0f}, {"g_HA_RangeFrameGreen11", 0.8f}, {"g_HA_RangeMultiplierMin", 1.0f},
              {"g_HA_RangeMultiplierMax", 1.0f}, {"g_HA_Trys", 3.0f}};
    ASSERT_EQ(c.Init(&c.host), 1) << c.host.log.text;
    EXPECT_NE(c.host.log.text.find("HA_Cycle has 14 frames"), std::string::npos);
    c.m_nReleaseLevel = 12;
    c.m_fReleaseFrame = 13.4f;
    // Frame 13 is held to 10, whose key is 11: 50 m * 0.8 * 1.0 = 40 m.
    EXPECT_FLOAT_EQ(c.RangeFactor(), 40.0f);
    c.Exit();
}

TEST_F(ShotputTest, TheRandomFactorStaysInItsRange) {
    // The limits are looked up on each call, so setting them after Init is enough.
    c.vars["g_HA_RangeMultiplierMin"] = 0.9f;
    c.vars["g_HA_RangeMultiplierMax"] = 1.1f;
    c.m_nReleaseLevel = 10;
    c.m_fReleaseFrame = 1.5f;
    float lo = 1e9f, hi = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        float r = c.RangeFactor();
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    // Level 10 gives 100 m at frame 1, so the factors 0.9 and 1.1 bound the range at 90 and 110 m.
    // The next two checks make sure that the draws really spread towards both ends.
    EXPECT_GE(lo, 90.0f);
    EXPECT_LE(hi, 110.0f);
    EXPECT_LT(lo, 95.0f);
    EXPECT_GT(hi, 105.0f);
    c.m_nReleaseLevel = 0;
    EXPECT_EQ(c.RangeFactor(), 0.0f);
}

TEST_F(ShotputTest, TheMarkerStaysAtTheCircleWhenTheTablesAllowNoRange) {
    for (int k = 1; k <= 12; ++k) {
        char key[32];
        snprintf(key, sizeof key, "g_HA_RangePower%02d", k);
        c.vars[key] = 0.0f;
        // Init has already copied the key into this table, which counts from 0, so changing the
        // key alone would not reach it.
        c.m_afRangePower[k - 1] = 0.0f;
    }
    EXPECT_EQ(c.MaxRange(), 0.0f);
    // The shown place divides by the longest range; when that is 0 the marker stays at
    // g_HA_DispRangeMin.
    EXPECT_EQ(c.ShownRange(50.0f), -100.0f);
    c.vars["g_HA_RangeMultiplierMax"] = 0.0f;
    EXPECT_EQ(c.ShownRange(50.0f), -100.0f);
}

TEST_F(ShotputTest, BlinkAndLandingCuesFallBackToTheFlightCue) {
    // Start sets no blink cue, so the key of the second flight sound is returned; once a cue has
    // its own value, its own key is used.
    EXPECT_STREQ(c.CueKey("g_HA_Snd_Blink"), "g_HA_Snd_Ham_Fly2");
    c.vars["g_HA_Snd_Blink"] = 2.0f;
    c.vars["g_HA_Snd_Ham_Land"] = 3.0f;
    EXPECT_STREQ(c.CueKey("g_HA_Snd_Blink"), "g_HA_Snd_Blink");
    EXPECT_STREQ(c.CueKey("g_HA_Snd_Ham_Land"), "g_HA_Snd_Ham_Land");
}

// Every blink starts at its first frame, the second one too.
TEST_F(ShotputTest, EveryBlinkPlaysFromItsStart) {
    // 5000 is the full per-tick scale, so a blink starts whenever one is allowed.
    c.vars["g_HA_Idle0BlinkPsb"] = 5000.0f;
    c.vars["g_HA_Idle1Psb"] = 0.0f;
    StepIn();
    c.Tick();
    ASSERT_NE(c.m_pOverlay, nullptr);
    for (int blink = 0; blink < 2; ++blink) {
        int shown = 0;
        for (int i = 0; i < 40 && c.m_pOverlay; ++i, ++shown) c.Tick();
        // Four frames at 10 per second last 0.4 s, or 20 ticks; 18 leaves room for the ticks at
        // both ends. A blink that went on from the old position would end far sooner.
        EXPECT_GE(shown, 18) << "blink " << blink << " played four frames at 10 fps";
        c.Tick();
        ASSERT_NE(c.m_pOverlay, nullptr);
        // One tick moves the overlay by 0.2 frames, so a fresh start is still below 0.5.
        EXPECT_LT(c.m_fOverlayPos, 0.5f);
    }
}

TEST(ShotputInit, AMissingSpriteFailsInit) {
    CTestShotput c;
    ASSERT_TRUE(c.host.UseFiles());
    ASSERT_TRUE(c.host.WriteContestFiles());
    c.host.WriteSurface("Data/Surfaces/Hammer/HA_Backgrd.tga");
    c.host.WriteSprite("Data/Surfaces/Hammer/HA_Cycle.spr", 8, 10.0f);
    for (const char* s : kSprites)
        if (strcmp(s, "Fall")) c.host.WriteSprite(std::string("Data/Surfaces/Hammer/HA_") + s + ".spr", 4, 10.0f);
    EXPECT_EQ(c.Init(&c.host), 0);
    // The sounds are not written either, so a failed Init alone proves little; the log has to name
    // the sprite left out.
    EXPECT_NE(c.host.log.text.find("HA_Fall"), std::string::npos) << c.host.log.text;
    c.Exit();
}
