// CSprint: the 100 m dash. After the intro the player presses Up to go to
// the marks; the starter calls ready and set and fires the gun after a random
// wait. Rhythm presses build the speed level, which drives the run along an
// isometric track that scrolls under the athlete; the clock stops when the
// athlete (looking ten speed units ahead) reaches the finish, 50 units short
// of g_SP_FinishDistance. A press before the gun is a false start and costs
// an attempt. m_nResult is the time in microseconds; the points come from
// the rhythm (the contest base). Everything but the scene and the loading
// list is the track events' shared run-up (CRunUpEvent).
#pragma once

#include "game/events/track/RunUpEvent.h"

class CSurface;
class CSprite;
class CTileMap;

class CSprint : public CRunUpEvent {
    ENGINE_DECLARE_CLASS(CSprint)

public:
    // Event phases (m_nState).
    enum { STATE_MARKS = 100, STATE_GUN = 101, STATE_RUNNING = 102, STATE_FALSESTART = 103, STATE_IDLE = 104 };

    CSprint();
    ~CSprint() override;

    int Init(CContestHost* pGame) override;
    void Exit() override;
    void OnDraw(const CApplication::Frame& frame) override;

    CSurface* m_pBackground;
    CSurface* m_pGrass;
    CSprite* m_pTrackTiles;
    CTileMap* m_pTrackMap;
};
