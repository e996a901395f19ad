// CContest: the base of the seven events. One contest object exists while the
// shell is in its contest state. The shell constructs it by class, calls
// Init(game), then per update step the key bindings (which reach Execute) and
// OnTick with the step length in microseconds, per frame OnDraw; when it
// leaves the contest state it calls Exit, reads m_nScore, m_anParams and
// m_nResult, and destroys the object. A contest ends itself by calling the
// shell's SetState (1 in training, 2 otherwise).
//
// Every resource pointer holds one reference and is given back in Exit.
#pragma once

#include <cstdint>

#include "engine/app/Application.h"
#include "engine/core/Class.h"
#include "engine/core/CommandExec.h"
#include "engine/core/Object.h"
#include "engine/core/TArray.h"

class CKelvadon;
class CSound;
class CSprite;
class CSurface;
class CTextOutDevice;

class CContest : public CObject, public CCommandExec {
    ENGINE_DECLARE_CLASS(CContest)

public:
    // Shared values of m_nState; events use 100 and up for their phases.
    enum {
        STATE_BEFORE = 0,        // intro, getting ready, waiting for the start
        STATE_FINISHED = 1,      // the result stands
        STATE_BLACKOUT = 2,      // the pulse reached m_fBlackoutPulse
        STATE_VERDICT = 3,       // invalid try, passed over or idle (m_nVerdict)
        STATE_DISQUALIFIED = 4,  // the score is forced to 0
        STATE_EVENT = 100
    };

    CContest();
    ~CContest() override;

    // Once after construction; 1 = ready, 0 = failed (resources stay held
    // until Exit).
    virtual int Init(CKelvadon* pGame);
    // Once before the shell reads the results and destroys the contest.
    virtual void Exit();
    // Once per update step; nElapsed in microseconds.
    virtual void OnTick(int64_t nElapsed);
    // Once per drawn frame.
    virtual void OnDraw(const CApplication::Frame& frame);
    // "+rhythm" and "+action", from Execute.
    virtual void OnRhythm(CCommandExec::Tokenizer& cmd, CTextOutDevice* pOut);
    virtual void OnAction(CCommandExec::Tokenizer& cmd, CTextOutDevice* pOut);

    // Handles "+rhythm" and "+action"; everything else returns 0.
    int Execute(const char* szCmd, CTextOutDevice* pOut, CTList<char*>* pList) override;

    // 1 when fLow <= x < fHigh.
    static int IsInRange(float fHigh, float fLow, float x);

    CKelvadon* m_pGame;  // not owned
    int m_nState;
    int m_bRunning;
    int m_bBlackoutEnabled;
    int m_bBlackoutDone;
    int m_bVerdictDone;
    int m_bIdle;
    int64_t m_nEndTime;
    int m_nVerdict;
    CSprite* m_pDisplayT;
    CSprite* m_pDisplayB;
    CSprite* m_pPowerbar;
    CSprite* m_pHearts;
    CSprite* m_pMedals;
    CSprite* m_pKeys;
    CSurface* m_pHead;
    float m_fHeadOffset;
    const char* m_szRating;
    const char* m_szDisqualifiedNote;
    const char* m_szBlackoutNote;
    const char* m_szVerdictNote;
    int m_bShowTime;
    int m_bShowRanges;
    CSound* m_apSounds[12];  // AS_Amb-N ... AS_Medal
    int m_nAmbChannel;
    int m_bAmbAPlayed;
    int m_bAmbEPlayed;
    float m_afTxtY[9];
    float m_afPulse[13];
    float m_fPulseAcc;
    float m_fPulseDec;
    float m_fPulse;
    float m_fBlackoutPulse;
    float m_fHeartPhase;
    float m_fRate;
    unsigned int m_nPresses;
    unsigned int m_nLevel;
    float m_afRange[3];
    int64_t m_nClock;
    int64_t m_nPhaseClock;
    int m_bKeyHelp;
    int64_t m_nPrevPress;
    int64_t m_nLastPress;

    // Read by the shell after Exit.
    unsigned int m_nScore;
    CTArray<int> m_anParams;
    int64_t m_nResult;

    float m_fExitDelay;
};
