// Run-time object model. Every engine object is a reference-counted CObject
// that knows its class record and owns one slot of the global object table
// (listed by "objectlist"). Objects are allocated through their class record
// (StaticAllocObject / the class-specific operator new), start with a count of
// 1, and delete themselves when Release takes the count from 1 to 0.
// The table is not locked: objects live on the main thread.
//
// Registered classes use ENGINE_DECLARE_CLASS in their body and
// ENGINE_IMPLEMENT_CLASS (or ..._ABSTRACT_CLASS) in their .cpp.
#pragma once

#include <cstddef>
#include <new>

#include "engine/core/TArray.h"
#include "engine/core/TList.h"

class CClass;
class CTextOutDevice;

class CObject {
public:
    static CClass ms_Class;
    static CClass* StaticGetClass();
    static void StaticConstructor(void* p);

    // Allocates the class's object size (not cleared) and takes a table slot;
    // the class and the count of 1 are applied when the object is
    // constructed in that storage. Does not construct.
    static CObject* StaticAllocObject(CClass* pClass);
    // StaticAllocObject followed by the class's in-place constructor.
    static CObject* StaticConstructObject(CClass* pClass);
    // Storage of at least n bytes for a class-specific operator new.
    static void* StaticAllocObjectSized(CClass* pClass, size_t n);
    static void StaticFreeObject(void* p);

    static void* operator new(size_t n) { return StaticAllocObjectSized(&ms_Class, n); }
    static void* operator new(size_t, void* p) { return p; }
    static void operator delete(void* p) { StaticFreeObject(p); }
    static void operator delete(void*, void*) {}

    CObject();
    virtual ~CObject();
    virtual void AddRef();
    virtual void Release();

    CClass* GetClass() const { return m_pClass; }
    int GetIndex() const { return m_nIndex; }
    int GetRefCount() const { return m_nRefCount; }
    int IsInstanceOf(CClass* pClass) const;
    int IsKindOf(CClass* pClass) const;

    // Table entry i (null for a free slot or an index out of range).
    static CObject* StaticGetObject(int i);
    // Length of the table, free slots included.
    static int StaticGetObjectCount();
    static void StaticDumpObjects(CTextOutDevice* pOut);

protected:
    friend class CClass;
    void AddToObjectArray();
    static int TakeSlot(CObject* p);

    int m_nRefCount;
    CClass* m_pClass;
    int m_nIndex;

    static CTArray<CObject*> ms_apObjects;
    static CTList<int> ms_lnObjIndices;
};

#define ENGINE_DECLARE_CLASS(Name)                                                            \
public:                                                                                       \
    static CClass ms_Class;                                                                   \
    static CClass* StaticGetClass() { return &ms_Class; }                                     \
    static void StaticConstructor(void* p);                                                   \
    static void* operator new(size_t n) { return CObject::StaticAllocObjectSized(&ms_Class, n); } \
    static void* operator new(size_t, void* p) { return p; }                                  \
    static void operator delete(void* p) { CObject::StaticFreeObject(p); }                    \
    static void operator delete(void*, void*) {}

// A class that can be created by name: its record holds its own constructor.
#define ENGINE_IMPLEMENT_CLASS(Name, Base)                                           \
    CClass Name::ms_Class(#Name, sizeof(Name), Base::StaticGetClass(), &Name::StaticConstructor); \
    void Name::StaticConstructor(void* p) { ::new (p) Name; }

// An abstract interface: creating it by name builds only the CObject part.
#define ENGINE_IMPLEMENT_ABSTRACT_CLASS(Name, Base)                                  \
    CClass Name::ms_Class(#Name, sizeof(Name), Base::StaticGetClass(), &CObject::StaticConstructor); \
    void Name::StaticConstructor(void* p) { CObject::StaticConstructor(p); }

#include "engine/core/Class.h"
