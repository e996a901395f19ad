// Fake contests for the shell tests: one class per sport, registered like
// the real events, recording what the shell did with them.
#pragma once

#include <cstdint>

#include "engine/core/Class.h"
#include "game/contest/Contest.h"

struct Journal {
    int nInits = 0;
    int nExits = 0;
    int nDestroyed = 0;
    int nActions = 0;
    int bEndFromTick = 0;  // the next OnTick ends the contest itself
    int bInTick = 0;
    int bDestroyedInTick = 0;
    int bFailInit = 0;
};
extern Journal g_j;

// Points: 10 x (sport + 1) + the player's slot, so every player and sport
// gets its own value.
class CFakeContest : public CContest {
    ENGINE_DECLARE_CLASS(CFakeContest)
public:
    int m_nSport = -1;
    ~CFakeContest() override;
    int Init(CContestHost* pGame) override;
    void Exit() override;
    void OnTick(int64_t) override;
    void OnAction(CCommandExec::Tokenizer&, CTextOutDevice*) override;
};

#define FAKE_SPORT_DECLARE(N)                   \
    class CFakeSport##N : public CFakeContest { \
        ENGINE_DECLARE_CLASS(CFakeSport##N)     \
    };
FAKE_SPORT_DECLARE(0)
FAKE_SPORT_DECLARE(1)
FAKE_SPORT_DECLARE(2)
FAKE_SPORT_DECLARE(3)
FAKE_SPORT_DECLARE(4)
FAKE_SPORT_DECLARE(5)
FAKE_SPORT_DECLARE(6)

// Makes the shell play the fake classes as its seven sports.
void UseFakeSports();
