#include "engine/app/FramePacer.h"

#include <chrono>
#include <thread>

CFramePacer::CFramePacer() : m_nInterval(0), m_nDeadline(-1) {}

void CFramePacer::SetInterval(int64_t nMicros) {
    if (nMicros <= 0) {
        m_nInterval = 0;
        m_nDeadline = -1;
        return;
    }
    m_nInterval = nMicros;
}

int64_t CFramePacer::NextWait(int64_t nNow) {
    if (m_nInterval <= 0) return 0;
    if (m_nDeadline < 0) {
        m_nDeadline = nNow;
        return 0;
    }
    m_nDeadline += m_nInterval;
    if (m_nDeadline >= nNow) return m_nDeadline - nNow;
    // Running late by less than a frame is made up by the frames after;
    // further behind, the schedule starts again from now.
    if (nNow - m_nDeadline > m_nInterval) m_nDeadline = nNow;
    return 0;
}

void CFramePacer::Wait() {
    int64_t nWait = NextWait(StaticNow());
    if (nWait > 0) std::this_thread::sleep_for(std::chrono::microseconds(nWait));
}

int64_t CFramePacer::StaticNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
