/*
 * Exercises the SDL render device and its surface cache by drawing into small off-screen back
 * buffers and reading pixels back. Test pictures are computed from column and row, so a draw that
 * takes the wrong source pixel shows up as a wrong colour. A draw uploads its surface into the
 * cache under the surface's cache id, charges the size against the video memory budget and then
 * copies to the back buffer; the cache tests check these steps apart and together. Colours given
 * to Clear, DrawRect and SetColorKey are raw back buffer values, hence the many ColorToBBColor
 * calls.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Class.h"
#include "engine/core/TextOutDevice.h"
#include "engine/media/Sprite.h"
#include "engine/media/TileMap.h"
#include "tests/engine/render/RenderFixtures.h"
#include "tests/support/CaptureOut.h"

namespace {

// Every column, row pair of a test picture has its own colour.
uint32_t Coded(int x, int y) { return 0x400000u | static_cast<uint32_t>(x + 1) << 8 | static_cast<uint32_t>(y + 1); }

// Takes over one reference and gives it back at the end of the scope, also when a failed ASSERT
// returns from the test early. The tests declare it after the device, so the surface is released
// before the device goes. Do not copy a guard or release its surface by hand: the reference would
// be given back twice.
class ReleaseGuard {
public:
    explicit ReleaseGuard(CResource* p) : m_p(p) {}
    ~ReleaseGuard() {
        if (m_p) m_p->Release();
    }

private:
    CResource* m_p;
};

}  // namespace

TEST(RenderFormat, MasksAndColoursFollowTheBackBufferFormat) {
    // The two 16-bit layouts with alpha differ in strictness: A4R4G4B4 is accepted with the odd
    // alpha mask 0x1234, while the 5-5-5 masks count as A1R5G5B5 with alpha 0x8000 and as unknown
    // with alpha 0. At 32 bits a zero alpha mask still gives A8R8G8B8, but swapped red and blue
    // are refused.
    struct {
        unsigned bits;
        uint32_t r, g, b, a;
        CBitmap::FORMAT want;
    } masks[] = {
        {8, 0, 0, 0, 0xFF, CBitmap::FORMAT_A8},
        {16, 0xF800, 0x07E0, 0x001F, 0, CBitmap::FORMAT_R5G6B5},
        {16, 0x0F00, 0x00F0, 0x000F, 0x1234, CBitmap::FORMAT_A4R4G4B4},
        {16, 0x7C00, 0x03E0, 0x001F, 0x8000, CBitmap::FORMAT_A1R5G5B5},
        {16, 0x7C00, 0x03E0, 0x001F, 0, CBitmap::FORMAT_UNKNOWN},
        {24, 0xFF0000, 0xFF00, 0xFF, 0, CBitmap::FORMAT_R8G8B8},
        {32, 0xFF0000, 0xFF00, 0xFF, 0, CBitmap::FORMAT_A8R8G8B8},
        {32, 0xFF, 0xFF00, 0xFF0000, 0, CBitmap::FORMAT_UNKNOWN},
    };
    for (auto& m : masks)
        EXPECT_EQ(CRenderDeviceSDL::StaticFormatFromMasks(m.bits, m.r, m.g, m.b, m.a), m.want) << m.bits << " " << m.r;

    // Inputs are 0xAARRGGBB and each channel keeps its top bits. For A4R4G4B4, 0x80FF7F10 gives 8,
    // F, 7 and 1, so 0x8F71. For A1R5G5B5, alpha 0x80 sets the top bit 0x8000 and full red is
    // 0x7C00, together 0xFC00.
    struct {
        CBitmap::FORMAT f;
        unsigned long in, out;
    } colours[] = {
        {CBitmap::FORMAT_R5G6B5, 0x0000FF00, 0x07E0},
        {CBitmap::FORMAT_A8R8G8B8, 0x0000FF00, 0x0000FF00},
        {CBitmap::FORMAT_A8R8G8B8, 0x80123456, 0x80123456},
        {CBitmap::FORMAT_R8G8B8, 0x80123456, 0x123456},
        {CBitmap::FORMAT_A4R4G4B4, 0x80FF7F10, 0x8F71},
        {CBitmap::FORMAT_A1R5G5B5, 0x80FF0000, 0xFC00},
        {CBitmap::FORMAT_A8, 0x80FF0000, 0x80},
        {CBitmap::FORMAT_UNKNOWN, 0xFFFFFFFF, 0},
    };
    for (auto& c : colours) EXPECT_EQ(CRenderDeviceSDL::StaticColorToFormat(c.f, c.in), c.out) << c.f;
}

TEST(RenderDevice, BackBufferFormatFollowsBitDepth) {
    for (unsigned bpp : {32u, 16u, 24u}) {
        OffscreenDevice dev(64, 32, bpp);
        ASSERT_TRUE(dev.Ok());
        EXPECT_EQ(dev->GetBackBufferFormat(), bpp == 32   ? CBitmap::FORMAT_A8R8G8B8
                                              : bpp == 16 ? CBitmap::FORMAT_R5G6B5
                                                          : CBitmap::FORMAT_R8G8B8);
        unsigned w = 0, h = 0, b = 0;
        // Starts at 1 so that the 0 checked below must have been written by GetResolution.
        int fs = 1;
        dev->GetResolution(&w, &h, &b, &fs);
        EXPECT_EQ(w, 64u);
        EXPECT_EQ(h, 32u);
        EXPECT_EQ(b, bpp);
        EXPECT_EQ(fs, 0);
        EXPECT_EQ(dev->ColorToBBColor(0x0000FF00), bpp == 16 ? 0x07E0ul : 0x0000FF00ul);
    }
    // A zero width must make the set-up fail and leave no back buffer behind, while the device
    // object itself can still be asked.
    OffscreenDevice bad(0, 32);
    EXPECT_FALSE(bad.Ok());
    EXPECT_EQ(bad->GetBackBuffer(), nullptr);
}

// Each back buffer pixel is traced back to the source pixel it should show, and everything outside
// the 50 x 4 picture must keep the clear colour. Drawn at x -10, pixel 0 shows column 10 and pixel
// 39 shows column 49. The cases near the int limits catch an edge computed as x + 50 in 32 bits,
// which would wrap and bring the picture into view.
TEST(RenderDevice, UnscaledDrawIsClippedAtEveryEdge) {
    OffscreenDevice dev(64, 32);
    ASSERT_TRUE(dev.Ok());
    CSurface* s = MakeSurface("clip.tga", MakeTga24(50, 4, Coded));
    ASSERT_NE(s, nullptr);
    ReleaseGuard g(s);
    struct {
        int x, y;
    } cases[] = {{-10, 0}, {30, 0}, {64, 0}, {-50, 0}, {0, -2}, {0, 30}, {0, 32}, {5, -4}, {20, 10},
                 {INT32_MAX - 5, 0}, {INT32_MIN + 5, 0}, {0, INT32_MAX - 1}, {0, INT32_MIN}};
    for (auto& c : cases) {
        dev->Clear(0, 0, 0, 0);
        dev->DrawSurface(c.x, c.y, s, 0, nullptr);
        int wrong = 0;
        for (int py = 0; py < 32; ++py)
            for (int px = 0; px < 64; ++px) {
                // 64 bits are needed here too: 63 minus a position near INT32_MIN does not fit an
                // int.
                int64_t sx = int64_t(px) - c.x, sy = int64_t(py) - c.y;
                uint32_t want = (sx >= 0 && sx < 50 && sy >= 0 && sy < 4) ? Coded(int(sx), int(sy)) : 0;
                if (dev->GetPixel(px, py) != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "drawn at " << c.x << "," << c.y;
    }
    // A source rectangle picks the part; it is clipped the same way.
    dev->Clear(0, 0, 0, 0);
    // Columns 10 to 19 of rows 1 and 2, drawn at -5: the first five columns fall off the left
    // edge, so pixel 0 shows column 15, pixel 4 shows column 19, and pixel 5 is already outside.
    RECT src{10, 1, 20, 3};
    dev->DrawSurface(-5, 0, s, 0, &src);
    EXPECT_EQ(dev->GetPixel(0, 0), Coded(15, 1));
    EXPECT_EQ(dev->GetPixel(4, 1), Coded(19, 2));
    EXPECT_EQ(dev->GetPixel(5, 0), 0u);
    EXPECT_EQ(dev->GetPixel(0, 2), 0u);
}

TEST(RenderDevice, ColourKeyOnlyWithTheFlag) {
    // Columns 0 and 2 are the green key colour, column 1 is red and column 3 blue, so keyed and
    // kept pixels lie next to each other.
    auto four = [](int x, int) -> uint32_t { return x % 2 == 0 ? 0x00FF00 : (x == 1 ? 0xFF0000 : 0x0000FF); };
    for (unsigned bpp : {32u, 16u, 24u}) {
        for (int alpha32 = 0; alpha32 < 2; ++alpha32) {
            OffscreenDevice dev(8, 2, bpp);
            ASSERT_TRUE(dev.Ok());
            std::string name = "key" + std::to_string(bpp) + "_" + std::to_string(alpha32) + ".tga";
            CSurface* s = MakeSurface(name, alpha32 ? MakeTga32(4, 1, four) : MakeTga24(4, 1, four));
            ASSERT_NE(s, nullptr);
            ReleaseGuard g(s);
            // The key is given in back buffer form, 0x07E0 at 16 bits, whatever depth the picture
            // file had.
            s->SetColorKey(dev->ColorToBBColor(0x0000FF00));
            const uint32_t bg = static_cast<uint32_t>(dev->ColorToBBColor(0x00112233));
            const uint32_t green = static_cast<uint32_t>(dev->ColorToBBColor(0x0000FF00));
            const uint32_t red = static_cast<uint32_t>(dev->ColorToBBColor(0x00FF0000));
            // keyed, opaque, keyed again: the key state must follow each draw
            for (unsigned flags : {1u, 0u, 1u}) {
                dev->Clear(0, bg, 0, 0);
                dev->DrawSurface(0, 0, s, flags, nullptr);
                EXPECT_EQ(dev->GetPixel(0, 0), flags ? bg : green) << bpp << " flags " << flags;
                EXPECT_EQ(dev->GetPixel(2, 0), flags ? bg : green) << bpp << " flags " << flags;
                EXPECT_EQ(dev->GetPixel(1, 0), red) << bpp;
            }
        }
    }
}

// Doubling a 2 x 2 picture makes each source pixel a 2 x 2 block, so destination column 3 shows
// source column 1.
TEST(RenderDevice, StretchedDrawCutsTheDestinationNotTheSource) {
    OffscreenDevice dev(64, 32);
    ASSERT_TRUE(dev.Ok());
    CSurface* s = MakeSurface("stretch.tga", MakeTga24(2, 2, Coded));
    ASSERT_NE(s, nullptr);
    ReleaseGuard g(s);
    dev->Clear(0, 0, 0, 0);
    RECT dst{0, 0, 4, 4};
    dev->DrawSurface(&dst, s, 0, nullptr);
    EXPECT_EQ(dev->GetPixel(0, 0), Coded(0, 0));
    EXPECT_EQ(dev->GetPixel(1, 1), Coded(0, 0));
    EXPECT_EQ(dev->GetPixel(3, 0), Coded(1, 0));
    EXPECT_EQ(dev->GetPixel(2, 3), Coded(1, 1));
    EXPECT_EQ(dev->GetPixel(4, 0), 0u);

    // Past the left and the right edge the whole source lands in the visible part.
    struct {
        // The box from -2 to 2 is cut to 0 to 2, and both source columns are then fitted into
        // those two pixels. Had the source been cut along with it, pixel 0 would show column 1
        // instead of column 0.
        RECT dst;
        int visibleLeft;
    } cut[] = {{{-2, 10, 2, 12}, 0}, {{62, 10, 66, 12}, 62}};
    for (auto& c : cut) {
        dev->Clear(0, 0, 0, 0);
        RECT d = c.dst;
        dev->DrawSurface(&d, s, 0, nullptr);
        EXPECT_EQ(dev->GetPixel(c.visibleLeft, 10), Coded(0, 0));
        EXPECT_EQ(dev->GetPixel(c.visibleLeft + 1, 11), Coded(1, 1));
    }
    dev->Clear(0, 0, 0, 0);
    // A null destination draws nothing; the cast gives the null the pointer type of the stretching
    // overload.
    dev->DrawSurface(static_cast<RECT*>(nullptr), s, 0, nullptr);
    EXPECT_EQ(dev->GetPixel(0, 0), 0u);

    // A keyed stretch keeps the key.
    CSurface* k = MakeSurface("stretchkey.tga", MakeTga24(2, 1, [](int x, int) -> uint32_t { return x ? 0xFF0000 : 0x00FF00; }));
    ASSERT_NE(k, nullptr);
    ReleaseGuard gk(k);
    k->SetColorKey(dev->ColorToBBColor(0x0000FF00));
    dev->Clear(0, 0x000505, 0, 0);
    // Two source columns over eight pixels: 0 to 3 come from the green key column and keep the
    // clear colour, 4 to 7 are red.
    RECT d2{0, 0, 8, 2};
    dev->DrawSurface(&d2, k, 1, nullptr);
    EXPECT_EQ(dev->GetPixel(1, 1), 0x000505u);
    EXPECT_EQ(dev->GetPixel(6, 1), 0xFF0000u);
}

TEST(RenderDevice, RectAndClearFillWithBackBufferValues) {
    OffscreenDevice dev(16, 16, 16);
    ASSERT_TRUE(dev.Ok());
    dev->Clear(0, 0x1234, 0, 0);
    EXPECT_EQ(dev->GetPixel(15, 15), 0x1234u);
    // The arguments are x, y, width and height with exclusive far edges: 4 x 5 gives the 20 pixels
    // counted below, and column 2 + 4 = 6 is the first one left alone.
    dev->DrawRect(2, 3, 4, 5, 0xF800);
    int n = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) n += dev->GetPixel(x, y) == 0xF800;
    EXPECT_EQ(n, 20);
    EXPECT_EQ(dev->GetPixel(2, 3), 0xF800u);
    EXPECT_EQ(dev->GetPixel(6, 3), 0x1234u);
    dev->DrawRect(-2, -2, 4, 4, 0x001F);  // partly outside: only the visible part
    EXPECT_EQ(dev->GetPixel(1, 1), 0x001Fu);
    EXPECT_EQ(dev->GetPixel(2, 2), 0x1234u);
}

// The box starts at x -3 and is 8 wide, so columns 0 to 4 are dimmed and column 5 is not. Its
// height is the largest int, so y + height passes the int range and must still mean down to the
// last row. The colour is chosen so that halving is exact in both formats: 0xF0 is 30 in five bits
// and half of it, 15, is also what 0x78 becomes.
TEST(RenderDevice, DimRectHalvesEveryChannelInsideTheClippedBox) {
    for (unsigned bpp : {32u, 16u}) {
        SCOPED_TRACE(bpp);
        OffscreenDevice dev(16, 16, bpp);
        ASSERT_TRUE(dev.Ok());
        unsigned long c = dev->ColorToBBColor(0x00F0A0F0);
        dev->Clear(0, c, 0, 0);
        dev->DimRect(-3, 4, 8, 2147483647u);
        EXPECT_EQ(dev->GetPixel(4, 15), dev->ColorToBBColor(0x00785078));
        EXPECT_EQ(dev->GetPixel(4, 3), c);
        EXPECT_EQ(dev->GetPixel(5, 4), c);
        // A box wholly past the right and bottom edges changes nothing.
        dev->DimRect(20, 20, 5, 5);
        EXPECT_EQ(dev->GetPixel(15, 15), c);
    }
}

TEST(SurfaceCache, BucketsChainsAndCharging) {
    // The charge rounds width and height up to powers of two and multiplies by the bytes per
    // pixel: 65 x 33 at 24 bits counts as 128 x 64 x 3. A zero side counts as 1, so 0 x 5 costs 1
    // x 8 x 4 = 32 bytes.
    struct {
        uint32_t w, h;
        unsigned bpp;
        uint32_t size;
    } sizes[] = {{50, 4, 32, 64 * 4 * 4}, {50, 4, 16, 64 * 4 * 2}, {1, 1, 32, 4}, {800, 600, 32, 1024 * 1024 * 4},
                 {65, 33, 24, 128 * 64 * 3}, {0, 5, 32, 8 * 4}};
    for (auto& s : sizes) EXPECT_EQ(CSurfaceCache::StaticChargedSize(s.w, s.h, s.bpp), s.size) << s.w << "x" << s.h;

    CSurfaceCache cache;
    // The charge is passed to Insert separately, so 1 x 1 surfaces will do. The test hands them
    // over and does not free them itself.
    auto surf = [] { return SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGB888); };
    CSurfaceCache::Entry* a = cache.Insert(7, surf(), 100);
    // Ids 4096 apart fall into the same bucket, which puts all three entries on one chain.
    CSurfaceCache::Entry* b = cache.Insert(7 + 4096, surf(), 50);
    CSurfaceCache::Entry* c = cache.Insert(7 + 8192, surf(), 25);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(cache.GetBucketHead(7), c);  // newest first
    EXPECT_EQ(cache.Find(7), a);
    EXPECT_EQ(cache.Find(7 + 4096), b);
    EXPECT_EQ(cache.GetChargedBytes(), 175u);
    // The newest entry must now link past b to the oldest; a broken link would lose a, which is
    // found only by walking on from c.
    cache.Remove(b);  // from the middle of the chain
    EXPECT_EQ(cache.Find(7), a);
    EXPECT_EQ(cache.Find(7 + 8192), c);
    EXPECT_EQ(cache.Find(7 + 4096), nullptr);
    cache.Remove(c);  // the head
    EXPECT_EQ(cache.GetBucketHead(7), a);
    EXPECT_EQ(cache.GetChargedBytes(), 100u);
    cache.Flush();
    EXPECT_EQ(cache.GetCount(), 0);
    EXPECT_EQ(cache.Find(7), nullptr);
}

// The choice depends on the order of the scan as well as on age and size. Buckets are met in
// rising order, which is why id 1 wins the tie although id 2 was inserted first. In the second
// pair, id 1 is far older, yet id 2 is met later and is larger, so it takes over.
TEST(SurfaceCache, VictimIsWhereTheScanEnds) {
    struct Item {
        int64_t id;
        uint32_t frame, size;
    };
    struct {
        std::vector<Item> items;  // inserted in this order
        int64_t victim;           // -1: none
    } cases[] = {
        {{}, -1},
        {{{1, 5, 100}, {2, 3, 100}}, 2},  // older wins
        {{{1, 1, 100}, {2, 9, 400}}, 2},  // a larger one met later replaces an older pick
        {{{1, 1, 400}, {2, 9, 100}}, 1},
        {{{2, 1, 100}, {1, 1, 100}}, 1},  // ties keep the first in bucket order
        // same bucket: the head (the later insert) is met first
        {{{5, 4, 100}, {5 + 4096, 4, 100}}, 5 + 4096},
    };
    for (auto& c : cases) {
        CSurfaceCache cache;
        for (auto& it : c.items) {
            CSurfaceCache::Entry* e = cache.Insert(it.id, SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGB888), it.size);
            ASSERT_NE(e, nullptr);
            // Set by hand instead of through the device, so a row can give its entries whatever
            // ages it needs.
            e->nLastFrame = it.frame;
        }
        CSurfaceCache::Entry* v = cache.FindVictim();
        if (c.victim < 0) EXPECT_EQ(v, nullptr);
        else {
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->nCacheID, c.victim);
        }
    }
}

// The budget is 3072 bytes and each small picture is charged 64 x 4 x 4 = 1024, so three fill it
// exactly and the fourth must push one out. The small pictures cost the same, so age decides among
// them.
TEST(RenderDevice, EvictionMakesRoomOrSkipsTheDraw) {
    OffscreenDevice dev(128, 16);
    ASSERT_TRUE(dev.Ok());
    dev->SetVideoMemory(3 * 1024);  // three 50 x 4 images at 64 x 4 x 4 bytes
    std::vector<CSurface*> small;
    for (int i = 0; i < 4; ++i) small.push_back(MakeSurface("ev" + std::to_string(i) + ".tga", MakeTga24(50, 4, Coded)));
    CSurface* wide = MakeSurface("evwide.tga", MakeTga24(64, 8, Coded));   // 2048 bytes
    CSurface* huge = MakeSurface("evhuge.tga", MakeTga24(128, 8, Coded));  // 4096 bytes: never fits
    for (CSurface* s : small) ASSERT_NE(s, nullptr);
    ASSERT_TRUE(wide && huge);
    auto cached = [&](CSurface* s) { return dev->GetCache().Find(s->GetCacheID()) != nullptr; };

    for (int i = 0; i < 3; ++i) {
        // A new scene before each draw gives the uploads different ages; within one scene small[0]
        // would not stand out as the oldest.
        dev->BeginScene();
        dev->DrawSurface(0, 0, small[i], 0, nullptr);
    }
    EXPECT_EQ(dev->GetFreeVideoMemory(), 0u);
    dev->BeginScene();
    dev->DrawSurface(0, 0, small[3], 0, nullptr);  // evicts the least recent
    EXPECT_FALSE(cached(small[0]));
    EXPECT_TRUE(cached(small[1]) && cached(small[2]) && cached(small[3]));
    // Cleared first so that the pixel checked at the end can only come from the wide draw.
    dev->Clear(0, 0, 0, 0);
    // 2048 bytes are needed and nothing is free, so small[1] and small[2] go, the two oldest, and
    // small[3] from the latest scene stays.
    dev->DrawSurface(0, 0, wide, 0, nullptr);  // needs two victims
    EXPECT_TRUE(cached(wide));
    EXPECT_FALSE(cached(small[1]));
    EXPECT_FALSE(cached(small[2]));
    EXPECT_TRUE(cached(small[3]));
    EXPECT_EQ(dev->GetPixel(63, 7), Coded(63, 7));

    dev->Clear(0, 0, 0, 0);
    // 4096 bytes exceed the whole budget. Entries are evicted before that is known, so a draw that
    // cannot succeed still costs the cache its contents, and every picture must be uploaded again
    // when next drawn.
    dev->DrawSurface(0, 0, huge, 0, nullptr);  // empties the cache, still short: skipped
    EXPECT_EQ(dev->GetCache().GetCount(), 0);
    EXPECT_EQ(dev->GetPixel(0, 0), 0u);

    // Uploads without drawing, so the entry is there before the first draw needs it.
    dev->PreCacheSurface(small[0]);
    EXPECT_TRUE(cached(small[0]));
    dev->FlushSurfaces();
    EXPECT_EQ(dev->GetCache().GetCount(), 0);
    EXPECT_EQ(dev->GetFreeVideoMemory(), 3u * 1024);
    for (CSurface* s : small) s->Release();
    wide->Release();
    huge->Release();
}

TEST(RenderDevice, UploadOutlivesTheResourceAndIsReusedById) {
    OffscreenDevice dev(64, 8);
    ASSERT_TRUE(dev.Ok());
    CSurface* s = MakeSurface("reuse.tga", MakeTga24(4, 4, Coded));
    ASSERT_NE(s, nullptr);
    // Two draws of one surface must share a single upload, found through its cache id.
    dev->DrawSurface(0, 0, s, 0, nullptr);
    dev->DrawSurface(10, 0, s, 0, nullptr);
    EXPECT_EQ(dev->GetCache().GetCount(), 1);
    // Read before Release, as the surface may be gone afterwards. The upload belongs to the cache
    // and stays until it is evicted or flushed.
    int64_t id = s->GetCacheID();
    s->Release();
    EXPECT_NE(dev->GetCache().Find(id), nullptr);
}

namespace {
// A surface whose cache id a test can set, to make two objects share one.
class CTwinSurface : public CSurface {
    ENGINE_DECLARE_CLASS(CTwinSurface)
public:
    // Changes only the id: an upload already made stays in the cache under the old one, so set it
    // before the first draw.
    void SetCacheID(int64_t n) { m_nCacheID = n; }
};
ENGINE_IMPLEMENT_CLASS(CTwinSurface, CSurface)
}  // namespace

// The cache listing goes by surfaces whose id has an upload, not by uploads. Only info_a is drawn,
// but info_b has been given the same id and is listed too, while info_c has none and is left out.
TEST(RenderDevice, RenderinfoReportsDeviceAndCache) {
    OffscreenDevice dev(64, 8);
    ASSERT_TRUE(dev.Ok());
    std::vector<uint8_t> tga = MakeTga24(4, 4, Coded);
    CSurface* a = CSurface::StaticCreateFromMemory("info_a.tga", tga.data(), tga.size(), CTwinSurface::StaticGetClass());
    CSurface* b = CSurface::StaticCreateFromMemory("info_b.tga", tga.data(), tga.size(), CTwinSurface::StaticGetClass());
    CSurface* c = MakeSurface("info_c.tga", tga);
    ASSERT_TRUE(a && b && c);
    static_cast<CTwinSurface*>(b)->SetCacheID(a->GetCacheID());
    dev->DrawSurface(0, 0, a, 0, nullptr);

    CaptureOut out;
    // The mixed case shows that command names are matched without regard to case. A result of 1
    // means the command was recognised, 0 that it was not.
    EXPECT_EQ(dev->Execute("RenderInfo", &out, nullptr), 1);
    // rfind with position 0 looks only at the start, so this is a prefix test. The 4 x 4 upload
    // takes just 64 bytes, too few to show in the available figure at one decimal.
    EXPECT_EQ(out.text.rfind("Render device: CRenderDeviceSDL\n", 0), 0u) << out.text;
    EXPECT_NE(out.text.find("Video memory:  128.0 MB (128.0 MB available)\n"), std::string::npos) << out.text;

    out.text.clear();
    EXPECT_EQ(dev->Execute("renderinfo cache", &out, nullptr), 1);
    EXPECT_EQ(out.text, "Surface : info_a.tga\nSurface : info_b.tga\n");
    out.text.clear();
    // A surplus word prints nothing, yet the command still counts as handled.
    EXPECT_EQ(dev->Execute("renderinfo cache extra", &out, nullptr), 1);
    EXPECT_EQ(out.text, "");

    EXPECT_EQ(dev->Execute("screenshot", &out, nullptr), 1);
    EXPECT_EQ(out.text, "USAGE: screenshot <file.png>\n");
    EXPECT_EQ(dev->Execute("nosuchcommand", &out, nullptr), 0);
    CTList<char*> completion;
    // With a list passed and an empty command line, the names of the device's commands are
    // collected; a new command changes the count below.
    dev->Execute("", &out, &completion);
    EXPECT_EQ(completion.GetCount(), 2);
    a->Release();
    b->Release();
    c->Release();
}

// Blue ground with a red 3 x 3 box at (5, 2), so pixel (6, 3) is its centre. At 16 bits red has
// only five bits, and the full value 31 must be written as 255, not as 31 shifted up to 248.
TEST(RenderDevice, ScreenshotWritesTheBackBufferAsPng) {
    for (unsigned bpp : {32u, 16u}) {
        OffscreenDevice dev(20, 10, bpp);
        ASSERT_TRUE(dev.Ok());
        dev->Clear(0, dev->ColorToBBColor(0x000000FF), 0, 0);
        dev->DrawRect(5, 2, 3, 3, dev->ColorToBBColor(0x00FF0000));
        std::string path = ::testing::TempDir() + "shot" + std::to_string(bpp) + ".png";
        CaptureOut out;
        EXPECT_EQ(dev->Execute(("screenshot " + path).c_str(), &out, nullptr), 1);
        EXPECT_NE(out.text.find("Screenshot written"), std::string::npos);

        png_image img;
        // libpng's simplified interface wants the structure zeroed and the version set before
        // reading begins. The format is set after the header is read, to ask for three bytes per
        // pixel whatever the file holds.
        memset(&img, 0, sizeof(img));
        img.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&img, path.c_str()));
        img.format = PNG_FORMAT_RGB;
        std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
        ASSERT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr));
        EXPECT_EQ(img.width, 20u);
        EXPECT_EQ(img.height, 10u);
        // The row stride passed above is 0, which means tightly packed rows, hence 20 pixels of 3
        // bytes each.
        auto at = [&](int x, int y) { return px.data() + (y * 20 + x) * 3; };
        EXPECT_EQ(at(6, 3)[0], 255);
        EXPECT_EQ(at(6, 3)[2], 0);
        EXPECT_EQ(at(0, 0)[0], 0);
        EXPECT_EQ(at(0, 0)[2], 255);
        remove(path.c_str());
    }
    OffscreenDevice dev(4, 4);
    EXPECT_EQ(dev->SaveScreenshot("/nonexistent-dir/x.png"), 0);
    // A link planted where the screenshot goes is not followed.
    std::string victim = ::testing::TempDir() + "shot-victim.txt", link = ::testing::TempDir() + "shot-link.png";
    FILE* v = fopen(victim.c_str(), "wb");
    ASSERT_NE(v, nullptr);
    fputs("precious", v);
    fclose(v);
    // A link left by an earlier run would make symlink fail.
    remove(link.c_str());
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    EXPECT_EQ(dev->SaveScreenshot(link.c_str()), 0);
    struct stat st;
    ASSERT_EQ(stat(victim.c_str(), &st), 0);
    // Still the eight bytes of "precious", so the refused screenshot neither emptied nor overwrote
    // the file.
    EXPECT_EQ(st.st_size, 8);
    remove(link.c_str());
    remove(victim.c_str());
}

// Ids are stored row by row, so tile (c, r) is entry 3r + c. A step of one column moves by (6, 2).
// A step of one row moves by (-2, 6), which is tile width 4 less step 6, and tile height 4 plus
// step 2. Tile (1, 1) is entry 4, id 2, and its corner is at (10 + 6 - 2, 2 + 2 + 6) = (14, 10).
// The id -1 is a hole and leaves the clear colour.
TEST(RenderDevice, TileMapPlacesTilesRowByRow) {
    OffscreenDevice dev(40, 24);
    ASSERT_TRUE(dev.Ok());
    const uint32_t colours[3] = {0xFF0000, 0x0000FF, 0xFFFF00};
    CSurface* tiles = MakeSurface("tm_tiles.tga", MakeTga24(12, 4, [&](int x, int) { return colours[x / 4]; }));
    ASSERT_NE(tiles, nullptr);
    const char spr[] = "sprite tiles 10 { surface tm_tiles.tga { 0 0 4 4 0 0  4 0 4 4 1 1  8 0 4 4 2 2 } }";
    CSprite* sprite = CSprite::StaticCreateFromMemory("tm.spr", spr, sizeof(spr) - 1, nullptr);
    ASSERT_NE(sprite, nullptr);
    sprite->SetColorKey(dev->ColorToBBColor(0x0000FF00));
    // frame 0 is never drawn but still sets the 4 x 4 tile size
    const char tlm[] = "tilemap t 3 2 { idlist { id a 1 id b 2 id c 1 id d -1 id e 2 id f 1 } }";
    CTileMap* map = CTileMap::StaticCreateFromMemory("tm.tlm", tlm, sizeof(tlm) - 1);
    ASSERT_NE(map, nullptr);

    dev->Clear(0, 0, 0, 0);
    // With 0 as the fifth argument nothing may be drawn; the same call with 1 draws the map.
    dev->DrawTileMap(map, sprite, 10, 0, 0, 6, 2, nullptr);
    int drawn = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x) drawn += dev->GetPixel(x, y) != 0;
    EXPECT_EQ(drawn, 0);

    dev->DrawTileMap(map, sprite, 10, 0, 1, 6, 2, nullptr);
    // tile (c, r) at (x + 6c - 2r, y + 2 + 2c + 6r); the hot spot is not applied
    struct {
        int c, r;
        uint32_t colour;
    } want[] = {{0, 0, colours[1]}, {1, 0, colours[2]}, {2, 0, colours[1]}, {0, 1, 0}, {1, 1, colours[2]}, {2, 1, colours[1]}};
    for (auto& w : want) {
        int x = 10 + 6 * w.c - 2 * w.r, y = 2 + 2 * w.c + 6 * w.r;
        EXPECT_EQ(dev->GetPixel(x, y), w.colour) << w.c << "," << w.r;
        EXPECT_EQ(dev->GetPixel(x + 3, y + 3), w.colour) << w.c << "," << w.r;
    }
    // Tile (0, 0) covers columns 10 to 13 and the next begins at 16, so the gap must stay clear.
    EXPECT_EQ(dev->GetPixel(10 + 4, 2), 0u);  // right of tile (0, 0)
    map->Release();
    sprite->Release();
    tiles->Release();
}

// Steps and origins from data may sit at the int limits: a tile whose place
// lies beyond the int range is simply off screen, never wrapped into view.
TEST(RenderDevice, TileMapPlacesDoNotWrapAtTheIntLimits) {
    OffscreenDevice dev(40, 24);
    ASSERT_TRUE(dev.Ok());
    const uint32_t colours[3] = {0xFF0000, 0x0000FF, 0xFFFF00};
    CSurface* tiles = MakeSurface("tw_tiles.tga", MakeTga24(12, 4, [&](int x, int) { return colours[x / 4]; }));
    ASSERT_NE(tiles, nullptr);
    const char spr[] = "sprite tiles 10 { surface tw_tiles.tga { 0 0 4 4 0 0  4 0 4 4 1 1  8 0 4 4 2 2 } }";
    CSprite* sprite = CSprite::StaticCreateFromMemory("tw.spr", spr, sizeof(spr) - 1, nullptr);
    ASSERT_NE(sprite, nullptr);
    sprite->SetColorKey(dev->ColorToBBColor(0x0000FF00));
    const char tlm[] = "tilemap t 3 2 { idlist { id a 1 id b 1 id c 1 id d 2 id e 2 id f 2 } }";
    CTileMap* map = CTileMap::StaticCreateFromMemory("tw.tlm", tlm, sizeof(tlm) - 1);
    ASSERT_NE(map, nullptr);

    // In the first case, column 2 of row 0 lies at 10 + 2 * INT_MAX. In 32 bits that would wrap to
    // 8 and show a third tile, so places have to be worked out in a wider type before they are
    // compared with the back buffer.
    struct Case {
        int x, y, stepX, stepY;
        std::vector<std::pair<int, int>> visible;  // top-left corners of the tiles in view
    } cases[] = {
        // row 0 at x 10 + c * INT_MAX: only c = 0; row 1 starts at 14 - INT_MAX, so c = 1 is at 14
        {10, 0, INT_MAX, 0, {{10, 0}, {14, 4}}},
        {10, INT_MAX - 1, 0, INT_MAX, {}},
        {INT_MIN, INT_MIN, 0, 0, {}},
    };
    for (const Case& c : cases) {
        dev->Clear(0, 0, 0, 0);
        dev->DrawTileMap(map, sprite, c.x, c.y, 1, c.stepX, c.stepY, nullptr);
        int drawn = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) drawn += dev->GetPixel(x, y) != 0;
        // Each tile in view is a full 4 x 4 block, so the count also exposes tiles drawn where
        // none are expected.
        EXPECT_EQ(drawn, 16 * static_cast<int>(c.visible.size())) << c.x << "," << c.y;
        for (auto& v : c.visible) EXPECT_NE(dev->GetPixel(v.first, v.second), 0u) << v.first << "," << v.second;
    }
    map->Release();
    sprite->Release();
    tiles->Release();
}

// Tiles wholly outside the back buffer are skipped before they are drawn:
// a tile with one column or row left in view at any edge still shows it.
TEST(RenderDevice, TileMapTilesAtTheEdgesShowWhatIsInView) {
    OffscreenDevice dev(40, 24);
    ASSERT_TRUE(dev.Ok());
    CSurface* tiles = MakeSurface("te_tiles.tga", MakeTga24(4, 4, [](int, int) { return 0xFF0000u; }));
    ASSERT_NE(tiles, nullptr);
    const char spr[] = "sprite tiles 10 { surface te_tiles.tga { 0 0 4 4 0 0 } }";
    CSprite* sprite = CSprite::StaticCreateFromMemory("te.spr", spr, sizeof(spr) - 1, nullptr);
    ASSERT_NE(sprite, nullptr);
    const char tlm[] = "tilemap t 1 1 { idlist { id a 0 } }";
    CTileMap* map = CTileMap::StaticCreateFromMemory("te.tlm", tlm, sizeof(tlm) - 1);
    ASSERT_NE(map, nullptr);
    // The cases come in pairs on either side of an edge. At x -3 only the tile's last column is in
    // view, 4 pixels, and at -4 nothing is. At x 39 its first column fills the last of the 40
    // columns, and at 40 it is outside. The same holds for rows 23 and 24.
    struct {
        int x, y, drawn;
    } cases[] = {{-3, 5, 4}, {-4, 5, 0}, {39, 5, 4}, {40, 5, 0}, {5, -3, 4}, {5, -4, 0}, {5, 23, 4}, {5, 24, 0}};
    for (auto& c : cases) {
        dev->Clear(0, 0, 0, 0);
        // The map's row 0 sits at y + stepY.
        dev->DrawTileMap(map, sprite, c.x, c.y, 1, 4, 0, nullptr);
        int drawn = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) drawn += dev->GetPixel(x, y) != 0;
        EXPECT_EQ(drawn, c.drawn) << c.x << "," << c.y;
    }
    map->Release();
    sprite->Release();
    tiles->Release();
}

// The picture is exactly as large as the back buffer, and column 3 has the key colour. Only the
// opaque draw at x 0 hides the clear colour completely, so a Clear may not be dropped just because
// a picture of full size follows.
TEST(RenderDevice, ClearHoldsUnderEveryDrawThatDoesNotCoverIt) {
    OffscreenDevice dev(16, 8);
    ASSERT_TRUE(dev.Ok());
    CSurface* full = MakeSurface("cl_full.tga", MakeTga24(16, 8, [](int x, int) -> uint32_t { return x == 3 ? 0x00FF00 : 0x000080; }));
    ASSERT_NE(full, nullptr);
    ReleaseGuard g(full);
    full->SetColorKey(dev->ColorToBBColor(0x0000FF00));
    struct {
        int x;
        unsigned flags;
        uint32_t at3, at15;  // pixels (3, 0) and (15, 0) afterwards
    } cases[] = {
        {0, 0, 0x00FF00, 0x000080},  // opaque and covering: the picture everywhere
        {0, 1, 0x112233, 0x000080},  // keyed: the clear colour shows through
        {1, 0, 0x00FF00, 0x000080},  // shifted: the uncovered column keeps the clear colour
    };
    for (auto& c : cases) {
        dev->Clear(0, 0x445566, 0, 0);
        dev->Clear(0, 0x112233, 0, 0);  // the last Clear wins
        dev->DrawSurface(c.x, 0, full, c.flags, nullptr);
        // The check moves with the picture: drawn at x 1, the green column lands on pixel 4.
        EXPECT_EQ(dev->GetPixel(3 + c.x, 0), c.at3) << c.x << " " << c.flags;
        EXPECT_EQ(dev->GetPixel(15, 0), c.x ? 0x000080u : c.at15);
        EXPECT_EQ(dev->GetPixel(0, 0), c.x ? 0x112233u : 0x000080u);
    }
    dev->Clear(0, 0x010203, 0, 0);
    // A one-pixel rectangle straight after Clear: the pixel beside it must already hold the new
    // clear colour.
    dev->DrawRect(0, 0, 1, 1, 0x0A0B0C);
    EXPECT_EQ(dev->GetPixel(0, 0), 0x0A0B0Cu);
    EXPECT_EQ(dev->GetPixel(1, 0), 0x010203u);
}

TEST(RenderDevice, BackBufferIsLetterboxedIntoTheWindow) {
    // The 800 x 600 picture is scaled to the largest 4:3 box that fits, centred in the window. At
    // 1920 x 1080 the height limits it: 1080 * 4 / 3 = 1440 wide, leaving bars of (1920 - 1440) /
    // 2 = 240. A window without width gives an empty rectangle.
    struct {
        int ww, wh;
        RECT want;
    } cases[] = {{800, 600, {0, 0, 800, 600}},     {1600, 600, {400, 0, 1200, 600}}, {800, 1200, {0, 300, 800, 900}},
                 {1920, 1080, {240, 0, 1680, 1080}}, {400, 300, {0, 0, 400, 300}},   {0, 600, {0, 0, 0, 0}}};
    for (auto& c : cases) {
        RECT r = CRenderDeviceSDL::StaticLetterbox(c.ww, c.wh, 800, 600);
        EXPECT_TRUE(r.left == c.want.left && r.top == c.want.top && r.right == c.want.right && r.bottom == c.want.bottom)
            << c.ww << "x" << c.wh << " -> " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    }

    // A real (dummy driver) window: the device sizes it and presents into it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
    // Deliberately not 800 x 600, so the size checked below can only come from Init.
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 100, 60, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(w, nullptr);
    CRenderDeviceSDL* dev = static_cast<CRenderDeviceSDL*>(CObject::StaticConstructObject(CRenderDeviceSDL::StaticGetClass()));
    ASSERT_EQ(dev->Init(w, 800, 600, 16, 0, 0, nullptr), 1);
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    EXPECT_EQ(ww, 800);
    EXPECT_EQ(wh, 600);
    dev->Clear(0, dev->ColorToBBColor(0x00FF0000), 0, 0);
    dev->Present();
    RECT v = dev->GetViewport();
    EXPECT_EQ(v.right - v.left, 800);
    EXPECT_EQ(dev->GetPixel(0, 0), 0xF800u) << "Present keeps the back buffer";
    // The device lets go of the window before the window is destroyed, and the video subsystem is
    // closed last.
    dev->Exit();
    delete dev;
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
