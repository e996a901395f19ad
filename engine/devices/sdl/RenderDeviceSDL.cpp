/*
 * Draws 2D pictures and rectangles into a back buffer in system memory and shows it through an SDL
 * streaming texture. SetResolution builds the renderer, texture and back buffer, and TearDown
 * drops them along with the cached surfaces, which are held in the back buffer's own pixel format.
 * Clear only flags rows as pending; code that touches back buffer pixels calls FlushClear or
 * FlushClearRows first, so rows that get fully covered are never filled. Present completes the
 * remaining rows, copies the buffer to the texture and scales it into the window. Lights are
 * merely stored in a table here.
 */
#include "engine/devices/sdl/RenderDeviceSDL.h"

#include <SDL.h>

#include <climits>
#include <cstring>

#include "engine/core/Class.h"
#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/sdl/PngWriter.h"
#include "engine/devices/sdl/SoftBlit.h"
#include "engine/media/Surface.h"
#include "engine/media/Texture.h"

ENGINE_IMPLEMENT_CLASS(CRenderDeviceSDL, CRenderDevice)

namespace {
// Lights are a growable table indexed by the caller; this bounds it.
const int MAX_LIGHTS = 1024;
// Keyed draws up to this many pixels wide (glyphs) test each pixel: cheaper
// than finding their runs in a sheet's rows.
const int64_t NARROW_KEYED_WIDTH = 16;

// SDL names its 24-bit formats by byte order in memory, so BGR24, with blue first, is the one that
// reads as 0xRRGGBB from the low byte up. RGB888 is a 32-bit pixel whose top byte is unused.
uint32_t SdlFormatFor(CBitmap::FORMAT eFormat) {
    switch (eFormat) {
        case CBitmap::FORMAT_R5G6B5: return SDL_PIXELFORMAT_RGB565;
        case CBitmap::FORMAT_R8G8B8: return SDL_PIXELFORMAT_BGR24;
        default: return SDL_PIXELFORMAT_RGB888;
    }
}
}  // namespace

CRenderDeviceSDL::CRenderDeviceSDL()
    : m_pWindow(nullptr),
      m_bFullScreen(0),
      m_b3D(0),
      m_pTextOut(nullptr),
      m_pRenderer(nullptr),
      m_bSoftwareRenderer(0),
      m_bWantVSync(1),
      m_bVSync(0),
      m_pTexture(nullptr),
      m_pBackBuffer(nullptr),
      m_nWidth(0),
      m_nHeight(0),
      m_nBitsPerPixel(0),
      m_rcViewport{0, 0, 0, 0},
      m_bClearPending(0),
      m_nClearColor(0),
      m_nClearRowsLeft(0),
      m_eFormat(CBitmap::FORMAT_UNKNOWN),
      m_nFrame(0),
      m_nVideoMemory(DEFAULT_VIDEO_MEMORY) {}

// The window is not destroyed here: the device only borrows the handle given to Init.
CRenderDeviceSDL::~CRenderDeviceSDL() { TearDown(nullptr); }

// A null hWnd is allowed: the device then has a back buffer but no renderer, drawing and
// screenshots work, and Present does nothing.
int CRenderDeviceSDL::Init(HWND hWnd, unsigned int nWidth, unsigned int nHeight, unsigned int nBitsPerPixel,
                           int bFullScreen, int b3D, CTextOutDevice* pOut) {
    m_pWindow = static_cast<SDL_Window*>(hWnd);
    m_b3D = b3D;
    m_pTextOut = pOut;
    m_nFrame = 0;
    return SetResolution(nWidth, nHeight, nBitsPerPixel, bFullScreen);
}

void CRenderDeviceSDL::Exit() {
    TearDown(nullptr);
    m_pWindow = nullptr;
    m_b3D = 0;
    m_nFrame = 0;
    // The lights go here and not in TearDown, so they outlast a change of resolution.
    m_aLights.RemoveAll();
}

// Can be called at any stage of construction and more than once, since each pointer is tested and
// then set to null.
void CRenderDeviceSDL::TearDown(const char* szMessage) {
    // Logged before anything is destroyed, because later SDL calls could replace the error text.
    if (szMessage && m_pTextOut)
        m_pTextOut->Logf(CTextOutDevice::LEVEL_ERROR, "CRenderDeviceSDL: %s (%s).\n", szMessage, SDL_GetError());
    // Cached surfaces are in the old back buffer's format and would be misread by the raw copies
    // if the next buffer had another.
    m_Cache.Flush();
    // The texture goes before its renderer, as destroying the renderer would free the texture too
    // and leave this pointer dangling.
    if (m_pTexture) SDL_DestroyTexture(m_pTexture);
    if (m_pRenderer) SDL_DestroyRenderer(m_pRenderer);
    if (m_pBackBuffer) SDL_FreeSurface(m_pBackBuffer);
    m_pTexture = nullptr;
    m_pRenderer = nullptr;
    m_bSoftwareRenderer = 0;
    m_bVSync = 0;
    m_pBackBuffer = nullptr;
    m_nWidth = m_nHeight = m_nBitsPerPixel = 0;
    m_bClearPending = 0;
    m_nClearRowsLeft = 0;
    m_aClearRows.RemoveAll();
    m_eFormat = CBitmap::FORMAT_UNKNOWN;
    m_rcViewport = RECT{0, 0, 0, 0};
}

int CRenderDeviceSDL::Fail(const char* szMessage) {
    TearDown(szMessage);
    return 0;
}

// The old device state is dropped first, so a failure does not bring the previous mode back: the
// back buffer stays null and the drawing methods return early until a later call succeeds.
int CRenderDeviceSDL::SetResolution(unsigned int nWidth, unsigned int nHeight, unsigned int nBitsPerPixel,
                                    int bFullScreen) {
    TearDown(nullptr);
    if (nWidth == 0 || nHeight == 0 || nWidth > MAX_BACKBUFFER_SIDE || nHeight > MAX_BACKBUFFER_SIDE) {
        // TearDown prints SDL's error text in brackets, so the rejected size is stored there, for
        // example "0x600".
        SDL_SetError("%ux%u", nWidth, nHeight);
        return Fail("The back buffer size is not supported");
    }
    // 16 and 24 bits are honoured; anything else gets the 32-bit buffer.
    CBitmap::FORMAT eWanted = nBitsPerPixel == 16   ? CBitmap::FORMAT_R5G6B5
                              : nBitsPerPixel == 24 ? CBitmap::FORMAT_R8G8B8
                                                    : CBitmap::FORMAT_A8R8G8B8;
    uint32_t nSdlFormat = SdlFormatFor(eWanted);

    if (m_pWindow) {
        if (bFullScreen) {
            // Desktop full screen keeps the monitor's mode. The back buffer retains the requested
            // size and Present scales it to fit.
            if (SDL_SetWindowFullscreen(m_pWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
                return Fail("The display mode could not be set");
        } else {
            SDL_SetWindowFullscreen(m_pWindow, 0);
            SDL_SetWindowSize(m_pWindow, static_cast<int>(nWidth), static_cast<int>(nHeight));
            SDL_SetWindowPosition(m_pWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        SDL_ShowWindow(m_pWindow);
        Uint32 nVSync = m_bWantVSync ? SDL_RENDERER_PRESENTVSYNC : 0;
        // Three attempts, from best to plainest: whatever renderer SDL prefers, the software one
        // with the same vsync wish, then the software one without it.
        m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, nVSync);
        if (!m_pRenderer) m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, SDL_RENDERER_SOFTWARE | nVSync);
        if (!m_pRenderer) m_pRenderer = SDL_CreateRenderer(m_pWindow, -1, SDL_RENDERER_SOFTWARE);
        if (!m_pRenderer) return Fail("The renderer could not be created");
        SDL_RendererInfo info;
        int bInfo = SDL_GetRendererInfo(m_pRenderer, &info) == 0;
        m_bSoftwareRenderer = bInfo && (info.flags & SDL_RENDERER_SOFTWARE) ? 1 : 0;
        // The software renderer is reported as having no vsync, whatever its flags say.
        m_bVSync = bInfo && !m_bSoftwareRenderer && (info.flags & SDL_RENDERER_PRESENTVSYNC) ? 1 : 0;
        m_pTexture = SDL_CreateTexture(m_pRenderer, nSdlFormat, SDL_TEXTUREACCESS_STREAMING,
                                       static_cast<int>(nWidth), static_cast<int>(nHeight));
        if (!m_pTexture) return Fail("The back buffer texture could not be created");
    }

    m_pBackBuffer = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(nWidth), static_cast<int>(nHeight),
                                                   SDL_BITSPERPIXEL(nSdlFormat), nSdlFormat);
    if (!m_pBackBuffer) return Fail("The back buffer could not be created");
    SDL_SetSurfaceBlendMode(m_pBackBuffer, SDL_BLENDMODE_NONE);

    // One flag byte per back buffer row. TearDown has emptied the array, so this append leaves
    // exactly nHeight entries, the count that Clear writes.
    if (m_aClearRows.AppendCount(static_cast<int>(nHeight)) < 0) {
        SDL_SetError("out of memory");
        return Fail("The back buffer could not be created");
    }
    const SDL_PixelFormat* pf = m_pBackBuffer->format;
    // Taken from the surface that was really created, not from the request; the conversion of
    // colours and cached surfaces depends on it.
    m_eFormat = StaticFormatFromMasks(pf->BitsPerPixel, pf->Rmask, pf->Gmask, pf->Bmask, pf->Amask);
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nBitsPerPixel = pf->BitsPerPixel;
    // GetViewport reads m_nWidth and m_nHeight, so they have to be set before this call.
    m_rcViewport = GetViewport();
    m_bFullScreen = bFullScreen ? 1 : 0;
    return 1;
}

// Reports zeros for size and depth while no mode is set, and still returns 1. Null pointers are
// skipped.
int CRenderDeviceSDL::GetResolution(unsigned int* pWidth, unsigned int* pHeight, unsigned int* pBitsPerPixel,
                                    int* pFullScreen) {
    if (pWidth) *pWidth = m_nWidth;
    if (pHeight) *pHeight = m_nHeight;
    if (pBitsPerPixel) *pBitsPerPixel = m_nBitsPerPixel;
    if (pFullScreen) *pFullScreen = m_bFullScreen;
    return 1;
}

// Alpha is compared only for A8 and A1R5G5B5. The 32-bit case ignores it, so the back buffer's
// XRGB surface, with an alpha mask of 0, is treated as A8R8G8B8.
CBitmap::FORMAT CRenderDeviceSDL::StaticFormatFromMasks(unsigned int nBits, uint32_t nR, uint32_t nG, uint32_t nB,
                                                        uint32_t nA) {
    switch (nBits) {
        case 8:
            if (nA == 0xFF) return CBitmap::FORMAT_A8;
            break;
        case 16:
            if (nR == 0xF800 && nG == 0x07E0 && nB == 0x001F) return CBitmap::FORMAT_R5G6B5;
            if (nR == 0x0F00 && nG == 0x00F0 && nB == 0x000F) return CBitmap::FORMAT_A4R4G4B4;
            if (nR == 0x7C00 && nG == 0x03E0 && nB == 0x001F && nA == 0x8000) return CBitmap::FORMAT_A1R5G5B5;
            break;
        case 24:
            if (nR == 0xFF0000 && nG == 0x00FF00 && nB == 0x0000FF) return CBitmap::FORMAT_R8G8B8;
            break;
        case 32:
            if (nR == 0xFF0000 && nG == 0x00FF00 && nB == 0x0000FF) return CBitmap::FORMAT_A8R8G8B8;
            break;
    }
    return CBitmap::FORMAT_UNKNOWN;
}

// Takes 0xAARRGGBB and keeps the top bits of each channel. For R5G6B5, 0xFFFF8000 gives 31 << 11 |
// 32 << 5 | 0 = 0xFC00. An unknown format yields 0.
unsigned long CRenderDeviceSDL::StaticColorToFormat(CBitmap::FORMAT eFormat, unsigned long nColor) {
    unsigned long a = (nColor >> 24) & 0xFF, r = (nColor >> 16) & 0xFF, g = (nColor >> 8) & 0xFF, b = nColor & 0xFF;
    switch (eFormat) {
        case CBitmap::FORMAT_A8: return a;
        case CBitmap::FORMAT_R5G6B5: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        case CBitmap::FORMAT_A4R4G4B4: return (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
        case CBitmap::FORMAT_A1R5G5B5: return (a >> 7) << 15 | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
        case CBitmap::FORMAT_R8G8B8: return nColor & 0xFFFFFF;
        case CBitmap::FORMAT_A8R8G8B8: return nColor & 0xFFFFFFFFul;
        default: return 0;
    }
}

// Clear and DrawRect write their colour unconverted, so callers pass them values in this format.
unsigned long CRenderDeviceSDL::ColorToBBColor(unsigned long nColor) { return StaticColorToFormat(m_eFormat, nColor); }

// Finds the largest centred rectangle with the back buffer's proportions. A 640x480 picture in a
// 1920x1080 window would be 1440 high at full width, so the height is set to 1080 and the width to
// 1440, giving left 240 and right 1680.
RECT CRenderDeviceSDL::StaticLetterbox(int nWinWidth, int nWinHeight, int nBBWidth, int nBBHeight) {
    if (nWinWidth <= 0 || nWinHeight <= 0 || nBBWidth <= 0 || nBBHeight <= 0) return RECT{0, 0, 0, 0};
    // Scale by the tighter side; 64-bit products keep huge windows exact.
    int64_t w = nWinWidth, h = static_cast<int64_t>(nWinWidth) * nBBHeight / nBBWidth;
    if (h > nWinHeight) {
        h = nWinHeight;
        w = static_cast<int64_t>(nWinHeight) * nBBWidth / nBBHeight;
    }
    int x = static_cast<int>((nWinWidth - w) / 2), y = static_cast<int>((nWinHeight - h) / 2);
    return RECT{x, y, x + static_cast<int>(w), y + static_cast<int>(h)};
}

RECT CRenderDeviceSDL::GetViewport() const {
    int w = static_cast<int>(m_nWidth), h = static_cast<int>(m_nHeight);
    // The renderer is asked first because its output is counted in pixels, which on high-DPI
    // displays can differ from the window's size.
    if (m_pRenderer) SDL_GetRendererOutputSize(m_pRenderer, &w, &h);
    else if (m_pWindow) SDL_GetWindowSize(m_pWindow, &w, &h);
    return StaticLetterbox(w, h, static_cast<int>(m_nWidth), static_cast<int>(m_nHeight));
}

// Does no clipping of its own: the address is computed directly from x and y, so callers must pass
// a rectangle inside the back buffer.
void CRenderDeviceSDL::Fill(int x, int y, int nWidth, int nHeight, uint32_t nColor) {
    if (nWidth <= 0 || nHeight <= 0) return;
    SDL_Surface* bb = m_pBackBuffer;
    int bytes = bb->format->BytesPerPixel;
    unsigned char* p = static_cast<unsigned char*>(bb->pixels) + static_cast<size_t>(y) * bb->pitch +
                       static_cast<size_t>(x) * bytes;
    // A non-zero result means the fill is done; otherwise SDL does it.
    if (CSoftBlit::StaticFill(p, bb->pitch, bytes, nWidth, nHeight, nColor)) return;
    SDL_Rect r{x, y, nWidth, nHeight};
    SDL_FillRect(bb, &r, nColor);
}

void CRenderDeviceSDL::FlushClear() {
    if (m_bClearPending) FlushClearRows(0, static_cast<int>(m_nHeight), 0);
}

// Settles the pending clear for rows nTop up to but not including nBottom. With bCovered set the
// flags are dropped without a fill, which is right only if the caller then overwrites every pixel
// of those rows; otherwise old pixels would show.
void CRenderDeviceSDL::FlushClearRows(int nTop, int nBottom, int bCovered) {
    if (!m_bClearPending || !m_pBackBuffer) return;
    if (nTop < 0) nTop = 0;
    if (nBottom > static_cast<int>(m_nHeight)) nBottom = static_cast<int>(m_nHeight);
    unsigned char* rows = m_aClearRows.GetData();
    // Runs of pending rows are filled in one go.
    for (int y = nTop; y < nBottom;) {
        if (!rows[y]) {
            ++y;
            continue;
        }
        int start = y;
        while (y < nBottom && rows[y]) rows[y++] = 0;
        // Counts the flagged rows still left. If 100 of 480 are settled 380 remain, and at zero
        // m_bClearPending falls so that later calls return at once.
        m_nClearRowsLeft -= y - start;
        if (!bCovered) Fill(0, start, static_cast<int>(m_nWidth), y - start, m_nClearColor);
    }
    if (m_nClearRowsLeft <= 0) m_bClearPending = 0;
}

void CRenderDeviceSDL::Present() {
    if (!m_pRenderer || !m_pTexture || !m_pBackBuffer) return;
    FlushClear();
    void* pixels = nullptr;
    int pitch = 0;
    // Lock plus a row copy beats SDL_UpdateTexture on the software renderer.
    if (SDL_LockTexture(m_pTexture, nullptr, &pixels, &pitch) == 0) {
        const unsigned char* src = static_cast<const unsigned char*>(m_pBackBuffer->pixels);
        size_t row = static_cast<size_t>(m_pBackBuffer->w) * m_pBackBuffer->format->BytesPerPixel;
        unsigned char* dst = static_cast<unsigned char*>(pixels);
        // With equal pitches the image is copied in one block, padding included; otherwise only
        // the visible bytes of each row are.
        if (pitch == m_pBackBuffer->pitch) {
            memcpy(dst, src, static_cast<size_t>(pitch) * m_pBackBuffer->h);
        } else {
            for (int y = 0; y < m_pBackBuffer->h; ++y)
                memcpy(dst + static_cast<size_t>(y) * pitch, src + static_cast<size_t>(y) * m_pBackBuffer->pitch, row);
        }
        SDL_UnlockTexture(m_pTexture);
    }
    // Worked out again on every frame, so a resized window is picked up without a call to
    // SetResolution.
    m_rcViewport = GetViewport();
    SDL_Rect dst{m_rcViewport.left, m_rcViewport.top, m_rcViewport.right - m_rcViewport.left,
                 m_rcViewport.bottom - m_rcViewport.top};
    // The bars around a letterboxed picture are black. Without bars the copy
    // writes every pixel, and the software renderer's clear would be a whole
    // extra fill; GPU renderers want their clear each frame.
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(m_pRenderer, &ow, &oh);
    bool bars = dst.x != 0 || dst.y != 0 || dst.w != ow || dst.h != oh;
    if (bars || !m_bSoftwareRenderer) {
        SDL_SetRenderDrawColor(m_pRenderer, 0, 0, 0, 255);
        SDL_RenderClear(m_pRenderer);
    }
    SDL_RenderCopy(m_pRenderer, m_pTexture, nullptr, &dst);
    SDL_RenderPresent(m_pRenderer);
}

// CacheSurface stamps each entry it returns with this counter, which records the frame of its last
// use.
void CRenderDeviceSDL::BeginScene() { ++m_nFrame; }
void CRenderDeviceSDL::EndScene() {}

// Flags, depth and stencil arguments are ignored and the whole buffer is always meant. No pixel is
// written yet, so a second Clear before any drawing just replaces the colour.
void CRenderDeviceSDL::Clear(unsigned long, unsigned long nColor, float, unsigned long) {
    if (!m_pBackBuffer) return;
    m_bClearPending = 1;
    m_nClearColor = static_cast<uint32_t>(nColor);
    m_nClearRowsLeft = static_cast<int>(m_nHeight);
    memset(m_aClearRows.GetData(), 1, m_nHeight);
}

// Every capability is reported as zero.
void CRenderDeviceSDL::GetCaps(DEVICE_CAPS* pCaps) {
    if (pCaps) memset(pCaps, 0, sizeof(*pCaps));
}

void CRenderDeviceSDL::DrawRect(int x, int y, unsigned int nWidth, unsigned int nHeight, unsigned long nColor) {
    if (!m_pBackBuffer) return;
    // Clipped to the back buffer in 64 bits: x + width may pass the int range.
    int64_t l = x, t = y, r = l + nWidth, b = t + nHeight;
    // The right and bottom edges were computed from the unclipped origin, so cutting the left edge
    // also shortens the rectangle: x = -10 with width 30 leaves columns 0 to 19.
    if (l < 0) l = 0;
    if (t < 0) t = 0;
    if (r > m_nWidth) r = m_nWidth;
    if (b > m_nHeight) b = m_nHeight;
    if (r <= l || b <= t) return;
    // A full-width fill covers its rows: their pending clear is moot.
    FlushClearRows(static_cast<int>(t), static_cast<int>(b), l == 0 && r == m_nWidth);
    Fill(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r - l), static_cast<int>(b - t),
         static_cast<uint32_t>(nColor));
}

void CRenderDeviceSDL::DimRect(int x, int y, unsigned int nWidth, unsigned int nHeight) {
    if (!m_pBackBuffer) return;
    int64_t l = x, t = y, r = l + nWidth, b = t + nHeight;
    if (l < 0) l = 0;
    if (t < 0) t = 0;
    if (r > m_nWidth) r = m_nWidth;
    if (b > m_nHeight) b = m_nHeight;
    if (r <= l || b <= t) return;
    // Rows still waiting for their clear must hold the clear colour first.
    FlushClearRows(static_cast<int>(t), static_cast<int>(b), 0);
    SDL_Surface* bb = m_pBackBuffer;
    int bytes = bb->format->BytesPerPixel;
    for (int64_t row = t; row < b; ++row) {
        unsigned char* p = static_cast<unsigned char*>(bb->pixels) + static_cast<size_t>(row) * bb->pitch;
        if (bytes == 4) {
            uint32_t* q = reinterpret_cast<uint32_t*>(p);
            // Halves all channels at once. The shift pushes each channel's lowest bit into the top
            // of its neighbour and the mask removes it: 0xFF8040 becomes 0x7FC020, then 0x7F4020.
            for (int64_t i = l; i < r; ++i) q[i] = (q[i] >> 1) & 0x7F7F7Fu;
        } else if (bytes == 2) {
            uint16_t* q = reinterpret_cast<uint16_t*>(p);
            // The same trick for 5-6-5 pixels: the mask clears bits 15, 10 and 4, the top bit of
            // each channel. White, 0xFFFF, becomes 0x7BEF.
            for (int64_t i = l; i < r; ++i) q[i] = static_cast<uint16_t>((q[i] >> 1) & 0x7BEFu);
        }
    }
}

// Cuts the source rectangle to what lands on a target of nWidth by nHeight and moves the position
// to match. The source is not checked against its surface, which BlitUnscaled does later. On a 0
// result the caller's values are unchanged.
int CRenderDeviceSDL::StaticClipBlit(int* pX, int* pY, RECT* pSrc, int nWidth, int nHeight) {
    // 64-bit arithmetic: a position or rectangle near the int limits (bad
    // sprite data) must not wrap into view.
    int64_t x = *pX, y = *pY;
    int64_t l = pSrc->left, t = pSrc->top, r = pSrc->right, b = pSrc->bottom;
    // Done while x and l are still the original pair. With x = -10, a source 0 to 700 and a target
    // 640 wide, r becomes 650, then l becomes 10, leaving exactly 640 columns.
    if (x + (r - l) > nWidth) r = l + (nWidth - x);
    if (x < 0) {
        l -= x;
        x = 0;
    }
    if (y < 0) {
        t -= y;
        y = 0;
    }
    if (y + (b - t) > nHeight) b = t + (nHeight - y);
    if (r <= l || b <= t || l < INT32_MIN || t < INT32_MIN || r > INT32_MAX || b > INT32_MAX) return 0;
    *pX = static_cast<int>(x);
    *pY = static_cast<int>(y);
    *pSrc = RECT{static_cast<int32_t>(l), static_cast<int32_t>(t), static_cast<int32_t>(r), static_cast<int32_t>(b)};
    return 1;
}

// Brings the entry's colour key in line with this draw. The same cached surface may be drawn with
// and without a key, so the entry remembers its state and SDL is called only on a change.
void CRenderDeviceSDL::ApplyColorKey(CSurfaceCache::Entry* e, int bKeyed, uint32_t nKey) {
    // The X byte of XRGB pixels is cleared at upload, so the key must not carry one.
    if (m_eFormat == CBitmap::FORMAT_A8R8G8B8) nKey &= 0x00FFFFFFu;
    if (bKeyed) {
        if (e->bKeyed && e->nKey == nKey) return;
        SDL_SetColorKey(e->pSurface, SDL_TRUE, nKey);
    } else {
        if (!e->bKeyed) return;
        SDL_SetColorKey(e->pSurface, SDL_FALSE, 0);
    }
    e->bKeyed = bKeyed;
    e->nKey = nKey;
}

// Replaces the entry's runs. The key is recorded even if the result is null, so BlitUnscaled does
// not try again for the same key on each draw and takes its SDL fallback instead.
void CRenderDeviceSDL::BuildRuns(CSurfaceCache::Entry* e, uint32_t nKey) {
    SDL_Surface* src = e->pSurface;
    free(e->pRuns);
    e->pRuns = CSoftBlit::StaticBuildRuns(src->pixels, src->pitch, src->format->BytesPerPixel, src->w, src->h, nKey);
    e->nRunsKey = nKey;
    e->bNoRuns = e->pRuns ? 0 : 1;
}

// Cached surfaces share the back buffer's pixel format, so pixels are copied as raw bytes and one
// pixel size serves both sides. The pending clear must be settled by the caller.
void CRenderDeviceSDL::BlitUnscaled(CSurfaceCache::Entry* e, const RECT& rcSrc, int x, int y) {
    SDL_Surface* src = e->pSurface;
    SDL_Surface* bb = m_pBackBuffer;
    // SDL_UpperBlit's clipping, in 64 bits: the source rectangle is cut to
    // the surface (moving the destination with it), then to the back buffer.
    int64_t sx = rcSrc.left, sy = rcSrc.top, w = int64_t(rcSrc.right) - rcSrc.left, h = int64_t(rcSrc.bottom) - rcSrc.top;
    int64_t dx = x, dy = y;
    if (sx < 0) {
        // A source starting at -5 with width 20 loses 5 columns: w becomes 15, and dx moves right
        // by 5 so the remaining pixels keep their place.
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    if (w > src->w - sx) w = src->w - sx;
    if (h > src->h - sy) h = src->h - sy;
    // Comes after the source cut, which may have moved dx. From here sx grows by as much as w
    // shrinks, so the source stays within its surface.
    if (dx < 0) {
        w += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    if (w > bb->w - dx) w = bb->w - dx;
    if (h > bb->h - dy) h = bb->h - dy;
    if (w <= 0 || h <= 0) return;

    int bytes = bb->format->BytesPerPixel;
    unsigned char* to = static_cast<unsigned char*>(bb->pixels) + static_cast<size_t>(dy) * bb->pitch +
                        static_cast<size_t>(dx) * bytes;
    const unsigned char* from = static_cast<const unsigned char*>(src->pixels) + static_cast<size_t>(sy) * src->pitch +
                                static_cast<size_t>(sx) * bytes;
    if (e->bKeyed && w <= NARROW_KEYED_WIDTH) {
        CSoftBlit::StaticCopyKeyed(to, bb->pitch, from, src->pitch, bytes, static_cast<int>(w), static_cast<int>(h),
                                   e->nKey);
        return;
    }
    // The upload built the runs for the surface's own key; only a draw with
    // another key builds them again.
    if (e->bKeyed && e->nRunsKey != e->nKey) BuildRuns(e, e->nKey);
    if (!e->bKeyed) {
        CSoftBlit::StaticCopy(to, bb->pitch, from, src->pitch, static_cast<int>(w) * bytes, static_cast<int>(h));
    } else if (e->pRuns) {
        // Takes the start of the surface plus sx and sy, unlike the other copies, because the runs
        // describe whole rows of the surface.
        CSoftBlit::StaticCopyRuns(e->pRuns, src->h, to, bb->pitch, src->pixels, src->pitch, bytes, static_cast<int>(sx),
                                  static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h));
    } else {
        SDL_Rect s{static_cast<int>(sx), static_cast<int>(sy), static_cast<int>(w), static_cast<int>(h)};
        SDL_Rect d{static_cast<int>(dx), static_cast<int>(dy), 0, 0};
        // SDL applies the colour key that ApplyColorKey set on the surface. It ignores the size in
        // the destination rectangle, hence the zeros.
        SDL_BlitSurface(src, &s, bb, &d);
    }
}

uint64_t CRenderDeviceSDL::GetFreeVideoMemory() const {
    uint64_t used = m_Cache.GetChargedBytes();
    // The budget can be set below what is already in use, and the unsigned subtraction would then
    // wrap to a huge figure.
    return used >= m_nVideoMemory ? 0 : m_nVideoMemory - used;
}

// Zero restores the default. Nothing is evicted here; a lower limit takes effect at the next
// upload.
void CRenderDeviceSDL::SetVideoMemory(uint64_t nBytes) { m_nVideoMemory = nBytes ? nBytes : DEFAULT_VIDEO_MEMORY; }

// Returns the surface's copy in the back buffer's format, uploading it on first use. Null means
// that it cannot be drawn now: no back buffer, no pixels, too little budget or a failed
// allocation.
CSurfaceCache::Entry* CRenderDeviceSDL::CacheSurface(CSurface* pSurface) {
    if (!pSurface || !m_pBackBuffer) return nullptr;
    CSurfaceCache::Entry* e = m_Cache.Find(pSurface->GetCacheID());
    if (!e) {
        // A surface that gave its pixels up after an earlier upload decodes
        // its file again here.
        CBitmap* bm = pSurface->AcquireBitmap();
        if (!bm || !bm->GetPixels() || bm->GetWidth() == 0 || bm->GetHeight() == 0) return nullptr;
        if (bm->GetWidth() > INT_MAX || bm->GetHeight() > INT_MAX) return nullptr;
        // Room is made before the copy is created. With 1 MB free and 3 MB needed, victims of 1.5
        // MB each are removed twice, giving 4 MB. If the victims run out the upload is given up,
        // and those already removed stay out.
        uint64_t free = GetFreeVideoMemory();
        uint32_t size = CSurfaceCache::StaticChargedSize(bm->GetWidth(), bm->GetHeight(),
                                                         CBitmap::StaticGetBitsPerPixel(m_eFormat));
        // The free figure is taken once; each victim's size is added back to it.
        while (free < size) {
            CSurfaceCache::Entry* victim = m_Cache.FindVictim();
            if (!victim) return nullptr;
            free += victim->nSize;
            m_Cache.Remove(victim);
        }
        uint32_t nSdlFormat = m_pBackBuffer->format->format;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(bm->GetWidth()),
                                                        static_cast<int>(bm->GetHeight()),
                                                        SDL_BITSPERPIXEL(nSdlFormat), nSdlFormat);
        if (!s) {
            if (m_pTextOut)
                m_pTextOut->Logf(CTextOutDevice::LEVEL_ERROR, "CRenderDeviceSDL: The surface could not be created (%s).\n",
                                 SDL_GetError());
            return nullptr;
        }
        SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
        if (SDL_LockSurface(s) != 0) {
            SDL_FreeSurface(s);
            return nullptr;
        }
        CBitmap::StaticConvert(s->pixels, static_cast<unsigned>(s->pitch), m_eFormat, bm->GetPixels(),
                               bm->GetPalette(), 0, pSurface->GetFormat(), bm->GetWidth(), bm->GetHeight());
        if (m_eFormat == CBitmap::FORMAT_A8R8G8B8) {
            // XRGB: the alpha the converter wrote is padding to SDL, but its
            // colour-key test compares all 32 bits.
            for (int y = 0; y < s->h; ++y) {
                uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(s->pixels) + y * s->pitch);
                for (int x = 0; x < s->w; ++x) row[x] &= 0x00FFFFFFu;
            }
        }
        SDL_UnlockSurface(s);
        e = m_Cache.Insert(pSurface->GetCacheID(), s, size);
        if (!e) return nullptr;
        uint32_t key = static_cast<uint32_t>(pSurface->GetColorKey());
        // The key is masked as in ApplyColorKey; with a different value there, the first keyed
        // draw would find the keys unequal and build the runs again.
        BuildRuns(e, m_eFormat == CBitmap::FORMAT_A8R8G8B8 ? key & 0x00FFFFFFu : key);
        // The converted copy is the one the device draws from: the decoded
        // bitmap is not held beside it.
        pSurface->ReleasePixels();
    }
    // Stamped on cache hits as well as on new uploads.
    e->nLastFrame = m_nFrame;
    return e;
}

// Draws at original size. The position is clipped before the pending clear is settled, so only the
// rows that are really touched get filled. With pSrc null the whole surface is used.
void CRenderDeviceSDL::DrawSurface(int x, int y, CSurface* pSurface, unsigned int nFlags, RECT* pSrc) {
    CSurfaceCache::Entry* e = CacheSurface(pSurface);
    if (!e) return;
    ApplyColorKey(e, (nFlags & DRAW_COLORKEY) ? 1 : 0, static_cast<uint32_t>(pSurface->GetColorKey()));
    RECT src = pSrc ? *pSrc : RECT{0, 0, e->pSurface->w, e->pSurface->h};
    if (!StaticClipBlit(&x, &y, &src, static_cast<int>(m_nWidth), static_cast<int>(m_nHeight))) return;
    if (m_bClearPending) {
        // An opaque picture over whole rows of the back buffer makes the fill
        // of those rows moot.
        bool band = !(nFlags & DRAW_COLORKEY) && x == 0 && src.left >= 0 && src.top >= 0 &&
                    src.right - src.left == static_cast<int>(m_nWidth) && src.right <= e->pSurface->w &&
                    src.bottom <= e->pSurface->h;
        // Keyed draws never count as covering, since their transparent pixels let the cleared
        // background show through.
        FlushClearRows(y, y + (src.bottom - src.top), band ? 1 : 0);
    }
    BlitUnscaled(e, src, x, y);
}

// Draws stretched to pDst. Cutting the destination changes the scale: a 200-pixel source aimed at
// columns -100 to 100 is squeezed whole into columns 0 to 99.
void CRenderDeviceSDL::DrawSurface(RECT* pDst, CSurface* pSurface, unsigned int nFlags, RECT* pSrc) {
    if (!pDst) return;
    CSurfaceCache::Entry* e = CacheSurface(pSurface);
    if (!e) return;
    int bKeyed = (nFlags & DRAW_COLORKEY) ? 1 : 0;
    ApplyColorKey(e, bKeyed, static_cast<uint32_t>(pSurface->GetColorKey()));
    RECT src = pSrc ? *pSrc : RECT{0, 0, e->pSurface->w, e->pSurface->h};
    // The source is stretched over the visible part of the destination: the
    // destination is cut at every edge, the source never is.
    RECT dst = *pDst;
    if (dst.left < 0) dst.left = 0;
    if (dst.top < 0) dst.top = 0;
    if (dst.right > static_cast<int>(m_nWidth)) dst.right = static_cast<int>(m_nWidth);
    if (dst.bottom > static_cast<int>(m_nHeight)) dst.bottom = static_cast<int>(m_nHeight);
    if (dst.right <= dst.left || dst.bottom <= dst.top || src.right <= src.left || src.bottom <= src.top) return;
    // The differences must fit the int width and height of SDL_Rect; they are tested in 64 bits
    // before the subtraction below is done in int.
    if (static_cast<int64_t>(src.right) - src.left > INT_MAX || static_cast<int64_t>(src.bottom) - src.top > INT_MAX) return;
    SDL_Rect s{src.left, src.top, src.right - src.left, src.bottom - src.top};
    SDL_Rect d{dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top};
    // No attempt is made to detect a covering picture, so the rows are always filled first.
    FlushClearRows(dst.top, dst.bottom, 0);
    // With equal sizes no scaling is needed and the faster copy paths can be used.
    if (s.w == d.w && s.h == d.h) {
        BlitUnscaled(e, src, d.x, d.y);
        return;
    }
    SDL_BlitScaled(e->pSurface, &s, m_pBackBuffer, &d);
}

int CRenderDeviceSDL::Is3DDevice() { return m_b3D; }

// Uploads ahead of the first draw, so that the decoding and conversion do not fall into that
// frame. A failure is ignored and the draw tries again.
void CRenderDeviceSDL::PreCacheSurface(CSurface* pSurface) { CacheSurface(pSurface); }

void CRenderDeviceSDL::FlushSurfaces() { m_Cache.Flush(); }

uint32_t CRenderDeviceSDL::GetPixel(int x, int y) {
    // A row with a pending clear still holds old pixels, so it is filled before being read.
    FlushClear();
    if (!m_pBackBuffer || x < 0 || y < 0 || x >= m_pBackBuffer->w || y >= m_pBackBuffer->h) return 0;
    const unsigned char* p = static_cast<const unsigned char*>(m_pBackBuffer->pixels) + y * m_pBackBuffer->pitch;
    switch (m_pBackBuffer->format->BytesPerPixel) {
        case 2: return reinterpret_cast<const uint16_t*>(p)[x];
        // Put together low byte first, which matches the blue-first layout and gives 0xRRGGBB.
        case 3: return p[x * 3] | p[x * 3 + 1] << 8 | p[x * 3 + 2] << 16;
        case 4: return reinterpret_cast<const uint32_t*>(p)[x];
        default: return p[x];
    }
}

// A negative index takes the first free slot, while an explicit one overwrites whatever is there.
// Returns the slot used, or -1 for a null light, a full table or lack of memory.
int CRenderDeviceSDL::AddLight(LIGHT* pLight, int nIndex) {
    if (!pLight || nIndex >= MAX_LIGHTS) return -1;
    if (nIndex < 0) {
        for (nIndex = 0; nIndex < m_aLights.GetCount() && m_aLights[nIndex].bUsed; ++nIndex) {}
        if (nIndex >= MAX_LIGHTS) return -1;
    }
    // Grows just far enough to make nIndex valid: index 5 in a table of 2 appends 4 entries.
    if (nIndex >= m_aLights.GetCount() && m_aLights.AppendCount(nIndex + 1 - m_aLights.GetCount()) < 0) return -1;
    m_aLights[nIndex].light = *pLight;
    m_aLights[nIndex].bUsed = 1;
    // A light starts switched off, even when it replaces one that was on; LightEnable turns it on.
    m_aLights[nIndex].bEnabled = 0;
    return nIndex;
}

// The slot is only marked free and not taken out, so the indices of other lights stay valid and
// AddLight can reuse it.
void CRenderDeviceSDL::RemoveLight(int nIndex) {
    if (nIndex >= 0 && nIndex < m_aLights.GetCount()) m_aLights[nIndex].bUsed = m_aLights[nIndex].bEnabled = 0;
}

int CRenderDeviceSDL::GetLight(int nIndex, LIGHT* pLight) {
    if (!IsLightUsed(nIndex) || !pLight) return 0;
    *pLight = m_aLights[nIndex].light;
    return 1;
}

int CRenderDeviceSDL::SetLight(int nIndex, LIGHT* pLight) {
    if (!IsLightUsed(nIndex) || !pLight) return 0;
    m_aLights[nIndex].light = *pLight;
    return 1;
}

int CRenderDeviceSDL::LightEnable(int nIndex, int bOn) {
    if (!IsLightUsed(nIndex)) return 0;
    m_aLights[nIndex].bEnabled = bOn ? 1 : 0;
    return 1;
}

int CRenderDeviceSDL::GetLightEnable(int nIndex) { return IsLightUsed(nIndex) ? m_aLights[nIndex].bEnabled : 0; }

// The range test comes first and guards the array access. The getters and setters for lights rely
// on it for bad indices.
int CRenderDeviceSDL::IsLightUsed(int nIndex) {
    return nIndex >= 0 && nIndex < m_aLights.GetCount() && m_aLights[nIndex].bUsed;
}

// Counts slots, free ones included, so it is an upper bound for indices and not the number of
// lights in use.
int CRenderDeviceSDL::GetLightCount() { return m_aLights.GetCount(); }

void CRenderDeviceSDL::OnCmdRenderinfo(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut) {
    if (!pOut) return;
    // The command name itself counts as an argument, so 1 means it was typed alone.
    int argc = pTok ? pTok->GetArgumentCount() : 1;
    if (argc == 1) {
        pOut->Logf("Render device: %s\n", GetClass()->GetName());
        SDL_RendererInfo info;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (m_pRenderer && SDL_GetRendererInfo(m_pRenderer, &info) == 0)
            pOut->Logf("Driver:        %s (%s), %s\n", info.name, driver ? driver : "none",
                       m_bVSync ? "vsync" : "no vsync");
        else
            pOut->Logf("Driver:        back buffer only (%s)\n", driver ? driver : "none");
        pOut->Logf("Video memory:  %.1f MB (%.1f MB available)\n", m_nVideoMemory / 1048576.0,
                   GetFreeVideoMemory() / 1048576.0);
    } else if (argc == 2 && EngineStrICmp(pTok->GetArgument(1), "cache") == 0) {
        // Each cached entry is matched by cache ID against all live objects to find its file name.
        // That is entries times objects, acceptable for a console command but not for each frame.
        // An entry whose surface is gone prints nothing.
        for (unsigned int b = 0; b < CSurfaceCache::BUCKETS; ++b) {
            for (CSurfaceCache::Entry* e = m_Cache.GetBucketHead(b); e; e = e->pNext) {
                int n = CObject::StaticGetObjectCount();
                for (int i = 0; i < n; ++i) {
                    CObject* o = CObject::StaticGetObject(i);
                    if (!o || !o->IsKindOf(CSurface::StaticGetClass())) continue;
                    CSurface* s = static_cast<CSurface*>(o);
                    if (s->GetCacheID() == e->nCacheID)
                        pOut->Logf("Surface : %s\n", s->GetFileName() ? s->GetFileName() : "");
                }
            }
        }
    }
}

// Saves the back buffer and not the window, so the picture has the game's resolution and no
// letterbox bars. Pending rows are filled first, or they would show old pixels.
int CRenderDeviceSDL::SaveScreenshot(const char* szFileName) {
    FlushClear();
    return m_pBackBuffer ? CPngWriter::StaticWrite(szFileName, m_pBackBuffer) : 0;
}

void CRenderDeviceSDL::OnCmdScreenshot(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut) {
    const char* name = pTok->GetArgument(1);
    int ok = SaveScreenshot(name);
    // The file is written even without an output device; only the message is dropped.
    if (!pOut) return;
    if (ok)
        pOut->Logf("Screenshot written to \"%s\".\n", name);
    else
        pOut->Logf(CTextOutDevice::LEVEL_ERROR, "Could not write screenshot \"%s\".\n", name);
}

int CRenderDeviceSDL::ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) {
    // The base class has the first try, so a command it handles never reaches the table below.
    if (CRenderDevice::ExecuteTokens(tok, pOut, pCompletion)) return 1;
    static const Command<CRenderDeviceSDL> s_aCommands[] = {
        {"screenshot", 2, "USAGE: screenshot <file.png>\n", &CRenderDeviceSDL::OnCmdScreenshot},
    };
    return StaticDispatch(this, s_aCommands, tok, pOut, pCompletion) == DISPATCH_HANDLED ? 1 : 0;
}
