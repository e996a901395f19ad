// End-to-end rope skipping: the real program walks from the title into a
// training rope skipping, a tapping bot skips, and the outcome is judged by
// the log's outcome line, the highscore file and screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "SprintRun.h"
#include "TappingBot.h"

using namespace sprint_e2e;

namespace {

constexpr int kFinished = 1, kDisqualified = 4;
constexpr int kRope = 0;
constexpr uint32_t kRopeColour = 0xE8386E, kMatColour = 0x3E86D6;

struct RopeOutcome {
    bool bFound = false;
    int nState = -1, nFalls = -1;
    long long nTime = -1;
    unsigned nPoints = 0;
};

RopeOutcome Parse(const std::string& log) {
    RopeOutcome o;
    size_t p = log.find("Rope skipping over: ");
    if (p != std::string::npos &&
        sscanf(log.c_str() + p, "Rope skipping over: state %d, time %lld us, points %u, falls %d", &o.nState, &o.nTime,
               &o.nPoints, &o.nFalls) == 4)
        o.bFound = true;
    return o;
}

int64_t Frames(double s) { return static_cast<int64_t>(s * 1e6 / kTimestep + 0.5); }

// A run: Up after the intro, then the bot taps from fFrom for fSeconds at
// fRate; with fSlowTo > 0 the last fSlow seconds ease down to that rate.
struct Skipper {
    const char* szName;
    double fRate, fJitter, fSeconds, fSlowTo, fSlow;
    RopeOutcome out = RopeOutcome();
    int nRank = -2, nExit = -1, nRopePixels = -1, nMatPixels = -1;
};

void Play(Skipper& r) {
    GameRun run;
    if (!run.bOk) {
        printf("%s: %s\n", r.szName, run.szError.c_str());
        return;
    }
    Script s;
    int64_t up = s.MenuToSport("Bot", kRope) + kUpAfterStart;
    s.Key(up, "up");
    int64_t t0 = (up + 10) * kTimestep, tEnd = t0 + static_cast<int64_t>(r.fSeconds * 1e6);
    std::string lines;
    if (r.fRate > 0) {
        CTappingBot::Settings st;
        st.nTimestep = kTimestep;
        st.fRate = r.fRate;
        st.fJitter = r.fJitter;
        st.nSeed = 5;
        int64_t tSlow = r.fSlow > 0 ? tEnd - static_cast<int64_t>(r.fSlow * 1e6) : tEnd;
        CTappingBot(st).Write(t0, tSlow, &lines);
        // Easing down: a few slower stretches, each at a lower rate.
        for (int k = 1; r.fSlow > 0 && k <= 4; ++k) {
            st.fRate = r.fRate + (r.fSlowTo - r.fRate) * k / 4.0;
            int64_t a = tSlow + (tEnd - tSlow) * (k - 1) / 4, b = tSlow + (tEnd - tSlow) * k / 4;
            CTappingBot(st).Write(a, b, &lines);
        }
    }
    s.Append(lines);
    s.Shot(up + 10 + Frames(std::min(8.0, r.fSeconds / 2)), "skipping.png");
    // The run ends by itself; a key well after it leaves for the results.
    int64_t end = up + 10 + Frames(std::max(r.fSeconds, 16.0) + 6);
    s.Key(end, "return");
    s.Shot(end + 60, "results.png");
    r.nExit = run.Play(s.Text());
    r.out = Parse(run.Log());
    std::vector<std::pair<std::string, unsigned>> table;
    if (run.SportTable(kRope, &table))
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].first == "Bot" && table[i].second == r.out.nPoints) r.nRank = static_cast<int>(i);
    Image shot;
    if (ReadPng(run.Path("skipping.png"), &shot)) {
        r.nRopePixels = CountColor(shot, kRopeColour, 250, 250, 550, 535);
        r.nMatPixels = CountColor(shot, kMatColour, 265, 460, 535, 512);
    }
}

}  // namespace

// The tuning table of docs/rope-tuning.md, and the rules it must keep: a
// steady fast skipper beats an uneven one, an idle player gets nothing, a
// fast skipper who slows down twice falls.
TEST(RopeE2E, RateTable) {
    std::vector<Skipper> runs = {{"idle", 0, 0, 0, 0, 0},
                             {"steady 3/s", 3, 0, 32, 0, 0},
                             {"steady 5/s", 5, 0, 32, 0, 0},
                             {"steady 8/s", 8, 0, 32, 0, 0},
                             {"steady 10/s", 10, 0, 32, 0, 0},
                             {"uneven 10/s +-40%", 10, 0.4, 32, 0, 0},
                             {"8/s, abrupt stop at 12s", 8, 0, 12, 0, 0},
                             {"8/s, eases off at 12s", 8, 0, 12, 2, 3}};
    std::vector<std::thread> threads;
    for (Skipper& r : runs) threads.emplace_back([&r] { Play(r); });
    for (std::thread& t : threads) t.join();
    printf("[ table ] %-26s %8s %7s %6s %5s %5s\n", "skipper", "time s", "points", "state", "falls", "rank");
    for (const Skipper& r : runs) {
        printf("[ table ] %-26s %8.2f %7u %6d %5d %5d\n", r.szName, r.out.nTime / 1e6, r.out.nPoints, r.out.nState,
               r.out.nFalls, r.nRank);
        EXPECT_EQ(r.nExit, 0) << r.szName;
        ASSERT_TRUE(r.out.bFound) << r.szName << ": no outcome in the log";
    }
    EXPECT_EQ(runs[0].out.nState, kDisqualified);
    EXPECT_EQ(runs[0].out.nPoints, 0u);
    EXPECT_EQ(runs[3].out.nState, kFinished);
    EXPECT_GT(runs[3].out.nPoints, runs[2].out.nPoints);
    EXPECT_GT(runs[4].out.nPoints, runs[5].out.nPoints) << "even skipping beats uneven skipping";
    EXPECT_GE(runs[4].nRank, 0) << "the best skipper enters the highscore table";
    // While skipping the rope and the mat are on screen.
    EXPECT_GT(runs[3].nRopePixels, 40);
    EXPECT_GT(runs[3].nMatPixels, 2000);
}
