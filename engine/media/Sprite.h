// CSprite: a resource described by a .spr text file that names one or more
// pictures (shared CSurface resources, one reference each) and cuts them into
// frames numbered across the whole file, each with a source rectangle and a
// hot spot, plus a frame rate. A frame drawn at (x, y) has its top-left corner
// at (x - nHotSpotX, y - nHotSpotY); the engine itself never applies the hot
// spot.
//
//   sprite <name> <fps> {
//       surface <picture.tga> { <left> <top> <width> <height> <hotx> <hoty> ... }
//       ...
//   }
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Rect.h"
#include "engine/core/Resource.h"
#include "engine/core/TArray.h"

class CSurface;
class CSurfaceCacher;
class CScript;

class CSprite : public CResource {
    ENGINE_DECLARE_CLASS(CSprite)

public:
    struct Frame {
        uint16_t nSurface;  // index for GetSurface
        RECT rect;          // source rectangle in the surface's bitmap
        int32_t nHotSpotX;  // anchor, relative to rect.left
        int32_t nHotSpotY;  // anchor, relative to rect.top
    };

    // Limits on untrusted descriptions; a file past them fails to load.
    enum { SPRITE_MAX_FRAMES = 65536, SPRITE_MAX_SURFACES = 65536 };

    CSprite();
    ~CSprite() override;

    int GetFrameCount() const { return m_aFrames.GetCount(); }
    // No range check: keep i below GetFrameCount().
    Frame* GetFrame(unsigned i) { return &m_aFrames[static_cast<int>(i)]; }
    int GetSurfaceCount() const { return m_apSurfaces.GetCount(); }
    // No range check: a frame's nSurface is always valid. Not a new reference.
    CSurface* GetSurface(unsigned i) { return m_apSurfaces[static_cast<int>(i)]; }
    // Frames per second, from the file.
    float GetFPS() const { return m_fFPS; }
    // Sets the key on every surface (shared surfaces change for all users).
    void SetColorKey(unsigned long nKey);
    // PreCacheSurface for every surface, in order.
    void PreCache(CSurfaceCacher* pDevice);

    // Parses .spr text held in memory; pictures are resolved through
    // CResource::StaticConstructResource with pFS (null: only pictures already
    // in the resource cache resolve). 1 on success; on failure the caller
    // releases the sprite, whose Exit undoes the partial load.
    int InitFromMemory(CFileSystem* pFS, const char* pText, size_t nLength);
    // A sprite from .spr text, entered in the resource cache under szName.
    // Returns a new reference (or the cached one), null when it fails.
    static CSprite* StaticCreateFromMemory(const char* szName, const char* pText, size_t nLength,
                                           CFileSystem* pFS);

protected:
    int Init(CFileSystem* pFS, const char* szFileName, void* pParam) override;
    void Exit() override;
    int Parse(CFileSystem* pFS, CScript* pScript);

    CTArray<CSurface*> m_apSurfaces;
    CTArray<Frame> m_aFrames;
    float m_fFPS;
};
