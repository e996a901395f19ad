// The engine clock: monotonic microseconds since Init, read from
// std::chrono::steady_clock. A counter that jumps back adds nothing, so two
// readings in a row never go backwards. Each timer keeps its own previous
// reading, so several timers do not steal time from each other.
// Main thread only; not locked.
//
// For reproducible runs the clock can be switched to a fixed step: it then
// stands still and moves on by exactly the step on every AdvanceFixedStep
// (the game frame calls it once per presented frame).
#pragma once

#include <cstdint>

class CTimer {
public:
    CTimer();

    // Clears the accumulated time and takes one reading, so the first GetTime
    // counts from here.
    void Init();
    // Microseconds since Init (with a fixed step: the sum of the steps taken).
    int64_t GetTime();
    // Counter ticks per second, low 32 bits.
    unsigned int GetFrequency() const;

    // nStepMicros > 0 switches to the fixed-step clock, 0 back to real time.
    void SetFixedStep(int64_t nStepMicros);
    int64_t GetFixedStep() const { return m_nFixedStep; }
    // Moves the fixed-step clock on by one step; no effect on the real clock.
    void AdvanceFixedStep();

private:
    static int64_t ReadCounter();

    int m_bHighRes;
    int64_t m_nTicks;
    int64_t m_nFrequency;
    int64_t m_nPrevious;     // last counter reading, or -1 before the first
    int64_t m_nFixedStep;    // microseconds per step, 0 = real time
    int64_t m_nFixedTime;    // microseconds of the fixed-step clock
};
