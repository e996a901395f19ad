// CWindowSDL: the game's main window on SDL2, behind an SDL-free interface so
// that the game frame (engine/app) needs no SDL header. The window handle is
// the SDL_Window*. Window-system events are taken one at a time from SDL's
// queue (quit and window events only; input events stay for the input
// device). Main thread only.
#pragma once

#include <cstdint>

typedef void* HWND;

class CWindowSDL {
public:
    // What TakeEvent found.
    enum { EVENT_NONE = 0, EVENT_QUIT, EVENT_CLOSE, EVENT_FOCUS_GAINED, EVENT_FOCUS_LOST, EVENT_OTHER };

    // Starts SDL video (once per window), sets the X11 window class to
    // szClassName and opens a shown, resizable window of w x h with an empty
    // title. Null on failure; StaticGetError then tells why.
    static HWND StaticCreate(const char* szClassName, int nWidth, int nHeight);
    // Closes the window and releases the video subsystem it started.
    static void StaticDestroy(HWND hWnd);
    static void StaticSetTitle(HWND hWnd, const char* szTitle);
    // Icon from 32-bit pixels, bytes blue, green, red, alpha per pixel, rows
    // top to bottom, tightly packed; null pixels remove it.
    static void StaticSetIcon(HWND hWnd, const uint8_t* pBGRA, int nWidth, int nHeight);
    // The window's client size in pixels (0 x 0 for null).
    static void StaticGetSize(HWND hWnd, int* pWidth, int* pHeight);
    // Takes at most one pending quit or window event of this window and
    // returns its kind; never waits.
    static int StaticTakeEvent(HWND hWnd);
    // Modal error box (when a video driver can show one) and the text on stderr.
    static void StaticShowError(const char* szText);
    // Shows (non-zero) or hides the system mouse cursor over the game's windows.
    static void StaticShowCursor(int bShow);
    // The system's arrow (bHand 0) or hand cursor; the arrow where the
    // system has no hand.
    static void StaticSetHandCursor(int bHand);
    static const char* StaticGetError();
};
