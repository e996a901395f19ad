// CInputDeviceSDL: keyboard and mouse from SDL events.
//
// An SDL event watch copies every keyboard, text, mouse and window-focus
// event as it enters SDL's queue (driver events and pushed ones alike), so
// it does not matter who polls the queue; Update takes the copies, drops the
// originals from the queue and turns them into engine events. Pushed events
// do not change SDL's own keyboard and mouse state, so the key, button and
// cursor state here is built from the events too.
//
// Keys: one table maps SDL scancodes to engine key codes. Characters come
// from SDL text input (UTF-8, converted to Windows-1252); Backspace, Enter
// and Tab give 8, 13 and 9 from their keys. Key repeat is the engine's own
// (first after 0.5 s, then every 33 ms, at most one per Update); SDL's repeat
// events are ignored. While the window does not have the keyboard focus no
// events are produced and every key and button reads as up.
//
// Mouse: buttons 0 left, 1 right, 2 middle, 3 first extra; a press within
// 333333 us of the previous press of the same button adds a double click;
// positions are mapped from window to back-buffer pixels through the
// viewport the render device or game frame sets.
//
// Gamepads (CGamepadsSDL): buttons and triggers arrive as key events with
// the KEY_PAD_* codes and read as pressed like keys; they have no
// characters and no automatic repeat. Pads may come and go at any time.
// Main thread only (the watch takes a lock because SDL may call it from the
// thread that pushes).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <mutex>

#include "engine/core/TArray.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/sdl/GamepadsSDL.h"

class CInputDeviceSDL : public CInputDevice {
    ENGINE_DECLARE_CLASS(CInputDeviceSDL)

public:
    // Times in microseconds of the engine clock.
    static const int64_t kFirstRepeatDelay = 500000;
    static const int64_t kRepeatInterval = 33000;
    static const int64_t kDoubleClickTime = 333333;
    enum { BUTTON_COUNT = 4 };
    // Mouse motion collected between two Updates beyond this many events is
    // dropped, everything beyond twice as many.
    enum { MAX_PENDING = 4096 };

    CInputDeviceSDL();
    ~CInputDeviceSDL() override;

    // hWnd: the SDL_Window* of the game (null: events of any window count).
    int Init(HWND hWnd) override;
    void Exit() override;
    void Update(const int64_t& nTime) override;
    int IsKeyboardPresent() override { return 1; }
    int IsKeyPressed(unsigned nCode) override { return nCode < 256 ? m_abKeys[nCode] : 0; }
    int IsMousePresent() override { return 1; }
    int IsMouseButtonPressed(unsigned nButton) override {
        return nButton < BUTTON_COUNT && m_abButtons[nButton] == 128;
    }
    POINT GetMousePosition() override;
    unsigned GetMouseButtonCount() override { return BUTTON_COUNT; }
    void OnCmdInputinfo(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut) override;

    // 1 while the game window has the keyboard focus.
    int HasFocus() const { return m_bFocus; }
    // The connected gamepads.
    const CGamepadsSDL& GetGamepads() const { return m_Gamepads; }

    // Engine key code of an SDL scancode; 0 when it has none.
    static unsigned StaticScancodeToKeyCode(SDL_Scancode nScancode);
    // SDL scancode of an engine key code; SDL_SCANCODE_UNKNOWN for codes no
    // key produces (the automation player pushes these).
    static SDL_Scancode StaticKeyCodeToScancode(unsigned nCode);
    // UTF-8 to Windows-1252: writes at most nMax bytes (no terminator) and
    // returns how many. Characters the code page lacks, control characters
    // and malformed sequences are dropped.
    static int StaticUTF8ToCP1252(const char* szUTF8, unsigned char* pOut, int nMax);
    // One Windows-1252 character to UTF-8 (at most 3 bytes plus terminator
    // into szOut[4]); returns the bytes written, 0 for unused codes.
    static int StaticCP1252ToUTF8(unsigned char c, char* szOut);

private:
    static int SDLCALL StaticEventWatch(void* pUser, SDL_Event* pEvent);
    void HandleEvent(const SDL_Event& e, int64_t nNow);
    void AddChar(int c);
    void ResetState();
    static void StaticPadKey(void* pUser, unsigned nCode, int bDown);

    SDL_Window* m_pWindow;
    uint32_t m_nWindowID;
    int m_bInit;
    int m_bFocus;

    std::mutex m_Mutex;  // guards m_aPending against the watch
    CTArray<SDL_Event> m_aPending;
    CTArray<SDL_Event> m_aWork;

    unsigned char m_abKeys[256];
    int m_nHeldKey;         // key code, or -1
    int64_t m_nHeldSince;   // press or last repeat
    int m_nRepeat;
    int m_nHeldChar;        // character the held key typed; 0 = none
    int m_bHeldCharOpen;    // the held key's text may still arrive
    int m_bDropRepeatText;  // the next text comes from the system's key repeat

    int m_nMouseX, m_nMouseY;
    int m_bHavePosition;
    unsigned char m_abButtons[BUTTON_COUNT];
    int64_t m_anLastDown[BUTTON_COUNT];

    CGamepadsSDL m_Gamepads;
};
