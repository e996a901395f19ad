/*
 * Holds what input devices share: the key-name table, the inputinfo command, the mapping between
 * window and back-buffer pixels, and the event list. A derived device reports input through
 * AddEvent, which also tracks whether the latest press came from a pad. Both pixel conversions
 * read the viewport stored by SetViewport and return coordinates unchanged while it is empty.
 */
#include "engine/devices/InputDevice.h"

#include "engine/core/Class.h"
#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"

ENGINE_IMPLEMENT_ABSTRACT_CLASS(CInputDevice, CObject)

namespace {
// One pair of the name table, which is searched from the start in both directions, so the first
// match wins. KEY_NAME_COUNT must change together with the table: a surplus pair does not compile,
// and a lacking one leaves a zeroed entry whose null name StaticGetKeyCode would pass to the
// comparison.
struct KeyName {
    unsigned char nCode;
    const char* szName;
};

// "\xB4" is the acute accent of Windows-1252, the code page of the data files
// that bind this key.
const KeyName g_aKeyNames[CInputDevice::KEY_NAME_COUNT] = {
    {0x01, "escape"}, {0x02, "1"}, {0x03, "2"}, {0x04, "3"}, {0x05, "4"}, {0x06, "5"}, {0x07, "6"},
    {0x08, "7"}, {0x09, "8"}, {0x0A, "9"}, {0x0B, "0"}, {0x0C, "-"}, {0x0D, "="}, {0x0E, "back"},
    {0x0F, "tab"}, {0x10, "q"}, {0x11, "w"}, {0x12, "e"}, {0x13, "r"}, {0x14, "t"}, {0x15, "y"},
    {0x16, "u"}, {0x17, "i"}, {0x18, "o"}, {0x19, "p"}, {0x1A, "("}, {0x1B, ")"}, {0x1C, "return"},
    {0x1D, "lctrl"}, {0x1E, "a"}, {0x1F, "s"}, {0x20, "d"}, {0x21, "f"}, {0x22, "g"}, {0x23, "h"},
    {0x24, "j"}, {0x25, "k"}, {0x26, "l"}, {0x27, ";"}, {0x28, "\xB4"}, {0x29, "~"}, {0x2A, "lshift"},
    {0x2B, "\\"}, {0x2C, "z"}, {0x2D, "x"}, {0x2E, "c"}, {0x2F, "v"}, {0x30, "b"}, {0x31, "n"},
    {0x32, "m"}, {0x33, ","}, {0x34, "."}, {0x35, "/"}, {0x36, "rshift"}, {0x37, "*"}, {0x38, "lmenu"},
    {0x39, "space"}, {0x3A, "capslock"}, {0x3B, "f1"}, {0x3C, "f2"}, {0x3D, "f3"}, {0x3E, "f4"},
    {0x3F, "f5"}, {0x40, "f6"}, {0x41, "f7"}, {0x42, "f8"}, {0x43, "f9"}, {0x44, "f10"},
    {0x45, "numlock"}, {0x46, "scroll"}, {0x47, "num7"}, {0x48, "num8"}, {0x49, "num9"},
    {0x4A, "numsubtract"}, {0x4B, "num4"}, {0x4C, "num5"}, {0x4D, "num6"}, {0x4E, "numadd"},
    {0x4F, "num1"}, {0x50, "num2"}, {0x51, "num3"}, {0x52, "num0"}, {0x53, "numdecimal"},
    {0x56, "oem102"}, {0x57, "f11"}, {0x58, "f12"}, {0x64, "f13"}, {0x65, "f14"}, {0x66, "f15"},
    {0x70, "kana"}, {0x73, "abnt_c1"}, {0x79, "convert"}, {0x7B, "noconvert"}, {0x7D, "yen"},
    {0x7E, "abnt_c2"}, {0x8D, "numequals"}, {0x90, "prevtrack"}, {0x91, "@"}, {0x92, ":"},
    {0x93, "_"}, {0x94, "kanji"}, {0x95, "stop"}, {0x96, "ax"}, {0x97, "unlabled"},
    {0x99, "nexttrack"}, {0x9C, "numenter"}, {0x9D, "rcontrol"}, {0xA0, "mute"},
    {0xA1, "calculator"}, {0xA2, "playpause"}, {0xA4, "mediastop"}, {0xAE, "volumedown"},
    {0xB0, "volumeup"}, {0xB2, "webhome"}, {0xB3, "numcomma"}, {0xB5, "numdivide"}, {0xB7, "sysrq"},
    {0xB8, "rmenu"}, {0xC5, "pause"}, {0xC7, "home"}, {0xC8, "up"}, {0xC9, "prior"}, {0xCB, "left"},
    {0xCD, "right"}, {0xCF, "end"}, {0xD0, "down"}, {0xD1, "next"}, {0xD2, "insert"},
    {0xD3, "delete"}, {0xDB, "lwin"}, {0xDC, "rwin"}, {0xDD, "apps"}, {0xDE, "power"},
    {0xDF, "sleep"}, {0xE3, "wake"}, {0xE5, "websearch"}, {0xE6, "webfavorites"},
    {0xE7, "webrefresh"}, {0xE8, "webstop"}, {0xE9, "webforward"}, {0xEA, "webback"},
    {0xEB, "mycomputer"}, {0xEC, "mail"}, {0xED, "mediaselect"},
    {0xEE, "PAD_A"}, {0xEF, "PAD_B"}, {0xF0, "PAD_X"}, {0xF1, "PAD_Y"}, {0xF2, "PAD_BACK"},
    {0xF3, "PAD_GUIDE"}, {0xF4, "PAD_START"}, {0xF5, "PAD_LEFTSTICK"}, {0xF6, "PAD_RIGHTSTICK"},
    {0xF7, "PAD_LEFTSHOULDER"}, {0xF8, "PAD_RIGHTSHOULDER"}, {0xF9, "PAD_DPUP"}, {0xFA, "PAD_DPDOWN"},
    {0xFB, "PAD_DPLEFT"}, {0xFC, "PAD_DPRIGHT"}, {0xFD, "PAD_MISC1"}, {0xFE, "PAD_LEFTTRIGGER"},
    {0xFF, "PAD_RIGHTTRIGGER"},
};

// The handler is a pointer to a virtual member, so a derived device's override of OnCmdInputinfo
// is the one that runs.
const CCommandExec::Command<CInputDevice> g_aCommands[] = {
    {"inputinfo", 1, nullptr, &CInputDevice::OnCmdInputinfo},
};
}  // namespace

CInputDevice::CInputDevice()
    : m_lEvents(8), m_rcViewport{0, 0, 0, 0}, m_nViewportBBWidth(0), m_nViewportBBHeight(0), m_bLastFromPad(0) {}

CInputDevice::~CInputDevice() {}

void CInputDevice::OnCmdInputinfo(CCommandExec::Tokenizer*, CTextOutDevice* pOut) {
    if (pOut) pOut->Logf("Input device: %s\n", GetClass() ? GetClass()->GetName() : "?");
}

int CInputDevice::ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) {
    // The base class gets the tokens first; this class's own table is tried only when the base
    // returns 0.
    if (CCommandExec::ExecuteTokens(tok, pOut, pCompletion)) return 1;
    return StaticDispatch(this, g_aCommands, tok, pOut, pCompletion) == DISPATCH_HANDLED;
}

void CInputDevice::SetViewport(const RECT& rcWindow, unsigned nBBWidth, unsigned nBBHeight) {
    m_rcViewport = rcWindow;
    m_nViewportBBWidth = nBBWidth;
    m_nViewportBBHeight = nBBHeight;
}

POINT CInputDevice::WindowToBackBuffer(int x, int y) const {
    int64_t w = m_rcViewport.right - m_rcViewport.left, h = m_rcViewport.bottom - m_rcViewport.top;
    if (w <= 0 || h <= 0 || !m_nViewportBBWidth || !m_nViewportBBHeight) return POINT{x, y};
    // Floor division keeps points left of or above the picture negative.
    int64_t dx = (int64_t(x) - m_rcViewport.left) * m_nViewportBBWidth;
    int64_t dy = (int64_t(y) - m_rcViewport.top) * m_nViewportBBHeight;
    // Plain division rounds toward zero and would put a point just left of the picture on column
    // 0. With w = 1600 and a back buffer 800 wide, one pixel left of the edge gives dx = -800, and
    // -((800 + 1599) / 1600) is -1.
    int64_t bx = dx >= 0 ? dx / w : -((-dx + w - 1) / w);
    int64_t by = dy >= 0 ? dy / h : -((-dy + h - 1) / h);
    return POINT{int32_t(bx), int32_t(by)};
}

// For a picture starting at 100, 1200 wide and showing 400 columns, column 10 covers window pixels
// 130 to 132. The formula gives 100 + 21 * 1200 / 800 = 131, and WindowToBackBuffer turns 131 back
// into 10.
POINT CInputDevice::BackBufferToWindow(int x, int y) const {
    int64_t w = m_rcViewport.right - m_rcViewport.left, h = m_rcViewport.bottom - m_rcViewport.top;
    if (w <= 0 || h <= 0 || !m_nViewportBBWidth || !m_nViewportBBHeight) return POINT{x, y};
    // The centre of the window pixels that show back-buffer pixel (x, y), so
    // that the way back lands on the same pixel.
    int64_t wx = m_rcViewport.left + ((2 * int64_t(x) + 1) * w) / (2 * int64_t(m_nViewportBBWidth));
    int64_t wy = m_rcViewport.top + ((2 * int64_t(y) + 1) * h) / (2 * int64_t(m_nViewportBBHeight));
    return POINT{int32_t(wx), int32_t(wy)};
}

void CInputDevice::AddEvent(int nType, int nValue, int nRepeat) {
    // Automatic repeats are left out, so a key still held down does not take the flag back from a
    // newer press on another device. Movement, wheel and release events leave it alone too.
    if (nType == EVENT_KEYDOWN && nRepeat == 0) m_bLastFromPad = StaticIsPadKey(static_cast<unsigned>(nValue));
    else if (nType == EVENT_MOUSEDOWN) m_bLastFromPad = 0;
    // Append's result is ignored: when no node can be allocated the event is dropped, though the
    // flag above has already changed.
    m_lEvents.Append(Event{nType, nValue, nRepeat});
}

unsigned char CInputDevice::StaticGetKeyCode(const char* szName) {
    if (!szName) return 0;
    for (const KeyName& k : g_aKeyNames)
        if (EngineStrICmp(k.szName, szName) == 0) return k.nCode;
    return 0;
}

const char* CInputDevice::StaticGetKeyName(unsigned nCode) {
    // The comparison uses the full unsigned value, so a code above 255 finds nothing instead of
    // wrapping onto a real key.
    for (const KeyName& k : g_aKeyNames)
        if (k.nCode == nCode) return k.szName;
    return nullptr;
}
