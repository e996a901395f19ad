// A hammer bot on the shipped data/hammer.cfg through the fake host: it taps
// at a steady rate (or unevenly) and presses the action key on a chosen frame
// of a chosen turn. The table it prints is the one in docs/hammer-tuning.md;
// the checks hold the spread the tuning aims for.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "game/events/stationary/Shotput.h"
#include "tests/game/contest/ContestFixture.h"

namespace {

typedef TTestContest<CShotput> CTestShotput;

const char* const kFiles[] = {"Start",      "Cycle",       "Stop",        "Throw",       "Look_Cycle",
                              "Look_Down",  "Fall",        "Hammer_Land", "Idle_Blink",  "Idle1_Start",
                              "Idle1_Stop", "Idle1_Cycle", "Idle1_Blink", "Display_T",   "Keys"};
const char* const kSounds[] = {"Turn",         "Throw",      "Ham_Fly1",     "Ham_Fly2", "Ham_Land",
                               "Fumble_Start", "Fumble_Hit", "Fumble_Birds", "IDLE1"};

struct Bot {
    double fRate;    // presses per second
    double fJitter;  // +/- share of each interval
    int nTurn;       // press during this turn (1 = first full turn at speed)
    int nFrame;      // on this frame of HA_Cycle (-1: never)
};

struct Result {
    float fRange = -1;
    unsigned int nPoints = 0;
    unsigned int nLevel = 0;
    int nState = -1;
};

// One try. The real sprites have 8 frames in the turn, at the frame rates
// the generator writes; the fake host's sprites carry only the frame count
// and rate.
Result Throw(const Bot& b, unsigned int nSeed) {
    CTestShotput c;
    srand(nSeed);
    Result r;
    if (!c.host.UseFiles() || !c.host.WriteContestFiles() ||
        !c.host.WriteSurface("Data/Surfaces/Hammer/HA_Backgrd.tga"))
        return r;
    const struct {
        const char* name;
        int frames;
        float fps;
    } kReal[] = {{"Start", 7, 10}, {"Cycle", 8, 12},      {"Stop", 6, 9},         {"Throw", 8, 14},
                 {"Look_Cycle", 4, 5}, {"Look_Down", 6, 8}, {"Fall", 10, 10},    {"Hammer_Land", 7, 12}};
    for (const char* s : kFiles) {
        int n = 4;
        float fps = 10;
        for (auto& k : kReal)
            if (!strcmp(k.name, s)) n = k.frames, fps = k.fps;
        c.host.WriteSprite(std::string("Data/Surfaces/Hammer/HA_") + s + ".spr", n, fps);
    }
    for (const char* s : kSounds) c.host.WriteSound(std::string("Data/Sounds/Hammer/HA_") + s + ".ogg");
    ReadConfigFile(std::string(ZANDERLY_SOURCE_DIR) + "/assets/data/global.cfg", c.vars);
    ReadConfigFile(std::string(ZANDERLY_SOURCE_DIR) + "/assets/data/hammer.cfg", c.vars);
    c.vars["g_HA_Idle1Psb"] = 0;
    c.vars["g_HA_Trys"] = 1;
    if (c.Init(&c.host) != 1) return r;
    c.Arm();
    for (int i = 0; i < 60; ++i) c.Tick();
    c.input.Push(CInputDevice::EVENT_KEYDOWN, CShotput::KEY_UP);
    c.Tick();
    CCommandExec::Tokenizer rhythm("+rhythm"), action("+action");
    unsigned int rng = nSeed * 2654435761u + 1;
    double next = 0, t = 0;
    int turns = 0, pressed = 0;
    float prev = 0;
    for (int i = 0; i < 3000 && c.m_nState >= CShotput::STATE_STANDING && c.m_nState <= CShotput::STATE_STOPPING;
         ++i) {
        if (!pressed && t >= next) {
            c.OnRhythm(rhythm, nullptr);
            rng = rng * 1103515245u + 12345u;
            double j = ((rng >> 16) & 0x7FFF) / 32767.0 * 2 - 1;
            next += 1.0 / b.fRate * (1 + b.fJitter * j);
        }
        if (c.m_nState == CShotput::STATE_TURNING) {
            if (c.m_fAnimPos < prev) ++turns;
            prev = c.m_fAnimPos;
            if (!pressed && b.nFrame >= 0 && turns == b.nTurn && static_cast<int>(c.m_fAnimPos) == b.nFrame) {
                c.OnAction(action, nullptr);
                pressed = 1;
                r.nLevel = c.m_nLevel;
            }
        }
        c.Tick();
        t += 0.02;
    }
    for (int i = 0; i < 1500 && c.m_nState != CShotput::STATE_TRY_OVER && c.m_nState != CContest::STATE_VERDICT; ++i)
        c.Tick();
    for (int i = 0; i < 3; ++i) c.Tick();
    r.nState = c.m_nState;
    r.fRange = c.m_afRange[0];
    r.nPoints = c.m_nScore;
    c.Exit();
    return r;
}

const char* Rating(const std::map<std::string, float>& v, unsigned int p) {
    return p >= v.at("g_HA_ScoreGood") ? "good" : p >= v.at("g_HA_ScoreFair") ? "fair" : "bad";
}

}  // namespace

TEST(HammerBot, TheSpreadIsFair) {
    std::map<std::string, float> v;
    ReadConfigFile(std::string(ZANDERLY_SOURCE_DIR) + "/assets/data/hammer.cfg", v);
    const Bot bots[] = {{10, 0, 4, 1}, {10, 0, 4, 2}, {10, 0, 4, 0}, {10, 0, 4, 3}, {10, 0, 4, 4}, {10, 0, 4, 5},
                        {7, 0.4, 4, 1}, {7, 0, 4, 1}, {5.5, 0, 4, 1}, {4, 0, 4, 1}, {3, 0, 3, 1}, {10, 0, 1, 1},
                        {10, 0, 8, 1}, {0, 0, 1, 1}};
    printf("| Rate | Jitter | Turn | Frame | Level | Range (m) | Points | Rating |\n|---|---|---|---|---|---|---|---|\n");
    std::vector<Result> res;
    for (const Bot& b : bots) {
        Result sum;
        float range = 0;
        unsigned int pts = 0;
        int n = 5;
        for (int k = 0; k < n; ++k) {
            Bot bb = b;
            if (bb.fRate <= 0) bb.fRate = 0.001;
            Result r = Throw(bb, 11 + k);
            range += r.fRange > 0 ? r.fRange : 0;
            pts += r.nPoints;
            sum.nLevel = r.nLevel;
            sum.nState = r.nState;
        }
        sum.fRange = range / n;
        sum.nPoints = pts / n;
        res.push_back(sum);
        printf("| %.1f | %.0f %% | %d | %d | %u | %.2f | %u | %s |\n", b.fRate, b.fJitter * 100, b.nTurn, b.nFrame,
               sum.nLevel, sum.fRange, sum.nPoints, Rating(v, sum.nPoints));
    }
    // The front of the turn beats the sides, and behind the thrower is a fumble.
    EXPECT_GT(res[0].nPoints, res[2].nPoints);
    EXPECT_GT(res[0].nPoints, res[3].nPoints);
    EXPECT_GT(res[3].nPoints, res[4].nPoints);
    EXPECT_EQ(res[5].fRange, 0.0f);
    // Even tapping beats uneven tapping at the same mean rate; faster beats slower.
    EXPECT_GT(res[7].nPoints, res[6].nPoints);
    EXPECT_GT(res[0].nPoints, res[7].nPoints);
    EXPECT_GT(res[7].nPoints, res[8].nPoints);
    EXPECT_GT(res[8].nPoints, res[9].nPoints);
    // A strong, well-timed release shows 75 to 80 m and rates good; a middling one 55 to 65 m.
    EXPECT_GE(res[0].fRange, 74.0f);
    EXPECT_LE(res[0].fRange, 81.0f);
    EXPECT_STREQ(Rating(v, res[0].nPoints), "good");
    EXPECT_GE(res[8].fRange, 55.0f);
    EXPECT_LE(res[8].fRange, 65.0f);
    // An idle player gets nothing.
    EXPECT_EQ(res.back().nPoints, 0u);
}
