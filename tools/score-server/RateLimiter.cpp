/*
 * Keeps the times of recent events per key, oldest first, and compares their number with the limit
 * after dropping those that have left the window.
 */
#include "tools/score-server/RateLimiter.h"

CRateLimiter::CRateLimiter(unsigned nLimit, int64_t nWindow) : m_nLimit(nLimit), m_nWindow(nWindow), m_nLastSweep(0) {}

int CRateLimiter::Allow(const std::string& szKey, int64_t nNow) {
    if (m_nLimit == 0) return 1;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Once per window silent keys are removed; the newest time is enough to judge a queue.
    if (nNow - m_nLastSweep >= m_nWindow) {
        for (auto it = m_aEvents.begin(); it != m_aEvents.end();) {
            if (it->second.empty() || it->second.back() <= nNow - m_nWindow) it = m_aEvents.erase(it);
            else ++it;
        }
        m_nLastSweep = nNow;
    }
    std::deque<int64_t>& q = m_aEvents[szKey];
    while (!q.empty() && q.front() <= nNow - m_nWindow) q.pop_front();
    // A refused event is not recorded, so a key is free again as soon as its oldest counted event
    // expires.
    if (q.size() >= m_nLimit) return 0;
    q.push_back(nNow);
    return 1;
}

int CRateLimiter::IsBlocked(const std::string& szKey, int64_t nNow) {
    if (m_nLimit == 0) return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_aEvents.find(szKey);
    if (it == m_aEvents.end()) return 0;
    std::deque<int64_t>& q = it->second;
    while (!q.empty() && q.front() <= nNow - m_nWindow) q.pop_front();
    return q.size() >= m_nLimit;
}
