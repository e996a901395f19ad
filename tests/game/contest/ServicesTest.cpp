/*
 * Exercises the helper services of the contest base one by one: random chances, frame and cue
 * arithmetic, configuration limits, scoring, the tuning list, the reset between attempts and the
 * resource loader. A subclass reopens the protected members with using declarations, and
 * TTestContest wraps it together with a fake host. The tests put raw values into c.vars, call a
 * service directly and compare its result or the contest's fields, so no contest has to be played.
 * Only the loader test runs Init, and its files have to be written before that call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "tests/game/contest/ContestFixture.h"
#include "tests/support/Tga.h"

namespace {

// The contest base with its protected services opened for the tests.
class CServiceContest : public CContest {
public:
    using CContest::AddScore;
    using CContest::AppendTuning;
    using CContest::Chance;
    using CContest::ChanceOf;
    using CContest::ChancePerCycle;
    using CContest::FrameIndex;
    using CContest::GetVarSeconds;
    using CContest::kMaxDelaySeconds;
    using CContest::IsLoopCueCrossed;
    using CContest::KeepFMin;
    using CContest::LoadResources;
    using CContest::LoadSprite;
    using CContest::RandomBetween;
    using CContest::RandomIdleLoops;
    using CContest::ReadFps;
    using CContest::ReadMaxTime;
    using CContest::HasReachedMaxTime;
    using CContest::ReadTrys;
    using CContest::ResetForNextAttempt;
    using CContest::ToCoordinate;
};
typedef TTestContest<CServiceContest> CTestContest;

// The sum is a count of hits as long as fn returns 0 or 1.
int Hits(int (*fn)(float, float), float fPsb, float fScale, int nDraws) {
    int n = 0;
    for (int i = 0; i < nDraws; ++i) n += fn(fPsb, fScale);
    return n;
}

// Writes nFrames entries on the SURFACE line of a sprite text; zero leaves the braces empty, which
// gives the sprite without frames for the FrameIndex test. The caller releases the result.
CSprite* MemorySprite(const char* szName, int nFrames) {
    static CSurface* s_pPic = nullptr;
    if (!s_pPic) {
        std::vector<uint8_t> tga = MakeTga24(8, 8, [](int, int) { return 0x123456u; });
        // The sprite text refers to the picture by this name, so it has to exist before the sprite
        // is parsed. The static pointer keeps it for later calls.
        s_pPic = CSurface::StaticCreateFromMemory("mem/services.tga", tga.data(), tga.size());
    }
    std::string text = "Sprite s 10\r\n{\r\n";
    text += "  SURFACE mem/services.tga {";
    for (int i = 0; i < nFrames; ++i) text += " 0 0 8 8 0 0";
    text += " }\r\n";
    text += "}\r\n";
    return CSprite::StaticCreateFromMemory(szName, text.data(), text.size(), nullptr);
}

}  // namespace

TEST(ContestServices, ChanceEdgeValues) {
    srand(7);
    // A missing (0), negative or non-numeric key never fires; a value at or
    // beyond the scale always does instead of dividing by zero.
    for (float p : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()})
        EXPECT_EQ(Hits(&CServiceContest::ChanceOf, p, 5000.0f, 500), 0) << p;
    for (float p : {5000.0f, 9000.0f, std::numeric_limits<float>::infinity()})
        EXPECT_EQ(Hits(&CServiceContest::ChanceOf, p, 5000.0f, 500), 500) << p;
    EXPECT_EQ(Hits(&CServiceContest::ChanceOf, 150.0f, 100.0f, 500), 500);
    // 2500 per tick is 1 in 2; the same value per cycle is 1 in 1.
    int half = Hits(&CServiceContest::ChanceOf, 2500.0f, 5000.0f, 2000);
    // At 1 in 2 the mean is 1000 hits with a standard deviation of about 22, so these bounds leave
    // plenty of room for chance.
    EXPECT_GT(half, 800);
    EXPECT_LT(half, 1200);
    // The key names: per tick against 5000, per cycle against 100.
    CTestContest c;
    c.vars["g_XX_Psb"] = 60.0f;
    int perTick = 0, perCycle = 0;
    for (int i = 0; i < 2000; ++i) {
        perTick += c.Chance("g_XX_Psb");
        perCycle += c.ChancePerCycle("g_XX_Psb");
    }
    // floor(5000 / 60) = 83, so about 24 hits are expected in 2000 draws.
    EXPECT_LT(perTick, 100);    // 1 in 83
    EXPECT_EQ(perCycle, 2000);  // floor(100 / 60) = 1
}

TEST(ContestServices, RandomBetweenStaysInsideTheLimits) {
    srand(11);
    float lo = 1.0f, hi = 2.5f, top = lo;
    for (int i = 0; i < 5000; ++i) {
        float v = CServiceContest::RandomBetween(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
        top = std::fmax(top, v);
    }
    // The top 0.1 is a fifteenth of the range of 1.5, so an even spread puts some 330 of the 5000
    // draws there.
    EXPECT_GT(top, 2.4f) << "the whole range is reached";
}

TEST(ContestServices, FrameIndexIsClampedAndEmptySpritesAreSkipped) {
    CSprite* three = MemorySprite("mem/three.spr", 3);
    CSprite* none = MemorySprite("mem/none.spr", 0);
    ASSERT_NE(three, nullptr);
    ASSERT_NE(none, nullptr);
    struct Case {
        float pos;
        int frame;
    } cases[] = {{-1.0f, 0}, {0.5f, 0}, {2.9f, 2}, {3.0f, 2}, {1e9f, 2},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    // The position is cut to a whole frame and held to 0..2: 2.9 shows frame 2, and 3.0, one past
    // the end, stays on 2. NaN falls back to the first frame.
    for (const Case& k : cases) EXPECT_EQ(CServiceContest::FrameIndex(three, k.pos), k.frame) << k.pos;
    // -1 stands for "no frame", which a caller can tell from frame 0; a null sprite gives the same
    // answer.
    EXPECT_EQ(CServiceContest::FrameIndex(none, 0.0f), -1);
    EXPECT_EQ(CServiceContest::FrameIndex(nullptr, 0.0f), -1);
    three->Release();
    none->Release();
}

TEST(ContestServices, LoopCueAtFrameZeroSoundsOnEveryPass) {
    CTestContest c;
    c.vars["g_XX_Cue"] = 0.0f;
    // 12 frames: the first pass starts on the cue, the next passes cross it
    // while the position runs over the end before it is wrapped.
    EXPECT_TRUE(c.IsLoopCueCrossed(0.4f, 0.0f, "g_XX_Cue", 12));
    // 11.5 to 12.3 passes 12, which is cue 0 of the next pass (0 + 12).
    EXPECT_TRUE(c.IsLoopCueCrossed(12.3f, 11.5f, "g_XX_Cue", 12));
    EXPECT_FALSE(c.IsLoopCueCrossed(1.1f, 0.3f, "g_XX_Cue", 12));
    c.vars["g_XX_Cue"] = 4.0f;
    EXPECT_TRUE(c.IsLoopCueCrossed(4.2f, 3.9f, "g_XX_Cue", 12));
    // Cue 4 of the next pass lies at 16, so running over the end at 12 does not reach it.
    EXPECT_FALSE(c.IsLoopCueCrossed(12.3f, 11.5f, "g_XX_Cue", 12));
}

TEST(ContestServices, ConfigurationChecks) {
    CTestContest c;
    c.m_szPrefix = "XX";
    c.vars = {{"g_XX_Fps03", 12.0f}, {"g_XX_Fps05", -1.0f}, {"g_XX_Trys", 7.0f}, {"g_XX_IdleMin", 4.0f},
              {"g_XX_IdleMax", 2.0f}};
    float fps[CContest::LEVEL_COUNT + 1];
    // Fills one rate for each level from 0 to LEVEL_COUNT. A missing or negative key becomes 1
    // frame per second and a missing one is named in the log, while a good key leaves no entry
    // there.
    c.ReadFps(fps);
    EXPECT_FLOAT_EQ(fps[3], 12.0f);
    EXPECT_FLOAT_EQ(fps[0], 1.0f) << "missing";
    EXPECT_FLOAT_EQ(fps[5], 1.0f) << "negative";
    EXPECT_NE(c.host.log.text.find("g_XX_Fps00"), std::string::npos);
    EXPECT_EQ(c.host.log.text.find("g_XX_Fps03"), std::string::npos);
    // Attempts fit the three slots.
    EXPECT_EQ(c.ReadTrys(), 3);
    // Zero tries would leave nothing to play, so the lower limit is one.
    c.vars["g_XX_Trys"] = 0.0f;
    EXPECT_EQ(c.ReadTrys(), 1);
    c.vars["g_XX_Trys"] = 2.0f;
    EXPECT_EQ(c.ReadTrys(), 2);
    // An idle maximum below the minimum means the minimum, not billions.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(c.RandomIdleLoops(), 4);
    c.vars["g_XX_IdleMax"] = 6.0f;
    for (int i = 0; i < 50; ++i) {
        int n = c.RandomIdleLoops();
        EXPECT_GE(n, 4);
        EXPECT_LE(n, 6);
    }
    // Infinity and NaN have no usable position and become 0, whereas finite values out of range
    // stop at the nearer limit. Fractions are cut towards zero: -12.7 gives -12, not -13.
    struct Case {
        float v;
        int out;
    } coords[] = {{std::numeric_limits<float>::infinity(), 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
                  {-5e12f, -800}, {5e12f, 800}, {12.7f, 12}, {-12.7f, -12}};
    for (const Case& k : coords) EXPECT_EQ(CServiceContest::ToCoordinate(k.v, -800, 800), k.out) << k.v;
    // The longest attempt: 60 s unless configured.
    c.ReadMaxTime();
    EXPECT_FLOAT_EQ(c.m_fMaxTime, 60.0f);
    c.vars["g_XX_MaxTime"] = 2.0f;
    c.ReadMaxTime();
    // The clock counts microseconds, so 2.0 s is 2000000; one less is still in time and the exact
    // value already counts as reached.
    c.m_nClock = 1999999;
    EXPECT_FALSE(c.HasReachedMaxTime());
    c.m_nClock = 2000000;
    EXPECT_TRUE(c.HasReachedMaxTime());
}

TEST(ContestServices, TimesFromTheDataNeverStallAWait) {
    CTestContest c;
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float v, out;
    } cases[] = {{inf, 10.0f}, {1e12f, 10.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {-inf, 0.0f}, {-3.0f, 0.0f}, {2.5f, 2.5f}};
    // Unlike a coordinate, an infinite delay goes to the upper limit of 10 s, not to 0. NaN and
    // negative values mean no wait, and a value in range passes unchanged.
    for (const Case& k : cases) {
        c.vars["g_ContestExitDelay"] = k.v;
        EXPECT_FLOAT_EQ(c.GetVarSeconds("g_ContestExitDelay", CServiceContest::kMaxDelaySeconds), k.out) << k.v;
    }
}

TEST(ContestServices, PointsAreCappedAtSevenDigits) {
    CTestContest c;
    c.m_nScore = CContest::SCORE_CAP - 5;
    c.AddScore(3);
    EXPECT_EQ(c.m_nScore, CContest::SCORE_CAP - 2);
    // A plain 32-bit sum would wrap: SCORE_CAP - 2 plus 0xFFFFFFF0 comes out as SCORE_CAP - 18,
    // below the cap and so not caught by a check made afterwards.
    c.AddScore(0xFFFFFFF0u);
    EXPECT_EQ(c.m_nScore, CContest::SCORE_CAP);
    // Written past AddScore on purpose: Exit has to apply the cap itself.
    c.m_nScore = 4000000000u;
    c.Exit();
    EXPECT_EQ(c.m_nScore, CContest::SCORE_CAP);
}

TEST(ContestServices, TuningListFromKeysAndFactors) {
    CTestContest c;
    c.m_szPrefix = "XX";
    c.vars = {{"g_XX_Go", 1.2345f}, {"g_XX_F01", 0.5f}, {"g_XX_F02", 2.0f}, {"g_Shared", 7.6f}};
    const CContest::Tuning list[] = {{"Go", 1000.0f, 0, -1}, {"F%02d", 10.0f, 1, 2}, {"g_Shared", 1.0f, 0, -1}};
    // Three rows give four entries, in list order. A name without "g_" gets the prefix, "F%02d"
    // runs from 1 to 2, and "g_Shared" is used as it stands. Each value is multiplied by its
    // factor and rounded: 1.2345 * 1000 = 1234.5 becomes 1235, and 7.6 becomes 8.
    c.AppendTuning(list, 3);
    ASSERT_EQ(c.m_anParams.GetCount(), 4);
    EXPECT_EQ(c.m_anParams[0], 1235);
    EXPECT_EQ(c.m_anParams[1], 5);
    EXPECT_EQ(c.m_anParams[2], 20);
    EXPECT_EQ(c.m_anParams[3], 8);
}

TEST(ContestServices, NextAttemptStartsFromAFreshRhythmAndTheInitLevelTable) {
    CTestContest c;
    c.kids = 1;
    for (int k = 0; k < CContest::LEVEL_COUNT; ++k) c.m_afFMin[k] = static_cast<float>(k + 3);
    c.ApplyKidsMode();
    // Kept after the easing, so the reset returns to the eased table: level 4 starts at 7, is
    // eased to 5, rises to 5.75 with the penalty and must come back to 5.
    c.KeepFMin();
    // An attempt that ended at speed, with penalties raised.
    c.m_afFMin[4] += 0.75f;
    c.m_nPresses = 40;
    c.m_fRate = 9.0f;
    c.m_nPrevPress = c.m_nLastPress = 4000000;
    c.m_nLevelHits = 2;
    c.m_nDropTimer = 30000;
    c.m_afSIATimer[1] = 0.6f;
    c.m_nClock = 5000000;
    c.m_nEndTime = 123;
    c.m_bIdle = 1;
    c.m_nAmbChannel = 5;
    c.ResetForNextAttempt();
    EXPECT_FLOAT_EQ(c.m_afFMin[4], 5.0f) << "the kids' eased threshold, without the penalty";
    EXPECT_EQ(c.m_nPresses, 0u);
    EXPECT_EQ(c.m_fRate, 0.0f);
    EXPECT_EQ(c.m_nPrevPress, 0);
    EXPECT_EQ(c.m_nLastPress, 0);
    EXPECT_EQ(c.m_nLevelHits, 0u);
    EXPECT_EQ(c.m_nDropTimer, 0);
    EXPECT_EQ(c.m_afSIATimer[1], 0.0f);
    EXPECT_EQ(c.m_nClock, 0);
    // The end time and the ambient channel rest at -1, not at 0 like the counters above.
    EXPECT_EQ(c.m_nEndTime, -1);
    EXPECT_EQ(c.m_bIdle, 0);
    EXPECT_EQ(c.m_nAmbChannel, -1);
}

TEST(ContestServices, LoaderFailsCleanlyAndChecksTheClass) {
    CTestContest c;
    // The file system starts when it is first asked for and takes no more files after that, so
    // everything is written before Init.
    ASSERT_TRUE(c.host.UseFiles());
    ASSERT_TRUE(c.host.WriteContestFiles());
    ASSERT_TRUE(c.host.WriteSprite("Data/Surfaces/Sprint/SP_Keys.spr", 2, 5.0f));
    ASSERT_TRUE(c.host.WriteSurface("Data/Surfaces/Run/Grass.tga"));
    ASSERT_EQ(c.Init(&c.host), 1) << c.host.log.text;
    CSprite* keys = nullptr;
    CSprite* missing = nullptr;
    CSprite* wrongClass = nullptr;
    c.m_szPrefix = "SP";
    // Sport 2 and prefix "SP" turn the short name "Keys" into Data/Surfaces/Sprint/SP_Keys.spr.
    c.m_nSport = 2;
    const CContest::Load ok[] = {{0.5f, "Keys", &keys}};
    ASSERT_EQ(c.LoadResources(ok, 1), 1);
    EXPECT_NE(keys, nullptr);
    EXPECT_FLOAT_EQ(c.host.progress.back(), 0.5f);
    // The first missing file stops the table and names itself.
    const CContest::Load bad[] = {{-1.0f, "Nowhere", &missing}, {-1.0f, "Keys", &keys}};
    // The second row is not reached, so keys still holds the sprite from the first table.
    EXPECT_EQ(c.LoadResources(bad, 2), 0);
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(c.host.log.text.find("Data/Surfaces/Sprint/SP_Nowhere.spr"), std::string::npos);
    // A picture already cached under a name is no sprite.
    CSurface* grass = nullptr;
    // A name that is already a full path is taken as it is, without folder, prefix or ending
    // added.
    const CContest::Load pic[] = {{-1.0f, "Data/Surfaces/Run/Grass.tga", &grass}};
    ASSERT_EQ(c.LoadResources(pic, 1), 1);
    const CContest::Load asSprite[] = {{-1.0f, "Data/Surfaces/Run/Grass.tga", &wrongClass}};
    EXPECT_EQ(c.LoadResources(asSprite, 1), 0);
    EXPECT_EQ(wrongClass, nullptr);
    // Exit gives back what was loaded and clears every slot it filled.
    c.Exit();
    // The tables handed over the addresses of these locals, and Exit writes null through them, so
    // they must live until it has run.
    EXPECT_EQ(keys, nullptr);
    EXPECT_EQ(grass, nullptr);
    EXPECT_EQ(c.m_pDisplayB, nullptr);
    EXPECT_EQ(c.m_apSounds[CContest::SND_MEDAL], nullptr);
}
