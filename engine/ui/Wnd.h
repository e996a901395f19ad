// CWnd: the engine's own lightweight window, unrelated to the operating
// system's windows: a rectangle with a background colour or picture, an
// optional border, a text, a font and child windows. The game feeds it the
// input device's events once per update step (OnTick) and draws it once per
// frame (OnDraw) through the render device. One window at a time has the
// keyboard focus (ms_pFocus); a click of button 0 inside a window that does
// not have it takes it, and releasing Tab moves it among a parent's
// children. A window owns its children: destroying or deleting it deletes
// them. Main thread only.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Rect.h"

class CFont;
class CTimer;
class CInputDevice;
class CRenderDevice;
class CSurface;

class CWnd : public CObject {
    ENGINE_DECLARE_CLASS(CWnd)

public:
    CWnd();
    ~CWnd() override;

    // Appends the window to pParent's children (null: a top window), copies
    // szText (may be null) and stores rc, relative to the parent's top left
    // corner. CWnd ignores nStyle. Returns 1.
    virtual int CreateWnd(CWnd* pParent, const char* szText, RECT& rc, unsigned long nStyle);
    // Destroys and deletes every child, then leaves the parent's child list.
    virtual void DestroyWindow();
    // The font is not owned.
    virtual CFont* GetFont();
    virtual void SetFont(CFont* pFont);
    // Copies at most nSize - 1 characters, terminated; without a text the
    // buffer is left untouched.
    virtual void GetWindowTextA(char* szBuffer, unsigned int nSize);
    // Copies the text; null clears it.
    virtual void SetWindowTextA(const char* szText);
    // The absolute rectangle (moved by the parents' positions).
    virtual void GetWindowRect(RECT& rc);
    // The rectangle as stored (relative to the parent).
    virtual void GetClientRect(RECT& rc);
    // Colours are back-buffer values (CRenderDevice::ColorToBBColor).
    virtual void SetBKColor(unsigned long nColor);
    virtual unsigned long GetBKColor();
    // Pictures: the window holds a reference on the one it is given and
    // releases the one it held; null removes it.
    virtual void SetBKSurface(CSurface* pSurface);
    virtual CSurface* GetBKSurface();
    virtual void SetBorderColor(unsigned long nColor);
    virtual unsigned long GetBorderColor();
    virtual void SetBorderSurface(CSurface* pSurface);
    virtual CSurface* GetBorderSurface();
    // Pixels.
    virtual void SetBorderWidth(unsigned long nWidth);
    virtual unsigned long GetBorderWidth();
    // Stores a new rectangle, relative to the parent.
    virtual void MoveWindow(RECT& rc);
    // Focus by click and Tab, then the children's OnTick.
    virtual void OnTick(CInputDevice* pInput);
    // Border, background, then the children.
    virtual void OnDraw(CRenderDevice* pDevice);

    CWnd* GetParent() const { return m_pParent; }
    CWnd* GetFirstChild() const { return m_pChild; }
    CWnd* GetNextSibling() const { return m_pNext; }

    // The window with the keyboard focus; null for none. Not a reference.
    static void SetFocus(CWnd* pWnd);
    static CWnd* GetFocus();

    static CWnd* ms_pFocus;

    // The clock that blinking cursors follow (not owned; null: the system's
    // monotonic clock). The game frame hands in its engine timer, so a run
    // with a fixed time step blinks the same way every time.
    static void StaticSetClock(CTimer* pTimer) { ms_pClock = pTimer; }
    static CTimer* ms_pClock;

protected:
    CWnd* m_pParent;
    CWnd* m_pNext;
    CWnd* m_pChild;
    CFont* m_pFont;
    char* m_szText;
    unsigned int m_dwBorderWidth;
    unsigned int m_dwBKColor;
    unsigned int m_dwBorderColor;
    CSurface* m_pBKSurface;
    CSurface* m_pBorderSurface;
    RECT m_rcWindow;
};
