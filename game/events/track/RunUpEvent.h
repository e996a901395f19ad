// CRunUpEvent: what the track events share, between CContest and the
// sprint, hurdle race, long jump and javelin. It holds the athlete's
// animation set (loaded by the sport's prefix: Run_Start_S, Run_Start_M,
// Run_Stop_S, Run_Stop_M, Run_Cycle with their _Shad shadows, the three
// Idle1 sprites and the four End sprites), the start (intro, "up" to the
// marks, ready, set, the gun after a random wait, false starts and the
// attempts they cost), the run-animation chain driven by the speed level,
// idle animations, the finish with its run-out, the blackout run-out, the
// end pose with its blink, and the step cues.
//
// An event on this base sets its hooks in its constructor (state numbers,
// finish offset, wait-time rules, "no gun"), loads its own resources after
// LoadRunUp, handles its own states in TickEventState and draws its extras
// in DrawBesideAthlete. OnTick runs the shared phases, then the event's
// state, the finish test and the end pose, then the contest base.
//
// Every new attempt goes through CContest::ResetForNextAttempt (rhythm state,
// end time, idle flag, crowd channel, the level table as it was after Init).
#pragma once

#include "game/contest/Contest.h"

class CSound;
class CSprite;
class CSurface;
class CTileMap;

// Not a class of the registry: each event registers with CContest as its
// base, so the class list shows the events as the contest's.
class CRunUpEvent : public CContest {
public:
    enum { RUN_START_S, RUN_START_M, RUN_STOP_S, RUN_STOP_M, RUN_CYCLE, RUN_COUNT };
    enum { IDLE_START, IDLE_STOP, IDLE_CYCLE, IDLE_COUNT };
    enum { END_HAPPY, END_HAPPY_BLINK, END_UNHAPPY, END_UNHAPPY_BLINK, END_COUNT };
    enum { SND_IDLE1, SND_READY, SND_SET, SND_STARTER, SND_JUMPSTART, SND_FINISH, SND_FSTEP, SND_FSTEP2,
           RUN_SOUND_COUNT };
    enum { KEY_UP = 200 };

    // The event's numbers of the shared phases; -1 for a phase it does not
    // have (the marks and false start without a gun).
    struct States {
        int nMarks;       // on the marks: ready, set, the gun
        int nGun;         // waiting for the first level (after the gun)
        int nRunning;     // the run
        int nFalseStart;  // run-out after a press before the gun
        int nIdle;        // an idle animation
    };

    CRunUpEvent();
    ~CRunUpEvent() override;

    // The contest base, the prefixed tables, Fps, training and kids
    // adjustments, text rows, distances, attempts and the first go time.
    int Init(CContestHost* pGame) override;
    void Exit() override;
    void OnTick(int64_t nElapsed) override;

    States m_States;
    // Hooks, set by the event's constructor.
    float m_fFinishOffset;     // taken off g_<P>_FinishDistance (sprint 50)
    int m_bWaitFromMarks;      // the wait counts in every state and is reset when the run starts, not at the gun
    int m_bSlowingStops;       // the switch to Run_Stop_M at level 0 (and back to standing) clears m_bMoving
    int m_bNoGun;              // "up" goes straight to the standing phase with the attempt live
    float m_fSpeedFollow;      // share of the level the speed follows per tick
    float m_fStartDistance;    // where the athlete stands during the intro (track units)
    int m_nFalseStartRow;      // text row of the false-start message (TXT_...)
    const char* m_szIdleSound; // path of the idle animation's sound
    int m_nTrackMapX, m_nTrackMapY;  // track map offsets of DrawTrackScene

    CSprite* m_pAnim;     // alias of one of the sprites below
    CSprite* m_pEndAnim;  // alias
    CSprite* m_pShadow;   // alias
    float m_fFrame;
    float m_fEndFrame;
    int64_t m_nWaitTime;
    int64_t m_nRestartTime;
    float m_fReadyTime;
    float m_fGoTime;
    float m_fIdleDelay;
    float m_fDistance;
    float m_fSpeed;
    int m_bMoving;
    int m_bBlinking;
    int m_bReadyPlayed;
    int m_bSetPlayed;
    int m_bEndPose;
    int m_bCountdown;
    int m_nIdleCycles;
    int m_nIdleCount;
    int m_nResumeState;
    float m_fDistanceAdd;
    float m_fDistanceFac;
    float m_fFinish;
    int m_nFinishCycles;
    int m_nTrys;
    int m_nTry;
    // Frames of Run_Start_S the athlete moves to on the marks (the crouch
    // into the blocks) and at "Set" (hips up); g_<P>_MarksFrame and
    // g_<P>_SetFrame, clamped to the sprite, 0 = the first frame.
    float m_fMarksFrame;
    float m_fSetFrame;
    CSprite* m_apRun[RUN_COUNT];
    CSprite* m_apRunShadow[RUN_COUNT];
    CSprite* m_apIdle[IDLE_COUNT];
    CSprite* m_apEnd[END_COUNT];
    CSound* m_apRunSounds[RUN_SOUND_COUNT];
    float m_afFps[LEVEL_COUNT + 1];

protected:
    // The animation set: the run sprites at fRun, their shadows at fShadow,
    // the idle sprites at fIdle, the end sprites at fEnd (progress values;
    // -1 keeps the one shown). Sets m_pAnim and m_pShadow to Run_Start_S.
    int LoadRunUpSprites(float fRun, float fShadow, float fIdle, float fEnd);
    // The idle sound, then (with a gun) the start sounds and the finish, and
    // the two step sounds; fFinish is shown before the finish sound.
    int LoadRunUpSounds(float fFirst, float fFinish);
    // g_<P>_<szName> (for the hooks' keys).
    const char* Key(char* szBuf, unsigned int nSize, const char* szName) const;
    // The gun's delay after "Set", drawn between the event's GoMinTime and GoMaxTime.
    void DrawGoTime();

    // Event states other than the shared ones (and 0, 1, 2); default nothing.
    virtual void TickEventState(int64_t nElapsed, float dt, float fPrev);
    // The standing athlete waited 15 s at level 0; default: defaulted, disqualified.
    virtual void OnStandingTooLong();
    // The run passed the finish; default: the finish run cycles, then the
    // run-out to the end pose (state 1).
    virtual void TickPastFinish();
    // The blackout state (2) of each tick; default: the run-out to the end
    // pose, after which the state is final and the contest ends.
    virtual void TickBlackoutState(float dt);
    // The athlete is back at the start for another attempt.
    virtual void OnNewAttempt() {}
    // An idle animation may start (standing, or on the marks before "set");
    // default: Idle1 with chance g_<P>_IdlePsb, in the base's idle state.
    virtual void MaybeIdle();
    // Each tick's move along the track, before the phases; default: while
    // m_bMoving, the level's step and the speed following the level.
    virtual void MoveAlongTrack();
    // Every tick after the phases, the distance changes and the finish test,
    // before the end pose and the contest base (which may end the contest
    // in this tick): for what an event does along the track (hurdles).
    virtual void TickAlongTrack(int64_t /*nElapsed*/, float /*dt*/) {}
    // Drawn before (bInFront 0) and after (1) the athlete; s is the
    // athlete's look-ahead offset in screen units.
    virtual void DrawBesideAthlete(int /*s*/, int /*bInFront*/) {}

    void SwitchTo(CSprite* pAnim);
    CSprite* ShadowOf(CSprite* pAnim);
    void Advance(float dt);
    int AnimEnded() const;
    // The athlete's look-ahead position (distance + 10 x speed).
    float LookAhead() const { return m_fDistance + 10.0f * m_fSpeed; }
    // One step of the run-out (Start_S, Start_M, Cycle, Stop_M, Stop_S) at an
    // animation end; 0 when Run_Stop_S has ended (the caller decides).
    int RunOutStep(int bStartMoving);
    // The end pose after the run-out: state 1, happy or unhappy by g_<P>_ScoreHappy.
    void EnterEndPose();
    // Background, grass, shadow, track map, the athlete and the end pose;
    // then the start texts (ready, set, go, jump the gun, the attempt).
    void DrawTrackScene(CSurface* pBackground, CSurface* pGrass, CSprite* pTrackTiles, CTileMap* pTrackMap);
    void DrawStartTexts();

private:
    void CountWait(int64_t nElapsed);
    void Countdown(float dt);
    void CutIdleShort();
    void ReadStartFrames();
    void MoveToStartPose(float dt);
    void TickIntro();
    void TickMarks(float dt);
    void TickGun(float dt);
    void TickRunning(float dt, float fPrev);
    void TickFalseStart(int64_t nElapsed);
    void StandAfterFalseStart(int64_t nElapsed);
    void TickIdle(float dt, float fPrev);
    void TickFinished(float dt);
    void TickBlackout();
    void TickEndPose(float dt);
    int IsHappy() const;
};
