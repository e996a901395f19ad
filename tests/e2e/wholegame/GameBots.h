// The events' bots at three skills, as input-script segments for whole
// games: each writes one player's turn at one event, from the frame the
// contest starts to the frame by which it has surely been left, so that a
// game is the turns one after another with the shell's keys between them.
//
// A skill is a tapping pace (Left and Right in turn every so many frames)
// with the action timing that pace needs (measured on the real program with
// the shipped data; the tables are in GameBots.cpp). Every turn ends with
// rhythm keys or Enter well after the event's last possible end, so the
// contest leaves on the first key after its exit delay and the next key of
// the game meets the standings screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/sprint/SprintRun.h"

namespace wholegame {

enum Skill { WEAK, MIDDLING, STRONG, SKILL_COUNT };
enum { SPORT_COUNT = 7 };

const char* SkillName(Skill k);

// The shell's delays a turn waits for, in frames: the kids edition gives
// more time to get going (g_ContestIntroDelay) and to read the results
// (g_ContestExitDelay, g_ContestTryFinishDelay).
struct Delays {
    int64_t nUp;    // from the contest's start to a safe Up
    int64_t nLate;  // added to every wait for a result to stand
};
extern const Delays kNormalDelays, kKidsDelays;

// One turn from nStart (the frame the contest starts); returns the frame
// by which the contest has been left. Null for an event the bots do not
// play yet.
typedef int64_t (*TurnFn)(sprint_e2e::Script& s, Skill k, int64_t nStart, const Delays& d);
struct EventBot {
    const char* szOutcome;  // the event's outcome line begins "<szOutcome> over:"
    TurnFn pfnTurn;
};
// By sport index.
const EventBot& Bot(int nSport);
// Every event has its bot.
bool AllEventsPlayable();

// Configuration overrides of a game run: fixed start delays and no idle
// animations, so that the frames of a script are known when it is written.
extern const char* const kGameCfg;

// The outcome lines of the log in order: event name and points.
struct TurnOutcome {
    std::string szEvent;
    int nState;
    unsigned nPoints;
};
std::vector<TurnOutcome> ParseOutcomes(const std::string& log);
// The lines of the log that begin with szPrefix, in order.
std::vector<std::string> LinesStartingWith(const std::string& log, const std::string& szPrefix);

}  // namespace wholegame
