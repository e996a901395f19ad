// CMatrix4: a 4 x 4 single-precision matrix in row-major order, used by the
// render device's transform operations and the texture-coordinate transform
// of shader stages. Vectors are rows: a point p maps to p * M, so the
// translation sits in the last row and M1 * M2 applies M1 first.
#pragma once

class CMatrix4 {
public:
    float m[4][4];

    CMatrix4();  // identity
    explicit CMatrix4(const float afValues[16]);

    static CMatrix4 Identity();
    static CMatrix4 Translation(float x, float y, float z);
    static CMatrix4 Scaling(float x, float y, float z);
    // Rotation about the z axis by fRadians, counter-clockwise seen from +z.
    static CMatrix4 RotationZ(float fRadians);

    CMatrix4 operator*(const CMatrix4& o) const;
    bool operator==(const CMatrix4& o) const;
    bool operator!=(const CMatrix4& o) const { return !(*this == o); }

    // Transforms the point (x, y, z, 1); the result is divided by w when w is not 1.
    void TransformPoint(float& x, float& y, float& z) const;
};
