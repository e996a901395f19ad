// CWeightlifting: the clean and jerk on a fixed platform. Up steps the
// lifter to the bar; rhythm presses build the speed level, and the lift
// follows it in three phases, each judged when its animation loop ends:
// the pull (red) goes to the chest once the level is above 4, the hold
// (yellow) goes overhead once it is above 8, and the push (green) is
// complete at the first loop end below level 9. Falling to level 4 or below
// at the chest drops the bar (a failed lift, 0 points); falling to 0 in the
// pull puts the bar down for another try while the clock waits. The points
// are the rhythm points of the contest base; m_nResult is the time of a
// completed lift in microseconds, 0 for any other end. The display shows the
// weight the lift has reached, from the configuration.
//
// The athlete animation and the blink overlay only alias sprites the base
// loaded and owns; Exit clears them.
#pragma once

#include "game/contest/Contest.h"

class CSound;
class CSprite;
class CSurface;

class CWeightlifting : public CContest {
    ENGINE_DECLARE_CLASS(CWeightlifting)

public:
    enum {
        STATE_PROLOG = 100,  // stepping to the bar
        STATE_READY = 101,   // at the bar, the attempt live
        STATE_RED = 102,     // the pull
        STATE_TO_CHEST = 103,
        STATE_YELLOW = 104,  // the hold at the chest
        STATE_OVERHEAD = 105,
        STATE_GREEN = 106,   // the push overhead
        STATE_PUT_DOWN = 107,
        STATE_GIVE_UP = 108  // the bar put down in the pull; the lifter tries again
    };
    enum {
        ANIM_PROLOG, ANIM_START, ANIM_RED, ANIM_GREEN, ANIM_YELLOW, ANIM_DROP, ANIM_STOP, ANIM_TRANS1, ANIM_TRANS2,
        ANIM_BLINK, ANIM_BLINK2, ANIM_COUNT
    };
    enum { SND_RED, SND_GREEN, SND_YELLOW, SND_TRANS1, SND_TRANS2, SND_DROP, SND_DUMBBELL, SND_DUMBBELL2,
           WL_SOUND_COUNT };
    enum { KEY_UP = 200 };
    enum { PHASE_NONE, PHASE_RED, PHASE_YELLOW, PHASE_GREEN };
    // Where the lifter's ground point is drawn.
    enum { ANCHOR_X = 400, ANCHOR_Y = 480 };

    CWeightlifting();
    ~CWeightlifting() override;

    int Init(CContestHost* pGame) override;
    void Exit() override;
    void OnTick(int64_t nElapsed) override;
    void OnDraw(const CApplication::Frame& frame) override;

    // Kilograms the lift shows: by the phase reached and the top level of the
    // push; 0 before the pull and after a drop or a blackout.
    int GetWeight();

    CSprite* m_pAnim;     // alias
    CSprite* m_pOverlay;  // alias; rests on frame 0 between blinks
    float m_fAnimPos;
    float m_fOverlayPos;
    int m_nRedCycles;
    int m_nYellowCycles;
    int m_nGreenCycles;
    int64_t m_nStandingTime;
    int m_bDropSoundPlayed;
    int m_bStopSoundPlayed;
    int m_bOverlayPlaying;
    CSurface* m_pBackground;
    CSprite* m_apAnims[ANIM_COUNT];
    CSound* m_apLiftSounds[WL_SOUND_COUNT];
    float m_afFps[LEVEL_COUNT + 1];

    int m_nPhaseReached;  // PHASE_...
    unsigned int m_nPeakLevel;  // highest level of the push
    int m_bFailed;        // dropped, defaulted or blacked out: result 0
    int m_nWeightRow;     // y of the weight text row

private:
    void SwitchTo(int nAnim);
    // Advances the animation at its own rate (fFps < 0) or at fFps; 1 when
    // it passed its end (a sprite without frames has always ended).
    int Advance(float dt, float fFps = -1.0f);
    int AnimFrames() const;
    void HoldLastFrame();
    float LevelFps() const;
    // The phase sound every g_WL_Snd_<szPhase>_Cycles loops; 0 or less never.
    void PhaseSound(const char* szKey, int nCycles, int nSound);
    void PlayLift(int nSound);
    void TryBlink(int nAnim, const char* szPsb);
    // The bar falls at the chest (or the time ran out before overhead).
    void DropBar();
    void TickReady(float dt);
    void TickBlackout(float dt);
    void TickOverlay(float dt);
};
