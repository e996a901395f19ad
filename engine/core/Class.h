// Class records: one static CClass per registered class, built at program
// load. Records are objects themselves (class CClass) and sit in the object
// table; StaticFindClass looks them up by exact, case-sensitive name.
#pragma once

#include "engine/core/Object.h"

class CClass : public CObject {
public:
    static CClass ms_Class;
    static CClass* StaticGetClass() { return &ms_Class; }
    static void StaticConstructor(void* p);

    typedef void (*PFN_CONSTRUCTOR)(void*);

    CClass();
    CClass(const char* szName, int nObjectSize, CClass* pBaseClass, PFN_CONSTRUCTOR pfnConstructor);
    ~CClass() override;

    const char* GetName() const { return m_szName; }
    int GetObjectSize() const { return m_nObjectSize; }
    CClass* GetBaseClass() const { return m_pBaseClass; }
    PFN_CONSTRUCTOR GetConstructor() const { return m_pfnConstructor; }

    // 1 when pClass is found among this class's bases (a class is not "a" itself).
    int IsA(CClass* pClass) const;

    static CClass* StaticFindClass(const char* szName);
    static void StaticDumpClasses(CTextOutDevice* pOut);

private:
    static int DumpClass(CTextOutDevice* pOut, CClass* pClass, int nDepth);

    char* m_szName;
    int m_nObjectSize;
    CClass* m_pBaseClass;
    PFN_CONSTRUCTOR m_pfnConstructor;
};
