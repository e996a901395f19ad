#include <gtest/gtest.h>

#include <vector>

#include "engine/app/FramePacer.h"

namespace {
struct Step {
    int64_t nNow;   // steady-clock microseconds when the loop asks
    int64_t nWait;  // what the pacer must answer
};

struct Case {
    const char* szName;
    int64_t nInterval;
    std::vector<Step> steps;
};
}  // namespace

TEST(FramePacer, WaitsToEachDeadlineAndMakesUpSmallDelaysOnly) {
    const Case cases[] = {
        // Quick frames: each waits out the rest of its interval.
        {"quick frames", 1000, {{5000, 0}, {5200, 800}, {6100, 900}, {7000, 1000}}},
        // Late by less than a frame: no wait, and the next deadline keeps the
        // schedule, so the mean rate stays the interval.
        {"small delay made up", 1000, {{0, 0}, {1400, 0}, {2100, 0}, {2500, 500}}},
        // Far behind (a stall): no burst of unpaced frames, a new schedule from now.
        {"stall starts afresh", 1000, {{0, 0}, {5000, 0}, {5300, 700}, {6000, 1000}}},
        {"no interval never waits", 0, {{0, 0}, {1, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        CFramePacer pacer;
        pacer.SetInterval(c.nInterval);
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(pacer.NextWait(c.steps[i].nNow), c.steps[i].nWait) << c.szName << ", step " << i;
    }
}

TEST(FramePacer, TurningPacingOffForgetsTheSchedule) {
    CFramePacer pacer;
    pacer.SetInterval(1000);
    EXPECT_EQ(pacer.NextWait(0), 0);
    EXPECT_EQ(pacer.NextWait(100), 900);
    pacer.SetInterval(0);
    EXPECT_EQ(pacer.NextWait(200), 0);
    pacer.SetInterval(2000);
    // The first frame after switching back on starts a new schedule.
    EXPECT_EQ(pacer.NextWait(50000), 0);
    EXPECT_EQ(pacer.NextWait(50500), 1500);
}
