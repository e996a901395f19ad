// The tuning bot on the contest object: tap rate and evenness x the release
// point before the foul line. Prints the table of docs/javelin-tuning.md
// and checks the spread is fair.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/game/events/track/JavelinFixture.h"

using namespace javelin_test;

namespace {
const char* Rating(unsigned p) { return p > 2500 ? "good" : p > 1500 ? "fair" : "bad"; }
}  // namespace

TEST(JavelinBot, TableAndFairSpread) {
    struct Row {
        const char* name;
        double rate, jitter;
        float before;
    } rows[] = {{"9/s, ideal (18)", 9, 0, 18},      {"9/s, early (45)", 9, 0, 45},
                {"9/s, late (3)", 9, 0, 3},          {"9/s, before the zone (120)", 9, 0, 120},
                {"9/s, overstep", 9, 0, -1},         {"9/s +-40 %, ideal", 9, 0.4f, 18},
                {"7/s, ideal", 7, 0, 18},            {"5.5/s, ideal", 5.5, 0, 18},
                {"4/s, ideal", 4, 0, 18},            {"4/s, early (45)", 4, 0, 45}};
    const size_t n = sizeof rows / sizeof rows[0];
    BotResult r[n];
    printf("[ table ] bot                          level  range m  points rating state\n");
    for (size_t i = 0; i < n; ++i) {
        r[i] = RunBot(rows[i].rate, rows[i].jitter, rows[i].before);
        printf("[ table ] %-28s %5u %8.2f %7u %6s %5d\n", rows[i].name, r[i].nLevel, r[i].fRange, r[i].nPoints,
               Rating(r[i].nPoints), r[i].nState);
    }
    BotResult zero = RunLevelZeroBot(9, 600);
    BotResult kids[2] = {RunBot(7, 0, 18, 1, "", true), RunBot(4, 0, 18, 1, "", true)};
    printf("[ table ] %-28s %5u %8.2f %7u %6s %5d\n", "kids, 7/s, ideal", kids[0].nLevel, kids[0].fRange,
           kids[0].nPoints, "", kids[0].nState);
    printf("[ table ] %-28s %5u %8.2f %7u %6s %5d\n", "kids, 4/s, ideal", kids[1].nLevel, kids[1].fRange,
           kids[1].nPoints, "", kids[1].nState);
    printf("[ table ] %-28s %5u %8.2f %7u %6s %5d\n", "9/s, stops 600 before, level 0", zero.nLevel, zero.fRange,
           zero.nPoints, Rating(zero.nPoints), zero.nState);
    for (size_t i = 0; i < n; ++i) EXPECT_TRUE(r[i].nState == CJavelin::STATE_DECIDED || i == 4) << rows[i].name;
    // Timing: the ideal point beats early and late releases at the same
    // pace; before the zone or past the line there is nothing but the
    // run-up's points, and a release at level 0 goes nowhere.
    for (int k : {1, 2}) {
        EXPECT_GT(r[0].fRange, r[k].fRange) << rows[k].name;
        EXPECT_GT(r[0].nPoints, r[k].nPoints) << rows[k].name;
    }
    EXPECT_EQ(0.0f, r[3].fRange);
    EXPECT_EQ(CContest::STATE_VERDICT, r[4].nState);
    EXPECT_EQ(0u, r[4].nPoints);
    EXPECT_LT(r[3].nPoints * 3, r[0].nPoints) << "a throw that goes nowhere is bad";
    EXPECT_EQ(0u, zero.nLevel);
    EXPECT_EQ(0.0f, zero.fRange);
    // Even tapping beats uneven tapping; faster runs throw further.
    EXPECT_GT(r[0].nPoints, r[5].nPoints);
    EXPECT_GT(r[0].fRange, r[6].fRange);
    EXPECT_GT(r[6].fRange, r[7].fRange);
    EXPECT_GT(r[7].fRange, r[8].fRange);
    // A strong release near the ideal point: 85 to 92 m; a middling one
    // 60 to 70 m; the best inside the default table's top places (3500,
    // 3000, ...), a middling one in its lower half.
    EXPECT_GT(r[0].fRange, 85.0f);
    EXPECT_LT(r[0].fRange, 92.5f);
    EXPECT_GT(r[7].fRange, 60.0f);
    EXPECT_LT(r[7].fRange, 70.0f);
    EXPECT_GT(r[0].nPoints, 3000u);
    EXPECT_LT(r[0].nPoints, 3700u);
    EXPECT_LT(r[7].nPoints, 2500u);
    // The kids edition reaches the top levels sooner and its points stay
    // on the kids' own table (1750 at the top).
    EXPECT_GT(kids[1].fRange, r[8].fRange);
    EXPECT_GT(kids[0].nPoints, 1250u);
    EXPECT_LT(kids[0].nPoints, 2000u);
}
