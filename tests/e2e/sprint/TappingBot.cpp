/*
 * Write walks a time in microseconds from nStart to nEnd, rounds each press and release to frames
 * and appends both as script lines. That time itself stays unrounded, so frame rounding does not
 * add up. The key turn and the generator state live in the object, so a second Write goes on with
 * the next key and the next jitter factor.
 */
#include "TappingBot.h"

#include <cmath>
#include <cstdio>

// The + 1 keeps seed 0 from giving a zero state, which xorshift could not leave.
CTappingBot::CTappingBot(const Settings& s) : m_s(s), m_nRng(s.nSeed * 0x9E3779B97F4A7C15ull + 1), m_nPresses(0) {
    if (m_s.nTimestep <= 0) m_s.nTimestep = 20000;
    if (m_s.fRate <= 0) m_s.fRate = 1;
    if (m_s.fJitter < 0) m_s.fJitter = 0;
    if (m_s.fJitter > 0.9) m_s.fJitter = 0.9;
}

int64_t CTappingBot::FrameOf(int64_t nMicros) const { return (nMicros + m_s.nTimestep / 2) / m_s.nTimestep; }

double CTappingBot::NextFactor() {
    if (m_s.fJitter == 0) return 1.0;
    // xorshift64*: small, seeded, the same on every machine.
    m_nRng ^= m_nRng >> 12;
    m_nRng ^= m_nRng << 25;
    m_nRng ^= m_nRng >> 27;
    double u = static_cast<double>((m_nRng * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;  // [0, 1)
    return 1.0 + m_s.fJitter * (2.0 * u - 1.0);
}

int CTappingBot::Write(int64_t nStart, int64_t nEnd, std::string* pOut) {
    const double fInterval = 1e6 / m_s.fRate;
    double t = static_cast<double>(nStart);
    int n = 0;
    char line[96];
    while (t < static_cast<double>(nEnd)) {
        int64_t nAt = static_cast<int64_t>(std::llround(t));
        int64_t nDown = FrameOf(nAt);
        int64_t nUp = FrameOf(nAt + m_s.nHold);
        if (nUp <= nDown) nUp = nDown + 1;
        const char* szKey = (m_nPresses & 1) ? m_s.szKeyB : m_s.szKeyA;
        snprintf(line, sizeof line, "%lld key %s down\n%lld key %s up\n", static_cast<long long>(nDown), szKey,
                 static_cast<long long>(nUp), szKey);
        *pOut += line;
        ++m_nPresses;
        ++n;
        t += fInterval * NextFactor();
    }
    return n;
}
