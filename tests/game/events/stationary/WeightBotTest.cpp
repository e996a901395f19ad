// The lifting bot on the contest object with the shipped configuration: it
// taps at a rate with some unevenness, may ease off while the bar is at the
// chest, and stops a while after the bar is overhead. The table of settings
// -> outcome is printed (docs/weightlifting-tuning.md holds it) and the
// spread is checked: even beats uneven, the push pays, idle and hopeless
// lifters get nothing, the best lift reaches the top of the default
// highscore table and a middling one its lower half.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "tests/game/events/stationary/WeightFixture.h"

using namespace weight_test;

namespace {

struct Bot {
    const char* szName;
    double fRate;    // presses per second
    double fJitter;  // each interval varies by up to this share
    double fEase;    // rate factor for the first 2.5 s the bar is at the chest
    double fHold;    // seconds of tapping after the bar is overhead
};

struct Outcome {
    int nState = -1;
    int64_t nTime = 0;
    unsigned nPoints = 0;
    int nWeight = 0;
    int nRating = 0;
};

Outcome Lift(const Bot& b) {
    srand(7);
    CTestLift c;
    Outcome o;
    if (!c.host.UseFiles() || !WriteLiftFiles(c.host) || !LoadShippedConfig(c.host) || c.Init(&c.host) != 1) return o;
    c.Arm();
    uint64_t rng = 0x9E3779B97F4A7C15ull;
    auto uniform = [&rng] {
        rng ^= rng << 13;
        rng ^= rng >> 7;
        rng ^= rng << 17;
        return static_cast<double>(rng % 100000) / 100000.0;
    };
    double next = 0.0, overheadAt = -1.0, chestAt = -1.0;
    for (int i = 0; i < 60 * 50 && !c.IsFinalState(); ++i) {
        double t = i * 0.02;
        if (i == 60) c.input.Push(CInputDevice::EVENT_KEYDOWN, CWeightlifting::KEY_UP);
        if (c.m_nState == CWeightlifting::STATE_GREEN && overheadAt < 0) overheadAt = t;
        if (c.m_nState == CWeightlifting::STATE_YELLOW && chestAt < 0) chestAt = t;
        bool easing = c.m_nState == CWeightlifting::STATE_YELLOW && t < chestAt + 2.5;
        bool tapping = b.fRate > 0 && c.m_nState >= CWeightlifting::STATE_READY && (overheadAt < 0 || t < overheadAt + b.fHold);
        if (tapping && t >= next) {
            Press(c);
            double rate = b.fRate * (easing ? b.fEase : 1.0);
            next = t + (1.0 / rate) * (1.0 + b.fJitter * (2.0 * uniform() - 1.0));
        } else if (!tapping) {
            next = t;
        }
        Step(c);
    }
    o.nState = c.m_nState;
    o.nWeight = c.GetWeight();
    c.Exit();
    o.nTime = c.m_nResult;
    o.nPoints = c.m_nScore;
    o.nRating = c.GetRatingClass(c.m_nScore);
    return o;
}

const char* const kRating[] = {"bad", "fair", "good"};

}  // namespace

TEST(WeightBot, TableOfLifts) {
    const std::vector<Bot> bots = {
        {"idle", 0, 0, 1, 0},
        {"steady 2/s", 2, 0, 1, 2},
        {"steady 3.5/s", 3.5, 0, 1, 2},
        {"steady 4/s", 4, 0, 1, 2},
        {"steady 5/s", 5, 0, 1, 2},
        {"steady 6/s", 6, 0, 1, 2},
        {"steady 7/s", 7, 0, 1, 2},
        {"steady 8/s", 8, 0, 1, 2},
        {"steady 9/s", 9, 0, 1, 2},
        {"steady 5/s hold 4 s", 5, 0, 1, 4},
        {"steady 7/s hold 4 s", 7, 0, 1, 4},
        {"steady 9/s hold 4 s", 9, 0, 1, 4},
        {"uneven 7/s +-40%", 7, 0.4, 1, 2},
        {"uneven 9/s +-40%", 9, 0.4, 1, 2},
        {"9/s hold 4 s easing 0.6", 9, 0, 0.6, 4},
        {"7/s easing 0.6", 7, 0, 0.6, 2},
        {"7/s easing 0.3", 7, 0, 0.3, 2},
    };
    std::vector<Outcome> out;
    printf("[ table ] %-22s %6s %8s %7s %5s %s\n", "bot", "state", "time s", "points", "kg", "rating");
    for (const Bot& b : bots) {
        out.push_back(Lift(b));
        const Outcome& o = out.back();
        printf("[ table ] %-22s %6d %8.2f %7u %5d %s\n", b.szName, o.nState, o.nTime / 1e6, o.nPoints, o.nWeight,
               kRating[o.nRating]);
    }
    auto at = [&](const char* name) -> const Outcome& {
        for (size_t i = 0; i < bots.size(); ++i)
            if (std::string(bots[i].szName) == name) return out[i];
        return out[0];
    };
    // Nothing for standing still or for never getting the bar up.
    EXPECT_EQ(at("idle").nState, CContest::STATE_DISQUALIFIED);
    EXPECT_EQ(at("idle").nPoints, 0u);
    EXPECT_EQ(at("steady 2/s").nPoints, 0u);
    EXPECT_EQ(at("steady 2/s").nTime, 0);
    // A steady lifter from 6 a second completes the lift in 6 to 12 s.
    for (const char* n : {"steady 6/s", "steady 7/s", "steady 8/s"}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(at(n).nState, CContest::STATE_FINISHED);
        EXPECT_GE(at(n).nTime, 6000000);
        EXPECT_LE(at(n).nTime, 12000000);
    }
    EXPECT_GT(at("steady 8/s").nPoints, at("steady 6/s").nPoints);
    EXPECT_GT(at("steady 8/s").nWeight, at("steady 6/s").nWeight);
    // Even beats uneven at the same mean rate.
    EXPECT_GT(at("steady 7/s").nPoints, at("uneven 7/s +-40%").nPoints);
    EXPECT_GT(at("steady 9/s").nPoints, at("uneven 9/s +-40%").nPoints);
    // Easing off hard at the chest drops the bar.
    EXPECT_EQ(at("7/s easing 0.3").nState, CContest::STATE_VERDICT);
    EXPECT_EQ(at("7/s easing 0.3").nPoints, 0u);
    // Holding the push at full speed too long blacks the lifter out; easing
    // at the chest does not save a lifter who hammers overhead.
    EXPECT_EQ(at("steady 9/s hold 4 s").nState, CContest::STATE_BLACKOUT);
    EXPECT_EQ(at("steady 5/s hold 4 s").nState, CContest::STATE_FINISHED);
    EXPECT_GT(at("steady 5/s hold 4 s").nPoints, at("steady 5/s").nPoints);
    // The best lift is near the top of the default table (3500, 3000, 2500
    // ...), a middling one in its lower half (1500 and below).
    unsigned best = 0;
    for (const Outcome& o : out) best = std::max(best, o.nPoints);
    EXPECT_GE(best, 2500u);
    EXPECT_LE(best, 3700u);
    EXPECT_GE(at("steady 5/s").nPoints + at("steady 6/s").nPoints, 500u);
    EXPECT_LE(at("steady 5/s").nPoints, 1750u);
    // Never beyond the world's best.
    for (const Outcome& o : out) EXPECT_LE(o.nWeight, 267);
}
