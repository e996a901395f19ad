// A weightlifting contest on the fake host: its files written in memory with
// the frame counts and rates the generator gives them, the configuration
// either small and explicit (rule tests) or the shipped data/Weight.cfg
// (the bot), and steps that tick and draw like the game (the pulse moves
// in the draw).
#pragma once

#include <string>

#include "game/events/stationary/Weightlifting.h"
#include "tests/game/contest/ContestFixture.h"

typedef TTestContest<CWeightlifting> CTestLift;

namespace weight_test {

// Writes every file the event loads onto the host (before UseFiles' start).
bool WriteLiftFiles(CFakeHost& host);
// The shipped configuration (global and weightlifting values) into vars;
// false when the files cannot be read.
bool LoadShippedConfig(CFakeHost& host);
// One update step and one drawn frame of 0.02 s.
void Step(CTestLift& c);
void Press(CTestLift& c);

}  // namespace weight_test
