/*
 * Pins the edge values of the number conversions and of array growth, where plain C++ casts or int
 * sums would be undefined. Finite values out of range clamp to the nearest int limit, text without
 * a number gives 0, and an array that can't grow reports -1.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "engine/core/NumberUtil.h"
#include "engine/core/TArray.h"

TEST(NumberUtil, FloatToIntIsDefinedForEveryValue) {
    const double inf = std::numeric_limits<double>::infinity();
    // NaN and both infinities give 0 instead of clamping. 2147483646.5 drops its fraction and
    // stays one below INT_MAX, so clamping must not start early.
    struct {
        double f;
        int want;
    } cases[] = {
        {0.0, 0},         {2.9, 2},          {-2.9, -2},          {std::nan(""), 0}, {inf, 0},
        {-inf, 0},        {1e12, INT_MAX},   {-1e12, INT_MIN},    {2147483647.0, INT_MAX},
        {2147483648.0, INT_MAX}, {-2147483648.0, INT_MIN}, {-2147483649.0, INT_MIN}, {2147483646.5, 2147483646},
    };
    for (auto& c : cases) EXPECT_EQ(EngineFloatToInt(c.f), c.want) << c.f;
    EXPECT_EQ(EngineFloatToInt(3e38f), INT_MAX);
    // Widened before the addition, since INT_MAX + 1 in int would itself overflow.
    EXPECT_EQ(EngineClampToInt(int64_t(INT_MAX) + 1), INT_MAX);
    EXPECT_EQ(EngineClampToInt(int64_t(INT_MIN) - 1), INT_MIN);
    EXPECT_EQ(EngineClampToInt(-5), -5);
}

TEST(NumberUtil, ParseIntReadsLikeAtoiAndClamps) {
    // A leading zero doesn't mean octal: "0800" is 800.
    struct {
        const char* sz;
        int want;
    } cases[] = {
        {"42", 42},
        {"  -17x", -17},
        {"+8", 8},
        {"\t3 4", 3},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {nullptr, 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"99999999999999999999999999", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999999999999999999", INT_MIN},
        {"0800", 800},
    };
    for (auto& c : cases) EXPECT_EQ(EngineParseInt(c.sz), c.want) << (c.sz ? c.sz : "(null)");
}

// Counts near the int limit fail cleanly instead of wrapping into a small
// allocation that later writes run past.
TEST(TArray, SizeArithmeticNeverWraps) {
    // One element plus INT_MAX more exceeds int, so the call must fail and leave the array as it
    // was: 'x' still at 0, and 'y' next at 1.
    CTArray<char> a;
    ASSERT_EQ(a.Append('x'), 0);
    EXPECT_EQ(a.AppendCount(INT_MAX), -1);
    EXPECT_EQ(a.GetCount(), 1);
    EXPECT_EQ(a[0], 'x');
    EXPECT_EQ(a.Append('y'), 1);
}
