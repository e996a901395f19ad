// A javelin on the fake host: the shipped configuration (global and javelin
// files, read from the source tree), the files its Init loads made in
// memory with the real animations' frame counts and speeds, and helpers
// that bring the athlete onto the runway and tap and release like a player.
#pragma once

#include <memory>
#include <string>

#include "game/events/track/Javelin.h"
#include "tests/game/contest/ContestFixture.h"

namespace javelin_test {

class CTestJavelin : public TTestContest<CJavelin> {
public:
    // Configuration and files; extra "set" lines override the shipped ones.
    // bInit false leaves Init to the test; bKids plays the kids edition
    // (with data/kids.cfg read after the javelin's file, as the game does).
    explicit CTestJavelin(const std::string& extra = "", bool bInit = true, bool bKids = false);
    // Gives the resources back, so the next contest loads its own files
    // rather than finding these in the resource cache.
    ~CTestJavelin() override { Exit(); }

    bool bReady = false;
    // Ticks from the intro through "up" to standing at the start.
    void ToStanding();
    // One tick; presses the rhythm key when due (every nInterval us of the
    // attempt clock, 0 none).
    void Step(int64_t nInterval);
    // Ticks with the rhythm key every nInterval us until the state leaves
    // the run-up or nMaxTicks pass; releases once the look-ahead point is
    // within fReleaseBefore units of the foul line (negative: never).
    void RunUp(int64_t nInterval, float fReleaseBefore, int nMaxTicks = 2000);
    // Ticks without input until the attempt is decided or voided.
    void ToVerdict(int nMaxTicks = 2000);
    // Waits out the verdict and presses a key: the next attempt (or the end).
    void Continue();
    void Throw();
    float FoulLine() const { return m_Zone.End(); }
    float P() const { return LookAhead(); }

    int64_t m_nNextPress = -1;
};

// Contests get their run-time class from the allocation, so they are made
// with new (the sport table finds the javelin by that class).
std::unique_ptr<CTestJavelin> MakeJavelin(const std::string& extra = "", bool bInit = true, bool bKids = false);

// One bot attempt: tapping at fRate a second (jitter: each interval varies
// by up to that fraction), the release fBefore units before the foul line
// (negative: never), the attempt's range and points.
struct BotResult {
    int nState;
    float fRange;
    unsigned int nPoints;
    unsigned int nLevel;  // at the release
};
BotResult RunBot(double fRate, double fJitter, float fBefore, unsigned int nSeed = 1, const std::string& extra = "",
                 bool bKids = false);
// A bot that taps at fRate until fStopBefore units before the foul line,
// then stops and releases as soon as the level has fallen to 0 while the
// athlete still runs.
BotResult RunLevelZeroBot(double fRate, float fStopBefore);

}  // namespace javelin_test
