#include "engine/media/Surface.h"

#include <new>

#include "engine/media/SurfaceCacher.h"

ENGINE_IMPLEMENT_CLASS(CSurface, CResource)

CSurface::CSurface()
    : m_pBitmap(nullptr),
      m_eFormat(CBitmap::FORMAT_UNKNOWN),
      m_nColorKey(0),
      m_pFileSys(nullptr),
      m_nWidth(0),
      m_nHeight(0),
      m_bReloadFailed(0) {}

CSurface::~CSurface() { Exit(); }

int CSurface::Adopt(CBitmap::FORMAT eLoaded) {
    m_eFormat = eLoaded;
    if (m_eFormat == CBitmap::FORMAT_UNKNOWN) {
        Exit();
        return 0;
    }
    m_nWidth = m_pBitmap->GetWidth();
    m_nHeight = m_pBitmap->GetHeight();
    return 1;
}

int CSurface::Init(CFileSystem* pFS, const char* szFileName, void* /*pParam*/) {
    Exit();
    m_pBitmap = new (std::nothrow) CBitmap;
    if (!m_pBitmap) return 0;
    if (!Adopt(m_pBitmap->Init(pFS, szFileName, CBitmap::FORMAT_UNKNOWN))) return 0;
    m_pFileSys = pFS;
    return 1;
}

int CSurface::InitFromMemory(const void* pData, size_t nSize) {
    Exit();
    m_pBitmap = new (std::nothrow) CBitmap;
    if (!m_pBitmap) return 0;
    return Adopt(m_pBitmap->InitFromMemory(pData, nSize, CBitmap::FORMAT_UNKNOWN));
}

void CSurface::Exit() {
    delete m_pBitmap;
    m_pBitmap = nullptr;
    m_pFileSys = nullptr;
    m_nWidth = m_nHeight = 0;
    m_bReloadFailed = 0;
}

void CSurface::ReleasePixels() {
    // Only a surface that knows its file gives its pixels up; the name is set
    // once Init has succeeded.
    if (!m_pBitmap || !m_pFileSys || !GetFileName()) return;
    delete m_pBitmap;
    m_pBitmap = nullptr;
}

CBitmap* CSurface::AcquireBitmap() {
    if (m_pBitmap) return m_pBitmap;
    if (!m_pFileSys || !GetFileName() || m_bReloadFailed) return nullptr;
    CBitmap* p = new (std::nothrow) CBitmap;
    // The file must still be the picture that was loaded: frames and cache
    // charges were taken from its size. A failure (file gone, archive
    // damaged) is final, so a draw does not read the file again every frame.
    if (!p || p->Init(m_pFileSys, GetFileName(), CBitmap::FORMAT_UNKNOWN) != m_eFormat || p->GetWidth() != m_nWidth ||
        p->GetHeight() != m_nHeight) {
        delete p;
        m_bReloadFailed = 1;
        return nullptr;
    }
    m_pBitmap = p;
    return m_pBitmap;
}

void CSurface::PreCache(CSurfaceCacher* pDevice) {
    if (pDevice) pDevice->PreCacheSurface(this);
}

CSurface* CSurface::StaticCreateFromMemory(const char* szName, const void* pData, size_t nSize, CClass* pClass) {
    if (!szName) return nullptr;
    if (!pClass) pClass = StaticGetClass();
    if (pClass != StaticGetClass() && !pClass->IsA(StaticGetClass())) return nullptr;
    return StaticCreateNamed<CSurface>(szName, pClass, [&](CSurface* p) { return p->InitFromMemory(pData, nSize); });
}
