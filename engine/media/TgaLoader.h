// Decodes Truevision TGA pictures held in memory into a CBitmap: colour-mapped
// (8-bit indices), true colour (16, 24, 32 bits) and grey (8 bits), each
// uncompressed or run-length encoded. Rows are stored bottom-up in the file.
// Every size is checked against the bytes present before anything is
// allocated or written.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/media/Bitmap.h"

class CTgaLoader {
public:
    // The fields of the 18-byte TGA header that the loader uses.
    struct Header {
        unsigned nIDLength;
        unsigned nColorMapType;
        unsigned nImageType;
        unsigned nColorMapLength;
        unsigned nColorMapEntryBits;
        unsigned nWidth;
        unsigned nHeight;
        unsigned nPixelDepth;
    };

    enum : size_t {
        TGA_HEADER_SIZE = 18,
        // Palettes hold 256 entries; a longer colour map is refused.
        TGA_MAX_COLORMAP = 256,
        // Largest TGA file read through the file system.
        TGA_MAX_FILE_SIZE = 256u * 1024u * 1024u,
    };

    // Reads the header fields; a shorter buffer reads as zero bytes.
    static void StaticReadHeader(const unsigned char* pData, size_t nSize, Header* pHeader);
    // 1 when the header is one the loader accepts (types, depths).
    static int StaticIsAccepted(const Header& h);
    // The format a file of this header decodes into; FORMAT_UNKNOWN if refused.
    static CBitmap::FORMAT StaticGetFileFormat(const Header& h);

    // Decodes the TGA bytes into pBitmap, converted to eWanted (FORMAT_UNKNOWN
    // keeps the file's format). Returns the bitmap's format, or
    // FORMAT_UNKNOWN when the file is refused, truncated or malformed.
    static CBitmap::FORMAT StaticLoad(CBitmap* pBitmap, const void* pData, size_t nSize,
                                      CBitmap::FORMAT eWanted);
};
