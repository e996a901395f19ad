#include "game/shell/Controls.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/core/Config.h"
#include "engine/core/StringUtil.h"
#include "engine/devices/InputDevice.h"

namespace {

struct Action {
    const char* szCommand;
    const char* szLabelKey;
};

const Action g_aActions[CControls::ACTION_COUNT] = {
    {"+rhythmleft", "menu_controls_rhythm_left"},
    {"+rhythmright", "menu_controls_rhythm_right"},
    {"+action", "menu_controls_action"},
    {"+start", "menu_controls_start"},
    {"+pause", "menu_controls_pause"},
};

// What pad owners know the buttons by.
struct PadGlyph {
    unsigned nCode;
    const char* szGlyph;
};
const PadGlyph g_aPadGlyphs[] = {
    {CInputDevice::KEY_PAD_A, "(A)"},
    {CInputDevice::KEY_PAD_B, "(B)"},
    {CInputDevice::KEY_PAD_X, "(X)"},
    {CInputDevice::KEY_PAD_Y, "(Y)"},
    {CInputDevice::KEY_PAD_BACK, "(BACK)"},
    {CInputDevice::KEY_PAD_GUIDE, "(GUIDE)"},
    {CInputDevice::KEY_PAD_START, "(START)"},
    {CInputDevice::KEY_PAD_LEFTSTICK, "(L3)"},
    {CInputDevice::KEY_PAD_RIGHTSTICK, "(R3)"},
    {CInputDevice::KEY_PAD_LEFTSHOULDER, "(LB)"},
    {CInputDevice::KEY_PAD_RIGHTSHOULDER, "(RB)"},
    {CInputDevice::KEY_PAD_DPUP, "(D-UP)"},
    {CInputDevice::KEY_PAD_DPDOWN, "(D-DOWN)"},
    {CInputDevice::KEY_PAD_DPLEFT, "(D-LEFT)"},
    {CInputDevice::KEY_PAD_DPRIGHT, "(D-RIGHT)"},
    {CInputDevice::KEY_PAD_MISC1, "(MISC)"},
    {CInputDevice::KEY_PAD_LEFTTRIGGER, "(LT)"},
    {CInputDevice::KEY_PAD_RIGHTTRIGGER, "(RT)"},
};

const char kLegacyRhythm[] = "+rhythm";

}  // namespace

const char* CControls::StaticCommand(int nAction) {
    return nAction >= 0 && nAction < ACTION_COUNT ? g_aActions[nAction].szCommand : nullptr;
}

const char* CControls::StaticLabelKey(int nAction) {
    return nAction >= 0 && nAction < ACTION_COUNT ? g_aActions[nAction].szLabelKey : nullptr;
}

int CControls::StaticActionOf(const char* szCommand) {
    if (!szCommand) return -1;
    if (EngineStrICmp(szCommand, kLegacyRhythm) == 0) return ACTION_RHYTHM_LEFT;
    for (int i = 0; i < ACTION_COUNT; ++i)
        if (EngineStrICmp(szCommand, g_aActions[i].szCommand) == 0) return i;
    return -1;
}

const char* CControls::StaticDisplayName(unsigned nKey, char* szBuf, unsigned nSize) {
    if (!szBuf || nSize == 0) return "";
    szBuf[0] = 0;
    for (const PadGlyph& g : g_aPadGlyphs)
        if (g.nCode == nKey) {
            EngineStrCopy(szBuf, nSize, g.szGlyph);
            return szBuf;
        }
    const char* szName = CInputDevice::StaticGetKeyName(nKey);
    if (!szName) return szBuf;
    unsigned i = 0;
    for (; szName[i] && i + 1 < nSize; ++i) {
        unsigned char c = static_cast<unsigned char>(szName[i]);
        szBuf[i] = c < 0x80 ? static_cast<char>(toupper(c)) : static_cast<char>(c);
    }
    szBuf[i] = 0;
    return szBuf;
}

int CControls::GetKeys(int nAction, unsigned char* pOut, int nMax) const {
    if (!m_pConfig || !pOut || nAction < 0 || nAction >= ACTION_COUNT) return 0;
    int n = 0;
    for (unsigned c = 1; c < 256 && n < nMax; ++c)
        if (StaticActionOf(m_pConfig->GetBinding(static_cast<unsigned char>(c), 0)) == nAction)
            pOut[n++] = static_cast<unsigned char>(c);
    return n;
}

int CControls::Bind(int nAction, unsigned nKey) {
    if (!m_pConfig || nAction < 0 || nAction >= ACTION_COUNT || nKey == 0 || nKey > 255) return -1;
    if (!CInputDevice::StaticGetKeyName(nKey)) return -1;
    const unsigned char nCode = static_cast<unsigned char>(nKey);
    const char* szOld = m_pConfig->GetBinding(nCode, 0);
    if (szOld && EngineStrICmp(szOld, StaticCommand(nAction)) == 0) return -1;
    int nFrom = szOld ? StaticActionOf(szOld) : -1;
    if (nFrom < 0) nFrom = -2;
    const int bPad = CInputDevice::StaticIsPadKey(nKey);
    for (unsigned c = 1; c < 256; ++c) {
        unsigned char k = static_cast<unsigned char>(c);
        if (k != nCode && CInputDevice::StaticIsPadKey(c) == bPad &&
            StaticActionOf(m_pConfig->GetBinding(k, 0)) == nAction)
            m_pConfig->RemoveBinding(k);
    }
    m_pConfig->SetBinding(nCode, StaticCommand(nAction), nullptr);
    return nFrom == nAction ? -1 : nFrom;
}

void CControls::CopyBindingsFrom(const CConfig* pDefaults) {
    if (!m_pConfig || !pDefaults) return;
    for (unsigned c = 1; c < 256; ++c) {
        unsigned char k = static_cast<unsigned char>(c);
        const char* szDown = pDefaults->GetBinding(k, 0);
        if (szDown)
            m_pConfig->SetBinding(k, szDown, pDefaults->GetBinding(k, 1));
        else
            m_pConfig->RemoveBinding(k);
    }
}

const char* CControls::Describe(int nAction, int bPad, char* szBuf, unsigned nSize, int nMaxKeys) const {
    if (!szBuf || nSize == 0) return "";
    szBuf[0] = 0;
    unsigned char aKeys[MAX_KEYS];
    int n = GetKeys(nAction, aKeys, MAX_KEYS);
    int nOfKind = 0;
    for (int i = 0; i < n; ++i) nOfKind += CInputDevice::StaticIsPadKey(aKeys[i]) == (bPad ? 1 : 0);
    if (nOfKind == 0) bPad = !bPad;
    size_t nLen = 0;
    char szName[32];
    for (int i = 0, nNamed = 0; i < n && nNamed < nMaxKeys; ++i) {
        if (CInputDevice::StaticIsPadKey(aKeys[i]) != (bPad ? 1 : 0)) continue;
        ++nNamed;
        int w = snprintf(szBuf + nLen, nSize - nLen, "%s%s", nLen ? " / " : "",
                         StaticDisplayName(aKeys[i], szName, sizeof szName));
        if (w < 0 || static_cast<size_t>(w) >= nSize - nLen) break;
        nLen += static_cast<size_t>(w);
    }
    szBuf[nLen] = 0;
    return szBuf;
}

int CControls::IsStartKey(unsigned nKey) const {
    if (!m_pConfig) return nKey == CInputDevice::KEY_UP;
    if (nKey > 0 && nKey < 256 && StaticActionOf(m_pConfig->GetBinding(static_cast<unsigned char>(nKey), 0)) == ACTION_START)
        return 1;
    for (unsigned c = 1; c < 256; ++c)
        if (StaticActionOf(m_pConfig->GetBinding(static_cast<unsigned char>(c), 0)) == ACTION_START) return 0;
    return nKey == CInputDevice::KEY_UP;
}
