#include "game/events/track/StripBand.h"

#include "engine/core/Rect.h"
#include "engine/devices/RenderDevice.h"
#include "engine/media/Surface.h"

namespace {
// Wider than any back buffer: the render device cuts the source to the
// surface and the screen.
const int kWhole = 1 << 20;
}  // namespace

void CStripBand::DrawPart(CRenderDevice* pRender, CSurface* pSurface, long long x, long long y, RECT src) const {
    long long top = y + src.top, bottom = y + src.bottom;
    if (top < m_nTop) top = m_nTop;
    if (bottom > m_nBottom) bottom = m_nBottom;
    if (bottom <= top) return;
    src.bottom = static_cast<int>(bottom - y);
    src.top = static_cast<int>(top - y);
    pRender->DrawSurface(static_cast<int>(x), static_cast<int>(top), pSurface, CRenderDevice::DRAW_COLORKEY, &src);
}

void CStripBand::DrawCopy(CRenderDevice* pRender, CSurface* pSurface, int x, int y, int i) const {
    if (!pRender || !pSurface || i < 0 || i >= m_nCopies) return;
    long long cx = x + static_cast<long long>(m_nStepX) * i, cy = y + static_cast<long long>(m_nStepY) * i;
    // Far off the screen (and out of the int range the device takes).
    if (cx < -kWhole || cx > kWhole || cy < -kWhole || cy > kWhole) return;
    // The size, not the bitmap: once uploaded, the pixels live in the
    // render device only.
    long long h = pSurface->GetHeight();
    if (i + 1 == m_nCopies || h <= 0 || h > kWhole) {
        DrawPart(pRender, pSurface, cx, cy, RECT{0, 0, kWhole, kWhole});
        return;
    }
    // Rows the next copy also shows: only the columns left of it; the rows
    // below its reach: whole.
    int covered = h + m_nStepY > 0 ? static_cast<int>(h + m_nStepY) : 0;
    DrawPart(pRender, pSurface, cx, cy, RECT{0, 0, m_nStepX, covered});
    DrawPart(pRender, pSurface, cx, cy, RECT{0, covered, kWhole, static_cast<int>(h)});
}

void CStripBand::Draw(CRenderDevice* pRender, CSurface* pSurface, int x, int y) const {
    for (int i = 0; i < m_nCopies; ++i) DrawCopy(pRender, pSurface, x, y, i);
}
