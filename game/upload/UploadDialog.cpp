#include "game/upload/UploadDialog.h"

#include <spawn.h>
#include <sys/wait.h>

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

extern char** environ;

ENGINE_IMPLEMENT_CLASS(CUploadDialog, CWnd)

namespace {
const char* const kHeaderFile = "Data/Surfaces/UI/UploadHeader.tga";
// The dialog's own texts stay as the game has always shown them.
const char* const kLinkTexts[3] = {"Online-Registrierung", "Online-Highscore", "Online-Hilfe"};
const char* const kLinkVars[3] = {"g_UploadLink01", "g_UploadLink02", "g_UploadLink03"};
// Control rectangles inside the dialog (x, y, w, h), in pixels.
const int kControls[CUploadDialog::HIT_COUNT][4] = {
    {109, 421, 280, 23}, {129, 444, 240, 23}, {159, 467, 180, 22}, {10, 489, 90, 28}, {398, 489, 90, 28}};
const RECT kAnswer = {10, 67, 487, 280};
const unsigned long kPanel = 0xFF1D2A5C, kFrame = 0xFFFFD54A, kArea = 0xFF101838, kButton = 0xFFC40109,
                    kButtonHover = 0xFFE74605, kButtonOff = 0xFF5A5A6A, kFieldBack = 0xFF3A4A8C;

// The text of an HTML page: tags dropped, a few entities and line breaks kept.
std::string PageText(const std::string& szFull) {
    // Only the body is shown: the head holds the title and the style sheet.
    size_t nBody = szFull.find("<body");
    std::string szPage = nBody == std::string::npos ? szFull : szFull.substr(nBody);
    std::string out;
    int bInTag = 0;
    std::string szTag;
    for (size_t i = 0; i < szPage.size(); ++i) {
        char c = szPage[i];
        if (bInTag) {
            if (c == '>') {
                bInTag = 0;
                szTag = szTag.substr(0, szTag.find('\x01'));
                if (szTag == "p" || szTag == "/p" || szTag == "br" || szTag == "tr" || szTag == "/h1" || szTag == "/h2")
                    out += '\n';
                else if (szTag == "/td" || szTag == "/th")
                    out += "  ";
            } else if (szTag.size() < 8 && c != ' ') {
                szTag += static_cast<char>(tolower(static_cast<unsigned char>(c)));
            } else if (c == ' ') {
                szTag += '\x01';
            }
            continue;
        }
        if (c == '<') {
            bInTag = 1;
            szTag.clear();
            continue;
        }
        if (c == '&') {
            static const struct {
                const char* szName;
                char c;
            } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
            int bFound = 0;
            for (const auto& e : kEntities) {
                size_t n = strlen(e.szName);
                if (szPage.compare(i, n, e.szName) == 0) {
                    out += e.c;
                    i += n - 1;
                    bFound = 1;
                    break;
                }
            }
            if (bFound) continue;
        }
        if (c == '\r') continue;
        out += c;
    }
    return out;
}

// The text with line feeds put at blanks so that no line is wider than nWidth.
std::string Wrap(CFont* pFont, const std::string& sz, int nWidth) {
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
        int w = pFont->FindCharacter(static_cast<unsigned char>(c), &fc) ? fc.rect.right - fc.rect.left : 0;
        if (c == ' ') {
            nBlank = out.size();
            nSinceBlank = 0;
        } else {
            nSinceBlank += w;
        }
        out += c;
        nLine += w;
        if (nLine > nWidth && nBlank != std::string::npos) {
            out[nBlank] = '\n';
            nLine = nSinceBlank;
            nBlank = std::string::npos;
        }
    }
    return out;
}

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
      m_pClient(nullptr),
      m_bOpen(0),
      m_bUploadPossible(1),
      m_bPageShown(0),
      m_nHover(HIT_NONE),
      m_nPressed(HIT_NONE) {}

CUploadDialog::~CUploadDialog() { Close(); }

int CUploadDialog::Open(CKelvadon* pGame) {
    if (!pGame || m_bOpen) return 0;
    m_pGame = pGame;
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
    if (pGame->GetFileSys())
        m_pHeader = static_cast<CSurface*>(
            CResource::StaticConstructResource(CSurface::StaticGetClass(), pGame->GetFileSys(), kHeaderFile, nullptr));
    if (m_pHeader && pGame->GetRenderDevice()) m_pHeader->PreCache(pGame->GetRenderDevice());
    m_pClient = new CUploadClient;
    m_bOpen = 1;
    m_bUploadPossible = 1;
    m_bPageShown = 0;
    m_szMessage.clear();
    m_szPage.clear();
    return 1;
}

void CUploadDialog::Close() {
    if (m_pClient) {
        m_pClient->Cancel();
        delete m_pClient;
        m_pClient = nullptr;
    }
    if (m_pHeader) {
        m_pHeader->Release();
        m_pHeader = nullptr;
    }
    if (CWnd::GetFocus() == m_pUser || CWnd::GetFocus() == m_pPassword || CWnd::GetFocus() == this)
        CWnd::SetFocus(nullptr);
    if (m_pPassword) m_pPassword->SetWindowTextA(nullptr);
    m_pUser = m_pPassword = nullptr;
    if (m_bOpen) DestroyWindow();
    m_bOpen = 0;
}

int CUploadDialog::IsSending() const { return m_pClient && m_pClient->IsRunning(); }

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
        if (pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom) return i;
    }
    return HIT_NONE;
}

void CUploadDialog::OnTick(CInputDevice* pInput) {
    if (!m_bOpen) return;
    TakeResult();
    if (!pInput) return;
    m_nHover = HitTest(pInput->GetMousePosition());
    int nClick = HIT_NONE, bEnter = 0, bEscape = 0;
    for (CInputDevice::EventIterator it = pInput->BeginEvents(); it.IsValid(); it.Next()) {
        const CInputDevice::Event& e = it.Value();
        if (e.nType == CInputDevice::EVENT_MOUSEDOWN && e.nValue == 0) m_nPressed = m_nHover;
        if (e.nType == CInputDevice::EVENT_MOUSEUP && e.nValue == 0) {
            if (m_nPressed != HIT_NONE && m_nPressed == m_nHover) nClick = m_nHover;
            m_nPressed = HIT_NONE;
        }
        if (e.nType == CInputDevice::EVENT_KEYUP && e.nValue == CInputDevice::KEY_RETURN) bEnter = 1;
        if (e.nType == CInputDevice::EVENT_KEYUP && e.nValue == CInputDevice::KEY_ESCAPE) bEscape = 1;
    }
    // The fields take their characters and Tab first.
    CWnd::OnTick(pInput);
    if (bEscape) {
        Close();
        return;
    }
    if (bEnter) nClick = HIT_UPLOAD;
    if (nClick != HIT_NONE) OnClick(nClick);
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

void CUploadDialog::Upload() {
    if (!m_bOpen || !m_bUploadPossible || IsSending() || !m_pGame) return;
    CUploadClient::Request rq;
    char sz[FIELD_LENGTH + 1] = "";
    m_pUser->GetWindowTextA(sz, sizeof(sz));
    rq.szUser = sz;
    sz[0] = 0;
    m_pPassword->GetWindowTextA(sz, sizeof(sz));
    rq.szPassword = sz;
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
    m_pClient->Start(rq);
    m_bPageShown = 0;
    const char* szSending = m_pGame->FindText("upload_sending");
    m_szMessage = szSending ? szSending : "Sending...";
}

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
    if (!r.answer.szPage.empty()) {
        m_bPageShown = 1;
        m_szPage = r.answer.szPage;
        m_szPageText = PageText(m_szPage);
    } else {
        m_bPageShown = 0;
        m_szMessage.clear();
        for (char c : r.answer.szMessage)
            if (c != '\r') m_szMessage += c;
    }
    if (m_pGame && m_pGame->GetLog())
        m_pGame->GetLog()->Logf(CTextOutDevice::LEVEL_PROGRESS, "Upload answer: status %d%s.\n", r.answer.nStatus,
                                r.bDone ? ", upload done" : "");
}

void CUploadDialog::DrawLabel(CRenderDevice* pDevice, const char* szText, int x, int y, int w, int h,
                              unsigned nFlags) {
    if (!szText || !m_pGame || !m_pGame->GetNormalFont()) return;
    RECT rc = {m_rcWindow.left + x, m_rcWindow.top + y, m_rcWindow.left + x + w, m_rcWindow.top + y + h};
    std::string sz = nFlags & CRenderDevice::TEXT_SINGLELINE ? szText : Wrap(m_pGame->GetNormalFont(), szText, w);
    pDevice->DrawText(sz.data(), static_cast<unsigned>(sz.size()), m_pGame->GetNormalFont(), &rc, nFlags, nullptr);
}

void CUploadDialog::OnDraw(CRenderDevice* pDevice) {
    if (!m_bOpen || !pDevice) return;
    int x = m_rcWindow.left, y = m_rcWindow.top;
    pDevice->DrawRect(x - 3, y - 3, WIDTH + 6, HEIGHT + 6, pDevice->ColorToBBColor(kFrame));
    // The panel (the window's background) and the two fields.
    SetBKColor(pDevice->ColorToBBColor(kPanel));
    CWnd::OnDraw(pDevice);
    if (m_pHeader) {
        pDevice->DrawSurface(x, y, m_pHeader, 0, nullptr);
    } else {
        pDevice->DrawRect(x, y, WIDTH, 57, pDevice->ColorToBBColor(kButton));
        DrawLabel(pDevice, "Upload", 0, 0, WIDTH, 57, CRenderDevice::TEXT_CENTER | CRenderDevice::TEXT_VCENTER);
    }
    pDevice->DrawRect(x + kAnswer.left, y + kAnswer.top, static_cast<unsigned>(kAnswer.right - kAnswer.left),
                      static_cast<unsigned>(kAnswer.bottom - kAnswer.top), pDevice->ColorToBBColor(kArea));
    const std::string& szShown = m_bPageShown ? m_szPageText : m_szMessage;
    DrawLabel(pDevice, szShown.c_str(), kAnswer.left + 6, kAnswer.top + 4, kAnswer.right - kAnswer.left - 12,
              kAnswer.bottom - kAnswer.top - 8, CRenderDevice::TEXT_ELLIPSIS);
    DrawLabel(pDevice, "Nutzername:", 10, 291, 138, 25, CRenderDevice::TEXT_SINGLELINE);
    DrawLabel(pDevice, "Passwort:", 10, 323, 138, 25, CRenderDevice::TEXT_SINGLELINE);
    DrawLabel(pDevice, m_pGame ? m_pGame->FindText("upload_help") : nullptr, 10, 352, 477, 66, 0);
    for (int i = 0; i < 3; ++i) {
        RECT rc = GetControlRect(i);
        DrawLabel(pDevice, kLinkTexts[i], rc.left - x, rc.top - y, rc.right - rc.left, rc.bottom - rc.top,
                  CRenderDevice::TEXT_CENTER | CRenderDevice::TEXT_SINGLELINE);
        // Under the mouse a link is underlined.
        if (m_nHover == i)
            pDevice->DrawRect(rc.left + 4, rc.bottom - 2, static_cast<unsigned>(rc.right - rc.left - 8), 2,
                              pDevice->ColorToBBColor(kFrame));
    }
    for (int i = HIT_BACK; i <= HIT_UPLOAD; ++i) {
        RECT rc = GetControlRect(i);
        int bEnabled = i == HIT_BACK || (m_bUploadPossible && !IsSending());
        unsigned long c = !bEnabled ? kButtonOff : (m_nHover == i ? kButtonHover : kButton);
        pDevice->DrawRect(rc.left, rc.top, static_cast<unsigned>(rc.right - rc.left),
                          static_cast<unsigned>(rc.bottom - rc.top), pDevice->ColorToBBColor(c));
        DrawLabel(pDevice, i == HIT_BACK ? "Zur\xfc" "ck" : "Upload", rc.left - x, rc.top - y, rc.right - rc.left,
                  rc.bottom - rc.top, CRenderDevice::TEXT_CENTER | CRenderDevice::TEXT_VCENTER);
    }
}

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
    char* apArgs[] = {szProgram, &szArg[0], nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, szProgram, nullptr, nullptr, apArgs, environ) != 0) {
        if (pLog) pLog->Log(CTextOutDevice::LEVEL_WARNING, "Could not start xdg-open.\n");
        return 0;
    }
    // xdg-open hands the address on and ends soon; reap it off the main thread.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return 1;
}
