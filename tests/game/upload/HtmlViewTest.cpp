// The server's HTML answer in the upload dialog: layout into drawing steps,
// the code page choice, links, hover, scrolling, and hostile pages, all
// with the fixed metrics of a view without fonts (7 x 16 pixels).
#include <gtest/gtest.h>

#include <string>

#include "game/upload/HtmlView.h"

namespace {
// Feeds pages to CHtmlView::SetPage and inspects the recorded drawing steps instead of pixels.
// CountText and FindText look steps up by their text, and the tests then read colour, font and
// rectangle or aim mouse calls at them. Layout depends on the width alone; the visible height
// matters for scrolling and is passed to OnWheel. A page that is refused leaves no steps and gives
// a reason.
const int kWidth = 477, kHeight = 213;

// Compares the whole text of a step, not a part of it, so the count relies on the view recording
// one step per word.
int CountText(const CHtmlView& v, const std::string& sz) {
    int n = 0;
    for (const CHtmlView::Op& op : v.GetOps())
        if (op.nType == CHtmlView::OP_TEXT && v.GetOpText(op) == sz) ++n;
    return n;
}

// Returns the first match, or null. The pointer leads into the view's own list, so look the step
// up again after a call that may record the page anew, such as a hover change.
const CHtmlView::Op* FindText(const CHtmlView& v, const std::string& sz) {
    for (const CHtmlView::Op& op : v.GetOps())
        if (op.nType == CHtmlView::OP_TEXT && v.GetOpText(op) == sz) return &op;
    return nullptr;
}

int SetPage(CHtmlView& v, const std::string& sz, std::string* pReason = nullptr) {
    return v.SetPage(sz.data(), sz.size(), kWidth, pReason);
}

TEST(HtmlView, LaysOutTextTablesAndHidesWhatMustNotShow) {
    CHtmlView v;
    ASSERT_TRUE(SetPage(v,
                        "<html><head><title>T</title><style>td{color:#800000}</style>"
                        "<script>alert(1)</script></head><body bgcolor=white>"
                        "<h1>Rank</h1><p>Your rank is 3.</p>"
                        "<table><tr><td>1</td><td>Anna</td></tr><tr><td>2</td><td>Bob</td></tr></table>"
                        "<input value=hidden><img src=http://example.org/x.png></body></html>"));
    const CHtmlView::Op* pRank = FindText(v, "Rank");
    const CHtmlView::Op* pAnna = FindText(v, "Anna");
    const CHtmlView::Op* pBob = FindText(v, "Bob");
    ASSERT_TRUE(pRank && pAnna && pBob) << v.GetText();
    EXPECT_EQ(pRank->nFont, CHtmlView::FONT_BOLD);
    // The cell colour #800000 from the style sheet arrives with an opaque alpha byte in front,
    // giving 0xFF800000.
    EXPECT_EQ(pAnna->nColor, 0xFF800000u);
    // Table rows stack, cells of a row stand side by side.
    EXPECT_GT(pBob->rc.top, pAnna->rc.top);
    // Both names are in the second column, so they start at the same x although their rows differ.
    EXPECT_EQ(pAnna->rc.left, pBob->rc.left);
    EXPECT_LT(FindText(v, "1")->rc.left, pAnna->rc.left);
    std::string szText = v.GetText();
    // Script text, the value of an input field and the title must not reach the visible text.
    for (const char* sz : {"alert", "hidden", "T "}) EXPECT_EQ(szText.find(sz), std::string::npos) << sz;
    // The body's background is drawn first, under the text.
    ASSERT_FALSE(v.GetOps().empty());
    EXPECT_EQ(v.GetOps().front().nType, CHtmlView::OP_FILL);
    EXPECT_EQ(v.GetOps().front().nColor, 0xFFFFFFFFu);
}

TEST(HtmlView, LongTextWrapsInsideTheWidth) {
    CHtmlView v;
    std::string sz = "<p>";
    for (int i = 0; i < 200; ++i) sz += "word ";
    ASSERT_TRUE(SetPage(v, sz + "</p>"));
    EXPECT_EQ(CountText(v, "word"), 200);
    for (const CHtmlView::Op& op : v.GetOps()) EXPECT_LE(op.rc.right, kWidth);
    // At 7 pixels a character, "word " takes 35 pixels, so at most 13 words fit into 477. 200
    // words need at least 16 lines of 16 pixels, 256 in all, which is more than 213.
    EXPECT_GT(v.GetPageHeight(), kHeight);
}

TEST(HtmlView, CodePageIsWindows1252UnlessTheLatinPageSaysUtf8) {
    struct Case {
        const char* szPage;
        // The expected word is in Windows-1252 whatever the page was sent in: the UTF-8 bytes C3
        // BC become FC, and the euro sign E2 82 AC becomes 80.
        const char* szWord;
    } kCases[] = {
        {"<p>J\xfcrgen \x80</p>", "J\xfcrgen"},
        {"<p>J\xfcrgen \x80</p>", "\x80"},
        {"<meta charset=\"UTF-8\"><p>J\xc3\xbcrgen \xe2\x82\xac</p>", "J\xfcrgen"},
        {"<meta http-equiv=content-type content='text/html; charset=utf-8'><p>\xe2\x82\xac</p>", "\x80"},
        // A character the fonts cannot show.
        {"<meta charset=utf-8><p>\xe4\xb8\xad</p>", "?"},
    };
    for (const Case& c : kCases) {
        CHtmlView v;
        ASSERT_TRUE(SetPage(v, c.szPage)) << c.szPage;
        EXPECT_EQ(CountText(v, c.szWord), 1) << c.szPage << " -> " << v.GetText();
    }
    // Upper case, blanks around the equals sign and a missing hyphen still count as a declaration.
    // The number is the length of the text.
    EXPECT_TRUE(CHtmlView::StaticDeclaresUtf8("<META CHARSET = 'Utf8'>", 23));
    EXPECT_FALSE(CHtmlView::StaticDeclaresUtf8("<meta charset=iso-8859-1>", 25));
    // A lead byte at the very end has no continuation byte; the converter must not read on and
    // gives a question mark.
    EXPECT_EQ(CHtmlView::StaticUtf8ToCp1252("\xc3"), "?");
}

TEST(HtmlView, LinksAreBlueHoverShowsTheHandAndClicksGiveTheAddress) {
    CHtmlView v;
    // The origin, with its port, is put in front of addresses that start with a slash, as the
    // click below shows.
    v.SetOrigin("https://scores.example:8443");
    ASSERT_TRUE(SetPage(v,
                        "<style>a:hover{color:#ff0000}</style><p>See <a href=\"/highscore.php?t=SP\">table</a> "
                        "or <a href=\"javascript:alert(1)\">this</a>.</p>"));
    const CHtmlView::Op* pLink = FindText(v, "table");
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->nFont, CHtmlView::FONT_LINK);
    EXPECT_EQ(pLink->nColor, 0xFF0000C0u);
    int x = pLink->rc.left + 3, y = pLink->rc.top + 3;
    // Away from the link: the arrow.
    EXPECT_FALSE(v.OnMouseMove(x, y + 100));
    EXPECT_TRUE(v.OnMouseMove(x, y));
    EXPECT_TRUE(v.IsOverLink());
    // The hover style is recorded at once.
    EXPECT_EQ(FindText(v, "table")->nColor, 0xFFFF0000u);
    EXPECT_EQ(v.OnClick(x, y), "https://scores.example:8443/highscore.php?t=SP");
    // The return value tells whether the mouse is over a link, not whether something changed:
    // leaving the link changes its colour and still gives false.
    EXPECT_FALSE(v.OnMouseMove(x, y + 100));
    EXPECT_EQ(FindText(v, "table")->nColor, 0xFF0000C0u);
    const CHtmlView::Op* pOther = FindText(v, "this");
    ASSERT_NE(pOther, nullptr);
    // Handed out as it stands: the opener refuses it.
    EXPECT_EQ(v.OnClick(pOther->rc.left + 2, pOther->rc.top + 2), "javascript:alert(1)");
    EXPECT_EQ(v.OnClick(x, y + 100), "");
}

TEST(HtmlView, WheelScrollsWithinThePage) {
    CHtmlView v;
    std::string sz;
    for (int i = 0; i < 40; ++i) sz += "<p>line " + std::to_string(i) + "</p>";
    ASSERT_TRUE(SetPage(v, sz));
    // The furthest scroll position puts the end of the page at the lower edge of the visible area.
    int nMax = v.GetPageHeight() - kHeight;
    ASSERT_GT(nMax, 0);
    v.OnWheel(120, kHeight);
    EXPECT_EQ(v.GetScroll(), 0);
    v.OnWheel(-120, kHeight);
    EXPECT_EQ(v.GetScroll(), CHtmlView::WHEEL_STEP);
    // A thousand notches down stop at nMax instead of running past the page.
    v.OnWheel(-120 * 1000, kHeight);
    EXPECT_EQ(v.GetScroll(), nMax);
    // The largest int must neither overflow nor turn into a scroll down; it ends at the top.
    v.OnWheel(2147483647, kHeight);
    EXPECT_EQ(v.GetScroll(), 0);
}

TEST(HtmlView, HostilePagesAreRefusedOrBounded) {
    struct Case {
        std::string szPage;
        int bShown;
    };
    // One byte over the limit, so the size alone refuses this page.
    std::string szDeep, szWide, szQuadratic, szHuge(CHtmlView::MAX_PAGE_BYTES + 1, 'a');
    for (int i = 0; i < 3000; ++i) szDeep += "<div>";
    for (int i = 0; i < 3900; ++i) szWide += "<b>x</b>";
    // Formatting elements reopened in every new block: many nodes from few tags.
    for (int i = 0; i < 300; ++i) szQuadratic += "<b class=c" + std::to_string(i) + ">";
    for (int i = 0; i < 300; ++i) szQuadratic += "<p>x";
    // szWide holds more tags than szDeep but hardly nests, so it is shown. The last case gives its
    // length of 10 because the zero byte would otherwise end the string.
    Case kCases[] = {
        {"", 0},
        {szHuge, 0},
        {szDeep, 0},
        {szQuadratic, 0},
        {szWide, 1},
        {"<table><td><tr><th></table></td>x<<<>>>&#99999999;&bogus;</p></p>", 1},
        {"<div style='width:2147483647px;height:2147483647px;margin:-2147483647px;font-size:99999px'>x</div>", 1},
        {"<p style='border:99999999px solid red;padding:-5px'>x</p>", 1},
        {std::string("<p>a\0b</p>", 10), 1},
    };
    for (const Case& c : kCases) {
        CHtmlView v;
        std::string szReason;
        EXPECT_EQ(SetPage(v, c.szPage, &szReason), c.bShown) << c.szPage.substr(0, 60) << ": " << szReason;
        // A reason is given exactly when the page is refused, including for the empty page.
        EXPECT_EQ(szReason.empty(), c.bShown != 0) << c.szPage.substr(0, 60);
        EXPECT_LE(v.GetOps().size(), static_cast<size_t>(CHtmlView::MAX_OPS));
        EXPECT_LE(v.GetPageHeight(), CHtmlView::MAX_HEIGHT);
        // Scrolling, hovering and clicking must also work on a view whose page was refused and
        // which has no steps.
        v.OnWheel(-120 * 100, kHeight);
        v.OnMouseMove(5, 5);
        v.OnClick(5, 5);
        if (!c.bShown) {
            EXPECT_TRUE(v.GetOps().empty());
        }
    }
}
}  // namespace
