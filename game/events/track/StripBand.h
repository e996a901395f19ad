// CStripBand: a keyed picture repeated along the track's diagonal (the
// sprint's grass, the long jump's far and near sides): nCopies copies, each
// (nStepX, nStepY) from the one before, nStepX > 0 and nStepY < 0 (to the
// right and up), seen only between the display's bars (scene rows nTop to
// nBottom, exclusive).
//
// The art repeats with the step: wherever copy i + 1 lies over copy i it
// shows the same pixels. So the part of copy i right of column nStepX and
// above the picture's last -nStepY rows, which copy i + 1 covers, is left
// out for every copy but the last, and nothing is drawn outside the scene
// rows: the picture on screen is the same as with every copy drawn whole
// (the copy that draws a pixel is still the last that covers it, so strips
// drawn in turn still meet as before), and each pixel of a band is written
// once. A surface of unknown size is drawn whole.
#pragma once

struct RECT;
class CRenderDevice;
class CSurface;

class CStripBand {
public:
    constexpr CStripBand(int nStepX, int nStepY, int nCopies, int nTop, int nBottom)
        : m_nStepX(nStepX), m_nStepY(nStepY), m_nCopies(nCopies), m_nTop(nTop), m_nBottom(nBottom) {}

    int GetCopies() const { return m_nCopies; }
    // Copy i (0 first) of the band whose first copy's top-left corner is at
    // (x, y), keyed; nothing for i outside the copies or a null device or
    // surface.
    void DrawCopy(CRenderDevice* pRender, CSurface* pSurface, int x, int y, int i) const;
    // Every copy in order.
    void Draw(CRenderDevice* pRender, CSurface* pSurface, int x, int y) const;

private:
    // The rows src.top to src.bottom of the picture at (x, y + src.top), cut
    // to the scene rows.
    void DrawPart(CRenderDevice* pRender, CSurface* pSurface, long long x, long long y, RECT src) const;

    int m_nStepX, m_nStepY, m_nCopies, m_nTop, m_nBottom;
};
