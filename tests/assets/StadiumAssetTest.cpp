// The track events' stadium as a player sees it: the scene composed from the
// background, the band and the track map with the drawing rules of the
// events. The stands and boards pass by with the track while the sky stays,
// every scene pixel is painted, the lane lines run on past the finish, and a
// distance board stands every 10 m.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/media/Bitmap.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "engine/media/TileMap.h"
#include "tests/assets/AssetFixture.h"

namespace {

const uint32_t kUnpainted = 0xFF000000u;

uint32_t PixelAt(CBitmap* b, int x, int y) {
    const unsigned char* p = b->GetPixels() + (size_t)y * b->GetPitch() + (size_t)x * 3;
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
}

// An 800 x 600 screen of 0xRRGGBB values (kUnpainted where nothing drew).
struct Screen {
    std::vector<uint32_t> px = std::vector<uint32_t>(800 * 600, kUnpainted);
    uint32_t& At(int x, int y) { return px[(size_t)y * 800 + x]; }
    // Draws the picture's rectangle with its top left at (x, y); keyed pixels skipped when key is set.
    void Draw(CBitmap* b, const RECT& src, int x, int y, bool key) {
        for (int py = src.top; py < src.bottom; ++py)
            for (int px0 = src.left; px0 < src.right; ++px0) {
                int sx = x + px0 - src.left, sy = y + py - src.top;
                if (sx < 0 || sy < 0 || sx >= 800 || sy >= 600) continue;
                uint32_t c = PixelAt(b, px0, py);
                if (key && c == 0x00FF00) continue;
                At(sx, sy) = c;
            }
    }
};

bool Light(uint32_t c) { return c != kUnpainted && (c & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c >> 16 & 0xFF) > 200; }

class Stadium : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        m_pTrack = Load<CSurface>("Data/Surfaces/Run/Track.tga");
        m_pGrass = Load<CSurface>("Data/Surfaces/Run/Grass.tga");
        ASSERT_TRUE(m_pTrack && m_pGrass);
    }
    void TearDown() override {
        if (m_pTrack) m_pTrack->Release();
        if (m_pGrass) m_pGrass->Release();
    }
    // The background and the band as the events draw them at distance d.
    Screen Scene(double d) {
        Screen s;
        CBitmap* t = m_pTrack->GetBitmap();
        s.Draw(t, RECT{0, 0, (int)t->GetWidth(), (int)t->GetHeight()}, 0, 65, false);
        CBitmap* g = m_pGrass->GetBitmap();
        int m = (int)d % 145;
        for (int i = 0; i < 4; ++i)
            s.Draw(g, RECT{0, 0, (int)g->GetWidth(), (int)g->GetHeight()}, 2 * m - 940 + 290 * i, 385 - m - 145 * i,
                   true);
        return s;
    }
    // The track map over it, with the origin of the event's drawing.
    static void DrawMap(Screen& s, CTileMap* map, CSprite* tiles, int x0, int y0) {
        for (unsigned r = 0; r < map->GetHeight(); ++r)
            for (unsigned c = 0; c < map->GetWidth(); ++c) {
                int id = map->GetTileID(c, r);
                if (id < 0) continue;
                CSprite::Frame* f = tiles->GetFrame((unsigned)id);
                s.Draw(tiles->GetSurface(f->nSurface)->GetBitmap(), f->rect, x0 + 68 * (int)(c + r) - f->nHotSpotX,
                       y0 - 34 - 34 * (int)c + 34 * (int)r - f->nHotSpotY, true);
            }
    }
    CSurface* m_pTrack = nullptr;
    CSurface* m_pGrass = nullptr;
};

// The events' track maps: file names, finish distance key, the clock's
// deduction, the map origin offsets of their drawing, the anchor's column
// when the clock stops and the race length.
struct Track {
    const char* map;
    const char* tiles;
    const char* cfg;
    const char* finishKey;
    double deduction;
    int mapX, mapY;
    double finishColumnPx;
    int metres;
};
const Track kTracks[] = {
    {"Data/Surfaces/Sprint/SP_Track.tlm", "Data/Surfaces/Sprint/SP_Track_Tiles.spr", "data/Sprint.cfg",
     "g_SP_FinishDistance", 50, -460, 230, 412, 100},
    {"Data/Surfaces/Hurdle/HR_Track.tlm", "Data/Surfaces/Hurdle/HR_Track_Tiles.spr", "data/Hurdle.cfg",
     "g_HR_FinishDistance", 0, -400, 200, 292, 110},
};

}  // namespace

TEST_F(Stadium, StandsPassByWhileTheSkyStays) {
    // Between two distances the scenery below the roof moves with the track
    // (2 pixels right and 1 up per unit), the sky and the roof stay; every
    // scene pixel is painted at every offset of the band.
    const int k = 20;
    Screen a = Scene(40), b = Scene(40 + k);
    int moved = 0, movedSame = 0, stayed = 0, staySame = 0;
    for (int y = 65 + k; y < 535; ++y)
        for (int x = 0; x + 2 * k < 800; ++x) {
            int u = y + x / 2;
            if (u >= 232 && u < 352) {  // stands and advertising boards
                ++moved;
                movedSame += a.At(x, y) == b.At(x + 2 * k, y - k);
            } else if (u < 170) {  // sky and floodlights
                ++stayed;
                staySame += a.At(x, y) == b.At(x, y);
            }
        }
    ASSERT_GT(moved, 10000);
    ASSERT_GT(stayed, 1000);
    EXPECT_EQ(moved, movedSame) << "the stands scroll with the track";
    EXPECT_EQ(stayed, staySame) << "the sky stays";
    int unchanged = 0;
    for (int y = 65; y < 535; ++y)
        for (int x = 0; x < 800; ++x) {
            int u = y + x / 2;
            unchanged += u >= 232 && u < 352 && a.At(x, y) == b.At(x, y);
        }
    EXPECT_LT(unchanged, moved / 2) << "the crowd and the boards do not stand still on screen";
    for (int m = 0; m < 145; ++m) {
        Screen s = Scene(m);
        int holes = 0;
        for (int y = 65; y < 535; ++y)
            for (int x = 0; x < 800; ++x) holes += s.At(x, y) == kUnpainted;
        ASSERT_EQ(0, holes) << "band offset " << m;
    }
}

TEST_F(Stadium, LaneLinesRunOnPastTheFinish) {
    for (const Track& t : kTracks) {
        SCOPED_TRACE(t.map);
        CTileMap* map = Load<CTileMap>(t.map);
        CSprite* tiles = Load<CSprite>(t.tiles);
        ASSERT_TRUE(map && tiles);
        double F = ConfigValue(t.cfg, t.finishKey, 0) - t.deduction;
        ASSERT_GT(F, 500);
        auto origin = [&](double d, int& x0, int& y0) {
            x0 = (int)std::floor(2 * (d - F) + 172 + t.mapX);
            y0 = (int)std::floor(F - d + t.mapY);
        };
        // Mid-race the map's lane lines lie on the band's: find them on the
        // screen column x = 400 between the kerbs (u 405 to 695) and check
        // that the band alone has them too.
        int x0, y0;
        origin(F / 2, x0, y0);
        Screen mid = Scene(F / 2), band = mid;
        DrawMap(mid, map, tiles, x0, y0);
        std::vector<int> lines;
        for (int y = 205; y < 495; ++y)  // between the kerbs
            if (Light(mid.At(400, y)) && (lines.empty() || y > lines.back() + 8)) lines.push_back(y);
        ASSERT_GE(lines.size(), 4u) << "the map's lane lines";
        for (int y : lines) {
            bool bandHas = false;
            for (int dy = -2; dy <= 4; ++dy) bandHas = bandHas || Light(band.At(400, y + dy));
            EXPECT_TRUE(bandHas) << "lane line at y " << y << " missing from the band";
        }
        // Through the run-out the lines are unbroken across the screen.
        for (double d : {F + 100, F + 300, F + 600}) {
            origin(d, x0, y0);
            Screen s = Scene(d);
            DrawMap(s, map, tiles, x0, y0);
            for (int y : lines) {
                int gaps = 0;
                for (int x = 0; x < 800; x += 4) {
                    int yy = y + (400 - x) / 2;  // along the line: constant y + x / 2
                    if (yy < 67 || yy > 530) continue;
                    bool on = false;
                    for (int dy = -2; dy <= 4; ++dy) on = on || Light(s.At(x, yy + dy));
                    gaps += !on;
                }
                EXPECT_EQ(0, gaps) << "lane line through y " << y << " at 400, distance " << d;
            }
        }
        map->Release();
        tiles->Release();
    }
}

TEST_F(Stadium, ADistanceBoardStandsEveryTenMetres) {
    for (const Track& t : kTracks) {
        SCOPED_TRACE(t.map);
        CTileMap* map = Load<CTileMap>(t.map);
        CSprite* tiles = Load<CSprite>(t.tiles);
        ASSERT_TRUE(map && tiles);
        double F = ConfigValue(t.cfg, t.finishKey, 0) - t.deduction;
        double finish = t.finishColumnPx / 136, start = (t.finishColumnPx + 4 * F) / 136;
        // Map pixels beyond the lanes (the athlete runs along row 6.82, the
        // far lane line is 2.5 rows beyond it), by column.
        std::vector<double> cols;
        for (unsigned r = 0; r < map->GetHeight(); ++r)
            for (unsigned c = 0; c < map->GetWidth(); ++c) {
                int id = map->GetTileID(c, r);
                if (id < 0) continue;
                CSprite::Frame* f = tiles->GetFrame((unsigned)id);
                CBitmap* b = tiles->GetSurface(f->nSurface)->GetBitmap();
                for (int py = f->rect.top; py < f->rect.bottom; ++py)
                    for (int px = f->rect.left; px < f->rect.right; ++px) {
                        if (PixelAt(b, px, py) == 0x00FF00) continue;
                        double X = 68.0 * (c + r) + (px - f->rect.left) + 0.5,
                               Y = -34.0 - 34.0 * c + 34.0 * r + (py - f->rect.top) + 0.5;
                        double rc = ((X - 68) / 68 + Y / 34) / 2, cc = ((X - 68) / 68 - Y / 34) / 2;
                        if (rc < 4.2) cols.push_back(cc);
                    }
            }
        std::sort(cols.begin(), cols.end());
        std::vector<double> centres;
        size_t from = 0;
        for (size_t i = 1; i <= cols.size(); ++i)
            if (i == cols.size() || cols[i] - cols[i - 1] > 0.5) {
                centres.push_back((cols[from] + cols[i - 1]) / 2);
                from = i;
            }
        ASSERT_EQ((size_t)(t.metres / 10 - 1), centres.size()) << "one board for each 10 m before the finish";
        // Boards lean up the screen by the same amount, so their spacing is
        // the track's 10 m, and they lie between the start and the finish.
        double tenMetres = (start - finish) / (t.metres / 10);
        for (size_t i = 1; i < centres.size(); ++i) EXPECT_NEAR(tenMetres, centres[i] - centres[i - 1], 0.1) << i;
        EXPECT_GT(centres.front(), finish);
        EXPECT_LT(centres.back(), start);
        map->Release();
        tiles->Release();
    }
}
