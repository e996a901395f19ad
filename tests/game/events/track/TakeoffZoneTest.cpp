// The take-off zone and range rule the long jump and the javelin share.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "game/events/track/TakeoffZone.h"
#include "tests/game/contest/FakeHost.h"

namespace {

// Zone 80 / 12 / 58 on a track of 890: Z0 810, I 868, Z1 878. Factor k holds
// k, frame f holds 0.5 + f / 100, power l holds l / 12.
void Tables(CFakeHost& h) {
    char k[64];
    for (int i = 1; i <= 41; ++i) {
        snprintf(k, sizeof k, "g_JU_RangeFactor%02d", i);
        h.vars[k] = static_cast<float>(i);
    }
    for (int i = 1; i <= 16; ++i) {
        snprintf(k, sizeof k, "g_JU_RangeFrame%02d", i);
        h.vars[k] = 0.5f + static_cast<float>(i) / 100.0f;
    }
    for (int i = 1; i <= 12; ++i) {
        snprintf(k, sizeof k, "g_JU_RangePower%02d", i);
        h.vars[k] = static_cast<float>(i) / 12.0f;
    }
    h.vars["g_JU_BeginJumpZone"] = 80;
    h.vars["g_JU_EndJumpZone"] = 12;
    h.vars["g_JU_IdealJumpPoint"] = 58;
    h.vars["g_JU_RangeMultiplierMin"] = 0.5f;
    h.vars["g_JU_RangeMultiplierMax"] = 1.0f;
}

}  // namespace

TEST(TakeoffZone, FactorFollowsThePositionInTheZone) {
    CFakeHost h;
    Tables(h);
    CTakeoffZone z;
    ASSERT_EQ(0, z.Read(&h, "JU", "Jump", 12));
    z.Place(890);
    struct {
        float p;
        float factor;  // the factor number, 0 = no range
        int where;
    } cases[] = {
        {809.9f, 0, CTakeoffZone::BEFORE}, {810.0f, 1, CTakeoffZone::BEFORE},  {812.5f, 1, CTakeoffZone::INSIDE},
        {867.9f, 20, CTakeoffZone::INSIDE}, {868.0f, 21, CTakeoffZone::INSIDE}, {868.4f, 21, CTakeoffZone::INSIDE},
        {868.5f, 22, CTakeoffZone::INSIDE}, {877.9f, 40, CTakeoffZone::INSIDE}, {878.0f, 41, CTakeoffZone::PAST},
        {878.1f, 0, CTakeoffZone::PAST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        EXPECT_FLOAT_EQ(c.factor, z.Factor(c.p));
        EXPECT_EQ(c.where, z.Where(c.p));
    }
    // Range = factor x frame x power x r; level 0 jumps nowhere.
    EXPECT_FLOAT_EQ(21.0f * 0.56f * 0.5f * 0.75f, z.Range(868.0f, 6, 5, 0.75f));
    EXPECT_FLOAT_EQ(0.0f, z.Range(868.0f, 0, 5, 1.0f));
    EXPECT_FLOAT_EQ(z.Range(868.0f, 12, 5, 1.0f), z.Range(868.0f, 40, 5, 1.0f));
}

TEST(TakeoffZone, FrameIndexIsClampedToTheCycle) {
    // A run cycle longer than the table, or a position past its last frame,
    // reads the last entry the cycle has, never past the table.
    CFakeHost h;
    Tables(h);
    CTakeoffZone z;
    z.Read(&h, "JU", "Jump", 12);
    EXPECT_FLOAT_EQ(0.62f, z.FrameFactor(12));
    EXPECT_FLOAT_EQ(0.62f, z.FrameFactor(1000));
    EXPECT_FLOAT_EQ(0.51f, z.FrameFactor(-3));
    CTakeoffZone wide;
    wide.Read(&h, "JU", "Jump", 40);
    EXPECT_EQ(CTakeoffZone::FRAME_MAX, wide.m_nFrames);
    EXPECT_FLOAT_EQ(0.66f, wide.FrameFactor(16));
}

TEST(TakeoffZone, BestIsTheTablesTrueMaximum) {
    CFakeHost h;
    Tables(h);
    // The largest entries are not those at the ideal point, frame 6 or level 12.
    h.vars["g_JU_RangeFactor07"] = 50;
    h.vars["g_JU_RangeFrame02"] = 3;
    h.vars["g_JU_RangePower03"] = 2;
    CTakeoffZone z;
    z.Read(&h, "JU", "Jump", 12);
    EXPECT_FLOAT_EQ(50.0f * 3.0f * 2.0f * 1.0f, z.Best());
    // Missing tables: no best, so the caller never divides by it.
    CFakeHost empty;
    CTakeoffZone none;
    none.Read(&empty, "JU", "Jump", 12);
    EXPECT_FLOAT_EQ(0.0f, none.Best());
}

TEST(TakeoffZone, ZoneOutOfOrderIsFixedWithALogLine) {
    struct {
        float begin, end, ideal;
        int fixed;
    } cases[] = {{80, 12, 58, 0}, {12, 80, 5, 2}, {80, 12, 0, 1}, {80, 12, 68, 1}, {900, 12, 58, 1},
                 {0, 0, 0, 2},   {80, -5, 58, 1}, {80, 79.5f, 0.2f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.begin << " " << c.end << " " << c.ideal);
        CFakeHost h;
        Tables(h);
        h.vars["g_JU_BeginJumpZone"] = c.begin;
        h.vars["g_JU_EndJumpZone"] = c.end;
        h.vars["g_JU_IdealJumpPoint"] = c.ideal;
        CTakeoffZone z;
        EXPECT_EQ(c.fixed, z.Read(&h, "JU", "Jump", 12));
        z.Place(890);
        EXPECT_LT(z.Begin(), z.Ideal());
        EXPECT_LT(z.Ideal(), z.End());
        EXPECT_LT(z.m_fBeginZone, 800.0f);
        EXPECT_EQ(c.fixed > 0, h.log.text.find("take-off zone") != std::string::npos);
        for (float p = z.Begin(); p < z.End(); p += 0.25f) EXPECT_TRUE(std::isfinite(z.Factor(p)));
    }
}
