// Media resources overview. Pictures are TGA files loaded into a CBitmap (a
// plain in-memory picture, not a resource) that a CSurface resource owns;
// CTexture is a CSurface meant for the 3D path. CSprite (.spr) and CFont
// (.fnt) are text descriptions, read with CScript, that name pictures (loaded
// as shared CSurface resources, one reference each) and cut them into frames
// or glyphs. CTileMap (.tlm) is a grid of sprite frame numbers. The render
// device uploads a surface on first use, converting it once with
// CBitmap::StaticConvert into the back buffer's format, and keys its cache on
// the surface's cache id. Every loader can also be fed from memory.
// Everything runs on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>

class CFileSystem;

class CBitmap {
public:
    // Values are fixed: the back-buffer detection and stored data use them.
    enum FORMAT {
        FORMAT_UNKNOWN = 0,   // none; as a load wish: keep the file's format
        FORMAT_A8 = 1,        // one byte of alpha (grey TGAs)
        FORMAT_P8 = 2,        // one byte, an index into the palette
        FORMAT_R5G6B5 = 3,    // LE word: red 15-11, green 10-5, blue 4-0
        FORMAT_A1R5G5B5 = 4,  // LE word: alpha 15, red 14-10, green 9-5, blue 4-0
        FORMAT_A4R4G4B4 = 5,  // LE word: alpha 15-12, red 11-8, green 7-4, blue 3-0
        FORMAT_R8G8B8 = 6,    // bytes blue, green, red
        FORMAT_A8R8G8B8 = 7,  // bytes blue, green, red, alpha
    };

    // 256 entries of red, green, blue, alpha (1024 bytes).
    struct Palette {
        struct Entry {
            uint8_t nRed;
            uint8_t nGreen;
            uint8_t nBlue;
            uint8_t nAlpha;
        };
        Entry aEntries[256];
    };

    CBitmap();
    CBitmap(const CBitmap& o);
    CBitmap& operator=(const CBitmap& o);
    ~CBitmap();

    // 8, 16, 24 or 32 for the seven formats; 0 for anything else.
    static unsigned StaticGetBitsPerPixel(FORMAT eFormat);

    // Converts a width x height block from pSrc (format eSrc, palette pPalette
    // for a FORMAT_P8 source, may be null otherwise) into pDst (format eDst).
    // A pitch of 0 means tightly packed rows. Returns 0 without writing when
    // eDst is FORMAT_P8, else 1. An unknown destination format writes nothing;
    // an unknown source reads as all-zero channels.
    static int StaticConvert(void* pDst, unsigned nDstPitch, FORMAT eDst, const void* pSrc,
                             const Palette* pPalette, unsigned nSrcPitch, FORMAT eSrc, unsigned nWidth,
                             unsigned nHeight);

    // Empties the bitmap, then allocates width x height pixels (contents
    // undefined). Returns eFormat, or FORMAT_UNKNOWN (bitmap left empty) for a
    // format that is not one of the seven, a size past BITMAP_MAX_PIXELS or a
    // refused allocation. A zero width or height gives no pixel buffer.
    FORMAT Init(unsigned nWidth, unsigned nHeight, FORMAT eFormat);
    // Loads a TGA file through the file system (flags of every resource
    // loader: FARC archives, plain or enciphered), converted to eWanted
    // (FORMAT_UNKNOWN keeps the file's format). Returns the bitmap's format,
    // or FORMAT_UNKNOWN on failure; writes nothing to the log.
    FORMAT Init(CFileSystem* pFS, const char* szFileName, FORMAT eWanted);
    // The same from the TGA file's bytes in memory (not kept).
    FORMAT InitFromMemory(const void* pData, size_t nSize, FORMAT eWanted);
    // Frees the pixels; width and height become 0. The palette stays.
    void Exit();

    unsigned GetWidth() const { return m_nWidth; }
    unsigned GetHeight() const { return m_nHeight; }
    FORMAT GetFormat() const { return m_eFormat; }
    // Bytes of one row (rows are tightly packed, top to bottom).
    unsigned GetPitch() const { return m_nWidth * (StaticGetBitsPerPixel(m_eFormat) / 8); }
    // Owned by the bitmap; null when empty.
    unsigned char* GetPixels() { return m_pPixels; }
    const unsigned char* GetPixels() const { return m_pPixels; }
    Palette* GetPalette() { return &m_Palette; }
    const Palette* GetPalette() const { return &m_Palette; }

    // Largest picture Init allocates (width x height), whatever the source.
    enum : uint64_t { BITMAP_MAX_PIXELS = 8192ull * 8192ull };

private:
    unsigned m_nWidth;
    unsigned m_nHeight;
    FORMAT m_eFormat;
    unsigned char* m_pPixels;
    Palette m_Palette;
};
