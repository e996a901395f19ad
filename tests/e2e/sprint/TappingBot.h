// CTappingBot: writes the rhythm presses of a sprinter as input-script lines
// ("<frame> key <keyname> down|up"), alternating the two rhythm keys at a
// steady interval, optionally with seeded jitter. Times are microseconds of
// the game clock and become frames with the run's -timestep; the rounding
// error is carried from press to press, so the mean rate stays exact even
// when the interval is not a whole number of frames.
#pragma once

#include <cstdint>
#include <string>

class CTappingBot {
public:
    struct Settings {
        int64_t nTimestep = 20000;    // microseconds per frame (the run's -timestep)
        double fRate = 4.0;           // presses per second
        double fJitter = 0.0;         // each interval varies by up to +/- this fraction (0.4 = 40 %)
        unsigned int nSeed = 1;       // jitter generator seed
        int64_t nHold = 40000;        // microseconds a key stays down (at least one frame)
        const char* szKeyA = "left";  // the two rhythm keys, pressed in turn
        const char* szKeyB = "right";
    };

    explicit CTappingBot(const Settings& s);

    // Appends the presses that start in [nStart, nEnd) microseconds of the
    // run (nStart is the first press) to *pOut; returns how many.
    int Write(int64_t nStart, int64_t nEnd, std::string* pOut);

    // Frame of a time in microseconds (rounded to the nearest frame).
    int64_t FrameOf(int64_t nMicros) const;

private:
    // Next jitter factor in [1 - fJitter, 1 + fJitter].
    double NextFactor();

    Settings m_s;
    uint64_t m_nRng;
    int m_nPresses;
};
