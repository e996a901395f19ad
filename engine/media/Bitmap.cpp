/*
 * Holds a picture in memory and converts pixel blocks between its formats. A converted pixel
 * passes through a common four-channel value: a decoder for the source format fills it, and an
 * encoder for the destination packs it again. StaticConvert settles the pitches, copies directly
 * when the formats match and otherwise runs the routine FindConverter picks, which may be a faster
 * special case with the same results. Loading reads the file whole and leaves the decoding to
 * CTgaLoader, with this bitmap as the target. Loading, allocating or assigning from another bitmap
 * frees the old pixels first, so pointers taken from GetPixels before that are dead.
 */
#include "engine/media/Bitmap.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/fs/FileSystem.h"
#include "engine/media/TgaLoader.h"

namespace {

// Channels run from 0 to 255 but are held as unsigned, so that products such as 255 * 63 = 16065
// and the shifts in Encode have room.
struct RGBA {
    unsigned r, g, b, a;
};

// Built from single bytes, low one first, so neither alignment nor host byte order matters: bytes
// 00 F8 give 0xF800, full red in R5G6B5.
inline unsigned Load16(const unsigned char* p) { return p[0] | (p[1] << 8); }
inline void Store16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

// One decoder and one encoder per format, selected at compile time so that a
// conversion is a tight loop with no per-pixel dispatch. The divisions by
// constants are what the stored pictures were made with; they truncate.
template <int F>
inline RGBA Decode(const unsigned char* p, const CBitmap::Palette* pal) {
    // A channel the format lacks stays 0. So an A8 source decodes to black with alpha, and sources
    // without alpha decode as transparent, not opaque: R5G6B5 into A1R5G5B5 leaves the alpha bit
    // clear.
    RGBA c = {0, 0, 0, 0};
    switch (F) {
        case CBitmap::FORMAT_A8:
            c.a = p[0];
            break;
        case CBitmap::FORMAT_P8:
            // Without a palette the index cannot be resolved, and the pixel decodes to four zeros.
            if (pal) {
                const CBitmap::Palette::Entry& e = pal->aEntries[p[0]];
                c.r = e.nRed;
                c.g = e.nGreen;
                c.b = e.nBlue;
                c.a = e.nAlpha;
            }
            break;
        case CBitmap::FORMAT_R5G6B5: {
            unsigned v = Load16(p);
            // Scaling by 255 / 31 maps 31 to exactly 255. As both directions truncate, a round
            // trip can lose a step: 16 becomes 4080 / 31 = 131, and Encode turns that into 4061 /
            // 255 = 15.
            c.r = ((v >> 11) & 31) * 255 / 31;
            c.g = ((v >> 5) & 63) * 255 / 63;
            c.b = (v & 31) * 255 / 31;
            break;
        }
        case CBitmap::FORMAT_A1R5G5B5: {
            unsigned v = Load16(p);
            c.r = ((v >> 10) & 31) * 255 / 31;
            c.g = ((v >> 5) & 31) * 255 / 31;
            c.b = (v & 31) * 255 / 31;
            c.a = (v & 0x8000) ? 255 : 0;
            break;
        }
        case CBitmap::FORMAT_A4R4G4B4: {
            unsigned v = Load16(p);
            // 255 / 15 is exactly 17, so four-bit values survive a round trip: 10 becomes 170, and
            // 170 * 15 / 255 is 10 again.
            c.r = ((v >> 8) & 15) * 255 / 15;
            c.g = ((v >> 4) & 15) * 255 / 15;
            c.b = (v & 15) * 255 / 15;
            c.a = ((v >> 12) & 15) * 255 / 15;
            break;
        }
        case CBitmap::FORMAT_R8G8B8:
            c.b = p[0];
            c.g = p[1];
            c.r = p[2];
            break;
        case CBitmap::FORMAT_A8R8G8B8:
            // With blue first in memory, a little-endian 32-bit load has alpha in the top byte,
            // then red, green and blue. Convert32To16 takes its channels apart in that order.
            c.b = p[0];
            c.g = p[1];
            c.r = p[2];
            c.a = p[3];
            break;
        default:
            break;
    }
    return c;
}

template <int F>
inline void Encode(unsigned char* p, const RGBA& c) {
    switch (F) {
        case CBitmap::FORMAT_A8:
            p[0] = static_cast<unsigned char>(c.a);
            break;
        case CBitmap::FORMAT_R5G6B5:
            // The scaled values cannot exceed 31, 63 and 31, so the fields never carry into each
            // other and adding them equals or-ing them. A red of 200 gives 6200 / 255 = 24.
            Store16(p, ((c.r * 31 / 255) << 11) + ((c.g * 63 / 255) << 5) + c.b * 31 / 255);
            break;
        case CBitmap::FORMAT_A1R5G5B5:
            // The integer division sets the alpha bit for 255 alone; 254 already gives 0.
            Store16(p, ((c.a / 255) << 15) + ((c.r * 31 / 255) << 10) + ((c.g * 31 / 255) << 5) + c.b * 31 / 255);
            break;
        case CBitmap::FORMAT_A4R4G4B4:
            Store16(p, ((c.a * 15 / 255) << 12) + ((c.r * 15 / 255) << 8) + ((c.g * 15 / 255) << 4) +
                           c.b * 15 / 255);
            break;
        case CBitmap::FORMAT_R8G8B8:
            p[0] = static_cast<unsigned char>(c.b);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.r);
            break;
        case CBitmap::FORMAT_A8R8G8B8:
            p[0] = static_cast<unsigned char>(c.b);
            p[1] = static_cast<unsigned char>(c.g);
            p[2] = static_cast<unsigned char>(c.r);
            p[3] = static_cast<unsigned char>(c.a);
            break;
        // FORMAT_P8 ends here too: nothing searches a palette for the nearest colour, which is why
        // StaticConvert turns that destination down.
        default:
            break;
    }
}

// A result of 0 marks a format that cannot be stored, and Init relies on it to refuse such a
// format. With an unknown source it also keeps ConvertBlock's source pointer in place, which does
// no harm because Decode then reads nothing.
constexpr unsigned BytesOf(int f) {
    return f == CBitmap::FORMAT_A8 || f == CBitmap::FORMAT_P8 ? 1
           : f == CBitmap::FORMAT_R5G6B5 || f == CBitmap::FORMAT_A1R5G5B5 || f == CBitmap::FORMAT_A4R4G4B4 ? 2
           : f == CBitmap::FORMAT_R8G8B8 ? 3
           : f == CBitmap::FORMAT_A8R8G8B8 ? 4
                                           : 0;
}

typedef void (*PFN_CONVERT)(unsigned char*, size_t, const unsigned char*, const CBitmap::Palette*, size_t,
                            unsigned, unsigned);

// Pitches are taken literally here: 0 would put each row on top of the one before, so
// StaticConvert replaces zeros first. Rows are found from the pitch, and bytes between the end of
// a row and the next one are not touched.
template <int S, int D>
void ConvertBlock(unsigned char* pDst, size_t nDstPitch, const unsigned char* pSrc, const CBitmap::Palette* pal,
                  size_t nSrcPitch, unsigned nWidth, unsigned nHeight) {
    constexpr unsigned kS = BytesOf(S);
    constexpr unsigned kD = BytesOf(D);
    for (unsigned y = 0; y < nHeight; ++y) {
        const unsigned char* s = pSrc + y * nSrcPitch;
        unsigned char* d = pDst + y * nDstPitch;
        for (unsigned x = 0; x < nWidth; ++x, s += kS, d += kD) Encode<D>(d, Decode<S>(s, pal));
    }
}

#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
// 32-bit pictures into a 16-bit back buffer is the upload that every level
// load pays for, so it runs four pixels at a time. n * 0x8081 >> 23 equals
// n / 255 for every n below 65536, so the results are those of Encode.
typedef uint32_t V4 __attribute__((vector_size(16)));

// n * 0x8081 >> 23 in shifts and adds (the baseline instruction set has no
// 32-bit lane multiply).
inline V4 Div255(V4 n) { return (n + (n << 7) + (n << 15)) >> 23; }

// Must give the same values as Decode followed by Encode. The multiplications by 31 and 63 are
// written as (n << 5) - n and (n << 6) - n; the largest product, 16065, is well inside Div255's
// range. For alpha, (a + 1) >> 8 is 1 for 255 and 0 below, like a / 255.
template <int D>
void Convert32To16(unsigned char* pDst, size_t nDstPitch, const unsigned char* pSrc, const CBitmap::Palette* pal,
                   size_t nSrcPitch, unsigned nWidth, unsigned nHeight) {
    for (unsigned y = 0; y < nHeight; ++y) {
        const unsigned char* s = pSrc + y * nSrcPitch;
        unsigned char* d = pDst + y * nDstPitch;
        unsigned x = 0;
        // Takes whole groups of four, 16 bytes in and 8 out. A row of 10 pixels makes two rounds
        // and leaves 2 pixels for the call after the loop.
        for (; x + 4 <= nWidth; x += 4, s += 16, d += 8) {
            V4 v;
            // Copied rather than read through a cast pointer, since a row need not start on a
            // 16-byte boundary.
            memcpy(&v, s, 16);
            V4 b = v & 0xFF, g = (v >> 8) & 0xFF, r = (v >> 16) & 0xFF, a = v >> 24;
            V4 o;
            if (D == CBitmap::FORMAT_R5G6B5)
                o = (Div255((r << 5) - r) << 11) | (Div255((g << 6) - g) << 5) | Div255((b << 5) - b);
            else
                o = (((a + 1) >> 8) << 15) | (Div255((r << 5) - r) << 10) | (Div255((g << 5) - g) << 5) |
                    Div255((b << 5) - b);
            const uint16_t out[4] = {uint16_t(o[0]), uint16_t(o[1]), uint16_t(o[2]), uint16_t(o[3])};
            memcpy(d, out, 8);
        }
        // The last one to three pixels go through the generic path as a block one row high. Its
        // pitches can be 0 because row 0 is the only one addressed.
        if (x < nWidth) ConvertBlock<CBitmap::FORMAT_A8R8G8B8, D>(d, 0, s, pal, 0, nWidth - x, 1);
    }
}

// 24-bit pictures into a 32-bit back buffer (the game's default): one word
// load and store per pixel; the last pixel of a row is done bytewise so that
// nothing past the row is read. Sources without alpha give alpha 0.
void Convert24To32(unsigned char* pDst, size_t nDstPitch, const unsigned char* pSrc, const CBitmap::Palette*,
                   size_t nSrcPitch, unsigned nWidth, unsigned nHeight) {
    // The code after the inner loop writes one pixel per row unconditionally, so an empty row has
    // to be stopped here.
    if (nWidth == 0) return;
    for (unsigned y = 0; y < nHeight; ++y) {
        const unsigned char* s = pSrc + y * nSrcPitch;
        unsigned char* d = pDst + y * nDstPitch;
        // Each load takes four bytes, the fourth belonging to the next pixel, and the mask clears
        // it to give alpha 0. Stopping one pixel early keeps that extra byte inside the row: with
        // 3 pixels (9 bytes) the last load covers bytes 3 to 6.
        for (unsigned x = 0; x + 1 < nWidth; ++x, s += 3, d += 4) {
            uint32_t v;
            memcpy(&v, s, 4);
            v &= 0x00FFFFFFu;
            memcpy(d, &v, 4);
        }
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = 0;
    }
}
#define MEDIA_HAVE_VECTOR_CONVERT 1
#endif

// An unknown source still yields all-zero channels (that is, it writes zeros);
// an unknown destination writes nothing and needs no table entry.
template <int S>
constexpr PFN_CONVERT Pick(int d) {
    return d == CBitmap::FORMAT_A8           ? &ConvertBlock<S, CBitmap::FORMAT_A8>
           : d == CBitmap::FORMAT_R5G6B5     ? &ConvertBlock<S, CBitmap::FORMAT_R5G6B5>
           : d == CBitmap::FORMAT_A1R5G5B5   ? &ConvertBlock<S, CBitmap::FORMAT_A1R5G5B5>
           : d == CBitmap::FORMAT_A4R4G4B4   ? &ConvertBlock<S, CBitmap::FORMAT_A4R4G4B4>
           : d == CBitmap::FORMAT_R8G8B8     ? &ConvertBlock<S, CBitmap::FORMAT_R8G8B8>
           : d == CBitmap::FORMAT_A8R8G8B8   ? &ConvertBlock<S, CBitmap::FORMAT_A8R8G8B8>
                                             : nullptr;
}

// The special cases have to come before the switch, which would otherwise return the generic
// routine for the same pair. A null result means the destination has no encoder.
PFN_CONVERT FindConverter(int s, int d) {
#ifdef MEDIA_HAVE_VECTOR_CONVERT
    if (s == CBitmap::FORMAT_A8R8G8B8 && d == CBitmap::FORMAT_R5G6B5) return &Convert32To16<CBitmap::FORMAT_R5G6B5>;
    if (s == CBitmap::FORMAT_A8R8G8B8 && d == CBitmap::FORMAT_A1R5G5B5)
        return &Convert32To16<CBitmap::FORMAT_A1R5G5B5>;
    if (s == CBitmap::FORMAT_R8G8B8 && d == CBitmap::FORMAT_A8R8G8B8) return &Convert24To32;
#endif
    switch (s) {
        case CBitmap::FORMAT_A8: return Pick<CBitmap::FORMAT_A8>(d);
        case CBitmap::FORMAT_P8: return Pick<CBitmap::FORMAT_P8>(d);
        case CBitmap::FORMAT_R5G6B5: return Pick<CBitmap::FORMAT_R5G6B5>(d);
        case CBitmap::FORMAT_A1R5G5B5: return Pick<CBitmap::FORMAT_A1R5G5B5>(d);
        case CBitmap::FORMAT_A4R4G4B4: return Pick<CBitmap::FORMAT_A4R4G4B4>(d);
        case CBitmap::FORMAT_R8G8B8: return Pick<CBitmap::FORMAT_R8G8B8>(d);
        case CBitmap::FORMAT_A8R8G8B8: return Pick<CBitmap::FORMAT_A8R8G8B8>(d);
        default: return Pick<CBitmap::FORMAT_UNKNOWN>(d);
    }
}

}  // namespace

CBitmap::CBitmap() : m_nWidth(0), m_nHeight(0), m_eFormat(FORMAT_UNKNOWN), m_pPixels(nullptr) {
    memset(&m_Palette, 0, sizeof(m_Palette));
}

// Delegates to the default constructor first, because the assignment calls Exit, which frees
// m_pPixels and so needs it to be null already.
CBitmap::CBitmap(const CBitmap& o) : CBitmap() { *this = o; }

CBitmap& CBitmap::operator=(const CBitmap& o) {
    // Without this test, assigning a bitmap to itself would free the pixels it is about to copy.
    if (this == &o) return *this;
    Exit();
    m_Palette = o.m_Palette;
    // Init leaves the palette alone, so it can be copied beforehand. If the allocation fails, this
    // bitmap ends up empty but with the other's palette. The pointer tests skip the copy for
    // pictures of zero width or height, which have no buffer.
    if (Init(o.m_nWidth, o.m_nHeight, o.m_eFormat) != FORMAT_UNKNOWN && m_pPixels && o.m_pPixels)
        memcpy(m_pPixels, o.m_pPixels, static_cast<size_t>(GetPitch()) * m_nHeight);
    return *this;
}

CBitmap::~CBitmap() { Exit(); }

unsigned CBitmap::StaticGetBitsPerPixel(FORMAT eFormat) { return BytesOf(eFormat) * 8; }

int CBitmap::StaticConvert(void* pDst, unsigned nDstPitch, FORMAT eDst, const void* pSrc, const Palette* pPalette,
                           unsigned nSrcPitch, FORMAT eSrc, unsigned nWidth, unsigned nHeight) {
    // Tested before the equal-format shortcut, so even a P8 to P8 copy is refused.
    if (eDst == FORMAT_P8) return 0;
    size_t nDstRow = static_cast<size_t>(nWidth) * BytesOf(eDst);
    size_t nSrcRow = static_cast<size_t>(nWidth) * BytesOf(eSrc);
    size_t nDP = nDstPitch ? nDstPitch : nDstRow;
    size_t nSP = nSrcPitch ? nSrcPitch : nSrcRow;
    unsigned char* d = static_cast<unsigned char*>(pDst);
    const unsigned char* s = static_cast<const unsigned char*>(pSrc);

    if (eDst == eSrc) {
        // Equal pitches allow a single copy, which takes the padding along: both buffers must hold
        // pitch * height bytes, including the padding of the last row.
        if (nDP == nSP) {
            memcpy(d, s, nSP * nHeight);
        } else {
            // With different pitches just the pixel bytes of a row are copied, and the
            // destination's padding keeps its contents.
            for (unsigned y = 0; y < nHeight; ++y) memcpy(d + y * nDP, s + y * nSP, nDstRow);
        }
        return 1;
    }
    PFN_CONVERT pfn = FindConverter(eSrc, eDst);
    // An unknown destination has no converter; the call then writes nothing and still reports 1.
    if (pfn) pfn(d, nDP, s, pPalette, nSP, nWidth, nHeight);
    return 1;
}

CBitmap::FORMAT CBitmap::Init(unsigned nWidth, unsigned nHeight, FORMAT eFormat) {
    Exit();
    m_eFormat = FORMAT_UNKNOWN;
    unsigned nBytes = BytesOf(eFormat);
    if (nBytes == 0) return FORMAT_UNKNOWN;
    // Multiplied in 64 bits, since 65536 * 65536 would wrap to 0 in 32 bits and pass the limit. At
    // the limit of 67108864 pixels, four bytes each make 268435456 bytes.
    uint64_t nPixels = static_cast<uint64_t>(nWidth) * nHeight;
    if (nPixels > BITMAP_MAX_PIXELS) return FORMAT_UNKNOWN;
    if (nPixels) {
        m_pPixels = static_cast<unsigned char*>(malloc(static_cast<size_t>(nPixels) * nBytes));
        if (!m_pPixels) return FORMAT_UNKNOWN;
    }
    // Set once nothing can fail any more, so a refused request leaves size 0 and FORMAT_UNKNOWN. A
    // picture of 5 x 0 succeeds and keeps its width while the pixel pointer stays null.
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_eFormat = eFormat;
    return eFormat;
}

CBitmap::FORMAT CBitmap::Init(CFileSystem* pFS, const char* szFileName, FORMAT eWanted) {
    Exit();
    if (!pFS || !szFileName) return FORMAT_UNKNOWN;
    CTArray<unsigned char> aData;
    if (!pFS->ReadWholeFile(szFileName, CFileSystem::FLAG_ARCHIVES, aData,
                            static_cast<unsigned>(CTgaLoader::TGA_MAX_FILE_SIZE)))
        return FORMAT_UNKNOWN;
    return CTgaLoader::StaticLoad(this, aData.GetData(), static_cast<size_t>(aData.GetCount()), eWanted);
}

CBitmap::FORMAT CBitmap::InitFromMemory(const void* pData, size_t nSize, FORMAT eWanted) {
    Exit();
    return CTgaLoader::StaticLoad(this, pData, nSize, eWanted);
}

// Can be called repeatedly, as the pointer is nulled and free accepts null. The format is kept,
// but GetPitch still gives 0 because the width is 0.
void CBitmap::Exit() {
    free(m_pPixels);
    m_pPixels = nullptr;
    m_nWidth = 0;
    m_nHeight = 0;
}
