// Present into a dummy-driver window (software renderer): the picture lands
// in the viewport and whatever was in the window before is gone, bars black.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Class.h"
#include "tests/engine/render/RenderFixtures.h"

namespace {

uint32_t WindowPixel(SDL_Surface* s, int x, int y) {
    uint32_t v = 0;
    memcpy(&v, static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4, 4);
    return v & 0x00FFFFFFu;
}

}  // namespace

TEST(Present, PictureFillsTheViewportAndBarsAreBlack) {
    struct {
        int ww, wh;
        int px, py;  // a window pixel inside the picture
        int bx, by;  // one in a bar, -1: no bars
    } cases[] = {{80, 60, 40, 30, -1, -1}, {160, 60, 80, 30, 10, 30}, {80, 120, 40, 60, 40, 5}};
    for (auto& c : cases) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        SDL_Window* w = SDL_CreateWindow("", 0, 0, 80, 60, SDL_WINDOW_RESIZABLE);
        ASSERT_NE(w, nullptr);
        CRenderDeviceSDL* dev =
            static_cast<CRenderDeviceSDL*>(CObject::StaticConstructObject(CRenderDeviceSDL::StaticGetClass()));
        ASSERT_EQ(dev->Init(w, 80, 60, 32, 0, 0, nullptr), 1);
        SDL_SetWindowSize(w, c.ww, c.wh);
        dev->Clear(0, 0x00FF0000, 0, 0);
        dev->Present();  // the renderer follows the new size
        SDL_Surface* ws = SDL_GetWindowSurface(w);
        ASSERT_NE(ws, nullptr);
        ASSERT_EQ(ws->format->BytesPerPixel, 4);
        ASSERT_EQ(ws->w, c.ww);
        // Left-over pixels everywhere: the next Present must not show them.
        SDL_FillRect(ws, nullptr, 0x00FFFFFF);
        dev->Clear(0, 0x000000FF, 0, 0);
        dev->Present();
        EXPECT_EQ(WindowPixel(ws, c.px, c.py), 0x0000FFu) << c.ww << "x" << c.wh;
        if (c.bx >= 0) {
            EXPECT_EQ(WindowPixel(ws, c.bx, c.by), 0u) << c.ww << "x" << c.wh;
        }
        dev->Exit();
        delete dev;
        SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}
