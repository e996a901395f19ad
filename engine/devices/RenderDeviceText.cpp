// CRenderDevice::DrawText: bitmap-font text laid out in a rectangle that is
// also the clip box. Allocation-free: lines are found by scanning the text.
#include "engine/devices/RenderDevice.h"

#include <cstdint>

#include "engine/core/NumberUtil.h"
#include "engine/core/Rect.h"
#include "engine/media/Font.h"

namespace {

// Pen positions and widths are 64-bit: the box and the offset come from data
// and may lie anywhere in the int range, so their sums must not wrap. Only a
// glyph cut to the box, whose place is then an int again, reaches the device.
struct TextLayout {
    CRenderDevice* pDevice;
    CFont* pFont;
    RECT box;
    int64_t nHeight;
    unsigned int nFlags;
    int64_t nEllipsisStart;

    // Width of the glyph of c, 0 when the font has none.
    int64_t GlyphWidth(unsigned char c) const {
        CFont::FindChar fc;
        return pFont->FindCharacter(c, &fc) ? int64_t(fc.rect.right) - fc.rect.left : 0;
    }

    int64_t Width(const unsigned char* p, unsigned int n) const {
        int64_t w = 0;
        for (unsigned int i = 0; i < n; ++i)
            if (p[i] != '\n') w += GlyphWidth(p[i]);
        return w;
    }

    int64_t PenX(int64_t nLineWidth) const {
        if (nFlags & CRenderDevice::TEXT_RIGHT) return box.right;
        if (nFlags & CRenderDevice::TEXT_CENTER) return box.left + (int64_t(box.right) - box.left) / 2 - nLineWidth / 2;
        return box.left;
    }

    // One glyph at the pen, cut at the box; the drawn width grows by the whole
    // glyph width whenever any part of it is visible.
    void DrawGlyph(unsigned char c, const CFont::FindChar& fc, int64_t x, int64_t y, int64_t* pDrawn) const {
        int64_t l = fc.rect.left, t = fc.rect.top, r = fc.rect.right, b = fc.rect.bottom;
        int64_t w = r - l;
        if (x < box.left) {
            l += box.left - x;
            x = box.left;
        }
        if (x + w > box.right) r -= x + w - box.right;
        if (y < box.top) {
            t += box.top - y;
            y = box.top;
        }
        if (y + nHeight > box.bottom) b -= y + nHeight - box.bottom;
        if (r <= l || b <= t) return;
        RECT src{EngineClampToInt(l), EngineClampToInt(t), EngineClampToInt(r), EngineClampToInt(b)};
        if (c != ' ')
            pDevice->DrawSurface(EngineClampToInt(x), EngineClampToInt(y), fc.pSurface, CRenderDevice::DRAW_COLORKEY,
                                 &src);
        *pDrawn += w;
    }

    // The characters of one line from (x, y); nDrawn is where the drawn width starts.
    void DrawRun(const unsigned char* p, unsigned int n, int64_t x, int64_t y, int64_t nDrawn) const {
        const int64_t room = int64_t(box.right) - box.left;
        const bool right = (nFlags & CRenderDevice::TEXT_RIGHT) != 0;
        const bool ellipsis = (nFlags & CRenderDevice::TEXT_ELLIPSIS) != 0;
        int dots = 0;
        for (unsigned int k = 0; k < n; ++k) {
            unsigned char c = p[right ? n - 1 - k : k];
            if (c == '\n') continue;
            if (nDrawn > room) break;
            if (ellipsis) {
                if (dots == 3) break;
                if (nDrawn > nEllipsisStart) {
                    c = '.';
                    ++dots;
                }
            }
            CFont::FindChar fc;
            if (!pFont->FindCharacter(c, &fc)) continue;
            int64_t w = int64_t(fc.rect.right) - fc.rect.left;
            if (right) x -= w;
            DrawGlyph(c, fc, x, y, &nDrawn);
            if (!right) x += w;
        }
    }
};

}  // namespace

void CRenderDevice::DrawText(const char* szText, unsigned int nLength, CFont* pFont, RECT* pRect, unsigned int nFlags,
                             POINT* pOffset) {
    if (!szText || nLength == 0 || !pFont || !pRect) return;
    const unsigned char* text = reinterpret_cast<const unsigned char*>(szText);
    TextLayout t;
    t.pDevice = this;
    t.pFont = pFont;
    t.box = *pRect;
    t.nHeight = static_cast<int64_t>(pFont->GetHeight());
    t.nFlags = nFlags;
    int64_t dot = t.GlyphWidth('.');
    int64_t room = int64_t(t.box.right) - t.box.left;
    t.nEllipsisStart = room - 3 * dot > 0 ? room - 3 * dot : 0;
    int64_t ox = pOffset ? pOffset->x : 0, oy = pOffset ? pOffset->y : 0;
    const int64_t H = t.nHeight;
    const int64_t boxH = int64_t(t.box.bottom) - t.box.top;

    if (nFlags & TEXT_SINGLELINE) {
        int64_t width = (nFlags & TEXT_CENTER) && !(nFlags & TEXT_RIGHT) ? t.Width(text, nLength) : 0;
        int64_t x = t.PenX(width) + ox;
        int64_t y;
        if (nFlags & TEXT_BOTTOM) y = t.box.bottom - H;
        else if (nFlags & TEXT_VCENTER) y = t.box.top + boxH / 2 - H / 2;
        else y = t.box.top;
        t.DrawRun(text, nLength, x, y + oy, ox);
        return;
    }
    if (nFlags & TEXT_BOTTOM) return;

    int64_t nLines = 1;
    for (unsigned int i = 0; i < nLength; ++i)
        if (text[i] == '\n') ++nLines;
    unsigned int start = 0;
    for (int64_t line = 0; line < nLines; ++line) {
        // A line is begun while the lines above it fit; its glyphs are cut at the bottom.
        if (boxH < line * H) break;
        unsigned int end = start;
        while (end < nLength && text[end] != '\n') ++end;
        unsigned int n = end - start;
        int64_t width = (nFlags & TEXT_CENTER) && !(nFlags & TEXT_RIGHT) ? t.Width(text + start, n) : 0;
        int64_t x = t.PenX(width) + ox;
        int64_t y = (nFlags & TEXT_VCENTER) ? t.box.top + boxH / 2 - (H * nLines) / 2 + line * H : t.box.top + line * H;
        t.DrawRun(text + start, n, x, y + oy, 0);
        start = end + 1;
    }
}
