/*
 * Runs the modal upload dialog: two entry fields, three web links, a Back and an Upload button,
 * and an area showing either a text message or the server's HTML page. Open builds the controls
 * and loads the resources, then OnTick and OnDraw work each frame until Close. Upload gathers the
 * fields, settings and score into a request for the client's worker thread, and TakeResult
 * collects the outcome on a later tick. m_bPageShown decides which of the two the answer area
 * draws and whether the mouse reaches the page. m_bUploadPossible falls once the server has
 * settled the upload and rises again with the next Open.
 */
#include "game/upload/UploadDialog.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/app/Automation.h"
#include "engine/core/Config.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/media/Font.h"
#include "engine/media/Surface.h"
#include "engine/ui/Edit.h"
#include "game/highscore/Highscores.h"
#include "game/shell/Kelvadon.h"
#include "game/upload/UploadClient.h"
#include "game/upload/UploadScore.h"

// POSIX leaves this declaration to the program. StaticOpenLink passes the environment on, so that
// xdg-open runs with the same variables as the game.
extern char** environ;

ENGINE_IMPLEMENT_CLASS(CUploadDialog, CWnd)

namespace {
const char* const kHeaderFile = "Data/Surfaces/UI/UploadHeader.tga";
const char* const kFontFiles[CHtmlView::FONT_COUNT] = {"Data/Fonts/IngPage.fnt", "Data/Fonts/IngPageB.fnt",
                                                       "Data/Fonts/IngLink.fnt"};
// The dialog's own texts stay as the game has always shown them.
const char* const kLinkTexts[3] = {"Online-Registrierung", "Online-Highscore", "Online-Hilfe"};
// OnClick indexes this table with the control number, and OnDraw pairs text i with control i. The
// three link controls must therefore keep the numbers 0 to 2, in the order of these tables and of
// the first rows of kControls.
const char* const kLinkVars[3] = {"g_UploadLink01", "g_UploadLink02", "g_UploadLink03"};
// Control rectangles inside the dialog (x, y, w, h), in pixels.
const int kControls[CUploadDialog::HIT_COUNT][4] = {
    {174, 422, 150, 21}, {189, 443, 120, 21}, {204, 464, 90, 21}, {10, 489, 90, 28}, {398, 489, 90, 28}};
// Given as left, top, right, bottom, unlike the x, y, w, h of kControls: the area is 477 pixels
// wide and 213 high.
const RECT kAnswer = {10, 67, 487, 280};
// A light panel, as dialogs are, so that the dark blue links read well.
const unsigned long kPanel = 0xFFECE9D8, kFrame = 0xFF2B1D3A, kArea = 0xFFFFFFFF, kButton = 0xFFC40109,
                    kButtonHover = 0xFFE74605, kButtonOff = 0xFF8A8A96, kFieldBack = 0xFF3A4A8C, kLink = 0xFF0000C0,
                    kScrollBar = 0xFFB8B4A8;

// The text with line feeds put at blanks so that no line is wider than nWidth.
std::string Wrap(CFont* pFont, const std::string& sz, int nWidth) {
    // Blanks are replaced in place, so the result is as long as the input. With glyphs and blanks
    // 10 wide and nWidth 50, "abc def" reaches 60 at the 'e'. The blank at index 3 becomes a line
    // feed, and the new line starts at 20, the width of "de" held in nSinceBlank.
    std::string out;
    int nLine = 0, nSinceBlank = 0;
    size_t nBlank = std::string::npos;
    for (char c : sz) {
        if (c == '\n') {
            out += c;
            nLine = nSinceBlank = 0;
            nBlank = std::string::npos;
            continue;
        }
        CFont::FindChar fc;
        // A character the font lacks counts as zero width.
        int w = pFont->FindCharacter(static_cast<unsigned char>(c), &fc) ? fc.rect.right - fc.rect.left : 0;
        if (c == ' ') {
            nBlank = out.size();
            nSinceBlank = 0;
        } else {
            nSinceBlank += w;
        }
        out += c;
        nLine += w;
        // Without a blank on the current line there is nowhere to break, so a single word wider
        // than nWidth stays whole and runs over.
        if (nLine > nWidth && nBlank != std::string::npos) {
            out[nBlank] = '\n';
            nLine = nSinceBlank;
            nBlank = std::string::npos;
        }
    }
    return out;
}

// A missing game, configuration or variable all give an empty string. For the domain, path or
// product id the client then reports ERROR_NOT_CONFIGURED, unless a URL override stands in for the
// first two.
std::string ConfigString(CKelvadon* pGame, const char* szName) {
    const char* sz = pGame && pGame->GetConfig() ? pGame->GetConfig()->GetVarString(szName) : nullptr;
    return sz ? sz : "";
}
}  // namespace

CUploadDialog::CUploadDialog()
    : m_pGame(nullptr),
      m_pUser(nullptr),
      m_pPassword(nullptr),
      m_pHeader(nullptr),
      m_apFonts{nullptr, nullptr, nullptr},
      m_pClient(nullptr),
      m_bOpen(0),
      m_bUploadPossible(1),
      m_bPageShown(0),
      m_nHover(HIT_NONE),
      m_nPressed(HIT_NONE),
      m_bPagePressed(0),
      m_ptMouse{-1, -1} {}

CUploadDialog::~CUploadDialog() { Close(); }

// Returns 0 without touching anything when there is no game or the dialog is already open.
int CUploadDialog::Open(CKelvadon* pGame) {
    if (!pGame || m_bOpen) return 0;
    m_pGame = pGame;
    // Centres the dialog on the 800 x 600 screen that OnDraw also assumes when it dims the
    // background.
    RECT rc = {(800 - WIDTH) / 2, (600 - HEIGHT) / 2, (800 + WIDTH) / 2, (600 + HEIGHT) / 2};
    CreateWnd(nullptr, "Upload", rc, 0);
    RECT rcUser = {150, 289, 487, 316}, rcPassword = {150, 321, 487, 348};
    m_pUser = static_cast<CEdit*>(CObject::StaticConstructObject(CEdit::StaticGetClass()));
    m_pPassword = static_cast<CEdit*>(CObject::StaticConstructObject(CEdit::StaticGetClass()));
    if (!m_pUser || !m_pPassword) return 0;
    m_pUser->CreateWnd(this, "", rcUser, CEdit::STYLE_LEFT);
    m_pPassword->CreateWnd(this, "", rcPassword, CEdit::STYLE_LEFT | CEdit::STYLE_PASSWORD);
    for (CEdit* p : {m_pUser, m_pPassword}) {
        p->SetFont(pGame->GetNormalFont());
        p->SetMaxLength(FIELD_LENGTH);
        if (pGame->GetRenderDevice()) p->SetBKColor(pGame->GetRenderDevice()->ColorToBBColor(kFieldBack));
    }
    CWnd::SetFocus(m_pUser);
    // The header picture is optional: while m_pHeader is null, OnDraw paints a plain bar with the
    // word "Upload" in its place.
    if (pGame->GetFileSys())
        m_pHeader = static_cast<CSurface*>(
            CResource::StaticConstructResource(CSurface::StaticGetClass(), pGame->GetFileSys(), kHeaderFile, nullptr));
    if (m_pHeader && pGame->GetRenderDevice()) m_pHeader->PreCache(pGame->GetRenderDevice());
    for (int i = 0; i < CHtmlView::FONT_COUNT; ++i) {
        if (pGame->GetFileSys())
            m_apFonts[i] = static_cast<CFont*>(CResource::StaticConstructResource(
                CFont::StaticGetClass(), pGame->GetFileSys(), kFontFiles[i], nullptr));
        if (m_apFonts[i] && pGame->GetRenderDevice()) {
            // Pure green is the fonts' transparent colour, converted to the back buffer's format
            // before it is set.
            m_apFonts[i]->SetColorKey(static_cast<unsigned>(pGame->GetRenderDevice()->ColorToBBColor(0x00FF00)));
            m_apFonts[i]->PreCache(pGame->GetRenderDevice());
        }
        // The pointer is passed on even when the font failed to load. The dialog's own labels then
        // fall back to the game's normal font in DrawLabel.
        m_html.SetFont(i, m_apFonts[i]);
    }
    m_html.Clear();
    m_html.SetOrigin("");
    m_pClient = new CUploadClient;
    m_bOpen = 1;
    // A finished upload blocks the button only until the dialog is opened again.
    m_bUploadPossible = 1;
    m_bPageShown = 0;
    m_szMessage.clear();
    m_szPage.clear();
    return 1;
}

// May be called repeatedly, as the destructor does after a normal close: each pointer is cleared
// once it has been dealt with, and DestroyWindow runs only while m_bOpen is set.
void CUploadDialog::Close() {
    if (m_pClient) {
        // Cancel joins the worker, so deleting the client cannot pull m_rq or m_result from under
        // a running thread.
        m_pClient->Cancel();
        delete m_pClient;
        m_pClient = nullptr;
    }
    if (m_pHeader) {
        m_pHeader->Release();
        m_pHeader = nullptr;
    }
    m_html.Clear();
    for (int i = 0; i < CHtmlView::FONT_COUNT; ++i) {
        // The view lets go of the font before it is released, so that it does not keep a pointer
        // to a freed one.
        m_html.SetFont(i, nullptr);
        if (m_apFonts[i]) m_apFonts[i]->Release();
        m_apFonts[i] = nullptr;
    }
    if (m_pGame) m_pGame->SetCursorShape(CGame::CURSOR_ARROW);
    // The focus is taken away while the field pointers can still be compared; they are cleared a
    // few lines further down.
    if (CWnd::GetFocus() == m_pUser || CWnd::GetFocus() == m_pPassword || CWnd::GetFocus() == this)
        CWnd::SetFocus(nullptr);
    if (m_pPassword) m_pPassword->SetWindowTextA(nullptr);
    m_pUser = m_pPassword = nullptr;
    if (m_bOpen) DestroyWindow();
    m_bOpen = 0;
}

// Stays true from Start until Poll has taken the result, so the button remains grey up to the tick
// in which the answer appears.
int CUploadDialog::IsSending() const { return m_pClient && m_pClient->IsRunning(); }

// Turns a row of kControls into screen coordinates. With the window at (100, 50) the first link,
// {174, 422, 150, 21}, becomes left 274, top 472, right 424, bottom 493. An unknown number,
// HIT_NONE included, gives an empty rectangle.
RECT CUploadDialog::GetControlRect(int nControl) const {
    RECT rc = {0, 0, 0, 0};
    if (nControl < 0 || nControl >= HIT_COUNT) return rc;
    const int* p = kControls[nControl];
    rc.left = m_rcWindow.left + p[0];
    rc.top = m_rcWindow.top + p[1];
    rc.right = rc.left + p[2];
    rc.bottom = rc.top + p[3];
    return rc;
}

int CUploadDialog::HitTest(const POINT& pt) const {
    for (int i = 0; i < HIT_COUNT; ++i) {
        RECT rc = GetControlRect(i);
        // Right and bottom edges are exclusive. The first link covers the rows 422 to 442 and the
        // second begins at 443, so no pixel belongs to two controls.
        if (pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom) return i;
    }
    return HIT_NONE;
}

void CUploadDialog::OnTick(CInputDevice* pInput) {
    if (!m_bOpen) return;
    // Comes before the input test, so an answer is taken even in a tick without an input device.
    TakeResult();
    if (!pInput) return;
    POINT pt = pInput->GetMousePosition();
    // The position is read once per tick, and the button and wheel events of that tick are all
    // judged by it.
    m_nHover = HitTest(pt);
    TrackMouse(pt);
    RECT rcArea = GetAnswerRect();
    // Clicks and keys are only noted inside the loop and acted on after it. Close destroys the
    // window and its fields, which the event loop and CWnd::OnTick still need.
    int nClick = HIT_NONE, bEnter = 0, bEscape = 0;
    for (CInputDevice::EventIterator it = pInput->BeginEvents(); it.IsValid(); it.Next()) {
        const CInputDevice::Event& e = it.Value();
        if (e.nType == CInputDevice::EVENT_MOUSEDOWN && e.nValue == 0) {
            m_nPressed = m_nHover;
            m_bPagePressed = InAnswer(pt);
        }
        if (e.nType == CInputDevice::EVENT_MOUSEUP && e.nValue == 0) {
            // A click counts only if the button went down and came up on the same control;
            // dragging off before the release cancels it.
            if (m_nPressed != HIT_NONE && m_nPressed == m_nHover) nClick = m_nHover;
            // A link in the page opens in the browser; the view never navigates.
            if (m_bPagePressed && InAnswer(pt)) {
                std::string szUrl = m_html.OnClick(pt.x - rcArea.left, pt.y - rcArea.top);
                if (!szUrl.empty()) StaticOpenLink(szUrl.c_str(), m_pGame);
            }
            m_nPressed = HIT_NONE;
            m_bPagePressed = 0;
        }
        if (e.nType == CInputDevice::EVENT_MOUSEWHEEL && InAnswer(pt))
            m_html.OnWheel(e.nValue, rcArea.bottom - rcArea.top);
        if (e.nType == CInputDevice::EVENT_KEYUP && e.nValue == CInputDevice::KEY_RETURN) bEnter = 1;
        if (e.nType == CInputDevice::EVENT_KEYUP && e.nValue == CInputDevice::KEY_ESCAPE) bEscape = 1;
    }
    // The fields take their characters and Tab first.
    CWnd::OnTick(pInput);
    // Escape wins over a click or Enter in the same tick. The return is needed because Close has
    // already taken the dialog down.
    if (bEscape) {
        Close();
        return;
    }
    // Enter replaces a click noted in the same tick. It also arrives here while the button is
    // grey, so Upload makes its own tests.
    if (bEnter) nClick = HIT_UPLOAD;
    if (nClick != HIT_NONE) OnClick(nClick);
}

RECT CUploadDialog::GetAnswerRect() const {
    return RECT{m_rcWindow.left + kAnswer.left, m_rcWindow.top + kAnswer.top, m_rcWindow.left + kAnswer.right,
                m_rcWindow.top + kAnswer.bottom};
}

// Gives 0 while a text message is shown, which keeps clicks, the wheel and hover away from the
// hidden page.
int CUploadDialog::InAnswer(const POINT& pt) const {
    RECT rc = GetAnswerRect();
    return m_bPageShown && pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

void CUploadDialog::TrackMouse(const POINT& pt) {
    RECT rc = GetAnswerRect();
    if (InAnswer(pt)) {
        // The page's hover styles follow the mouse; litehtml is asked only when it moved.
        if (pt.x != m_ptMouse.x || pt.y != m_ptMouse.y) m_html.OnMouseMove(pt.x - rc.left, pt.y - rc.top);
    } else if (m_html.IsOverLink()) {
        // A point outside the page ends the hover state when the mouse leaves the area while over
        // a link; otherwise the link would stay highlighted and the hand cursor could return
        // wrongly.
        m_html.OnMouseMove(-1, -1);
    }
    m_ptMouse = pt;
    int bHand = (m_nHover >= HIT_LINK1 && m_nHover <= HIT_LINK3) || (InAnswer(pt) && m_html.IsOverLink());
    if (m_pGame) m_pGame->SetCursorShape(bHand ? CGame::CURSOR_HAND : CGame::CURSOR_ARROW);
}

void CUploadDialog::OnClick(int nControl) {
    switch (nControl) {
        case HIT_LINK1:
        case HIT_LINK2:
        case HIT_LINK3: StaticOpenLink(ConfigString(m_pGame, kLinkVars[nControl]).c_str(), m_pGame); break;
        case HIT_BACK: Close(); break;
        case HIT_UPLOAD: Upload(); break;
        default: break;
    }
}

// Does nothing when the dialog is closed, the upload is settled or a request is still running.
// Since IsSending is tested here, the later Start cannot be turned down for a running request.
void CUploadDialog::Upload() {
    if (!m_bOpen || !m_bUploadPossible || IsSending() || !m_pGame) return;
    CUploadClient::Request rq;
    // One byte more than SetMaxLength allows in the fields, for the terminating zero.
    char sz[FIELD_LENGTH + 1] = "";
    m_pUser->GetWindowTextA(sz, sizeof(sz));
    rq.szUser = sz;
    // The buffer serves both fields; emptying it keeps the user name from being taken for the
    // password if the second read writes nothing.
    sz[0] = 0;
    m_pPassword->GetWindowTextA(sz, sizeof(sz));
    rq.szPassword = sz;
    // Clears the stack copy. The one in rq is wiped by Start, or just below when there is no score
    // and Start is not reached.
    explicit_bzero(sz, sizeof(sz));
    rq.szDomain = ConfigString(m_pGame, "g_ServerDomain");
    rq.szObject = ConfigString(m_pGame, "g_ServerObject");
    rq.szAgent = ConfigString(m_pGame, "g_ServerAgent");
    rq.szProductId = ConfigString(m_pGame, "g_ProductId");
    if (!CUploadScore::StaticFill(m_pGame, &rq)) {
        CUploadClient::StaticWipe(rq.szPassword);
        ShowError("upload_error_server", "There is no score to upload.");
        return;
    }
    // A missing setting is not reported here: Start accepts the request and the error arrives
    // through Poll on a later tick, replacing the "Sending..." text.
    m_pClient->Start(rq);
    m_bPageShown = 0;
    const char* szSending = m_pGame->FindText("upload_sending");
    m_szMessage = szSending ? szSending : "Sending...";
}

// Clearing m_bPageShown brings the text into the answer area. m_bUploadPossible is left alone, so
// the player may try again after an error. A key without a text in the game's table falls back to
// szDefault.
void CUploadDialog::ShowError(const char* szKey, const char* szDefault) {
    const char* sz = m_pGame ? m_pGame->FindText(szKey) : nullptr;
    m_szMessage = sz ? sz : szDefault;
    m_bPageShown = 0;
    if (m_pGame && m_pGame->GetLog())
        m_pGame->GetLog()->Logf(CTextOutDevice::LEVEL_WARNING, "Upload failed: %s\n", m_szMessage.c_str());
}

void CUploadDialog::TakeResult() {
    CUploadClient::Result r;
    if (!m_pClient) return;
    // A run on the fixed engine clock waits for the answer, so that it shows
    // in the same frame every time.
    if (CAutomation::GetTimestep() > 0)
        while (m_pClient->IsRunning() && !m_pClient->IsFinished())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // Gives 1 only once per request, so the code below runs a single time for each answer.
    if (!m_pClient->Poll(&r)) return;
    switch (r.nError) {
        case CUploadClient::ERROR_NONE: break;
        case CUploadClient::ERROR_CONNECT: ShowError("upload_error_connect", "No connection to the server."); return;
        case CUploadClient::ERROR_TIMEOUT: ShowError("upload_error_timeout", "The server did not answer."); return;
        case CUploadClient::ERROR_TLS: ShowError("upload_error_tls", "No secure connection."); return;
        case CUploadClient::ERROR_NOT_CONFIGURED:
            ShowError("upload_not_configured", "Uploading is not set up.");
            return;
        case CUploadClient::ERROR_CANCELLED: return;
        default: ShowError("upload_error_server", "The server gave no usable answer."); return;
    }
    if (r.bDone) m_bUploadPossible = 0;
    ShowPage(r.answer.szPage, r.answer.szMessage);
    if (m_pGame && m_pGame->GetLog())
        m_pGame->GetLog()->Logf(CTextOutDevice::LEVEL_PROGRESS, "Upload answer: status %d%s.\n", r.answer.nStatus,
                                r.bDone ? ", upload done" : "");
}

void CUploadDialog::ShowPage(const std::string& szPage, const std::string& szMessage) {
    m_bPageShown = 0;
    m_szPage.clear();
    m_szMessage.clear();
    // Drops carriage returns, because Wrap starts a new line at '\n' alone: "a\r\nb" becomes
    // "a\nb".
    for (char c : szMessage)
        if (c != '\r') m_szMessage += c;
    if (szPage.empty()) return;
    std::string szOrigin = CUploadClient::StaticBuildUrl(ConfigString(m_pGame, "g_ServerDomain"), "/");
    if (!szOrigin.empty()) szOrigin.pop_back();
    m_html.SetOrigin(szOrigin);
    std::string szReason;
    // The page is laid out to the width of the answer area, 477 pixels. If the view refuses it,
    // the message sent along with it stays visible, or a general error text when there was none.
    if (m_html.SetPage(szPage.data(), szPage.size(), kAnswer.right - kAnswer.left, &szReason)) {
        m_bPageShown = 1;
        m_szPage = szPage;
        // Forgets the last mouse position, so that TrackMouse tells the new page where the mouse
        // is even if it has not moved.
        m_ptMouse = POINT{-1, -1};
        return;
    }
    if (m_pGame && m_pGame->GetLog())
        m_pGame->GetLog()->Logf(CTextOutDevice::LEVEL_WARNING, "Upload page not shown: %s.\n", szReason.c_str());
    if (m_szMessage.empty()) {
        const char* sz = m_pGame ? m_pGame->FindText("upload_error_server") : nullptr;
        m_szMessage = sz ? sz : "The server gave no usable answer.";
    }
}

void CUploadDialog::DrawLabel(CRenderDevice* pDevice, CFont* pFont, const char* szText, int x, int y, int w, int h,
                              unsigned nFlags) {
    // Callers pass a null font both on purpose, for the buttons, and when a dialog font failed to
    // load. Either way the game's normal font is used.
    if (!pFont && m_pGame) pFont = m_pGame->GetNormalFont();
    // A null text draws nothing, so a missing "upload_help" entry simply leaves its place empty.
    if (!szText || !pFont) return;
    RECT rc = {m_rcWindow.left + x, m_rcWindow.top + y, m_rcWindow.left + x + w, m_rcWindow.top + y + h};
    // Only texts without TEXT_SINGLELINE are broken to the width w.
    std::string sz = nFlags & CRenderDevice::TEXT_SINGLELINE ? szText : Wrap(pFont, szText, w);
    pDevice->DrawText(sz.data(), static_cast<unsigned>(sz.size()), pFont, &rc, nFlags, nullptr);
}

void CUploadDialog::OnDraw(CRenderDevice* pDevice) {
    if (!m_bOpen || !pDevice) return;
    int x = m_rcWindow.left, y = m_rcWindow.top;
    // The game screen stays in view, dimmed: the dialog is modal.
    pDevice->DimRect(0, 0, 800, 600);
    // The panel is painted over this larger rectangle, leaving a border 3 pixels wide on every
    // side.
    pDevice->DrawRect(x - 3, y - 3, WIDTH + 6, HEIGHT + 6, pDevice->ColorToBBColor(kFrame));
    // The panel (the window's background) and the two fields.
    SetBKColor(pDevice->ColorToBBColor(kPanel));
    CWnd::OnDraw(pDevice);
    CFont* pText = m_apFonts[CHtmlView::FONT_TEXT];
    if (m_pHeader) {
        pDevice->DrawSurface(x, y, m_pHeader, 0, nullptr);
    } else {
        pDevice->DrawRect(x, y, WIDTH, 57, pDevice->ColorToBBColor(kButton));
        DrawLabel(pDevice, nullptr, "Upload", 0, 0, WIDTH, 57, CRenderDevice::TEXT_CENTER | CRenderDevice::TEXT_VCENTER);
    }
    RECT rcArea = GetAnswerRect();
    int nAreaH = rcArea.bottom - rcArea.top;
    pDevice->DrawRect(rcArea.left, rcArea.top, static_cast<unsigned>(rcArea.right - rcArea.left),
                      static_cast<unsigned>(nAreaH), pDevice->ColorToBBColor(kArea));
    if (m_bPageShown) {
        m_html.Draw(pDevice, rcArea);
        // Where the view stands in a page longer than the area.
        int nPage = m_html.GetPageHeight();
        // Besides hiding a needless bar, this test keeps the divisor nPage - nAreaH above zero.
        if (nPage > nAreaH) {
            // The bar's share of the area equals the area's share of the page, but is at least 12
            // pixels. For a page of 1065 in the area of 213 it is 213 * 213 / 1065 = 42. Scrolled
            // to the end, at 852, its top is 852 * (213 - 42) / 852 = 171, so it ends exactly at
            // 213. The 64-bit type keeps the products from overflowing on very long pages.
            int64_t nBar = std::max<int64_t>(12, int64_t(nAreaH) * nAreaH / nPage);
            int64_t nTop = int64_t(m_html.GetScroll()) * (nAreaH - nBar) / (nPage - nAreaH);
            pDevice->DrawRect(rcArea.right - 5, rcArea.top + static_cast<int>(nTop), 4, static_cast<unsigned>(nBar),
                              pDevice->ColorToBBColor(kScrollBar));
        }
    } else {
        DrawLabel(pDevice, pText, m_szMessage.c_str(), kAnswer.left + 6, kAnswer.top + 4,
                  kAnswer.right - kAnswer.left - 12, nAreaH - 8, CRenderDevice::TEXT_ELLIPSIS);
    }
    DrawLabel(pDevice, pText, "Nutzername:", 10, 291, 138, 25,
              CRenderDevice::TEXT_SINGLELINE | CRenderDevice::TEXT_VCENTER);
    DrawLabel(pDevice, pText, "Passwort:", 10, 323, 138, 25,
              CRenderDevice::TEXT_SINGLELINE | CRenderDevice::TEXT_VCENTER);
    DrawLabel(pDevice, pText, m_pGame ? m_pGame->FindText("upload_help") : nullptr, 10, 356, 477, 62, 0);
    for (int i = 0; i < 3; ++i) {
        RECT rc = GetControlRect(i);
        // GetControlRect gives screen coordinates while DrawLabel adds the window's origin itself,
        // so x and y are subtracted first.
        DrawLabel(pDevice, m_apFonts[CHtmlView::FONT_LINK], kLinkTexts[i], rc.left - x, rc.top - y,
                  rc.right - rc.left, rc.bottom - rc.top, CRenderDevice::TEXT_CENTER | CRenderDevice::TEXT_SINGLELINE);
        // Under the mouse a link is underlined.
        if (m_nHover == i)
            pDevice->DrawRect(rc.left + 2, rc.bottom - 4, static_cast<unsigned>(rc.right - rc.left - 4), 1,
                              pDevice->ColorToBBColor(kLink));
    }
    for (int i = HIT_BACK; i <= HIT_UPLOAD; ++i) {
        RECT rc = GetControlRect(i);
        // Back works at any time, also during a request, which Close then cancels. A disabled
        // Upload button ignores the hover colour.
        int bEnabled = i == HIT_BACK || (m_bUploadPossible && !IsSending());
        unsigned long c = !bEnabled ? kButtonOff : (m_nHover == i ? kButtonHover : kButton);
        pDevice->DrawRect(rc.left, rc.top, static_cast<unsigned>(rc.right - rc.left),
                          static_cast<unsigned>(rc.bottom - rc.top), pDevice->ColorToBBColor(c));
        // The literal is split because a hexadecimal escape takes in every hex digit that follows:
        // unsplit, the 'c' of "ck" would become part of the number.
        DrawLabel(pDevice, nullptr, i == HIT_BACK ? "Zur\xfc" "ck" : "Upload", rc.left - x, rc.top - y,
                  rc.right - rc.left, rc.bottom - rc.top, CRenderDevice::TEXT_CENTER | CRenderDevice::TEXT_VCENTER);
    }
}

// Returns 1 when the helper program was started, which does not yet mean that a browser has shown
// the page. An empty setting fails the prefix test and is logged like any other refused address.
int CUploadDialog::StaticOpenLink(const char* szUrl, CKelvadon* pGame) {
    CTextOutDevice* pLog = pGame ? pGame->GetLog() : nullptr;
    int bWeb = szUrl && (strncmp(szUrl, "http://", 7) == 0 || strncmp(szUrl, "https://", 8) == 0);
    for (const char* p = szUrl; bWeb && *p; ++p)
        if (static_cast<unsigned char>(*p) <= ' ') bWeb = 0;
    if (!bWeb) {
        if (pLog) pLog->Logf(CTextOutDevice::LEVEL_WARNING, "Link not opened (only http and https addresses): \"%s\".\n",
                             szUrl ? szUrl : "");
        return 0;
    }
    char szProgram[] = "xdg-open";
    std::string szArg = szUrl;
    // The address travels as one argument of its own, with no shell to interpret it. The argument
    // array takes pointers to writable characters, hence the local copies, and must end with a
    // null pointer.
    char* apArgs[] = {szProgram, &szArg[0], nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns an error number instead of setting errno; 0 means
    // success.
    if (posix_spawnp(&pid, szProgram, nullptr, nullptr, apArgs, environ) != 0) {
        if (pLog) pLog->Log(CTextOutDevice::LEVEL_WARNING, "Could not start xdg-open.\n");
        return 0;
    }
    // xdg-open hands the address on and ends soon; reap it off the main thread.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return 1;
}
