/*
 * Checks how a sprite description becomes a list of frames spread over one or more surfaces. Two
 * pictures are created under names first, and each test then loads text that refers to them, so
 * parsing is tested without a file system. Sprites share these surfaces instead of copying them,
 * which the tests observe through reference counts and through a colour key set by one sprite and
 * read through another. Broken descriptions have to give null and leave the counts as they were.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "tests/engine/media/TgaFixture.h"

namespace {

// Pictures entered in the resource cache under a name, as sprites find them.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The picture sizes are the limits for the frames: 128 x 64 at four bytes per pixel here,
        // 16 x 16 at one byte below.
        TgaBytes wide(2, 128, 64, 32);
        wide.Fill(128 * 64 * 4, 0x40);
        m_pWide = CSurface::StaticCreateFromMemory("mem/wide.tga", wide.data(), wide.size());
        TgaBytes small(3, 16, 16, 8);
        small.Fill(256, 0x80);
        m_pSmall = CSurface::StaticCreateFromMemory("mem/small.tga", small.data(), small.size());
        ASSERT_NE(nullptr, m_pWide);
        ASSERT_NE(nullptr, m_pSmall);
    }
    void TearDown() override {
        m_pWide->Release();
        m_pSmall->Release();
    }
    // Returns a sprite the caller must release, or null when the text is rejected, in which case
    // the object is released here.
    static CSprite* Load(const std::string& text) {
        CSprite* p = static_cast<CSprite*>(CObject::StaticConstructObject(CSprite::StaticGetClass()));
        if (p->InitFromMemory(nullptr, text.data(), text.size())) return p;
        p->Release();
        return nullptr;
    }
    CSurface* m_pWide = nullptr;
    CSurface* m_pSmall = nullptr;
};

}  // namespace

TEST_F(SpriteTest, FramesAcrossSurfaces) {
    // Keywords ignore case; trailing commas read as the number; comments skip.
    CSprite* p = Load(
        "Sprite Runner 12.5\r\n{\r\n"
        "  SURFACE mem/wide.tga { 0 0 64 64 32 63   64, 0, 64, 64, 32, 63 } // two frames\r\n"
        "  junk surface mem/small.tga { 2 3 4 5 -1 -2 }\r\n"
        "}\r\n");
    ASSERT_NE(nullptr, p);
    EXPECT_FLOAT_EQ(12.5f, p->GetFPS());
    EXPECT_EQ(2, p->GetSurfaceCount());
    ASSERT_EQ(3, p->GetFrameCount());
    // Frames are numbered through all surfaces in the order of the text, and nSurface tells which
    // slot each belongs to. The text gives x, y, width, height and hot spot; the rectangle stores
    // edges, so x 64 with width 64 ends at 128.
    const CSprite::Frame& f1 = *p->GetFrame(1);
    EXPECT_EQ(0, f1.nSurface);
    EXPECT_EQ((std::vector<int>{64, 0, 128, 64, 32, 63}),
              (std::vector<int>{f1.rect.left, f1.rect.top, f1.rect.right, f1.rect.bottom, f1.nHotSpotX, f1.nHotSpotY}));
    // The first frame of the second surface is number 2; numbering does not restart. Its edges are
    // 2 + 4 = 6 and 3 + 5 = 8, and the hot spot may be negative, outside the frame.
    const CSprite::Frame& f2 = *p->GetFrame(2);
    EXPECT_EQ(1, f2.nSurface);
    EXPECT_EQ((std::vector<int>{2, 3, 6, 8, -1, -2}),
              (std::vector<int>{f2.rect.left, f2.rect.top, f2.rect.right, f2.rect.bottom, f2.nHotSpotX, f2.nHotSpotY}));
    EXPECT_EQ(m_pWide, p->GetSurface(0));
    EXPECT_EQ(m_pSmall, p->GetSurface(f2.nSurface));
    // Each surface slot holds one reference of its own.
    EXPECT_EQ(2, m_pWide->GetRefCount());
    p->Release();
    EXPECT_EQ(1, m_pWide->GetRefCount());
}

TEST_F(SpriteTest, EmptySurfaceBlockCounts) {
    // A surface with an empty block is valid and takes a slot, whereas a main block without any
    // surface is rejected.
    CSprite* p = Load("sprite x 1 { surface mem/small.tga { } }");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(1, p->GetSurfaceCount());
    EXPECT_EQ(0, p->GetFrameCount());
    p->Release();
}

TEST_F(SpriteTest, ColorKeyIsSharedThroughSurfaces) {
    CSprite* a = Load("sprite a 1 { surface mem/small.tga { 0 0 1 1 0 0 } }");
    CSprite* b = Load("sprite b 1 { surface mem/wide.tga { } surface mem/small.tga { } }");
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    // The key is stored in the surface, so setting it on one sprite changes every sprite that uses
    // the picture. Slot 1 of b is that picture; slot 0 is another one and stays at 0.
    a->SetColorKey(0x07E0);
    EXPECT_EQ(0x07E0u, b->GetSurface(1)->GetColorKey());
    EXPECT_EQ(0u, b->GetSurface(0)->GetColorKey());
    a->Release();
    b->Release();
}

TEST_F(SpriteTest, MalformedDescriptionsFail) {
    // Each frame must lie within its 16 x 16 picture: 12 + 5 is 17 and fails. Adding 2147483647 to
    // itself does not fit a 32-bit int, so a check that simply adds could wrap and let the frame
    // through.
    const char* bad[] = {
        "",
        "spritex a 1 { surface mem/small.tga { } }",           // wrong keyword
        "sprite a",                                             // no frame rate
        "sprite a 1",                                           // no main block
        "sprite a 1 { }",                                       // no surface entry
        "sprite a 1 { surface }",                               // no picture name
        "sprite a 1 { surface mem/missing.tga { } }",           // picture does not load
        "sprite a 1 { surface mem/small.tga }",                 // no frame block
        "sprite a 1 { surface mem/small.tga { 0 0 4 4 1 } }",   // five numbers
        "sprite a 1 { surface mem/small.tga { 0 0 17 4 0 0 } }",  // wider than the picture
        "sprite a 1 { surface mem/small.tga { 8 12 4 5 0 0 } }",  // below the picture
        "sprite a 1 { surface mem/small.tga { -1 0 4 4 0 0 } }",  // left of it
        "sprite a 1 { surface mem/small.tga { 4 4 -2 2 0 0 } }",  // negative width
        "sprite a 1 { surface mem/small.tga { 2147483647 0 2147483647 1 0 0 } }",  // sum overflows
        "sprite a 1 { surface mem/small.tga { 0 0 1 1 0 0 } unbalanced",
    };
    for (const char* t : bad) {
        CSprite* p = Load(t);
        EXPECT_EQ(nullptr, p) << t;
        // Runs only if a bad text was accepted, so that one such failure does not upset the
        // reference count checked at the end.
        if (p) p->Release();
    }
    // A failed load gives back the surfaces it had taken.
    EXPECT_EQ(1, m_pSmall->GetRefCount());
}

TEST_F(SpriteTest, FrameCountIsBounded) {
    std::string text = "sprite a 1 { surface mem/small.tga {";
    // The <= adds one frame more than SPRITE_MAX_FRAMES.
    for (int i = 0; i <= CSprite::SPRITE_MAX_FRAMES; ++i) text += " 0 0 1 1 0 0";
    EXPECT_EQ(nullptr, Load(text + " } }"));
    // Just below the limit loads.
    text.resize(text.size() - 12);
    CSprite* p = Load(text + " } }");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(CSprite::SPRITE_MAX_FRAMES, p->GetFrameCount());
    p->Release();
}

TEST_F(SpriteTest, NameOfANonPictureResourceFails) {
    const std::string text = "sprite i 1 { surface mem/small.tga { } }";
    CSprite* inner = CSprite::StaticCreateFromMemory("mem/inner.spr", text.data(), text.size(), nullptr);
    ASSERT_NE(nullptr, inner);
    // The name is found in the cache but belongs to a sprite, which cannot serve as a surface, so
    // the load has to fail.
    EXPECT_EQ(nullptr, Load("sprite a 1 { surface mem/inner.spr { } }"));
    // The cached sprite is shared by name.
    CSprite* again = CSprite::StaticCreateFromMemory("MEM/INNER.SPR", "", 0, nullptr);
    EXPECT_EQ(inner, again);
    again->Release();
    inner->Release();
}
