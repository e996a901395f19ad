/*
 * Collects log text in one growing string and edits a command line in a fixed buffer. Update
 * passes typed characters to OnChar, which changes the line, runs it or completes it; the command
 * handler gets the console itself as its output device. Draw splits the string at its newlines
 * each time it is called and also brings the scroll position back into range.
 */
#include "engine/ui/Console.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/CommandExec.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/media/Font.h"

CConsole::CConsole(CCommandExec* pExec)
    : m_pExec(pExec), m_szText(nullptr), m_nRows(ROWS), m_nScroll(0), m_nTextLength(0), m_nTextCapacity(0) {
    m_szInput[0] = 0;
}

CConsole::~CConsole() {
    free(m_szText);
    m_szText = nullptr;
}

void CConsole::Serialize(FORMAT, const char* sz) {
    if (!sz) return;
    size_t n = strlen(sz);
    if (n == 0) return;
    if (n > SIZE_MAX / 2 - m_nTextLength) return;  // cannot happen in practice; keeps the sum honest
    // The extra byte is for the terminator. With 250 characters stored, adding 10 needs 261, so a
    // capacity of 256 doubles to 512.
    size_t need = m_nTextLength + n + 1;
    if (need > m_nTextCapacity) {
        size_t cap = m_nTextCapacity ? m_nTextCapacity : 256;
        while (cap < need) cap *= 2;
        char* p = static_cast<char*>(realloc(m_szText, cap));
        // A failed realloc leaves the old block valid: the new text is dropped and the log so far
        // survives.
        if (!p) return;
        m_szText = p;
        m_nTextCapacity = cap;
    }
    memcpy(m_szText + m_nTextLength, sz, n + 1);
    m_nTextLength += n;
}

void CConsole::OnChar(int c) {
    size_t len = strlen(m_szInput);
    if (c >= 32 && c <= 128) {
        // One byte stays reserved for the terminator, so the line holds up to 1023 characters.
        if (len < INPUT_SIZE - 1) {
            m_szInput[len] = static_cast<char>(c);
            m_szInput[len + 1] = 0;
        }
    } else if (c == 13) {
        Logf(">%s\n", m_szInput);
        // An empty line is echoed but not executed. The buffer is cleared afterwards because
        // Execute reads the command from it.
        if (m_szInput[0] && m_pExec && !m_pExec->Execute(m_szInput, this, nullptr)) Log("Command not found.\n");
        m_szInput[0] = 0;
        m_nScroll = 0;
    } else if (c == 9) {
        if (m_pExec) {
            CTList<char*> names(8);
            // Here a list is passed where Enter passes null. Two or more names are printed and the
            // typed line stays; a single name replaces it.
            m_pExec->Execute(m_szInput, this, &names);
            if (names.GetCount() >= 2) {
                Logf(">%s\n", m_szInput);
                for (CTList<char*>::Iterator it = names.Begin(); it.IsValid(); it.Next()) Logf("%s\n", it.Value());
            } else if (names.GetCount() == 1) {
                const char* name = names.GetHead();
                size_t n = strlen(name);
                // Leaves room for the space and the terminator: the longest name taken, 1021
                // characters, puts them at 1021 and 1022.
                if (n < INPUT_SIZE - 2) {
                    memcpy(m_szInput, name, n);
                    m_szInput[n] = ' ';
                    m_szInput[n + 1] = 0;
                }
            }
        }
        m_nScroll = 0;
    } else if (c == 8) {
        if (len) m_szInput[len - 1] = 0;
    }
}

void CConsole::Update(CInputDevice* pInput) {
    if (!pInput) return;
    for (CInputDevice::EventIterator it = pInput->BeginEvents(); it.IsValid(); it.Next()) {
        const CInputDevice::Event& e = it.Value();
        if (e.nType == CInputDevice::EVENT_KEYDOWN) {
            // There is no upper bound here; Draw cuts the value back once it knows the number of
            // lines.
            if (e.nValue == int(CInputDevice::KEY_PRIOR)) ++m_nScroll;
            else if (e.nValue == int(CInputDevice::KEY_NEXT) && m_nScroll > 0) --m_nScroll;
        } else if (e.nType == CInputDevice::EVENT_CHAR) {
            OnChar(e.nValue & 0xFF);
        }
    }
}

void CConsole::Draw(CRenderDevice* pDevice, CFont* pFont, RECT rc, const int64_t& nTime) {
    int lines = 1;
    for (size_t i = 0; i < m_nTextLength; ++i)
        if (m_szText[i] == '\n') ++lines;
    // With 20 rows and 50 lines the scroll is held to 31; below 19 lines it becomes 0. This runs
    // before the device check, so it also works without anything to draw on.
    if (lines - m_nScroll < m_nRows - 1) {
        int s = lines - (m_nRows - 1);
        m_nScroll = s > 0 ? s : 0;
    }
    if (!pDevice || !pFont) return;
    int h = int(pFont->GetHeight());
    const unsigned kFlags = CRenderDevice::TEXT_SINGLELINE | 0x08 | 0x01;

    int first = lines - m_nRows - m_nScroll + 1;
    int y = rc.top;
    if (first < 0) {
        // A short log is pushed down to sit above the input line: 5 lines give -14, so drawing
        // starts 14 rows lower.
        y += -first * h;
        first = 0;
    }
    // Walk to the first line shown.
    const char* p = m_szText ? m_szText : "";
    for (int i = 0; i < first && *p; ++i) {
        const char* nl = strchr(p, '\n');
        p = nl ? nl + 1 : p + strlen(p);
    }
    for (int i = 0; i < m_nRows - 2; ++i) {
        const char* nl = strchr(p, '\n');
        size_t n = nl ? size_t(nl - p) : strlen(p);
        RECT r = {rc.left, y, rc.right, y + h};
        // Empty lines are not drawn but still take up a row.
        if (n) pDevice->DrawText(p, unsigned(n), pFont, &r, kFlags, nullptr);
        y += h;
        if (!nl) break;
        p = nl + 1;
    }

    int yi = rc.top + (m_nRows - 1) * h;
    RECT r = {rc.left, yi, rc.right, yi + h};
    pDevice->DrawText(">", 1, pFont, &r, kFlags, nullptr);
    size_t len = strlen(m_szInput);
    // The prompt is given 7 pixels and the cursor moves 7 per character, so after 10 characters it
    // stands at rc.left + 77.
    RECT ri = {rc.left + 7, yi, rc.right, yi + h};
    if (len) pDevice->DrawText(m_szInput, unsigned(len), pFont, &ri, kFlags, nullptr);
    // The cursor shows in every second half-second of nTime.
    if ((nTime / 500000) % 2 != 0) {
        RECT rcur = {rc.left + 7 + 7 * int(len), yi, rc.right, yi + h};
        pDevice->DrawText("_", 1, pFont, &rcur, kFlags, nullptr);
    }
}
