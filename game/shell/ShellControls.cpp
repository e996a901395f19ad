// The player's controls in the shell: the controls screen (each action with
// the keys and pad buttons bound to it; Enter waits for the key to bind,
// Escape cancels; the reset item puts back the shipped bindings; every
// change is written to the user file at once), the pad in the menus, the
// pause of a running contest, and the key names the key help shows.
#include <cstdio>
#include <cstring>

#include "engine/core/Config.h"
#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/fs/ConfigFile.h"
#include "engine/fs/FileSystem.h"
#include "engine/media/Font.h"
#include "game/contest/Contest.h"
#include "game/contest/TextFormat.h"
#include "game/shell/Controls.h"
#include "game/shell/Kelvadon.h"

namespace {

const unsigned kLeft = CContest::TEXT_LEFT_TOP;
const unsigned kRight = CContest::TEXT_RIGHT_ONE;
const unsigned kCentred = CContest::TEXT_CENTRED_ONE;

// The help pages: which actions page 1 and 2 explain, drawn on the band
// below their pictures' boards.
const int kHelpKeysY = 345;

}  // namespace

int CKelvadon::IsStartKey(unsigned nCode) { return CControls(m_pConfig).IsStartKey(nCode); }

const char* CKelvadon::DescribeKeys(int nAction, char* szBuf, unsigned nSize) {
    if (!m_pConfig) return nullptr;
    int bPad = m_pInputDevice && m_pInputDevice->IsLastInputFromPad();
    // One key each: the hints sit in a single row under the key help.
    return CControls(m_pConfig).Describe(nAction, bPad, szBuf, nSize, 1);
}

int CKelvadon::MenuKeyOf(int nKey) {
    switch (nKey) {
        case CInputDevice::KEY_PAD_DPUP: return CInputDevice::KEY_UP;
        case CInputDevice::KEY_PAD_DPDOWN: return CInputDevice::KEY_DOWN;
        case CInputDevice::KEY_PAD_DPLEFT: return CInputDevice::KEY_LEFT;
        case CInputDevice::KEY_PAD_DPRIGHT: return CInputDevice::KEY_RIGHT;
        case CInputDevice::KEY_PAD_A:
        case CInputDevice::KEY_PAD_START: return CInputDevice::KEY_RETURN;
        case CInputDevice::KEY_PAD_B: return CInputDevice::KEY_ESCAPE;
        default: return nKey;
    }
}

int CKelvadon::SaveControls() {
    int bOk = ExportConfig(m_szConfigFile);
    if (!bOk) ShowNotice("menu_controls_not_saved");
    return bOk;
}

int CKelvadon::ResetControls() {
    if (!m_pConfig || !m_pFileSys) return 0;
    // The shipped file of the archives, not a disk file of the same name:
    // that one is the player's own.
    CConfig defaults;
    if (CConfigFile::StaticImport(&defaults, m_pFileSys, GetShippedConfigFile(), m_pLog,
                                  CFileSystem::FLAG_FARC | CFileSystem::FLAG_ZIP) != CConfigFile::IMPORT_OK) {
        if (m_pLog) m_pLog->Log(CTextOutDevice::LEVEL_WARNING, "The shipped key bindings could not be read.\n");
        return 0;
    }
    CControls(m_pConfig).CopyBindingsFrom(&defaults);
    const char* sz = FindText("menu_controls_reset");
    EngineStrCopy(m_szControlsNote, sizeof m_szControlsNote, sz ? sz : "");
    m_bWaitingForKey = 0;
    return SaveControls();
}

int CKelvadon::KeyControls(int nKey) {
    char szName[32], szFrom[64];
    if (m_bWaitingForKey) {
        m_bWaitingForKey = 0;
        int nRaw = m_nRawKeyUp;
        if (nRaw == CInputDevice::KEY_ESCAPE || nRaw == CInputDevice::KEY_PAD_B) {
            const char* sz = FindText("menu_controls_cancelled");
            EngineStrCopy(m_szControlsNote, sizeof m_szControlsNote, sz ? sz : "");
            return 1;
        }
        CControls controls(m_pConfig);
        int nFrom = controls.Bind(m_nControlsRow, static_cast<unsigned>(nRaw));
        CControls::StaticDisplayName(static_cast<unsigned>(nRaw), szName, sizeof szName);
        const char* szFormat = FindText(nFrom >= 0 ? "menu_controls_moved" : "menu_controls_bound");
        const char* szAction = nFrom >= 0 ? FindText(CControls::StaticLabelKey(nFrom)) : nullptr;
        EngineStrCopy(szFrom, sizeof szFrom, szAction ? szAction : "");
        if (szFormat && nFrom >= 0)
            FormatText(m_szControlsNote, sizeof m_szControlsNote, szFormat, "ss", szName, szFrom);
        else if (szFormat)
            FormatText(m_szControlsNote, sizeof m_szControlsNote, szFormat, "s", szName);
        if (m_pLog) m_pLog->Logf("Key %s bound to %s.\n", szName, CControls::StaticCommand(m_nControlsRow));
        SaveControls();
        return 1;
    }
    if (nKey == CInputDevice::KEY_UP)
        m_nControlsRow = m_nControlsRow <= 0 ? CControls::ACTION_COUNT - 1 : m_nControlsRow - 1;
    else if (nKey == CInputDevice::KEY_DOWN)
        m_nControlsRow = m_nControlsRow >= CControls::ACTION_COUNT - 1 ? 0 : m_nControlsRow + 1;
    else if (nKey == CInputDevice::KEY_RETURN)
        m_bWaitingForKey = 1;
    else
        return 0;
    m_szControlsNote[0] = 0;
    return 1;
}

// A click while a key is awaited (Back, Reset keys) is no key to bind: the
// wait ends, so that the screen does not come back waiting.
void CKelvadon::TickControlsScreen() {
    if (!m_bWaitingForKey || !m_pInputDevice) return;
    for (CInputDevice::EventIterator it = m_pInputDevice->BeginEvents(); it.IsValid(); it.Next())
        if (it.Value().nType == CInputDevice::EVENT_MOUSEDOWN) m_bWaitingForKey = 0;
}

void CKelvadon::DrawControlsScreen() {
    CControls controls(m_pConfig);
    char szKeys[256], szName[32], szLine[128];
    unsigned char aKeys[CControls::MAX_KEYS];
    for (int i = 0; i < CControls::ACTION_COUNT; ++i) {
        int y = 100 + 30 * i;
        const char* szLabel = FindText(CControls::StaticLabelKey(i));
        snprintf(szLine, sizeof szLine, "%s%s", i == m_nControlsRow ? "> " : "", szLabel ? szLabel : "");
        DrawText(m_pFontNormal, szLine, 70, y, 730, 600, kLeft);
        if (i == m_nControlsRow && m_bWaitingForKey) {
            DrawText(m_pFontNormal, FindText("menu_controls_press"), 70, y, 730, 600, kRight);
            continue;
        }
        int n = controls.GetKeys(i, aKeys, CControls::MAX_KEYS);
        size_t nLen = 0;
        szKeys[0] = 0;
        for (int k = 0; k < n; ++k) {
            int w = snprintf(szKeys + nLen, sizeof szKeys - nLen, "%s%s", nLen ? "  " : "",
                             CControls::StaticDisplayName(aKeys[k], szName, sizeof szName));
            if (w < 0 || static_cast<size_t>(w) >= sizeof szKeys - nLen) break;
            nLen += static_cast<size_t>(w);
        }
        szKeys[nLen] = 0;
        DrawText(m_pFontNormal, n ? szKeys : "-", 70, y, 730, 600, kRight);
    }
    const char* szNote = m_szControlsNote[0] ? m_szControlsNote : FindText("menu_controls_hint");
    DrawText(m_pFontNormal, szNote, 0, 380, 800, 600, kCentred);
}

void CKelvadon::DrawHelpKeys() {
    char szStart[96], szLeft[96], szRight[96], szAction[96], szLine[400];
    const char* szFormat = FindText("menu_help_keys");
    if (!szFormat || !m_pConfig) return;
    DescribeKeys(CControls::ACTION_START, szStart, sizeof szStart);
    DescribeKeys(CControls::ACTION_RHYTHM_LEFT, szLeft, sizeof szLeft);
    DescribeKeys(CControls::ACTION_RHYTHM_RIGHT, szRight, sizeof szRight);
    DescribeKeys(CControls::ACTION_ACTION, szAction, sizeof szAction);
    FormatText(szLine, sizeof szLine, szFormat, "ssss", szStart, szLeft, szRight, szAction);
    DrawText(m_pFontNormal, szLine, 0, kHelpKeysY, 800, 600, kCentred);
}

int CKelvadon::OnPauseCommand() {
    if (m_nState != STATE_CONTEST || !m_pContest) return 0;
    m_bContestPaused = 1;
    return 1;
}

int CKelvadon::PausedContestStep() {
    if (!m_bContestPaused) return 0;
    CInputDevice* pInput = m_pInputDevice;
    if (!pInput || !m_pContest) {
        m_bContestPaused = 0;
        return 0;
    }
    for (CInputDevice::EventIterator it = pInput->BeginEvents(); it.IsValid(); it.Next()) {
        const CInputDevice::Event ev = it.Value();
        if (ev.nType == CInputDevice::EVENT_KEYDOWN && ev.nRepeat == 0 && m_pConfig && ev.nValue > 0 &&
            ev.nValue < 256 &&
            CControls::StaticActionOf(m_pConfig->GetBinding(static_cast<unsigned char>(ev.nValue), 0)) ==
                CControls::ACTION_PAUSE) {
            m_bContestPaused = 0;
            return 1;
        }
        if (ev.nType == CInputDevice::EVENT_KEYUP &&
            (ev.nValue == CInputDevice::KEY_ESCAPE || ev.nValue == CInputDevice::KEY_PAD_B)) {
            // Giving up from the pause is giving up: no points, as Escape
            // in the running contest.
            m_pContest->m_nScore = 0;
            SetState(m_nMode == MODE_TRAINING ? STATE_RESULTS : STATE_PRELIMINARY);
            return 1;
        }
    }
    return 1;
}

void CKelvadon::DrawPausedContest() {
    if (!m_bContestPaused || !m_pRenderDevice) return;
    m_pRenderDevice->DrawRect(0, 250, 800, 100, m_pRenderDevice->ColorToBBColor(0xFF101830));
    DrawText(m_pFontMessage, FindText("game_paused"), 0, 262, 800, 600, kCentred);
    DrawText(m_pFontNormal, FindText("game_paused_keys"), 0, 310, 800, 600, kCentred);
}
