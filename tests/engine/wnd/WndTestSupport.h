// Fixtures for the window tests: an input device whose events the test
// writes, and a render device that records what windows draw.
#pragma once

#include <vector>

#include "engine/devices/sdl/RenderDeviceSDL.h"
#include "tests/support/ScriptedInput.h"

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
