// A contest-like frame drawn into the 800 x 600 back buffer: clear, a full
// screen background, four colour-keyed 300 x 150 tiles, a 30-tile isometric
// tile map, two 128 x 128 sprites, five HUD bars and ten lines of text.
// Reported as a ratio to one full-frame memcpy measured in the same run
// (counter "x_memcpy"); Present (texture upload and renderer copy) is
// measured on its own against the same baseline.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Class.h"
#include "engine/devices/sdl/RenderDeviceSDL.h"
#include "engine/media/Font.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "engine/media/TileMap.h"
#include "tests/support/Tga.h"

namespace {

const int W = 800, H = 600;

// A w x h picture of one of the patterns below, which take the picture's size.
std::vector<uint8_t> Tga24(int w, int h, uint32_t (*rgb)(int, int, int, int)) {
    return MakeTga24(w, h, [=](int x, int y) { return rgb(x, y, w, h); });
}

uint32_t Gradient(int x, int y, int, int) { return static_cast<uint32_t>((x * 255 / W) << 16 | (y * 255 / H) << 8 | 0x40); }
// A diamond on green: the transparent corners of an isometric tile.
uint32_t Diamond(int x, int y, int w, int h) {
    int dx = std::abs(2 * x - w) * h, dy = std::abs(2 * y - h) * w;
    return dx + dy <= w * h ? 0x8080FFu + static_cast<uint32_t>(x & 15) : 0x00FF00u;
}
uint32_t Disc(int x, int y, int w, int h) {
    int dx = 2 * x - w, dy = 2 * y - h;
    return dx * dx + dy * dy <= w * w ? 0xFF8000u : 0x00FF00u;
}
// Glyph cells of 8 x 16: a block with a green margin.
uint32_t Glyphs(int x, int y, int, int) { return (x % 8 == 7 || y < 2 || y > 13) ? 0x00FF00u : 0xFFFFFFu; }

struct Scene {
    CRenderDeviceSDL* pDev = nullptr;
    SDL_Window* pWindow = nullptr;
    CSurface* pBackground = nullptr;
    CSurface* pTile = nullptr;
    CSurface* pSprite = nullptr;
    CSurface* pTiles = nullptr;
    CSurface* pGlyphs = nullptr;
    CSprite* pTileSprite = nullptr;
    CTileMap* pMap = nullptr;
    CFont* pFont = nullptr;

    bool Init(bool bWindow) {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        if (bWindow) pWindow = SDL_CreateWindow("bench", 0, 0, W, H, SDL_WINDOW_HIDDEN);
        pDev = static_cast<CRenderDeviceSDL*>(CObject::StaticConstructObject(CRenderDeviceSDL::StaticGetClass()));
        if (!pDev->Init(pWindow, W, H, 32, 0, 0, nullptr)) return false;
        auto make = [](const char* name, std::vector<uint8_t> t) { return CSurface::StaticCreateFromMemory(name, t.data(), t.size()); };
        pBackground = make("bench_bg.tga", Tga24(W, H, Gradient));
        pTile = make("bench_tile.tga", Tga24(300, 150, Diamond));
        pSprite = make("bench_sprite.tga", Tga24(128, 128, Disc));
        pTiles = make("bench_tiles.tga", Tga24(136, 68, Diamond));
        pGlyphs = make("bench_glyphs.tga", Tga24(8 * 96, 16, Glyphs));
        if (!pBackground || !pTile || !pSprite || !pTiles || !pGlyphs) return false;
        unsigned long key = pDev->ColorToBBColor(0x0000FF00);
        for (CSurface* s : {pTile, pSprite, pTiles, pGlyphs}) s->SetColorKey(key);
        const char spr[] = "sprite t 10 { surface bench_tiles.tga { 0 0 136 68 0 0 } }";
        pTileSprite = CSprite::StaticCreateFromMemory("bench.spr", spr, sizeof(spr) - 1, nullptr);
        std::string tlm = "tilemap m 10 3 { idlist {";
        for (int i = 0; i < 30; ++i) tlm += " id x 0";
        tlm += " } }";
        pMap = CTileMap::StaticCreateFromMemory("bench.tlm", tlm.data(), tlm.size());
        std::string fnt = "font f 16 { surface bench_glyphs.tga {";
        for (int c = 32; c < 128; ++c) fnt += " " + std::to_string(c / 16) + "0123456789ABCDEF"[c % 16] + " " + std::to_string((c - 32) * 8) + " 0 8";
        fnt += " } }";
        pFont = CFont::StaticCreateFromMemory("bench.fnt", fnt.data(), fnt.size(), nullptr);
        if (!pTileSprite || !pMap || !pFont) return false;
        Draw();  // uploads everything once, as the loading screen would
        return true;
    }

    void Draw() {
        CRenderDeviceSDL* d = pDev;
        d->Clear(0, 0, 0, 0);
        d->BeginScene();
        d->DrawSurface(0, 0, pBackground, 0, nullptr);
        for (int i = 0; i < 4; ++i) d->DrawSurface(50 + (i % 2) * 400, 120 + (i / 2) * 200, pTile, 1, nullptr);
        d->DrawTileMap(pMap, pTileSprite, 0, 420, 1, 68, -34, nullptr);
        d->DrawSurface(200, 300, pSprite, 1, nullptr);
        d->DrawSurface(480, 280, pSprite, 1, nullptr);
        for (int i = 0; i < 5; ++i) d->DrawRect(20, 20 + i * 14, 150 + i * 20, 10, d->ColorToBBColor(0x00FF2020));
        static const char line[] = "Sprint 100 m  Speed level 7  Pulse 142  Time 10.42 s";
        for (int i = 0; i < 10; ++i) {
            RECT box{400, 10 + i * 18, 790, 28 + i * 18};
            d->DrawText(line, sizeof(line) - 1, pFont, &box, CRenderDevice::TEXT_SINGLELINE | CRenderDevice::TEXT_RIGHT, nullptr);
        }
        d->EndScene();
    }

    ~Scene() {
        for (CResource* r : std::initializer_list<CResource*>{pFont, pMap, pTileSprite, pGlyphs, pTiles, pSprite, pTile, pBackground})
            if (r) r->Release();
        if (pDev) {
            pDev->Exit();
            delete pDev;
        }
        if (pWindow) SDL_DestroyWindow(pWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// The baseline: a tight loop of full-frame (800 x 600 x 4 bytes) memcpys,
// run just before and just after the measured loop; the ratio is taken
// against their mean, so both halves see the same load on the machine.
double MemcpySeconds(double fSeconds) {
    std::vector<uint8_t> a(W * H * 4, 1), b(W * H * 4, 2);
    int64_t n = 0;
    auto t0 = std::chrono::steady_clock::now();
    double t = 0;
    do {
        for (int i = 0; i < 16; ++i) {
            memcpy(b.data(), a.data(), a.size());
            benchmark::DoNotOptimize(b.data());
            benchmark::ClobberMemory();
        }
        n += 16;
        t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    } while (t < fSeconds);
    return t / n;
}

template <class F>
void MeasureAgainstMemcpy(benchmark::State& state, F work) {
    double before = MemcpySeconds(0.1);
    auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) work();
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    double after = MemcpySeconds(0.1);
    double base = (before + after) / 2;
    state.counters["x_memcpy"] = state.iterations() && base > 0 ? t / state.iterations() / base : 0;
}

void BM_FrameDraw(benchmark::State& state) {
    Scene s;
    if (!s.Init(false)) {
        state.SkipWithError("scene could not be built");
        return;
    }
    MeasureAgainstMemcpy(state, [&] {
        s.Draw();
        benchmark::DoNotOptimize(s.pDev->GetBackBuffer());
    });
}
BENCHMARK(BM_FrameDraw)->Unit(benchmark::kMicrosecond);

void BM_Present(benchmark::State& state) {
    Scene s;
    if (!s.Init(true)) {
        state.SkipWithError("no window or renderer");
        return;
    }
    MeasureAgainstMemcpy(state, [&] { s.pDev->Present(); });
}
BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond);

void BM_FullFrameMemcpy(benchmark::State& state) {
    std::vector<uint8_t> a(W * H * 4, 1), b(W * H * 4, 2);
    for (auto _ : state) {
        memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullFrameMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
