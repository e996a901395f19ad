// CShotput: the hammer throw, a stationary event on a fixed background.
// After the intro the player presses Up to step into the circle; rhythm
// presses raise the speed level, which turns the thrower faster; the action
// key pressed during a turn asks for the release, which happens when that
// turn ends. The frame of the turn the key was pressed on (the hammer in
// front of the thrower is best) and the level at the press decide the range;
// a release at a frame whose table value is 0 or less is a fumble. Three
// tries (g_HA_Trys, 1 to 3), the best try's points count; m_nResult is the
// longest range in thousandths of a metre.
//
// The athlete sprites carry the ground point between the feet as hot spot
// and are drawn with it on the circle's centre (ATHLETE_X, ATHLETE_Y); the
// blink overlays are drawn at the same point. The landing marker is drawn at
// (120 - shown range, 65) minus its hot spot. Every resource is loaded
// through the base and owned there; m_pAnim, m_pOverlay and m_pMarker only
// alias them.
#pragma once

#include "game/contest/Contest.h"

class CSound;
class CSprite;
class CSurface;

class CShotput : public CContest {
    ENGINE_DECLARE_CLASS(CShotput)

public:
    enum {
        STATE_STANDING = 100,
        STATE_WINDUP = 101,
        STATE_TURNING = 102,
        STATE_STOPPING = 103,
        STATE_THROW = 104,
        STATE_FUMBLE = 105,
        STATE_FLIGHT = 106,
        STATE_LANDING = 107,
        STATE_LONG_IDLE = 108,
        STATE_TRY_OVER = 109
    };
    // Frame tables cover release frames 0 to FRAME_SLOTS - 1.
    enum { FRAME_SLOTS = 11, KEY_UP = 200, ATHLETE_X = 150, ATHLETE_Y = 452 };
    enum {
        SPR_START, SPR_CYCLE, SPR_STOP, SPR_THROW, SPR_LOOK_CYCLE, SPR_LOOK_DOWN, SPR_FALL, SPR_HAMMER_LAND,
        SPR_IDLE_BLINK, SPR_IDLE1_START, SPR_IDLE1_STOP, SPR_IDLE1_CYCLE, SPR_IDLE1_BLINK, SPR_COUNT
    };
    enum {
        SND_TURN, SND_THROW, SND_HAM_FLY1, SND_HAM_FLY2, SND_HAM_LAND, SND_FUMBLE_START, SND_FUMBLE_HIT,
        SND_FUMBLE_BIRDS, SND_IDLE1, HA_SOUND_COUNT
    };

    CShotput();
    ~CShotput() override;

    int Init(CContestHost* pGame) override;
    void Exit() override;
    void OnTick(int64_t nElapsed) override;
    void OnDraw(const CApplication::Frame& frame) override;
    void OnAction(CCommandExec::Tokenizer& cmd, CTextOutDevice* pOut) override;

    // The range of a release at the stored release frame and level (0 below
    // level 1), with a fresh random factor at every call.
    float RangeFactor();
    // The landing marker's offset for a range: DispRangeMin at 0 m,
    // DispRangeMax at the longest range the tables allow.
    float ShownRange(float fRange);
    // The longest range the tables allow (0 when they allow none).
    float MaxRange();
    // The cue key of the blink and the landing sounds: g_HA_Snd_Ham_Fly2
    // when the key is missing (reads 0), as older configurations have it.
    const char* CueKey(const char* szKey);

    CSprite* m_pAnim;  // aliases one of m_apSprites
    float m_fAnimPos;
    CSprite* m_pOverlay;  // blink over the athlete, or null; aliases
    float m_fOverlayPos;
    CSprite* m_pMarker;  // HA_Hammer_Land while the hammer lands and after, or null; aliases
    float m_fMarkerPos;
    int m_nIdleWanted;
    int m_nIdleDone;
    int m_bTurningBegun;
    int m_bReleaseRequested;
    float m_fReleaseFrame;
    unsigned int m_nReleaseLevel;
    float m_fRange;
    float m_fShownRange;
    int64_t m_nStandingTime;
    int64_t m_nFlightTime;
    int64_t m_nTryEndTime;
    int m_nTry;
    unsigned int m_anTryPoints[TRY_SLOTS];
    float m_afRangePower[LEVEL_COUNT];
    float m_afRangeFrameRed[FRAME_SLOTS];
    float m_afRangeFrameYellow[FRAME_SLOTS];
    float m_afRangeFrameGreen[FRAME_SLOTS];
    float m_afFps[LEVEL_COUNT + 1];
    int m_nTrys;

    CSurface* m_pBackground;
    CSprite* m_apSprites[SPR_COUNT];
    CSound* m_apHaSounds[HA_SOUND_COUNT];

private:
    void TickState(int64_t nElapsed, float s);
    void TickTurning(float s);
    void TickBlackout(int64_t nElapsed, float s);
    void TickLongIdle(float s);
    void TickOverlays(float s);
    void StartTry();
    void EndTry();
    void JudgeTry(int nVerdict);
    void SetAnim(int nSprite);
    void StartOverlay(int nSprite);
    // Advances the current animation at its own rate (times fScale); 1 when
    // it has reached its end (a sprite without frames has ended at once).
    int Advance(float s, float fScale = 1.0f);
    int FrameCount(const CSprite* pSprite) const;
    float FrameFps(const CSprite* pSprite) const;
    void HoldLastFrame();
    int IsAnim(int nSprite) const { return m_pAnim && m_pAnim == m_apSprites[nSprite]; }
    float ThrowFpsFac();
};
