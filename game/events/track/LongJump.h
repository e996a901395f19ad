// CLongJump: up to three attempts, each a run-up driven by the rhythm presses
// without a gun (Up steps onto the runway, the first presses start the run),
// a take-off on "+action" inside the zone before the pit, the flight with the
// view following to the pit, and the landing. A take-off before the zone is
// a fault (the athlete falls), running past its end an overstep; both void
// the attempt. A blackout costs one attempt. The score is the best attempt's
// (rhythm points plus points for the range), m_nResult the best range in
// thousandths of a metre.
//
// The zone, the range tables and the range rule are CTakeoffZone's, shared
// with the javelin. The run-up, idle animations, the end pose's blink and the
// crowd's cues are the run-up base's.
#pragma once

#include "game/events/track/RunUpEvent.h"
#include "game/events/track/TakeoffZone.h"

class CLongJump : public CRunUpEvent {
    ENGINE_DECLARE_CLASS(CLongJump)

public:
    enum {
        STATE_STANDING = 100, STATE_RUNUP = 101, STATE_FLIGHT = 102, STATE_OVERSTEP = 103, STATE_FAULT = 104,
        STATE_LANDED = 105, STATE_IDLE = 106
    };
    enum { JUMP_FALL, JUMP_START, JUMP_CYCLE, JUMP_LAND, JUMP_COUNT };
    enum { EXTRA_END_HAPPY, EXTRA_END_UNHAPPY, EXTRA_END_COUNT };
    enum { SND_TRESPASS, SND_JUMP_START, SND_JUMP_CYCLE, SND_JUMP_LAND, SND_FAULT_START, SND_FAULT_CYCLE,
           SND_FAULT_LAND, JUMP_SOUND_COUNT };
    enum { START_DISTANCE = 80 };

    CLongJump();
    ~CLongJump() override;

    int Init(CContestHost* pGame) override;
    void Exit() override;
    void OnTick(int64_t nElapsed) override;
    void OnDraw(const CApplication::Frame& frame) override;
    void OnAction(CCommandExec::Tokenizer& cmd, CTextOutDevice* pOut) override;

    // The range of a take-off at m_fTakeoff, level m_nJumpLevel and frame
    // m_nTakeoffFrame, before the display scale.
    float ComputeRange();

    int64_t m_nVerdictTime;
    unsigned int m_anTryScore[TRY_SLOTS];
    int m_nJumpCycles;
    int m_nTrackTiles;
    float m_fFlightOffset;
    float m_fCamera;
    float m_fTakeoff;
    float m_fRange;
    float m_fLandPos;
    unsigned int m_nJumpLevel;
    int m_nTakeoffFrame;
    float m_fFlightDuration;
    float m_fFlightTime;
    float m_fFlightSpeed;
    float m_fTrackLen;
    float m_fRangeScale;   // g_JU_RangeMultiplier
    float m_fDispMin, m_fDispMax;
    int m_bAmbAOnce;       // AS_Amb-A has sounded in this contest
    CTakeoffZone m_Zone;
    CSurface* m_pTrack1;
    CSurface* m_pTrack2;
    CSurface* m_pStart;
    CSurface* m_pBunker;
    CSprite* m_pTrackTiles;
    CTileMap* m_pTrackMap;
    CSprite* m_apJump[JUMP_COUNT];
    CSprite* m_apJumpShadow[JUMP_COUNT];
    CSprite* m_apEndShadow[EXTRA_END_COUNT];
    CSound* m_apJumpSounds[JUMP_SOUND_COUNT];

protected:
    void TickEventState(int64_t nElapsed, float dt, float fPrev) override;
    void OnStandingTooLong() override;
    void TickPastFinish() override;
    void TickBlackoutState(float dt) override;

private:
    CSprite* JumpShadowOf(CSprite* pAnim);
    void SwitchJump(CSprite* pAnim);
    void Overstep();
    void TickFlight(float dt, float fPrev);
    void TickOverstep(float dt);
    void TickFault(float dt, float fPrev);
    void TickDecided(int64_t nElapsed, float dt);
    void HoldLastFrame();
    void NextAttempt(int bAfterBlackout);
    // The on-screen flight speed that lands the athlete at m_fLandPos.
    float FlightSpeed() const;
};
