// CSurface: one picture file loaded as a shared resource. It owns a CBitmap
// in the file's own pixel format and carries a colour key in the back
// buffer's pixel format; the render device uploads it on first use and keys
// its cache on GetCacheID().
//
// Memory is held once: when the device has its converted copy, it calls
// ReleasePixels, and a surface that came from a file gives its decoded
// bitmap up. The next upload that needs the pixels again (after a flush, a
// render restart or an eviction) decodes the file once more through
// AcquireBitmap, so the file system the surface was loaded with must outlive
// the surface's uploads. Surfaces made from memory have no file to go back
// to and keep their bitmap.
#pragma once

#include <cstddef>

#include "engine/core/Resource.h"
#include "engine/media/Bitmap.h"

class CSurfaceCacher;

class CSurface : public CResource {
    ENGINE_DECLARE_CLASS(CSurface)

public:
    CSurface();
    ~CSurface() override;

    // Owned by the surface; null when not loaded or while the pixels are
    // given up (see AcquireBitmap).
    CBitmap* GetBitmap() const { return m_pBitmap; }
    // The bitmap with its pixels, decoded again from the file when they were
    // given up; null when that fails (not tried again).
    CBitmap* AcquireBitmap();
    // Gives the decoded pixels up when the file can give them again: the
    // caller holds its own copy. Surfaces made from memory keep them.
    void ReleasePixels();
    // Size in pixels, known while the pixels are given up as well.
    unsigned GetWidth() const { return m_nWidth; }
    unsigned GetHeight() const { return m_nHeight; }
    // The format the bitmap holds (the file's own).
    CBitmap::FORMAT GetFormat() const { return m_eFormat; }
    // A back-buffer pixel value (see CRenderDevice::ColorToBBColor); 0 at first.
    unsigned long GetColorKey() const { return m_nColorKey; }
    void SetColorKey(unsigned long nKey) { m_nColorKey = nKey; }
    // Uploads the surface to the device now (PreCacheSurface).
    void PreCache(CSurfaceCacher* pDevice);

    // Loads the TGA bytes in memory, as Init does from a file. 1 on success.
    int InitFromMemory(const void* pData, size_t nSize);
    // Creates a surface (or pClass, a CSurface kind such as CTexture) from TGA
    // bytes and enters it in the resource cache under szName, so that later
    // StaticConstructResource calls for that name (from sprites and fonts)
    // share it. Returns a new reference, or null when the bytes do not load;
    // an already cached resource of that name is returned instead (AddRef).
    static CSurface* StaticCreateFromMemory(const char* szName, const void* pData, size_t nSize,
                                            CClass* pClass = nullptr);

protected:
    int Init(CFileSystem* pFS, const char* szFileName, void* pParam) override;
    void Exit() override;
    // Keeps the bitmap's size and format; 1 when it loaded as eLoaded.
    int Adopt(CBitmap::FORMAT eLoaded);

    CBitmap* m_pBitmap;
    CBitmap::FORMAT m_eFormat;
    unsigned long m_nColorKey;
    // The file system the pixels can be decoded from again; null for a
    // surface made from memory.
    CFileSystem* m_pFileSys;
    unsigned m_nWidth;
    unsigned m_nHeight;
    int m_bReloadFailed;
};
