/*
 * Turns SDL keyboard, text, mouse, focus and pad events into engine events and into the held-key
 * and held-button arrays that the polling methods read. Init registers StaticEventWatch, which
 * copies the wanted events into m_aPending under m_Mutex. Update moves those copies to m_aWork,
 * feeds them one by one to HandleEvent, and then adds the automatic repeat of the key held last.
 * Losing the focus or calling Init runs ResetState, so held state does not outlive either. The
 * static conversions at the end (scancode to key code, UTF-8 to Windows-1252, and back) need no
 * device object, and the recorder and the script player call them too.
 */
#include "engine/devices/sdl/InputDeviceSDL.h"

#include <cstring>

#include "engine/core/Class.h"
#include "engine/core/TextOutDevice.h"

ENGINE_IMPLEMENT_CLASS(CInputDeviceSDL, CInputDevice)

namespace {
// Two scancodes may share one code, but a scancode should be listed once: a second entry for it
// would overwrite the first in anFromScancode.
struct ScanMap {
    SDL_Scancode nScancode;
    unsigned char nCode;
};

// Every key of the key-name table that SDL can report. Not reachable: "@",
// ":", "_", "ax", "unlabled" (keys of Japanese NEC and AX keyboards),
// "abnt_c2" and "wake", which SDL has no scancode for.
const ScanMap g_aScanMap[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_KP_EQUALS, 0x8D}, {SDL_SCANCODE_AUDIOPREV, 0x90},
    {SDL_SCANCODE_LANG2, 0x94}, {SDL_SCANCODE_STOP, 0x95}, {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_AUDIOMUTE, 0xA0}, {SDL_SCANCODE_CALCULATOR, 0xA1}, {SDL_SCANCODE_AUDIOPLAY, 0xA2},
    {SDL_SCANCODE_AUDIOSTOP, 0xA4}, {SDL_SCANCODE_VOLUMEDOWN, 0xAE}, {SDL_SCANCODE_VOLUMEUP, 0xB0},
    {SDL_SCANCODE_AC_HOME, 0xB2}, {SDL_SCANCODE_KP_COMMA, 0xB3}, {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_SYSREQ, 0xB7}, {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7}, {SDL_SCANCODE_UP, 0xC8},
    {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 0xCB}, {SDL_SCANCODE_RIGHT, 0xCD},
    {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0}, {SDL_SCANCODE_PAGEDOWN, 0xD1},
    {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3}, {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD}, {SDL_SCANCODE_MENU, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE}, {SDL_SCANCODE_SLEEP, 0xDF}, {SDL_SCANCODE_AC_SEARCH, 0xE5},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xE6}, {SDL_SCANCODE_AC_REFRESH, 0xE7}, {SDL_SCANCODE_AC_STOP, 0xE8},
    {SDL_SCANCODE_AC_FORWARD, 0xE9}, {SDL_SCANCODE_AC_BACK, 0xEA}, {SDL_SCANCODE_COMPUTER, 0xEB},
    {SDL_SCANCODE_MAIL, 0xEC}, {SDL_SCANCODE_MEDIASELECT, 0xED},
};

// Both directions of g_aScanMap as direct lookups. A zero in anFromScancode means "no engine key",
// which works because no entry of the map uses code 0.
struct Tables {
    unsigned char anFromScancode[SDL_NUM_SCANCODES];
    SDL_Scancode anToScancode[256];
    Tables() {
        memset(anFromScancode, 0, sizeof anFromScancode);
        for (auto& s : anToScancode) s = SDL_SCANCODE_UNKNOWN;
        // The first scancode listed for a code is the one pushed for it.
        for (const ScanMap& m : g_aScanMap) {
            anFromScancode[m.nScancode] = m.nCode;
            // SDL_SCANCODE_PRINTSCREEN and SDL_SCANCODE_SYSREQ both give 0xB7, yet 0xB7 leads back
            // to SDL_SCANCODE_PRINTSCREEN because it is listed first. Reordering such a pair
            // changes what the script player pushes.
            if (anToScancode[m.nCode] == SDL_SCANCODE_UNKNOWN) anToScancode[m.nCode] = m.nScancode;
        }
    }
};
const Tables& GetTables() {
    // Built on the first call, so the table does not depend on the order in which static objects
    // of different source files are constructed.
    static const Tables t;
    return t;
}

// Windows-1252 0x80-0x9F; 0 marks the five unused codes.
const uint16_t g_anCP1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// Printable ASCII and 0xA0-0xFF have the same number in Unicode and Windows-1252; the rest is
// searched in the table. 0x2122 stands at index 25 and so gives 0x80 + 25 = 0x99. Control
// characters and anything not found give -1.
int CodePointToCP1252(uint32_t cp) {
    if (cp < 0x20 || cp == 0x7F) return -1;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    for (int i = 0; i < 32; ++i)
        if (g_anCP1252High[i] && g_anCP1252High[i] == cp) return 0x80 + i;
    return -1;
}

// SDL counts the middle button before the right one, the engine the other way round. Buttons
// beyond the first extra one give -1, and the caller ignores them.
int SDLButtonToIndex(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        case SDL_BUTTON_X1: return 3;
        default: return -1;
    }
}

// Far enough in the past that the first press is never a double click.
const int64_t kNeverPressed = INT64_MIN / 2;

// The range test relies on SDL numbering its keyboard, text and mouse events in one run. It also
// lets through types such as text editing, which HandleEvent drops in its default case.
bool IsInputEvent(Uint32 type) {
    return (type >= SDL_KEYDOWN && type <= SDL_MOUSEWHEEL) || CGamepadsSDL::StaticIsPadEvent(type);
}

// Keyboard and mouse, then joysticks and game controllers: the watch copies
// what the device needs, the rest would only pile up in SDL's queue.
void FlushInputEvents() {
    // SDL_WINDOWEVENT lies outside both ranges, so focus events are copied by the watch but also
    // stay in the queue for its other readers.
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERDEVICEREMAPPED);
}
}  // namespace

CInputDeviceSDL::CInputDeviceSDL()
    : m_pWindow(nullptr), m_nWindowID(0), m_bInit(0), m_bFocus(0), m_aPending(64), m_aWork(64) {
    // Gives the key and button arrays defined contents, so that polling before Init reads
    // everything as up.
    ResetState();
}

// The watch holds a pointer to this object, so it has to be removed before the memory goes.
CInputDeviceSDL::~CInputDeviceSDL() { Exit(); }

// Forgets what is held without sending any release events. The focus flag and the pending copies
// are not touched; callers deal with those themselves.
void CInputDeviceSDL::ResetState() {
    memset(m_abKeys, 0, sizeof m_abKeys);
    memset(m_abButtons, 0, sizeof m_abButtons);
    m_nHeldKey = -1;
    m_nHeldSince = 0;
    m_nRepeat = 0;
    m_nHeldChar = 0;
    m_bHeldCharOpen = 0;
    m_bDropRepeatText = 0;
    m_nMouseX = m_nMouseY = 0;
    // With no known position the next motion takes SDL's relative values instead of a jump
    // measured from (0, 0).
    m_bHavePosition = 0;
    // Half of INT64_MIN leaves room for the subtraction in the double-click test; with INT64_MIN
    // itself, nNow minus this value would overflow for any nNow from 0 up.
    for (int64_t& t : m_anLastDown) t = kNeverPressed;
    // StaticPadKey rebuilds entries of m_abKeys from the pads' own held state, so that state has
    // to be dropped together with the array.
    m_Gamepads.ForgetHeld();
}

// Returns 0 only when SDL's event subsystem cannot be started.
int CInputDeviceSDL::Init(HWND hWnd) {
    // A repeated Init would otherwise register the watch twice and deliver each event double.
    Exit();
    if (!SDL_WasInit(SDL_INIT_EVENTS) && SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return 0;
    m_pWindow = static_cast<SDL_Window*>(hWnd);
    // ID 0 switches off the window comparison in HandleEvent.
    m_nWindowID = m_pWindow ? SDL_GetWindowID(m_pWindow) : 0;
    ResetState();
    ClearEvents();
    // The window was just created and shown: it counts as focused until the
    // window system says otherwise (the dummy driver never says anything).
    m_bFocus = 1;
    // Registered before the flush: an event arriving between the two is still copied. The other
    // way round it would sit in the queue uncopied, and the next Update would throw it away.
    SDL_AddEventWatch(&StaticEventWatch, this);
    // Events queued before the watch existed belong to nobody: drop them.
    // The pads there already are opened by Init itself.
    FlushInputEvents();
    m_Gamepads.Init();
    // SDL sends SDL_TEXTINPUT only while text input is on; without it just Backspace, Enter and
    // Tab would give characters.
    SDL_StartTextInput();
    m_bInit = 1;
    return 1;
}

void CInputDeviceSDL::Exit() {
    // Lets Init and the destructor call this freely, whether or not the device was started or
    // already stopped.
    if (!m_bInit) return;
    // Goes first so that no new copies come in while the rest is taken down.
    SDL_DelEventWatch(&StaticEventWatch, this);
    m_Gamepads.Exit();
    m_bInit = 0;
    m_pWindow = nullptr;
    m_nWindowID = 0;
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_aPending.RemoveAll();
}

// May run on any thread that pushes an event, so it does no more than copy; the conversion waits
// for Update. The text of SDL_TEXTINPUT is stored inside the event, so the copy stays valid after
// the original is gone. SDL ignores the value an event watch returns.
int SDLCALL CInputDeviceSDL::StaticEventWatch(void* pUser, SDL_Event* pEvent) {
    CInputDeviceSDL* self = static_cast<CInputDeviceSDL*>(pUser);
    Uint32 type = pEvent->type;
    bool focus = type == SDL_WINDOWEVENT && (pEvent->window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                             pEvent->window.event == SDL_WINDOWEVENT_FOCUS_LOST);
    if (!focus && !IsInputEvent(type)) return 0;
    std::lock_guard<std::mutex> lock(self->m_Mutex);
    // A stalled game must not grow this without bound. Mouse motion is what
    // fills it and goes first; keys and buttons are kept longer so that none
    // is left held down.
    int n = self->m_aPending.GetCount();
    // From 4096 waiting events on motion is refused, from 8192 on everything. Once a position is
    // known, a refused motion loses no distance, because the next one kept measures its delta from
    // the stored position.
    if (n >= 2 * MAX_PENDING || (n >= MAX_PENDING && type == SDL_MOUSEMOTION)) return 0;
    self->m_aPending.Append(*pEvent);
    return 0;
}

// nTime stamps the whole batch, so two presses of one button that arrive between two Updates count
// as 0 us apart and make a double click.
void CInputDeviceSDL::Update(const int64_t& nTime) {
    ClearEvents();
    if (!m_bInit) return;
    // Runs the watch on this thread for the input it gathers, so m_Mutex must not be held here:
    // the watch locks it too, and std::mutex cannot be locked twice by one thread.
    SDL_PumpEvents();
    // The watch already holds copies; the originals would only pile up in
    // SDL's queue.
    FlushInputEvents();
    {
        // Held just for the move to m_aWork. HandleEvent runs unlocked, so code it reaches may
        // push SDL events without a deadlock.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_aWork.RemoveAll();
        for (int i = 0; i < m_aPending.GetCount(); ++i) m_aWork.Append(m_aPending[i]);
        m_aPending.RemoveAll();
    }
    for (int i = 0; i < m_aWork.GetCount(); ++i) HandleEvent(m_aWork[i], nTime);
    m_aWork.RemoveAll();

    // Drops whatever the batch produced when it ends without the focus. If the focus was lost and
    // regained within one batch, HandleEvent has already reset at the loss, and the events after
    // the gain are kept.
    if (!m_bFocus) {
        ClearEvents();
        ResetState();
        return;
    }

    if (m_nHeldKey >= 0) {
        // Releasing the key pressed last ends the repeat, even if an earlier key is still down:
        // that one does not take over again.
        if (!m_abKeys[m_nHeldKey]) {
            m_nHeldKey = -1;
        } else {
            // Repeats fall on Updates, so the frame time rounds them up. With an Update every 16
            // ms after a press at 0, the first repeat comes at 512 ms and the second at 560 ms,
            // since 32 ms is still below the interval.
            int64_t limit = m_nRepeat == 0 ? kFirstRepeatDelay : kRepeatInterval;
            if (nTime - m_nHeldSince > limit) {
                AddEvent(EVENT_KEYDOWN, m_nHeldKey, m_nRepeat);
                if (m_nHeldChar) AddEvent(EVENT_CHAR, m_nHeldChar, m_nRepeat);
                // Restarts from now instead of adding the interval, so a long frame is followed by
                // one repeat and not by a burst that catches up.
                m_nHeldSince = nTime;
                ++m_nRepeat;
            }
        }
    }
}

void CInputDeviceSDL::AddChar(int c) { AddEvent(EVENT_CHAR, c, 0); }

// Window and pad events are dealt with before the focus test, because focus changes and pad
// connections must get through without the focus. nNow is the time of the running Update, not that
// of the event.
void CInputDeviceSDL::HandleEvent(const SDL_Event& e, int64_t nNow) {
    if (e.type == SDL_WINDOWEVENT) {
        // An ID of 0 on either side matches, so pushed events that name no window are accepted.
        if (m_nWindowID && e.window.windowID && e.window.windowID != m_nWindowID) return;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            m_bFocus = 0;
            // Events gathered earlier in the same batch go as well, so the game does not see a
            // press whose release will never come.
            ClearEvents();
            ResetState();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            m_bFocus = 1;
        }
        return;
    }
    if (CGamepadsSDL::StaticIsPadEvent(e.type)) {
        // Connections count at any time; presses only with the focus.
        bool bPress = e.type == SDL_CONTROLLERBUTTONDOWN || e.type == SDL_CONTROLLERBUTTONUP ||
                      e.type == SDL_CONTROLLERAXISMOTION;
        if (!bPress || m_bFocus) m_Gamepads.HandleEvent(e, &StaticPadKey, this);
        return;
    }
    if (!m_bFocus) return;
    switch (e.type) {
        case SDL_KEYDOWN: {
            // The system's key repeat: ignored, with the text it types (which
            // SDL sends right after it).
            if (e.key.repeat) {
                // Only remembered here; the SDL_TEXTINPUT case uses the flag up on the next text.
                m_bDropRepeatText = 1;
                return;
            }
            // Repeats of keys without text, such as the arrows, leave the flag set with nothing to
            // use it up. Without this reset the next letter pressed would lose its character.
            m_bDropRepeatText = 0;
            unsigned code = StaticScancodeToKeyCode(e.key.keysym.scancode);
            if (!code) return;
            // IsMouseButtonPressed compares with exactly 128, and keys use the same value for
            // "down".
            m_abKeys[code] = 128;
            AddEvent(EVENT_KEYDOWN, int(code), 0);
            // The newest key takes the repeat over from any key held before. Its character is not
            // known yet: it is cleared below and filled in when the text arrives.
            m_nHeldKey = int(code);
            m_nHeldSince = nNow;
            m_nRepeat = 0;
            m_nHeldChar = 0;
            m_bHeldCharOpen = 1;
            int c = 0;
            if (code == KEY_BACK) c = 8;
            else if (code == KEY_RETURN || code == KEY_NUMPADENTER) c = 13;
            else if (code == KEY_TAB) c = 9;
            if (c) {
                AddChar(c);
                m_nHeldChar = c;
                // SDL sends no text input for these keys, so the character is already settled;
                // text that arrives later must not replace it as the one to repeat.
                m_bHeldCharOpen = 0;
            }
            break;
        }
        case SDL_KEYUP: {
            unsigned code = StaticScancodeToKeyCode(e.key.keysym.scancode);
            if (!code) return;
            // m_nHeldKey is left as it is; Update sees the zero here and ends the repeat.
            m_abKeys[code] = 0;
            AddEvent(EVENT_KEYUP, int(code), 0);
            // Text that comes after a release can no longer be taken for what the held key typed.
            m_bHeldCharOpen = 0;
            m_bDropRepeatText = 0;
            break;
        }
        case SDL_TEXTINPUT: {
            if (m_bDropRepeatText) {
                m_bDropRepeatText = 0;
                return;
            }
            // A character needs at least one byte of UTF-8 and gives at most one byte here, so the
            // output cannot be longer than the text.
            unsigned char buf[SDL_TEXTINPUTEVENT_TEXT_SIZE];
            // One byte larger than SDL's field, so the conversion finds a terminator even if a
            // pushed event fills the field completely.
            char text[SDL_TEXTINPUTEVENT_TEXT_SIZE + 1];
            memcpy(text, e.text.text, SDL_TEXTINPUTEVENT_TEXT_SIZE);
            text[SDL_TEXTINPUTEVENT_TEXT_SIZE] = 0;
            int n = StaticUTF8ToCP1252(text, buf, int(sizeof buf));
            for (int i = 0; i < n; ++i) AddChar(buf[i]);
            // The text that follows a key's press is what that key types, and
            // what its automatic repeat types again.
            if (n > 0 && m_nHeldKey >= 0 && m_bHeldCharOpen) {
                // Only the first character repeats, even when one key press delivered several.
                m_nHeldChar = buf[0];
                m_bHeldCharOpen = 0;
            }
            break;
        }
        case SDL_MOUSEMOTION: {
            POINT p = WindowToBackBuffer(e.motion.x, e.motion.y);
            int dx, dy;
            // Deltas are taken between back-buffer positions, so their sum matches what
            // GetMousePosition reports. SDL's relative values are in window pixels and serve only
            // for the first motion after a reset.
            if (m_bHavePosition) {
                dx = p.x - m_nMouseX;
                dy = p.y - m_nMouseY;
            } else {
                dx = e.motion.xrel;
                dy = e.motion.yrel;
            }
            m_nMouseX = p.x;
            m_nMouseY = p.y;
            m_bHavePosition = 1;
            if (dx) AddEvent(EVENT_MOUSEMOVEX, dx, 0);
            if (dy) AddEvent(EVENT_MOUSEMOVEY, dy, 0);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int n = SDLButtonToIndex(e.button.button);
            if (n < 0) return;
            POINT p = WindowToBackBuffer(e.button.x, e.button.y);
            // A click may arrive at a place no motion led to. The position follows it without a
            // move event, and the next motion is measured from here.
            m_nMouseX = p.x;
            m_nMouseY = p.y;
            m_bHavePosition = 1;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                m_abButtons[n] = 128;
                AddEvent(EVENT_MOUSEDOWN, n, 0);
                // The double click follows the normal press. Presses 300000 us apart give one,
                // presses exactly 333333 us apart do not. As the time is stored at each press, a
                // third quick press gives a second double click.
                if (nNow - m_anLastDown[n] < kDoubleClickTime) AddEvent(EVENT_MOUSEDBLCLK, n, 0);
                m_anLastDown[n] = nNow;
            } else {
                m_abButtons[n] = 0;
                AddEvent(EVENT_MOUSEUP, n, 0);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            int y = e.wheel.y;
            // Flipped scrolling reports the opposite sign, so it is turned back first. Two notches
            // up then give 2 * 120 = 240.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
            if (y) AddEvent(EVENT_MOUSEWHEEL, y * 120, 0);
            break;
        }
        default:
            break;
    }
}

// Called back from m_Gamepads.HandleEvent. It leaves m_nHeldKey alone, which is why a held pad
// button does not repeat and does not end the repeat of a keyboard key.
void CInputDeviceSDL::StaticPadKey(void* pUser, unsigned nCode, int bDown) {
    CInputDeviceSDL* self = static_cast<CInputDeviceSDL*>(pUser);
    if (nCode >= 256) return;
    // Two pads may hold the same button: the key is up once neither does.
    self->m_abKeys[nCode] = self->m_Gamepads.IsHeld(nCode) ? 128 : 0;
    self->AddEvent(bDown ? EVENT_KEYDOWN : EVENT_KEYUP, int(nCode), 0);
}

POINT CInputDeviceSDL::GetMousePosition() { return POINT{m_nMouseX, m_nMouseY}; }

void CInputDeviceSDL::OnCmdInputinfo(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut) {
    CInputDevice::OnCmdInputinfo(pTok, pOut);
    if (!pOut) return;
    int keys = 0;
    // Counts engine codes, not scancodes, so the two scancodes of 0xB7 count as one key. Code 0
    // means "none" and is left out.
    for (unsigned c = 1; c < 256; ++c)
        if (StaticKeyCodeToScancode(c) != SDL_SCANCODE_UNKNOWN) ++keys;
    pOut->Logf("Keyboard:     %d keys\n", keys);
    pOut->Logf("Mouse:        %d buttons, %d axes\n", int(BUTTON_COUNT), 3);
    if (m_Gamepads.GetCount() == 0) pOut->Logf("Gamepads:     none connected\n");
    for (int i = 0; i < m_Gamepads.GetCount(); ++i) pOut->Logf("Gamepad %d:    %s\n", i + 1, m_Gamepads.GetName(i));
}

unsigned CInputDeviceSDL::StaticScancodeToKeyCode(SDL_Scancode nScancode) {
    // Pushed events can carry any number, so the range is tested before it becomes an array index.
    if (nScancode <= SDL_SCANCODE_UNKNOWN || nScancode >= SDL_NUM_SCANCODES) return 0;
    return GetTables().anFromScancode[nScancode];
}

SDL_Scancode CInputDeviceSDL::StaticKeyCodeToScancode(unsigned nCode) {
    if (nCode >= 256) return SDL_SCANCODE_UNKNOWN;
    return GetTables().anToScancode[nCode];
}

// Decodes one sequence per round and looks the result up in the code page. The bytes E2 82 AC give
// 2, then 2 * 64 + 2 = 0x82, then 0x82 * 64 + 0x2C = 0x20AC, which becomes 0x80.
int CInputDeviceSDL::StaticUTF8ToCP1252(const char* szUTF8, unsigned char* pOut, int nMax) {
    if (!szUTF8 || !pOut) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(szUTF8);
    int n = 0;
    while (*p && n < nMax) {
        uint32_t cp;
        int len;
        if (p[0] < 0x80) { cp = p[0]; len = 1; }
        else if ((p[0] & 0xE0) == 0xC0) { cp = p[0] & 0x1Fu; len = 2; }
        else if ((p[0] & 0xF0) == 0xE0) { cp = p[0] & 0x0Fu; len = 3; }
        else if ((p[0] & 0xF8) == 0xF0) { cp = p[0] & 0x07u; len = 4; }
        else { ++p; continue; }
        int k = 1;
        for (; k < len; ++k) {
            // The terminator fails this test too, so a sequence cut off by the end of the string
            // does not make the loop read past it.
            if ((p[k] & 0xC0) != 0x80) break;
            cp = (cp << 6) | (p[k] & 0x3Fu);
        }
        if (k < len) {  // truncated sequence: skip its lead byte only
            ++p;
            continue;
        }
        // Moves on before the checks below, so that their "continue" cannot meet the same bytes
        // again.
        p += len;
        // Smallest code point that needs each length. C0 AF would decode to 0x2F, which fits in
        // one byte, and is therefore dropped.
        static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || (cp >= 0xD800 && cp <= 0xDFFF)) continue;  // overlong or surrogate
        int c = CodePointToCP1252(cp);
        if (c >= 0) pOut[n++] = static_cast<unsigned char>(c);
    }
    return n;
}

// Reverse of the conversion above: 0x80 becomes 0x20AC and then E2 82 AC. The table holds nothing
// above 0xFFFF, so three bytes are the longest case.
int CInputDeviceSDL::StaticCP1252ToUTF8(unsigned char c, char* szOut) {
    if (!szOut) return 0;
    uint32_t cp = c;
    if (c >= 0x80 && c < 0xA0) cp = g_anCP1252High[c - 0x80];
    // Tells an unused code from a real 0: the latter passes on, writes a zero byte and returns 1.
    if (c && !cp) {
        szOut[0] = 0;
        return 0;
    }
    int n;
    if (cp < 0x80) {
        szOut[0] = char(cp);
        n = 1;
    } else if (cp < 0x800) {
        // For example 0xE9 is split into 3 and 0x29 and gives C3 A9.
        szOut[0] = char(0xC0 | (cp >> 6));
        szOut[1] = char(0x80 | (cp & 0x3F));
        n = 2;
    } else {
        szOut[0] = char(0xE0 | (cp >> 12));
        szOut[1] = char(0x80 | ((cp >> 6) & 0x3F));
        szOut[2] = char(0x80 | (cp & 0x3F));
        n = 3;
    }
    szOut[n] = 0;
    return n;
}
