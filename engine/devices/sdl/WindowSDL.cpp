/*
 * Wraps SDL's window, event and cursor calls in static functions that take the window as an opaque
 * handle. StaticCreate and StaticDestroy must be paired, since each pair holds one reference to
 * SDL's video subsystem. Between them a caller polls StaticTakeEvent, which turns SDL's queue into
 * the EVENT_ codes one event at a time.
 */
#include "engine/devices/sdl/WindowSDL.h"

#include <SDL.h>

#include <cstdio>

HWND CWindowSDL::StaticCreate(const char* szClassName, int nWidth, int nHeight) {
    // SDL reads the X11 class when video starts, from this variable.
    if (szClassName) {
        SDL_setenv("SDL_VIDEO_X11_WMCLASS", szClassName, 1);
        SDL_SetHint("SDL_VIDEO_X11_WMCLASS", szClassName);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    SDL_Window* w = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, nWidth, nHeight,
                                     SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!w) {
        // Gives back the reference taken above, as the caller gets no handle to pass to
        // StaticDestroy.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return w;
}

void CWindowSDL::StaticDestroy(HWND hWnd) {
    if (!hWnd) return;
    // The window goes first, while the video subsystem it belongs to is still running.
    SDL_DestroyWindow(static_cast<SDL_Window*>(hWnd));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void CWindowSDL::StaticSetTitle(HWND hWnd, const char* szTitle) {
    if (hWnd) SDL_SetWindowTitle(static_cast<SDL_Window*>(hWnd), szTitle ? szTitle : "");
}

void CWindowSDL::StaticSetIcon(HWND hWnd, const uint8_t* pBGRA, int nWidth, int nHeight) {
    if (!hWnd) return;
    if (!pBGRA || nWidth <= 0 || nHeight <= 0) {
        SDL_SetWindowIcon(static_cast<SDL_Window*>(hWnd), nullptr);
        return;
    }
    // The surface borrows the caller's pixels without copying, so they must stay valid until it is
    // freed below. ARGB8888 names a packed 32-bit value, which puts blue first in memory on a
    // little-endian machine.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(pBGRA), nWidth, nHeight, 32, nWidth * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    if (!s) return;
    SDL_SetWindowIcon(static_cast<SDL_Window*>(hWnd), s);  // SDL keeps its own copy
    SDL_FreeSurface(s);
}

void CWindowSDL::StaticGetSize(HWND hWnd, int* pWidth, int* pHeight) {
    // Zeros stand when the handle is null; either output pointer may be null too.
    int w = 0, h = 0;
    if (hWnd) SDL_GetWindowSize(static_cast<SDL_Window*>(hWnd), &w, &h);
    if (pWidth) *pWidth = w;
    if (pHeight) *pHeight = h;
}

int CWindowSDL::StaticTakeEvent(HWND hWnd) {
    if (!SDL_WasInit(SDL_INIT_EVENTS)) return EVENT_NONE;
    // SDL_PeepEvents does not gather new events itself, so the queue is pumped first.
    SDL_PumpEvents();
    SDL_Event e;
    // Quit is looked for first, so it is returned ahead of window events that were queued earlier.
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_QUIT, SDL_QUIT) == 1) return EVENT_QUIT;
    if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) != 1) return EVENT_NONE;
    // The event has already left the queue, so one for another window is dropped. Returning
    // EVENT_OTHER instead of EVENT_NONE tells a caller that drains the queue to keep going.
    if (hWnd && e.window.windowID != SDL_GetWindowID(static_cast<SDL_Window*>(hWnd))) return EVENT_OTHER;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: return EVENT_CLOSE;
        case SDL_WINDOWEVENT_FOCUS_GAINED: return EVENT_FOCUS_GAINED;
        case SDL_WINDOWEVENT_FOCUS_LOST: return EVENT_FOCUS_LOST;
        default: return EVENT_OTHER;
    }
}

void CWindowSDL::StaticShowError(const char* szText) {
    fprintf(stderr, "%s\n", szText ? szText : "");
    // Without a display (dummy driver) the box fails quietly; stderr has the text.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "", szText ? szText : "", nullptr);
}

const char* CWindowSDL::StaticGetError() { return SDL_GetError(); }

void CWindowSDL::StaticShowCursor(int bShow) { SDL_ShowCursor(bShow ? SDL_ENABLE : SDL_DISABLE); }

void CWindowSDL::StaticSetHandCursor(int bHand) {
    // Made once and kept for the process: SDL frees cursors when video quits.
    static SDL_Cursor* s_pHand = nullptr;
    static SDL_Cursor* s_pArrow = nullptr;
    if (bHand && !s_pHand) s_pHand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    // Made even when the hand is asked for, so that the choice below has a fallback if the hand
    // could not be created.
    if (!s_pArrow) s_pArrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    SDL_Cursor* p = bHand && s_pHand ? s_pHand : s_pArrow;
    if (p) SDL_SetCursor(p);
}
