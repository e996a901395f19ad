// CContest: the base of the seven events. One contest object exists while the
// shell is in its contest state. The shell constructs it by class, calls
// Init(game), then per update step the key bindings (which reach Execute) and
// OnTick with the step length in microseconds, per frame OnDraw; when it
// leaves the contest state it calls Exit, reads m_nScore, m_anParams and
// m_nResult, and destroys the object. A contest ends itself by asking its
// host for the results (training) or the standings (otherwise).
//
// The base owns what every event shares: the attempt clock (armed after three
// drawn frames so loading frames stay out of the measurement), the rhythm
// presses, the speed-level machine with its points and level-group bonuses,
// the pulse and blackout, ratings, training and kids adjustments, and the
// head-up display (ContestDisplay.cpp). Events run their own phases first and
// call the base OnTick / OnDraw at the end.
//
// The game is reached only through the host interface (CContestHost), so
// tests drive a contest through a fake host. Resources loaded through the
// loader (LoadResources, LoadSprite ...) are owned by the base, listed apart
// from the pointers that only alias one of them, and given back in Exit;
// the event's own pointers to them are cleared there too.
//
// Shared services for the events (ContestServices.cpp): key-down test,
// per-tick and per-cycle chances, 15-bit random values, clamped frame
// drawing, the loader, the tuning-list builder, the outcome log line, the
// checks of configuration values and the maximum attempt time.
#pragma once

#include <cstdint>

#include "engine/app/Application.h"
#include "engine/core/Class.h"
#include "engine/core/CommandExec.h"
#include "engine/core/Object.h"
#include "engine/core/TArray.h"
#include "game/contest/ContestHost.h"

class CFileSystem;
class CFont;
class CInputDevice;
class CRenderDevice;
class CResource;
class CSound;
class CSoundDevice;
class CSprite;
class CSurface;
class CTextOutDevice;
class CTileMap;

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
    // Messages of a judged attempt (m_nVerdict, state 3).
    enum { VERDICT_INVALID, VERDICT_PASSED_OVER, VERDICT_IDLE, VERDICT_DROPPED, VERDICT_COUNT };
    enum { LEVEL_COUNT = 12, SOUND_COUNT = 12, KEY_ESCAPE = 1, KEY_START = 200, TRY_SLOTS = 3 };
    // Points never exceed seven digits (the highscore and upload fields).
    enum : unsigned int { SCORE_CAP = 9999999u };
    // Text drawing flags of the display rows and the shell's screens
    // (CRenderDevice::TEXT_*; the bits 0x08 and 0x01 have no effect).
    enum : unsigned int {
        TEXT_LEFT_TOP = 73,      // one line, left and top
        TEXT_CENTRED = 74,       // one centred line
        TEXT_CENTRED_ONE = 66,   // one centred line
        TEXT_RIGHT_ONE = 68,     // one right-aligned line
        TEXT_CENTRED_MULTI = 10  // centred, several lines
    };
    // Kinds of resources the loader makes.
    enum { RES_SPRITE, RES_SURFACE, RES_TILEMAP, RES_SOUND };
    // One resource of a loading table. szName is a path when it holds a
    // '/'; otherwise the file is "<prefix>_<name>" in the sport's folder
    // (Data/Surfaces/<folder>/... .spr, .tga or .tlm; Data/Sounds/<folder>/... .ogg).
    // fProgress >= 0 shows that loading progress before the resource.
    struct Load {
        float fProgress;
        int nKind;
        const char* szName;
        void* pSlot;  // CSprite**, CSurface**, CTileMap** or CSound** by kind
        Load(float p, const char* n, CSprite** pp) : fProgress(p), nKind(RES_SPRITE), szName(n), pSlot(pp) {}
        Load(float p, const char* n, CSurface** pp) : fProgress(p), nKind(RES_SURFACE), szName(n), pSlot(pp) {}
        Load(float p, const char* n, CTileMap** pp) : fProgress(p), nKind(RES_TILEMAP), szName(n), pSlot(pp) {}
        Load(float p, const char* n, CSound** pp) : fProgress(p), nKind(RES_SOUND), szName(n), pSlot(pp) {}
    };
    // One entry of a tuning list: the value of g_<prefix>_<szKey> (or the key
    // itself when it starts with "g_") as floor(v * fFactor + 0.5). With
    // nLast >= nFirst, szKey holds one "%02d" and runs over nFirst..nLast.
    struct Tuning {
        const char* szKey;
        float fFactor;
        int nFirst;
        int nLast;
    };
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
    virtual int Init(CContestHost* pGame);
    // Once before the shell reads the results and destroys the contest.
    virtual void Exit();
    // Once per update step; nElapsed in microseconds.
    virtual void OnTick(int64_t nElapsed);
    // Once per drawn frame: the shared display.
    virtual void OnDraw(const CApplication::Frame& frame);
    // "+rhythm" (and its left and right forms) and "+action", from Execute.
    virtual void OnRhythm(CCommandExec::Tokenizer& cmd, CTextOutDevice* pOut);
    virtual void OnAction(CCommandExec::Tokenizer& cmd, CTextOutDevice* pOut);

    // Handles "+rhythm", "+rhythmleft", "+rhythmright", "+action" and
    // "+start" (read through HasKeyDown, so the command itself does
    // nothing); everything else returns 0.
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
    // The level's pulse target, plus g_<P>_PulseRate per press a second above
    // the top level's threshold.
    float GetPulseTarget() const;
    // The top display's clock text: "99:59.99" from 99:59.999999 on,
    // "--:--.--" for a judged attempt, else minutes, seconds and hundredths.
    static void FormatClock(char* szBuf, unsigned int nSize, int64_t nClock, int bJudged);
    // Power-bar frame of segment i: 0 to 2 lit (by level group), 3 to 5 the
    // lighter part that the press rate would justify.
    static int GetPowerbarFrame(unsigned int i, unsigned int nLevel);
    // Sum of the glyph widths of the characters the font has; 0 for null or empty.
    static int GetTextWidth(CFont* pFont, const char* szText, unsigned int nLength);
    // The letters of szText, moved by nOffset pixels, that lie whole inside a
    // box nBox pixels wide: the first's index in *pnFirst, their count in
    // *pnCount; returns the first's x in the box.
    static int FitWholeLetters(CFont* pFont, const char* szText, int nOffset, int nBox, int* pnFirst, int* pnCount);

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

    CContestHost* m_pGame;  // not owned
    int m_nSport;           // sport index (CSportTable); set by the event, else found by class at Init; -1 none
    const char* m_szPrefix; // "SP" ...; "" outside the sport table
    float m_fMaxTime;       // longest attempt in seconds (HasReachedMaxTime)
    int m_nState;
    int m_bRunning;
    int m_bBlackoutEnabled;
    int m_bBlackoutDone;
    int m_bVerdictDone;
    int m_bIdle;
    int64_t m_nEndTime;  // real-time reading when a final state was first seen; -1 unset
    int m_nVerdict;  // VERDICT_...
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
    // Optional per event (0 = off): pulse target added per press a second
    // above the top level's rate (g_<P>_PulseRate), and the press rate above
    // which the points per second no longer grow (g_<P>_ScoreRateMax).
    float m_fPulseRate;
    float m_fScoreRateMax;
    // Set by the event while the athlete waits in the blocks: the pulse and
    // the heart stand still.
    int m_bPulseHeld;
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
    // The host's services; each one is harmless without a host.
    float GetVarFloat(const char* szName) { return m_pGame ? m_pGame->GetVarFloat(szName) : 0.0f; }
    // A time in seconds from the data: NaN and negative read as 0, anything
    // above fMax as fMax, so no damaged value stalls a wait.
    float GetVarSeconds(const char* szName, float fMax);
    static constexpr float kMaxDelaySeconds = 10.0f;
    // The highest animation rate a level table may give, frames per second.
    static constexpr float kMaxFps = 200.0f;
    CInputDevice* GetInput() { return m_pGame ? m_pGame->GetInputDevice() : nullptr; }
    CRenderDevice* GetRenderer() { return m_pGame ? m_pGame->GetRenderDevice() : nullptr; }
    CSoundDevice* GetSounds() { return m_pGame ? m_pGame->GetSoundDevice() : nullptr; }
    int64_t GetRealTime() { return m_pGame ? m_pGame->GetRealTime() : 0; }
    int GetGameMode() { return m_pGame ? m_pGame->GetGameMode() : CContestHost::MODE_TRAINING; }
    int IsKidsEdition() { return m_pGame ? m_pGame->IsKidsEdition() : 0; }
    const char* FindText(const char* szKey) { return m_pGame ? m_pGame->FindText(szKey) : nullptr; }
    const char* GetPlayerName() { return m_pGame ? m_pGame->GetPlayerName() : ""; }
    int GetTrainingPoints() { return m_pGame ? m_pGame->GetTrainingPoints() : 0; }
    float GetTrainingMultiplier() { return m_pGame ? m_pGame->GetTrainingMultiplier() : 1.0f; }
    CFileSystem* GetFileSystem() { return m_pGame ? m_pGame->GetFileSystem() : nullptr; }
    CFont* GetFont(int nWhich) { return m_pGame ? m_pGame->GetContestFont(nWhich) : nullptr; }
    void ShowProgress(float fProgress) {
        if (m_pGame) m_pGame->DrawLoadingProgress(fProgress);
    }

    // Loading (ContestServices.cpp). Each loaded resource is owned by the
    // base and released in Exit, which also clears the slot it was stored
    // in. Sprites and surfaces get the green colour key and are pre-cached;
    // sounds are pre-cached on CHANNEL_ANY. Null (with a log line) when the
    // file is missing or is not of the class asked for.
    CSprite* LoadSprite(const char* szName);
    CSurface* LoadSurface(const char* szName);
    CTileMap* LoadTileMap(const char* szName);
    CSound* LoadSound(const char* szName);
    // Loads a table in order; 0 at the first resource that fails (what was
    // loaded stays owned until Exit).
    int LoadResources(const Load* pTable, unsigned int nCount);
    // The event's top display and key help from the sport table.
    int LoadDisplaySprites();
    // The path of a table entry's file; 0 when it does not fit.
    int ResolvePath(char* szBuf, unsigned int nSize, int nKind, const char* szName) const;
    // Plays once (or looping) on CHANNEL_ANY; the channel used, or -1.
    int PlaySound(CSound* pSound, unsigned int nFlags = 0);
    // Releases *pp when set and clears it (for resources the event holds
    // itself, outside the loader).
    template <class T>
    static void ReleaseRes(T*& p) {
        if (p) {
            p->Release();
            p = nullptr;
        }
    }

    // 1 when this tick's input holds a key press (any key when nCode is 0).
    // The up arrow's code (KEY_START) stands for the start key, whichever
    // key the player bound to it.
    int HasKeyDown(unsigned int nCode);
    // The chance named by a ...Psb key: per tick 1 in floor(5000 / p), per
    // cycle 1 in floor(100 / p). p <= 0 (or a missing key) never happens;
    // a p so large that the divisor is below 1 always happens.
    int Chance(const char* szKey);
    int ChancePerCycle(const char* szKey);
    static int ChanceOf(float fPsb, float fScale);
    // A random value from fLow to fHigh from a 15-bit random number, the
    // range the tuning assumes.
    static float RandomBetween(float fLow, float fHigh);
    // Frame index of a position, clamped to the sprite's frames; -1 for a
    // sprite without frames.
    static int FrameIndex(const CSprite* pSprite, float fFrame);
    // Draws frame floor(fFrame) (clamped) at (x, y) minus its hot spot, colour
    // key on; a sprite without frames is skipped.
    void DrawFrame(CSprite* pSprite, float fFrame, int x, int y);
    // 1 when a cue frame (configuration key) lies in [fPrevPos, fPos) of a
    // looping animation of nCount frames, counting a pass over its end: a
    // cue at frame 0 sounds on every pass.
    int IsLoopCueCrossed(float fPos, float fPrevPos, const char* szKey, int nCount);

    // Configuration checks. Frames per second of every level (g_<P>_Fps00..12):
    // a value that is not above 0 is logged and taken as 1.0, so every
    // animation ends.
    void ReadFps(float afFps[LEVEL_COUNT + 1]);
    // Loops of an idle animation between g_<P>_IdleMin and ...Max; a
    // maximum below the minimum means the minimum.
    int RandomIdleLoops();
    // g_<P>_Trys clamped to the three attempt slots (logged when outside).
    int ReadTrys();
    // A data value turned into a coordinate: non-finite gives 0, the rest is
    // clamped to [nLow, nHigh].
    static int ToCoordinate(float fValue, int nLow, int nHigh);
    // g_<P>_MaxTime in seconds (60 when missing or not above 0) into m_fMaxTime.
    void ReadMaxTime();
    // 1 once the attempt clock has run m_fMaxTime.
    int HasReachedMaxTime() const;
    // Adds points, never beyond SCORE_CAP.
    void AddScore(unsigned int nPoints);
    // A warning line in the host's log.
    void LogWarning(const char* szFormat, ...);

    // Appends a tuning list to m_anParams.
    void AppendTuning(const Tuning* pList, unsigned int nCount);
    // The one outcome line in the log, so a replayed or scripted run can be
    // judged without reading the screen:
    // "<event> over: state S, <result> N<unit>, points P, <count> C".
    void LogOutcome(const char* szEvent, const char* szResult, const char* szUnit, const char* szCount, int nCount);

    // A new attempt starts: rhythm state (presses, rate, press times, level
    // hits, drop timer, bonus timers), the end time and the idle flag are
    // reset, the crowd channel forgotten and the level table restored to
    // what it was after Init (training and kids adjustments applied).
    void ResetForNextAttempt();
    // Keeps the level table as it stands now, for ResetForNextAttempt.
    void KeepFMin();
    // Stops the excited crowd (AS_Amb-E) once when it still plays on
    // m_nAmbChannel, and forgets the channel.
    void StopExcitedCrowd();

    // The level machine and the points of one tick (OnTick step 8).
    void EvaluateRhythm(int64_t nElapsed);
    // Base part of the tuning list, appended by Exit.
    void AppendBaseParams();
    // Draws every frame (nFrame < 0) or one frame of a sprite at its hot spot taken as screen position.
    void DrawInPlace(CSprite* pSprite, int nFrame, unsigned int nFlags);
    void DrawRow(CFont* pFont, const char* szText, int nRow, unsigned int nFlags);
    void DrawKeyNames();
    void DrawTextAt(CFont* pFont, const char* szText, int l, int t, int r, int b, unsigned int nFlags,
                    int nOffsetX = 0);

private:
    struct Owned {
        CResource* pRes;
        int nKind;
        void* pSlot;  // where the event keeps it (cleared at release), or null
    };
    CResource* LoadOwned(int nKind, const char* szPath, void* pSlot);
    void ReleaseOwned();

    CTArray<Owned> m_aOwned;
    float m_afFMinKept[LEVEL_COUNT];
};
