/*
 * Checks how CBitmap converts pixels between formats, sets up its storage and copies itself.
 * Expected bytes are written out by hand for single pixels and small blocks; wide rows are then
 * compared with the same pixels converted one at a time, which ties them to the hand-checked
 * results. Convert1 runs a 1 x 1 conversion and W spells a 16-bit pixel as bytes, which keeps the
 * table of cases short. StaticConvert returns 1 when it accepts a request and 0 when it refuses.
 */
#include "engine/media/Bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

typedef CBitmap B;

// Converts one pixel given as raw bytes; returns the destination bytes.
std::vector<uint8_t> Convert1(B::FORMAT eDst, B::FORMAT eSrc, std::vector<uint8_t> src,
                              const B::Palette* pal = nullptr) {
    // Four bytes hold a pixel of the widest format, 32 bits. The 0xCD fill makes a byte the
    // conversion did not write stand out in the comparison.
    std::vector<uint8_t> dst(4, 0xCD);
    EXPECT_EQ(1, B::StaticConvert(dst.data(), 0, eDst, src.data(), pal, 0, eSrc, 1, 1));
    dst.resize(B::StaticGetBitsPerPixel(eDst) / 8);
    return dst;
}

// Low byte first, as 16-bit pixels lie in memory: 0x28E1 becomes E1 28.
std::vector<uint8_t> W(unsigned v) { return {uint8_t(v), uint8_t(v >> 8)}; }

}  // namespace

TEST(Bitmap, BitsPerPixel) {
    // Plain ints, so that values with no format behind them, such as 8 and -1, can be cast and
    // shown to give 0 bits.
    const struct { int f; unsigned bits; } cases[] = {{0, 0}, {1, 8}, {2, 8}, {3, 16}, {4, 16},
                                                       {5, 16}, {6, 24}, {7, 32}, {8, 0}, {-1, 0}};
    for (auto& c : cases) EXPECT_EQ(c.bits, B::StaticGetBitsPerPixel(B::FORMAT(c.f))) << c.f;
}

TEST(Bitmap, ConvertTable) {
    B::Palette pal;
    memset(&pal, 0, sizeof(pal));
    // Palette entries run red, green, blue, alpha while 32-bit pixels start with blue, so this
    // entry comes out as 10 20 30 FF.
    pal.aEntries[3] = {0x30, 0x20, 0x10, 0xFF};
    // Encoding scales by x * max / 255 and truncates; it does not shift. Red 0x30 is 48, and 48 *
    // 31 / 255 gives 5 where 48 >> 3 would give 6. Alpha 128 gives 7 in four bits and 0 in one
    // bit, where only 255 reaches 1.
    const std::vector<uint8_t> argb = {0x10, 0x20, 0x30, 0x80};  // blue, green, red, alpha
    const struct {
        B::FORMAT eSrc;
        std::vector<uint8_t> src;
        B::FORMAT eDst;
        std::vector<uint8_t> want;
    } cases[] = {
        // The pinned example: red 5, green 7, blue 1; alpha 0x80 is not opaque.
        {B::FORMAT_A8R8G8B8, argb, B::FORMAT_R5G6B5, W(0x28E1)},
        {B::FORMAT_A8R8G8B8, argb, B::FORMAT_A1R5G5B5, W(0x1461)},
        {B::FORMAT_A8R8G8B8, argb, B::FORMAT_A4R4G4B4, W(0x7210)},
        {B::FORMAT_A8R8G8B8, argb, B::FORMAT_R8G8B8, {0x10, 0x20, 0x30}},
        {B::FORMAT_A8R8G8B8, argb, B::FORMAT_A8, {0x80}},
        {B::FORMAT_A8R8G8B8, {0xFF, 0xFF, 0xFF, 0xFF}, B::FORMAT_A1R5G5B5, W(0xFFFF)},
        // Sources without alpha give alpha 0.
        {B::FORMAT_R8G8B8, {0xFF, 0x00, 0xFF}, B::FORMAT_A8R8G8B8, {0xFF, 0x00, 0xFF, 0x00}},
        {B::FORMAT_R5G6B5, W(0xFFFF), B::FORMAT_A8R8G8B8, {0xFF, 0xFF, 0xFF, 0x00}},
        {B::FORMAT_R5G6B5, W(0x07E0), B::FORMAT_A1R5G5B5, W(0x03E0)},
        // Decoding expands by x * 255 / max, truncating.
        {B::FORMAT_R5G6B5, W((1 << 11) | (1 << 5) | 30), B::FORMAT_A8R8G8B8, {246, 4, 8, 0}},
        {B::FORMAT_A1R5G5B5, W(0x8000), B::FORMAT_A8R8G8B8, {0, 0, 0, 0xFF}},
        {B::FORMAT_A1R5G5B5, W(0x7C00), B::FORMAT_R5G6B5, W(0xF800)},
        {B::FORMAT_A4R4G4B4, W(0x8F01), B::FORMAT_A8R8G8B8, {0x11, 0x00, 0xFF, 0x88}},
        {B::FORMAT_A8, {0x7F}, B::FORMAT_A8R8G8B8, {0, 0, 0, 0x7F}},
        {B::FORMAT_P8, {3}, B::FORMAT_A8R8G8B8, {0x10, 0x20, 0x30, 0xFF}},
        {B::FORMAT_P8, {3}, B::FORMAT_A1R5G5B5, W(0x8000 | (5 << 10) | (3 << 5) | 1)},
        // An unknown source reads as all-zero channels.
        {B::FORMAT_UNKNOWN, {0xFF}, B::FORMAT_R8G8B8, {0, 0, 0}},
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.want, Convert1(c.eDst, c.eSrc, c.src, &pal)) << "src " << c.eSrc << " dst " << c.eDst;
    }
}

TEST(Bitmap, ConvertRefusesPaletteAndSkipsUnknownDestination) {
    uint8_t dst[4] = {1, 2, 3, 4};
    const uint8_t src[4] = {9, 9, 9, 9};
    // A palette destination is refused whatever the source, even P8 itself, where a plain copy
    // would do.
    for (int f = 0; f <= 7; ++f) {
        EXPECT_EQ(0, B::StaticConvert(dst, 0, B::FORMAT_P8, src, nullptr, 0, B::FORMAT(f), 1, 1)) << f;
    }
    EXPECT_EQ(1, B::StaticConvert(dst, 0, B::FORMAT_UNKNOWN, src, nullptr, 0, B::FORMAT_A8R8G8B8, 1, 1));
    // An unknown destination counts as success yet writes nothing. The refused calls above must
    // have left these bytes alone too.
    EXPECT_EQ(0, memcmp(dst, "\1\2\3\4", 4));
}

TEST(Bitmap, ConvertHonoursPitches) {
    // 2 x 2 block of 32-bit pixels in rows of 12 bytes, into 16-bit rows of 6.
    std::vector<uint8_t> src(24, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            // Pixels fill bytes 0 to 7 of each 12-byte row; bytes 8 to 11 are a gap the source
            // pitch has to step over.
            uint8_t* p = &src[y * 12 + x * 4];
            p[2] = uint8_t(0xFF * (x == 0));  // red in column 0
            p[0] = uint8_t(0xFF * (y == 1));  // blue in row 1
        }
    std::vector<uint8_t> dst(12, 0xEE);
    ASSERT_EQ(1, B::StaticConvert(dst.data(), 6, B::FORMAT_R5G6B5, src.data(), nullptr, 12, B::FORMAT_A8R8G8B8, 2, 2));
    // Top row: red 0xF800, then black. Bottom row: red plus blue 0xF81F, then blue 0x001F. The EE
    // pairs are the gaps, which must keep their fill.
    const std::vector<uint8_t> want = {0x00, 0xF8, 0x00, 0x00, 0xEE, 0xEE, 0x1F, 0xF8, 0x1F, 0x00, 0xEE, 0xEE};
    EXPECT_EQ(want, dst);

    // Same format, different pitches: row by row, the gap left alone.
    std::vector<uint8_t> copy(12, 0xEE);
    const uint8_t rows[4] = {1, 2, 3, 4};
    // The source rows are packed at 2 bytes, so one copy of the whole block would put 3 and 4 into
    // the first row's gap.
    ASSERT_EQ(1, B::StaticConvert(copy.data(), 6, B::FORMAT_A8, rows, nullptr, 2, B::FORMAT_A8, 2, 2));
    const std::vector<uint8_t> wantCopy = {1, 2, 0xEE, 0xEE, 0xEE, 0xEE, 3, 4, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(wantCopy, copy);
}

TEST(Bitmap, InitAndCopy) {
    B b;
    EXPECT_EQ(nullptr, b.GetPixels());
    EXPECT_EQ(B::FORMAT_UNKNOWN, b.Init(4, 4, B::FORMAT_UNKNOWN));
    EXPECT_EQ(B::FORMAT_UNKNOWN, b.Init(4, 4, B::FORMAT(9)));
    EXPECT_EQ(nullptr, b.GetPixels());
    // Past the limit: refused before any allocation is tried.
    EXPECT_EQ(B::FORMAT_UNKNOWN, b.Init(65535, 65535, B::FORMAT_A8R8G8B8));
    EXPECT_EQ(0u, b.GetWidth());

    ASSERT_EQ(B::FORMAT_R8G8B8, b.Init(3, 2, B::FORMAT_R8G8B8));
    // Rows carry no padding: 3 pixels of 3 bytes make 9, and two rows make the 18 bytes filled and
    // compared below.
    EXPECT_EQ(9u, b.GetPitch());
    for (int i = 0; i < 18; ++i) b.GetPixels()[i] = uint8_t(i);
    b.GetPalette()->aEntries[7].nGreen = 42;
    B c(b);
    EXPECT_NE(b.GetPixels(), c.GetPixels());
    EXPECT_EQ(0, memcmp(b.GetPixels(), c.GetPixels(), 18));
    EXPECT_EQ(42, c.GetPalette()->aEntries[7].nGreen);
    EXPECT_EQ(B::FORMAT_R8G8B8, c.GetFormat());
    b.Exit();
    EXPECT_EQ(0u, b.GetWidth());
    EXPECT_EQ(nullptr, b.GetPixels());
    // Exit drops pixels and size but keeps the palette, so old entries outlive the picture they
    // were set for.
    EXPECT_EQ(42, b.GetPalette()->aEntries[7].nGreen);
}

TEST(Bitmap, RowConversionMatchesPixelByPixel) {
    // Wide rows take the fast paths; each pixel must come out as it does alone.
    B::Palette pal;
    // The factors are odd, so each channel takes 256 different values modulo 256 and a wrong index
    // shows in every one of them.
    for (int i = 0; i < 256; ++i) pal.aEntries[i] = {uint8_t(i * 7), uint8_t(i * 13), uint8_t(255 - i), uint8_t(i * 3)};
    const unsigned kW = 37, kH = 2;
    std::vector<uint8_t> src(kW * kH * 4);
    uint32_t seed = 12345;
    // A fixed seed makes failures repeatable. Bits 16 to 23 are used because the low bits of such
    // a generator repeat after short periods.
    for (auto& b : src) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    src[0] = src[1] = src[2] = src[3] = 0xFF;  // an opaque white pixel
    for (int fs = 1; fs <= 7; ++fs)
        for (int fd = 1; fd <= 7; ++fd) {
            if (fd == B::FORMAT_P8) continue;
            const unsigned bs = B::StaticGetBitsPerPixel(B::FORMAT(fs)) / 8, bd = B::StaticGetBitsPerPixel(B::FORMAT(fd)) / 8;
            std::vector<uint8_t> block(kW * kH * bd), single(kW * kH * bd);
            // Source rows are 4 bytes per pixel apart for every format, so narrower ones read only
            // the start of each row. Destination pitch 0 means tightly packed rows, which is how
            // single is indexed.
            ASSERT_EQ(1, B::StaticConvert(block.data(), 0, B::FORMAT(fd), src.data(), &pal, kW * 4, B::FORMAT(fs), kW, kH));
            for (unsigned y = 0; y < kH; ++y)
                for (unsigned x = 0; x < kW; ++x)
                    B::StaticConvert(&single[(y * kW + x) * bd], 0, B::FORMAT(fd), &src[y * kW * 4 + x * bs], &pal, 0,
                                     B::FORMAT(fs), 1, 1);
            EXPECT_EQ(single, block) << "src " << fs << " dst " << fd;
        }
}
