// Keys that act on every screen and in every contest, before the screen or
// the contest sees the step's input: Alt+Enter switches between window and
// full screen, and the grave key (below Escape) opens and closes the
// engine's console when the user file sets g_DevConsole 1. While the
// console is open it takes the whole input of the step; the game goes on
// without input.
#include <cstring>

#include "engine/core/Config.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/media/Font.h"
#include "engine/ui/Console.h"
#include "game/shell/Kelvadon.h"

namespace {

// The key below Escape on the PC set (named "~").
const int kConsoleKey = 0x29;
const unsigned long kConsoleColor = 0xFF101830;

}  // namespace

int CKelvadon::ToggleFullScreen() {
    if (!m_pRenderDevice) return 0;
    unsigned w = 0, h = 0, bpp = 0;
    int bFull = 0;
    if (!m_pRenderDevice->GetResolution(&w, &h, &bpp, &bFull)) return 0;
    if (!m_pRenderDevice->SetResolution(w, h, bpp, !bFull)) {
        // The device is torn down by a failed change: back to what worked.
        if (m_pLog) m_pLog->Log(CTextOutDevice::LEVEL_WARNING, "Could not switch the screen mode.\n");
        m_pRenderDevice->SetResolution(w, h, bpp, bFull);
        return 0;
    }
    if (m_pConfig) m_pConfig->SetVarString("r_FullScreen", bFull ? "0" : "1", CConfig::FLAG_PERSISTENT);
    return 1;
}

void CKelvadon::OpenConsole(int bOpen) {
    if (bOpen && !m_pConsole) {
        m_pConsole = new CConsole(this);
        m_pConsole->Log(CTextOutDevice::LEVEL_NORMAL, "Console: type a command and press Enter.\n");
    }
    m_bConsoleOpen = bOpen && m_pConsole;
}

int CKelvadon::TakeSwallowedKeyUp(int nKey) {
    if (nKey != m_nSwallowKeyUp) return 0;
    m_nSwallowKeyUp = -1;
    return 1;
}

int CKelvadon::GlobalKeysStep() {
    CInputDevice* pInput = m_pInputDevice;
    if (!pInput) return 0;
    int bAlt = pInput->IsKeyPressed(CInputDevice::KEY_LMENU) || pInput->IsKeyPressed(CInputDevice::KEY_RMENU);
    int bToggled = 0;
    for (CInputDevice::EventIterator it = pInput->BeginEvents(); it.IsValid(); it.Next()) {
        const CInputDevice::Event& ev = it.Value();
        if (ev.nType != CInputDevice::EVENT_KEYDOWN || ev.nRepeat != 0) continue;
        if (bAlt && (ev.nValue == CInputDevice::KEY_RETURN || ev.nValue == CInputDevice::KEY_NUMPADENTER)) {
            ToggleFullScreen();
            m_nSwallowKeyUp = ev.nValue;
        } else if (ev.nValue == kConsoleKey && GetVarFloat("g_DevConsole") != 0.0f) {
            OpenConsole(!m_bConsoleOpen);
            m_nSwallowKeyUp = ev.nValue;
            bToggled = 1;
        } else if (ev.nValue == CInputDevice::KEY_ESCAPE && m_bConsoleOpen) {
            OpenConsole(0);
            m_nSwallowKeyUp = ev.nValue;
            bToggled = 1;
        }
    }
    if (!m_bConsoleOpen && !bToggled) return 0;
    // The step that opens the console also carries the key's own character,
    // which is not typed into it.
    if (m_bConsoleOpen && !bToggled) m_pConsole->Update(pInput);
    pInput->ClearEvents();
    return 1;
}

void CKelvadon::DrawConsole(const Frame& frame) {
    if (!m_bConsoleOpen || !m_pConsole || !m_pRenderDevice || !m_pFontNormal) return;
    int h = static_cast<int>(m_pFontNormal->GetHeight()) * m_pConsole->GetRows() + 8;
    if (h > 600) h = 600;
    m_pRenderDevice->DrawRect(0, 0, 800, static_cast<unsigned>(h), m_pRenderDevice->ColorToBBColor(kConsoleColor));
    RECT rc = {8, 4, 792, h - 4};
    m_pConsole->Draw(m_pRenderDevice, m_pFontNormal, rc, frame.nTime);
}
