// CHtmlView: the score server's HTML answer, laid out by litehtml and drawn
// with the engine's bitmap fonts and the render device, in the upload
// dialog's answer area.
//
// SetPage reads the page as Windows-1252 unless it declares UTF-8, refuses
// a page past the size, tag, node or depth limits (the view then stays
// empty and the caller shows a message instead), lays it out at the view's
// width and records what there is to draw as a list of filled rectangles
// and text runs in page coordinates (text already in the fonts' code page).
// Draw replays that list scrolled and clipped to the area, without
// allocating; the list is recorded again only when the mouse changes a
// hover style. No script runs, nothing is loaded from elsewhere (style
// sheets, images), and a click inside the page never navigates: it only
// hands out the link's address, for the system's browser.
//
// Three fonts draw all text: the body text, bold text (and large headings)
// and links; a missing font (a test without assets) gives fixed metrics.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Rect.h"

class CFont;
class CRenderDevice;
class CHtmlContainer;

class CHtmlView {
public:
    enum { FONT_TEXT = 0, FONT_BOLD, FONT_LINK, FONT_COUNT };
    // Bounds for a page from the network.
    enum {
        MAX_PAGE_BYTES = 256 * 1024,
        MAX_TAGS = 4000,      // start tags counted before parsing
        MAX_NODES = 20000,    // elements and texts after parsing
        MAX_DEPTH = 128,      // nesting of the parsed tree
        MAX_OPS = 20000,      // recorded drawing steps; more are dropped
        MAX_HEIGHT = 100000,  // pixels of page that can be scrolled to
        WHEEL_STEP = 40       // pixels per wheel notch
    };
    enum { OP_FILL = 0, OP_TEXT = 1 };

    // One recorded drawing step, in page pixels.
    struct Op {
        int nType;            // OP_*
        RECT rc;              // the filled box, or the text's box (font height)
        RECT rcClip;          // what the page lets it cover
        unsigned long nColor; // 0xAARRGGBB as the page asked
        int nFont;            // FONT_* of a text
        uint32_t nText, nLength;  // the text's bytes in the text pool
    };

    CHtmlView();
    ~CHtmlView();
    CHtmlView(const CHtmlView&) = delete;
    CHtmlView& operator=(const CHtmlView&) = delete;

    // Not new references: the fonts must outlive the view. Null is allowed.
    void SetFont(int nWhich, CFont* pFont);
    // The address that a link starting with "/" is taken relative to
    // ("https://host:port"); empty: such links are not resolved.
    void SetOrigin(const std::string& szOrigin) { m_szOrigin = szOrigin; }

    // Lays the page out nWidth pixels wide and shows it from its top. 1 when
    // shown; 0 (view emptied, *pszReason set when given) for a page that
    // is empty, too large or too deep, or that could not be laid out.
    int SetPage(const char* pData, size_t nLength, int nWidth, std::string* pszReason);
    void Clear();
    int HasPage() const { return m_pContainer != nullptr; }

    // Page height in pixels; the scroll position is kept in 0..height - view height.
    int GetPageHeight() const { return m_nHeight; }
    int GetScroll() const { return m_nScroll; }
    void ScrollBy(int nPixels, int nViewHeight);
    // A wheel event's value (120 a notch, positive away from the user).
    void OnWheel(int nValue, int nViewHeight);

    // The mouse at (x, y) relative to the view's top-left corner; a hover
    // style that changes is recorded at once. 1 when over a link.
    int OnMouseMove(int x, int y);
    int IsOverLink() const { return m_bOverLink; }
    // A press and release of the left button at (x, y); the address of the
    // link clicked (resolved against the origin), else empty.
    std::string OnClick(int x, int y);

    // The page scrolled and cut to rcArea.
    void Draw(CRenderDevice* pDevice, const RECT& rcArea) const;

    const std::vector<Op>& GetOps() const { return m_aOps; }
    // The text of an OP_TEXT step.
    std::string GetOpText(const Op& op) const { return m_szTextPool.substr(op.nText, op.nLength); }
    // The page's whole text in drawing order, runs separated by blanks (for
    // tests and the log).
    std::string GetText() const;

    // Width of Windows-1252 text in the font (fixed 7 pixels a character
    // for a null font) and the font's height (16 for null).
    static int StaticTextWidth(CFont* pFont, const char* szText, size_t nLength);
    static int StaticFontHeight(CFont* pFont);
    // 1 when the first KB of the page declares UTF-8 ("charset=utf-8").
    static int StaticDeclaresUtf8(const char* pData, size_t nLength);
    // Windows-1252 bytes to UTF-8 (zero bytes dropped), and back (characters
    // outside the code page become "?").
    static std::string StaticCp1252ToUtf8(const char* pData, size_t nLength);
    static std::string StaticUtf8ToCp1252(const char* szUtf8);

private:
    friend class CHtmlContainer;
    void Record();
    std::string Resolve(const std::string& szUrl) const;

    CFont* m_apFonts[FONT_COUNT];
    std::unique_ptr<CHtmlContainer> m_pContainer;  // the laid-out page, or null
    std::vector<Op> m_aOps;
    std::string m_szTextPool;
    std::string m_szOrigin;
    int m_nWidth, m_nHeight, m_nScroll;
    int m_bOverLink;
};
