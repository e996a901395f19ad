// A contest driven through the fake host: the host's table, input, clock
// and records are reachable under the contest's own names, so a test reads
// c.vars, c.input, c.now, c.leftTo as before.
#pragma once

#include "game/contest/Contest.h"
#include "tests/game/contest/FakeHost.h"

template <class Base>
class TTestContest : public Base {
public:
    CFakeHost host;
    std::map<std::string, float>& vars = host.vars;
    CScriptedInput& input = host.input;
    int64_t& now = host.now;
    int& mode = host.mode;
    int& kids = host.kids;
    int& trainingPoints = host.trainingPoints;
    float& trainingMultiplier = host.trainingMultiplier;
    int& leftTo = host.leftTo;
    std::list<std::string>& texts = host.texts;

    TTestContest() {
        this->m_pGame = &host;
        this->m_fBlackoutPulse = 1000.0f;
    }

    // One update step of 0.02 s with the events pushed before it.
    void Tick(int64_t us = 20000) {
        Base::OnTick(us);
        input.ClearEvents();
    }
    void Arm() {
        while (this->m_nClock < 0) ++this->m_nClock;
        while (this->m_nPhaseClock < 0) ++this->m_nPhaseClock;
    }
};
