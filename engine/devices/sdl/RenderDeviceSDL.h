// CRenderDeviceSDL: the render device on SDL2. The back buffer is a CPU
// SDL_Surface of r_Width x r_Height in the format r_BitDepth asks for (32:
// XRGB8888, read as FORMAT_A8R8G8B8; 16: FORMAT_R5G6B5). Every surface is
// converted once, on first use, into an SDL_Surface of the same format and
// kept in the surface cache (blend mode none), charged at power-of-two size
// against a video memory budget (r_VideoMemory); the surface then gives its
// decoded pixels up, and decodes its file again only when the cache no longer
// holds it (CSurface::ReleasePixels). Unscaled draws and fills go
// through CSoftBlit (colour-keyed surfaces through a run table built at upload
// for the surface's key, which serves whole pictures and parts of sheets);
// stretched draws through SDL_BlitScaled. Clear is deferred row by row: rows
// that an opaque full-width picture or fill covers are never filled. Present copies
// the back buffer into a streaming texture (lock + row copy) and lets the
// SDL renderer scale it, letterboxed, into the window, which the player may
// resize; the renderer is asked for vsync unless SetVSync turned it off. Without a window (Init with a null handle) the device only draws
// into its back buffer.
#pragma once

#include <cstdint>

#include "engine/core/Rect.h"
#include "engine/core/TArray.h"
#include "engine/devices/RenderDevice.h"
#include "engine/devices/sdl/SurfaceCache.h"
#include "engine/media/Bitmap.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

class CRenderDeviceSDL : public CRenderDevice {
    ENGINE_DECLARE_CLASS(CRenderDeviceSDL)

public:
    // Budget when none is set (r_VideoMemory missing or 0), in bytes.
    enum : uint64_t { DEFAULT_VIDEO_MEMORY = 128ull * 1024 * 1024 };
    // Largest back buffer SetResolution accepts, per side.
    enum { MAX_BACKBUFFER_SIDE = 8192 };

    CRenderDeviceSDL();
    ~CRenderDeviceSDL() override;

    int Init(HWND hWnd, unsigned int nWidth, unsigned int nHeight, unsigned int nBitsPerPixel, int bFullScreen,
             int b3D, CTextOutDevice* pOut) override;
    void Exit() override;
    int SetResolution(unsigned int nWidth, unsigned int nHeight, unsigned int nBitsPerPixel,
                      int bFullScreen) override;
    int GetResolution(unsigned int* pWidth, unsigned int* pHeight, unsigned int* pBitsPerPixel,
                      int* pFullScreen) override;
    void Present() override;
    void BeginScene() override;
    void EndScene() override;
    void Clear(unsigned long nFlags, unsigned long nColor, float fZ, unsigned long nStencil) override;
    void GetCaps(DEVICE_CAPS* pCaps) override;
    void DrawRect(int x, int y, unsigned int nWidth, unsigned int nHeight, unsigned long nColor) override;
    void DimRect(int x, int y, unsigned int nWidth, unsigned int nHeight) override;
    void DrawSurface(RECT* pDst, CSurface* pSurface, unsigned int nFlags, RECT* pSrc) override;
    void DrawSurface(int x, int y, CSurface* pSurface, unsigned int nFlags, RECT* pSrc) override;
    unsigned long ColorToBBColor(unsigned long nColor) override;
    int Is3DDevice() override;
    void PreCacheSurface(CSurface* pSurface) override;
    void FlushSurfaces() override;
    int AddLight(LIGHT* pLight, int nIndex) override;
    void RemoveLight(int nIndex) override;
    int GetLight(int nIndex, LIGHT* pLight) override;
    int SetLight(int nIndex, LIGHT* pLight) override;
    int LightEnable(int nIndex, int bOn) override;
    int GetLightEnable(int nIndex) override;
    int IsLightUsed(int nIndex) override;
    int GetLightCount() override;
    void OnCmdRenderinfo(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut) override;
    void SetVideoMemory(uint64_t nBytes) override;
    void SetVSync(int bOn) override { m_bWantVSync = bOn ? 1 : 0; }
    int IsVSynced() override { return m_bVSync; }

    // Adds "screenshot <file.png>" to the device's commands.
    int ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) override;
    void OnCmdScreenshot(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);

    // Writes the back buffer as a PNG file; 1 on success.
    int SaveScreenshot(const char* szFileName);

    CBitmap::FORMAT GetBackBufferFormat() const { return m_eFormat; }
    // The back buffer (null when torn down), with every draw so far in it.
    SDL_Surface* GetBackBuffer() {
        FlushClear();
        return m_pBackBuffer;
    }
    // Back-buffer pixel at (x, y), 0 outside.
    uint32_t GetPixel(int x, int y);
    const CSurfaceCache& GetCache() const { return m_Cache; }
    uint32_t GetFrameCounter() const { return m_nFrame; }
    // Budget minus what the cache holds.
    uint64_t GetFreeVideoMemory() const;
    // Where the back buffer lands in the window (window pixels).
    RECT GetViewport() const;

    // Back-buffer format for a pixel layout (bit count and masks), as the
    // render device reads it; FORMAT_UNKNOWN for anything else.
    static CBitmap::FORMAT StaticFormatFromMasks(unsigned int nBits, uint32_t nR, uint32_t nG, uint32_t nB,
                                                 uint32_t nA);
    // The back-buffer value of an 0xAARRGGBB colour in a format.
    static unsigned long StaticColorToFormat(CBitmap::FORMAT eFormat, unsigned long nColor);
    // Clips an unscaled draw of *pSrc at (x, y) to a w x h back buffer.
    // 0 when nothing is left to draw.
    static int StaticClipBlit(int* pX, int* pY, RECT* pSrc, int nWidth, int nHeight);
    // Fits bbW x bbH into winW x winH keeping the aspect, centred.
    static RECT StaticLetterbox(int nWinWidth, int nWinHeight, int nBBWidth, int nBBHeight);

protected:
    // The cache entry of a surface, uploading it when needed; null when it
    // cannot be cached this time.
    CSurfaceCache::Entry* CacheSurface(CSurface* pSurface);
    // Sets the entry's colour key state to what a draw asks for.
    void ApplyColorKey(CSurfaceCache::Entry* pEntry, int bKeyed, uint32_t nKey);
    // Draws rcSrc of the entry's surface unscaled at (x, y), clipped as
    // SDL_BlitSurface clips, keyed when the entry is.
    void BlitUnscaled(CSurfaceCache::Entry* pEntry, const RECT& rcSrc, int x, int y);
    // (Re)builds the entry's run table for a key (already in the entry's format).
    void BuildRuns(CSurfaceCache::Entry* pEntry, uint32_t nKey);
    // Fills a rectangle that lies inside the back buffer.
    void Fill(int x, int y, int nWidth, int nHeight, uint32_t nColor);
    void TearDown(const char* szMessage);
    // Carries out a Clear that is still pending.
    void FlushClear();
    // The same for rows nTop to nBottom - 1, about to be drawn into; with
    // bCovered they are about to be overwritten whole and are not filled.
    void FlushClearRows(int nTop, int nBottom, int bCovered);
    int Fail(const char* szMessage);

    struct LightSlot {
        LIGHT light;
        int bUsed;
        int bEnabled;
    };

    SDL_Window* m_pWindow;
    int m_bFullScreen;
    int m_b3D;
    CTextOutDevice* m_pTextOut;
    SDL_Renderer* m_pRenderer;
    int m_bSoftwareRenderer;
    int m_bWantVSync;
    // Presents wait for the display: asked for, granted, and not the
    // software renderer, whose present never waits whatever it reports.
    int m_bVSync;
    SDL_Texture* m_pTexture;
    SDL_Surface* m_pBackBuffer;
    unsigned int m_nWidth;
    unsigned int m_nHeight;
    unsigned int m_nBitsPerPixel;
    RECT m_rcViewport;
    // Clear is put off, row by row, until a draw touches the row: rows that
    // an opaque full-width picture or fill covers are never filled.
    int m_bClearPending;
    uint32_t m_nClearColor;
    int m_nClearRowsLeft;
    CTArray<unsigned char> m_aClearRows;  // per back-buffer row: 1 while its clear is pending
    CBitmap::FORMAT m_eFormat;
    CSurfaceCache m_Cache;
    uint32_t m_nFrame;
    uint64_t m_nVideoMemory;
    CTArray<LightSlot> m_aLights;
};
