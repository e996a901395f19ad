// Fixtures for the window tests: an input device whose events the test
// writes, and a render device that records what windows draw.
#pragma once

#include <vector>

#include "engine/devices/InputDevice.h"
#include "engine/devices/sdl/RenderDeviceSDL.h"

class CScriptedInput : public CInputDevice {
public:
    int Init(HWND) override { return 1; }
    void Exit() override {}
    void Update(const int64_t&) override {}
    int IsKeyboardPresent() override { return 1; }
    int IsKeyPressed(unsigned) override { return 0; }
    int IsMousePresent() override { return 1; }
    int IsMouseButtonPressed(unsigned) override { return 0; }
    POINT GetMousePosition() override { return m_Mouse; }
    unsigned GetMouseButtonCount() override { return 4; }

    void Add(int nType, int nValue) { AddEvent(nType, nValue, 0); }
    void Chars(const char* sz) {
        for (; *sz; ++sz) Add(EVENT_CHAR, static_cast<unsigned char>(*sz));
    }
    void Click(int x, int y) {
        m_Mouse = POINT{x, y};
        Add(EVENT_MOUSEDOWN, 0);
    }
    POINT m_Mouse = {0, 0};
};

class CRecordingRender : public CRenderDeviceSDL {
    ENGINE_DECLARE_CLASS(CRecordingRender)
public:
    struct Call {
        char kind;  // 'r' DrawRect, 's' stretched DrawSurface, 'g' glyph
        RECT rc;    // rectangle, or x, y and the glyph's source in left..bottom
        unsigned long color;
        CSurface* pSurface;
    };
    void DrawRect(int x, int y, unsigned w, unsigned h, unsigned long c) override {
        calls.push_back(Call{'r', RECT{x, y, x + int(w), y + int(h)}, c, nullptr});
    }
    void DrawSurface(RECT* pDst, CSurface* pSurface, unsigned, RECT*) override {
        calls.push_back(Call{'s', *pDst, 0, pSurface});
    }
    void DrawSurface(int x, int y, CSurface* pSurface, unsigned, RECT* pSrc) override {
        calls.push_back(Call{'g', RECT{x, y, pSrc ? pSrc->left : 0, pSrc ? pSrc->right : 0}, 0, pSurface});
    }
    std::vector<Call> calls;
};
