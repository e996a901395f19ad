// CEdit: a one-line text entry field on a CWnd. While it has the focus it
// takes at most one typed character per update step from the input device's
// events (characters typed faster wait in a short queue for the next steps;
// the queue empties when the focus moves on), filtered by its style, its
// character set and its maximum length,
// and draws its text with a blinking cursor (also in an empty field, so that
// a focused field shows where typing goes), scrolled so that the end of the
// text stays visible. A field that fits its width refuses a character that
// would push the text and the cursor past its inner edge.
#pragma once

#include "engine/ui/Wnd.h"

class CEdit : public CWnd {
    ENGINE_DECLARE_CLASS(CEdit)

public:
    // Style bits. Alignment takes the first of STYLE_LEFT, STYLE_RIGHT,
    // STYLE_CENTER that is set.
    enum : unsigned long {
        STYLE_NOTEXT = 1,     // no text is drawn
        STYLE_CENTER = 2,
        STYLE_LEFT = 4,       // the default (a style of 0 becomes this)
        STYLE_LOWER = 8,      // typed and initial letters become lower case
        STYLE_NUMERIC = 16,   // first a digit or "-", then digits or "."
        STYLE_PASSWORD = 32,  // shown as one "*" per character
        STYLE_RIGHT = 64,
        STYLE_UPPER = 128,    // typed and initial letters become upper case
    };

    CEdit();
    ~CEdit() override;

    // As CWnd's; then the style, the cursor "|" and the initial text fitted
    // to the style.
    int CreateWnd(CWnd* pParent, const char* szText, RECT& rc, unsigned long nStyle) override;
    void OnTick(CInputDevice* pInput) override;
    void OnDraw(CRenderDevice* pDevice) override;

    // The characters that may be typed (copied); null allows any.
    void SetCharSet(const char* szCharSet);
    // Copies at most nSize - 1 characters, terminated; without a set the
    // buffer is left untouched.
    void GetCharSet(char* szBuffer, unsigned long nSize);
    // Most characters the text may hold; all bits set means no limit.
    void SetMaxLength(unsigned long nLength);
    unsigned long GetMaxLength();
    void SetCursor(char c);
    char GetCursor();
    // Non-zero: a character is refused when the text with it and the cursor
    // would be wider than the field inside its border (needs the font).
    void SetFitWidth(int bFit) { m_bFitWidth = bFit; }
    int GetFitWidth() const { return m_bFitWidth; }
    unsigned long GetStyle() const { return m_dwStyle; }
    // The text as the field shows it (one "*" per character for passwords),
    // at most nSize - 1 characters, terminated; returns the length.
    int GetShownText(char* szBuffer, unsigned nSize) const;

protected:
    // The character as the style turns it, or 0 when the field refuses it.
    int FilterChar(int c) const;

    unsigned int m_dwStyle;
    unsigned int m_dwMaxLength;
    char m_cCursor;
    char* m_szCharSet;

private:
    // Characters that arrived beyond one per step; more are dropped (a
    // paste of a whole paragraph does not stall the field for seconds).
    enum { QUEUE_SIZE = 64 };
    void TakeChar(int c);
    unsigned char m_acQueue[QUEUE_SIZE];
    int m_nQueued;
    int m_bFitWidth;
};
