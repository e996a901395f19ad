/*
 * Checks the wave solvers that CWaveFunc evaluates through a function pointer, and the basic
 * CMatrix4 transforms. The table gives each solver's four parameters, an x and the value worked
 * out by hand, compared with a small tolerance because sine and cosine are not exact in float.
 */
#include <gtest/gtest.h>

#include "engine/3d/Matrix4.h"
#include "engine/3d/WaveFunc.h"

TEST(WaveFunc, SolversAtKnownPoints) {
    struct Case {
        CWaveFunc::PFN_SOLVER solver;
        float a, w, p, b, x, expected;
    } cases[] = {
        {&CWaveFunc::Constant, 0.5f, 1, 0, 7, 123.0f, 0.5f},
        // The 0.75 phase puts the sine's minimum at x = 0.
        {&CWaveFunc::Sin, 1, 1, 0, 0, 0.0f, 0.0f},
        {&CWaveFunc::Sin, 1, 1, 0, 0, 0.5f, 1.0f},
        {&CWaveFunc::Sin, 2, 4, 0, 1, 1.0f, 2.0f},
        {&CWaveFunc::Cos, 1, 1, 0, 0, 0.0f, 0.5f},
        {&CWaveFunc::SawTooth, 1, 1, 0, 0, 0.25f, 0.25f},
        {&CWaveFunc::SawTooth, 1, 1, 0, 0, 1.25f, 0.25f},
        // The C remainder keeps the sign: frac(-0.25) is -0.25.
        {&CWaveFunc::SawTooth, 1, 1, 0, 0, -0.25f, -0.25f},
        {&CWaveFunc::SawTooth, 2, 10, 0.5f, 1, 0.0f, 2.0f},
        {&CWaveFunc::InvSawTooth, 1, 1, 0, 0, 0.25f, 0.75f},
        {&CWaveFunc::Rectangle, 3, 1, 0, 1, 0.5f, 1.0f},
        {&CWaveFunc::Rectangle, 3, 1, 0, 1, 0.75f, 4.0f},
        {&CWaveFunc::Triangle, 1, 1, 0, 0, 0.25f, 0.5f},
        {&CWaveFunc::Triangle, 1, 1, 0, 0, 0.5f, 1.0f},
        {&CWaveFunc::Triangle, 1, 1, 0, 0, 0.75f, 0.5f},
    };
    for (const Case& c : cases) {
        // A worked row: SawTooth with 2, 10, 0.5, 1 at x = 0 gives 2 * 0.5 + 1 = 2. Constant
        // returns its first parameter alone, so the 7 has no effect. Rectangle is still low at
        // exactly 0.5.
        CWaveFunc f(c.solver, c.a, c.w, c.p, c.b);
        EXPECT_NEAR(f.Solve(c.x), c.expected, 1e-5f) << "x=" << c.x << " a=" << c.a;
    }
}

TEST(WaveFunc, DefaultsAreConstantOne) {
    CWaveFunc f;
    EXPECT_EQ(f.GetSolver(), &CWaveFunc::Constant);
    EXPECT_FLOAT_EQ(f.Solve(42.0f), 1.0f);
    EXPECT_FLOAT_EQ(f.GetWaveLength(), 1.0f);
    EXPECT_FLOAT_EQ(f.GetOffsetX(), 0.0f);
    EXPECT_FLOAT_EQ(f.GetOffsetY(), 0.0f);
}

TEST(Matrix4, ComposesRowVectorTransforms) {
    // Scale first, then move: (1, 2) -> (2, 4) -> (12, 4).
    CMatrix4 m = CMatrix4::Scaling(2, 2, 1) * CMatrix4::Translation(10, 0, 0);
    float x = 1, y = 2, z = 0;
    m.TransformPoint(x, y, z);
    EXPECT_FLOAT_EQ(x, 12.0f);
    EXPECT_FLOAT_EQ(y, 4.0f);
    // A quarter turn takes +x to +y.
    x = 1, y = 0, z = 0;
    // TransformPoint overwrites its arguments, so the point is set again first. The float half pi
    // is rounded, hence the tolerance.
    CMatrix4::RotationZ(3.1415927f / 2).TransformPoint(x, y, z);
    EXPECT_NEAR(x, 0.0f, 1e-6f);
    EXPECT_NEAR(y, 1.0f, 1e-6f);
    EXPECT_EQ(CMatrix4() * CMatrix4::Identity(), CMatrix4());
}
