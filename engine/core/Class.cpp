/*
 * Keeps the class records through which classes are found by name and tested for kinship. Each
 * record points to its base, so IsA follows a single chain upwards, while StaticFindClass and
 * DumpClass scan the object table and pick out the entries whose own class is ms_Class.
 */
#include "engine/core/Class.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"

CClass CClass::ms_Class("CClass", sizeof(CClass), &CObject::ms_Class, &CClass::StaticConstructor);

void CClass::StaticConstructor(void* p) { ::new (p) CClass; }

CClass::CClass() : m_szName(nullptr), m_nObjectSize(0), m_pBaseClass(nullptr), m_pfnConstructor(nullptr) {
    // This mark is how the table scans tell a class record from other objects; without it the
    // record would be passed over.
    m_pClass = &ms_Class;
}

CClass::CClass(const char* szName, int nObjectSize, CClass* pBaseClass, PFN_CONSTRUCTOR pfnConstructor)
    : m_szName(EngineStrDup(szName)),
      m_nObjectSize(nObjectSize),
      m_pBaseClass(pBaseClass),
      m_pfnConstructor(pfnConstructor) {
    m_pClass = &ms_Class;
}

CClass::~CClass() {
    free(m_szName);
    m_szName = nullptr;
}

int CClass::IsA(CClass* pClass) const {
    // Starts at the base, not at the class itself: with C derived from B and B from A, C.IsA(A) is
    // 1 and C.IsA(C) is 0.
    for (CClass* c = m_pBaseClass; c; c = c->m_pBaseClass)
        if (c == pClass) return 1;
    return 0;
}

CClass* CClass::StaticFindClass(const char* szName) {
    if (!szName) return nullptr;
    for (int i = 0; i < StaticGetObjectCount(); ++i) {
        CObject* o = StaticGetObject(i);
        if (!o || o->GetClass() != &ms_Class) continue;
        CClass* c = static_cast<CClass*>(o);
        if (c->m_szName && strcmp(c->m_szName, szName) == 0) return c;
    }
    return nullptr;
}

// Prints pClass and everything derived from it, and returns the number of classes printed.
int CClass::DumpClass(CTextOutDevice* pOut, CClass* pClass, int nDepth) {
    char fmt[32];
    for (int i = 0; i < nDepth; ++i) pOut->Log(" ");
    int width = 11 - nDepth;
    if (width < 1) width = 1;
    // Builds the real format first: depth 2 gives "%-28s % 9d". The size column shrinks by the
    // indentation, so the sizes stay aligned.
    snprintf(fmt, sizeof fmt, "%%-28s %% %dd\n", width);
    pOut->Logf(fmt, pClass->m_szName ? pClass->m_szName : "", pClass->m_nObjectSize);
    int n = 1;
    for (int i = 0; i < StaticGetObjectCount(); ++i) {
        CObject* o = StaticGetObject(i);
        if (!o || o->GetClass() != &ms_Class) continue;
        CClass* c = static_cast<CClass*>(o);
        // Without the second test a record that is its own base would recurse forever.
        if (c->m_pBaseClass == pClass && c != pClass) n += DumpClass(pOut, c, nDepth + 1);
    }
    return n;
}


void CClass::StaticDumpClasses(CTextOutDevice* pOut) {
    if (!pOut) return;
    pOut->Log("Class                        Object Size\n");
    pOut->Log("---------------------------- -----------\n");
    int n = DumpClass(pOut, &CObject::ms_Class, 0);
    pOut->Log("---------------------------- -----------\n");
    pOut->Logf("%d classes found.\n", n);
}
