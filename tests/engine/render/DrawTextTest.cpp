/*
 * Pins down where DrawText puts each glyph. A device subclass swaps the unscaled glyph draw for a
 * recorder, so the tests compare lists of positions and texture rectangles instead of pixels, and
 * the order of the draws counts too. The fixture builds the surface, then the font whose text
 * names it, then the device. Known glyph sizes let the wanted numbers be worked out by hand.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Class.h"
#include "engine/media/Font.h"
#include "tests/engine/render/RenderFixtures.h"

namespace {

struct Blit {
    int x, y;
    RECT src;
    bool operator==(const Blit& o) const {
        return x == o.x && y == o.y && src.left == o.src.left && src.top == o.src.top && src.right == o.src.right &&
               src.bottom == o.src.bottom;
    }
};

std::ostream& operator<<(std::ostream& os, const Blit& b) {
    return os << "(" << b.x << "," << b.y << " src " << b.src.left << "," << b.src.top << "-" << b.src.right << ","
              << b.src.bottom << ")";
}

// Records the glyph blits that DrawText asks for.
class CRecordingDevice : public CRenderDeviceSDL {
    ENGINE_DECLARE_CLASS(CRecordingDevice)
public:
    using CRenderDeviceSDL::DrawSurface;
    // Copies the rectangle instead of keeping the pointer, so later changes by the caller cannot
    // alter the record; pSrc must not be null. The using line keeps the other DrawSurface
    // overloads visible, which this declaration would otherwise hide.
    void DrawSurface(int x, int y, CSurface*, unsigned int nFlags, RECT* pSrc) override {
        EXPECT_EQ(nFlags, 1u);
        blits.push_back(Blit{x, y, *pSrc});
    }
    std::vector<Blit> blits;
};
ENGINE_IMPLEMENT_CLASS(CRecordingDevice, CRenderDeviceSDL)

// Glyphs, height 16: 'A' 10 wide at x 0, 'B' 6 at 10, '.' 3 at 16, ' ' 4 at 19.
const int A = 0, B = 10, DOT = 16;
// l, t, r and b are offsets inside the glyph, so a cut glyph is written by the part that stays:
// GA(0, 0, 4) lands at x 0 with source columns 4 to 9.
Blit GA(int x, int y, int l = 0, int t = 0, int r = 10, int b = 16) { return Blit{x, y, {A + l, t, A + r, b}}; }
Blit GB(int x, int y) { return Blit{x, y, {B, 0, B + 6, 16}}; }
Blit GDot(int x, int y, int r = 3) { return Blit{x, y, {DOT, 0, DOT + r, 16}}; }

class DrawTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        std::vector<uint8_t> tga = MakeTga24(32, 16, [](int, int) -> uint32_t { return 0xFFFFFF; });
        m_pSurface = MakeSurface("dt_font.tga", tga);
        ASSERT_NE(m_pSurface, nullptr);
        // Each glyph is a hexadecimal character code followed by x, y and width, so 42 10 0 6 is
        // 'B'. The size passed below leaves out the terminating null.
        const char fnt[] = "font f 16 { surface dt_font.tga { 41 0 0 10  42 10 0 6  2E 16 0 3  20 19 0 4 } }";
        m_pFont = CFont::StaticCreateFromMemory("dt.fnt", fnt, sizeof(fnt) - 1, nullptr);
        ASSERT_NE(m_pFont, nullptr);
        m_pDev = static_cast<CRecordingDevice*>(CObject::StaticConstructObject(CRecordingDevice::StaticGetClass()));
    }
    void TearDown() override {
        // gtest runs this even when an ASSERT ended SetUp early, so the pointers may still be
        // null: delete accepts that, the Release calls need the test.
        delete m_pDev;
        if (m_pFont) m_pFont->Release();
        if (m_pSurface) m_pSurface->Release();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    CSurface* m_pSurface = nullptr;
    CFont* m_pFont = nullptr;
    CRecordingDevice* m_pDev = nullptr;
};

}  // namespace

// Five A are 50 wide, so in a box from 100 to 300 they start at 100 + (200 - 50) / 2 = 175. Right
// aligned text is recorded from its last glyph back: B at 100 - 6 = 94, then A at 84.
TEST_F(DrawTextTest, GlyphPositions) {
    const unsigned S = CRenderDevice::TEXT_SINGLELINE, C = CRenderDevice::TEXT_CENTER, R = CRenderDevice::TEXT_RIGHT,
                   V = CRenderDevice::TEXT_VCENTER, BOT = CRenderDevice::TEXT_BOTTOM,
                   E = CRenderDevice::TEXT_ELLIPSIS;
    // In the ellipsis row, 38 less 9 for three dots leaves 29; the third A starts at 20, before
    // that limit, and is drawn whole, so the dots begin at 30 and the last one loses a column.
    // Over the whole int range the box width 4294967295 does not fit an int: (4294967295 - 16) / 2
    // added to INT_MIN gives -9.
    struct Case {
        const char* name;
        std::string text;
        RECT box;
        unsigned flags;
        POINT offset;
        std::vector<Blit> want;
    } cases[] = {
        {"left single", "AB", {0, 0, 100, 20}, S, {0, 0}, {GA(0, 0), GB(10, 0)}},
        {"left multi default", "AB", {0, 0, 100, 20}, 0, {0, 0}, {GA(0, 0), GB(10, 0)}},
        {"centred 50 wide starts at 175", "AAAAA", {100, 0, 300, 20}, S | C, {0, 0},
         {GA(175, 0), GA(185, 0), GA(195, 0), GA(205, 0), GA(215, 0)}},
        {"right aligned ends at the edge", "AB", {0, 0, 100, 20}, S | R, {0, 0}, {GB(94, 0), GA(84, 0)}},
        {"right wins over centre", "AB", {0, 0, 100, 20}, S | R | C, {0, 0}, {GB(94, 0), GA(84, 0)}},
        {"missing glyph leaves no gap", "AxB", {0, 0, 100, 20}, S, {0, 0}, {GA(0, 0), GB(10, 0)}},
        {"space advances but is not drawn", " A", {0, 0, 100, 20}, S, {0, 0}, {GA(4, 0)}},
        {"vertical centre", "A", {0, 0, 100, 40}, S | V, {0, 0}, {GA(0, 12)}},
        {"bottom wins over vcentre", "A", {0, 0, 100, 20}, S | BOT | V, {0, 0}, {GA(0, 4)}},
        {"offset moves the pen, cut at the bottom", "A", {0, 0, 100, 16}, S, {5, 3}, {GA(5, 3, 0, 0, 10, 13)}},
        {"cut at the left edge", "AB", {0, 0, 100, 20}, S, {-4, 0}, {GA(0, 0, 4), GB(6, 0)}},
        {"cut at the right edge, stops once past it", "AAAA", {0, 0, 25, 20}, S, {0, 0},
         {GA(0, 0), GA(10, 0), GA(20, 0, 0, 0, 5)}},
        {"ellipsis ends in three dots", "AAAAAAAAAA", {0, 0, 38, 20}, S | E, {0, 0},
         {GA(0, 0), GA(10, 0), GA(20, 0), GDot(30, 0), GDot(33, 0), GDot(36, 0, 2)}},
        {"ellipsis not needed", "AB", {0, 0, 100, 20}, S | E, {0, 0}, {GA(0, 0), GB(10, 0)}},
        {"single line skips line feeds", "A\nB", {0, 0, 100, 20}, S, {0, 0}, {GA(0, 0), GB(10, 0)}},
        {"multi line with bottom draws nothing", "A\nB", {0, 0, 100, 40}, BOT, {0, 0}, {}},
        {"lines stack", "A\nB", {0, 0, 100, 40}, 0, {0, 0}, {GA(0, 0), GB(0, 16)}},
        {"three lines in 40: the third is cut", "A\nA\nA", {0, 0, 100, 40}, 0, {0, 0},
         {GA(0, 0), GA(0, 16), GA(0, 32, 0, 0, 10, 8)}},
        {"a line below the box is not begun", "A\nA\nA\nA", {0, 0, 100, 20}, 0, {0, 0},
         {GA(0, 0), GA(0, 16, 0, 0, 10, 4)}},
        {"each line centred on its own width", "AA\nB", {0, 0, 100, 40}, C, {0, 0},
         {GA(40, 0), GA(50, 0), GB(47, 16)}},
        {"block centred vertically", "A\nB", {0, 0, 100, 40}, V, {0, 0}, {GA(0, 4), GB(0, 20)}},
        {"right aligned lines", "AB\nA", {0, 0, 100, 40}, R, {0, 0}, {GB(94, 0), GA(84, 0), GA(90, 16)}},
        {"empty text", "", {0, 0, 100, 20}, 0, {0, 0}, {}},
        {"a box over the whole int range centres without wrapping", "AB", {INT_MIN, 0, INT_MAX, 20}, S | C, {0, 0},
         {GA(-9, 0), GB(1, 0)}},
        {"an offset at the int limit lies right of the box", "AB", {10, 0, 100, 20}, 0, {INT_MAX, 0}, {}},
        {"an offset at the int limit lies below the box", "AB", {10, 0, 100, 20}, 0, {0, INT_MAX}, {}},
        {"an offset at the lower limit lies left of the box", "AB", {10, 0, 100, 20}, 0, {INT_MIN, 0}, {}},
    };
    for (auto& c : cases) {
        // All rows share one device, so the record of the row before must go first.
        m_pDev->blits.clear();
        RECT box = c.box;
        POINT off = c.offset;
        m_pDev->DrawText(c.text.data(), static_cast<unsigned>(c.text.size()), m_pFont, &box, c.flags, &off);
        EXPECT_EQ(m_pDev->blits, c.want) << c.name;
    }
}

// Counting all four bytes would add an A at 16 and a B at 26. The last two calls leave out the
// font, then the box, and must draw nothing.
TEST_F(DrawTextTest, LengthLimitsTheTextAndNullOffsetIsZero) {
    const char text[] = "ABAB";  // only the first two bytes count
    RECT box{0, 0, 100, 20};
    m_pDev->DrawText(text, 2, m_pFont, &box, CRenderDevice::TEXT_SINGLELINE, nullptr);
    std::vector<Blit> want{GA(0, 0), GB(10, 0)};
    EXPECT_EQ(m_pDev->blits, want);
    m_pDev->blits.clear();
    m_pDev->DrawText(text, 4, nullptr, &box, 0, nullptr);
    m_pDev->DrawText(text, 4, m_pFont, nullptr, 0, nullptr);
    EXPECT_TRUE(m_pDev->blits.empty());
}
