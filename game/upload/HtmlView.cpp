/*
 * Turns the bytes of an HTML answer into a recorded list of fills and text runs, and replays that
 * list on the device with scrolling and clipping. SetPage checks size and tag count on the raw
 * bytes, converts them to UTF-8, has gumbo measure the tree, and then hands the text to a
 * CHtmlContainer, whose Record fills the op list and the text pool. Mouse input goes to the same
 * container with the scroll offset added. Ops refer to their text by offset into the pool, so list
 * and pool are emptied and refilled together.
 */
#include "game/upload/HtmlView.h"

#include <gumbo.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "engine/devices/RenderDevice.h"
#include "engine/media/Font.h"
#include "game/upload/HtmlContainer.h"

namespace {
// Unicode of the Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has none.
const unsigned short kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

const int kFixedWidth = 7, kFixedHeight = 16;

// Writes one to three bytes, enough for code points below 0x10000 and so for the whole
// Windows-1252 table. The euro sign 0x20AC comes out as E2 82 AC.
void AppendUtf8(unsigned u, std::string* pOut) {
    if (u < 0x80) {
        *pOut += static_cast<char>(u);
    } else if (u < 0x800) {
        *pOut += static_cast<char>(0xC0 | (u >> 6));
        *pOut += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        *pOut += static_cast<char>(0xE0 | (u >> 12));
        *pOut += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        *pOut += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Start tags in the raw text: an upper bound of the elements the parser
// makes from them, checked before any parsing.
size_t CountTags(const char* p, size_t n) {
    size_t nTags = 0;
    // Stopping one byte early keeps p[i + 1] inside the data, which need not end in a zero.
    // Closing tags and comments are not counted, since no letter follows their "<".
    for (size_t i = 0; i + 1 < n; ++i) {
        unsigned char c = static_cast<unsigned char>(p[i + 1]);
        if (p[i] == '<' && ((c | 0x20) >= 'a' && (c | 0x20) <= 'z')) ++nTags;
    }
    return nTags;
}

// Nodes and nesting of the parsed tree, walked without recursion; 0 when a
// limit is passed. litehtml lays the tree out recursively, so its depth is
// bounded before litehtml sees it.
int TreeWithinLimits(const std::string& szUtf8, std::string* pszReason) {
    GumboOutput* pOut = gumbo_parse_with_options(&kGumboDefaultOptions, szUtf8.data(), szUtf8.size());
    if (!pOut) {
        *pszReason = "the page could not be parsed";
        return 0;
    }
    // Pairs of node and depth on the heap replace the call stack, so deep nesting cannot exhaust
    // it here. The document itself is at depth 0 and counts as the first node.
    std::vector<std::pair<const GumboNode*, int>> aStack{{pOut->document, 0}};
    size_t nNodes = 0;
    int bOk = 1;
    while (!aStack.empty() && bOk) {
        std::pair<const GumboNode*, int> e = aStack.back();
        aStack.pop_back();
        if (++nNodes > CHtmlView::MAX_NODES) {
            *pszReason = "the page has too many elements";
            bOk = 0;
        } else if (e.second > CHtmlView::MAX_DEPTH) {
            *pszReason = "the page is nested too deeply";
            bOk = 0;
        }
        // Other node types keep a null child list and end their branch. v is a union, so the
        // member read must match the type.
        const GumboVector* pChildren = nullptr;
        if (e.first->type == GUMBO_NODE_DOCUMENT) pChildren = &e.first->v.document.children;
        else if (e.first->type == GUMBO_NODE_ELEMENT || e.first->type == GUMBO_NODE_TEMPLATE)
            pChildren = &e.first->v.element.children;
        for (unsigned i = 0; bOk && pChildren && i < pChildren->length; ++i)
            aStack.push_back({static_cast<const GumboNode*>(pChildren->data[i]), e.second + 1});
    }
    // Both limits leave the loop through bOk and not by a return, so the gumbo tree is freed here
    // on refusal too.
    gumbo_destroy_output(&kGumboDefaultOptions, pOut);
    return bOk;
}

int64_t Clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

CHtmlView::CHtmlView() : m_nWidth(0), m_nHeight(0), m_nScroll(0), m_bOverLink(0) {
    for (CFont*& p : m_apFonts) p = nullptr;
}

// Defined here because unique_ptr needs the complete CHtmlContainer to delete it, and the header
// only declares that class.
CHtmlView::~CHtmlView() = default;

// An index outside the table is ignored. Nothing is laid out or recorded again, so a page already
// set keeps its positions.
void CHtmlView::SetFont(int nWhich, CFont* pFont) {
    if (nWhich >= 0 && nWhich < FONT_COUNT) m_apFonts[nWhich] = pFont;
}

// Fonts, origin and width survive, as they belong to the view and not to the page.
void CHtmlView::Clear() {
    m_pContainer.reset();
    m_aOps.clear();
    m_szTextPool.clear();
    m_nHeight = m_nScroll = 0;
    m_bOverLink = 0;
}

int CHtmlView::SetPage(const char* pData, size_t nLength, int nWidth, std::string* pszReason) {
    std::string szReason;
    Clear();
    m_nWidth = std::max(1, std::min(nWidth, 4096));
    // The order matters: the null test guards the reads in CountTags, and the size test bounds how
    // much it scans.
    if (!pData || nLength == 0) szReason = "the page is empty";
    else if (nLength > MAX_PAGE_BYTES) szReason = "the page is too large";
    else if (CountTags(pData, nLength) > MAX_TAGS) szReason = "the page has too many elements";
    if (szReason.empty()) {
        std::string szUtf8;
        if (StaticDeclaresUtf8(pData, nLength)) {
            // litehtml takes a terminated text; a zero byte would cut it short.
            for (size_t i = 0; i < nLength; ++i)
                if (pData[i]) szUtf8 += pData[i];
        } else {
            szUtf8 = StaticCp1252ToUtf8(pData, nLength);
        }
        if (TreeWithinLimits(szUtf8, &szReason)) {
            // litehtml reports trouble only by throwing; none of it leaves here.
            try {
                std::unique_ptr<CHtmlContainer> p(new CHtmlContainer(this));
                // The container stays in a local pointer until Load succeeds, so a failed layout
                // never counts as a page. It must be moved into m_pContainer before Record, which
                // returns at once while that is null.
                if (p->Load(szUtf8, m_nWidth)) {
                    m_pContainer = std::move(p);
                    m_nHeight = std::max(0, std::min(m_pContainer->GetHeight(), static_cast<int>(MAX_HEIGHT)));
                    Record();
                } else {
                    szReason = "the page could not be laid out";
                }
            } catch (const std::exception&) {
                // The exception may come after the container was moved in, so the whole view is
                // emptied again.
                Clear();
                szReason = "the page could not be laid out";
            }
        }
    }
    if (pszReason) *pszReason = szReason;
    return m_pContainer != nullptr;
}

// A failure part way drops the partial list and its pool, but the laid-out page and the scroll
// position stay.
void CHtmlView::Record() {
    m_aOps.clear();
    m_szTextPool.clear();
    if (!m_pContainer) return;
    try {
        m_pContainer->Record();
    } catch (const std::exception&) {
        m_aOps.clear();
        m_szTextPool.clear();
    }
}

void CHtmlView::ScrollBy(int nPixels, int nViewHeight) {
    // A page of 1000 pixels in a view of 300 scrolls from 0 to 700; a page shorter than the view
    // stays at 0. The sums are done in 64 bits so that a large step cannot overflow before the
    // clamp.
    int64_t nMax = std::max<int64_t>(0, int64_t(m_nHeight) - std::max(0, nViewHeight));
    m_nScroll = static_cast<int>(Clamp64(int64_t(m_nScroll) + nPixels, 0, nMax));
}

void CHtmlView::OnWheel(int nValue, int nViewHeight) {
    // Away from the user (positive) moves the page down into view, as in a browser.
    int64_t n = -int64_t(nValue) * WHEEL_STEP / 120;
    // Fine wheel steps would be lost in the division: a value of 2 gives -80 / 120 = 0 and becomes
    // -1, so each event that isn't zero asks for at least one pixel.
    if (n == 0 && nValue != 0) n = nValue > 0 ? -1 : 1;
    ScrollBy(static_cast<int>(Clamp64(n, -MAX_HEIGHT, MAX_HEIGHT)), nViewHeight);
}

int CHtmlView::OnMouseMove(int x, int y) {
    if (!m_pContainer) return m_bOverLink = 0;
    try {
        if (m_pContainer->MouseMove(x, y + m_nScroll)) Record();
    } catch (const std::exception&) {
        return m_bOverLink = 0;
    }
    m_bOverLink = m_pContainer->GetCursor() == "pointer";
    return m_bOverLink;
}

std::string CHtmlView::OnClick(int x, int y) {
    if (!m_pContainer) return std::string();
    std::string szUrl;
    try {
        szUrl = m_pContainer->Click(x, y + m_nScroll);
        // A click may change a style (":active") as a move does.
        Record();
    } catch (const std::exception&) {
        return std::string();
    }
    return Resolve(szUrl);
}

std::string CHtmlView::Resolve(const std::string& szUrl) const {
    // With an origin set, "/top" becomes the origin followed by "/top". An address starting with
    // "//" names its own host and is left alone, as are full addresses and a lone "/".
    if (szUrl.size() > 1 && szUrl[0] == '/' && szUrl[1] != '/' && !m_szOrigin.empty()) return m_szOrigin + szUrl;
    return szUrl;
}

void CHtmlView::Draw(CRenderDevice* pDevice, const RECT& rcArea) const {
    if (!pDevice) return;
    const int64_t dx = rcArea.left, dy = int64_t(rcArea.top) - m_nScroll;
    for (const Op& op : m_aOps) {
        // Screen boxes in 64 bits: page numbers may lie anywhere in the int range.
        int64_t l = op.rc.left + dx, t = op.rc.top + dy, r = op.rc.right + dx, b = op.rc.bottom + dy;
        // The visible box is the overlap of the op's own box, its clip and the area, all moved to
        // screen coordinates first.
        int64_t cl = std::max<int64_t>(op.rcClip.left + dx, rcArea.left);
        int64_t ct = std::max<int64_t>(op.rcClip.top + dy, rcArea.top);
        int64_t cr = std::min<int64_t>(op.rcClip.right + dx, rcArea.right);
        int64_t cb = std::min<int64_t>(op.rcClip.bottom + dy, rcArea.bottom);
        RECT box{static_cast<int>(std::max(l, cl)), static_cast<int>(std::max(t, ct)),
                 static_cast<int>(std::min(r, cr)), static_cast<int>(std::min(b, cb))};
        // Skipping empty overlaps also keeps the unsigned width and height below from wrapping.
        if (box.right <= box.left || box.bottom <= box.top) continue;
        if (op.nType == OP_FILL) {
            pDevice->DrawRect(box.left, box.top, static_cast<unsigned>(box.right - box.left),
                              static_cast<unsigned>(box.bottom - box.top), pDevice->ColorToBBColor(op.nColor));
        } else if (m_apFonts[op.nFont]) {
            // The offset is zero or negative and tells how much of the run lies before the cut
            // box: a run starting at 90 in a box cut at 100 gets -10.
            POINT off{static_cast<int>(l - box.left), static_cast<int>(t - box.top)};
            pDevice->DrawText(m_szTextPool.data() + op.nText, op.nLength, m_apFonts[op.nFont], &box,
                              CRenderDevice::TEXT_SINGLELINE, &off);
        }
    }
}

std::string CHtmlView::GetText() const {
    std::string sz;
    for (const Op& op : m_aOps) {
        if (op.nType != OP_TEXT) continue;
        if (!sz.empty()) sz += ' ';
        sz.append(m_szTextPool, op.nText, op.nLength);
    }
    return sz;
}

int CHtmlView::StaticTextWidth(CFont* pFont, const char* szText, size_t nLength) {
    // The length is capped before the multiplication, so the product stays within an int.
    if (!pFont) return static_cast<int>(std::min<size_t>(nLength, 1 << 20)) * kFixedWidth;
    int64_t w = 0;
    for (size_t i = 0; i < nLength; ++i) {
        CFont::FindChar fc;
        // Characters that the font lacks add no width.
        if (pFont->FindCharacter(static_cast<unsigned char>(szText[i]), &fc)) w += fc.rect.right - fc.rect.left;
    }
    return static_cast<int>(std::min<int64_t>(w, 1 << 28));
}

int CHtmlView::StaticFontHeight(CFont* pFont) {
    return pFont && pFont->GetHeight() > 0 ? static_cast<int>(pFont->GetHeight()) : kFixedHeight;
}

int CHtmlView::StaticDeclaresUtf8(const char* pData, size_t nLength) {
    std::string sz(pData, std::min<size_t>(nLength, 1024));
    for (char& c : sz) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    for (size_t at = sz.find("charset"); at != std::string::npos; at = sz.find("charset", at + 1)) {
        // Skips the seven letters of "charset", then blanks, equals sign and quotes. The extra
        // test of sz[i] is needed because strchr also finds the terminating zero.
        size_t i = at + 7;
        while (i < sz.size() && strchr(" \t\r\n=\"'", sz[i]) && sz[i]) ++i;
        if (sz.compare(i, 5, "utf-8") == 0 || sz.compare(i, 4, "utf8") == 0) return 1;
    }
    return 0;
}

std::string CHtmlView::StaticCp1252ToUtf8(const char* pData, size_t nLength) {
    std::string out;
    out.reserve(nLength + nLength / 4);
    for (size_t i = 0; i < nLength; ++i) {
        unsigned char c = static_cast<unsigned char>(pData[i]);
        if (c == 0) continue;
        unsigned u = c;
        // Byte 0x80 becomes 0x20AC, while 0x81 has no character and becomes "?". Bytes from 0xA0
        // up equal their Unicode numbers and need no table.
        if (c >= 0x80 && c < 0xA0) u = kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : '?';
        AppendUtf8(u, &out);
    }
    return out;
}

std::string CHtmlView::StaticUtf8ToCp1252(const char* szUtf8) {
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(szUtf8);
    while (*p) {
        unsigned u = *p, nMore = 0;
        if (u < 0x80) nMore = 0;
        else if ((u & 0xE0) == 0xC0) nMore = 1, u &= 0x1F;
        else if ((u & 0xF0) == 0xE0) nMore = 2, u &= 0x0F;
        else if ((u & 0xF8) == 0xF0) nMore = 3, u &= 0x07;
        else u = '?', nMore = 0;
        ++p;
        // Folds in six bits per following byte: C3 A9 gives 3 * 64 + 41 = 0xE9. A byte that
        // doesn't continue the sequence is left for the next round, and as the terminating zero is
        // such a byte, a cut-off sequence cannot run past the end.
        for (unsigned k = 0; k < nMore; ++k, ++p) {
            if ((*p & 0xC0) != 0x80) {
                u = '?';
                break;
            }
            u = (u << 6) | (*p & 0x3F);
        }
        char c = '?';
        // Numbers 0x80 to 0x9F are control codes in Unicode, so they take the table search with
        // the rest and end as "?".
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            c = static_cast<char>(u);
        } else {
            for (int i = 0; i < 32; ++i)
                if (kCp1252High[i] == u) c = static_cast<char>(0x80 + i);
        }
        out += c;
    }
    return out;
}
