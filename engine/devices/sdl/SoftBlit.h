// CSoftBlit: the render device's own unscaled blits and fills between
// surfaces of one pixel format (2, 3 or 4 bytes a pixel). They give the same
// pixels as SDL's blitters and stand in for them on the drawing path because
// SDL pays a setup per call (heavy for many small glyph blits), fills with
// cache-bypassing stores (slow for small rectangles and for the draws that
// follow) and cannot RLE-encode sheets that are drawn in parts.
//
// A colour-keyed surface is drawn through its run table: per row, the
// [start, end) column ranges of pixels that differ from the key, so a blit
// touches only the opaque pixels and any part of a sheet costs only its own
// rows. The table is one block from malloc, owned by the caller (free()).
#pragma once

#include <cstdint>

class CSoftBlit {
public:
    // Sets a w x h block of pixels to nColor (its low 8 x nBytes bits, as
    // SDL_FillRect does). 0 when the pixel size is not 2 or 4 bytes.
    static int StaticFill(void* pDst, int nPitch, int nBytes, int nWidth, int nHeight, uint32_t nColor);
    // Copies nHeight rows of nRowBytes bytes.
    static void StaticCopy(void* pDst, int nDstPitch, const void* pSrc, int nSrcPitch, int nRowBytes, int nHeight);
    // Copies the pixels of a w x h block that differ from nKey (compared as
    // the run table compares them). For narrow parts such as glyphs, where
    // looking up the runs costs more than testing a few pixels.
    static void StaticCopyKeyed(void* pDst, int nDstPitch, const void* pSrc, int nSrcPitch, int nBytes, int nWidth,
                                int nHeight, uint32_t nKey);
    // The run table of a w x h picture for a colour key (a pixel is
    // transparent when its value, little-endian, equals nKey); null when out
    // of memory or too large.
    static uint32_t* StaticBuildRuns(const void* pPixels, int nPitch, int nBytes, int nWidth, int nHeight,
                                     uint32_t nKey);
    // Draws the opaque pixels of the nWidth x nHeight part at (nSrcX, nSrcY)
    // of a picture with that run table to pDst (its top left pixel). The
    // part must lie inside the picture.
    static void StaticCopyRuns(const uint32_t* pRuns, int nPictureHeight, void* pDst, int nDstPitch, const void* pSrc,
                               int nSrcPitch, int nBytes, int nSrcX, int nSrcY, int nWidth, int nHeight);
};
