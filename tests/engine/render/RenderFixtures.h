// Small fixtures for the render tests: TGA files written in memory, surfaces
// made from them, and a device drawing into a back buffer without a window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/devices/sdl/RenderDeviceSDL.h"
#include "engine/media/Surface.h"

// An uncompressed 24-bit TGA (bottom-up rows) whose pixel (x, y) is rgb(x, y).
inline std::vector<uint8_t> MakeTga24(int w, int h, const std::function<uint32_t(int, int)>& rgb) {
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = static_cast<uint8_t>(w);
    t[13] = static_cast<uint8_t>(w >> 8);
    t[14] = static_cast<uint8_t>(h);
    t[15] = static_cast<uint8_t>(h >> 8);
    t[16] = 24;
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = rgb(x, y);
            t.push_back(static_cast<uint8_t>(c));
            t.push_back(static_cast<uint8_t>(c >> 8));
            t.push_back(static_cast<uint8_t>(c >> 16));
        }
    return t;
}

// The same picture as a 32-bit TGA with every alpha 255.
inline std::vector<uint8_t> MakeTga32(int w, int h, const std::function<uint32_t(int, int)>& rgb) {
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = static_cast<uint8_t>(w);
    t[14] = static_cast<uint8_t>(h);
    t[16] = 32;
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = rgb(x, y);
            t.push_back(static_cast<uint8_t>(c));
            t.push_back(static_cast<uint8_t>(c >> 8));
            t.push_back(static_cast<uint8_t>(c >> 16));
            t.push_back(0xFF);
        }
    return t;
}

inline CSurface* MakeSurface(const std::string& name, const std::vector<uint8_t>& tga) {
    return CSurface::StaticCreateFromMemory(name.c_str(), tga.data(), tga.size());
}

// A device without a window: only the back buffer.
class OffscreenDevice {
public:
    OffscreenDevice(unsigned w, unsigned h, unsigned bpp = 32) {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        m_p = static_cast<CRenderDeviceSDL*>(CObject::StaticConstructObject(CRenderDeviceSDL::StaticGetClass()));
        m_bOk = m_p->Init(nullptr, w, h, bpp, 0, 0, nullptr);
    }
    ~OffscreenDevice() {
        m_p->Exit();
        delete m_p;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    CRenderDeviceSDL* operator->() { return m_p; }
    CRenderDeviceSDL* Get() { return m_p; }
    int Ok() const { return m_bOk; }

private:
    CRenderDeviceSDL* m_p;
    int m_bOk;
};
