// CSprint: the 100 m dash. After the intro the player presses Up to go to
// the marks; the starter calls ready and set and fires the gun after a random
// wait. Rhythm presses build the speed level, which drives the run along an
// isometric track that scrolls under the athlete; the clock stops when the
// athlete (looking ten speed units ahead) reaches the finish. A press before
// the gun is a false start and costs an attempt. m_nResult is the time in
// microseconds; the points come from the rhythm (the contest base).
#pragma once

#include "game/contest/Contest.h"

class CSound;
class CSprite;
class CSurface;
class CTileMap;

class CSprint : public CContest {
    ENGINE_DECLARE_CLASS(CSprint)

public:
    // Event phases (m_nState).
    enum { STATE_MARKS = 100, STATE_GUN = 101, STATE_RUNNING = 102, STATE_FALSESTART = 103, STATE_IDLE = 104 };
    enum { RUN_START_S, RUN_START_M, RUN_STOP_S, RUN_STOP_M, RUN_CYCLE, RUN_COUNT };
    enum { IDLE_START, IDLE_STOP, IDLE_CYCLE, IDLE_COUNT };
    enum { END_HAPPY, END_HAPPY_BLINK, END_UNHAPPY, END_UNHAPPY_BLINK, END_COUNT };
    enum { SND_IDLE1, SND_READY, SND_SET, SND_STARTER, SND_JUMPSTART, SND_FINISH, SND_FSTEP, SND_FSTEP2,
           SPRINT_SOUND_COUNT };
    enum { KEY_UP = 200 };

    CSprint();
    ~CSprint() override;

    int Init(CKelvadon* pGame) override;
    void Exit() override;
    void OnTick(int64_t nElapsed) override;
    void OnDraw(const CApplication::Frame& frame) override;

    CSprite* m_pAnim;
    CSprite* m_pEndAnim;
    CSprite* m_pShadow;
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
    CSurface* m_pBackground;
    CSurface* m_pGrass;
    CSprite* m_pTrackTiles;
    CTileMap* m_pTrackMap;
    CSprite* m_apRun[RUN_COUNT];
    CSprite* m_apRunShadow[RUN_COUNT];
    CSprite* m_apIdle[IDLE_COUNT];
    CSprite* m_apEnd[END_COUNT];
    CSound* m_apSprintSounds[SPRINT_SOUND_COUNT];
    float m_afFps[LEVEL_COUNT + 1];

protected:
    // A random wait between "set" and the gun, in seconds.
    float RandomGoTime();
    // 1 when the chance named by a ...Psb key comes up this tick.
    int Chance(const char* szKey);
    // 1 when this tick's input holds a key press (any key when nCode is 0).
    int HasKeyDown(unsigned int nCode);

private:
    void SwitchTo(CSprite* pAnim);
    CSprite* ShadowOf(CSprite* pAnim);
    void Advance(float dt);
    int AnimEnded() const;
    void Countdown(float dt);
    void MaybeIdle();
    void TickRunning(float dt, float fPrev);
    void TickFalseStart(int64_t nElapsed);
    // One step of the run-out (Start_S, Start_M, Cycle, Stop_M, Stop_S) at an
    // animation end; 0 when Run_Stop_S has ended (the caller decides).
    int RunOutStep(int bStartMoving);
    // The athlete stands after a false start: counts the wait and takes the
    // key press that continues.
    void StandAfterFalseStart(int64_t nElapsed);
    void TickIdle(float dt, float fPrev);
    void TickBlackout();
    void DrawAt(CSprite* pSprite, float fFrame, int x, int y);
};
