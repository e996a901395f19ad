// The upload dialog on a game without devices: opening by class name, the
// fields, closing, links, and what an upload without a score shows.
#include <gtest/gtest.h>

#include "engine/core/Class.h"
#include "engine/ui/Edit.h"
#include "game/shell/Kelvadon.h"
#include "game/upload/UploadDialog.h"

namespace {
TEST(UploadDialog, OpensByClassNameWithEmptyFields) {
    CKelvadon game;
    CClass* pClass = CClass::StaticFindClass("CUploadDialog");
    ASSERT_NE(pClass, nullptr);
    ASSERT_TRUE(pClass->IsA(CWnd::StaticGetClass()));
    CUploadDialog* p = static_cast<CUploadDialog*>(CObject::StaticConstructObject(pClass));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->Open(&game));
    EXPECT_TRUE(p->IsOpen());
    EXPECT_TRUE(p->IsUploadPossible());
    ASSERT_NE(p->GetUserField(), nullptr);
    EXPECT_EQ(CWnd::GetFocus(), p->GetUserField());
    EXPECT_EQ(p->GetPasswordField()->GetStyle() & CEdit::STYLE_PASSWORD, CEdit::STYLE_PASSWORD);
    EXPECT_EQ(p->GetUserField()->GetMaxLength(), 64u);
    // No score played: a clear message, the button stays.
    p->Upload();
    EXPECT_FALSE(p->GetMessage().empty());
    EXPECT_TRUE(p->IsUploadPossible());
    p->Close();
    EXPECT_FALSE(p->IsOpen());
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
    delete p;
}

TEST(UploadDialog, OnlyWebLinksAreOpened) {
    for (const char* sz : {"file:///etc/passwd", "/usr/bin/xterm", "", "javascript:alert(1)", "http://a b",
                           "ftp://example.org/"})
        EXPECT_FALSE(CUploadDialog::StaticOpenLink(sz, nullptr)) << sz;
    EXPECT_FALSE(CUploadDialog::StaticOpenLink(nullptr, nullptr));
}
}  // namespace
