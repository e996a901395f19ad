#include "engine/core/Object.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "engine/core/TextOutDevice.h"

// Both containers are constant-initialised, so they exist before any class
// record registers itself during dynamic initialisation.
CTArray<CObject*> CObject::ms_apObjects(8);
CTList<int> CObject::ms_lnObjIndices(8);

CClass CObject::ms_Class("CObject", sizeof(CObject), nullptr, &CObject::StaticConstructor);

// The object that StaticAllocObject prepared and whose constructor has not
// run yet. The constructor takes its table slot and class from here instead
// of relying on bytes written before construction, which the compiler may
// treat as dead stores.
namespace {
struct PendingAlloc {
    void* pStorage;
    CClass* pClass;
    int nIndex;
};
PendingAlloc g_pending = {nullptr, nullptr, -1};
}  // namespace

CClass* CObject::StaticGetClass() { return &ms_Class; }

void CObject::StaticConstructor(void* p) { ::new (p) CObject; }

void* CObject::StaticAllocObjectSized(CClass* pClass, size_t n) {
    size_t size = pClass ? static_cast<size_t>(pClass->GetObjectSize()) : sizeof(CObject);
    if (size < n) size = n;
    if (size < sizeof(CObject)) size = sizeof(CObject);
    void* mem = malloc(size);
    if (!mem) throw std::bad_alloc();
    // The storage takes its table slot now; the members are written by the
    // constructor from the pending record (writing them into storage that
    // holds no object yet is undefined and may be dropped as dead stores).
    g_pending.pStorage = mem;
    g_pending.pClass = pClass;
    g_pending.nIndex = TakeSlot(static_cast<CObject*>(mem));
    return mem;
}

CObject* CObject::StaticAllocObject(CClass* pClass) {
    if (!pClass) return nullptr;
    return static_cast<CObject*>(StaticAllocObjectSized(pClass, 0));
}

CObject* CObject::StaticConstructObject(CClass* pClass) {
    if (!pClass || !pClass->GetConstructor()) return nullptr;
    CObject* obj = StaticAllocObject(pClass);
    pClass->GetConstructor()(obj);
    return obj;
}

void CObject::StaticFreeObject(void* p) { free(p); }

CObject::CObject() {
    if (g_pending.pStorage == this) {
        m_pClass = g_pending.pClass;
        m_nIndex = g_pending.nIndex;
        m_nRefCount = 1;
        g_pending.pStorage = nullptr;
    } else {
        // Static, member or stack objects: they still get a slot so that
        // the table lists them, with the bare object class until a derived
        // constructor says otherwise.
        m_pClass = &ms_Class;
        AddToObjectArray();
    }
}

CObject::~CObject() {
    if (m_nIndex >= 0 && m_nIndex < ms_apObjects.GetCount() && ms_apObjects[m_nIndex] == this) {
        ms_apObjects[m_nIndex] = nullptr;
        ms_lnObjIndices.Append(m_nIndex);
    }
}

int CObject::TakeSlot(CObject* p) {
    if (ms_lnObjIndices.GetCount() > 0) {
        int i = ms_lnObjIndices.GetHead();
        ms_lnObjIndices.RemoveHead();
        ms_apObjects[i] = p;
        return i;
    }
    return ms_apObjects.Append(p);
}

void CObject::AddToObjectArray() {
    m_nIndex = TakeSlot(this);
    m_nRefCount = 1;
}

void CObject::AddRef() { ++m_nRefCount; }

void CObject::Release() {
    if (--m_nRefCount == 0) delete this;
}

int CObject::IsInstanceOf(CClass* pClass) const { return m_pClass == pClass; }

int CObject::IsKindOf(CClass* pClass) const {
    if (!pClass || !m_pClass) return 0;
    return m_pClass == pClass || m_pClass->IsA(pClass);
}

CObject* CObject::StaticGetObject(int i) {
    if (i < 0 || i >= ms_apObjects.GetCount()) return nullptr;
    return ms_apObjects[i];
}

int CObject::StaticGetObjectCount() { return ms_apObjects.GetCount(); }

void CObject::StaticDumpObjects(CTextOutDevice* pOut) {
    if (!pOut) return;
    // Addresses are printed in full (16 hexadecimal digits on 64-bit), the
    // header widened to match, so the columns stay aligned.
    pOut->Log("Index Address            Class                  \n");
    pOut->Log("----- ------------------ -----------------------\n");
    int n = 0;
    for (int i = 0; i < ms_apObjects.GetCount(); ++i) {
        CObject* o = ms_apObjects[i];
        if (!o) continue;
        const char* name = o->m_pClass ? o->m_pClass->GetName() : "?";
        pOut->Logf("% 5d 0x%0*" PRIxPTR " %-31s\n", i, static_cast<int>(sizeof(void*) * 2),
                   reinterpret_cast<uintptr_t>(o), name ? name : "?");
        ++n;
    }
    pOut->Log("----- ------------------ -----------------------\n");
    pOut->Logf("%d objects found.\n", n);
}
