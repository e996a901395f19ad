// The shell draws texts over its backgrounds at fixed places (the table
// rows, the player numbers, the title's scroller); the art under them has
// to leave them readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/media/Bitmap.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "tests/assets/AssetFixture.h"

namespace {

const std::string kUi = "Data/Surfaces/UI/";

struct Box {
    int l, t, r, b;
};

// A full-screen background's only frame, read at screen positions.
class Screen {
public:
    explicit Screen(CSprite* s) : m_pSprite(s) {
        if (!s || s->GetFrameCount() < 1) return;
        m_pFrame = s->GetFrame(0);
        m_pBitmap = s->GetSurface(m_pFrame->nSurface)->GetBitmap();
    }
    ~Screen() {
        if (m_pSprite) m_pSprite->Release();
    }
    bool Ok() const { return m_pBitmap && m_pBitmap->GetFormat() == CBitmap::FORMAT_R8G8B8; }
    // 0xRRGGBB at screen x, y (the frame is drawn at its corner minus its hot spot).
    uint32_t At(int x, int y) const {
        const unsigned char* p = m_pBitmap->GetPixels() + (size_t)(y + m_pFrame->nHotSpotY) * m_pBitmap->GetPitch() +
                                 (size_t)(x + m_pFrame->nHotSpotX) * 3;
        return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
    }

private:
    CSprite* m_pSprite;
    CSprite::Frame* m_pFrame = nullptr;
    CBitmap* m_pBitmap = nullptr;
};

int Luma(uint32_t c) { return (299 * (int)(c >> 16 & 0xFF) + 587 * (int)(c >> 8 & 0xFF) + 114 * (int)(c & 0xFF)) / 1000; }

}  // namespace

TEST_F(AssetTest, ListRowsLieOnACalmPanel) {
    // White letters stay readable on a dark, even panel; the crowd and the
    // stadium's banner boards showing through make them hard to read. The
    // thin lines under the table rows belong to the table and are skipped.
    Screen high(Load<CSprite>(kUi + "HIGH_Bgrnd.spr"));
    ASSERT_TRUE(high.Ok());
    std::vector<Box> boxes;
    for (int k = 0; k < 7; ++k) boxes.push_back({100, 100 + 30 * k, 700, 124 + 30 * k});  // highscore rows
    for (int i = 0; i < 4; ++i) {                                                            // "1." to "8."
        boxes.push_back({12, 170 + 40 * i, 40, 200 + 40 * i});
        boxes.push_back({400, 170 + 40 * i, 440, 200 + 40 * i});
    }
    boxes.push_back({235, 120, 565, 150});  // the names screen's subtitle
    for (const Box& b : boxes) {
        int lo = 255, hi = 0;
        for (int y = b.t; y < b.b; ++y) {
            if ((y - 128) % 30 == 0 || (y - 128) % 30 == 1) continue;
            for (int x = b.l; x < b.r; ++x) {
                int v = Luma(high.At(x, y));
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        EXPECT_LE(hi, 110) << "panel too bright behind " << b.l << "," << b.t << "-" << b.r << "," << b.b;
        EXPECT_LE(hi - lo, 40) << "panel too busy behind " << b.l << "," << b.t << "-" << b.r << "," << b.b;
    }
}

TEST_F(AssetTest, TitleScrollerRunsOverTheFieldOnly) {
    // The welcome line scrolls across the whole width at y 430; whatever the
    // title pictures put in that band ends up under its letters. Only the
    // grass and its mowing stripes (green above everything else) may be there.
    for (const char* name : {"MAIN_Bgrnd", "MAIN_Bgrnd-K"}) {
        Screen title(Load<CSprite>(kUi + name + ".spr"));
        ASSERT_TRUE(title.Ok()) << name;
        int foreign = 0, firstX = -1, firstY = -1;
        for (int y = 430; y < 480; ++y)
            for (int x = 0; x < 800; ++x) {
                uint32_t c = title.At(x, y);
                int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
                if (g > r + 40 && g > b + 40) continue;
                if (foreign++ == 0) firstX = x, firstY = y;
            }
        EXPECT_EQ(0, foreign) << name << ": not grass in the scroller band, first at " << firstX << "," << firstY;
    }
}

TEST_F(AssetTest, HelpEventLabelsStandClear) {
    // The event names on the last help page are white on the see-through
    // board; the medals, the event circles or anything else in full colour
    // must stay out of their two text rows. Board over the stadium mixes to
    // at most about 95 between its strongest and weakest channel; the
    // medals and circles are far above that.
    Screen page(Load<CSprite>(kUi + "HELP_Bgrnd_P3_Maxo.spr"));
    ASSERT_TRUE(page.Ok());
    for (const Box& row : {Box{50, 194, 750, 216}, Box{50, 329, 750, 351}}) {
        int worst = 0, wx = 0, wy = 0;
        for (int y = row.t; y < row.b; ++y)
            for (int x = row.l; x < row.r; ++x) {
                uint32_t c = page.At(x, y);
                int r = c >> 16 & 0xFF, g = c >> 8 & 0xFF, b = c & 0xFF;
                int sat = std::max({r, g, b}) - std::min({r, g, b});
                if (sat > worst) worst = sat, wx = x, wy = y;
            }
        EXPECT_LT(worst, 120) << "a coloured drawing in the label row at " << wx << "," << wy;
    }
}

TEST_F(AssetTest, FarewellStaysClearOfTheWavingAthlete) {
    // Both exit screens show the same athlete at the same place under a
    // different sky and farewell. In the sky above the stands, the pixels the
    // two share are the athlete (the floodlights at the sides left out); a
    // farewell's letters are its yellow fill where the two differ (the kids'
    // yellow balloon at the left left out). The boxes must not meet.
    Screen normal(Load<CSprite>(kUi + "EXIT_Bgrnd.spr")), kids(Load<CSprite>(kUi + "EXIT_Bgrnd-K.spr"));
    ASSERT_TRUE(normal.Ok() && kids.Ok());
    Box athlete{800, 600, 0, 0}, text[2] = {{800, 600, 0, 0}, {800, 600, 0, 0}};
    auto grow = [](Box& b, int x, int y) {
        b = {std::min(b.l, x), std::min(b.t, y), std::max(b.r, x + 1), std::max(b.b, y + 1)};
    };
    for (int y = 0; y < 115; ++y)
        for (int x = 200; x < 800; ++x) {
            uint32_t a = normal.At(x, y), k = kids.At(x, y);
            if (a != k && a == 0xFFD93B) grow(text[0], x, y);
            if (a != k && k == 0xFFD93B) grow(text[1], x, y);
        }
    // Where the two farewells overlap, their outlines and shadows can match:
    // those pixels (within 6 of a farewell's fill) are not the athlete.
    auto nearText = [&](int x, int y) {
        for (const Box& t : text)
            if (x >= t.l - 6 && x < t.r + 6 && y >= t.t - 6 && y < t.b + 6) return true;
        return false;
    };
    for (int y = 0; y < 115; ++y)
        for (int x = 200; x < 650; ++x)
            if (normal.At(x, y) == kids.At(x, y) && !nearText(x, y)) grow(athlete, x, y);
    ASSERT_GT(athlete.r - athlete.l, 60) << "the athlete in the sky";
    for (const Box& t : text) {
        ASSERT_GT(t.r - t.l, 100) << "a farewell in the sky";
        bool meets = t.l < athlete.r && athlete.l < t.r && t.t < athlete.b && athlete.t < t.b;
        EXPECT_FALSE(meets) << "farewell " << t.l << ".." << t.r << " x " << t.t << ".." << t.b << ", athlete "
                            << athlete.l << ".." << athlete.r << " x " << athlete.t << ".." << athlete.b;
        EXPECT_LE(t.r, 800);
    }
}
