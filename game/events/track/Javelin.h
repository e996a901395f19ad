// CJavelin: the javelin throw. Three attempts, each a run-up driven by the
// rhythm presses towards the throwing zone, the release on "+action", the
// flight, whose length in time grows with the level at the release, and
// the javelin coming down into the landing sector. The range follows the
// long jump's rule on the javelin's fields (CTakeoffZone, shared with the
// long jump): release position in the zone, level, a random factor. A
// release before the zone or at level 0 goes nowhere (range 0, the attempt
// counts); running past the foul line without releasing is an overstep and
// voids the attempt. The score is the best attempt's score, m_nResult the
// best range in thousandths of a metre.
//
// The run-up (standing, the run chain, the waiting clocks, the crowd) is the
// track events' shared base (CRunUpEvent, without a gun); the javelin adds
// its two idle animations, the release, flight, landing and verdict phases,
// its own blackout run-out (a blackout costs one attempt) and the braking
// after the release: the speed falls in level units and never below 0, the
// step follows the speed, and the athlete stops when the speed is 0.
//
// Ownership: every sprite, surface, map and sound is loaded through the
// contest base, which releases them in Exit; m_pJavelin, m_pAnim, m_pShadow
// and m_pEndAnim only alias them.
#pragma once

#include "game/events/track/RunUpEvent.h"
#include "game/events/track/TakeoffZone.h"

class CSound;
class CSprite;
class CSurface;
class CTileMap;

class CJavelin : public CRunUpEvent {
    ENGINE_DECLARE_CLASS(CJavelin)

public:
    // Event phases (m_nState).
    enum {
        STATE_STANDING = 100,  // at the start, waiting for the first level
        STATE_RUNUP = 101,
        STATE_OVERSTEP = 102,  // the run-out past the foul line
        STATE_RELEASE = 103,   // the throw animation
        STATE_FLIGHT = 104,    // the athlete watches the javelin fly
        STATE_LANDING = 105,   // it comes down
        STATE_DECIDED = 106,   // the range is shown
        STATE_IDLE1 = 107,
        STATE_IDLE2 = 108
    };
    enum { THROW_M, THROW_S, LOOK_CYCLE, LOOK_DOWN, THROW_COUNT };
    enum { TRACK_01, TRACK_02, START, BUNKER, SURFACE_COUNT };
    enum { SND_IDLE1, SND_IDLE2, SND_TRESPASS, SND_THROW, SND_FLY1, SND_FLY2, SND_LAND1, SND_LAND2,
           JAVELIN_SOUND_COUNT };
    // The start of every attempt, in track units.
    static constexpr float kStartDistance = 42.0f;
    // Braking after the release, levels per second (release and flight, then
    // landing): the athlete comes to a stand at about his release point.
    static constexpr float kBrakeRelease = 7.5f;
    static constexpr float kBrakeLanding = 6.8f;

    CJavelin();
    ~CJavelin() override;

    int Init(CContestHost* pGame) override;
    void Exit() override;
    void OnDraw(const CApplication::Frame& frame) override;
    void OnAction(CCommandExec::Tokenizer& cmd, CTextOutDevice* pOut) override;

    // The range of the release stored in m_fThrowPos, m_nThrowLevel and
    // m_nThrowFrame, before the display scale (draws one random number).
    float ComputeRange();
    // Where the landed javelin is drawn, in screen pixels left of the
    // athlete's drawing column, for a range before the display scale.
    float LandPosition(float fRange) const;

    unsigned int m_anTryScore[TRY_SLOTS];
    int64_t m_nVerdictTime;
    int m_nTrackTiles;
    float m_fTrackLen;  // tiles x 150
    float m_fRange;     // the attempt's range, metres once the release is scaled
    float m_fLandPos;
    float m_fFlightTime;
    float m_fThrowPos;
    unsigned int m_nThrowLevel;
    int m_nThrowFrame;
    float m_fFlyingTimeFac;
    float m_fRangeMultiplier;
    float m_fRangePointMultiplier;
    float m_fDispRangeMin, m_fDispRangeMax;
    CTakeoffZone m_Zone;
    CSprite* m_pJavelin;  // alias of m_pJavelinLand while it is shown
    float m_fJavelinFrame;

    CSurface* m_apSurfaces[SURFACE_COUNT];
    CSprite* m_apThrow[THROW_COUNT];
    CSprite* m_apThrowShadow[THROW_COUNT];
    CSprite* m_apIdle2[IDLE_COUNT];        // start, stop, cycle (idle 1 is the base's m_apIdle)
    CSprite* m_apIdleShadow[2][IDLE_COUNT];
    CSprite* m_apIdleBlink[2];
    CSprite* m_pJavelinLand;
    CSprite* m_pTrackTiles;
    CTileMap* m_pTrackMap;
    CSound* m_apJavelinSounds[JAVELIN_SOUND_COUNT];

protected:
    void TickEventState(int64_t nElapsed, float dt, float fPrev) override;
    void TickAlongTrack(int64_t nElapsed, float dt) override;
    void TickBlackoutState(float dt) override;
    void OnStandingTooLong() override;
    void MaybeIdle() override;
    void MoveAlongTrack() override;

private:
    void ValidateConfig();
    void Brake(float fPerSecond, float dt);
    void Switch(CSprite* pAnim, CSprite* pShadow);
    CSprite* EndPose() const;
    void TickOverstep(float dt);
    void TickRelease(float dt, float fPrev);
    void TickFlight(float dt);
    void TickLanding(float dt, float fPrev);
    void TickDecided(int64_t nElapsed);
    void TickIdle(int nWhich, float dt, float fPrev);
    void TickEndOverlay(float dt);
    void AdvanceJavelin(float dt);
    void NextAttempt(int bAfterBlackout);
    void DrawJavelin();
};
