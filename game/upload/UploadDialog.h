// CUploadDialog: the upload dialog, drawn by the engine inside the game
// window over the results screen. The shell creates it by class name for
// command 202, calls Open, then per update step OnTick and per frame OnDraw
// until IsOpen turns 0 ("Zurück", Escape), and deletes it; the shell stops
// the music meanwhile.
//
// The dialog's children are its two edit fields (user name, password: 64
// characters at most, the password shown masked); Tab moves between them,
// Enter runs the upload, which goes through a CUploadClient on its worker
// thread while "Sending..." shows. The answer shows as the server's page
// (laid out by a CHtmlView, scrolled with the wheel, its links clickable)
// or its message, or a clear message for a failure; a page the view
// refuses shows the message instead. The three links, dark blue, and the
// page's links open http and https addresses in the system's browser; over
// any of them the mouse shows the hand. The game screen behind is dimmed.
//
// Main thread only.
#pragma once

#include <string>

#include "engine/ui/Wnd.h"
#include "game/upload/HtmlView.h"

class CEdit;
class CFont;
class CKelvadon;
class CSurface;
class CUploadClient;

class CUploadDialog : public CWnd {
    ENGINE_DECLARE_CLASS(CUploadDialog)

public:
    enum { WIDTH = 498, HEIGHT = 522, FIELD_LENGTH = 64 };
    // Controls the mouse can reach, for hover and clicks.
    enum { HIT_NONE = -1, HIT_LINK1, HIT_LINK2, HIT_LINK3, HIT_BACK, HIT_UPLOAD, HIT_COUNT };

    CUploadDialog();
    ~CUploadDialog() override;

    // Creates the fields with the game's font, focuses the user name; 0 when
    // the game is null.
    int Open(CKelvadon* pGame);
    // Cancels a running upload and closes the dialog.
    void Close();
    int IsOpen() const { return m_bOpen; }

    void OnTick(CInputDevice* pInput) override;
    void OnDraw(CRenderDevice* pDevice) override;

    // Runs the upload with the fields' texts (the "Upload" button).
    void Upload();
    int IsUploadPossible() const { return m_bUploadPossible; }
    int IsSending() const;
    // What the answer area shows: the message text, or the page.
    const std::string& GetMessage() const { return m_szMessage; }
    int IsPageShown() const { return m_bPageShown; }
    const std::string& GetPage() const { return m_szPage; }
    const CHtmlView& GetHtmlView() const { return m_html; }
    // Shows an answer: the page when there is one and the view takes it,
    // else the message (or a clear error for a refused page).
    void ShowPage(const std::string& szPage, const std::string& szMessage);
    // Screen rectangle of the answer area.
    RECT GetAnswerRect() const;
    CEdit* GetUserField() const { return m_pUser; }
    CEdit* GetPasswordField() const { return m_pPassword; }
    // Screen rectangle of a control (HIT_*).
    RECT GetControlRect(int nControl) const;

    // Opens an http or https address with xdg-open (no shell, the address as
    // one argument); anything else is refused. 1 when started.
    static int StaticOpenLink(const char* szUrl, CKelvadon* pGame);

private:
    void TakeResult();
    void TrackMouse(const POINT& pt);
    int InAnswer(const POINT& pt) const;
    void ShowError(const char* szKey, const char* szDefault);
    void OnClick(int nControl);
    int HitTest(const POINT& pt) const;
    void DrawLabel(CRenderDevice* pDevice, CFont* pFont, const char* szText, int x, int y, int w, int h,
                   unsigned nFlags);

    CKelvadon* m_pGame;
    CEdit* m_pUser;
    CEdit* m_pPassword;
    CSurface* m_pHeader;
    CFont* m_apFonts[CHtmlView::FONT_COUNT];  // page, bold and link fonts (references held)
    CUploadClient* m_pClient;
    int m_bOpen;
    int m_bUploadPossible;
    int m_bPageShown;
    int m_nHover;
    int m_nPressed;
    int m_bPagePressed;
    POINT m_ptMouse;
    std::string m_szMessage;
    std::string m_szPage;
    CHtmlView m_html;
};
