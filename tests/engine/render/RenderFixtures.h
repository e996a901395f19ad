// Small fixtures for the render tests: surfaces made from TGA files written in
// memory (tests/support/Tga.h), and a device drawing into a back buffer
// without a window.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/devices/sdl/RenderDeviceSDL.h"
#include "engine/media/Surface.h"
#include "tests/support/Tga.h"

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
