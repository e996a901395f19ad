#include "game/events/track/TakeoffZone.h"

#include <cmath>
#include <cstdio>

#include "engine/core/TextOutDevice.h"
#include "game/contest/ContestHost.h"

namespace {

void Warn(CContestHost* pHost, const char* szKey, float fWas, float fNow) {
    CTextOutDevice* log = pHost ? pHost->GetContestLog() : nullptr;
    if (log)
        log->Logf(CTextOutDevice::LEVEL_WARNING, "%s %g is out of range for the take-off zone, using %g\n", szKey,
                  static_cast<double>(fWas), static_cast<double>(fNow));
}

float Var(CContestHost* pHost, const char* szKey) {
    float v = pHost ? pHost->GetVarFloat(szKey) : 0.0f;
    return std::isfinite(v) ? v : 0.0f;
}

}  // namespace

CTakeoffZone::CTakeoffZone()
    : m_afPower(), m_afFrame(), m_afFactor(), m_nFrames(1), m_fBeginZone(0), m_fEndZone(0), m_fIdealPoint(0),
      m_fMulMin(0), m_fMulMax(0), m_fZ0(0), m_fZ1(0), m_fIdeal(0) {}

int CTakeoffZone::Read(CContestHost* pHost, const char* szPrefix, const char* szWord, int nFrames) {
    char key[64];
    m_nFrames = nFrames < 1 ? 1 : nFrames > FRAME_MAX ? FRAME_MAX : nFrames;
    for (int i = 0; i < POWER_COUNT; ++i) {
        snprintf(key, sizeof key, "g_%s_RangePower%02d", szPrefix, i + 1);
        m_afPower[i] = Var(pHost, key);
    }
    for (int i = 0; i < FRAME_MAX; ++i) {
        snprintf(key, sizeof key, "g_%s_RangeFrame%02d", szPrefix, i + 1);
        m_afFrame[i] = i < m_nFrames ? Var(pHost, key) : 0.0f;
    }
    for (int i = 0; i < FACTOR_COUNT; ++i) {
        snprintf(key, sizeof key, "g_%s_RangeFactor%02d", szPrefix, i + 1);
        m_afFactor[i] = Var(pHost, key);
    }
    snprintf(key, sizeof key, "g_%s_RangeMultiplierMin", szPrefix);
    m_fMulMin = Var(pHost, key);
    snprintf(key, sizeof key, "g_%s_RangeMultiplierMax", szPrefix);
    m_fMulMax = Var(pHost, key);

    int fixed = 0;
    char kBegin[64], kEnd[64], kIdeal[64];
    snprintf(kBegin, sizeof kBegin, "g_%s_Begin%sZone", szPrefix, szWord);
    snprintf(kEnd, sizeof kEnd, "g_%s_End%sZone", szPrefix, szWord);
    snprintf(kIdeal, sizeof kIdeal, "g_%s_Ideal%sPoint", szPrefix, szWord);
    m_fBeginZone = Var(pHost, kBegin);
    m_fEndZone = Var(pHost, kEnd);
    m_fIdealPoint = Var(pHost, kIdeal);
    // The fixes keep the zone at least 2 units long and the ideal point
    // inside it, so both halves of the factor rule have a width to divide by.
    if (!(m_fBeginZone < 800.0f) || m_fBeginZone < 2.0f) {
        float v = m_fBeginZone < 2.0f ? 2.0f : 799.0f;
        Warn(pHost, kBegin, m_fBeginZone, v);
        m_fBeginZone = v;
        ++fixed;
    }
    if (!(m_fEndZone < m_fBeginZone - 1.0f) || m_fEndZone < 0.0f) {
        float v = m_fEndZone < 0.0f ? 0.0f : m_fBeginZone - 2.0f;
        Warn(pHost, kEnd, m_fEndZone, v);
        m_fEndZone = v;
        ++fixed;
    }
    float width = m_fBeginZone - m_fEndZone;
    if (!(m_fIdealPoint > 0.0f && m_fIdealPoint < width)) {
        float v = width * 0.5f;
        Warn(pHost, kIdeal, m_fIdealPoint, v);
        m_fIdealPoint = v;
        ++fixed;
    }
    return fixed;
}

void CTakeoffZone::Place(float fTrackLength) {
    m_fZ0 = fTrackLength - m_fBeginZone;
    m_fZ1 = fTrackLength - m_fEndZone;
    m_fIdeal = m_fZ0 + m_fIdealPoint;
}

int CTakeoffZone::Where(float p) const {
    if (p >= m_fZ1) return PAST;
    if (p <= m_fZ0) return BEFORE;
    return INSIDE;
}

float CTakeoffZone::Factor(float p) const {
    if (!(p >= m_fZ0 && p <= m_fZ1)) return 0.0f;
    int k;
    int base;
    if (p <= m_fIdeal) {
        k = static_cast<int>(std::floor(20.0f * (p - m_fZ0) / (m_fIdeal - m_fZ0)));
        base = 0;
    } else {
        k = static_cast<int>(std::floor(20.0f * (p - m_fIdeal) / (m_fZ1 - m_fIdeal)));
        base = 20;
    }
    // p = I from below gives k = 20, the ideal factor itself; p = Z1 gives
    // factor 41, which the overstep rule never lets a take-off reach.
    int i = base + (k < 0 ? 0 : k > 20 ? 20 : k);
    return m_afFactor[i];
}

float CTakeoffZone::FrameFactor(int nFrame) const {
    int i = nFrame < 0 ? 0 : nFrame >= m_nFrames ? m_nFrames - 1 : nFrame;
    return m_afFrame[i];
}

float CTakeoffZone::Range(float p, unsigned int nLevel, int nFrame, float r) const {
    if (nLevel == 0) return 0.0f;
    unsigned int l = nLevel > static_cast<unsigned int>(POWER_COUNT) ? static_cast<unsigned int>(POWER_COUNT) : nLevel;
    return Factor(p) * FrameFactor(nFrame) * m_afPower[l - 1] * r;
}

float CTakeoffZone::RandomFactor(int nRandom15) const {
    return m_fMulMin + static_cast<float>(nRandom15 & 0x7FFF) * (1.0f / 32767.0f) * (m_fMulMax - m_fMulMin);
}

float CTakeoffZone::Best() const {
    float power = 0, frame = 0, factor = 0;
    for (float v : m_afPower) power = v > power ? v : power;
    for (int i = 0; i < m_nFrames; ++i) frame = m_afFrame[i] > frame ? m_afFrame[i] : frame;
    for (float v : m_afFactor) factor = v > factor ? v : factor;
    float mul = m_fMulMax > m_fMulMin ? m_fMulMax : m_fMulMin;
    float best = power * frame * factor * mul;
    return std::isfinite(best) && best > 0.0f ? best : 0.0f;
}
