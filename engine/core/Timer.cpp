/*
 * Adds up the differences between steady-clock readings in m_nTicks and converts the sum to
 * microseconds, or returns m_nFixedTime while a fixed step is set. GetTime runs Init itself if
 * that has not happened yet. SetFixedStep carries the current time across in both directions, so
 * switching causes no jump.
 */
#include "engine/core/Timer.h"

#include <chrono>
#include <ratio>

CTimer::CTimer()
    : m_bHighRes(0), m_nTicks(0), m_nFrequency(0), m_nPrevious(-1), m_nFixedStep(0), m_nFixedTime(0) {}

int64_t CTimer::ReadCounter() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CTimer::Init() {
    m_bHighRes = 1;
    m_nFrequency = 1000000000;
    m_nTicks = 0;
    m_nFixedTime = 0;
    m_nPrevious = ReadCounter();
}

int64_t CTimer::GetTime() {
    if (m_nFixedStep > 0) return m_nFixedTime;
    if (m_nFrequency <= 0) Init();
    int64_t now = ReadCounter();
    if (m_nPrevious < 0) m_nPrevious = now;
    int64_t delta = now >= m_nPrevious ? now - m_nPrevious : 0;
    m_nPrevious = now;
    m_nTicks += delta;
    // Split the conversion so that ticks * 1e6 cannot overflow on a long run.
    int64_t whole = m_nTicks / m_nFrequency;
    int64_t rest = m_nTicks % m_nFrequency;
    return whole * 1000000 + rest * 1000000 / m_nFrequency;
}

unsigned int CTimer::GetFrequency() const { return static_cast<unsigned int>(m_nFrequency & 0xFFFFFFFF); }

void CTimer::SetFixedStep(int64_t nStepMicros) {
    if (nStepMicros > 0) {
        // GetTime must run before m_nFixedStep is set, or it would return the old m_nFixedTime.
        if (m_nFixedStep <= 0) m_nFixedTime = GetTime();
        m_nFixedStep = nStepMicros;
    } else if (m_nFixedStep > 0) {
        // Going back to real time continues from the fixed clock's value.
        m_nFixedStep = 0;
        // A fresh reading keeps the real time spent in fixed mode out of the next delta. A fixed
        // time of 40000 becomes 40000000 ticks.
        m_nPrevious = ReadCounter();
        m_nTicks = m_nFixedTime * (m_nFrequency / 1000000);
    }
}

void CTimer::AdvanceFixedStep() {
    if (m_nFixedStep > 0) m_nFixedTime += m_nFixedStep;
}
