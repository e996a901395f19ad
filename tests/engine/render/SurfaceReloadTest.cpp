// A surface loaded from an archive is held once: after its upload only the
// device's converted copy stays, and a flush or an eviction brings the
// pixels back from the archive, the same as before.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/fs/FarcWriter.h"
#include "engine/fs/FileSystem.h"
#include "tests/engine/render/RenderFixtures.h"
#include "tests/support/CaptureOut.h"
#include "tests/support/TempDirTest.h"

namespace {

uint32_t Pattern(int x, int y) { return static_cast<uint32_t>(x * 0x0B0301 + y * 0x010A05) & 0xFFFFFF; }

class SurfaceReload : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        CFarcWriter w;
        std::vector<uint8_t> tga = MakeTga24(24, 10, Pattern);
        ASSERT_TRUE(w.AddFile("Data/pic.tga", tga.data(), tga.size()));
        ASSERT_TRUE(w.WriteFile(Path("art.arc").c_str()));
        ASSERT_TRUE(m_FS.Init(m_dir.c_str(), &m_Log));
    }
    void TearDown() override {
        m_FS.Exit();
        TempDirTest::TearDown();
    }
    CSurface* Load() {
        return static_cast<CSurface*>(
            CResource::StaticConstructResource(CSurface::StaticGetClass(), &m_FS, "Data/pic.tga", nullptr));
    }
    // The back buffer's pixels where the picture is drawn at (4, 2).
    static std::vector<uint32_t> Drawn(OffscreenDevice& dev, CSurface* s) {
        dev->Clear(0, 0x123456, 0.0f, 0);
        dev->DrawSurface(4, 2, s, 0, nullptr);
        std::vector<uint32_t> v;
        for (int y = 2; y < 12; ++y)
            for (int x = 4; x < 28; ++x) v.push_back(dev->GetPixel(x, y));
        return v;
    }

    CaptureOut m_Log;
    CFileSystem m_FS;
};

}  // namespace

TEST_F(SurfaceReload, UploadKeepsOneCopyAndAFlushDecodesTheArchiveAgain) {
    for (unsigned bpp : {32u, 16u}) {
        OffscreenDevice dev(40, 16, bpp);
        ASSERT_TRUE(dev.Ok());
        CSurface* s = Load();
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->GetBitmap(), nullptr);
        std::vector<uint32_t> first = Drawn(dev, s);
        EXPECT_EQ(first.front(), dev->ColorToBBColor(Pattern(0, 0))) << bpp;
        EXPECT_EQ(first.back(), dev->ColorToBBColor(Pattern(23, 9))) << bpp;
        // Only the device's copy is left; the size is still known.
        EXPECT_EQ(s->GetBitmap(), nullptr);
        EXPECT_EQ(24u, s->GetWidth());
        EXPECT_EQ(10u, s->GetHeight());
        EXPECT_EQ(CBitmap::FORMAT_R8G8B8, s->GetFormat());

        dev->FlushSurfaces();
        EXPECT_EQ(first, Drawn(dev, s)) << bpp;
        EXPECT_EQ(s->GetBitmap(), nullptr);
        // A restart of the device (a new resolution) drops every upload too.
        ASSERT_TRUE(dev->SetResolution(40, 16, bpp, 0));
        EXPECT_EQ(first, Drawn(dev, s)) << bpp;

        // Asked for by someone else than the device, the pixels come back.
        CBitmap* bm = s->AcquireBitmap();
        ASSERT_NE(bm, nullptr);
        ASSERT_NE(bm->GetPixels(), nullptr);
        EXPECT_EQ(Pattern(5, 9) & 0xFF, bm->GetPixels()[(9 * 24 + 5) * 3]);  // the blue byte of (5, 9)
        s->Release();
    }
}

TEST_F(SurfaceReload, AnEvictedSurfaceComesBackFromTheArchive) {
    OffscreenDevice dev(40, 16);
    ASSERT_TRUE(dev.Ok());
    // Room for one 32 x 16 charge at a time: each draw evicts the other.
    dev->SetVideoMemory(32 * 16 * 4);
    CSurface* s = Load();
    std::vector<uint8_t> other = MakeTga24(8, 8, [](int, int) { return 0xFF00FFu; });
    CSurface* m = MakeSurface("memory.tga", other);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(m, nullptr);
    std::vector<uint32_t> first = Drawn(dev, s);
    dev->DrawSurface(0, 0, m, 0, nullptr);
    EXPECT_EQ(dev->GetCache().GetCount(), 1);
    EXPECT_EQ(first, Drawn(dev, s));
    // A surface made from memory has nothing to go back to and keeps its bitmap.
    EXPECT_NE(m->GetBitmap(), nullptr);
    dev->Clear(0, 0, 0.0f, 0);
    dev->DrawSurface(0, 0, m, 0, nullptr);
    EXPECT_EQ(dev->GetPixel(7, 7), dev->ColorToBBColor(0xFF00FF));
    s->Release();
    m->Release();
}

TEST_F(SurfaceReload, AnArchiveDamagedSinceTheLoadDrawsNothingAndIsReadOnce) {
    OffscreenDevice dev(40, 16);
    ASSERT_TRUE(dev.Ok());
    CSurface* s = Load();
    ASSERT_NE(s, nullptr);
    Drawn(dev, s);
    // The archive is overwritten in place while the file system holds it open.
    FILE* f = fopen(Path("art.arc").c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    std::vector<char> junk(64 * 1024, 0x5A);
    fseek(f, 16, SEEK_SET);
    fwrite(junk.data(), 1, junk.size(), f);
    fclose(f);
    dev->FlushSurfaces();
    std::vector<uint32_t> v = Drawn(dev, s);
    for (uint32_t p : v) ASSERT_EQ(p, 0x123456u);
    size_t nLogged = m_Log.text.size();
    EXPECT_GT(nLogged, 0u) << "the file system reports the damaged entry";
    Drawn(dev, s);
    EXPECT_EQ(nLogged, m_Log.text.size()) << "a failed reload is not tried every frame";
    EXPECT_EQ(s->AcquireBitmap(), nullptr);
    s->Release();
}
