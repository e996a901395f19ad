// CNotice: one short message over the bottom of the screen, shown for a few
// seconds of game time whatever screen or contest is running. The shell uses
// it for what a player must know but would otherwise find only in the log:
// results or settings that could not be saved, settings that could not be
// read. The text is copied; a newer notice replaces an older one.
#pragma once

#include <cstdint>

class CFont;
class CRenderDevice;

class CNotice {
public:
    enum { MAX_TEXT = 256 };
    // How long a notice stays, in microseconds of game time.
    enum : int64_t { DURATION = 6000000 };
    // The band the notice is drawn in (back-buffer pixels).
    enum { BAND_TOP = 556, BAND_HEIGHT = 40 };

    CNotice();
    // Shows szText (cut to MAX_TEXT - 1 bytes); null or "" shows nothing.
    void Show(const char* szText);
    void Clear();
    // Counts the notice's time down by nMicros.
    void Advance(int64_t nMicros);
    int IsShowing() const { return m_nLeft > 0 && m_szText[0]; }
    const char* GetText() const { return m_szText; }
    // Draws the band and the text (nothing when hidden or without a font).
    void Draw(CRenderDevice* pDevice, CFont* pFont) const;

private:
    char m_szText[MAX_TEXT];
    int64_t m_nLeft;
};
