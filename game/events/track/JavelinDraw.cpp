// The javelin's scene: the two track strips, the start and the runway's end
// with the landing sector, the zone marks, the athlete with his shadow and
// overlay, the landed javelin, the attempt and range texts; then the display.
#include <cmath>

#include "engine/devices/RenderDevice.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "engine/media/TileMap.h"
#include "game/contest/TextFormat.h"
#include "game/events/track/Javelin.h"
#include "game/events/track/StripBand.h"

namespace {
// Screen coordinates beyond these are off screen whatever the sprite; the
// clamp keeps damaged data from overflowing a conversion.
const int kFar = 100000;
// The far and near sides repeat every 150 units, (300, -150) pixels; the
// display's bars repaint every row above 65 and from 535 on.
const CStripBand kSide(300, -150, 5, 65, 535);
}  // namespace

void CJavelin::DrawJavelin() {
    int f = FrameIndex(m_pJavelin, m_fJavelinFrame);
    if (f < 0) return;
    CSprite::Frame* fr = m_pJavelin->GetFrame(static_cast<unsigned>(f));
    if (!fr) return;
    int s = ToCoordinate(std::floor(10.0f * m_fSpeed), -kFar, kFar);
    float yo = m_fRange <= 0.0f ? 20.0f : m_fSpeed;
    // This sprite's hot spot is added to the position, not taken off it.
    int x = ToCoordinate(std::floor(2.0f * static_cast<float>(60 - s) - m_fLandPos), -kFar, kFar) + fr->nHotSpotX;
    int y = fr->nHotSpotY + ToCoordinate(std::floor(yo), -kFar, kFar) + 65;
    DrawFrame(m_pJavelin, m_fJavelinFrame, x + fr->nHotSpotX, y + fr->nHotSpotY);
}

void CJavelin::OnDraw(const CApplication::Frame& frame) {
    CRenderDevice* r = GetRenderer();
    int c = ToCoordinate(std::floor(m_fDistance), -kFar, kFar);
    int m = ((c % 150) + 150) % 150;
    int s = ToCoordinate(std::floor(10.0f * m_fSpeed), -kFar, kFar);
    if (r) {
        // Far and near side copy by copy, in the order that decides the
        // row where the two meet.
        for (int i = 0; i < kSide.GetCopies(); ++i) {
            kSide.DrawCopy(r, m_apSurfaces[TRACK_01], 2 * m - 900, 365 - m, i);
            kSide.DrawCopy(r, m_apSurfaces[TRACK_02], 2 * m - 350, 485 - m, i);
        }
        if (m_fDistance < 400.0f && m_apSurfaces[START]) {
            int q = ((c % 800) + 800) % 800;
            r->DrawSurface(2 * q, 65 - q, m_apSurfaces[START], CRenderDevice::DRAW_COLORKEY, nullptr);
        }
        if (m_fDistance >= m_fTrackLen - 400.0f && m_apSurfaces[BUNKER]) {
            int w = ToCoordinate(std::floor(m_fTrackLen - m_fDistance), 0, kFar) % 800;
            r->DrawSurface(-2 * w, w + 65, m_apSurfaces[BUNKER], CRenderDevice::DRAW_COLORKEY, nullptr);
        }
    }
    int ax = 2 * (90 - s), ay = s + 450;
    if (m_pAnim) {
        DrawFrame(m_pShadow, m_fFrame, ax, ay);
        if (r && m_pTrackMap && m_pTrackTiles) {
            float foul = m_fTrackLen - m_Zone.m_fEndZone;
            r->DrawTileMap(m_pTrackMap, m_pTrackTiles,
                           ToCoordinate(std::floor(2.0f * m_fDistance - 2.0f * foul + 190.0f - 490.0f), -kFar, kFar),
                           ToCoordinate(std::floor(foul - m_fDistance + 245.0f), -kFar, kFar), 1, 84, -42, nullptr);
        }
        DrawFrame(m_pAnim, m_fFrame, ax, ay);
    }
    if (m_pEndAnim) DrawFrame(m_pEndAnim, m_fEndFrame, ax, ay);
    if (m_pJavelin) DrawJavelin();

    CFont* fMsg = GetFont(CContestHost::FONT_MESSAGE);
    char buf[128];
    if (m_nState == STATE_BEFORE) {
        const char* fmt = FindText("game_try");
        if (fmt) DrawRow(fMsg, FormatText(buf, sizeof buf, fmt, "d", m_nTry + 1), TXT_TRY, TEXT_CENTRED);
    } else if (m_nState == STATE_DECIDED) {
        const char* fmt = FindText("game_range");
        if (fmt)
            DrawRow(fMsg, FormatText(buf, sizeof buf, fmt, "f", static_cast<double>(m_fRange)), TXT_TRY, TEXT_CENTRED);
    }
    CContest::OnDraw(frame);
}
