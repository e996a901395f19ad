// Input devices: keyboard and mouse turned into a list of events once per
// update step, plus the current key and mouse state for polling. The list is
// rebuilt by every Update and is only valid until the next one; the game,
// the bindings and the edit windows walk it with BeginEvents during the step.
//
// Key codes are PC scan codes of set 1 with 0x80 added for extended keys
// (1 to 255, 0 = no key). Gamepad buttons and triggers have codes of their
// own at the top of the range (KEY_PAD_FIRST to KEY_PAD_LAST, which no
// keyboard produces), so bindings treat them like keys; every connected
// pad reports the same codes. Key names, the words of bindings and
// configuration files, map to and from codes through one table of 162
// pairs. Everything runs on the main thread.
#pragma once

#include <cstdint>

#include "engine/core/CommandExec.h"
#include "engine/core/Object.h"
#include "engine/core/Rect.h"
#include "engine/core/TList.h"

// The platform's window: an opaque handle owned by the game frame.
typedef void* HWND;

class CInputDevice : public CObject, public CCommandExec {
    ENGINE_DECLARE_CLASS(CInputDevice)

public:
    struct Event {
        int nType;    // EVENT_*
        int nValue;   // key code, character, button 0-3 or movement, by type
        int nRepeat;  // repeat counter of key-down and character events, else 0
    };

    enum {
        EVENT_KEYDOWN = 0,      // key code; first press or automatic repeat
        EVENT_KEYUP = 1,        // key code
        EVENT_CHAR = 2,         // Windows-1252 character (low byte); backspace 8, enter 13, tab 9
        EVENT_MOUSEDOWN = 3,    // button 0 left, 1 right, 2 middle, 3 extra
        EVENT_MOUSEUP = 4,
        EVENT_MOUSEDBLCLK = 5,  // second press of a button within the double-click time
        EVENT_MOUSEMOVEX = 6,   // relative movement in back-buffer pixels
        EVENT_MOUSEMOVEY = 7,
        EVENT_MOUSEWHEEL = 8,   // relative wheel movement, 120 per notch, positive away from the user
    };

    // The key codes the engine and the game name in code.
    enum : unsigned {
        KEY_ESCAPE = 0x01, KEY_1 = 0x02, KEY_0 = 0x0B, KEY_BACK = 0x0E, KEY_TAB = 0x0F,
        KEY_Q = 0x10, KEY_W = 0x11, KEY_E = 0x12, KEY_R = 0x13, KEY_RETURN = 0x1C, KEY_LCONTROL = 0x1D,
        KEY_A = 0x1E, KEY_S = 0x1F, KEY_D = 0x20, KEY_LSHIFT = 0x2A, KEY_Z = 0x2C, KEY_X = 0x2D,
        KEY_C = 0x2E, KEY_V = 0x2F, KEY_B = 0x30, KEY_N = 0x31, KEY_M = 0x32, KEY_RSHIFT = 0x36,
        KEY_LMENU = 0x38, KEY_SPACE = 0x39, KEY_CAPITAL = 0x3A, KEY_F1 = 0x3B, KEY_F10 = 0x44,
        KEY_F11 = 0x57, KEY_F12 = 0x58, KEY_NUMPADENTER = 0x9C, KEY_RCONTROL = 0x9D, KEY_RMENU = 0xB8,
        KEY_PAUSE = 0xC5, KEY_HOME = 0xC7, KEY_UP = 0xC8, KEY_PRIOR = 0xC9, KEY_LEFT = 0xCB,
        KEY_RIGHT = 0xCD, KEY_END = 0xCF, KEY_DOWN = 0xD0, KEY_NEXT = 0xD1, KEY_INSERT = 0xD2,
        KEY_DELETE = 0xD3,
    };

    // Gamepad buttons (the standard layout: A at the bottom of the four face
    // buttons, B to its right) and the two analogue triggers as buttons.
    enum : unsigned {
        KEY_PAD_A = 0xEE, KEY_PAD_B, KEY_PAD_X, KEY_PAD_Y, KEY_PAD_BACK, KEY_PAD_GUIDE, KEY_PAD_START,
        KEY_PAD_LEFTSTICK, KEY_PAD_RIGHTSTICK, KEY_PAD_LEFTSHOULDER, KEY_PAD_RIGHTSHOULDER, KEY_PAD_DPUP,
        KEY_PAD_DPDOWN, KEY_PAD_DPLEFT, KEY_PAD_DPRIGHT, KEY_PAD_MISC1, KEY_PAD_LEFTTRIGGER, KEY_PAD_RIGHTTRIGGER,
        KEY_PAD_FIRST = KEY_PAD_A, KEY_PAD_LAST = KEY_PAD_RIGHTTRIGGER,
    };

    // Number of pairs in the key-name table.
    enum { KEY_NAME_COUNT = 162 };

    typedef CTList<Event>::Iterator EventIterator;

    CInputDevice();
    ~CInputDevice() override;

    // hWnd is the platform window (an SDL_Window* for the SDL device).
    // Non-zero on success.
    virtual int Init(HWND hWnd) = 0;
    virtual void Exit() = 0;
    // Reads the devices and rebuilds the event list; nTime is the engine time
    // in microseconds that stamps this step's presses and clicks.
    virtual void Update(const int64_t& nTime) = 0;
    virtual int IsKeyboardPresent() = 0;
    // The key's state byte: 128 while down, 0 while up (not 1).
    virtual int IsKeyPressed(unsigned nCode) = 0;
    virtual int IsMousePresent() = 0;
    // 1 while button 0-3 is down.
    virtual int IsMouseButtonPressed(unsigned nButton) = 0;
    // The cursor in back-buffer pixels as of the last Update.
    virtual POINT GetMousePosition() = 0;
    virtual unsigned GetMouseButtonCount() = 0;
    // Writes the device report; the tokenizer may be null.
    virtual void OnCmdInputinfo(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);

    // Where the back buffer appears in the window: it is scaled (letterboxed)
    // into rcWindow, in window pixels, from nBBWidth x nBBHeight pixels. The
    // render device or the game frame calls this whenever that changes;
    // until then window and back-buffer pixels are the same.
    virtual void SetViewport(const RECT& rcWindow, unsigned nBBWidth, unsigned nBBHeight);
    // Window pixels to back-buffer pixels and back, through the viewport.
    POINT WindowToBackBuffer(int x, int y) const;
    POINT BackBufferToWindow(int x, int y) const;

    // Command "inputinfo".
    int ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) override;

    // The events of the last Update, in the order they happened.
    EventIterator BeginEvents() { return m_lEvents.Begin(); }
    void ClearEvents() { m_lEvents.RemoveAll(); }
    int GetEventCount() const { return m_lEvents.GetCount(); }

    // Code of a key name, ignoring ASCII case; 0 for a name not in the table.
    static unsigned char StaticGetKeyCode(const char* szName);
    // Name of a key code (a constant text), or null when the code has none.
    static const char* StaticGetKeyName(unsigned nCode);
    // 1 for the codes of gamepad buttons and triggers.
    static int StaticIsPadKey(unsigned nCode) { return nCode >= KEY_PAD_FIRST && nCode <= KEY_PAD_LAST; }

    // 1 when the latest key press or click came from a gamepad (key hints
    // then name pad buttons), 0 for the keyboard and mouse.
    int IsLastInputFromPad() const { return m_bLastFromPad; }

protected:
    void AddEvent(int nType, int nValue, int nRepeat);

    CTList<Event> m_lEvents;
    RECT m_rcViewport;          // back buffer's place in the window; empty = identity
    unsigned m_nViewportBBWidth;
    unsigned m_nViewportBBHeight;
    int m_bLastFromPad;
};
