/*
 * Exercises the object system through three small classes registered with the engine's class
 * macros: a resource whose load can be made to fail, an abstract device and its implementation.
 * The tests cover sharing of resources by name, reuse of object slots, class relations and the
 * text dumps. Objects live in one table shared by the whole process, so each test releases what it
 * creates and compares counts with values read beforehand.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Class.h"
#include "engine/core/Resource.h"
#include "engine/core/TextOutDevice.h"
#include "tests/support/CaptureOut.h"

namespace {

// Grows with every CTestResource that exits, in other tests too, so compare differences, not
// totals.
int g_nExitCalls = 0;

}  // namespace

class CTestResource : public CResource {
    ENGINE_DECLARE_CLASS(CTestResource)
public:
    // Makes Init report failure while nonzero. Being static, it affects every later load until it
    // is set back to 0.
    static int ms_bFail;

protected:
    int Init(CFileSystem*, const char*, void*) override { return ms_bFail ? 0 : 1; }
    void Exit() override { ++g_nExitCalls; }
};
int CTestResource::ms_bFail = 0;
ENGINE_IMPLEMENT_CLASS(CTestResource, CResource)

class CTestDevice : public CObject {
    ENGINE_DECLARE_CLASS(CTestDevice)
};
ENGINE_IMPLEMENT_ABSTRACT_CLASS(CTestDevice, CObject)

class CTestDeviceImpl : public CTestDevice {
    ENGINE_DECLARE_CLASS(CTestDeviceImpl)
public:
    int m_nValue = 42;
};
ENGINE_IMPLEMENT_CLASS(CTestDeviceImpl, CTestDevice)

TEST(ObjectModel, ResourcesAreSharedByNameIgnoringCase) {
    // The second request differs just in case, so it returns the same object with a count of 2 and
    // the first spelling as its file name. Each request needs its own Release.
    CResource* a = CResource::StaticConstructResource(CTestResource::StaticGetClass(), nullptr, "Data/Pic.TGA", nullptr);
    ASSERT_NE(a, nullptr);
    CResource* b = CResource::StaticConstructResource(CTestResource::StaticGetClass(), nullptr, "data/pic.tga", nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_STREQ(a->GetFileName(), "Data/Pic.TGA");
    int64_t id = a->GetCacheID();
    b->Release();
    a->Release();
    CResource* c = CResource::StaticConstructResource(CTestResource::StaticGetClass(), nullptr, "data/pic.tga", nullptr);
    ASSERT_NE(c, nullptr);
    // A higher cache ID shows that the name was loaded anew after the last Release, even if the
    // new object has the old address.
    EXPECT_GT(c->GetCacheID(), id);
    c->Release();
}

TEST(ObjectModel, FailedLoadFreesItsSlotAndExitsOnce) {
    int before = g_nExitCalls;
    int count = CObject::StaticGetObjectCount();
    CTestResource::ms_bFail = 1;
    CResource* r = CResource::StaticConstructResource(CTestResource::StaticGetClass(), nullptr, "missing", nullptr);
    CTestResource::ms_bFail = 0;
    EXPECT_EQ(r, nullptr);
    EXPECT_EQ(g_nExitCalls, before + 1);
    // The slot the failed object took is free again: the next object reuses it.
    CObject* o = CObject::StaticConstructObject(CObject::StaticGetClass());
    EXPECT_LE(o->GetIndex(), count);
    // The count covers table slots, not live objects. With a count of 10, an object at index 10
    // extends the table to 11, while one at index 4 fills a free slot and leaves 10.
    EXPECT_EQ(CObject::StaticGetObjectCount(), count + (o->GetIndex() == count ? 1 : 0));
    o->Release();
}

TEST(ObjectModel, NonResourceClassesAreRefused) {
    EXPECT_EQ(CResource::StaticConstructResource(nullptr, nullptr, "x", nullptr), nullptr);
    // The base class CResource is refused too, not just classes outside its tree.
    EXPECT_EQ(CResource::StaticConstructResource(CResource::StaticGetClass(), nullptr, "x", nullptr), nullptr);
    EXPECT_EQ(CResource::StaticConstructResource(CTestDeviceImpl::StaticGetClass(), nullptr, "x", nullptr), nullptr);
}

TEST(ObjectModel, KindAndIsA) {
    CObject* o = CObject::StaticConstructObject(CClass::StaticFindClass("CTestDeviceImpl"));
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(static_cast<CTestDeviceImpl*>(o)->m_nValue, 42);
    EXPECT_EQ(o->GetRefCount(), 1);
    EXPECT_TRUE(o->IsKindOf(CTestDeviceImpl::StaticGetClass()));
    EXPECT_TRUE(o->IsKindOf(CTestDevice::StaticGetClass()));
    EXPECT_TRUE(o->IsInstanceOf(CTestDeviceImpl::StaticGetClass()));
    EXPECT_FALSE(o->IsInstanceOf(CTestDevice::StaticGetClass()));
    // IsA looks at ancestors and excludes the class itself, whereas IsKindOf above accepts an
    // object's own class.
    EXPECT_FALSE(CTestDeviceImpl::StaticGetClass()->IsA(CTestDeviceImpl::StaticGetClass()));
    EXPECT_TRUE(CTestDeviceImpl::StaticGetClass()->IsA(CTestDevice::StaticGetClass()));
    // Class lookup is case-sensitive, unlike resource names.
    EXPECT_EQ(CClass::StaticFindClass("ctestdeviceimpl"), nullptr);
    o->Release();
}

// Slot 3 is freed before slot 5, so the next two objects must get them in that order; a last-in,
// first-out list would swap them. The exact matches need no older free slot to be left once the
// six objects exist.
TEST(ObjectModel, FreedIndicesAreReusedOldestFirst) {
    CObject* objs[6];
    for (auto& p : objs) p = new CTestDeviceImpl;
    int i3 = objs[3]->GetIndex(), i5 = objs[5]->GetIndex();
    objs[3]->Release();
    objs[5]->Release();
    CObject* x = new CTestDeviceImpl;
    CObject* y = new CTestDeviceImpl;
    EXPECT_EQ(x->GetIndex(), i3);
    EXPECT_EQ(y->GetIndex(), i5);
    EXPECT_EQ(CObject::StaticGetObject(i3), x);
    EXPECT_TRUE(x->IsInstanceOf(CTestDeviceImpl::StaticGetClass()));
    x->Release();
    y->Release();
    for (int k : {0, 1, 2, 4}) objs[k]->Release();
}

TEST(ObjectModel, ClassListIsATreeWithAlignedSizes) {
    CaptureOut out;
    CClass::StaticDumpClasses(&out);
    const std::string& t = out.text;
    ASSERT_EQ(t.rfind("Class                        Object Size\n", 0), 0u);
    size_t obj = t.find("CObject");
    ASSERT_NE(obj, std::string::npos);
    EXPECT_LT(obj, t.find("CClass"));
    EXPECT_NE(t.find("\n CClass "), std::string::npos);
    // Each level of inheritance indents by one space: CObject has none, CClass one, and
    // CTestDeviceImpl two, as it sits below CTestDevice.
    EXPECT_NE(t.find("\n  CTestDeviceImpl"), std::string::npos);
    // Every size line is 40 characters wide, whatever its depth.
    size_t line = t.find("\n CClass") + 1;
    // The search starts after the line feed, so the indent counts towards the 40 characters.
    EXPECT_EQ(t.find('\n', line) - line, 40u);
    EXPECT_NE(t.find(" classes found.\n"), std::string::npos);
}

TEST(ObjectModel, ObjectListPrintsFullPointers) {
    CObject* o = new CTestDeviceImpl;
    CaptureOut out;
    CObject::StaticDumpObjects(&out);
    char addr[64];
    // Padded to 16 hex digits, so an address cut to 32 bits in the dump would not match.
    snprintf(addr, sizeof addr, "0x%016llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(o)));
    EXPECT_NE(out.text.find(addr), std::string::npos) << out.text;
    EXPECT_NE(out.text.find(" objects found.\n"), std::string::npos);
    o->Release();
}
