#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/media/Bitmap.h"
#include "engine/media/TgaLoader.h"
#include "tests/engine/media/TgaFixture.h"

namespace {

typedef CBitmap B;

std::vector<uint8_t> Pixels(const B& b) {
    return std::vector<uint8_t>(b.GetPixels(), b.GetPixels() + b.GetPitch() * b.GetHeight());
}

}  // namespace

TEST(Tga, TrueColourRowsAreBottomUp) {
    TgaBytes t(2, 2, 2, 24);
    t.Add({1, 2, 3, 4, 5, 6}).Add({7, 8, 9, 10, 11, 12});
    B b;
    ASSERT_EQ(B::FORMAT_R8G8B8, b.InitFromMemory(t.data(), t.size(), B::FORMAT_UNKNOWN));
    EXPECT_EQ(2u, b.GetWidth());
    EXPECT_EQ(2u, b.GetHeight());
    EXPECT_EQ((std::vector<uint8_t>{7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}), Pixels(b));

    TgaBytes t16(2, 1, 1, 16);
    t16.Add({0x34, 0x92});
    ASSERT_EQ(B::FORMAT_A1R5G5B5, b.InitFromMemory(t16.data(), t16.size(), B::FORMAT_UNKNOWN));
    EXPECT_EQ((std::vector<uint8_t>{0x34, 0x92}), Pixels(b));
}

TEST(Tga, GreyAndColourMapped) {
    TgaBytes grey(3, 2, 1, 8);
    grey.Add({0x11, 0x22});
    B b;
    ASSERT_EQ(B::FORMAT_A8, b.InitFromMemory(grey.data(), grey.size(), B::FORMAT_UNKNOWN));
    EXPECT_EQ((std::vector<uint8_t>{0x11, 0x22}), Pixels(b));

    // 24-bit map: blue, green, red in the file; alpha 255 in the palette. An
    // image ID before the map is skipped.
    TgaBytes mapped(1, 2, 1, 8, 1, 2, 24, 3);
    mapped.Add({'i', 'd', '!'}).Add({0x10, 0x20, 0x30, 0x40, 0x50, 0x60}).Add({1, 0});
    ASSERT_EQ(B::FORMAT_P8, b.InitFromMemory(mapped.data(), mapped.size(), B::FORMAT_UNKNOWN));
    EXPECT_EQ((std::vector<uint8_t>{1, 0}), Pixels(b));
    const B::Palette::Entry& e0 = b.GetPalette()->aEntries[0];
    const B::Palette::Entry& e1 = b.GetPalette()->aEntries[1];
    EXPECT_EQ((std::vector<int>{0x30, 0x20, 0x10, 255}), (std::vector<int>{e0.nRed, e0.nGreen, e0.nBlue, e0.nAlpha}));
    EXPECT_EQ((std::vector<int>{0x60, 0x50, 0x40, 255}), (std::vector<int>{e1.nRed, e1.nGreen, e1.nBlue, e1.nAlpha}));

    // 32-bit and 16-bit maps, and the palette applied when converting on load.
    TgaBytes map32(1, 1, 1, 8, 1, 1, 32);
    map32.Add({0x01, 0x02, 0x03, 0x04}).Add({0});
    ASSERT_EQ(B::FORMAT_A8R8G8B8, b.InitFromMemory(map32.data(), map32.size(), B::FORMAT_A8R8G8B8));
    EXPECT_EQ((std::vector<uint8_t>{0x01, 0x02, 0x03, 0x04}), Pixels(b));

    TgaBytes map16(1, 1, 1, 8, 1, 1, 16);
    map16.Add({0x1F, 0xFC}).Add({0});  // alpha bit, red 31, green 0, blue 31
    ASSERT_EQ(B::FORMAT_P8, b.InitFromMemory(map16.data(), map16.size(), B::FORMAT_UNKNOWN));
    const B::Palette::Entry& e = b.GetPalette()->aEntries[0];
    EXPECT_EQ((std::vector<int>{248, 0, 248, 255}), (std::vector<int>{e.nRed, e.nGreen, e.nBlue, e.nAlpha}));
}

TEST(Tga, RunLengthPacketsCrossRowEnds) {
    // 3 x 2 grey: a run of 4 fills the bottom row and the first pixel above,
    // then two literal pixels.
    TgaBytes t(11, 3, 2, 8);
    t.Add({0x83, 0xAA, 0x01, 0xBB, 0xCC});
    B b;
    ASSERT_EQ(B::FORMAT_A8, b.InitFromMemory(t.data(), t.size(), B::FORMAT_UNKNOWN));
    EXPECT_EQ((std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 0xAA, 0xAA, 0xAA}), Pixels(b));

    // Trailing bytes after the last packet are ignored.
    TgaBytes t32(10, 2, 1, 32);
    t32.Add({0x81, 0x10, 0x20, 0x30, 0x80}).Add({0xFF, 0xFF});
    ASSERT_EQ(B::FORMAT_R5G6B5, b.InitFromMemory(t32.data(), t32.size(), B::FORMAT_R5G6B5));
    EXPECT_EQ((std::vector<uint8_t>{0xE1, 0x28, 0xE1, 0x28}), Pixels(b));
}

TEST(Tga, ConvertsOnLoadLikeStaticConvert) {
    // 3 x 2 of 32-bit pixels, raw and run-length, loaded as every format.
    std::vector<uint8_t> px;
    for (int i = 0; i < 6; ++i)
        for (int v : {40 * i, 255 - 30 * i, 17 * i, 51 * i}) px.push_back(uint8_t(v));
    TgaBytes raw(2, 3, 2, 32);
    raw.v.insert(raw.v.end(), px.begin(), px.end());
    TgaBytes rle(10, 3, 2, 32);
    rle.Add({0x05});
    rle.v.insert(rle.v.end(), px.begin(), px.end());
    // Expected: file rows flipped, then converted.
    std::vector<uint8_t> flipped(px.begin() + 12, px.end());
    flipped.insert(flipped.end(), px.begin(), px.begin() + 12);
    for (B::FORMAT f : {B::FORMAT_A8, B::FORMAT_R5G6B5, B::FORMAT_A1R5G5B5, B::FORMAT_A4R4G4B4, B::FORMAT_R8G8B8,
                        B::FORMAT_A8R8G8B8}) {
        std::vector<uint8_t> want(6 * B::StaticGetBitsPerPixel(f) / 8);
        ASSERT_EQ(1, B::StaticConvert(want.data(), 0, f, flipped.data(), nullptr, 0, B::FORMAT_A8R8G8B8, 3, 2));
        for (const TgaBytes* t : {&raw, &rle}) {
            B b;
            ASSERT_EQ(f, b.InitFromMemory(t->data(), t->size(), f)) << f;
            EXPECT_EQ(want, Pixels(b)) << f;
        }
    }
}

TEST(Tga, HeaderAcceptance) {
    const struct { uint8_t type, depth, mapType; bool ok; } cases[] = {
        {2, 15, 0, false}, {32, 24, 0, false}, {2, 24, 2, false}, {0, 24, 0, false},
        {2, 24, 1, true},  {10, 16, 0, true},  {32, 8, 0, true},  {1, 8, 7, true},
    };
    for (auto& c : cases) {
        TgaBytes t(c.type, 1, 1, c.depth, c.mapType);
        t.Fill(4, 0);
        B b;
        EXPECT_EQ(c.ok, b.InitFromMemory(t.data(), t.size(), B::FORMAT_UNKNOWN) != B::FORMAT_UNKNOWN)
            << int(c.type) << "/" << int(c.depth);
    }
}

TEST(Tga, BadInputFailsCleanly) {
    std::vector<TgaBytes> bad;
    bad.push_back(TgaBytes(2, 2, 2, 32).Fill(15, 0));                    // raw pixels one byte short
    bad.push_back(TgaBytes(2, 65535, 65535, 32).Fill(64, 0));            // huge header, tiny file
    bad.push_back(TgaBytes(1, 1, 1, 8, 1, 257, 24).Fill(257 * 3 + 1, 0));  // colour map over 256 entries
    bad.push_back(TgaBytes(1, 1, 1, 8, 1, 4, 24).Fill(5, 0));            // colour map cut short
    bad.push_back(TgaBytes(2, 1, 1, 24, 0, 0, 0, 200).Fill(10, 0));      // image ID past the end
    bad.push_back(TgaBytes(11, 2, 2, 8).Add({0x84, 0x01}));              // run of 5 in a picture of 4
    bad.push_back(TgaBytes(11, 2, 2, 8).Add({0x03, 1, 2, 3}));           // literal stream ends early
    bad.push_back(TgaBytes(11, 2, 2, 8).Add({0x81, 1}));                 // packets end early
    bad.push_back(TgaBytes(10, 4000, 4000, 32).Fill(100, 0xFF));         // runs cannot cover the size
    bad.push_back(TgaBytes(2, 0, 5, 24).Fill(30, 0));                    // empty picture
    bad.push_back(TgaBytes(2, 1, 1, 24).Fill(3, 0));                     // wanted P8 below
    for (size_t i = 0; i < bad.size(); ++i) {
        B b;
        B::FORMAT want = i + 1 == bad.size() ? B::FORMAT_P8 : B::FORMAT_UNKNOWN;
        EXPECT_EQ(B::FORMAT_UNKNOWN, b.InitFromMemory(bad[i].data(), bad[i].size(), want)) << "case " << i;
        EXPECT_EQ(nullptr, b.GetPixels()) << "case " << i;
    }
    B b;
    EXPECT_EQ(B::FORMAT_UNKNOWN, b.InitFromMemory(nullptr, 0, B::FORMAT_UNKNOWN));
    const uint8_t shortHeader[10] = {0, 0, 2};
    EXPECT_EQ(B::FORMAT_UNKNOWN, b.InitFromMemory(shortHeader, sizeof(shortHeader), B::FORMAT_UNKNOWN));
}
