// CContest: the base of the seven events. One contest object exists while the
// shell is in its contest state. The shell constructs it by class, calls
// Init(game), then per update step the key bindings (which reach Execute) and
// OnTick with the step length in microseconds, per frame OnDraw; when it
// leaves the contest state it calls Exit, reads m_nScore, m_anParams and
// m_nResult, and destroys the object. A contest ends itself by calling the
// shell's SetState (1 in training, 2 otherwise).
//
// The base owns what every event shares: the attempt clock (armed after three
// drawn frames so loading frames stay out of the measurement), the rhythm
// presses, the speed-level machine with its points and level-group bonuses,
// the pulse and blackout, ratings, training and kids adjustments, and the
// head-up display (ContestDisplay.cpp). Events run their own phases first and
// call the base OnTick / OnDraw at the end.
//
// Every resource pointer holds one reference and is given back in Exit. The
// game services (configuration, input events, real-time clock, sound, the
// shell's state change) are reached through protected virtual hooks, so tests
// can drive a contest without a window.
#pragma once

#include <cstdint>

#include "engine/app/Application.h"
#include "engine/core/Class.h"
#include "engine/core/CommandExec.h"
#include "engine/core/Object.h"
#include "engine/core/TArray.h"

class CFileSystem;
class CFont;
class CInputDevice;
class CKelvadon;
class CRenderDevice;
class CSound;
class CSoundDevice;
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
    enum { LEVEL_COUNT = 12, SOUND_COUNT = 12, KEY_ESCAPE = 1 };
    // Indices of m_apSounds, in load order.
    enum {
        SND_AMB_N, SND_AMB_A, SND_AMB_E, SND_AMB_S, SND_AMB_RN, SND_AMB_RG, SND_AMB_RB,
        SND_BONUS, SND_DEFAULTED, SND_BLINK, SND_TRAINED, SND_MEDAL
    };
    // Indices of m_afTxtY.
    enum { TXT_SPORT, TXT_NAME, TXT_FINISHED, TXT_RANGETIME, TXT_DISQUALIFIED, TXT_BLACKOUT, TXT_RESULT,
           TXT_BONUS, TXT_TRY, TXT_COUNT };

    CContest();
    ~CContest() override;

    // Once after construction; 1 = ready, 0 = failed (what was loaded stays
    // held until Exit).
    virtual int Init(CKelvadon* pGame);
    // Once before the shell reads the results and destroys the contest.
    virtual void Exit();
    // Once per update step; nElapsed in microseconds.
    virtual void OnTick(int64_t nElapsed);
    // Once per drawn frame: the shared display.
    virtual void OnDraw(const CApplication::Frame& frame);
    // "+rhythm" and "+action", from Execute.
    virtual void OnRhythm(CCommandExec::Tokenizer& cmd, CTextOutDevice* pOut);
    virtual void OnAction(CCommandExec::Tokenizer& cmd, CTextOutDevice* pOut);

    // Handles "+rhythm" and "+action"; everything else returns 0.
    int ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pList) override;

    // 1 when fLow <= x < fHigh.
    static int IsInRange(float fHigh, float fLow, float x);
    // 1 when the configured frame number szKey lies in [fPrevPos, fPos).
    int IsCueCrossed(float fPos, float fPrevPos, const char* szKey);

    // Ratings: 2 good, 1 fair, 0 bad.
    int GetRatingClass(unsigned int nScore) const;
    const char* GetRatingText(unsigned int nScore);
    void PlayRatingReaction();
    // 3 gold, 2 silver, 1 bronze, 0 none, from the stored training points.
    int GetTrainingMedal();
    void ApplyTraining();
    void ApplyKidsMode();
    // Largest R such that fRate meets FMin(1) ... FMin(R).
    unsigned int GetRateLevel(float fRate) const;
    // The top display's clock text: "99:59.99" from 99:59.999999 on,
    // "--:--.--" for a judged attempt, else minutes, seconds and hundredths.
    static void FormatClock(char* szBuf, unsigned int nSize, int64_t nClock, int bJudged);
    // Power-bar frame of segment i: 0 to 2 lit (by level group), 3 to 5 the
    // lighter part that the press rate would justify.
    static int GetPowerbarFrame(unsigned int i, unsigned int nLevel);
    // Sum of the glyph widths of the characters the font has; 0 for null or empty.
    static int GetTextWidth(CFont* pFont, const char* szText, unsigned int nLength);

    // Reads the level tables, pulse table and text rows of prefix szPrefix
    // ("SP", ...): what every event's Init does before its own values.
    void ReadTables(const char* szPrefix);
    void ReadTextRows(const char* szPrefix);
    // Reads FMin01..12 again (after a false start the penalties are forgotten).
    void ReadFMin(const char* szPrefix);
    // 1 when the state counts as final for the exit rule.
    int IsFinalState() const;

    // The previous level group of the bonus rule, shared by all contests of a
    // run (-1 none), and the key-help animation position.
    static int ms_nPrevGroup;
    static float ms_fKeyHelpPos;

    CKelvadon* m_pGame;  // not owned
    int m_nState;
    int m_bRunning;
    int m_bBlackoutEnabled;
    int m_bBlackoutDone;
    int m_bVerdictDone;
    int m_bIdle;
    int64_t m_nEndTime;  // real-time reading when a final state was first seen; -1 unset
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
    CSound* m_apSounds[SOUND_COUNT];
    int m_nAmbChannel;
    int m_bAmbAPlayed;
    int m_bAmbEPlayed;

    float m_afFMin[LEVEL_COUNT];
    unsigned int m_anSMin[LEVEL_COUNT];
    unsigned int m_anSMax[LEVEL_COUNT];
    float m_afFPen[LEVEL_COUNT];
    float m_afTDwn[LEVEL_COUNT];
    unsigned int m_anScore[LEVEL_COUNT];
    float m_fScoreDiffFac;
    unsigned int m_nScoreFair;
    unsigned int m_nScoreGood;
    unsigned int m_anSIA[4];
    float m_afSIATime[3];
    float m_afSIATimer[3];
    float m_fBonusTimer;
    int m_nBonusIndex;
    int m_nFall;
    unsigned int m_nLevelHits;
    int64_t m_nDropTimer;

    float m_afTxtY[TXT_COUNT];
    float m_afPulse[LEVEL_COUNT + 1];
    float m_fPulseAcc;
    float m_fPulseDec;
    float m_fPulse;
    float m_fBlackoutPulse;
    float m_fHeartPhase;
    float m_fRate;
    unsigned int m_nPresses;
    unsigned int m_nLevel;
    float m_afRange[3];
    int64_t m_nClock;       // attempt clock, microseconds; negative = not armed
    int64_t m_nPhaseClock;  // time spent in state 0, microseconds; negative = not armed
    int m_bKeyHelp;
    int64_t m_nPrevPress;
    int64_t m_nLastPress;

    // Read by the shell after Exit.
    unsigned int m_nScore;
    CTArray<int> m_anParams;
    int64_t m_nResult;

    float m_fExitDelay;

protected:
    // Game services; tests override them to run a contest without a window.
    virtual float GetVarFloat(const char* szName);
    virtual CInputDevice* GetInput();
    virtual CRenderDevice* GetRenderer();
    virtual CSoundDevice* GetSounds();
    // Real-time clock in microseconds (not the game ticks).
    virtual int64_t GetRealTime();
    virtual int GetGameMode();
    virtual int IsKidsEdition();
    virtual const char* FindText(const char* szKey);
    virtual void LeaveContest(int nShellState);
    virtual const char* GetPlayerName();
    virtual int GetTrainingPoints();
    virtual float GetTrainingMultiplier();
    virtual CFileSystem* GetFileSystem();
    // 0 normal, 1 message, 2 score font; null draws no text.
    virtual CFont* GetFont(int nWhich);

    // Resource helpers: null when the resource cannot be created. Sprites and
    // surfaces get the green colour key and are pre-cached; sounds are
    // pre-cached on CHANNEL_ANY.
    CSprite* LoadSprite(const char* szName);
    CSurface* LoadSurface(const char* szName);
    CSound* LoadSound(const char* szName);
    // Plays once (or looping) on CHANNEL_ANY; the channel used, or -1.
    int PlaySound(CSound* pSound, unsigned int nFlags = 0);
    // Releases *pp when set and clears it.
    template <class T>
    static void ReleaseRes(T*& p) {
        if (p) {
            p->Release();
            p = nullptr;
        }
    }

    // The level machine and the points of one tick (OnTick step 8).
    void EvaluateRhythm(int64_t nElapsed);
    // Base part of the tuning list, appended by Exit.
    void AppendBaseParams();
    // Draws every frame (nFrame < 0) or one frame of a sprite at its hot spot taken as screen position.
    void DrawInPlace(CSprite* pSprite, int nFrame, unsigned int nFlags);
    void DrawRow(CFont* pFont, const char* szText, int nRow, unsigned int nFlags);
    void DrawTextAt(CFont* pFont, const char* szText, int l, int t, int r, int b, unsigned int nFlags,
                    int nOffsetX = 0);

};
