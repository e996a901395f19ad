// The upload dialog on a game without devices: opening by class name, the
// fields, closing, links, and what an upload without a score shows.
#include <gtest/gtest.h>

#include "engine/core/Class.h"
#include "engine/ui/Edit.h"
#include "game/shell/Kelvadon.h"
#include "game/upload/UploadDialog.h"
#include "tests/support/ScriptedInput.h"

namespace {
// Runs the upload dialog without a window system: a CKelvadon game is the owner, Open creates the
// fields, and scripted mouse input goes in through OnTick. The tests read back focus, message,
// cursor shape and scroll position. ShowPage either fills the HTML view or falls back to a
// message. Close must come before the dialog and its game are gone.
TEST(UploadDialog, OpensByClassNameWithEmptyFields) {
    CKelvadon game;
    CClass* pClass = CClass::StaticFindClass("CUploadDialog");
    ASSERT_NE(pClass, nullptr);
    // The class comes from a lookup by name, so its base is checked before the object is cast.
    ASSERT_TRUE(pClass->IsA(CWnd::StaticGetClass()));
    CUploadDialog* p = static_cast<CUploadDialog*>(CObject::StaticConstructObject(pClass));
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->Open(&game));
    EXPECT_TRUE(p->IsOpen());
    EXPECT_TRUE(p->IsUploadPossible());
    ASSERT_NE(p->GetUserField(), nullptr);
    EXPECT_EQ(CWnd::GetFocus(), p->GetUserField());
    EXPECT_EQ(p->GetPasswordField()->GetStyle() & CEdit::STYLE_PASSWORD, CEdit::STYLE_PASSWORD);
    // The score server's registration accepts the same limit: it refuses a name of 65 characters.
    EXPECT_EQ(p->GetUserField()->GetMaxLength(), 64u);
    // No score played: a clear message, the button stays.
    p->Upload();
    EXPECT_FALSE(p->GetMessage().empty());
    EXPECT_TRUE(p->IsUploadPossible());
    p->Close();
    EXPECT_FALSE(p->IsOpen());
    // The focus is a static of CWnd, so Close has to clear it; otherwise it would still point to a
    // field of the dialog deleted on the next line.
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
    delete p;
}

TEST(UploadDialog, HoverOverLinksShowsTheHandAndTheWheelScrollsThePage) {
    CKelvadon game;
    CUploadDialog dlg;
    ASSERT_TRUE(dlg.Open(&game));
    CScriptedInput input;
    // One simulated frame: put the mouse at a point, tick the dialog and read the cursor. Events
    // are cleared after the tick so that a wheel event added before a move acts just once.
    auto moveTo = [&](int x, int y) {
        input.m_Mouse = POINT{x, y};
        dlg.OnTick(&input);
        input.ClearEvents();
        return game.GetCursorShape();
    };
    RECT rcLink = dlg.GetControlRect(CUploadDialog::HIT_LINK2);
    EXPECT_EQ(moveTo(rcLink.left + 5, rcLink.top + 5), CGame::CURSOR_HAND);
    EXPECT_EQ(moveTo(rcLink.left - 5, rcLink.top + 5), CGame::CURSOR_ARROW);

    std::string szPage = "<p>Rank 3. <a href=\"/highscore.php\">Table</a></p>";
    // Sixty rows make the page taller than the answer area; a page that fits would have nothing to
    // scroll.
    for (int i = 0; i < 60; ++i) szPage += "<p>row " + std::to_string(i) + "</p>";
    dlg.ShowPage(szPage, "");
    ASSERT_TRUE(dlg.IsPageShown());
    RECT rcArea = dlg.GetAnswerRect();
    const CHtmlView::Op* pLink = nullptr;
    for (const CHtmlView::Op& op : dlg.GetHtmlView().GetOps())
        if (op.nType == CHtmlView::OP_TEXT && dlg.GetHtmlView().GetOpText(op) == "Table") pLink = &op;
    ASSERT_NE(pLink, nullptr);
    // Rectangles in the view are relative to the page, so the corner of the answer area is added.
    // The point is worked out before the mouse moves, because hovering can record the steps again
    // and leave pLink dangling.
    int x = rcArea.left + pLink->rc.left + 2, y = rcArea.top + pLink->rc.top + 2;
    EXPECT_EQ(moveTo(x, y), CGame::CURSOR_HAND);
    EXPECT_EQ(moveTo(x, y + 60), CGame::CURSOR_ARROW);
    input.Add(CInputDevice::EVENT_MOUSEWHEEL, -240);
    moveTo(x, y + 60);
    // One wheel notch is 120, so -240 scrolls down by two steps.
    EXPECT_EQ(dlg.GetHtmlView().GetScroll(), 2 * CHtmlView::WHEEL_STEP);
    // Outside the area the wheel does nothing.
    input.Add(CInputDevice::EVENT_MOUSEWHEEL, -240);
    moveTo(rcArea.left - 3, y);
    EXPECT_EQ(dlg.GetHtmlView().GetScroll(), 2 * CHtmlView::WHEEL_STEP);

    // A page the view refuses shows the message instead.
    std::string szDeep;
    // Nesting this deep makes the view refuse the page, so the second argument of ShowPage becomes
    // the message.
    for (int i = 0; i < 500; ++i) szDeep += "<div>";
    dlg.ShowPage(szDeep, "Stored.");
    EXPECT_FALSE(dlg.IsPageShown());
    EXPECT_EQ(dlg.GetMessage(), "Stored.");
    dlg.Close();
    EXPECT_EQ(game.GetCursorShape(), CGame::CURSOR_ARROW);
}

TEST(UploadDialog, OnlyWebLinksAreOpened) {
    for (const char* sz : {"file:///etc/passwd", "/usr/bin/xterm", "", "javascript:alert(1)", "http://a b",
                           "ftp://example.org/"})
        EXPECT_FALSE(CUploadDialog::StaticOpenLink(sz, nullptr)) << sz;
    EXPECT_FALSE(CUploadDialog::StaticOpenLink(nullptr, nullptr));
}
}  // namespace
