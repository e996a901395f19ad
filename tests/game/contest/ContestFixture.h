// A contest with its game services replaced: configuration from a table,
// input events pushed by the test, a real-time clock the test moves, and the
// shell's state change recorded.
#pragma once

#include <list>
#include <map>
#include <string>

#include "game/contest/Contest.h"
#include "game/shell/Kelvadon.h"
#include "tests/support/ScriptedInput.h"

template <class Base>
class TTestContest : public Base {
public:
    std::map<std::string, float> vars;
    CScriptedInput input;
    int64_t now = 1000000;
    int mode = CKelvadon::MODE_TRAINING;
    int kids = 0;
    int trainingPoints = 0;
    float trainingMultiplier = 1.0f;
    int leftTo = -1;

    TTestContest() { this->m_fBlackoutPulse = 1000.0f; }

    float GetVarFloat(const char* szName) override {
        auto it = vars.find(szName);
        return it == vars.end() ? 0.0f : it->second;
    }
    CInputDevice* GetInput() override { return &input; }
    int64_t GetRealTime() override { return now; }
    int GetGameMode() override { return mode; }
    int IsKidsEdition() override { return kids; }
    const char* FindText(const char* szKey) override {
        texts.push_back(szKey);
        return texts.back().c_str();
    }
    void LeaveContest(int nState) override { leftTo = nState; }
    int GetTrainingPoints() override { return trainingPoints; }
    float GetTrainingMultiplier() override { return trainingMultiplier; }

    // One update step of 0.02 s with the events pushed before it.
    void Tick(int64_t us = 20000) {
        Base::OnTick(us);
        input.ClearEvents();
    }
    void Arm() {
        while (this->m_nClock < 0) ++this->m_nClock;
        while (this->m_nPhaseClock < 0) ++this->m_nPhaseClock;
    }
    std::list<std::string> texts;
};
