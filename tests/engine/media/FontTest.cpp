/*
 * Checks that a font description is parsed into glyph rectangles and that lookups return the right
 * rectangle and surface. SetUp creates two grey pictures under names, and the descriptions refer
 * to them by those names, so the pictures must exist before Load is called. The fixture keeps one
 * reference to each picture, which lets the tests read from the counts what a font holds and gives
 * back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/Font.h"
#include "engine/media/Surface.h"
#include "tests/engine/media/TgaFixture.h"

namespace {

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One byte per pixel. The 64 x 32 size sets the limits for the glyph rectangles: at height
        // 16 it has room for two rows.
        TgaBytes pic(3, 64, 32, 8);
        pic.Fill(64 * 32, 0xFF);
        m_pPic = CSurface::StaticCreateFromMemory("mem/glyphs.tga", pic.data(), pic.size());
        TgaBytes pic2(3, 32, 16, 8);
        pic2.Fill(32 * 16, 0xFF);
        m_pPic2 = CSurface::StaticCreateFromMemory("mem/glyphs2.tga", pic2.data(), pic2.size());
        ASSERT_NE(nullptr, m_pPic);
        ASSERT_NE(nullptr, m_pPic2);
    }
    void TearDown() override {
        m_pPic->Release();
        m_pPic2->Release();
    }
    // Returns a font the caller must release, or null when the description is rejected; the
    // half-built object is released here.
    static CFont* Load(const std::string& text) {
        CFont* p = static_cast<CFont*>(CObject::StaticConstructObject(CFont::StaticGetClass()));
        if (p->InitFromMemory(nullptr, text.data(), text.size())) return p;
        p->Release();
        return nullptr;
    }
    static std::vector<int> Rect(const CFont::FindChar& c) {
        return {c.rect.left, c.rect.top, c.rect.right, c.rect.bottom};
    }
    CSurface* m_pPic = nullptr;
    CSurface* m_pPic2 = nullptr;
};

}  // namespace

TEST_F(FontTest, GlyphLookup) {
    CFont* p = Load(
        "Font Comic 16 {\r\n"
        "  surface mem/glyphs.tga { 7A 10 0 8   0x41 0 16 12   41 20 16 6 }\r\n"
        "  other tokens\r\n"
        "  SURFACE mem/glyphs2.tga { 107A 0 0 5  20 30 0 2 }\r\n"
        "}");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(16u, p->GetHeight());
    CFont::FindChar c;
    ASSERT_EQ(1, p->FindCharacter(0x7A, &c));
    EXPECT_EQ(m_pPic, c.pSurface);
    // A glyph is a hexadecimal code, then decimal x, y and width; the height is the font's. So 7A
    // 10 0 8 spans 10 to 18 across and 0 to 16 down.
    EXPECT_EQ((std::vector<int>{10, 0, 18, 16}), Rect(c));
    // "41" and "0x41" are one code; the later definition wins.
    ASSERT_EQ(1, p->FindCharacter(0x41, &c));
    EXPECT_EQ((std::vector<int>{20, 16, 26, 32}), Rect(c));
    // Same bucket (low 12 bits), different code, other surface.
    ASSERT_EQ(1, p->FindCharacter(0x107A, &c));
    EXPECT_EQ(m_pPic2, c.pSurface);
    EXPECT_EQ((std::vector<int>{0, 0, 5, 16}), Rect(c));
    ASSERT_EQ(1, p->FindCharacter(0x20, &c));
    // The right edge 30 + 2 equals the picture width of 32, which is still allowed.
    EXPECT_EQ((std::vector<int>{30, 0, 32, 16}), Rect(c));
    // Unknown codes leave the output alone.
    c.rect.left = -7;
    EXPECT_EQ(0, p->FindCharacter(0x42, &c));
    // 0x207A falls into the bucket of 0x7A and 0x107A, so the full code has to be compared.
    EXPECT_EQ(0, p->FindCharacter(0x207A, &c));
    EXPECT_EQ(-7, c.rect.left);

    p->SetColorKey(0xFF00u);
    EXPECT_EQ(0xFF00u, m_pPic2->GetColorKey());
    // One reference is the fixture's and one the font's. The lookups added none, so the surface in
    // a FindChar is only borrowed.
    EXPECT_EQ(2, m_pPic->GetRefCount());
    p->Release();
    EXPECT_EQ(1, m_pPic->GetRefCount());
}

TEST_F(FontTest, MalformedDescriptionsFail) {
    // The edge cases miss by little: 60 + 5 is 65 in a width of 64, and 17 + 16 is 33 in a height
    // of 32.
    const char* bad[] = {
        "fonts a 16 { surface mem/glyphs.tga { } }",  // wrong keyword
        "font a",                                      // no height
        "font a 16",                                   // no main block
        "font a 16 { }",                               // no surface entry
        "font a 16 { surface mem/none.tga { } }",      // picture does not load
        "font a 16 { surface mem/glyphs.tga }",        // no glyph block
        "font a 16 { surface mem/glyphs.tga { 41 0 0 } }",   // width missing
        "font a 16 { surface mem/glyphs.tga { 41 60 0 5 } }",  // past the right edge
        "font a 16 { surface mem/glyphs.tga { 41 0 17 5 } }",  // past the bottom edge
        "font a 40 { surface mem/glyphs.tga { 41 0 0 5 } }",   // taller than the picture
        "font a 16 { surface mem/glyphs.tga { 41 -1 0 5 } }",
        "font a -4 { surface mem/glyphs.tga { } }",
    };
    for (const char* t : bad) {
        CFont* p = Load(t);
        EXPECT_EQ(nullptr, p) << t;
        if (p) p->Release();
    }
    // Several descriptions fail after their picture was found, so this shows that such failures
    // give the reference back.
    EXPECT_EQ(1, m_pPic->GetRefCount());
}
