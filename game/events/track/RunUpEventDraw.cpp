// The track scene and the start texts every run-up event draws.
#include <cstring>

#include "engine/core/NumberUtil.h"
#include "engine/devices/RenderDevice.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "engine/media/TileMap.h"
#include "game/contest/TextFormat.h"
#include "game/events/track/RunUpEvent.h"
#include "game/events/track/StripBand.h"

namespace {
// The grass band repeats every (290, -145) pixels; the display's bars
// repaint every row above 65 and from 535 on.
const CStripBand kGrass(290, -145, 4, 65, 535);
}  // namespace

// Order matters here: each layer covers the ones before it, so the extras passed 0 lie under the
// athlete and those passed 1 on top. Without m_pAnim the track map and extras are skipped too.
void CRunUpEvent::DrawTrackScene(CSurface* pBackground, CSurface* pGrass, CSprite* pTrackTiles, CTileMap* pTrackMap) {
    CRenderDevice* r = GetRenderer();
    int s = EngineFloatToInt(m_fSpeed * 10.0f);
    if (r) {
        if (pBackground) r->DrawSurface(0, 65, pBackground, 0, nullptr);
        if (pGrass) {
            // One track unit moves the grass 2 pixels right and 1 up, so 145 units make one whole
            // band step and the distance can wrap: m = 144 draws at (-652, 241), then m = 0 at
            // (-940, 385).
            int m = EngineFloatToInt(m_fDistance) % 145;
            kGrass.Draw(r, pGrass, 2 * m - 940, 385 - m);
        }
    }
    // Speed shifts the athlete ahead, left and down, by s track units: s = 0 gives (450, 359), s =
    // 50 gives (350, 409).
    int ax = 2 * (225 - s), ay = s + 359;
    if (m_pAnim) {
        DrawFrame(m_pShadow, m_fFrame, ax, ay);
        if (r && pTrackMap && pTrackTiles)
            r->DrawTileMap(pTrackMap, pTrackTiles,
                           EngineFloatToInt(2.0 * (m_fDistance - m_fFinish) + 172.0 + m_nTrackMapX),
                           EngineFloatToInt((m_fFinish - m_fDistance) + static_cast<double>(m_nTrackMapY)), 1, 68, -34,
                           nullptr);
        DrawBesideAthlete(s, 0);
        DrawFrame(m_pAnim, m_fFrame, ax, ay);
        DrawBesideAthlete(s, 1);
    }
    if (m_pEndAnim) DrawFrame(m_pEndAnim, m_fEndFrame, ax, ay);
}

void CRunUpEvent::DrawStartTexts() {
    CFont* fMsg = GetFont(CContestHost::FONT_MESSAGE);
    if (!m_bNoGun) {
        if (m_nState == m_States.nFalseStart) {
            DrawRow(fMsg, FindText("game_jump_the_gun"), m_nFalseStartRow, TEXT_CENTRED);
        } else if (m_nState != STATE_DISQUALIFIED) {
            const char* text = nullptr;
            // Zero or less also passes the 1.0 test, so "set" must be tested before "ready": 0.4
            // shows ready, -0.2 set, 1.5 nothing.
            if (m_bRunning && m_nClock <= 1000000) text = FindText("game_go");
            else if (m_fReadyTime <= 0) text = FindText("game_set");
            else if (m_fReadyTime <= 1.0f) text = FindText("game_ready");
            if (text) DrawRow(fMsg, text, TXT_BONUS, TEXT_CENTRED);
        }
    }
    // m_nTry counts from 0, so the first attempt shows no text and m_nTry = 1 shows 2.
    if (m_nTry > 0 && m_nState == STATE_BEFORE) {
        const char* fmt = FindText("game_try");
        if (fmt) {
            char buf[128];
            FormatText(buf, sizeof buf, fmt, "d", m_nTry + 1);
            DrawRow(fMsg, buf, TXT_TRY, TEXT_CENTRED);
        }
    }
}
