// CWaveFunc: a periodic function of time (amplitude, wavelength, phase in
// periods, base value) that animates shader numbers. The solver decides the
// shape; frac is the C remainder by 1, so it is negative for negative input.
#pragma once

class CWaveFunc {
public:
    typedef float (*PFN_SOLVER)(const CWaveFunc*, float);

    CWaveFunc();
    CWaveFunc(PFN_SOLVER pfnSolver, float fAmplitude, float fWaveLength = 1.0f, float fOffsetX = 0.0f,
              float fOffsetY = 0.0f);

    float Solve(float x) const { return m_pfnSolver(this, x); }

    float GetAmplitude() const { return m_fAmplitude; }
    float GetWaveLength() const { return m_fWaveLength; }
    float GetOffsetX() const { return m_fOffsetX; }
    float GetOffsetY() const { return m_fOffsetY; }
    PFN_SOLVER GetSolver() const { return m_pfnSolver; }
    void SetAmplitude(float f) { m_fAmplitude = f; }
    void SetWaveLength(float f) { m_fWaveLength = f; }
    void SetOffsetX(float f) { m_fOffsetX = f; }
    void SetOffsetY(float f) { m_fOffsetY = f; }
    void SetSolver(PFN_SOLVER pfn) { m_pfnSolver = pfn ? pfn : &Constant; }

    static float Constant(const CWaveFunc* p, float x);
    static float Sin(const CWaveFunc* p, float x);
    static float Cos(const CWaveFunc* p, float x);
    static float SawTooth(const CWaveFunc* p, float x);
    static float InvSawTooth(const CWaveFunc* p, float x);
    static float Rectangle(const CWaveFunc* p, float x);
    static float Triangle(const CWaveFunc* p, float x);

private:
    float m_fAmplitude;
    float m_fWaveLength;
    float m_fOffsetX;
    float m_fOffsetY;
    PFN_SOLVER m_pfnSolver;
};
