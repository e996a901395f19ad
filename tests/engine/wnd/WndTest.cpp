/*
 * Drives plain windows, edit fields and the console without a real screen, feeding them scripted
 * input and reading back their text, focus or draw calls. Input goes in through OnTick (Update for
 * the console), one step per call. Output is either copied out as text or taken from a recording
 * device, which notes each rectangle, surface and glyph in drawing order. The focus and the cursor
 * clock are static in CWnd and so shared between tests, which is why they are put back to null.
 * Layout tests use a small font of known glyph widths, so that expected positions can be added up
 * by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/Class.h"
#include "engine/core/Timer.h"
#include "engine/media/Font.h"
#include "engine/ui/Console.h"
#include "engine/ui/Edit.h"
#include "tests/engine/render/RenderFixtures.h"
#include "tests/engine/wnd/WndTestSupport.h"

// WndDrawTest::SetUp constructs the device through its class object, so the class needs this
// definition beside the ENGINE_DECLARE_CLASS in the support header.
ENGINE_IMPLEMENT_CLASS(CRecordingRender, CRenderDeviceSDL)

namespace {

const int KU = CInputDevice::EVENT_KEYUP;

// With a null parent the caller deletes the edit. With a parent, deleting the parent deletes it
// too, so the test must not.
CEdit* MakeEdit(CWnd* pParent, RECT rc, unsigned long nStyle, const char* szText = nullptr) {
    CEdit* e = new CEdit;
    e->CreateWnd(pParent, szText, rc, nStyle);
    return e;
}

std::string TextOf(CWnd* w) {
    // GetWindowTextA leaves the buffer untouched when a window has no text. Without the empty
    // initial value the string would then be built from indeterminate bytes.
    char buf[256] = "";
    w->GetWindowTextA(buf, sizeof buf);
    return buf;
}

// Types each character in its own update step.
void Type(CEdit* e, const char* sz) {
    for (; *sz; ++sz) {
        CScriptedInput in;
        // The cast keeps characters above 127 positive: where char is signed, '\xE4' would
        // otherwise arrive as -28 instead of 228.
        in.Add(CInputDevice::EVENT_CHAR, static_cast<unsigned char>(*sz));
        e->OnTick(&in);
    }
}

class WndTest : public ::testing::Test {
protected:
    // The focus is static, so without this it would carry over from one test into the next.
    void TearDown() override { CWnd::SetFocus(nullptr); }
};

TEST_F(WndTest, EditFiltersByLengthStyleAndCharacterSet) {
    struct Case {
        unsigned long style;
        const char* charset;
        const char* typed;
        const char* want;
    } cases[] = {
        {0, nullptr, "Hello World", "Hello World"},
        {0, nullptr, "a\tb\rc\x1b", "abc"},  // control characters never enter the field
        {CEdit::STYLE_NUMERIC, nullptr, "-12.5", "-12.5"},
        {CEdit::STYLE_NUMERIC, nullptr, "x1a2-b", "12"},  // letters refused anywhere, "-" only first
        {CEdit::STYLE_NUMERIC, nullptr, ".5", "5"},       // no point first
        {CEdit::STYLE_LOWER, nullptr, "MiX\xC4", "mix\xE4"},
        {CEdit::STYLE_UPPER, nullptr, "mix\xE4", "MIX\xC4"},
        {0, "abc", "abcdefcab", "abccab"},
        {CEdit::STYLE_UPPER, "ABC", "abd", "AB"},  // the set is checked after the case change
    };
    // A refused character is skipped and typing goes on: "abcdefcab" with the set "abc" loses d, e
    // and f and keeps the later c, a, b. The \xC4 and \xE4 cases show that the case change reaches
    // beyond ASCII.
    for (const Case& c : cases) {
        CEdit* e = MakeEdit(nullptr, RECT{0, 0, 100, 20}, c.style);
        if (c.charset) e->SetCharSet(c.charset);
        CWnd::SetFocus(e);
        Type(e, c.typed);
        EXPECT_EQ(TextOf(e), c.want) << c.typed;
        delete e;
    }
}

TEST_F(WndTest, EditLimitsBackspaceAndTakesOneQueuedCharacterPerStep) {
    CEdit* e = MakeEdit(nullptr, RECT{0, 0, 100, 20}, 0);
    // Sixteen characters are typed below, so the final f is the one refused.
    e->SetMaxLength(15);
    EXPECT_EQ(e->GetStyle(), unsigned(CEdit::STYLE_LEFT));
    EXPECT_EQ(e->GetCursor(), '|');
    CScriptedInput in;
    in.Chars("a");
    e->OnTick(&in);
    EXPECT_EQ(TextOf(e), "");  // without the focus nothing is typed
    CWnd::SetFocus(e);
    Type(e, "0123456789abcdef");
    EXPECT_EQ(TextOf(e), "0123456789abcde");
    Type(e, "\b\b");
    EXPECT_EQ(TextOf(e), "0123456789abc");
    // Both characters arrive in one step: x enters the text at once, while y waits inside the
    // edit.
    CScriptedInput two;
    two.Chars("xy");
    e->OnTick(&two);
    EXPECT_EQ(TextOf(e), "0123456789abcx");
    // This device holds no events, so the y that appears can only come from the edit's own queue.
    CScriptedInput none;
    e->OnTick(&none);
    EXPECT_EQ(TextOf(e), "0123456789abcxy") << "the second character waited for the next step";
    // Typing queued for a field that loses the focus is not typed later.
    Type(e, "\b\b");
    // The text is back to 13 characters. This step adds x and queues y again, then an unfocused
    // step runs before the focus returns. The result has 14 characters, one below the limit, so it
    // is not the length that keeps y out.
    e->OnTick(&two);
    CWnd::SetFocus(nullptr);
    e->OnTick(&none);
    CWnd::SetFocus(e);
    e->OnTick(&none);
    EXPECT_EQ(TextOf(e), "0123456789abcx");
    // Twenty backspaces meet 14 characters; the six left over must do nothing to an empty field.
    Type(e, std::string(20, '\b').c_str());
    EXPECT_EQ(TextOf(e), "");
    delete e;
}

TEST_F(WndTest, EditFitsItsInitialTextToTheStyle) {
    // Initial text is cut at the first refused character, unlike typing, which skips it: "12x3"
    // gives "12" here, while the same keys typed would give "123".
    struct Case {
        unsigned long style;
        const char* text;
        const char* want;
    } cases[] = {
        {CEdit::STYLE_LOWER, "ABC", "abc"},
        {CEdit::STYLE_UPPER, "abc", "ABC"},
        {CEdit::STYLE_NUMERIC, "12x3", "12"},
        {CEdit::STYLE_NUMERIC, "-4.5", "-4.5"},
    };
    for (const Case& c : cases) {
        CEdit* e = MakeEdit(nullptr, RECT{0, 0, 10, 10}, c.style, c.text);
        EXPECT_EQ(TextOf(e), c.want);
        delete e;
    }
    CEdit* p = MakeEdit(nullptr, RECT{0, 0, 10, 10}, CEdit::STYLE_PASSWORD, "abcd");
    char shown[16];
    EXPECT_EQ(p->GetShownText(shown, sizeof shown), 4);
    EXPECT_STREQ(shown, "****");
    // Four bytes hold three characters and the terminator, so the set "abcdef" comes back as "abc"
    // further down.
    char cs[4] = "old";
    p->GetCharSet(cs, sizeof cs);
    EXPECT_STREQ(cs, "old");  // no set: untouched
    p->SetCharSet("abcdef");
    p->GetCharSet(cs, sizeof cs);
    EXPECT_STREQ(cs, "abc");
    delete p;
}

TEST_F(WndTest, FocusByClickIncludingTheEdgesAndByTab) {
    CWnd* parent = new CWnd;
    RECT rp = {100, 100, 500, 400};
    parent->CreateWnd(nullptr, nullptr, rp, 0);
    CEdit* a = MakeEdit(parent, RECT{10, 10, 110, 30}, 0);
    CEdit* b = MakeEdit(parent, RECT{10, 40, 110, 60}, 0);
    CEdit* c = MakeEdit(parent, RECT{10, 70, 110, 90}, 0);
    RECT abs;
    // Child rectangles are relative to the parent. With the parent at 100,100, b's 10,40,110,60
    // becomes 110,140,210,160 from GetWindowRect, while GetClientRect still gives the left edge as
    // 10.
    b->GetWindowRect(abs);
    EXPECT_EQ(abs.left, 110);
    EXPECT_EQ(abs.bottom, 160);
    b->GetClientRect(abs);
    EXPECT_EQ(abs.left, 10);

    struct Case {
        int x, y;
        CWnd* want;
    } clicks[] = {
        {210, 160, b},  // b's right and bottom edges
        {110, 110, a},  // a's left and top
        {211, 161, parent},
        {600, 600, parent},  // outside everything: nothing changes
    };
    // The order of the cases matters: the click at 211,161 leaves the focus on the parent, and the
    // last one, outside the parent, must keep it there.
    for (const Case& k : clicks) {
        CScriptedInput in;
        in.Click(k.x, k.y);
        parent->OnTick(&in);
        EXPECT_EQ(CWnd::GetFocus(), k.want) << k.x << "," << k.y;
    }
    // A click of another button does not move the focus.
    CScriptedInput right;
    // The point 120,180 lies inside c, so a click that did count would move the focus there and
    // fail the check.
    right.m_Mouse = POINT{20 + 100, 80 + 100};
    right.Add(CInputDevice::EVENT_MOUSEDOWN, 1);
    parent->OnTick(&right);
    EXPECT_EQ(CWnd::GetFocus(), parent);

    // The focus starts on the parent, so the first Tab enters at the first child. The fourth wraps
    // from c back to a.
    CWnd* order[] = {a, b, c, a};
    for (CWnd* want : order) {
        CScriptedInput tab;
        tab.Add(KU, int(CInputDevice::KEY_TAB));
        parent->OnTick(&tab);
        EXPECT_EQ(CWnd::GetFocus(), want);
    }
    // The child a holds the focus at this moment, so the check also covers deleting a focused
    // window through its parent.
    delete parent;  // deletes the children too
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
}

TEST_F(WndTest, DestroyingAChildAndThenTheParent) {
    CWnd* parent = new CWnd;
    RECT r = {0, 0, 50, 50};
    parent->CreateWnd(nullptr, "parent", r, 0);
    CWnd* kids[3];
    for (CWnd*& k : kids) {
        k = new CWnd;
        k->CreateWnd(parent, nullptr, r, 0);
    }
    CWnd::SetFocus(kids[1]);
    // The middle child goes while it has the focus. Both the focus and the sibling chain must let
    // go of it, leaving kids[0] linked straight to kids[2].
    kids[1]->DestroyWindow();
    delete kids[1];
    EXPECT_EQ(CWnd::GetFocus(), nullptr);
    int n = 0;
    for (CWnd* c = parent->GetFirstChild(); c; c = c->GetNextSibling()) ++n;
    EXPECT_EQ(n, 2);
    EXPECT_EQ(parent->GetFirstChild()->GetNextSibling(), kids[2]);
    parent->DestroyWindow();
    EXPECT_EQ(parent->GetFirstChild(), nullptr);
    delete parent;

    // This window is never created with CreateWnd; its text can be set and read all the same.
    CWnd w;
    char buf[4] = "xyz";
    w.GetWindowTextA(buf, sizeof buf);
    EXPECT_STREQ(buf, "xyz");  // no text: untouched
    w.SetWindowTextA("longer");
    w.GetWindowTextA(buf, sizeof buf);
    EXPECT_STREQ(buf, "lon");
    w.SetWindowTextA(nullptr);
    EXPECT_EQ(TextOf(&w), "");
}

// Adds a font, its surface and a recording device to the focus cleanup. The glyph widths and
// source positions set up here are the basis of the numbers in the tests below.
class WndDrawTest : public WndTest {
protected:
    void SetUp() override {
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        std::vector<uint8_t> tga = MakeTga24(32, 16, [](int, int) -> uint32_t { return 0xFFFFFF; });
        // Made before the font, whose text refers to the surface by this name.
        m_pSurface = MakeSurface("wnd_font.tga", tga);
        ASSERT_NE(m_pSurface, nullptr);
        // 'A' 10 wide at x 0, '*' 6 wide at 10, '|' 2 wide at 16, '>' 5 at
        // 18, '_' 7 at 23.
        const char fnt[] = "font f 16 { surface wnd_font.tga { 41 0 0 10  2A 10 0 6  7C 16 0 2  3E 18 0 5  5F 23 0 7 } }";
        m_pFont = CFont::StaticCreateFromMemory("wnd.fnt", fnt, sizeof(fnt) - 1, nullptr);
        ASSERT_NE(m_pFont, nullptr);
        m_pDev = static_cast<CRecordingRender*>(CObject::StaticConstructObject(CRecordingRender::StaticGetClass()));
    }
    // Runs even when an ASSERT in SetUp fails, hence the null checks. The device and the font go
    // before the surface, and the video subsystem is shut down after all three.
    void TearDown() override {
        delete m_pDev;
        if (m_pFont) m_pFont->Release();
        if (m_pSurface) m_pSurface->Release();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        WndTest::TearDown();
    }
    std::vector<CRecordingRender::Call> Glyphs() {
        std::vector<CRecordingRender::Call> g;
        for (auto& c : m_pDev->calls)
            if (c.kind == 'g') g.push_back(c);
        return g;
    }
    CSurface* m_pSurface = nullptr;
    CFont* m_pFont = nullptr;
    CRecordingRender* m_pDev = nullptr;
};

TEST_F(WndDrawTest, BorderBackgroundThenChildren) {
    CWnd* parent = new CWnd;
    RECT rp = {100, 50, 300, 150};
    parent->CreateWnd(nullptr, nullptr, rp, 0);
    parent->SetBorderWidth(2);
    parent->SetBorderColor(0x11);
    parent->SetBKColor(0x22);
    CWnd* child = new CWnd;
    RECT rc = {10, 10, 20, 30};
    child->CreateWnd(parent, nullptr, rc, 0);
    // Counted beforehand because the fixture already holds references; only the change matters.
    int refs = m_pSurface->GetRefCount();
    child->SetBKSurface(m_pSurface);
    EXPECT_EQ(m_pSurface->GetRefCount(), refs + 1);
    parent->OnDraw(m_pDev);
    ASSERT_EQ(m_pDev->calls.size(), 3u);
    auto eq = [](const RECT& a, RECT b) { return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom; };
    EXPECT_EQ(m_pDev->calls[0].kind, 'r');
    EXPECT_TRUE(eq(m_pDev->calls[0].rc, RECT{100, 50, 300, 150}));
    EXPECT_EQ(m_pDev->calls[0].color, 0x11u);
    // The background is inset by the border width of 2 on each side.
    EXPECT_TRUE(eq(m_pDev->calls[1].rc, RECT{102, 52, 298, 148}));
    EXPECT_EQ(m_pDev->calls[1].color, 0x22u);
    EXPECT_EQ(m_pDev->calls[2].kind, 's');
    // The child's 10,10,20,30 is moved by the parent's corner 100,50. The border width is not
    // added.
    EXPECT_TRUE(eq(m_pDev->calls[2].rc, RECT{110, 60, 120, 80}));
    delete parent;
    EXPECT_EQ(m_pSurface->GetRefCount(), refs);  // the child gave its reference back
}

TEST_F(WndDrawTest, EditShowsStarsAndKeepsTheEndOfLongTextInView) {
    CEdit* pw = MakeEdit(nullptr, RECT{0, 0, 200, 20}, CEdit::STYLE_PASSWORD, "AAAA");
    pw->SetFont(m_pFont);
    pw->OnDraw(m_pDev);
    std::vector<CRecordingRender::Call> g = Glyphs();
    ASSERT_EQ(g.size(), 4u);
    for (auto& c : g) EXPECT_EQ(c.rc.right, 10) << "the source of the * glyph starts at 10";
    delete pw;

    // Glyphs() reads everything recorded so far, so the stars must go before the next field is
    // drawn.
    m_pDev->calls.clear();
    // 35 pixels for five 10-pixel letters: two stick out, three are dropped.
    CEdit* e = MakeEdit(nullptr, RECT{0, 0, 35, 20}, 0, "AAAAA");
    e->SetFont(m_pFont);
    e->OnDraw(m_pDev);
    EXPECT_EQ(Glyphs().size(), 2u);
    delete e;

    m_pDev->calls.clear();
    CEdit* hidden = MakeEdit(nullptr, RECT{0, 0, 35, 20}, CEdit::STYLE_NOTEXT, "AA");
    hidden->SetFont(m_pFont);
    hidden->OnDraw(m_pDev);
    EXPECT_TRUE(Glyphs().empty());
    delete hidden;
}

// A field that fits its width takes letters while they and the cursor fit
// inside the border; a focused empty field shows its cursor.
TEST_F(WndDrawTest, EditFitsItsWidthAndShowsTheCursorWhenEmpty) {
    // 40 wide, border 2: 36 inside; 'A' 10 and the cursor '|' 2 wide.
    CEdit* e = MakeEdit(nullptr, RECT{0, 0, 40, 20}, 0);
    // The font has to be set before typing, since the width rule measures the text with it.
    e->SetFont(m_pFont);
    e->SetBorderWidth(2);
    e->SetFitWidth(1);
    CWnd::SetFocus(e);
    Type(e, "AAAA");
    EXPECT_EQ(TextOf(e), "AAA") << "a fourth A and the cursor would need 42 pixels";
    Type(e, "\b_");
    EXPECT_EQ(TextOf(e), "AA_") << "a narrower letter still fits";
    // With the rule on, this A would be refused: 10 + 10 + 7 + 10 and the cursor's 2 make 39, more
    // than 36.
    e->SetFitWidth(0);
    Type(e, "A");
    EXPECT_EQ(TextOf(e), "AA_A") << "without the rule the field scrolls instead";

    // The cursor blinks on in the second half of every second.
    CTimer clock;
    // One step of 600000 microseconds puts the clock at 0.6 s, in the half of the second when the
    // cursor shows.
    clock.SetFixedStep(600000);
    clock.Init();
    clock.AdvanceFixedStep();
    CWnd::StaticSetClock(&clock);
    e->SetWindowTextA(nullptr);
    m_pDev->calls.clear();
    e->OnDraw(m_pDev);
    // The clock is a local variable, so the static pointer must be cleared before it goes out of
    // scope. Doing so ahead of the ASSERT covers an early return as well.
    CWnd::StaticSetClock(nullptr);
    std::vector<CRecordingRender::Call> g = Glyphs();
    ASSERT_EQ(g.size(), 1u) << "the cursor of the empty field";
    EXPECT_EQ(g[0].rc.right, 16) << "the source of the | glyph starts at 16";
    delete e;
}

TEST_F(WndDrawTest, ConsoleDrawsTheNewestRowsAboveTheInputLine) {
    CConsole con(nullptr);
    con.Log("A\nAA\n");  // three lines, the last one empty
    CScriptedInput in;
    in.Chars("A");
    con.Update(&in);
    struct G {
        int x, y, srcLeft;
    };
    // Draws at time t and reduces each glyph to its place and its source x, which the recorder
    // stores in rc.right.
    auto run = [&](int64_t t) {
        m_pDev->calls.clear();
        con.Draw(m_pDev, m_pFont, RECT{0, 0, 800, 600}, t);
        std::vector<G> g;
        for (auto& c : Glyphs()) g.push_back(G{c.rc.left, c.rc.top, c.rc.right});
        return g;
    };
    // 20 rows of 16 pixels: the input at row 19 (y 304), the three lines
    // right above it (the text moved down by 16 rows).
    std::vector<G> want = {{0, 256, 0}, {0, 272, 0}, {10, 272, 0}, {0, 304, 18}, {7, 304, 0}, {14, 304, 23}};
    // The log lines fall on y 256, 272 and 288, and the empty third one draws nothing. On the
    // input line the glyphs stand 7 pixels apart, whatever their own widths.
    std::vector<G> got = run(500000);  // odd half-second: cursor shown
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].x, want[i].x) << i;
        EXPECT_EQ(got[i].y, want[i].y) << i;
        EXPECT_EQ(got[i].srcLeft, want[i].srcLeft) << i;
    }
    EXPECT_EQ(run(1000000).size(), want.size() - 1);  // even: no cursor
}

}  // namespace
