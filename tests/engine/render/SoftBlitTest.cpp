// The device's own blits and fills against SDL's: the same draws on copies
// of the same surfaces must leave the same bytes in every back-buffer format.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "tests/engine/render/RenderFixtures.h"

namespace {

const uint32_t kGreen = 0x00FF00;

// Keyed pixels in runs of every length, a transparent row (5), an opaque row
// (9) and a keyed right edge on odd rows.
uint32_t Pattern(int x, int y) {
    if (y == 9) return 0xC04000u | static_cast<uint32_t>(x) << 2;
    if (y == 5 || (x * 7 + y * 3) % 5 < 2 || (x > 30 && y % 2)) return kGreen;
    return static_cast<uint32_t>((x * 9) & 0xF8) << 16 | static_cast<uint32_t>((y * 11) & 0xFC) << 8 | 0x48;
}

bool SameBytes(SDL_Surface* a, SDL_Surface* b) {
    size_t row = static_cast<size_t>(a->w) * a->format->BytesPerPixel;
    for (int y = 0; y < a->h; ++y)
        if (memcmp(static_cast<unsigned char*>(a->pixels) + y * a->pitch,
                   static_cast<unsigned char*>(b->pixels) + y * b->pitch, row) != 0)
            return false;
    return true;
}

// A back buffer with some variety under the draws.
void Background(CRenderDeviceSDL* dev) {
    dev->Clear(0, dev->ColorToBBColor(0xFF203040), 0, 0);
    dev->DrawRect(3, 4, 20, 9, dev->ColorToBBColor(0x00808080));
    dev->GetBackBuffer();
}

}  // namespace

TEST(SoftBlit, UnscaledDrawsMatchSdl) {
    struct {
        int x, y;
        bool whole;
        RECT src;
    } cases[] = {
        {5, 7, true, {}},           {-9, -4, true, {}},          {50, 30, true, {}},
        {0, 0, false, {3, 2, 11, 18}},    // a glyph-like part
        {10, 3, false, {-4, -2, 12, 8}},  // source outside the surface at the top left
        {20, 20, false, {30, 15, 60, 40}},  // and at the bottom right
        {-2, 36, false, {8, 0, 37, 23}},  {61, -1, false, {0, 0, 5, 23}}, {7, 7, false, {33, 1, 36, 22}},
    };
    for (unsigned bpp : {32u, 16u, 24u}) {
        OffscreenDevice dev(64, 40, bpp);
        ASSERT_TRUE(dev.Ok());
        CSurface* s = MakeSurface("softblit" + std::to_string(bpp) + ".tga", MakeTga24(37, 23, Pattern));
        ASSERT_NE(s, nullptr);
        dev->PreCacheSurface(s);
        CSurfaceCache::Entry* e = dev->GetCache().Find(s->GetCacheID());
        ASSERT_NE(e, nullptr);
        SDL_Surface* pic = SDL_DuplicateSurface(e->pSurface);
        SDL_SetSurfaceBlendMode(pic, SDL_BLENDMODE_NONE);
        // The key changes once: the second one is an opaque colour of row 9.
        for (uint32_t key : {kGreen, Pattern(4, 9)}) {
            uint32_t bbKey = static_cast<uint32_t>(dev->ColorToBBColor(key));
            s->SetColorKey(bbKey);
            for (unsigned flags : {1u, 0u, 1u}) {
                if (flags) SDL_SetColorKey(pic, SDL_TRUE, bbKey);
                else SDL_SetColorKey(pic, SDL_FALSE, 0);
                for (auto& c : cases) {
                    Background(dev.Get());
                    SDL_Surface* want = SDL_DuplicateSurface(dev->GetBackBuffer());
                    SDL_Rect sr{c.src.left, c.src.top, c.src.right - c.src.left, c.src.bottom - c.src.top};
                    SDL_Rect dr{c.x, c.y, 0, 0};
                    SDL_BlitSurface(pic, c.whole ? nullptr : &sr, want, &dr);
                    RECT src = c.src;
                    dev->DrawSurface(c.x, c.y, s, flags, c.whole ? nullptr : &src);
                    EXPECT_TRUE(SameBytes(dev->GetBackBuffer(), want))
                        << bpp << " bpp, key " << key << ", flags " << flags << ", at " << c.x << "," << c.y;
                    SDL_FreeSurface(want);
                }
            }
        }
        SDL_FreeSurface(pic);
        s->Release();
    }
}

TEST(SoftBlit, FillsMatchSdl) {
    struct {
        int x, y;
        unsigned w, h;
    } rects[] = {{-3, -3, 10, 10}, {1, 2, 5, 3}, {3, 0, 1, 1}, {0, 5, 2, 2}, {60, 35, 100, 100}, {5, 5, 0, 3},
                 {0, 0, 64, 40}, {64, 0, 4, 4}, {2, -7, 3, 7}};
    for (unsigned bpp : {32u, 16u, 24u}) {
        OffscreenDevice dev(64, 40, bpp);
        ASSERT_TRUE(dev.Ok());
        // Bits above the pixel size: 32-bit fills keep them, 24-bit ones drop
        // them. SDL ORs them into every other 16-bit pixel, so that format is
        // compared with a proper value and checked for the plain cut below.
        const uint32_t colour = 0xAB9C5D3Eu;
        const uint32_t sdlColour = bpp == 16 ? colour & 0xFFFFu : colour;
        for (auto& r : rects) {
            Background(dev.Get());
            SDL_Surface* want = SDL_DuplicateSurface(dev->GetBackBuffer());
            SDL_Rect sr{r.x, r.y, static_cast<int>(r.w), static_cast<int>(r.h)};
            SDL_FillRect(want, &sr, sdlColour);
            dev->DrawRect(r.x, r.y, r.w, r.h, sdlColour);
            EXPECT_TRUE(SameBytes(dev->GetBackBuffer(), want)) << bpp << " bpp, " << r.x << "," << r.y;
            SDL_FreeSurface(want);
        }
        // Sizes far past the int range are cut at the back buffer, never wrapped.
        Background(dev.Get());
        dev->DrawRect(INT_MAX - 1, 0, UINT_MAX, 1, colour);
        dev->DrawRect(-5, 39, UINT_MAX, UINT_MAX, colour);
        EXPECT_EQ(dev->GetPixel(63, 0), static_cast<uint32_t>(dev->ColorToBBColor(0xFF203040)));
        const uint32_t cut = bpp == 32 ? colour : colour & (bpp == 16 ? 0xFFFFu : 0xFFFFFFu);
        for (int x = 0; x < 64; ++x) EXPECT_EQ(dev->GetPixel(x, 39), cut) << bpp << " bpp, column " << x;
    }
}

TEST(SoftBlit, ClearSparesOnlyRowsAnOpaqueFullWidthPictureCovers) {
    OffscreenDevice dev(16, 8);
    ASSERT_TRUE(dev.Ok());
    CSurface* band = MakeSurface("band.tga", MakeTga24(16, 3, [](int x, int) -> uint32_t { return x == 4 ? kGreen : 0x000080; }));
    ASSERT_NE(band, nullptr);
    band->SetColorKey(dev->ColorToBBColor(kGreen));
    RECT part{0, 0, 15, 3};  // one column short of the width: the whole clear is done
    struct {
        int y;
        unsigned flags;
        RECT* src;
    } cases[] = {{2, 0, nullptr}, {-1, 0, nullptr}, {6, 0, nullptr}, {2, 1, nullptr}, {2, 0, &part}};
    for (auto& c : cases) {
        dev->Clear(0, 0x112233, 0, 0);
        dev->DrawSurface(0, c.y, band, c.flags, c.src);
        for (int y = 0; y < 8; ++y) {
            bool in = y >= c.y && y < c.y + 3;
            EXPECT_EQ(dev->GetPixel(0, y), in ? 0x000080u : 0x112233u) << c.y << " row " << y;
            EXPECT_EQ(dev->GetPixel(4, y), in && !c.flags ? kGreen : 0x112233u) << c.y << " row " << y;
            EXPECT_EQ(dev->GetPixel(15, y), in && !c.src ? 0x000080u : 0x112233u) << c.y << " row " << y;
        }
    }
    // A full-width fill spares its rows too; a keyed draw then sees the fill
    // on row 2 and the clear colour on the rows below.
    dev->Clear(0, 0x112233, 0, 0);
    dev->DrawRect(0, 1, 16, 2, 0x445566);
    dev->DrawSurface(0, 2, band, 1, nullptr);
    const uint32_t col4[8] = {0x112233, 0x445566, 0x445566, 0x112233, 0x112233, 0x112233, 0x112233, 0x112233};
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(dev->GetPixel(4, y), col4[y]) << "row " << y;
        EXPECT_EQ(dev->GetPixel(0, y), y == 1 ? 0x445566u : (y >= 2 && y < 5 ? 0x000080u : 0x112233u)) << "row " << y;
    }
    band->Release();
}
