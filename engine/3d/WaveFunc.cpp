/*
 * Each solver except Constant turns x into a phase counted in periods, shapes its fraction or
 * angle, scales that by the amplitude and adds the base value; Constant returns the amplitude
 * alone.
 */
#include "engine/3d/WaveFunc.h"

#include <cmath>

namespace {
// Single-precision pi, so that results match the float arithmetic the
// shader scripts were tuned with.
const float kPi = 3.1415927f;

inline float Frac(float t) { return std::fmod(t, 1.0f); }
// The offset is added after the division: x 3, wavelength 2, offset 0.25 give 1.75.
inline float Phase(const CWaveFunc* p, float x) { return x / p->GetWaveLength() + p->GetOffsetX(); }
}  // namespace

CWaveFunc::CWaveFunc()
    : m_fAmplitude(1.0f), m_fWaveLength(1.0f), m_fOffsetX(0.0f), m_fOffsetY(0.0f), m_pfnSolver(&Constant) {}

CWaveFunc::CWaveFunc(PFN_SOLVER pfnSolver, float fAmplitude, float fWaveLength, float fOffsetX, float fOffsetY)
    : m_fAmplitude(fAmplitude),
      m_fWaveLength(fWaveLength),
      m_fOffsetX(fOffsetX),
      m_fOffsetY(fOffsetY),
      m_pfnSolver(pfnSolver ? pfnSolver : &Constant) {}

float CWaveFunc::Constant(const CWaveFunc* p, float) { return p->m_fAmplitude; }

float CWaveFunc::Sin(const CWaveFunc* p, float x) {
    // The 0.75 shift starts phase 0 at the minimum; adding 1 and halving the amplitude keeps
    // results between base and base plus amplitude.
    return (std::sin(2.0f * kPi * (Phase(p, x) + 0.75f)) + 1.0f) * (p->m_fAmplitude / 2.0f) + p->m_fOffsetY;
}

float CWaveFunc::Cos(const CWaveFunc* p, float x) {
    // Here the same shift starts phase 0 midway, rising.
    return (std::cos(2.0f * kPi * (Phase(p, x) + 0.75f)) + 1.0f) * (p->m_fAmplitude / 2.0f) + p->m_fOffsetY;
}

float CWaveFunc::SawTooth(const CWaveFunc* p, float x) { return Frac(Phase(p, x)) * p->m_fAmplitude + p->m_fOffsetY; }

float CWaveFunc::InvSawTooth(const CWaveFunc* p, float x) {
    return (1.0f - Frac(Phase(p, x))) * p->m_fAmplitude + p->m_fOffsetY;
}

float CWaveFunc::Rectangle(const CWaveFunc* p, float x) {
    // Negative fractions also take the low half.
    return Frac(Phase(p, x)) <= 0.5f ? p->m_fOffsetY : p->m_fAmplitude + p->m_fOffsetY;
}

float CWaveFunc::Triangle(const CWaveFunc* p, float x) {
    float a = Frac(Phase(p, x));
    // Fractions 0.25 and 0.75 both give half the amplitude.
    if (a <= 0.5f) return p->m_fOffsetY + 2.0f * p->m_fAmplitude * a;
    return 2.0f * p->m_fAmplitude * (1.0f - a) + p->m_fOffsetY;
}
