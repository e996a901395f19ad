/*
 * Builds, multiplies and compares 4 x 4 matrices and applies them to points. The factories start
 * from the identity that the default constructor makes and overwrite only the entries they need.
 */
#include "engine/3d/Matrix4.h"

#include <cmath>

CMatrix4::CMatrix4() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
}

CMatrix4::CMatrix4(const float afValues[16]) {
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = afValues[i];
}

CMatrix4 CMatrix4::Identity() { return CMatrix4(); }

CMatrix4 CMatrix4::Translation(float x, float y, float z) {
    CMatrix4 t;
    t.m[3][0] = x;
    t.m[3][1] = y;
    t.m[3][2] = z;
    return t;
}

CMatrix4 CMatrix4::Scaling(float x, float y, float z) {
    CMatrix4 t;
    t.m[0][0] = x;
    t.m[1][1] = y;
    t.m[2][2] = z;
    return t;
}

// With points as rows, a quarter turn (c = 0, s = 1) takes (1, 0, 0) to (0, 1, 0).
CMatrix4 CMatrix4::RotationZ(float fRadians) {
    CMatrix4 t;
    float c = std::cos(fRadians), s = std::sin(fRadians);
    t.m[0][0] = c;
    t.m[0][1] = s;
    t.m[1][0] = -s;
    t.m[1][1] = c;
    return t;
}

CMatrix4 CMatrix4::operator*(const CMatrix4& o) const {
    CMatrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += m[i][k] * o.m[k][j];
            r.m[i][j] = s;
        }
    return r;
}

// Exact comparison without tolerance, so matrices differing by rounding are unequal.
bool CMatrix4::operator==(const CMatrix4& o) const {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (m[i][j] != o.m[i][j]) return false;
    return true;
}

void CMatrix4::TransformPoint(float& x, float& y, float& z) const {
    float v[4] = {x, y, z, 1.0f}, r[4];
    for (int j = 0; j < 4; ++j) r[j] = v[0] * m[0][j] + v[1] * m[1][j] + v[2] * m[2][j] + v[3] * m[3][j];
    // A w of 0 is left undivided, and 1 needs no division.
    if (r[3] != 0.0f && r[3] != 1.0f) {
        r[0] /= r[3];
        r[1] /= r[3];
        r[2] /= r[3];
    }
    x = r[0];
    y = r[1];
    z = r[2];
}
