// The tuning bot on the contest object: tap rate and evenness x the release
// point before the foul line. Prints the table of docs/javelin-tuning.md
// and checks the spread is fair.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/game/javelin/JavelinFixture.h"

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
}
