/*
 * Plays a text script of frame-stamped actions as if a player had made them. Load reads the file
 * and Parse turns its lines into actions through ParseLine and ParsePad, then sorts them by frame.
 * Step sends the actions that are due through Push: keys, text, mouse and buttons become SDL
 * events, commands run directly, and PushPad drives SDL virtual joysticks. Text and command
 * actions own a malloc'd string that Clear frees, and m_nNext marks the first action not yet sent.
 */
#include "engine/devices/sdl/InputScript.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/CommandExec.h"
#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/sdl/GamepadsSDL.h"
#include "engine/devices/sdl/InputDeviceSDL.h"

namespace {
// Counting '\r' as a blank makes scripts with Windows line ends parse like others.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The next blank-separated word of [*pp, end); empty at the end.
size_t NextWord(const char** pp, const char* end, const char** pWord) {
    const char* p = *pp;
    while (p < end && IsBlank(*p)) ++p;
    *pWord = p;
    while (p < end && !IsBlank(*p)) ++p;
    *pp = p;
    return static_cast<size_t>(p - *pWord);
}

// The word is not terminated, so its length is compared first. Case does not matter.
int WordIs(const char* w, size_t n, const char* sz) { return strlen(sz) == n && EngineStrNICmp(w, sz, n) == 0; }

// A decimal integer that is the whole word, within [lo, hi].
int WordNumber(const char* w, size_t n, long lo, long hi, long* pOut) {
    // Eleven characters hold a sign and ten digits, and fit buf with its terminator.
    if (n == 0 || n > 11) return 0;
    char buf[16];
    memcpy(buf, w, n);
    buf[n] = 0;
    char* end = nullptr;
    long v = strtol(buf, &end, 10);
    // A character left over refuses words like "12a", and also a lone sign, where strtol converts
    // nothing.
    if (*end || v < lo || v > hi) return 0;
    *pOut = v;
    return 1;
}

unsigned char KeyCodeOf(const char* w, size_t n) {
    char name[64];
    if (n == 0 || n >= sizeof(name)) return 0;
    memcpy(name, w, n);
    name[n] = 0;
    // The bytes are tried as written first, so names in a Windows-1252 script are found as well;
    // only then are they read as UTF-8.
    unsigned char code = CInputDevice::StaticGetKeyCode(name);
    if (code) return code;
    // Scripts are usually UTF-8; the table's names are Windows-1252.
    unsigned char cp[64];
    int m = CInputDeviceSDL::StaticUTF8ToCP1252(name, cp, static_cast<int>(sizeof(cp)) - 1);
    cp[m] = 0;
    return m > 0 ? CInputDevice::StaticGetKeyCode(reinterpret_cast<char*>(cp)) : 0;
}

// Indexed by engine button number, the reverse of the mapping the input device applies.
const Uint8 kSdlButtons[4] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1};
}  // namespace

CInputScript::CInputScript() : m_aActions(64), m_nNext(0), m_nMouseX(0), m_nMouseY(0) {
    for (int& i : m_anPadID) i = -1;
    for (void*& p : m_apPadJoystick) p = nullptr;
}

CInputScript::~CInputScript() {
    Clear();
    DetachPads();
}

// Leaves attached virtual pads alone, so loading another script does not unplug them; only the
// destructor and detach actions do.
void CInputScript::Clear() {
    for (int i = 0; i < m_aActions.GetCount(); ++i) free(m_aActions[i].szText);
    m_aActions.RemoveAll();
    m_nNext = 0;
}

// Relies on the sort at the end of Parse. An empty script gives 0, the same as one whose actions
// are all in frame 0.
uint32_t CInputScript::GetLastFrame() const {
    return m_aActions.GetCount() ? m_aActions[m_aActions.GetCount() - 1].nFrame : 0;
}

int CInputScript::Load(const char* szFileName, CTextOutDevice* pOut) {
    // Binary mode keeps the C library from translating line ends or stopping at a control
    // character.
    FILE* f = szFileName ? fopen(szFileName, "rb") : nullptr;
    if (!f) {
        if (pOut) pOut->Logf(CTextOutDevice::LEVEL_ERROR, "Could not open input script \"%s\".\n", szFileName ? szFileName : "");
        return 0;
    }
    CTArray<char> data(65536);
    char buf[65536];
    size_t n;
    int ok = 1;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
        // Tested before the block is added, so a file that is too large is refused as a whole and
        // never played in part.
        if (static_cast<size_t>(data.GetCount()) + n > MAX_SCRIPT_SIZE) {
            ok = 0;
            break;
        }
        int at = data.AppendCount(static_cast<int>(n));
        if (at < 0) {
            ok = 0;
            break;
        }
        // The data pointer is fetched after the array has grown, because growing may move the
        // buffer.
        memcpy(data.GetData() + at, buf, n);
    }
    // A read error is not the end of the script: running what was read so far
    // would play a different game than the one recorded.
    int bReadError = ok && ferror(f);
    // The error flag is read before this, since a closed stream can no longer be asked.
    fclose(f);
    if (bReadError) {
        if (pOut) pOut->Logf(CTextOutDevice::LEVEL_ERROR, "Could not read input script \"%s\".\n", szFileName);
        return 0;
    }
    if (!ok) {
        if (pOut) pOut->Logf(CTextOutDevice::LEVEL_ERROR, "Input script \"%s\" is too large.\n", szFileName);
        return 0;
    }
    return Parse(data.GetData(), static_cast<size_t>(data.GetCount()), pOut);
}

// Fills *a and returns 1, or returns 0 for a malformed line. "120 button 1 down" gives nFrame 120,
// ACTION_BUTTON, nValue 1 and bDown 1. When it fails, no string is left allocated, so the caller
// has nothing to free.
int CInputScript::ParseLine(const char* p, size_t n, Action* a) {
    const char* end = p + n;
    const char* w;
    size_t wn = NextWord(&p, end, &w);
    long frame = 0;
    if (!WordNumber(w, wn, 0, MAX_FRAME, &frame)) return 0;
    // Zero is the meaning of "up" for bDown, and a null szText lets Clear call free on an action
    // of any type.
    memset(a, 0, sizeof(*a));
    a->nFrame = static_cast<uint32_t>(frame);
    wn = NextWord(&p, end, &w);
    if (WordIs(w, wn, "key") || WordIs(w, wn, "button")) {
        int bKey = WordIs(w, wn, "key");
        a->nType = bKey ? ACTION_KEY : ACTION_BUTTON;
        wn = NextWord(&p, end, &w);
        if (bKey) {
            a->nValue = KeyCodeOf(w, wn);
            if (!a->nValue) return 0;
        } else {
            long b = 0;
            if (!WordNumber(w, wn, 0, 3, &b)) return 0;
            a->nValue = static_cast<int>(b);
        }
        wn = NextWord(&p, end, &w);
        if (WordIs(w, wn, "down")) a->bDown = 1;
        else if (!WordIs(w, wn, "up")) return 0;
    } else if (WordIs(w, wn, "mouse")) {
        a->nType = ACTION_MOUSE;
        long x = 0, y = 0;
        wn = NextWord(&p, end, &w);
        if (!WordNumber(w, wn, -100000, 100000, &x)) return 0;
        wn = NextWord(&p, end, &w);
        if (!WordNumber(w, wn, -100000, 100000, &y)) return 0;
        a->nX = static_cast<int>(x);
        a->nY = static_cast<int>(y);
    } else if (WordIs(w, wn, "pad")) {
        if (!ParsePad(p, end, a)) return 0;
        return 1;
    } else if (WordIs(w, wn, "text") || WordIs(w, wn, "cmd")) {
        // "5 text  hi # x" with two blanks after the word keeps one of them: the text is " hi #
        // x", number sign included.
        a->nType = WordIs(w, wn, "text") ? ACTION_TEXT : ACTION_CMD;
        // The rest of the line, one separating blank dropped, as written.
        if (p < end && IsBlank(*p)) ++p;
        const char* e = end;
        while (e > p && e[-1] == '\r') --e;
        if (e == p) return 0;
        a->szText = static_cast<char*>(malloc(static_cast<size_t>(e - p) + 1));
        if (!a->szText) return 0;
        memcpy(a->szText, p, static_cast<size_t>(e - p));
        a->szText[e - p] = 0;
        return 1;
    } else {
        return 0;
    }
    wn = NextWord(&p, end, &w);
    // Anything left over must be a comment. The length is tested first, because at the end of the
    // line w points behind the last character.
    return wn == 0 || w[0] == '#';
}

// Puts the pad number in nX, the key in nValue and the trigger travel in nY. It checks the end of
// the line itself, as the caller returns straight after it.
int CInputScript::ParsePad(const char* p, const char* end, Action* a) {
    const char* w;
    size_t wn = NextWord(&p, end, &w);
    long n = 0;
    if (!WordNumber(w, wn, 0, MAX_VIRTUAL_PADS - 1, &n)) return 0;
    a->nX = static_cast<int>(n);
    wn = NextWord(&p, end, &w);
    if (WordIs(w, wn, "attach") || WordIs(w, wn, "detach")) {
        a->nType = WordIs(w, wn, "attach") ? ACTION_PAD_ATTACH : ACTION_PAD_DETACH;
    } else if (WordIs(w, wn, "axis")) {
        a->nType = ACTION_PAD_AXIS;
        wn = NextWord(&p, end, &w);
        a->nValue = KeyCodeOf(w, wn);
        // Sticks cannot be scripted: an axis has to be one of the two triggers.
        if (a->nValue != CInputDevice::KEY_PAD_LEFTTRIGGER && a->nValue != CInputDevice::KEY_PAD_RIGHTTRIGGER) return 0;
        long v = 0;
        wn = NextWord(&p, end, &w);
        if (!WordNumber(w, wn, 0, 32767, &v)) return 0;
        a->nY = static_cast<int>(v);
    } else {
        a->nType = ACTION_PAD_KEY;
        a->nValue = KeyCodeOf(w, wn);
        if (!CInputDevice::StaticIsPadKey(static_cast<unsigned>(a->nValue))) return 0;
        wn = NextWord(&p, end, &w);
        if (WordIs(w, wn, "down")) a->bDown = 1;
        else if (!WordIs(w, wn, "up")) return 0;
    }
    wn = NextWord(&p, end, &w);
    return wn == 0 || w[0] == '#';
}

// All or nothing: the first bad line clears the actions already read and returns 0. Null or empty
// text is a valid script without actions.
int CInputScript::Parse(const char* pText, size_t nLength, CTextOutDevice* pOut) {
    Clear();
    if (!pText) nLength = 0;
    size_t pos = 0;
    int line = 0;
    while (pos < nLength) {
        size_t eol = pos;
        while (eol < nLength && pText[eol] != '\n') ++eol;
        // Blank and comment lines count too, so the number in the message matches a text editor.
        ++line;
        const char* p = pText + pos;
        size_t n = eol - pos;
        // On a last line without a line end this lands one past nLength, which ends the loop.
        pos = eol + 1;
        // Text and command lines may contain "#" themselves, so there only
        // whole-line comments count; other actions may end in one.
        size_t k = 0;
        while (k < n && IsBlank(p[k])) ++k;
        if (k == n || p[k] == '#') continue;
        const char* err = nullptr;
        Action a;
        if (n > MAX_LINE) err = "line too long";
        else if (static_cast<size_t>(m_aActions.GetCount()) >= MAX_ACTIONS) err = "too many actions";
        else if (!ParseLine(p, n, &a)) err = "malformed action";
        else if (m_aActions.Append(a) < 0) {
            // The array did not take the action, so its string still belongs to this function.
            free(a.szText);
            err = "out of memory";
        }
        if (err) {
            if (pOut) pOut->Logf(CTextOutDevice::LEVEL_ERROR, "Input script line %d: %s.\n", line, err);
            Clear();
            return 0;
        }
    }
    // Lines may stand in any frame order, but those of one frame must keep theirs: an unstable
    // sort could put a key's release before its press.
    std::stable_sort(m_aActions.GetData(), m_aActions.GetData() + m_aActions.GetCount(),
                     [](const Action& x, const Action& y) { return x.nFrame < y.nFrame; });
    return 1;
}

void CInputScript::Step(uint32_t nFrame, HWND hWnd, CInputDevice* pInput, CCommandExec* pExec, CTextOutDevice* pOut) {
    // "At or before" instead of "equal" means that actions of skipped frames are sent late rather
    // than lost.
    while (m_nNext < m_aActions.GetCount() && m_aActions[m_nNext].nFrame <= nFrame) {
        const Action& a = m_aActions[m_nNext++];
        Push(a, hWnd, pInput, pExec, pOut);
    }
}

void CInputScript::Push(const Action& a, HWND hWnd, CInputDevice* pInput, CCommandExec* pExec, CTextOutDevice* pOut) {
    Uint32 windowID = hWnd ? SDL_GetWindowID(static_cast<SDL_Window*>(hWnd)) : 0;
    SDL_Event e;
    // Among other things this leaves key.repeat at 0; the input device ignores key presses marked
    // as repeats.
    memset(&e, 0, sizeof(e));
    switch (a.nType) {
        case ACTION_KEY: {
            e.type = a.bDown ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.timestamp = SDL_GetTicks();
            e.key.windowID = windowID;
            e.key.state = a.bDown ? SDL_PRESSED : SDL_RELEASED;
            // A code without a scancode goes out as SDL_SCANCODE_UNKNOWN, which the input device
            // ignores.
            e.key.keysym.scancode = CInputDeviceSDL::StaticKeyCodeToScancode(static_cast<unsigned>(a.nValue));
            e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
            SDL_PushEvent(&e);
            break;
        }
        case ACTION_TEXT: {
            // SDL carries text in pieces of up to 31 bytes; cut between characters.
            const char* s = a.szText;
            size_t n = strlen(s);
            while (n > 0) {
                // 40 ASCII characters go out as pieces of 31 and 9 bytes. If a cut would fall
                // inside a character, the line below moves it back to that character's first byte.
                size_t k = n < sizeof(e.text.text) - 1 ? n : sizeof(e.text.text) - 1;
                while (k > 0 && k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80) --k;
                // Happens only when the text is a run of continuation bytes with no start; without
                // the break the loop would not end.
                if (k == 0) break;
                memset(&e, 0, sizeof(e));
                e.type = SDL_TEXTINPUT;
                e.text.timestamp = SDL_GetTicks();
                e.text.windowID = windowID;
                memcpy(e.text.text, s, k);
                SDL_PushEvent(&e);
                s += k;
                n -= k;
            }
            break;
        }
        case ACTION_MOUSE: {
            // The input device maps window pixels to the back buffer when it reads the event, so
            // the mapping is undone here.
            POINT w = pInput ? pInput->BackBufferToWindow(a.nX, a.nY) : POINT{a.nX, a.nY};
            e.type = SDL_MOUSEMOTION;
            e.motion.timestamp = SDL_GetTicks();
            e.motion.windowID = windowID;
            e.motion.x = w.x;
            e.motion.y = w.y;
            e.motion.xrel = w.x - m_nMouseX;
            e.motion.yrel = w.y - m_nMouseY;
            m_nMouseX = w.x;
            m_nMouseY = w.y;
            SDL_PushEvent(&e);
            break;
        }
        case ACTION_BUTTON: {
            e.type = a.bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.timestamp = SDL_GetTicks();
            e.button.windowID = windowID;
            e.button.button = kSdlButtons[a.nValue & 3];
            e.button.state = a.bDown ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            // The input device takes its cursor position from button events too, so a click has to
            // carry the place of the last mouse action, in window pixels.
            e.button.x = m_nMouseX;
            e.button.y = m_nMouseY;
            SDL_PushEvent(&e);
            break;
        }
        case ACTION_CMD:
            // Runs at once, while events pushed in the same Step wait until the input device's
            // next Update.
            if (pExec && !pExec->Execute(a.szText, pOut, nullptr) && pOut) pOut->Log("Command not found.\n");
            break;
        default:
            PushPad(a, pOut);
            break;
    }
}

namespace {
// SDL's device index of the joystick with instance nID, or -1.
int DeviceIndexOf(SDL_JoystickID nID) {
    // Device indices shift as joysticks come and go and instance IDs do not, so the index is
    // looked up when needed and not stored.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == nID) return i;
    return -1;
}

// Trigger travel 0..32767 as the raw axis value SDL maps it from.
Sint16 TriggerRaw(int nTravel) { return static_cast<Sint16>(nTravel * 2 - 32767); }
}  // namespace

void CInputScript::PushPad(const Action& a, CTextOutDevice* pOut) {
    int n = a.nX;
    // The joystick layer may have been stopped since (the input device's
    // Exit): then the pad is gone with it and the handle with the pad.
    SDL_Joystick* pJoy = m_apPadJoystick[n] && SDL_WasInit(SDL_INIT_JOYSTICK)
                             ? SDL_JoystickFromInstanceID(static_cast<SDL_JoystickID>(m_anPadID[n]))
                             : nullptr;
    // Forgets a stale handle, so that a later attach creates a new pad.
    if (!pJoy) {
        m_apPadJoystick[n] = nullptr;
        m_anPadID[n] = -1;
    }
    if (a.nType == ACTION_PAD_ATTACH) {
        if (pJoy) return;
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // Axes and buttons are laid out in the order of SDL's controller enums, so those enum
        // values serve directly as raw axis and button numbers below.
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = "Virtual pad";
        int nIndex = SDL_WasInit(SDL_INIT_JOYSTICK) ? SDL_JoystickAttachVirtualEx(&d) : -1;
        pJoy = nIndex >= 0 ? SDL_JoystickOpen(nIndex) : nullptr;
        if (!pJoy) {
            if (pOut) pOut->Logf(CTextOutDevice::LEVEL_ERROR, "Could not attach virtual pad %d: %s\n", n, SDL_GetError());
            return;
        }
        // A released trigger is raw -32767, since travel t maps to 2t - 32767. Raw 0 would already
        // read as half pulled.
        SDL_JoystickSetVirtualAxis(pJoy, SDL_CONTROLLER_AXIS_TRIGGERLEFT, TriggerRaw(0));
        SDL_JoystickSetVirtualAxis(pJoy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, TriggerRaw(0));
        m_apPadJoystick[n] = pJoy;
        m_anPadID[n] = SDL_JoystickInstanceID(pJoy);
        return;
    }
    // Actions for a pad that is not attached are skipped without a message.
    if (!pJoy) return;
    if (a.nType == ACTION_PAD_DETACH) {
        SDL_JoystickClose(pJoy);
        // Uses the stored ID, because the handle has just been closed and must not be asked for
        // it.
        int nIndex = DeviceIndexOf(m_anPadID[n]);
        if (nIndex >= 0) SDL_JoystickDetachVirtual(nIndex);
        m_apPadJoystick[n] = nullptr;
        m_anPadID[n] = -1;
        return;
    }
    int nAxis = a.nValue == CInputDevice::KEY_PAD_LEFTTRIGGER    ? SDL_CONTROLLER_AXIS_TRIGGERLEFT
                : a.nValue == CInputDevice::KEY_PAD_RIGHTTRIGGER ? SDL_CONTROLLER_AXIS_TRIGGERRIGHT
                                                                 : -1;
    if (nAxis >= 0) {
        // A trigger named like a button goes the whole way: down is 32767, up is 0.
        int nTravel = a.nType == ACTION_PAD_AXIS ? a.nY : (a.bDown ? 32767 : 0);
        SDL_JoystickSetVirtualAxis(pJoy, nAxis, TriggerRaw(nTravel));
        return;
    }
    // This sets state only; SDL produces the button events when it next updates its joysticks.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (CGamepadsSDL::StaticButtonToKeyCode(b) == static_cast<unsigned>(a.nValue))
            SDL_JoystickSetVirtualButton(pJoy, b, a.bDown ? 1 : 0);
}

// Goes through the normal detach action, so closing, detaching and clearing the slot stay in one
// place.
void CInputScript::DetachPads() {
    for (int n = 0; n < MAX_VIRTUAL_PADS; ++n) {
        if (!m_apPadJoystick[n]) continue;
        Action a;
        memset(&a, 0, sizeof a);
        a.nType = ACTION_PAD_DETACH;
        a.nX = n;
        PushPad(a, nullptr);
    }
}
