// CHurdleRace: the 110 m hurdles. The start, false starts, the run, the
// finish (at g_HR_FinishDistance itself), the run-out, idle animations, end
// pose and blackout are the track events' shared run-up (CRunUpEvent); the
// hurdle race adds a row of hurdles, a jump on "+action" judged early, right
// or late against the next standing hurdle, hurdles touched (after a bad
// jump) or knocked over (without one, costing two levels), and bonus points
// for right jumps with a larger one for three in a row.
//
// Hurdles are passed by the look-ahead point p = distance + 10 x speed: a
// hurdle at position P is judged once, in the tick in which p first reaches
// P - 20. The intervals of p that the ticks test join without gaps (also
// over the extra distance of a jump), and p only counts forward, so no
// hurdle is skipped or judged twice. m_nResult is the time in microseconds.
#pragma once

#include "game/events/track/RunUpEvent.h"

class CSound;
class CSprite;
class CSurface;
class CTileMap;

class CHurdleRace : public CRunUpEvent {
    ENGINE_DECLARE_CLASS(CHurdleRace)

public:
    // Event phases (m_nState).
    enum { STATE_MARKS = 100, STATE_GUN = 101, STATE_RUNNING = 102, STATE_JUMP = 103, STATE_FALSESTART = 104,
           STATE_IDLE = 105 };
    // Verdicts of a jump for the next hurdle.
    enum { JUMP_EARLY = -1, JUMP_RIGHT = 0, JUMP_LATE = 1, JUMP_NONE = 2 };
    enum { SND_JUMP, SND_LAND, SND_TOUCH, SND_KNOCK, SND_BOUNCE1, SND_BOUNCE2, HURDLE_SOUND_COUNT };
    // More hurdles than this are cut off (a 110 m race has ten).
    enum { MAX_HURDLES = 64 };
    // The judged point of a hurdle lies this far before its drawn position.
    static constexpr float kJudgeAhead = 20.0f;

    struct Hurdle {
        float fPosition;   // track distance; moves when a knocked hurdle slides
        float fFallFrame;  // frame of the hurdle sprite shown; 0 standing
        float fFallSpeed;  // frames per second of the fall; 0 not falling
        float fSlide;      // units per second it is pushed along the track
        int bDown;         // touched or knocked: it falls and lies, and is never judged again
        int bPassed;       // the athlete's look-ahead point has passed it
        int bRewarded;     // a right jump at it has earned its bonus
        int nBounce;       // SND_BOUNCE1 after a touch, SND_BOUNCE2 after a knock
    };

    CHurdleRace();
    ~CHurdleRace() override;

    int Init(CContestHost* pGame) override;
    void Exit() override;
    void OnDraw(const CApplication::Frame& frame) override;
    void OnAction(CCommandExec::Tokenizer& cmd, CTextOutDevice* pOut) override;

    int m_bJumpOK;
    int m_nOKStreak;
    unsigned int m_nHurdles;
    Hurdle* m_aHurdles;  // owned, m_nHurdles records (null when there are none)
    int m_nJumpVerdict;
    CSound* m_pHurdleSound;  // alias of the touch or knock sound last played; null none
    CSurface* m_pBackground;
    CSurface* m_pGrass;
    CSprite* m_pTrackTiles;
    CTileMap* m_pTrackMap;
    CSprite* m_pHurdleSprite;
    CSprite* m_pJump;
    CSprite* m_pJumpShadow;
    CSound* m_apHurdleSounds[HURDLE_SOUND_COUNT];
    float m_fDistanceAddJump;
    float m_fJumpLate, m_fJumpOK, m_fJumpEarly;
    float m_fPassPos;  // look-ahead point up to which the hurdles have been tested
    int m_nCleared, m_nTouched, m_nKnocked;

protected:
    void TickEventState(int64_t nElapsed, float dt, float fPrev) override;
    void TickAlongTrack(int64_t nElapsed, float dt) override;
    void OnNewAttempt() override;
    void DrawBesideAthlete(int s, int bInFront) override;

private:
    int AllocateHurdles();
    void PlaceHurdles();
    void ValidateConfig();
    void Judge(float p);
    void PassHurdle(Hurdle& h);
    void TickHurdles(float dt);
    void TickBonus();
    // The longest idle animation in seconds (start, the most loops, stop).
    float LongestIdle() const;
};
