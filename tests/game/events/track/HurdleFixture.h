// A hurdle race on the fake host: the shipped configuration (global and
// hurdle files, read from the source tree), the files its Init loads made
// in memory with the real animations' frame counts and speeds, and helpers
// that bring the athlete to a run and tap and jump like a player.
#pragma once

#include <memory>
#include <string>

#include "game/events/track/HurdleRace.h"
#include "tests/game/contest/ContestFixture.h"

namespace hurdle_test {

class CTestHurdle : public TTestContest<CHurdleRace> {
public:
    // Configuration and files; extra "set" lines override the shipped ones.
    // bInit false leaves Init to the test.
    explicit CTestHurdle(const std::string& extra = "", bool bInit = true);

    // Gives the resources back, so the next contest loads its own files
    // rather than finding these in the resource cache.
    ~CTestHurdle() override { Exit(); }

    bool bReady = false;
    // Ticks from the contest's start through "up", ready, set and the gun.
    void ToGun();
    // One tick; presses the rhythm key when due (every nInterval us of the
    // attempt clock, 0 none).
    void Step(int64_t nInterval);
    // Ticks until the state is final or nMaxTicks pass.
    void RunOut(int nMaxTicks = 3000);
    void Jump();

    int64_t m_nNextPress = -1;
};

// Contests get their run-time class from the allocation, so they are made
// with new (the sport table finds the hurdle race by that class).
std::unique_ptr<CTestHurdle> MakeHurdle(const std::string& extra = "", bool bInit = true);

// One bot run: steady tapping at fRate a second (jitter: each interval
// varies by up to that fraction), a jump when the distance still to go to
// the next hurdle's judged point falls below fJumpAt (negative: never).
struct BotResult {
    int nState;
    double fSeconds;
    unsigned int nPoints;
    int nCleared, nTouched, nKnocked;
};
BotResult RunBot(double fRate, double fJitter, double fJumpAt, unsigned int nSeed = 1, const std::string& extra = "");

}  // namespace hurdle_test
