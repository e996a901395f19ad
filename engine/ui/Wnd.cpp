/*
 * Keeps windows in a tree of linked sibling lists and passes ticks and drawing down from parent to
 * child. Rectangles are relative to the parent, and GetWindowRect adds up the ancestors' origins
 * when absolute ones are needed. The windows share one focus pointer, which OnTick moves and which
 * has to be cleared when its window goes. CreateWnd appends to the parent's list, so later
 * siblings are ticked later and drawn on top.
 */
#include "engine/ui/Wnd.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/Class.h"
#include "engine/core/StringUtil.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/media/Surface.h"

ENGINE_IMPLEMENT_CLASS(CWnd, CObject)

CWnd* CWnd::ms_pFocus = nullptr;
CTimer* CWnd::ms_pClock = nullptr;

CWnd::CWnd()
    : m_pParent(nullptr),
      m_pNext(nullptr),
      m_pChild(nullptr),
      m_pFont(nullptr),
      m_szText(nullptr),
      m_dwBorderWidth(0),
      m_dwBKColor(0),
      m_dwBorderColor(0),
      m_pBKSurface(nullptr),
      m_pBorderSurface(nullptr),
      m_rcWindow{0, 0, 0, 0} {}

CWnd::~CWnd() {
    // Inside a destructor this runs CWnd's own version, whatever the derived class overrides. It
    // also unlinks the window, so a surviving parent keeps no pointer to it.
    DestroyWindow();
    free(m_szText);
    m_szText = nullptr;
    if (m_pBKSurface) m_pBKSurface->Release();
    if (m_pBorderSurface) m_pBorderSurface->Release();
    m_pBKSurface = m_pBorderSurface = nullptr;
    // A deleted window must not keep the focus pointer dangling.
    if (ms_pFocus == this) ms_pFocus = nullptr;
}

int CWnd::CreateWnd(CWnd* pParent, const char* szText, RECT& rc, unsigned long) {
    // A window that already has a parent is not linked again, as resetting m_pNext would cut its
    // later siblings off the list. Text and rectangle are still taken over.
    if (pParent && pParent != this && !m_pParent) {
        m_pParent = pParent;
        m_pNext = nullptr;
        CWnd** pp = &pParent->m_pChild;
        while (*pp) pp = &(*pp)->m_pNext;
        *pp = this;
    }
    if (szText) SetWindowTextA(szText);
    m_rcWindow = rc;
    return 1;
}

void CWnd::DestroyWindow() {
    // Each child's unlinking moves m_pChild on to the next sibling, which is what ends the loop.
    while (m_pChild) {
        CWnd* c = m_pChild;
        c->DestroyWindow();  // also unlinks c from this window
        delete c;
    }
    if (m_pParent) {
        CWnd** pp = &m_pParent->m_pChild;
        while (*pp && *pp != this) pp = &(*pp)->m_pNext;
        // pp is the link that refers to this window, either the parent's m_pChild or a sibling's
        // m_pNext, so the first child needs no special case.
        if (*pp) *pp = m_pNext;
        m_pParent = nullptr;
        m_pNext = nullptr;
    }
    // Needed besides the destructor's check, because a window can be destroyed without being
    // deleted.
    if (ms_pFocus == this) ms_pFocus = nullptr;
}

CFont* CWnd::GetFont() { return m_pFont; }
void CWnd::SetFont(CFont* pFont) { m_pFont = pFont; }

void CWnd::GetWindowTextA(char* szBuffer, unsigned int nSize) { EngineStrCopy(szBuffer, nSize, m_szText); }

void CWnd::SetWindowTextA(const char* szText) {
    // Copied before the old text is freed, so szText may point into m_szText.
    char* copy = EngineStrDup(szText);
    free(m_szText);
    m_szText = copy;
}

void CWnd::GetWindowRect(RECT& rc) {
    rc = m_rcWindow;
    // Only origins are added, so the size stays: left 10 in a parent at 100 inside a window at 50
    // gives 160.
    for (CWnd* p = m_pParent; p; p = p->m_pParent) {
        rc.left += p->m_rcWindow.left;
        rc.right += p->m_rcWindow.left;
        rc.top += p->m_rcWindow.top;
        rc.bottom += p->m_rcWindow.top;
    }
}

void CWnd::GetClientRect(RECT& rc) { rc = m_rcWindow; }
void CWnd::SetBKColor(unsigned long n) { m_dwBKColor = static_cast<unsigned int>(n); }
unsigned long CWnd::GetBKColor() { return m_dwBKColor; }

void CWnd::SetBKSurface(CSurface* p) {
    // The new reference is taken first; otherwise setting the same surface again could release its
    // last reference before it is kept.
    if (p) p->AddRef();
    if (m_pBKSurface) m_pBKSurface->Release();
    m_pBKSurface = p;
}

CSurface* CWnd::GetBKSurface() { return m_pBKSurface; }
void CWnd::SetBorderColor(unsigned long n) { m_dwBorderColor = static_cast<unsigned int>(n); }
unsigned long CWnd::GetBorderColor() { return m_dwBorderColor; }

void CWnd::SetBorderSurface(CSurface* p) {
    if (p) p->AddRef();
    if (m_pBorderSurface) m_pBorderSurface->Release();
    m_pBorderSurface = p;
}

CSurface* CWnd::GetBorderSurface() { return m_pBorderSurface; }
void CWnd::SetBorderWidth(unsigned long n) { m_dwBorderWidth = static_cast<unsigned int>(n); }
unsigned long CWnd::GetBorderWidth() { return m_dwBorderWidth; }
// The children move along, since their rectangles are relative to this one.
void CWnd::MoveWindow(RECT& rc) { m_rcWindow = rc; }

void CWnd::OnTick(CInputDevice* pInput) {
    if (!pInput) return;
    // Parents run this before their children, so when a click lies in both, the child takes the
    // focus last and keeps it.
    if (ms_pFocus != this) {
        for (CInputDevice::EventIterator it = pInput->BeginEvents(); it.IsValid(); it.Next()) {
            const CInputDevice::Event& e = it.Value();
            if (e.nType != CInputDevice::EVENT_MOUSEDOWN || e.nValue != 0) continue;
            POINT p = pInput->GetMousePosition();
            RECT rc;
            GetWindowRect(rc);
            if (p.x >= rc.left && p.x <= rc.right && p.y >= rc.top && p.y <= rc.bottom) {
                ms_pFocus = this;
                break;
            }
        }
    }
    if (m_pChild) {
        for (CInputDevice::EventIterator it = pInput->BeginEvents(); it.IsValid(); it.Next()) {
            const CInputDevice::Event& e = it.Value();
            if (e.nType != CInputDevice::EVENT_KEYUP || e.nValue != int(CInputDevice::KEY_TAB)) continue;
            // With children A, B, C the focus goes from A to B and from C back to A. If none of
            // them has it, A gets it.
            CWnd* c = m_pChild;
            while (c && c != ms_pFocus) c = c->m_pNext;
            ms_pFocus = (c && c->m_pNext) ? c->m_pNext : m_pChild;
        }
    }
    // A child's OnTick may destroy windows; take the next one first.
    for (CWnd* c = m_pChild; c;) {
        CWnd* next = c->m_pNext;
        c->OnTick(pInput);
        c = next;
    }
}

void CWnd::OnDraw(CRenderDevice* pDevice) {
    if (!pDevice) return;
    RECT outer;
    GetWindowRect(outer);
    int b = int(m_dwBorderWidth);
    // A border of 2 turns 0..100 into 2..98. One wider than half the window leaves right below
    // left, and the test before the plain fill then skips it, as the unsigned size would wrap to a
    // huge number.
    RECT inner = {outer.left + b, outer.top + b, outer.right - b, outer.bottom - b};
    // The border is drawn as a full rectangle, and the background then covers all but its rim, so
    // this order matters.
    if (m_dwBorderWidth) {
        if (m_pBorderSurface) pDevice->DrawSurface(&outer, m_pBorderSurface, 0, nullptr);
        else if (outer.right > outer.left && outer.bottom > outer.top)
            pDevice->DrawRect(outer.left, outer.top, unsigned(outer.right - outer.left),
                              unsigned(outer.bottom - outer.top), m_dwBorderColor);
    }
    if (m_pBKSurface) pDevice->DrawSurface(&inner, m_pBKSurface, 0, nullptr);
    else if (inner.right > inner.left && inner.bottom > inner.top)
        pDevice->DrawRect(inner.left, inner.top, unsigned(inner.right - inner.left), unsigned(inner.bottom - inner.top),
                          m_dwBKColor);
    for (CWnd* c = m_pChild; c; c = c->m_pNext) c->OnDraw(pDevice);
}

void CWnd::SetFocus(CWnd* pWnd) { ms_pFocus = pWnd; }
CWnd* CWnd::GetFocus() { return ms_pFocus; }
