// CFramePacer: holds the run loop to a frame rate by sleeping until the next
// frame deadline. Deadlines follow each other at the interval, counted from
// the previous deadline rather than from the frame's end, so a frame that
// runs a little late is made up by the next one and the mean rate stays
// exact; a loop that falls more than one interval behind (a stall, a slow
// load) starts afresh instead of racing to catch up. Times are microseconds
// of std::chrono::steady_clock, not of the engine timer, which may run on a
// fixed step. Main thread only.
#pragma once

#include <cstdint>

class CFramePacer {
public:
    CFramePacer();

    // Microseconds from one frame start to the next; 0 or less turns pacing
    // off and forgets the deadline.
    void SetInterval(int64_t nMicros);
    int64_t GetInterval() const { return m_nInterval; }

    // Microseconds to wait at nNow until the next frame may start, and moves
    // the deadline on. The first call after pacing starts waits 0.
    int64_t NextWait(int64_t nNow);
    // Sleeps as NextWait says for the current time.
    void Wait();

    // The steady clock in microseconds.
    static int64_t StaticNow();

private:
    int64_t m_nInterval;
    int64_t m_nDeadline;  // start of the frame about to run; -1 before the first
};
