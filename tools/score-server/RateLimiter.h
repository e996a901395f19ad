// CRateLimiter: at most a number of events per key (an address, an account)
// within a sliding time window. Thread safe; keys that fell silent are
// forgotten, so the table stays bounded by the traffic of one window.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

class CRateLimiter {
public:
    // nLimit events per nWindow seconds; a limit of 0 lets everything through.
    CRateLimiter(unsigned nLimit, int64_t nWindow);
    // Counts one event at nNow (seconds); 0 when the key is over its limit.
    int Allow(const std::string& szKey, int64_t nNow);
    // 1 when the key has used up its limit at nNow; counts nothing.
    int IsBlocked(const std::string& szKey, int64_t nNow);

private:
    unsigned m_nLimit;
    int64_t m_nWindow;
    int64_t m_nLastSweep;
    std::mutex m_mutex;
    std::map<std::string, std::deque<int64_t>> m_aEvents;
};
