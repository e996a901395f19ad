/*
 * Implements a one-line text field that takes input while it has the focus. OnTick collects
 * characters in a small queue and passes one per call to TakeChar, which handles backspace itself
 * and sends the rest through FilterChar before appending to m_szText. CreateWnd applies the style
 * to the initial text. OnDraw and GetShownText read the same string and put stars in its place for
 * password fields.
 */
#include "engine/ui/Edit.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/core/Class.h"
#include "engine/core/StringUtil.h"
#include "engine/core/Timer.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/media/Font.h"

ENGINE_IMPLEMENT_CLASS(CEdit, CWnd)

namespace {
// Letters of Windows-1252 beyond ASCII change case too (names with umlauts).
int LowerCP1252(int c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // Capitals at 0xC0 to 0xDE lie 32 below their small letters, so 0xC4 becomes 0xE4. 0xD7 is the
    // multiplication sign and has no case.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    // These three pairs are 16 apart: 0x8A becomes 0x9A. 0x9F and 0xFF form a pair of their own
    // with no regular distance.
    if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 16;
    if (c == 0x9F) return 0xFF;
    return c;
}

// The inverse of LowerCP1252. 0xF7 is the division sign, and 0xFF is left out of the range because
// its capital is 0x9F.
int UpperCP1252(int c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 32;
    if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 16;
    if (c == 0xFF) return 0x9F;
    return c;
}

// Password fields draw from this rather than allocating on the draw path.
const unsigned kStarCount = 1024;
const char* Stars() {
    static char s_acStars[kStarCount];
    // The initialiser of a static local runs once, so the array is filled on the first call. It
    // has no terminator, so users must pass a length of at most kStarCount.
    static bool s_bInit = (memset(s_acStars, '*', kStarCount), true);
    (void)s_bInit;
    return s_acStars;
}

unsigned TicksModulo1000() {
    // Without a clock set on CWnd the steady clock takes over, so the cursor blinks either way.
    if (CWnd::ms_pClock) return unsigned((CWnd::ms_pClock->GetTime() / 1000) % 1000);
    using namespace std::chrono;
    return unsigned(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() % 1000);
}

bool IsDigit(int c) { return c >= '0' && c <= '9'; }

int GlyphWidth(CFont* f, unsigned char c) {
    CFont::FindChar fc;
    // A character the font lacks counts as 0 pixels wide.
    if (!f->FindCharacter(c, &fc)) return 0;
    return fc.rect.right - fc.rect.left;
}
}  // namespace

CEdit::CEdit()
    : m_dwStyle(0), m_dwMaxLength(0xFFFFFFFFu), m_cCursor(0), m_szCharSet(nullptr), m_nQueued(0), m_bFitWidth(0) {}

CEdit::~CEdit() {
    free(m_szCharSet);
    m_szCharSet = nullptr;
}

int CEdit::CreateWnd(CWnd* pParent, const char* szText, RECT& rc, unsigned long nStyle) {
    CWnd::CreateWnd(pParent, szText, rc, nStyle);
    m_dwStyle = nStyle ? static_cast<unsigned int>(nStyle) : static_cast<unsigned int>(STYLE_LEFT);
    // This overwrites an earlier SetCursor, so another cursor character has to be set after
    // CreateWnd.
    m_cCursor = '|';
    if (m_szText) {
        unsigned char* p = reinterpret_cast<unsigned char*>(m_szText);
        if (m_dwStyle & STYLE_NUMERIC) {
            // The same rule as for typing, so that a field can show what a
            // player could have typed into it ("-5" stays).
            size_t i = 0;
            // The text is cut at the first character that breaks the rule: "12a3" becomes "12".
            for (; p[i]; ++i) {
                bool ok = i == 0 ? (IsDigit(p[i]) || p[i] == '-') : (IsDigit(p[i]) || p[i] == '.');
                if (!ok) break;
            }
            p[i] = 0;
        } else if (m_dwStyle & STYLE_LOWER) {
            for (; *p; ++p) *p = static_cast<unsigned char>(LowerCP1252(*p));
        } else if (m_dwStyle & STYLE_UPPER) {
            for (; *p; ++p) *p = static_cast<unsigned char>(UpperCP1252(*p));
        }
    }
    return 1;
}

void CEdit::SetCharSet(const char* szCharSet) {
    // Copied before the old set is freed, so the argument may point into the current set.
    char* copy = EngineStrDup(szCharSet);
    free(m_szCharSet);
    m_szCharSet = copy;
}

void CEdit::GetCharSet(char* szBuffer, unsigned long nSize) { EngineStrCopy(szBuffer, nSize, m_szCharSet); }

// Where unsigned long has 64 bits, a plain cast would wrap 0x100000000 to 0 and block all input,
// so larger values are held at the 32-bit maximum.
void CEdit::SetMaxLength(unsigned long n) { m_dwMaxLength = n > 0xFFFFFFFFul ? 0xFFFFFFFFu : static_cast<unsigned int>(n); }
unsigned long CEdit::GetMaxLength() { return m_dwMaxLength; }
void CEdit::SetCursor(char c) { m_cCursor = c; }
char CEdit::GetCursor() { return m_cCursor; }

// Returns the character to append, possibly with its case changed, or 0 to refuse it. The order
// matters: case is converted before the character set and the width are checked, so in a
// lower-case field a typed 'A' is looked up and measured as 'a'.
int CEdit::FilterChar(int c) const {
    size_t len = m_szText ? strlen(m_szText) : 0;
    if (len >= m_dwMaxLength) return 0;
    // Enter, Tab and the other control characters end or move the input;
    // a one-line field never holds them.
    if (c < 32 || c == 127) return 0;
    if (m_dwStyle & STYLE_NUMERIC) {
        bool ok = len == 0 ? (IsDigit(c) || c == '-') : (IsDigit(c) || c == '.');
        if (!ok) return 0;
    } else if (m_dwStyle & STYLE_LOWER) {
        c = LowerCP1252(c);
    } else if (m_dwStyle & STYLE_UPPER) {
        c = UpperCP1252(c);
    }
    // c is at least 32 here, so strchr cannot match the set's own terminator.
    if (m_szCharSet && !strchr(m_szCharSet, c)) return 0;
    if (m_bFitWidth && m_pFont) {
        const char* shown = m_szText ? m_szText : "";
        // Room for the cursor is included. In a window 100 wide with a border of 2, 96 pixels are
        // available: text of 80 plus a character of 8 and a cursor of 4 makes 92 and fits, but
        // another 8 makes 100 and is refused.
        int w = GlyphWidth(m_pFont, static_cast<unsigned char>(m_dwStyle & STYLE_PASSWORD ? '*' : c)) +
                GlyphWidth(m_pFont, static_cast<unsigned char>(m_cCursor));
        for (size_t i = 0; i < len; ++i)
            w += GlyphWidth(m_pFont, static_cast<unsigned char>(m_dwStyle & STYLE_PASSWORD ? '*' : shown[i]));
        int avail = (m_rcWindow.right - m_rcWindow.left) - 2 * static_cast<int>(m_dwBorderWidth);
        if (w > avail) return 0;
    }
    return c;
}

void CEdit::OnTick(CInputDevice* pInput) {
    CWnd::OnTick(pInput);
    // Characters still waiting are discarded when the focus is elsewhere, so they cannot turn up
    // once it returns.
    if (!pInput || ms_pFocus != this) {
        m_nQueued = 0;
        return;
    }
    for (CInputDevice::EventIterator it = pInput->BeginEvents(); it.IsValid(); it.Next()) {
        const CInputDevice::Event& e = it.Value();
        int c = e.nValue & 0xFF;
        // Backspace is queued like any letter, which keeps the typing order. Characters that
        // arrive while the queue is full are dropped.
        if (e.nType == CInputDevice::EVENT_CHAR && c && m_nQueued < QUEUE_SIZE)
            m_acQueue[m_nQueued++] = static_cast<unsigned char>(c);
    }
    if (m_nQueued == 0) return;
    // One character per update step, oldest first.
    int c = m_acQueue[0];
    // The ranges overlap, which memmove allows and memcpy does not.
    memmove(m_acQueue, m_acQueue + 1, static_cast<size_t>(m_nQueued - 1));
    --m_nQueued;
    TakeChar(c);
}

void CEdit::TakeChar(int c) {
    if (c == 8) {
        // Handled ahead of FilterChar, which refuses control characters and refuses everything
        // once the field is full.
        if (m_szText && *m_szText) m_szText[strlen(m_szText) - 1] = 0;
        return;
    }
    c = FilterChar(c);
    if (!c) return;
    size_t len = m_szText ? strlen(m_szText) : 0;
    // One byte for the character and one for the terminator. m_szText changes only on success, so
    // a failed realloc keeps the old text.
    char* p = static_cast<char*>(realloc(m_szText, len + 2));
    if (p) {
        p[len] = static_cast<char>(c);
        p[len + 1] = 0;
        m_szText = p;
    }
}

int CEdit::GetShownText(char* szBuffer, unsigned nSize) const {
    if (!szBuffer || nSize == 0) return 0;
    size_t len = m_szText ? strlen(m_szText) : 0;
    // Text that is too long is cut: with nSize 4, "hello" gives "hel" and the result 3.
    if (len > nSize - 1) len = nSize - 1;
    if (m_dwStyle & STYLE_PASSWORD) memset(szBuffer, '*', len);
    else if (len) memcpy(szBuffer, m_szText, len);
    szBuffer[len] = 0;
    return int(len);
}

void CEdit::OnDraw(CRenderDevice* pDevice) {
    CWnd::OnDraw(pDevice);
    if (!pDevice || (m_dwStyle & STYLE_NOTEXT) || !m_pFont) return;
    unsigned flags = CRenderDevice::TEXT_SINGLELINE | CRenderDevice::TEXT_VCENTER;
    // If several alignment bits are set, left wins over right and right over center.
    if (m_dwStyle & STYLE_LEFT) flags |= 1;
    else if (m_dwStyle & STYLE_RIGHT) flags |= CRenderDevice::TEXT_RIGHT;
    else if (m_dwStyle & STYLE_CENTER) flags |= CRenderDevice::TEXT_CENTER;

    size_t len = m_szText ? strlen(m_szText) : 0;
    const char* shown = m_szText ? m_szText : "";
    if (m_dwStyle & STYLE_PASSWORD) {
        shown = Stars();
        if (len > kStarCount) len = kStarCount;
    }

    RECT rc;
    GetWindowRect(rc);
    int b = int(m_dwBorderWidth);
    rc.left += b;
    rc.top += b;
    rc.right -= b;
    rc.bottom -= b;
    int avail = rc.right - rc.left;

    // Keep the end of the text in view: drop as many characters from the
    // front as stick out on the right, plus one.
    int total = 0, fitWidth = 0;
    size_t beyond = 0;
    // With five characters of 10 pixels and 35 available, the sums run 10 to 50, so beyond is 2
    // and fitWidth 30. Three characters are dropped, the remaining two take 20 pixels, and cursorX
    // is 30 - 10 = 20, right behind them.
    for (size_t i = 0; i < len; ++i) {
        total += GlyphWidth(m_pFont, static_cast<unsigned char>(shown[i]));
        if (total > avail) ++beyond;
        else fitWidth = total;
    }
    size_t drop = 0;
    int cursorX = total;
    if (total > avail) {
        // Capped for the case where not even the first character fits: all of them are dropped and
        // no text is drawn.
        drop = beyond + 1 > len ? len : beyond + 1;
        cursorX = fitWidth - GlyphWidth(m_pFont, static_cast<unsigned char>(shown[0]));
    }
    if (len > drop) pDevice->DrawText(shown + drop, unsigned(len - drop), m_pFont, &rc, flags, nullptr);

    // Visible in the latter half of each second, and only in the field that has the focus.
    if (ms_pFocus == this && TicksModulo1000() > 500) {
        RECT rcCursor = {rc.left + cursorX, rc.top, rc.right + cursorX, rc.bottom};
        pDevice->DrawText(&m_cCursor, 1, m_pFont, &rcCursor, flags, nullptr);
    }
}
