// The tuning bot on the contest object: tap rate and evenness x the
// distance before each hurdle at which it jumps. Prints the table of
// docs/hurdle-tuning.md and checks the spread is fair.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/game/events/track/HurdleFixture.h"

using namespace hurdle_test;

namespace {
const char* Rating(unsigned p) { return p > 2300 ? "good" : p > 1300 ? "fair" : "bad"; }
}  // namespace

TEST(HurdleBot, TableAndFairSpread) {
    struct Row {
        const char* name;
        double rate, jitter, jumpAt;
    } rows[] = {{"9/s, right (20)", 9, 0, 20},     {"9/s, a little early (32)", 9, 0, 32},
                {"9/s, late (8)", 9, 0, 8},        {"9/s, never jumps", 9, 0, -1},
                {"9/s +-40 %, right", 9, 0.4, 20}, {"7/s, right (20)", 7, 0, 20},
                {"5.5/s, right (20)", 5.5, 0, 20}, {"4/s, right (20)", 4, 0, 20},
                {"4/s, never jumps", 4, 0, -1}};
    BotResult r[sizeof rows / sizeof rows[0]];
    printf("[ table ] bot                         time s  points rating cleared touched knocked state\n");
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        r[i] = RunBot(rows[i].rate, rows[i].jitter, rows[i].jumpAt);
        printf("[ table ] %-26s %7.2f %7u %6s %7d %7d %7d %5d\n", rows[i].name, r[i].fSeconds, r[i].nPoints,
               Rating(r[i].nPoints), r[i].nCleared, r[i].nTouched, r[i].nKnocked, r[i].nState);
        EXPECT_EQ(CContest::STATE_FINISHED, r[i].nState) << rows[i].name;
    }
    // A clean fast run beats a fast run that knocks or touches hurdles.
    EXPECT_EQ(10, r[0].nCleared);
    for (int k : {1, 2, 3}) {
        EXPECT_GT(r[0].nPoints, r[k].nPoints) << rows[k].name;
        EXPECT_LT(r[0].fSeconds, r[k].fSeconds + 0.01) << rows[k].name;
    }
    // Never jumping is slow and scores little; even tapping beats uneven.
    EXPECT_GT(r[3].fSeconds, r[0].fSeconds + 1.0);
    EXPECT_LT(r[3].nPoints * 100, r[0].nPoints * 65);
    EXPECT_LT(r[3].nPoints, 2300u) << "not rated good";
    EXPECT_GT(r[0].nPoints, r[4].nPoints);
    // Faster right runs score more; the best lands in the real world's
    // 13 to 15 s.
    EXPECT_GT(r[0].nPoints, r[5].nPoints);
    EXPECT_GT(r[5].nPoints, r[7].nPoints);
    EXPECT_GT(r[0].fSeconds, 12.5);
    EXPECT_LT(r[0].fSeconds, 15.0);
    EXPECT_LT(r[0].nPoints, 3700u) << "about a good sprint's points";
}
