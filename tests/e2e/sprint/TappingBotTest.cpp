// The tapping bot's script lines: steady rates that are not a whole number of
// frames keep their mean, the keys alternate, jitter is seeded and bounded.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "TappingBot.h"

namespace {

// nUp is -1 until the release line has been read.
struct Press {
    long long nDown, nUp;
    std::string key;
};

// Pairs each "up" line with the latest "down" line, which works because Write puts a press's
// release directly after it, before the next press.
std::vector<Press> Parse(const std::string& s) {
    std::vector<Press> v;
    std::istringstream in(s);
    std::string line;
    while (std::getline(in, line)) {
        long long f;
        char key[32], dir[8];
        // The widths 31 and 7 leave room for the terminating zero in key and dir.
        if (sscanf(line.c_str(), "%lld key %31s %7s", &f, key, dir) != 3) {
            ADD_FAILURE() << "bad line: " << line;
            continue;
        }
        if (std::string(dir) == "down") {
            v.push_back({f, -1, key});
        } else {
            EXPECT_FALSE(v.empty());
            EXPECT_EQ(v.back().key, key) << "each release follows its own press";
            v.back().nUp = f;
        }
    }
    return v;
}

}  // namespace

TEST(TappingBot, SteadyRatesKeepTheirMeanAndAlternateKeys) {
    struct Case {
        double fRate;
        // The interval in frames, rounded down and up: 5.5 a second is 181818 us or 9.09 frames,
        // so gaps are 9 or 10; 10 a second is exactly 5.
        long long nMinGap, nMaxGap;  // frames between presses
    } cases[] = {{4.0, 12, 13}, {5.5, 9, 10}, {7.0, 7, 8}, {10.0, 5, 5}};
    for (const Case& c : cases) {
        CTappingBot::Settings s;
        s.fRate = c.fRate;
        CTappingBot bot(s);
        std::string out;
        int n = bot.Write(1000000, 11000000, &out);  // 1 s to 11 s
        std::vector<Press> p = Parse(out);
        ASSERT_EQ(static_cast<int>(p.size()), n);
        // One press of slack, since the last time is a sum of doubles and may fall on either side
        // of nEnd.
        EXPECT_NEAR(n, c.fRate * 10, 1) << c.fRate;
        EXPECT_EQ(p.front().nDown, 50) << "the first press at the start time";
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].key, i % 2 ? "right" : "left");
            EXPECT_EQ(p[i].nUp, p[i].nDown + 2) << "held 40 ms";
            if (i) {
                long long gap = p[i].nDown - p[i - 1].nDown;
                EXPECT_GE(gap, c.nMinGap) << c.fRate;
                EXPECT_LE(gap, c.nMaxGap) << c.fRate;
            }
        }
        // The mean over the run matches the rate within one frame.
        double fMean = (p.back().nDown - p.front().nDown) * 20000.0 / (p.size() - 1);
        // First and last press are each off by at most half a frame, so together one frame, shared
        // by all gaps: at 4 a second with 40 presses, 20000 / 39 is about 513 us.
        EXPECT_NEAR(fMean, 1e6 / c.fRate, 20000.0 / (p.size() - 1) + 1) << c.fRate;
    }
}

TEST(TappingBot, JitterIsSeededAndBounded) {
    CTappingBot::Settings s;
    s.fRate = 9.0;
    s.fJitter = 0.4;
    s.nSeed = 3;
    std::string a, b, c;
    // A fresh bot for each run, because the generator state moves on with every press.
    CTappingBot(s).Write(0, 20000000, &a);
    CTappingBot(s).Write(0, 20000000, &b);
    s.nSeed = 4;
    CTappingBot(s).Write(0, 20000000, &c);
    EXPECT_EQ(a, b) << "the same seed gives the same presses";
    EXPECT_NE(a, c);
    std::vector<Press> p = Parse(a);
    ASSERT_GT(p.size(), 100u);
    long long nMin = 1 << 30, nMax = 0;
    for (size_t i = 1; i < p.size(); ++i) {
        long long gap = p[i].nDown - p[i - 1].nDown;
        nMin = std::min(nMin, gap);
        nMax = std::max(nMax, gap);
        // With a hold of 2 frames, nUp - 2 is the previous press's own frame, so this asks for
        // strictly rising press frames.
        EXPECT_GT(p[i].nDown, p[i - 1].nUp - 2) << "a press never lands before the previous one";
    }
    // 111 ms +/- 40 %: 67 to 156 ms, 3 to 8 frames after rounding.
    EXPECT_GE(nMin, 3);
    EXPECT_LE(nMax, 8);
    // The shortest interval is 3.33 frames, which rounds to a gap of 3 or 4; the longest, 7.78,
    // gives 7 or 8.
    EXPECT_LE(nMin, 4) << "the jitter reaches the fast end";
    EXPECT_GE(nMax, 7) << "and the slow end";
    EXPECT_NEAR(static_cast<double>(p.size()), 180, 18) << "the mean rate stays near 9 a second";
}

TEST(TappingBot, FinerTimestepsPlacePressesInMicroseconds) {
    CTappingBot::Settings s;
    s.nTimestep = 5000;
    s.fRate = 7.0;
    s.nHold = 1000;  // shorter than a frame: still released a frame later
    CTappingBot bot(s);
    std::string out;
    bot.Write(0, 1000000, &out);
    std::vector<Press> p = Parse(out);
    // Seven intervals of 1/7 s end at 1000000, which the range excludes, so there is no eighth
    // press.
    ASSERT_EQ(p.size(), 7u);
    // 142857 us apart: frames 0, 29, 57, 86, 114, 143, 171.
    const long long want[] = {0, 29, 57, 86, 114, 143, 171};
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_EQ(p[i].nDown, want[i]);
        // 1000 us is a fifth of a frame: the press at 142857 and its release at 143857 both round
        // to frame 29, so Write moves the release to 30.
        EXPECT_EQ(p[i].nUp, want[i] + 1);
    }
}
