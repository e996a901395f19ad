/*
 * Holds one text with a countdown: Show starts it, Advance runs it down, and Draw paints only
 * while time remains.
 */
#include "game/shell/Notice.h"

#include <cstring>

#include "engine/devices/RenderDevice.h"
#include "engine/core/Rect.h"

CNotice::CNotice() { Clear(); }

void CNotice::Show(const char* szText) {
    // A null or empty text leaves the current notice running.
    if (!szText || !*szText) return;
    strncpy(m_szText, szText, MAX_TEXT - 1);
    // strncpy writes no terminator when the text fills the limit.
    m_szText[MAX_TEXT - 1] = 0;
    m_nLeft = DURATION;
}

void CNotice::Clear() {
    m_szText[0] = 0;
    m_nLeft = 0;
}

void CNotice::Advance(int64_t nMicros) {
    if (nMicros <= 0 || m_nLeft <= 0) return;
    // Stops at 0: with 1000 left, a step of 1500 gives 0, not -500.
    m_nLeft = nMicros >= m_nLeft ? 0 : m_nLeft - nMicros;
}

void CNotice::Draw(CRenderDevice* pDevice, CFont* pFont) const {
    if (!IsShowing() || !pDevice || !pFont) return;
    pDevice->DrawRect(0, BAND_TOP, 800, BAND_HEIGHT, pDevice->ColorToBBColor(0xFF202020));
    RECT rc = {8, BAND_TOP, 792, BAND_TOP + BAND_HEIGHT};
    pDevice->DrawText(m_szText, static_cast<unsigned>(strlen(m_szText)), pFont, &rc,
                      CRenderDevice::TEXT_SINGLELINE | CRenderDevice::TEXT_VCENTER | CRenderDevice::TEXT_CENTER |
                          CRenderDevice::TEXT_ELLIPSIS,
                      nullptr);
}
