#include "engine/media/Surface.h"

#include <new>

#include "engine/media/SurfaceCacher.h"

ENGINE_IMPLEMENT_CLASS(CSurface, CResource)

CSurface::CSurface() : m_pBitmap(nullptr), m_eFormat(CBitmap::FORMAT_UNKNOWN), m_nColorKey(0) {}

CSurface::~CSurface() { Exit(); }

int CSurface::Init(CFileSystem* pFS, const char* szFileName, void* /*pParam*/) {
    Exit();
    m_pBitmap = new (std::nothrow) CBitmap;
    if (!m_pBitmap) return 0;
    m_eFormat = m_pBitmap->Init(pFS, szFileName, CBitmap::FORMAT_UNKNOWN);
    if (m_eFormat == CBitmap::FORMAT_UNKNOWN) {
        Exit();
        return 0;
    }
    return 1;
}

int CSurface::InitFromMemory(const void* pData, size_t nSize) {
    Exit();
    m_pBitmap = new (std::nothrow) CBitmap;
    if (!m_pBitmap) return 0;
    m_eFormat = m_pBitmap->InitFromMemory(pData, nSize, CBitmap::FORMAT_UNKNOWN);
    if (m_eFormat == CBitmap::FORMAT_UNKNOWN) {
        Exit();
        return 0;
    }
    return 1;
}

void CSurface::Exit() {
    delete m_pBitmap;
    m_pBitmap = nullptr;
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
