// CRenderDevice: the abstract screen. A device owns the back buffer (width x
// height pixels in one pixel format), uploads CSurface resources into a cache
// of its own on first use (keyed by the resource's cache id, so the upload
// outlives the resource object), draws them unscaled or stretched, with or
// without their colour key, fills rectangles and presents the back buffer.
// Colours given to Clear, DrawRect and colour keys are back-buffer pixel
// values: convert 0xAARRGGBB colours with ColorToBBColor first.
//
// The 3D operations are part of the interface; the base implements them as
// "nothing to do" and the 2D game never calls them.
//
// Every operation runs on the main thread.
#pragma once

#include <cstdint>

#include "engine/core/CommandExec.h"
#include "engine/core/Object.h"
#include "engine/media/SurfaceCacher.h"

class CFont;
class CMatrix4;
class CMesh;
class CShader;
class CSprite;
class CSurface;
class CTexture;
class CTileMap;
struct MESH;
struct POINT;
struct RECT;

// The platform's window: an opaque handle owned by the game frame.
typedef void* HWND;

class CRenderDevice : public CObject, public CCommandExec, public CSurfaceCacher {
    ENGINE_DECLARE_CLASS(CRenderDevice)

public:
    // DrawSurface flags.
    enum { DRAW_COLORKEY = 0x01 };

    // DrawText flags; no flag means left, top, several lines. 0x01 and 0x08
    // are accepted and ignored.
    enum {
        TEXT_CENTER = 0x02,
        TEXT_RIGHT = 0x04,       // wins over TEXT_CENTER
        TEXT_VCENTER = 0x10,
        TEXT_BOTTOM = 0x20,      // single line only; wins over TEXT_VCENTER
        TEXT_SINGLELINE = 0x40,  // line feeds are skipped
        TEXT_ELLIPSIS = 0x80     // a line that does not fit ends in up to three dots
    };

    // Clear flags (only the 3D path looks at them).
    enum { CLEAR_TARGET = 0x01, CLEAR_ZBUFFER = 0x02, CLEAR_STENCIL = 0x04 };

    enum BLEND {
        BLEND_ZERO = 0,
        BLEND_ONE = 1,
        BLEND_SRCCOLOR = 2,
        BLEND_INVSRCCOLOR = 3,
        BLEND_SRCALPHA = 4,
        BLEND_INVSRCALPHA = 5,
        BLEND_DSTALPHA = 6,
        BLEND_INVDSTALPHA = 7,
        BLEND_DSTCOLOR = 8,
        BLEND_INVDSTCOLOR = 9,
        BLEND_SRCALPHASAT = 10
    };
    enum SHADEMODE { SHADE_FLAT = 0, SHADE_GOURAUD = 1 };
    enum CULLMODE { CULL_NONE = 0, CULL_CW = 1, CULL_CCW = 2 };
    enum FILLMODE { FILL_POINT = 0, FILL_WIREFRAME = 1, FILL_SOLID = 2 };
    enum TEXTUREADDRESS { TADDRESS_WRAP = 1, TADDRESS_MIRROR = 2, TADDRESS_CLAMP = 3 };
    enum TEXTUREOP {
        TOP_DISABLE = 1,
        TOP_SELECTARG1 = 2,
        TOP_SELECTARG2 = 3,
        TOP_MODULATE = 4,
        TOP_MODULATE2X = 5,
        TOP_MODULATE4X = 6,
        TOP_ADD = 7,
        TOP_ADDSIGNED = 8,
        TOP_ADDSIGNED2X = 9,
        TOP_SUBTRACT = 10,
        TOP_ADDSMOOTH = 11,
        TOP_BLENDDIFFUSEALPHA = 12,
        TOP_BLENDTEXTUREALPHA = 13,
        TOP_BLENDFACTORALPHA = 14,
        TOP_BLENDTEXTUREALPHAPM = 15,
        TOP_BLENDCURRENTALPHA = 16,
        TOP_PREMODULATE = 17,
        TOP_MODULATEALPHA_ADDCOLOR = 18,
        TOP_MODULATECOLOR_ADDALPHA = 19,
        TOP_MODULATEINVALPHA_ADDCOLOR = 20,
        TOP_MODULATEINVCOLOR_ADDALPHA = 21,
        TOP_BUMPENVMAP = 22,
        TOP_BUMPENVMAPLUMINANCE = 23
    };
    // Render states: the numbers the 3D device understands (7 = z test).
    enum STATE { STATE_ZENABLE = 7, STATE_ZWRITEENABLE = 14, STATE_ALPHABLENDENABLE = 27, STATE_LIGHTING = 137 };
    enum TRANSFORM { TRANSFORM_WORLD = 0, TRANSFORM_VIEW = 1, TRANSFORM_PROJECTION = 2 };
    enum LIGHTTYPE { LIGHT_POINT = 1, LIGHT_SPOT = 2, LIGHT_DIRECTIONAL = 3 };

    struct COLORVALUE {
        float r, g, b, a;
    };
    struct LIGHT {
        int nType;  // LIGHTTYPE
        COLORVALUE diffuse, specular, ambient;
        float afPosition[3];
        float afDirection[3];
        float fRange, fFalloff;
        float fAttenuation0, fAttenuation1, fAttenuation2;
        float fTheta, fPhi;
    };
    struct DEVICE_CAPS {
        unsigned int nMaxTextureWidth, nMaxTextureHeight;
        unsigned int nMaxTextureStages, nMaxLights;
    };

    CRenderDevice();
    ~CRenderDevice() override;

    // hWnd may be null: the device then draws into its back buffer only
    // (tests, benchmarks). pOut may be null (no messages). Nonzero = success.
    virtual int Init(HWND hWnd, unsigned int nWidth, unsigned int nHeight, unsigned int nBitsPerPixel,
                     int bFullScreen, int b3D, CTextOutDevice* pOut) = 0;
    virtual void Exit() = 0;
    // 1 on success; on failure the device is torn down and draws nothing.
    virtual int SetResolution(unsigned int nWidth, unsigned int nHeight, unsigned int nBitsPerPixel,
                              int bFullScreen) = 0;
    virtual int GetResolution(unsigned int* pWidth, unsigned int* pHeight, unsigned int* pBitsPerPixel,
                              int* pFullScreen) = 0;
    virtual void Present() = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    virtual void Clear(unsigned long nFlags, unsigned long nColor, float fZ, unsigned long nStencil) = 0;
    virtual void GetCaps(DEVICE_CAPS* pCaps) = 0;
    // Fills (x, y, x + w, y + h) with a back-buffer value.
    virtual void DrawRect(int x, int y, unsigned int nWidth, unsigned int nHeight, unsigned long nColor) = 0;
    // Halves the brightness of what is drawn in (x, y, x + w, y + h), clipped
    // (a modal window's shade over the screen behind it); the base draws nothing.
    virtual void DimRect(int x, int y, unsigned int nWidth, unsigned int nHeight);
    // Stretches *pSrc (null: the whole bitmap) onto *pDst; a null pDst draws nothing.
    virtual void DrawSurface(RECT* pDst, CSurface* pSurface, unsigned int nFlags, RECT* pSrc) = 0;
    // Draws *pSrc (null: the whole bitmap) with its top-left corner at (x, y), clipped.
    virtual void DrawSurface(int x, int y, CSurface* pSurface, unsigned int nFlags, RECT* pSrc) = 0;
    // 0xAARRGGBB to the back buffer's pixel value.
    virtual unsigned long ColorToBBColor(unsigned long nColor) = 0;
    virtual int Is3DDevice();
    // Error code, 0 = success.
    virtual int DrawMesh(CMesh* pMesh, CShader* pShader, int64_t nTime, int nFlags);
    virtual int DrawMeshArray(MESH* pMeshes, unsigned int nCount, CShader* pShader, int64_t nTime);
    virtual void Enable(STATE state, int nValue);
    virtual void SetBlendFunc(BLEND src, BLEND dst);
    virtual void SetCullMode(CULLMODE mode);
    virtual void SetFillMode(FILLMODE mode);
    virtual void SetShadeMode(SHADEMODE mode);
    virtual void SetTexture(unsigned int nStage, CTexture* pTexture, int nFlags);
    // Uploads the surface now so that its first draw costs nothing.
    void PreCacheSurface(CSurface* pSurface) override;
    // Drops every upload; surfaces are uploaded again on their next draw.
    virtual void FlushSurfaces();
    virtual void SetTransform(TRANSFORM transform, const CMatrix4& matrix);
    // Light index (nIndex, or the first free slot for -1), or -1.
    virtual int AddLight(LIGHT* pLight, int nIndex) = 0;
    virtual void RemoveLight(int nIndex) = 0;
    virtual int GetLight(int nIndex, LIGHT* pLight) = 0;
    virtual int SetLight(int nIndex, LIGHT* pLight) = 0;
    virtual int LightEnable(int nIndex, int bOn) = 0;
    virtual int GetLightEnable(int nIndex) = 0;
    virtual int IsLightUsed(int nIndex) = 0;
    virtual int GetLightCount() = 0;
    // The device report; pTok may be null (as at start-up).
    virtual void OnCmdRenderinfo(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);
    // The budget that stands in for video memory, in bytes (0: the device's default).
    virtual void SetVideoMemory(uint64_t nBytes);
    // Whether the next Init asks the display to pace presents to its refresh
    // (bOn nonzero, the default) or presents at once.
    virtual void SetVSync(int bOn);
    // Nonzero when Present waits for the display's refresh; the base never does.
    virtual int IsVSynced();

    int ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) override;

    void Disable(STATE state) { Enable(state, 0); }

    // Draws every tile of the map with the sprite's frames: tile (c, r) at
    // (x + c*stepX + r*(w - stepX), y + stepY + c*stepY + r*(h + stepY)), w and
    // h the size of frame 0; negative ids are holes; bDraw 0 draws nothing.
    // pRect is not read.
    void DrawTileMap(CTileMap* pMap, CSprite* pSprite, int x, int y, int bDraw, int nStepX, int nStepY,
                     RECT* pRect);

    // Lays szText (nLength bytes, need not be terminated) out in *pRect, which
    // is also the clip box, glyph by glyph with the font; pOffset (null =
    // (0, 0)) moves the pen.
    void DrawText(const char* szText, unsigned int nLength, CFont* pFont, RECT* pRect, unsigned int nFlags,
                  POINT* pOffset);
};
