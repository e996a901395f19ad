/*
 * Shares resources by file name and runs their life cycle. StaticConstructResource returns a live
 * resource with an added reference, or constructs one, runs Init and only then names it. Release
 * calls Exit before deletion, while the derived object is still whole.
 */
#include "engine/core/Resource.h"

#include <cstdlib>

#include "engine/core/StringUtil.h"

ENGINE_IMPLEMENT_ABSTRACT_CLASS(CResource, CObject)

int64_t CResource::ms_nLastCacheID = 0;

CResource::CResource() : m_szFileName(nullptr), m_nCacheID(++ms_nLastCacheID) {}

CResource::~CResource() {
    free(m_szFileName);
    m_szFileName = nullptr;
}

void CResource::Release() {
    if (--m_nRefCount != 0) return;
    Exit();
    free(m_szFileName);
    m_szFileName = nullptr;
    delete this;
}

CResource* CResource::StaticConstructResource(CClass* pClass, CFileSystem* pFS, const char* szFileName,
                                              void* pParam) {
    // CResource itself is refused because its class record constructs only a CObject.
    if (!pClass || pClass == &ms_Class || !pClass->IsA(&ms_Class) || !szFileName) return nullptr;

    if (CResource* r = StaticFindResource(szFileName)) {
        r->AddRef();
        return r;
    }

    CResource* r = static_cast<CResource*>(StaticConstructObject(pClass));
    if (!r) return nullptr;
    if (!r->Init(pFS, szFileName, pParam)) {
        // Drops the only reference, so Exit runs on the partly initialised object.
        r->Release();
        return nullptr;
    }
    // Named last, so lookups made during Init cannot find an unfinished resource.
    r->SetFileName(szFileName);
    return r;
}

CResource* CResource::StaticFindResource(const char* szName) {
    if (!szName) return nullptr;
    for (int i = 0; i < StaticGetObjectCount(); ++i) {
        CObject* o = StaticGetObject(i);
        if (!o || !o->IsKindOf(&ms_Class)) continue;
        CResource* r = static_cast<CResource*>(o);
        if (r->m_szFileName && EngineStrICmp(r->m_szFileName, szName) == 0) return r;
    }
    return nullptr;
}

void CResource::SetFileName(const char* szName) { m_szFileName = EngineStrDup(szName); }
