/*
 * Fills and copies blocks of pixels row by row in plain memory, either whole or without the pixels
 * that equal a colour key. The public functions hold no state; they pick a template by bytes per
 * pixel, and an unsupported size does nothing or returns 0 or null. Keyed drawing has two paths:
 * one tests the pixels during the copy, the other scans a picture once into a run table and then
 * copies from that table as often as wanted. A table describes the pixels as they were when
 * scanned, so it must be built again once they change.
 */
#include "engine/devices/sdl/SoftBlit.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// A run table past this many runs (512 MB) is not built; the caller falls
// back to SDL's keyed blit.
const uint64_t MAX_RUNS = 1ull << 26;

// Goes through memcpy because a row may start at an address not aligned for the type. Three bytes
// are put together low byte first: 01 02 03 gives 0x030201.
template <int B>
inline uint32_t ReadPixel(const unsigned char* p) {
    if (B == 2) {
        uint16_t v;
        memcpy(&v, p, 2);
        return v;
    }
    if (B == 3) return p[0] | p[1] << 8 | static_cast<uint32_t>(p[2]) << 16;
    uint32_t v;
    memcpy(&v, p, 4);
    return v;
}

// Calls run(start, end) for each opaque run of one row.
template <int B, class F>
inline void ForEachRun(const unsigned char* row, int w, uint32_t key, F run) {
    int x = 0;
    while (x < w) {
        while (x < w && ReadPixel<B>(row + x * B) == key) ++x;
        // A row that ends in key pixels leaves here, so run never gets an empty range.
        if (x == w) break;
        int start = x;
        while (x < w && ReadPixel<B>(row + x * B) != key) ++x;
        // With K for the key, the row K A A K B K gives run(1, 3) and run(4, 5).
        run(start, x);
    }
}

// Scans the picture twice, first to count the runs and then to store them, so one block of the
// exact size is enough. The count is 64-bit and is checked before it sizes the block or is
// narrowed to k.
template <int B>
uint32_t* BuildRuns(const unsigned char* pixels, int pitch, int w, int h, uint32_t key) {
    uint64_t n = 0;
    for (int y = 0; y < h; ++y) ForEachRun<B>(pixels + static_cast<size_t>(y) * pitch, w, key, [&](int, int) { ++n; });
    if (n > MAX_RUNS) return nullptr;
    // h + 1 row offsets (in runs), then the runs as (start, end) pairs.
    uint32_t* t = static_cast<uint32_t*>(malloc((static_cast<size_t>(h) + 1 + 2 * n) * sizeof(uint32_t)));
    if (!t) return nullptr;
    uint32_t* pairs = t + h + 1;
    uint32_t k = 0;
    for (int y = 0; y < h; ++y) {
        // The number of runs before row y; a row without runs gets the same offset as the row
        // after it.
        t[y] = k;
        ForEachRun<B>(pixels + static_cast<size_t>(y) * pitch, w, key, [&](int s, int e) {
            pairs[2 * k] = static_cast<uint32_t>(s);
            pairs[2 * k + 1] = static_cast<uint32_t>(e);
            ++k;
        });
    }
    // The closing offset lets the last row find its end like the others. Two rows with two runs
    // and one run give offsets 0, 2, 3, followed by three pairs.
    t[h] = k;
    return t;
}

// For each row, finds the first run that reaches past the left edge, then copies runs clipped to
// the part until one starts at or beyond the right edge. pictureH is the height of the whole
// picture, as the pairs start after its offsets.
template <int B>
void CopyRuns(const uint32_t* t, int pictureH, unsigned char* dst, int dstPitch, const unsigned char* src, int srcPitch,
              int sx, int sy, int w, int h) {
    const uint32_t* pairs = t + pictureH + 1;
    const uint32_t left = static_cast<uint32_t>(sx), right = static_cast<uint32_t>(sx + w);
    for (int y = 0; y < h; ++y) {
        const int r = sy + y;
        const uint32_t* p = pairs + 2 * static_cast<size_t>(t[r]);
        const uint32_t* end = pairs + 2 * static_cast<size_t>(t[r + 1]);
        // Sheets hold many pictures side by side: find the first run that
        // reaches into the part by halving, not by walking the row; without
        // branches, as a glyph's rows would mispredict them.
        size_t n = static_cast<size_t>(end - p) / 2;
        // The search below reads base[1], so it needs at least one run.
        if (n == 0) continue;
        const uint32_t* base = p;
        // Ends are exclusive, so a run with end <= left lies wholly outside. For runs (0,2) (4,6)
        // (8,10) and left = 5, base stays on the first run while n goes 3, 2, 1; the test after
        // the loop then moves it to (4,6).
        while (n > 1) {
            size_t half = n / 2;
            base = base[2 * half + 1] <= left ? base + 2 * half : base;
            n -= half;
        }
        // When all runs lie to the left, this puts base at the row's end and the copy loop does
        // not start.
        if (base[1] <= left) base += 2;
        const size_t lo = static_cast<size_t>(base - p) / 2;
        const unsigned char* s = src + static_cast<size_t>(r) * srcPitch;
        unsigned char* d = dst + static_cast<size_t>(y) * dstPitch;
        for (p += 2 * lo; p < end && p[0] < right; p += 2) {
            // With left 10 and right 20, the run (8,14) becomes 10 to 14: four pixels, written
            // from column 0 of the destination.
            uint32_t a = p[0] > left ? p[0] : left, b = p[1] < right ? p[1] : right;
            size_t n = static_cast<size_t>(b - a) * B;
            unsigned char* to = d + static_cast<size_t>(a - left) * B;
            const unsigned char* from = s + static_cast<size_t>(a) * B;
            // Glyph runs are a few pixels: a library call would cost more than the copy.
            if (n <= 32) {
                for (size_t i = 0; i < n; i += B) memcpy(to + i, from + i, B);
            } else {
                memcpy(to, from, n);
            }
        }
    }
}

// Writes exactly B bytes for each opaque pixel, so with 3-byte pixels the neighbour's first byte
// stays untouched.
template <int B>
void CopyKeyed(unsigned char* dst, int dstPitch, const unsigned char* src, int srcPitch, int w, int h, uint32_t key) {
    for (int y = 0; y < h; ++y, dst += dstPitch, src += srcPitch)
        for (int x = 0; x < w; ++x)
            if (ReadPixel<B>(src + x * B) != key) memcpy(dst + x * B, src + x * B, B);
}

// 2 and 4 bytes: every pixel is rewritten, with itself where the source is
// the key, without branches (glyph edges would mispredict them), four or
// eight pixels at a time where SSE2 is there.
template <class T>
void CopyKeyedSelect(unsigned char* dst, int dstPitch, const unsigned char* src, int srcPitch, int w, int h, T key) {
    for (int y = 0; y < h; ++y, dst += dstPitch, src += srcPitch) {
        int x = 0;
#ifdef __SSE2__
        const int step = 16 / sizeof(T);
        const __m128i k = sizeof(T) == 4 ? _mm_set1_epi32(static_cast<int>(key)) : _mm_set1_epi16(static_cast<short>(key));
        // Whole vectors only, so no load or store passes the end of the row. With w = 11 and
        // 4-byte pixels this handles 8, and the loop below does the other 3.
        for (; x + step <= w; x += step) {
            __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x * sizeof(T)));
            __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + x * sizeof(T)));
            __m128i m = sizeof(T) == 4 ? _mm_cmpeq_epi32(sv, k) : _mm_cmpeq_epi16(sv, k);
            // The mask is all ones where the source equals the key: there the old destination
            // pixel is kept, elsewhere the source is taken.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x * sizeof(T)),
                             _mm_or_si128(_mm_and_si128(m, dv), _mm_andnot_si128(m, sv)));
        }
#endif
        for (; x < w; ++x) {
            T sv, dv;
            memcpy(&sv, src + x * sizeof(T), sizeof(T));
            memcpy(&dv, dst + x * sizeof(T), sizeof(T));
            T r = sv == key ? dv : sv;
            memcpy(dst + x * sizeof(T), &r, sizeof(T));
        }
    }
}

}  // namespace

int CSoftBlit::StaticFill(void* pDst, int nPitch, int nBytes, int nWidth, int nHeight, uint32_t nColor) {
    if (nBytes != 2 && nBytes != 4) return 0;
    unsigned char* row = static_cast<unsigned char*>(pDst);
    if (nBytes == 4) {
        static_assert(sizeof(wchar_t) == 4, "wmemset fills 4-byte pixels");
        wchar_t c = static_cast<wchar_t>(nColor);
        // Rows without a gap form one continuous block. With a larger pitch, the bytes between
        // rows must stay as they are.
        if (nPitch == nWidth * 4) {
            wmemset(reinterpret_cast<wchar_t*>(row), c, static_cast<size_t>(nWidth) * nHeight);
            return 1;
        }
        for (int y = 0; y < nHeight; ++y, row += nPitch) wmemset(reinterpret_cast<wchar_t*>(row), c, nWidth);
        return 1;
    }
    const uint16_t c16 = static_cast<uint16_t>(nColor);
    // 0x1234 becomes 0x12341234; as both halves are equal, byte order does not matter.
    const uint32_t pair = static_cast<uint32_t>(c16) | static_cast<uint32_t>(c16) << 16;
    for (int y = 0; y < nHeight; ++y, row += nPitch) {
        unsigned char* p = row;
        int n = nWidth;
        // Pairs of pixels from a 4-byte boundary; a pixel before and after by itself.
        if (n > 0 && (reinterpret_cast<uintptr_t>(p) & 3)) {
            memcpy(p, &c16, 2);
            p += 2;
            --n;
        }
        // Six pixels from an address 2 past a 4-byte boundary: one was set above, two pairs are
        // set here, and the odd last one follows.
        if (n >= 2) wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(pair), static_cast<size_t>(n / 2));
        if (n & 1) memcpy(p + static_cast<size_t>(n - 1) * 2, &c16, 2);
    }
    return 1;
}

void CSoftBlit::StaticCopy(void* pDst, int nDstPitch, const void* pSrc, int nSrcPitch, int nRowBytes, int nHeight) {
    unsigned char* d = static_cast<unsigned char*>(pDst);
    const unsigned char* s = static_cast<const unsigned char*>(pSrc);
    if (nDstPitch == nRowBytes && nSrcPitch == nRowBytes) {
        memcpy(d, s, static_cast<size_t>(nRowBytes) * nHeight);
        return;
    }
    for (int y = 0; y < nHeight; ++y, d += nDstPitch, s += nSrcPitch) memcpy(d, s, static_cast<size_t>(nRowBytes));
}

void CSoftBlit::StaticCopyKeyed(void* pDst, int nDstPitch, const void* pSrc, int nSrcPitch, int nBytes, int nWidth,
                                int nHeight, uint32_t nKey) {
    unsigned char* d = static_cast<unsigned char*>(pDst);
    const unsigned char* s = static_cast<const unsigned char*>(pSrc);
    // Casting a wide 16-bit key instead would cut 0x1F81F to 0xF81F and wrongly skip pixels of
    // that value.
    switch (nBytes) {
        case 2:
            // A key past 16 bits matches no pixel.
            if (nKey > 0xFFFFu) StaticCopy(d, nDstPitch, s, nSrcPitch, nWidth * 2, nHeight);
            else CopyKeyedSelect<uint16_t>(d, nDstPitch, s, nSrcPitch, nWidth, nHeight, static_cast<uint16_t>(nKey));
            break;
        // Compared at 32 bits, so a key above 0xFFFFFF matches no pixel and needs no case of its
        // own.
        case 3: CopyKeyed<3>(d, nDstPitch, s, nSrcPitch, nWidth, nHeight, nKey); break;
        case 4: CopyKeyedSelect<uint32_t>(d, nDstPitch, s, nSrcPitch, nWidth, nHeight, nKey); break;
        default: break;
    }
}

uint32_t* CSoftBlit::StaticBuildRuns(const void* pPixels, int nPitch, int nBytes, int nWidth, int nHeight,
                                     uint32_t nKey) {
    if (!pPixels || nWidth <= 0 || nHeight <= 0) return nullptr;
    const unsigned char* p = static_cast<const unsigned char*>(pPixels);
    switch (nBytes) {
        case 2: return BuildRuns<2>(p, nPitch, nWidth, nHeight, nKey);
        case 3: return BuildRuns<3>(p, nPitch, nWidth, nHeight, nKey);
        case 4: return BuildRuns<4>(p, nPitch, nWidth, nHeight, nKey);
        default: return nullptr;
    }
}

// nBytes and nPictureHeight must be those the table was built with: the height locates the pairs,
// and the columns are scaled by the pixel size.
void CSoftBlit::StaticCopyRuns(const uint32_t* pRuns, int nPictureHeight, void* pDst, int nDstPitch, const void* pSrc,
                               int nSrcPitch, int nBytes, int nSrcX, int nSrcY, int nWidth, int nHeight) {
    unsigned char* d = static_cast<unsigned char*>(pDst);
    const unsigned char* s = static_cast<const unsigned char*>(pSrc);
    switch (nBytes) {
        case 2: CopyRuns<2>(pRuns, nPictureHeight, d, nDstPitch, s, nSrcPitch, nSrcX, nSrcY, nWidth, nHeight); break;
        case 3: CopyRuns<3>(pRuns, nPictureHeight, d, nDstPitch, s, nSrcPitch, nSrcX, nSrcY, nWidth, nHeight); break;
        case 4: CopyRuns<4>(pRuns, nPictureHeight, d, nDstPitch, s, nSrcPitch, nSrcX, nSrcY, nWidth, nHeight); break;
        default: break;
    }
}
