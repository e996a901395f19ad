#include "engine/media/TgaLoader.h"

#include <cstdlib>
#include <cstring>

namespace {

// A cursor over the file's bytes that never reads past the end.
struct Reader {
    const unsigned char* p;
    size_t nLeft;

    bool Take(size_t n, const unsigned char** pp) {
        if (n > nLeft) return false;
        *pp = p;
        p += n;
        nLeft -= n;
        return true;
    }
};

bool ReadColorMap(Reader* r, const CTgaLoader::Header& h, CBitmap::Palette* pal) {
    unsigned nBits = h.nColorMapEntryBits;
    // 15-bit entries are stored in two bytes like 16-bit ones.
    unsigned nBytes = (nBits == 15 || nBits == 16) ? 2 : nBits == 24 ? 3 : nBits == 32 ? 4 : 0;
    // Entries of other sizes are not read (and take no room), as the data
    // this engine was made for expects.
    if (nBytes == 0 || h.nColorMapLength == 0) return true;
    const unsigned char* p;
    if (!r->Take(static_cast<size_t>(h.nColorMapLength) * nBytes, &p)) return false;
    for (unsigned i = 0; i < h.nColorMapLength; ++i, p += nBytes) {
        CBitmap::Palette::Entry& e = pal->aEntries[i];
        if (nBytes == 2) {
            unsigned v = p[0] | (p[1] << 8);
            e.nRed = static_cast<uint8_t>(((v >> 10) & 31) << 3);
            e.nGreen = static_cast<uint8_t>(((v >> 5) & 31) << 3);
            e.nBlue = static_cast<uint8_t>((v & 31) << 3);
            e.nAlpha = (v & 0x8000) ? 255 : 0;
        } else {
            e.nBlue = p[0];
            e.nGreen = p[1];
            e.nRed = p[2];
            e.nAlpha = nBytes == 4 ? p[3] : 255;
        }
    }
    return true;
}

// Decodes a run-length stream one row at a time; packets run on across row
// ends. Fails when the stream ends early or a packet runs past the picture.
class RleRows {
public:
    RleRows(Reader* r, unsigned nBpp, uint64_t nPixels) : m_r(r), m_nBpp(nBpp), m_nLeft(nPixels) {}

    bool Next(unsigned char* pRow, unsigned nWidth) {
        unsigned x = 0;
        while (x < nWidth) {
            if (m_nRun == 0) {
                const unsigned char* p;
                if (!m_r->Take(1, &p)) return false;
                m_nRun = (p[0] & 0x7F) + 1u;
                m_bRepeat = (p[0] & 0x80) != 0;
                if (m_nRun > m_nLeft) return false;
                m_nLeft -= m_nRun;
                if (m_bRepeat && !m_r->Take(m_nBpp, &m_pValue)) return false;
            }
            unsigned n = nWidth - x < m_nRun ? nWidth - x : m_nRun;
            unsigned char* d = pRow + static_cast<size_t>(x) * m_nBpp;
            if (m_bRepeat) {
                Repeat(d, n);
            } else {
                const unsigned char* s;
                if (!m_r->Take(static_cast<size_t>(n) * m_nBpp, &s)) return false;
                memcpy(d, s, static_cast<size_t>(n) * m_nBpp);
            }
            x += n;
            m_nRun -= n;
        }
        return true;
    }

private:
    // Stores the run's pixel n times; whole-word stores for the common depths.
    void Repeat(unsigned char* d, unsigned n) const {
        switch (m_nBpp) {
            case 1:
                memset(d, m_pValue[0], n);
                break;
            case 2:
            case 4: {
                // Sixteen bytes of the pattern per store, then the tail.
                unsigned char block[16];
                for (unsigned k = 0; k < 16; k += m_nBpp) memcpy(block + k, m_pValue, m_nBpp);
                size_t nBytes = static_cast<size_t>(n) * m_nBpp, k = 0;
                for (; k + 16 <= nBytes; k += 16) memcpy(d + k, block, 16);
                memcpy(d + k, block, nBytes - k);
                break;
            }
            default:
                for (unsigned i = 0; i < n; ++i, d += m_nBpp) memcpy(d, m_pValue, m_nBpp);
                break;
        }
    }

    Reader* m_r;
    unsigned m_nBpp;
    uint64_t m_nLeft;  // pixels of the picture not yet claimed by a packet
    unsigned m_nRun = 0;
    bool m_bRepeat = false;
    const unsigned char* m_pValue = nullptr;
};

}  // namespace

void CTgaLoader::StaticReadHeader(const unsigned char* pData, size_t nSize, Header* pHeader) {
    unsigned char b[TGA_HEADER_SIZE] = {0};
    memcpy(b, pData, nSize < TGA_HEADER_SIZE ? nSize : TGA_HEADER_SIZE);
    pHeader->nIDLength = b[0];
    pHeader->nColorMapType = b[1];
    pHeader->nImageType = b[2];
    pHeader->nColorMapLength = b[5] | (b[6] << 8);
    pHeader->nColorMapEntryBits = b[7];
    pHeader->nWidth = b[12] | (b[13] << 8);
    pHeader->nHeight = b[14] | (b[15] << 8);
    pHeader->nPixelDepth = b[16];
}

int CTgaLoader::StaticIsAccepted(const Header& h) {
    // 8-bit files are taken whatever their type fields say.
    if (h.nPixelDepth == 8) return 1;
    if (h.nColorMapType > 1) return 0;
    switch (h.nImageType) {
        case 1: case 2: case 3: case 9: case 10: case 11: break;
        default: return 0;
    }
    return h.nPixelDepth == 16 || h.nPixelDepth == 24 || h.nPixelDepth == 32;
}

CBitmap::FORMAT CTgaLoader::StaticGetFileFormat(const Header& h) {
    if (!StaticIsAccepted(h)) return CBitmap::FORMAT_UNKNOWN;
    switch (h.nPixelDepth) {
        case 8: return h.nColorMapLength ? CBitmap::FORMAT_P8 : CBitmap::FORMAT_A8;
        case 16: return CBitmap::FORMAT_A1R5G5B5;
        case 24: return CBitmap::FORMAT_R8G8B8;
        case 32: return CBitmap::FORMAT_A8R8G8B8;
        default: return CBitmap::FORMAT_UNKNOWN;
    }
}

CBitmap::FORMAT CTgaLoader::StaticLoad(CBitmap* pBitmap, const void* pData, size_t nSize, CBitmap::FORMAT eWanted) {
    if (!pBitmap) return CBitmap::FORMAT_UNKNOWN;
    pBitmap->Exit();
    if (!pData || nSize < TGA_HEADER_SIZE) return CBitmap::FORMAT_UNKNOWN;

    Header h;
    StaticReadHeader(static_cast<const unsigned char*>(pData), nSize, &h);
    CBitmap::FORMAT eFile = StaticGetFileFormat(h);
    if (eFile == CBitmap::FORMAT_UNKNOWN) return CBitmap::FORMAT_UNKNOWN;
    if (eWanted == CBitmap::FORMAT_UNKNOWN) eWanted = eFile;
    if (CBitmap::StaticGetBitsPerPixel(eWanted) == 0) return CBitmap::FORMAT_UNKNOWN;
    // Nothing converts into palette indices.
    if (eWanted == CBitmap::FORMAT_P8 && eFile != CBitmap::FORMAT_P8) return CBitmap::FORMAT_UNKNOWN;
    // An empty picture is of no use to any caller and has no pixel buffer.
    if (h.nWidth == 0 || h.nHeight == 0) return CBitmap::FORMAT_UNKNOWN;
    if (h.nColorMapLength > TGA_MAX_COLORMAP) return CBitmap::FORMAT_UNKNOWN;

    Reader r = {static_cast<const unsigned char*>(pData) + TGA_HEADER_SIZE, nSize - TGA_HEADER_SIZE};
    const unsigned char* p;
    if (!r.Take(h.nIDLength, &p)) return CBitmap::FORMAT_UNKNOWN;
    if (!ReadColorMap(&r, h, pBitmap->GetPalette())) return CBitmap::FORMAT_UNKNOWN;

    const unsigned nBpp = h.nPixelDepth / 8;
    const size_t nRow = static_cast<size_t>(h.nWidth) * nBpp;
    const uint64_t nPixels = static_cast<uint64_t>(h.nWidth) * h.nHeight;
    const bool bRle = h.nImageType >= 9 && h.nImageType <= 11;

    // Refuse sizes the remaining bytes cannot hold before allocating: raw rows
    // need every byte; a run-length packet of 1 + nBpp bytes gives at most
    // 128 pixels.
    if (bRle) {
        if (nPixels > static_cast<uint64_t>(r.nLeft / (1 + nBpp)) * 128) return CBitmap::FORMAT_UNKNOWN;
    } else if (nPixels * nBpp > r.nLeft) {
        return CBitmap::FORMAT_UNKNOWN;
    }
    if (pBitmap->Init(h.nWidth, h.nHeight, eWanted) == CBitmap::FORMAT_UNKNOWN) return CBitmap::FORMAT_UNKNOWN;

    // Rows are converted one at a time as they are decoded, so a picture in
    // another format never needs a second full-size buffer.
    const bool bDirect = eWanted == eFile;
    const unsigned nDstPitch = pBitmap->GetPitch();
    unsigned char* pRowBuf = nullptr;
    if (bRle && !bDirect) {
        pRowBuf = static_cast<unsigned char*>(malloc(nRow));
        if (!pRowBuf) {
            pBitmap->Exit();
            return CBitmap::FORMAT_UNKNOWN;
        }
    }
    RleRows rle(&r, nBpp, nPixels);
    for (unsigned i = 0; i < h.nHeight; ++i) {
        // The file's first row is the bitmap's last.
        unsigned char* pDst = pBitmap->GetPixels() + static_cast<size_t>(h.nHeight - 1 - i) * nDstPitch;
        const unsigned char* pSrc = nullptr;
        if (bRle) {
            unsigned char* pTarget = bDirect ? pDst : pRowBuf;
            if (!rle.Next(pTarget, h.nWidth)) {
                free(pRowBuf);
                pBitmap->Exit();
                return CBitmap::FORMAT_UNKNOWN;
            }
            pSrc = pTarget;
        } else {
            r.Take(nRow, &pSrc);  // cannot fail: checked above
            if (bDirect) memcpy(pDst, pSrc, nRow);
        }
        if (!bDirect)
            CBitmap::StaticConvert(pDst, 0, eWanted, pSrc, pBitmap->GetPalette(), 0, eFile, h.nWidth, 1);
    }
    free(pRowBuf);
    return eWanted;
}
