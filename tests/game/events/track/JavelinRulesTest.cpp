// The javelin's rules on the contest object: the range by release point and
// level, the landing position, the braking after the release, the flight
// time, the overstep, idle, blackout and the three attempts, the checks of
// the configuration, the loading order and the tuning list.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/devices/InputDevice.h"
#include "engine/media/Sprite.h"
#include "tests/game/events/track/JavelinFixture.h"

using namespace javelin_test;

namespace {

// A fixed random factor of 1, so ranges are the tables' products.
const char* const kFixedR = "set g_JA_RangeMultiplierMin 1\nset g_JA_RangeMultiplierMax 1\n";

// The number is written with two digits, counted from 01: 1 reads g_JA_RangeFactor01 and 21 reads
// g_JA_RangeFactor21.
float Factor(CTestJavelin& c, int n) {
    char key[32];
    snprintf(key, sizeof key, "g_JA_RangeFactor%02d", n);
    return c.vars[key];
}

}  // namespace

// Sets the release fields by hand and calls ComputeRange directly, so no run-up is needed. The
// expected entries follow from 20 steps in each half of the zone: halfway to the ideal point is 1
// + 10 = 11, and just short of the foul line is 21 + 19 = 40, the last full step.
TEST(JavelinRules, RangeByReleasePointAndLevel) {
    auto cp = MakeJavelin(kFixedR);
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady) << c.host.log.text;
    const float z0 = c.m_Zone.Begin(), ideal = c.m_Zone.Ideal(), z1 = c.m_Zone.End();
    const float power12 = c.vars["g_JA_RangePower12"], frame = c.vars["g_JA_RangeFrame01"];
    struct Case {
        const char* what;
        float pos;
        unsigned level;
        float expected;
    } cases[] = {
        {"at the zone's start: factor 01", z0, 12, Factor(c, 1) * frame * power12},
        {"at the ideal point: factor 21", ideal, 12, Factor(c, 21) * frame * power12},
        {"halfway to the ideal point: factor 11", z0 + (ideal - z0) * 0.5f, 12, Factor(c, 11) * frame * power12},
        {"just before the foul line: factor 40", z1 - 0.01f, 12, Factor(c, 40) * frame * power12},
        {"level 1 at the ideal point", ideal, 1, Factor(c, 21) * frame * c.vars["g_JA_RangePower01"]},
        {"before the zone: nothing", z0 - 0.5f, 12, 0.0f},
        {"far before the zone: nothing", 100.0f, 12, 0.0f},
        {"level 0 inside the zone: nothing", ideal, 0, 0.0f},
    };
    for (const Case& k : cases) {
        c.m_fThrowPos = k.pos;
        c.m_nThrowLevel = k.level;
        // Throw frame 0 selects g_JA_RangeFrame01, the frame factor used in the expected products.
        c.m_nThrowFrame = 0;
        EXPECT_NEAR(k.expected, c.ComputeRange(), 1e-3f) << k.what;
    }
}

TEST(JavelinRules, AZeroIdealPointIsReplacedAndAReleaseAtTheZoneStartIsFinite) {
    // With the ideal point on the zone's start the first half of the rule
    // divides 0 by 0; the point is moved into the zone (and logged).
    auto cp = MakeJavelin(std::string(kFixedR) + "set g_JA_IdealThrowPoint 0\n");
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    // The replaced value has to be named in the log, and the new point must lie strictly inside
    // the zone so that neither half has a length of 0.
    EXPECT_NE(std::string::npos, c.host.log.text.find("g_JA_IdealThrowPoint"));
    EXPECT_GT(c.m_Zone.Ideal(), c.m_Zone.Begin());
    EXPECT_LT(c.m_Zone.Ideal(), c.m_Zone.End());
    c.m_fThrowPos = c.m_Zone.Begin();
    c.m_nThrowLevel = 12;
    float r = c.ComputeRange();
    EXPECT_TRUE(std::isfinite(r));
    // The frame factor is left out of this product, so the check relies on it being 1 for the
    // throw frame in use.
    EXPECT_NEAR(Factor(c, 1) * c.vars["g_JA_RangePower12"], r, 1e-3f);
}

TEST(JavelinRules, ANegativeIdealPointGivesNoRangeBeforeTheZone) {
    auto cp = MakeJavelin(std::string(kFixedR) + "set g_JA_IdealThrowPoint -30\n");
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    // Ten units before the zone is still past a point at -30. The zone's start has to decide here,
    // not the side of the ideal point on which the release falls.
    c.m_fThrowPos = c.m_Zone.Begin() - 10.0f;
    c.m_nThrowLevel = 12;
    EXPECT_EQ(0.0f, c.ComputeRange());
}

TEST(JavelinRules, TheLandingUsesTheRangesOwnScaleAndOneRuleForEveryRange) {
    // RangeFrame08 plays no part in the range; at 0 it must not make the
    // screen scale infinite. A range of 0 lands where the rule puts it.
    auto cp = MakeJavelin(std::string(kFixedR) + "set g_JA_RangeFrame08 0\n");
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    const float L = c.m_fTrackLen, dMin = c.vars["g_JA_DispRangeMin"], dMax = c.vars["g_JA_DispRangeMax"];
    c.m_fThrowPos = c.m_Zone.Ideal();
    const float best = c.vars["g_JA_RangePower12"] * c.vars["g_JA_RangeFactor21"] * c.vars["g_JA_RangeFrame01"];
    // Both the display value and the way left to the track's end count double. With a display
    // maximum of 78 and 22 units left, for example, the landing position would be 156 + 44 = 200.
    EXPECT_NEAR(2 * dMax + 2 * (L - c.m_fThrowPos), c.LandPosition(best), 0.01f) << "the best range lands at max";
    float zero = c.LandPosition(0), tiny = c.LandPosition(0.01f);
    EXPECT_NEAR(2 * dMin + 2 * (L - c.m_fThrowPos), zero, 1e-3f);
    // A range of 0.01 must land almost where 0 does, which fails if zero is given a branch of its
    // own with another position.
    EXPECT_LT(std::fabs(tiny - zero), 0.1f) << "no jump between a zero and a tiny range";
}

TEST(JavelinRules, WithoutAnyRangeTheScaleFallsBackToItsMinimum) {
    std::string zeroPower;
    // Builds the keys 01 to 12 with a leading zero below 10. With the twelve powers at 0 the best
    // possible range is 0 too, and a scale that divides by it would not be finite.
    for (int i = 1; i <= 12; ++i) zeroPower += "set g_JA_RangePower" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " 0\n";
    auto cp = MakeJavelin(zeroPower);
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    c.m_fThrowPos = c.m_Zone.Ideal();
    float lp = c.LandPosition(0);
    EXPECT_TRUE(std::isfinite(lp));
    EXPECT_NEAR(2 * c.vars["g_JA_DispRangeMin"] + 2 * (c.m_fTrackLen - c.m_fThrowPos), lp, 1e-3f);
}

TEST(JavelinRules, AfterTheReleaseTheAthleteBrakesToAStandAndNeverRunsBackwards) {
    auto cp = MakeJavelin();
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    c.ToStanding();
    // An interval of 111111 us is about nine taps a second, and 18 units before the foul line is a
    // release inside the zone.
    c.RunUp(111111, 18.0f);
    ASSERT_EQ(CJavelin::STATE_RELEASE, c.m_nState);
    const float release = c.m_fThrowPos, speed = c.m_fSpeed;
    // Without a fair speed at the release there would be nothing to brake, and the checks below
    // would pass without testing much.
    ASSERT_GT(speed, 3.0f);
    float minSpeed = speed, lastD = c.m_fDistance;
    bool monotone = true;
    for (int i = 0; i < 400 && c.m_nState != CJavelin::STATE_DECIDED; ++i) {
        c.Tick();
        minSpeed = std::min(minSpeed, c.m_fSpeed);
        // Collected in a flag and checked once after the loop, so a step backwards gives one
        // failure and not one for each tick.
        monotone = monotone && c.m_fDistance >= lastD;
        lastD = c.m_fDistance;
    }
    EXPECT_EQ(CJavelin::STATE_DECIDED, c.m_nState);
    EXPECT_GE(minSpeed, 0.0f) << "the speed never falls below 0";
    EXPECT_EQ(0.0f, c.m_fSpeed);
    EXPECT_EQ(0, c.m_bMoving);
    EXPECT_TRUE(monotone);
    // Standing about where he released it, well before the track's end.
    float stand = c.m_fDistance + 10 * c.m_fSpeed;
    // The speed is 0 by now, so the term 10 * m_fSpeed adds nothing and the athlete's resting
    // distance is compared with the release point.
    EXPECT_NEAR(release, stand, 25.0f);
    EXPECT_LT(stand, c.m_fTrackLen - 5.0f);
}

TEST(JavelinRules, AReleaseBeforeTheZoneStopsAtOnceAndCountsAsZero) {
    auto cp = MakeJavelin();
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    c.ToStanding();
    // Releases as soon as 200 units or less are left, which is still before the zone begins.
    c.RunUp(111111, 200.0f);
    ASSERT_EQ(CJavelin::STATE_RELEASE, c.m_nState);
    EXPECT_EQ(0.0f, c.m_fRange);
    EXPECT_EQ(0, c.m_bMoving);
    float d = c.m_fDistance;
    c.ToVerdict();
    EXPECT_EQ(CJavelin::STATE_DECIDED, c.m_nState) << "not voided";
    // A range of 0 is a valid result of a finished attempt; a voided one is stored as -1.
    EXPECT_EQ(0.0f, c.m_afRange[0]);
    EXPECT_EQ(d, c.m_fDistance);
    EXPECT_TRUE(std::isfinite(c.m_fLandPos));
}

TEST(JavelinRules, TheFlightLastsTheLevelTimesTheFactorFromTheFlightsStart) {
    auto cp = MakeJavelin();
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    c.ToStanding();
    c.RunUp(111111, 18.0f);
    ASSERT_EQ(CJavelin::STATE_RELEASE, c.m_nState);
    // Kept before the loops because the flight time is computed from the level at the throw, while
    // m_nLevel is already one lower.
    unsigned level = c.m_nThrowLevel;
    EXPECT_EQ(level - 1, c.m_nLevel) << "the release lowers the level by one";
    int release = 0, flight = 0;
    while (c.m_nState == CJavelin::STATE_RELEASE && release < 500) {
        c.Tick();
        ++release;
    }
    while (c.m_nState == CJavelin::STATE_FLIGHT && flight < 1000) {
        c.Tick();
        ++flight;
    }
    EXPECT_EQ(CJavelin::STATE_LANDING, c.m_nState);
    // A tick lasts 0.02 s, so level 10 with a factor of 0.2 would fly 2 s, or 100 ticks. The
    // tolerance allows the flight to end one tick early or late.
    EXPECT_NEAR(level * c.vars["g_JA_FlyingTimeFac"], flight * 0.02f, 0.021f);
    EXPECT_GT(release, 10) << "the throw animation is not part of the flight";
}

TEST(JavelinRules, TheLandedJavelinPlaysOnInTheDecisionAndHoldsItsLastFrame) {
    auto cp = MakeJavelin();
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    c.ToStanding();
    c.RunUp(111111, 18.0f);
    // Land at once: a short Look_Down ends the landing before the javelin
    // has played.
    c.m_nThrowLevel = 0;
    c.ToVerdict();
    ASSERT_EQ(CJavelin::STATE_DECIDED, c.m_nState);
    ASSERT_NE(nullptr, c.m_pJavelin);
    // The fixture writes JA_Javelin_Land with 10 frames, so the animation has to stop at 9.5, in
    // the middle of the last frame. Running on to 10 would leave the frames that exist.
    const float hold = static_cast<float>(c.m_pJavelin->GetFrameCount()) - 0.5f;
    float before = c.m_fJavelinFrame;
    for (int i = 0; i < 100; ++i) {
        c.Tick();
        ASSERT_LE(c.m_fJavelinFrame, hold);
    }
    EXPECT_GE(hold, before);
    EXPECT_EQ(hold, c.m_fJavelinFrame);
}

TEST(JavelinRules, RunningPastTheFoulLineVoidsTheAttempt) {
    auto cp = MakeJavelin();
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    c.ToStanding();
    // A negative distance means no release, so the tapping goes on until the athlete has crossed
    // the foul line.
    c.RunUp(111111, -1.0f);
    ASSERT_EQ(CJavelin::STATE_OVERSTEP, c.m_nState);
    EXPECT_GT(c.P(), c.FoulLine());
    EXPECT_EQ(0, c.m_bRunning);
    c.ToVerdict();
    ASSERT_EQ(CContest::STATE_VERDICT, c.m_nState);
    EXPECT_EQ(1, c.m_nVerdict) << "passed over";
    // The verdict state is reached first; the stored range and the points are looked at only after
    // one more tick.
    c.Tick();
    EXPECT_EQ(-1.0f, c.m_afRange[0]);
    EXPECT_EQ(0u, c.m_nScore);
    EXPECT_LE(c.m_fDistance, c.m_fTrackLen) << "stops before the track's end";
    c.Continue();
    EXPECT_EQ(CContest::STATE_BEFORE, c.m_nState);
    // m_nTry counts from 0, so 1 is the second attempt.
    EXPECT_EQ(1, c.m_nTry);
    EXPECT_EQ(CJavelin::kStartDistance, c.m_fDistance);
}

TEST(JavelinRules, StandingFifteenSecondsVoidsTheAttemptNotTheContest) {
    auto cp = MakeJavelin();
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    c.ToStanding();
    ASSERT_EQ(CJavelin::STATE_STANDING, c.m_nState);
    // 800 ticks of 0.02 s are 16 s, just enough to pass the fifteen seconds.
    for (int i = 0; i < 800 && c.m_nState == CJavelin::STATE_STANDING; ++i) c.Tick();
    EXPECT_EQ(CContest::STATE_VERDICT, c.m_nState);
    // Verdict 2 marks the idle attempt; an overstep gives 1.
    EXPECT_EQ(2, c.m_nVerdict);
    EXPECT_FALSE(c.IsFinalState());
    c.Continue();
    EXPECT_EQ(1, c.m_nTry);
}

TEST(JavelinRules, TheIdleChanceComesOnlyWhileTheAthleteStillStands) {
    // An idle that always fires must not start in the tick that begins the
    // run-up.
    auto cp = MakeJavelin("set g_JA_Idle1Psb 100000\n");
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    c.vars["g_JA_Idle1Psb"] = 100000;
    c.ToStanding();
    // A negative delay makes the idle chance due in the next tick, and level 1 starts the run-up
    // in that same tick. The run-up has to win.
    c.m_fIdleDelay = -1.0f;
    c.m_nLevel = 1;
    c.Tick();
    EXPECT_EQ(CJavelin::STATE_RUNUP, c.m_nState);
    EXPECT_EQ(0, c.m_bIdle);
    // Standing, it does start, with its own shadow and head blink.
    auto cp2 = MakeJavelin();
    CTestJavelin& d = *cp2;
    ASSERT_TRUE(d.bReady);
    d.vars["g_JA_Idle1Psb"] = 100000;
    d.ToStanding();
    d.m_fIdleDelay = -1.0f;
    d.Tick();
    EXPECT_EQ(CJavelin::STATE_IDLE1, d.m_nState);
    EXPECT_EQ(1, d.m_bIdle);
    d.vars["g_JA_Idle1Psb"] = 0;  // one idle, then back to standing
    for (int i = 0; i < 600 && d.m_nState == CJavelin::STATE_IDLE1; ++i) {
        // The blink overlay and this shadow belong to the cycle part only, so the start and stop
        // parts are passed over.
        if (d.m_pAnim == d.m_apIdle[CRunUpEvent::IDLE_CYCLE]) {
            EXPECT_EQ(d.m_apIdleBlink[0], d.m_pEndAnim);
            EXPECT_EQ(d.m_apIdleShadow[0][CRunUpEvent::IDLE_CYCLE], d.m_pShadow);
        }
        d.Tick();
    }
    EXPECT_EQ(CJavelin::STATE_STANDING, d.m_nState);
    EXPECT_EQ(0, d.m_bIdle);
    EXPECT_EQ(nullptr, d.m_pEndAnim);
}

TEST(JavelinRules, TheBestAttemptCountsAndTheEndPoseStays) {
    auto cp = MakeJavelin();
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    // Distances before the foul line, one for each attempt. The best one is in the middle, so
    // neither taking the first nor the last attempt would pass.
    const float before[3] = {45.0f, 18.0f, -1.0f};  // early, ideal, overstep
    unsigned scores[3];
    for (int t = 0; t < 3; ++t) {
        c.ToStanding();
        c.RunUp(111111, before[t]);
        c.ToVerdict();
        c.Tick();
        scores[t] = c.m_nScore;
        c.Continue();
    }
    EXPECT_EQ(CContest::STATE_FINISHED, c.m_nState);
    EXPECT_GT(scores[1], scores[0]);
    EXPECT_EQ(0u, scores[2]);
    EXPECT_EQ(scores[1], c.m_nScore) << "the best attempt, not the sum";
    EXPECT_NE(nullptr, c.m_pEndAnim) << "the last attempt's end pose stays";
    EXPECT_GT(c.m_afRange[1], c.m_afRange[0]);
    EXPECT_EQ(-1.0f, c.m_afRange[2]);
    float best = c.m_afRange[1];
    c.Exit();
    // Exit stores the result in thousandths, rounded to the nearest: a best range of 61.2344
    // becomes 61234.
    EXPECT_EQ(static_cast<int64_t>(std::floor(1000.0 * best + 0.5)), c.m_nResult);
}

TEST(JavelinRules, ABlackoutCostsOneAttemptAndKeepsItsPoints) {
    auto cp = MakeJavelin();
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    c.ToStanding();
    // 150 ticks are 3 s, enough to get the run-up going and to earn points before the blackout is
    // forced.
    for (int i = 0; i < 150; ++i) c.Step(111111);
    ASSERT_EQ(CJavelin::STATE_RUNUP, c.m_nState);
    unsigned points = c.m_nScore;
    ASSERT_GT(points, 0u);
    // A limit of 0 makes the running athlete's pulse too high in the next tick. It is raised again
    // right after, so that only this one blackout happens.
    c.m_fBlackoutPulse = 0.0f;
    c.Tick();
    EXPECT_EQ(CContest::STATE_BLACKOUT, c.m_nState);
    c.m_fBlackoutPulse = 1000.0f;
    for (int i = 0; i < 600 && c.m_nState == CContest::STATE_BLACKOUT; ++i) {
        c.input.Push(CInputDevice::EVENT_KEYDOWN, 57);
        c.Tick();
        ASSERT_FALSE(c.IsFinalState()) << "a blackout does not end the contest";
    }
    EXPECT_EQ(CContest::STATE_BEFORE, c.m_nState);
    EXPECT_EQ(1, c.m_nTry);
    // At least the points read before, since the tick that brings the blackout may still add some.
    EXPECT_GE(c.m_anTryScore[0], points);
    EXPECT_EQ(1, c.m_bBlackoutEnabled);
    EXPECT_EQ(0.0f, c.m_fPulse);
}

TEST(JavelinRules, DamagedValuesAreCheckedInInit) {
    // Each value breaks a different rule: too many attempts, no speed, no tiles, a negative time
    // and a zone whose numbers do not fit. Init has to repair them and go on, not fail.
    auto cp = MakeJavelin(
        "set g_JA_Trys 5\nset g_JA_Fps00 0\nset g_JA_TrackTiles 0\nset g_JA_FlyingTimeFac -3\n"
        "set g_JA_BeginThrowZone 5\nset g_JA_EndThrowZone 9\n");
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady) << c.host.log.text;
    EXPECT_EQ(3, c.m_nTrys);
    EXPECT_GT(c.m_afFps[0], 0.0f);
    EXPECT_EQ(1, c.m_nTrackTiles);
    EXPECT_EQ(0.0f, c.m_fFlyingTimeFac);
    EXPECT_LT(c.m_Zone.Begin(), c.m_Zone.Ideal());
    EXPECT_LT(c.m_Zone.Ideal(), c.m_Zone.End());
    for (const char* k : {"g_JA_TrackTiles", "g_JA_FlyingTimeFac", "g_JA_EndThrowZone"})
        EXPECT_NE(std::string::npos, c.host.log.text.find(k)) << k;
}

TEST(JavelinRules, LoadsInItsGroups) {
    auto cp = MakeJavelin();
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    std::vector<float> expected = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f};
    std::vector<float> got;
    // Repeated reports of the same progress are merged, so only the order of the groups counts and
    // not the number of files in each.
    for (float p : c.host.progress)
        if (got.empty() || got.back() != p) got.push_back(p);
    EXPECT_EQ(expected, got);
    EXPECT_EQ(c.m_apRun[CRunUpEvent::RUN_START_S], c.m_pAnim);
    EXPECT_EQ(c.m_apRunShadow[CRunUpEvent::RUN_START_S], c.m_pShadow);
}

TEST(JavelinRules, InitFailsCleanlyWithoutAFile) {
    // Init is held back so that one good sprite can be replaced by unreadable content first.
    auto bp = MakeJavelin("", false);
    CTestJavelin& b = *bp;
    ASSERT_TRUE(b.bReady);
    ASSERT_TRUE(b.host.WriteFile("Data/Surfaces/Javelin/JA_Look_Down.spr", "not a sprite"));
    EXPECT_EQ(0, b.Init(&b.host));
    EXPECT_NE(std::string::npos, b.host.log.text.find("JA_Look_Down"));
}

TEST(JavelinRules, TheTuningListKeepsItsSixteenFrameEntries) {
    auto cp = MakeJavelin();
    CTestJavelin& c = *cp;
    ASSERT_TRUE(c.bReady);
    // The list is read after Exit, with the contest object still alive.
    c.Exit();
    // The javelin's 106 values come first, the contest base's list follows.
    ASSERT_GT(c.m_anParams.GetSize(), 106);
    EXPECT_EQ(static_cast<int>(std::floor(c.vars["g_JA_Pulse12"] * 1000 + 0.5f)), c.m_anParams[105]);
    EXPECT_EQ(static_cast<int>(c.vars["g_JA_SMin01"]), c.m_anParams[106]) << "the base's list starts with SMin01";
    EXPECT_EQ(30, c.m_anParams[0]) << "g_JA_Trys x 10";
    // Trys, four values, 12 powers, then RangeFrame01..16: 09-16 are not
    // javelin data and go as 0.
    EXPECT_EQ(1000, c.m_anParams[17]);
    // Entry 0 is Trys, 1 to 4 the four values, 5 to 16 the powers and 17 to 32 the frames.
    // RangeFrame09 is therefore 17 + 8 = 25, RangeFrame16 is 32, and the throw zone starts at 33.
    for (int i = 25; i < 33; ++i) EXPECT_EQ(0, c.m_anParams[i]) << i;
    EXPECT_EQ(static_cast<int>(std::floor(c.vars["g_JA_BeginThrowZone"] * 100 + 0.5f)), c.m_anParams[33]);
}
