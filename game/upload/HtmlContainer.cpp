/*
 * Lets litehtml lay out a page with the view's fonts and turns its drawing into a list of
 * operations kept by the CHtmlView. Load comes first and does the layout; Record then has the
 * document draw itself, while draw_text and AddFill append to the view's m_aOps. Outside Record
 * these callbacks add nothing. MouseMove and Click pass the pointer to the document, and a clicked
 * link comes back through on_anchor_click. Requests for images and imported style sheets are
 * answered with nothing.
 */
#include "game/upload/HtmlContainer.h"

#include <algorithm>
#include <climits>

#include "game/upload/HtmlView.h"

namespace {
// litehtml ships no default style sheet: this is ours, for the pages the
// score server sends (text, headings, lists, tables, links). Form controls
// and everything that would load or run something are not shown.
const char* const kMasterCss =
    "html, body, div, p, h1, h2, h3, h4, h5, h6, ul, ol, dl, dt, dd, blockquote, pre, center, form,"
    " address, header, footer, nav, section, article, main, aside, hr { display: block; }"
    "head, script, style, title, link, meta, noscript, template, iframe, object, embed, frame, frameset,"
    " input, select, textarea, button, img { display: none; }"
    "body { margin: 6px; color: #1a1a1a; background-color: #ffffff; font-family: sans-serif; font-size: 15px; }"
    "p, ul, ol, dl, blockquote { margin-top: 0.5em; margin-bottom: 0.5em; }"
    "h1 { font-size: 2em; font-weight: bold; margin-top: 0.3em; margin-bottom: 0.3em; }"
    "h2 { font-size: 1.5em; font-weight: bold; margin-top: 0.3em; margin-bottom: 0.3em; }"
    "h3, h4, h5, h6 { font-weight: bold; margin-top: 0.3em; margin-bottom: 0.3em; }"
    "ul, ol { padding-left: 24px; } ul { list-style-type: disc; } ol { list-style-type: decimal; }"
    "li { display: list-item; }"
    "table { display: table; border-spacing: 2px; }"
    "thead { display: table-header-group; } tbody { display: table-row-group; }"
    "tfoot { display: table-footer-group; } tr { display: table-row; }"
    "td, th { display: table-cell; padding: 1px 6px; }"
    "th { font-weight: bold; text-align: center; } caption { display: table-caption; text-align: center; }"
    "b, strong { font-weight: bold; } i, em { font-style: italic; } u { text-decoration: underline; }"
    "a { color: #0000c0; text-decoration: underline; cursor: pointer; }"
    "center { text-align: center; } pre { white-space: pre; }"
    "hr { border-top: 1px solid #808080; margin-top: 4px; margin-bottom: 4px; }";

// litehtml works in int; the page's numbers may lie anywhere in that range.
int Sum(int a, int b) {
    // Adds in 64 bits and clamps, because overflow of a signed int is undefined: INT_MAX plus 10
    // stays INT_MAX.
    long long n = static_cast<long long>(a) + b;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, n)));
}

// Turns position and size into edges. A negative size counts as 0, so right is never less than
// left.
RECT Rect(const litehtml::position& p) {
    return RECT{p.x, p.y, Sum(p.x, std::max(0, p.width)), Sum(p.y, std::max(0, p.height))};
}

// Rectangles that do not meet give an empty one instead of a reversed one: 0 to 10 and 20 to 30
// give left 20 and right 20. The callers rely on this when they test for emptiness with ==.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// Alpha goes into the top byte, then red, green and blue, so opaque red becomes 0xFFFF0000.
unsigned long Argb(const litehtml::web_color& c) {
    return (static_cast<unsigned long>(c.alpha) << 24) | (static_cast<unsigned long>(c.red) << 16) |
           (static_cast<unsigned long>(c.green) << 8) | c.blue;
}
}  // namespace

CHtmlContainer::CHtmlContainer(CHtmlView* pView) : m_pView(pView), m_bRecording(0) {
    m_context.load_master_stylesheet(kMasterCss);
}

int CHtmlContainer::Load(const std::string& szUtf8, int nWidth) {
    m_pDoc = litehtml::document::createFromUTF8(szUtf8.c_str(), this, &m_context);
    if (!m_pDoc) return 0;
    // The height and the drawing depend on this layout, so it has to happen before GetHeight or
    // Record is used.
    m_pDoc->render(nWidth);
    return 1;
}

int CHtmlContainer::GetHeight() const { return m_pDoc ? m_pDoc->height() : 0; }

// Replays the page through the drawing callbacks with m_bRecording set. The view's list and text
// pool are not emptied here, so new operations go behind those already there. The clip is at least
// 1 by 1, even for an empty page.
void CHtmlContainer::Record() {
    if (!m_pDoc) return;
    m_aClips.clear();
    m_bRecording = 1;
    litehtml::position clip(0, 0, std::max(1, m_pDoc->width()), std::max(1, m_pDoc->height()));
    m_pDoc->draw(0, 0, 0, &clip);
    m_bRecording = 0;
}

int CHtmlContainer::MouseMove(int x, int y) {
    if (!m_pDoc) return 0;
    litehtml::position::vector boxes;
    // Both pairs of coordinates are the same, so the point has to be given in page coordinates.
    // The boxes to redraw are dropped; only the answer whether something changed is kept.
    return m_pDoc->on_mouse_over(x, y, x, y, boxes) ? 1 : 0;
}

// Press and release at the same point make a click, during which litehtml may call
// on_anchor_click. Clearing m_szClicked first makes an empty result mean that no link was hit.
std::string CHtmlContainer::Click(int x, int y) {
    m_szClicked.clear();
    if (!m_pDoc) return m_szClicked;
    litehtml::position::vector boxes;
    m_pDoc->on_lbutton_down(x, y, x, y, boxes);
    m_pDoc->on_lbutton_up(x, y, x, y, boxes);
    return m_szClicked;
}

litehtml::uint_ptr CHtmlContainer::create_font(const litehtml::tchar_t*, int size, int weight, litehtml::font_style,
                                               unsigned int decoration, litehtml::font_metrics* fm) {
    // Bold and large text share the bold font: the fonts have one size each.
    Font f{weight >= 600 || size >= 20 ? CHtmlView::FONT_BOLD : CHtmlView::FONT_TEXT,
           (decoration & litehtml::font_decoration_underline) ? 1 : 0};
    m_aFonts.push_back(f);
    if (fm) {
        // The metrics come from the font really used, not from the requested size: a height of 20
        // gives ascent 16, descent 4 and x-height 10.
        int h = CHtmlView::StaticFontHeight(m_pView->m_apFonts[f.nFont]);
        fm->height = h;
        fm->ascent = h * 4 / 5;
        fm->descent = h - fm->ascent;
        fm->x_height = h / 2;
        fm->draw_spaces = f.bUnderline != 0;
    }
    // The handle is the index plus 1, so 0 is never a valid font. The readers subtract 1 after
    // checking the range.
    return m_aFonts.size();
}

// Fonts stay in the list, since removing one would shift the handles of those behind it.
void CHtmlContainer::delete_font(litehtml::uint_ptr) {}

int CHtmlContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    int nFont = hFont >= 1 && hFont <= m_aFonts.size() ? m_aFonts[hFont - 1].nFont : CHtmlView::FONT_TEXT;
    // The text has to be converted as in draw_text, or the measured width would not match the
    // bytes drawn.
    std::string sz = CHtmlView::StaticUtf8ToCp1252(text ? text : "");
    return CHtmlView::StaticTextWidth(m_pView->m_apFonts[nFont], sz.data(), sz.size());
}

void CHtmlContainer::draw_text(litehtml::uint_ptr, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                               litehtml::web_color color, const litehtml::position& pos) {
    if (!m_bRecording || !text || m_pView->m_aOps.size() >= CHtmlView::MAX_OPS) return;
    Font f = hFont >= 1 && hFont <= m_aFonts.size() ? m_aFonts[hFont - 1] : Font{CHtmlView::FONT_TEXT, 0};
    // The fonts are pictures in one colour each: text in the link colour (a
    // clear blue) takes the link font, whatever element it stands in.
    if (color.blue >= 128 && color.red < 96 && color.green < 96) f.nFont = CHtmlView::FONT_LINK;
    std::string sz = CHtmlView::StaticUtf8ToCp1252(text);
    CFont* pFont = m_pView->m_apFonts[f.nFont];
    int w = CHtmlView::StaticTextWidth(pFont, sz.data(), sz.size());
    int h = CHtmlView::StaticFontHeight(pFont);
    RECT rc{pos.x, pos.y, Sum(pos.x, w), Sum(pos.y, h)};
    RECT rcClip = Clip();
    RECT rcShown = Intersect(rc, rcClip);
    // Text that is clipped away entirely takes no operation and no room in the pool. Text that is
    // partly visible keeps its full rectangle beside the clip.
    if (rcShown.right == rcShown.left || rcShown.bottom == rcShown.top) return;
    // The pool size is read before the text is appended and so becomes its offset: with 100 bytes
    // in the pool, a text of 5 bytes is stored as 100 and 5.
    CHtmlView::Op op{CHtmlView::OP_TEXT, rc, rcClip, Argb(color), f.nFont,
                     static_cast<uint32_t>(m_pView->m_szTextPool.size()), static_cast<uint32_t>(sz.size())};
    m_pView->m_szTextPool += sz;
    m_pView->m_aOps.push_back(op);
    // The underline is one pixel high: for a bottom edge of 40 it fills row 38.
    if (f.bUnderline) AddFill(RECT{rc.left, Sum(rc.bottom, -2), rc.right, Sum(rc.bottom, -1)}, color);
}

// Whole-number arithmetic at 96 dots per inch: 12 points give 16 pixels, and 11 points give 14.
int CHtmlContainer::pt_to_px(int pt) const { return pt * 96 / 72; }

int CHtmlContainer::get_default_font_size() const { return 15; }

const litehtml::tchar_t* CHtmlContainer::get_default_font_name() const { return "sans-serif"; }

void CHtmlContainer::draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker& marker) {
    if (marker.marker_type == litehtml::list_style_type_none) return;
    // Numbered lists show numbers from litehtml's own text; every other kind a small square.
    RECT rc = Rect(marker.pos);
    // The square is half as large as the shorter side of the marker box and centred in it, but
    // never smaller than 2: a box of 20 by 20 gives a square of 10.
    int n = std::min(rc.right - rc.left, rc.bottom - rc.top) / 2;
    int cx = rc.left + (rc.right - rc.left) / 2, cy = rc.top + (rc.bottom - rc.top) / 2;
    AddFill(RECT{cx - n / 2, cy - n / 2, cx - n / 2 + std::max(n, 2), cy - n / 2 + std::max(n, 2)}, marker.color);
}

void CHtmlContainer::load_image(const litehtml::tchar_t*, const litehtml::tchar_t*, bool) {}

// A size of 0 keeps images from taking room in the layout.
void CHtmlContainer::get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*, litehtml::size& sz) {
    sz.width = 0;
    sz.height = 0;
}

void CHtmlContainer::draw_background(litehtml::uint_ptr, const litehtml::background_paint& bg) {
    // Only the colour is painted; a background image is ignored.
    AddFill(Rect(bg.clip_box), bg.color);
}

// Each side becomes a solid bar inside the box, whatever its line style, and rounded corners are
// drawn square. With the box's bottom edge at 100, a bottom border of 2 fills 98 to 100.
void CHtmlContainer::draw_borders(litehtml::uint_ptr, const litehtml::borders& b, const litehtml::position& p, bool) {
    RECT rc = Rect(p);
    auto side = [this](const litehtml::border& s, const RECT& r) {
        if (s.width > 0 && s.style != litehtml::border_style_none && s.style != litehtml::border_style_hidden)
            AddFill(r, s.color);
    };
    int l = std::max(0, b.left.width), t = std::max(0, b.top.width);
    int r = std::max(0, b.right.width), btm = std::max(0, b.bottom.width);
    side(b.top, RECT{rc.left, rc.top, rc.right, Sum(rc.top, t)});
    side(b.bottom, RECT{rc.left, Sum(rc.bottom, -btm), rc.right, rc.bottom});
    side(b.left, RECT{rc.left, rc.top, Sum(rc.left, l), rc.bottom});
    side(b.right, RECT{Sum(rc.right, -r), rc.top, rc.right, rc.bottom});
}

void CHtmlContainer::set_caption(const litehtml::tchar_t*) {}

void CHtmlContainer::set_base_url(const litehtml::tchar_t*) {}

void CHtmlContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}

void CHtmlContainer::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) {
    m_szClicked = url ? url : "";
}

void CHtmlContainer::set_cursor(const litehtml::tchar_t* cursor) { m_szCursor = cursor ? cursor : ""; }

void CHtmlContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    // ASCII only: the fonts' other letters are Windows-1252 bytes by now.
    for (size_t i = 0; i < text.size(); ++i) {
        char& c = text[i];
        // Only a space starts a new word, so capitalizing "one-two" gives "One-two".
        int bWordStart = i == 0 || text[i - 1] == ' ';
        if ((tt == litehtml::text_transform_uppercase || (tt == litehtml::text_transform_capitalize && bWordStart)) &&
            c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (tt == litehtml::text_transform_lowercase && c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

void CHtmlContainer::import_css(litehtml::tstring& text, const litehtml::tstring&, litehtml::tstring&) {
    // Nothing is fetched from elsewhere.
    text.clear();
}

void CHtmlContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) {
    RECT rc = Rect(pos);
    // Each entry is already cut to the one below it, so Clip needs to look only at the top, and
    // del_clip restores the outer clip by removing one entry.
    m_aClips.push_back(m_aClips.empty() ? rc : Intersect(rc, m_aClips.back()));
}

void CHtmlContainer::del_clip() {
    if (!m_aClips.empty()) m_aClips.pop_back();
}

void CHtmlContainer::get_client_rect(litehtml::position& client) const {
    client = litehtml::position(0, 0, m_pView->m_nWidth, CLIENT_HEIGHT);
}

std::shared_ptr<litehtml::element> CHtmlContainer::create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                                  const std::shared_ptr<litehtml::document>&) {
    // Null leaves the creation of the element to litehtml itself.
    return nullptr;
}

void CHtmlContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = m_pView->m_nWidth;
    media.height = media.device_height = CLIENT_HEIGHT;
    media.color = 8;
    media.color_index = 256;
    media.monochrome = 0;
    // Matches the 96 dots per inch used in pt_to_px.
    media.resolution = 96;
}

void CHtmlContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "en";
    culture.clear();
}

void CHtmlContainer::AddFill(const RECT& rc, const litehtml::web_color& c) {
    // Fully transparent colours are skipped, so elements without a background of their own do not
    // use up the limit of MAX_OPS.
    if (!m_bRecording || c.alpha == 0 || m_pView->m_aOps.size() >= CHtmlView::MAX_OPS) return;
    RECT rcClip = Clip();
    RECT r = Intersect(rc, rcClip);
    if (r.right == r.left || r.bottom == r.top) return;
    m_pView->m_aOps.push_back(CHtmlView::Op{CHtmlView::OP_FILL, rc, rcClip, Argb(c), 0, 0, 0});
}

RECT CHtmlContainer::Clip() const {
    // Even without a clip from the page, operations are bounded by the view's width and
    // MAX_HEIGHT; what lies wholly beyond is not recorded.
    RECT all{0, 0, m_pView->m_nWidth, CHtmlView::MAX_HEIGHT};
    return m_aClips.empty() ? all : Intersect(m_aClips.back(), all);
}
