#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Timer.h"

TEST(Timer, StartsNearZeroAndNeverGoesBack) {
    CTimer t;
    t.Init();
    int64_t first = t.GetTime();
    EXPECT_GE(first, 0);
    // Counted from Init, not from the clock's epoch (boot, usually hours).
    EXPECT_LT(first, 10 * 1000000);
    int64_t prev = first;
    for (int i = 0; i < 100000; ++i) {
        int64_t now = t.GetTime();
        ASSERT_GE(now, prev);
        prev = now;
    }
    EXPECT_EQ(t.GetFrequency(), 1000000000u);
}

TEST(Timer, InitRestartsTheCount) {
    CTimer t;
    t.Init();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_GE(t.GetTime(), 30000);
    t.Init();
    EXPECT_LT(t.GetTime(), 30000);
}

TEST(Timer, TwoTimersDoNotStealEachOthersTime) {
    CTimer a, b;
    a.Init();
    b.Init();
    // Reading b often in between must not make a miss the time that passed.
    for (int i = 0; i < 30; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        b.GetTime();
    }
    EXPECT_GE(a.GetTime(), 30000);
    EXPECT_GE(b.GetTime(), 30000);
}

TEST(Timer, FixedStepAdvancesExactlyPerStep) {
    CTimer t;
    t.Init();
    t.SetFixedStep(20000);
    int64_t base = t.GetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(t.GetTime(), base);
    for (int i = 0; i < 3; ++i) t.AdvanceFixedStep();
    EXPECT_EQ(t.GetTime(), base + 60000);
    // Back to real time: continues from the fixed clock, does not jump back.
    t.SetFixedStep(0);
    EXPECT_GE(t.GetTime(), base + 60000);
    t.AdvanceFixedStep();
    EXPECT_LT(t.GetTime(), base + 60000 + 10 * 1000000);
}
