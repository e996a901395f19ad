// CResource: base of every object loaded from a file. Resources are shared by
// file name (compared without case) through StaticConstructResource, which
// scans the object table for a live resource of that name before loading a
// new one. The last Release runs Exit and deletes the object, so a resource
// stays cached exactly as long as somebody holds a reference.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"

class CFileSystem;

class CResource : public CObject {
    ENGINE_DECLARE_CLASS(CResource)

public:
    CResource();
    ~CResource() override;

    // The one way to obtain a resource. Returns a new reference (count 1 for a
    // fresh load), or null when pClass is not a resource class or Init fails.
    // A cached resource of the same name is returned whatever its class.
    static CResource* StaticConstructResource(CClass* pClass, CFileSystem* pFS, const char* szFileName,
                                              void* pParam);

    void Release() override;

    // The name the resource was loaded under; null while Init runs.
    const char* GetFileName() const { return m_szFileName; }
    int64_t GetCacheID() const { return m_nCacheID; }
    static int64_t StaticGetLastCacheID() { return ms_nLastCacheID; }

protected:
    // The live resource entered under szName (names compare without case), or
    // null. Not a new reference.
    static CResource* StaticFindResource(const char* szName);
    // Behind the loaders that build a named resource from memory: the live
    // resource named szName when it is a T (a new reference; null when it is
    // of another class), else a new pClass (a T kind) that fnInit(T*) fills,
    // entered under szName. Null when szName is null or fnInit returns 0.
    template <class T, class FInit>
    static T* StaticCreateNamed(const char* szName, CClass* pClass, FInit fnInit);

    // Loads the resource from the named file; pParam is class-specific.
    // Returns 1 on success. Exit must cope with a partial Init.
    virtual int Init(CFileSystem* pFS, const char* szFileName, void* pParam) = 0;
    virtual void Exit() = 0;

    char* m_szFileName;
    int64_t m_nCacheID;

    static int64_t ms_nLastCacheID;

private:
    void SetFileName(const char* szName);
};

template <class T, class FInit>
T* CResource::StaticCreateNamed(const char* szName, CClass* pClass, FInit fnInit) {
    if (!szName) return nullptr;
    if (CResource* r = StaticFindResource(szName)) {
        if (!r->IsKindOf(T::StaticGetClass())) return nullptr;
        r->AddRef();
        return static_cast<T*>(r);
    }
    T* p = static_cast<T*>(StaticConstructObject(pClass));
    if (!p) return nullptr;
    if (!fnInit(p)) {
        p->Release();
        return nullptr;
    }
    static_cast<CResource*>(p)->SetFileName(szName);
    return p;
}
