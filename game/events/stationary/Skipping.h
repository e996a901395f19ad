// CSkipping: rope skipping, the first event of every game. One continuous
// attempt on a fixed background: after the intro the player presses Up and
// stands ready (107); the first rhythm press starts the rope (105), and the
// speed level of the presses drives the skipping (100), from level 9 the
// fast double-unders (102). Dropping out of the fast rope costs one of the
// g_RS_Fall saves; without saves, after g_RS_TGreenSave seconds of fast
// skipping it trips the athlete (101). A run that reached level 5 ends when
// he stops (106, then the breathless animation in 1); a shorter run leaves
// him out of breath (108) and ready again. Standing 15 s without starting
// disqualifies (4). The attempt clock runs from the first skip and stops at
// the end; it is the result (microseconds). g_RS_MaxTime ends a run as a
// stop does. In training the event awards a training point once the score
// reaches the value of the medal held.
//
// Every sprite is drawn in place (hot spot = screen position); the overlay
// is a blink drawn over the athlete and runs from frame 0 (-1 = none).
#pragma once

#include "game/contest/Contest.h"

class CSound;
class CSprite;
class CSurface;

class CSkipping : public CContest {
    ENGINE_DECLARE_CLASS(CSkipping)

public:
    enum {
        STATE_SKIPPING = 100,
        STATE_FALL = 101,
        STATE_FAST = 102,
        STATE_IDLE1 = 103,
        STATE_IDLE2 = 104,
        STATE_START = 105,
        STATE_STOP = 106,
        STATE_READY = 107,
        STATE_BREATHLESS = 108
    };
    // The sprites in load order.
    enum {
        SPR_IDLE1_START, SPR_IDLE1_STOP, SPR_IDLE1_CYCLE, SPR_IDLE1_BLINK,
        SPR_IDLE2_START, SPR_IDLE2_STOP, SPR_IDLE2_CYCLE, SPR_IDLE2_BLINK,
        SPR_BLESS_START, SPR_BLESS_CYCLE, SPR_BLESS_STOP,
        SPR_ROPE_START, SPR_IDLE_BLINK, SPR_ROPE_STOP, SPR_ROPE_CYCLE, SPR_ROPE_FAST, SPR_ROPE_FALL,
        SPR_ROPE_FALL_BLINK, SPR_COUNT
    };
    enum { RS_FSTEP, RS_ROPE_N, RS_ROPE_F, RS_FALL_S, RS_FALL_I, RS_IDLE1, RS_IDLE2, RS_BLESS, RS_SOUND_COUNT };
    enum { KEY_UP = 200 };
    // Standing ready: the crowd grows restless, then the athlete is defaulted.
    static constexpr int64_t kCrowdWait = 10000000;
    static constexpr int64_t kDefaultWait = 15000000;
    // The slowest a breathless animation plays, so it always ends.
    static constexpr float kMinBreathlessFps = 0.5f;

    CSkipping();
    ~CSkipping() override;

    int Init(CContestHost* pGame) override;
    void Exit() override;
    void OnTick(int64_t nElapsed) override;
    void OnDraw(const CApplication::Frame& frame) override;

    CSprite* m_pAnim;     // aliases one of m_apSprites
    CSprite* m_pOverlay;  // aliases a blink sprite, or null
    float m_fAnimPos;
    float m_fOverlayPos;  // -1 = no overlay
    float m_afFps[LEVEL_COUNT + 1];
    int m_nRepeatsWanted;
    int m_nRepeatsDone;
    int m_bFastReached;
    int m_bStarted;
    int m_bTrainingAwarded;
    int64_t m_nStandingTime;
    int64_t m_nFastTime;
    CSurface* m_pBackground;
    CSprite* m_apSprites[SPR_COUNT];
    CSound* m_apRopeSounds[RS_SOUND_COUNT];
    int m_nBLessCntY;
    int m_nBLessCntR;
    float m_fBLessDecY;
    float m_fBLessDecR;
    float m_fBLessVelY;
    float m_fBLessVelR;
    float m_fIdle1Psb;
    float m_fIdle2Psb;
    float m_fIdle1BlinkPsb;
    float m_fIdle2BlinkPsb;
    float m_fIdle0BlinkPsb;
    float m_fFallBlinkPsb;
    // State 1 after a fall holds the fall's last frame and only blinks;
    // after a finished run it plays the breathless animation.
    int m_bFell;
    // Which training sound the point was given with (SND_TRAINED or
    // SND_MEDAL), -1 before.
    int m_nTrainingSound;

private:
    void SetAnim(int nSprite);
    int FrameCount(const CSprite* pSprite) const;
    int IsAnim(int nSprite) const { return m_pAnim && m_pAnim == m_apSprites[nSprite]; }
    // Advances a one-shot animation at its own rate; 1 once it has ended.
    int AdvanceOnce(float s);
    // Advances a loop by fFrames; 1 when it wrapped. Cues of the pass sound.
    int AdvanceLoop(float fFrames, const char* szCue1, int nSound1, const char* szCue2, int nSound2);
    void PlayRope(int nSound);
    void StartOverlay(int nSprite);
    void EnterReady(int bResetStanding);
    void StartRun();
    void StartBreathless(int nWanted);
    void Finish();
    int IsTimeUp() const;

    void AwardTraining();
    void TickReady();
    void TickSkipping(float s);
    void TickFast(int64_t nElapsed, float s);
    void TickFall(float s);
    void TickStop(float s);
    void TickFinished(float s);
    void TickBreathless(float s);
    // One breathless animation step at fFps; 1 once the Stop part has ended.
    int AdvanceBreathless(float s, float fFps, int bWithStop);
    void TickIdle(float s, int nStart, int nCycle, int nStop, int nBlink, const char* szCue, int nSound,
                  float fBlinkPsb);
    void TickOverlay(float s);
};
