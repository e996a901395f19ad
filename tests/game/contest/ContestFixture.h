// A contest driven through the fake host: the host's table, input, clock
// and records are reachable under the contest's own names, so a test reads
// c.vars, c.input, c.now, c.leftTo as before. Also the key presses a tapping
// player makes, and the uneven intervals of a bot's hand.
#pragma once

#include <cstdint>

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

    void Rhythm() {
        CCommandExec::Tokenizer tok("+rhythm");
        this->OnRhythm(tok, nullptr);
    }
    void Action() {
        CCommandExec::Tokenizer tok("+action");
        this->OnAction(tok, nullptr);
    }
    // While the attempt clock runs: presses the rhythm key at every due time
    // up to the clock, nNext (us of the attempt clock, negative: from now)
    // moving on by interval() after each press.
    template <class F>
    void TapDue(int64_t& nNext, F interval) {
        if (!this->m_bRunning) return;
        if (nNext < 0) nNext = this->m_nClock;
        while (this->m_nClock >= nNext) {
            Rhythm();
            nNext += interval();
        }
    }
};

// Factors 1 +/- up to fJitter from a fixed-seed generator, so a bot's uneven
// tapping repeats exactly.
class CBotJitter {
public:
    CBotJitter(unsigned int nSeed, double fJitter) : m_nState(nSeed * 2654435761u + 1), m_fJitter(fJitter) {}
    double operator()() {
        m_nState = m_nState * 6364136223846793005ull + 1442695040888963407ull;
        double u = (double)(m_nState >> 11) / (double)(1ull << 53);
        return 1.0 + m_fJitter * (2 * u - 1);
    }

private:
    uint64_t m_nState;
    double m_fJitter;
};
