/*
 * Runs the media classes through the real loading path: files are packed into an archive in a
 * temporary directory, a file system is started on it, and resources are constructed by name. The
 * tests follow one picture through sprite, font and texture requests to show that a name yields
 * one shared, reference-counted object. They also check that names and contents which do not fit
 * give null, and that no file stays open afterwards.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "engine/core/Class.h"
#include "engine/fs/FarcWriter.h"
#include "engine/fs/FileSystem.h"
#include "engine/media/Font.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "engine/media/Texture.h"
#include "engine/media/TileMap.h"
#include "tests/engine/media/TgaFixture.h"

namespace {

// A game directory holding one FARC archive packed with the packer's code.
class MediaFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // This must be a writable array, because mkdtemp replaces the X characters in place.
        char szDir[] = "/tmp/media-test-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(szDir));
        m_sDir = szDir;
        TgaBytes pic(2, 32, 16, 24);
        pic.Fill(32 * 16 * 3, 0x7F);
        // Two frames of 16 x 16 lie side by side and use the full picture width of 32.
        const std::string spr = "sprite Hurdler 25\r\n{\r\n  surface Data/Pics/a.tga\r\n  {\r\n    0 0 16 16 8 15\r\n    16 0 16 16 8 15\r\n  }\r\n}\r\n";
        const std::string fnt = "font Small 16\r\n{\r\n  surface data/pics/A.TGA { 41 0 0 9 }\r\n}\r\n";
        const std::string tlm = "tilemap Track 2 1\r\n{\r\n  idlist { id 0 1 id 1 0 }\r\n}\r\n";
        CFarcWriter w;
        ASSERT_TRUE(w.AddFile("Data/Pics/a.tga", pic.data(), pic.size()));
        ASSERT_TRUE(w.AddFile("Data/HR_Runner.spr", spr.data(), spr.size()));
        ASSERT_TRUE(w.AddFile("Data/Small.fnt", fnt.data(), fnt.size()));
        ASSERT_TRUE(w.AddFile("Data/HR_Track.tlm", tlm.data(), tlm.size()));
        ASSERT_TRUE(w.WriteFile((m_sDir + "/data.arc").c_str()));
        // A file on disk alone is not searched by the resource loaders.
        FILE* f = fopen((m_sDir + "/disk.tga").c_str(), "wb");
        ASSERT_NE(nullptr, f);
        fwrite(pic.data(), 1, pic.size(), f);
        fclose(f);
        // Started last, when both the archive and the loose file are in place.
        ASSERT_TRUE(m_FS.Init(m_sDir.c_str(), nullptr));
    }
    void TearDown() override {
        // The file system is shut down before its directory is deleted.
        m_FS.Exit();
        std::string cmd = "rm -rf '" + m_sDir + "'";
        ASSERT_EQ(0, system(cmd.c_str()));
    }
    // The cast is unchecked. It holds only while the name is not already cached as an object of
    // another class, since the cached object is returned whatever class is asked for.
    template <class T>
    T* Construct(const char* szName) {
        return static_cast<T*>(CResource::StaticConstructResource(T::StaticGetClass(), &m_FS, szName, nullptr));
    }
    std::string m_sDir;
    CFileSystem m_FS;
};

}  // namespace

TEST(MediaClasses, RegisteredWithTheirBases) {
    const struct { const char* name; const char* base; } cases[] = {
        {"CSurface", "CResource"}, {"CTexture", "CSurface"}, {"CSprite", "CResource"},
        {"CFont", "CResource"},    {"CTileMap", "CResource"},
    };
    for (auto& c : cases) {
        CClass* p = CClass::StaticFindClass(c.name);
        ASSERT_NE(nullptr, p) << c.name;
        ASSERT_NE(nullptr, p->GetBaseClass());
        EXPECT_STREQ(c.base, p->GetBaseClass()->GetName());
        // Constructible by name, as the resource machinery needs.
        CObject* o = CObject::StaticConstructObject(p);
        ASSERT_NE(nullptr, o);
        EXPECT_EQ(p, o->GetClass());
        o->Release();
    }
}

TEST_F(MediaFiles, LoadThroughTheFileSystem) {
    CSprite* pSprite = Construct<CSprite>("Data/HR_Runner.spr");
    ASSERT_NE(nullptr, pSprite);
    EXPECT_FLOAT_EQ(25.0f, pSprite->GetFPS());
    ASSERT_EQ(2, pSprite->GetFrameCount());
    // The second frame starts at x 16 and is 16 wide, so its right edge is 32.
    EXPECT_EQ(32, pSprite->GetFrame(1)->rect.right);
    CSurface* pSurface = pSprite->GetSurface(0);
    EXPECT_EQ(CBitmap::FORMAT_R8G8B8, pSurface->GetFormat());
    EXPECT_EQ(32u, pSurface->GetBitmap()->GetWidth());
    EXPECT_STREQ("Data/Pics/a.tga", pSurface->GetFileName());

    // The font names the same picture in other case: one shared surface.
    CFont* pFont = Construct<CFont>("Data/Small.fnt");
    ASSERT_NE(nullptr, pFont);
    CFont::FindChar c;
    // The description writes the code as hexadecimal 41, which is 'A'.
    ASSERT_EQ(1, pFont->FindCharacter('A', &c));
    EXPECT_EQ(pSurface, c.pSurface);
    // The pointer from GetSurface is not counted: the two holders are the sprite and the font.
    EXPECT_EQ(2, pSurface->GetRefCount());  // one per holder

    CTileMap* pMap = Construct<CTileMap>("Data/HR_Track.tlm");
    ASSERT_NE(nullptr, pMap);
    EXPECT_EQ(0, pMap->GetTileID(1, 0));

    // Loaded a second time by name: the cached object.
    CSprite* pAgain = Construct<CSprite>("data/hr_runner.spr");
    EXPECT_EQ(pSprite, pAgain);
    // A cached object comes back with a further reference, so each successful request needs its
    // own Release.
    pAgain->Release();

    // Kept as a CResource pointer instead of going through Construct, because what comes back is
    // the CSurface the sprite loaded and not a CTexture.
    CResource* pTexture =
        CResource::StaticConstructResource(CTexture::StaticGetClass(), &m_FS, "Data/Pics/a.tga", nullptr);
    EXPECT_EQ(pSurface, pTexture);  // the name is cached as a surface already
    pTexture->Release();

    pSprite->Release();
    pFont->Release();
    pMap->Release();
    EXPECT_EQ(0, m_FS.GetOpenFileCount());
}

TEST_F(MediaFiles, TextureLoadsLikeASurface) {
    CTexture* p = Construct<CTexture>("Data/Pics/a.tga");
    ASSERT_NE(nullptr, p);
    EXPECT_TRUE(p->IsKindOf(CSurface::StaticGetClass()));
    EXPECT_EQ(16u, p->GetBitmap()->GetHeight());
    p->Release();
}

TEST_F(MediaFiles, MissingOrDiskOnlyFilesDoNotLoad) {
    // The loose file has the same bytes as the archived picture, so only its place can make this
    // fail.
    EXPECT_EQ(nullptr, Construct<CSurface>("disk.tga"));
    EXPECT_EQ(nullptr, Construct<CSprite>("Data/None.spr"));
    // These files exist but hold another kind of content. Both descriptions open with a different
    // keyword from the one the class expects, and the last request reads font text as a picture.
    EXPECT_EQ(nullptr, Construct<CFont>("Data/HR_Track.tlm"));
    EXPECT_EQ(nullptr, Construct<CTileMap>("Data/Small.fnt"));
    EXPECT_EQ(nullptr, Construct<CSurface>("Data/Small.fnt"));
    // Failed loads must close what they opened, just as successful ones do.
    EXPECT_EQ(0, m_FS.GetOpenFileCount());
}
