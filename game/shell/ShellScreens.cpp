// The menu screens of CKelvadon: drawing (DrawFunc) and the input step
// (TickFunc) of the states 0 to 4, and the contest state's per-step and
// per-frame calls.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/Class.h"
#include "engine/core/NumberUtil.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/media/Font.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Edit.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Wnd.h"
#include "game/contest/Contest.h"
#include "game/highscore/Highscores.h"
#include "game/shell/Kelvadon.h"
#include "game/shell/Standings.h"
#include "game/contest/TextFormat.h"
#include "game/upload/UploadDialog.h"

namespace {

// DrawText flag words of the screens: left (the extra bits 0x08 and 0x01
// have no effect), right, centred.
const unsigned kLeft = CRenderDevice::TEXT_SINGLELINE | 0x08 | 0x01;
const unsigned kRight = CRenderDevice::TEXT_SINGLELINE | CRenderDevice::TEXT_RIGHT;
const unsigned kCentred = CRenderDevice::TEXT_SINGLELINE | CRenderDevice::TEXT_CENTER;

const int64_t kWarningMicros = 5000000;

const char* const kModeTexts[3] = {"menu_mode_training", "menu_mode_singleplayer", "menu_mode_multiplayer"};

int Contains(const RECT& rc, const POINT& pt) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

// The on-screen rectangle of a sprite frame (its rectangle minus the hot spot).
int FrameRect(CSprite* pSprite, int i, RECT* pOut) {
    if (!pSprite || i < 0 || i >= pSprite->GetFrameCount()) return 0;
    CSprite::Frame* f = pSprite->GetFrame(static_cast<unsigned>(i));
    *pOut = f->rect;
    pOut->left -= f->nHotSpotX;
    pOut->right -= f->nHotSpotX;
    pOut->top -= f->nHotSpotY;
    pOut->bottom -= f->nHotSpotY;
    return 1;
}

int ItemFrame(const CMenu::Item* pItem) { return pItem && pItem->szName ? EngineParseInt(pItem->szName) : -1; }

}  // namespace

const char* CKelvadon::GetModeName(int nMode) const {
    return nMode >= 0 && nMode < 3 ? FindText(kModeTexts[nMode]) : nullptr;
}

const char* CKelvadon::GetSportName(int nSport) const {
    const CSportTable::Sport* s = CSportTable::Get(nSport);
    return s ? FindText(s->szMenuText) : nullptr;
}

void CKelvadon::DrawText(CFont* pFont, const char* szText, int l, int t, int r, int b, unsigned nFlags) {
    if (!m_pRenderDevice || !pFont || !szText) return;
    RECT rc = {l, t, r, b};
    m_pRenderDevice->DrawText(szText, static_cast<unsigned>(strlen(szText)), pFont, &rc, nFlags, nullptr);
}

CSprite* CKelvadon::GetBackground(int nScreen) {
    switch (nScreen) {
        case 21: return NeedBackground(BG_MAIN);
        case 0:
        case 4:
        case 1:
        case 200:
        case 300: return NeedBackground(BG_HIGH);
        case 6: return NeedBackground(BG_SPORTS);
        case 2: return NeedBackground(BG_HELP1);
        case 13: return NeedBackground(BG_HELP2);
        case 15: return NeedBackground(BG_HELP3);
        case 100: return NeedBackground(BG_EXIT);
        case 400: return NeedBackground(BG_AWARD);
        case 500: return NeedBackground(BG_ESC);
        default: return nullptr;
    }
}

const char* CKelvadon::GetCaption(int nScreen) const {
    switch (nScreen) {
        case 0: return FindText("menu_mode_caption");
        case 4: return FindText("menu_players_caption");
        case 6: return FindText("menu_sports_caption");
        case 1: return FindText("menu_highscore_caption");
        case 15: return FindText("menu_help_caption");
        case 500: return FindText("menu_esc_caption");
        case 200:
            if (m_nMode == MODE_TRAINING) return GetSportName(m_nSelectedSport);
            if (m_nMode == MODE_SINGLEPLAYER) return FindText("menu_results_caption_singleplayer");
            return nullptr;
        case 300:
            if (m_nMode != MODE_MULTIPLAYER) return FindText("menu_preliminary_caption");
            if (!m_bStandingsShown) return GetSportName(m_nSelectedSport);
            return FindText(m_bFinalStandings ? "menu_preliminary_caption_mp_result" : "menu_preliminary_caption_mp");
        default: return nullptr;
    }
}

const char* CKelvadon::GetScroller(int nScreen, char* szBuf, unsigned nSize) const {
    switch (nScreen) {
        case 21: return FindText("menu_main_scroller");
        case 0:
        case 4: return GetModeName(m_nMode);
        case 6: return GetSportName(m_nSelectedSport);
        case 1: return FindText("menu_mode_singleplayer");
        case 100: return FindText("menu_exit_caption");
        case 500:
            return FindText(m_nMode == MODE_MULTIPLAYER ? "menu_esc_scroller_multiplayer"
                                                        : "menu_esc_scroller_singleplayer");
        case 200:
            if (m_nHighscoreRank == -1) return FindText("menu_results_scroller_no_entry");
            if (m_nHighscoreRank == 1) return FindText("menu_results_scroller_first");
            {
                const char* sz = FindText("menu_results_scroller_entry");
                if (!sz) return nullptr;
                return FormatText(szBuf, nSize, sz, "d", m_nHighscoreRank);
            }
        default: return nullptr;
    }
}

void CKelvadon::DrawFunc(const Frame& frame) {
    if (m_bQuit || !m_pRenderDevice) return;
    CRenderDevice* rd = m_pRenderDevice;
    rd->BeginScene();
    if (m_nState == STATE_CONTEST) {
        rd->Clear(0, 0xFF808080, 0.0f, 0);
        if (m_pContest) m_pContest->OnDraw(frame);
    } else {
        DrawMenuScreen(frame);
        if (m_pUploadDialog) m_pUploadDialog->OnDraw(rd);
    }
    m_Notice.Draw(rd, m_pFontNormal);
    rd->EndScene();
    rd->Present();
}

void CKelvadon::DrawMenuScreen(const Frame& frame) {
    CRenderDevice* rd = m_pRenderDevice;
    int nScreen = GetScreen();
    rd->Clear(0, rd->ColorToBBColor(0xFFC40109), 0.0f, 0);
    if (nScreen == 2 || nScreen == 13 || nScreen == 15) rd->DrawRect(0, 389, 800, 149, rd->ColorToBBColor(0xFFE74605));
    DrawSpriteFrames(GetBackground(nScreen), CRenderDevice::DRAW_COLORKEY);
    DrawScreenContents(nScreen);
    DrawButtons(nScreen);
    DrawCaptionAndScroller(nScreen, frame);
    DrawMenuItems();
    if (nScreen == 400) {
        unsigned long nBlack = rd->ColorToBBColor(0);
        rd->DrawRect(0, 0, 800, 65, nBlack);
        rd->DrawRect(0, 535, 800, 65, nBlack);
        DrawAwardTexts();
    }
}

void CKelvadon::DrawScreenContents(int nScreen) {
    char sz[256];
    switch (nScreen) {
        case 4: {
            static const char* const aszSub[3] = {"menu_players_subtitle_training",
                                                  "menu_players_subtitle_singleplayer",
                                                  "menu_players_subtitle_multiplayer"};
            if (m_nMode >= 0 && m_nMode < 3) DrawText(m_pFontNormal, FindText(aszSub[m_nMode]), 0, 120, 800, 600, kCentred);
            if (m_nMode == MODE_MULTIPLAYER) {
                for (int i = 0; i < PLAYER_COUNT; ++i) {
                    if (!m_apPlayerFields[i]) continue;
                    m_apPlayerFields[i]->OnDraw(m_pRenderDevice);
                    RECT rc;
                    m_apPlayerFields[i]->GetWindowRect(rc);
                    snprintf(sz, sizeof(sz), "%d.", i + 1);
                    DrawText(m_pFontNormal, sz, rc.left - 70, rc.top, rc.left - 10, rc.bottom, kRight);
                }
                if (m_bWarning && m_nWarningTime < kWarningMicros) {
                    DrawText(m_pFontNormal, FindText("menu_multiplayers_to_less_user"), 0, 380, 800, 600, kCentred);
                } else {
                    m_bWarning = 0;
                    m_nWarningTime = 0;
                }
            } else if (m_pNameField) {
                m_pNameField->OnDraw(m_pRenderDevice);
            }
            break;
        }
        case 6:
            DrawText(m_pFontNormal, FindText(m_nSelectedSport >= 0 ? "menu_sports_begin" : "menu_sports_select"), 0, 380,
                     800, 600, kCentred);
            break;
        case 100: DrawText(m_pFontNormal, FindText("menu_exit_text"), 0, 380, 800, 600, kCentred); break;
        case 1:
            if (!m_pHighscores) break;
            for (int k = 0; k < CHighscores::PLACE_COUNT; ++k) {
                const CHighscores::Entry* e = m_pHighscores->GetTotalEntry(k);
                int y = 100 + 30 * k;
                DrawText(m_pFontNormal, e->szName, 100, y, 700, 600, kLeft);
                snprintf(sz, sizeof(sz), "%u", static_cast<unsigned>(e->nScore));
                DrawText(m_pFontNormal, sz, 100, y, 700, 600, kRight);
            }
            break;
        case 200: DrawResultsScreen(); break;
        case 300: DrawPreliminaryScreen(); break;
        case 500: {
            const char* szText = FindText("menu_esc_text");
            if (szText)
                DrawText(m_pFontNormal, szText, static_cast<int>(GetVarFloat("g_EscScreenTextRectLeft")),
                         static_cast<int>(GetVarFloat("g_EscScreenTextRectTop")),
                         static_cast<int>(GetVarFloat("g_EscScreenTextRectRight")),
                         static_cast<int>(GetVarFloat("g_EscScreenTextRectBottom")), CRenderDevice::TEXT_CENTER | 0x08);
            break;
        }
        default: break;
    }
}

void CKelvadon::DrawResultsScreen() {
    char sz[256];
    int nSport = m_nSelectedSport;
    if (m_pHighscores) {
        for (int k = 0; k < CHighscores::PLACE_COUNT; ++k) {
            const CHighscores::Entry* e = m_nMode == MODE_TRAINING ? m_pHighscores->GetSportEntry(nSport, k)
                                                                   : m_pHighscores->GetTotalEntry(k);
            if (!e) continue;
            int y = 100 + 30 * k;
            DrawText(m_pFontNormal, e->szName, 100, y, 700, 600, kLeft);
            snprintf(sz, sizeof(sz), "%u", static_cast<unsigned>(e->nScore));
            DrawText(m_pFontNormal, sz, 100, y, 700, 600, kRight);
        }
    }
    const Player& p = m_aPlayers[0];
    const char* szFormat;
    int nPoints;
    if (m_nMode == MODE_TRAINING) {
        szFormat = FindText("menu_results_score_training");
        nPoints = nSport >= 0 ? p.m_anPoints[nSport] : 0;
    } else {
        szFormat = FindText("menu_results_score_singleplayer");
        nPoints = p.GetTotal();
    }
    if (szFormat) DrawText(m_pFontNormal, FormatText(sz, sizeof(sz), szFormat, "d", nPoints), 0, 380, 800, 600, kCentred);
}

void CKelvadon::DrawPreliminaryScreen() {
    char sz[300];
    if (m_nMode != MODE_MULTIPLAYER) {
        const Player& p = m_aPlayers[m_nCurrentPlayer];
        for (int i = 0; i < SPORT_COUNT; ++i) {
            int y = 100 + 30 * i;
            DrawText(m_pFontNormal, GetSportName(i), 100, y, 700, 600, kLeft);
            snprintf(sz, sizeof(sz), "%d", p.m_anPoints[i]);
            DrawText(m_pFontNormal, sz, 100, y, 700, 600, kRight);
        }
        return;
    }
    int nSport = m_nSelectedSport;
    int32_t anValues[PLAYER_COUNT];
    for (int s = 0; s < m_nPlayerCount; ++s)
        anValues[s] = m_bStandingsShown ? m_aPlayers[s].GetSumUpTo(nSport)
                                        : (nSport >= 0 ? m_aPlayers[s].m_anPoints[nSport] : 0);
    Standings::Line aLines[PLAYER_COUNT];
    int n = Standings::Build(anValues, m_nPlayerCount, m_bStandingsShown ? -1 : m_nCurrentPlayer, aLines);
    for (int k = 0; k < n; ++k) {
        int y = 100 + 30 * k;
        snprintf(sz, sizeof(sz), "%d. %s", aLines[k].nRank, m_aPlayers[aLines[k].nSlot].GetName());
        DrawText(m_pFontNormal, sz, 100, y, 700, 600, kLeft);
        if (aLines[k].bShowValue)
            snprintf(sz, sizeof(sz), "%d", aLines[k].nValue);
        else
            snprintf(sz, sizeof(sz), "-");
        DrawText(m_pFontNormal, sz, 100, y, 700, 600, kRight);
    }
}

void CKelvadon::DrawAwardTexts() {
    int32_t anTotals[PLAYER_COUNT];
    for (int s = 0; s < m_nPlayerCount; ++s) anTotals[s] = m_aPlayers[s].GetTotal();
    int anChampions[PLAYER_COUNT];
    int n = Standings::FindChampions(anTotals, m_nPlayerCount, anChampions);
    if (n == 0) return;
    const char* szCaption;
    const char* szNames;
    char sz[512];
    if (n == 1) {
        szCaption = FindText("menu_superpig_champion_one");
        szNames = FindText("menu_superpig_champion_name_one");
        if (szNames) FormatText(sz, sizeof(sz), szNames, "s", m_aPlayers[anChampions[0]].GetName());
    } else if (n == 2) {
        szCaption = FindText("menu_superpig_champion_two");
        szNames = FindText("menu_superpig_champion_name_two");
        if (szNames)
            FormatText(sz, sizeof(sz), szNames, "ss", m_aPlayers[anChampions[0]].GetName(),
                       m_aPlayers[anChampions[1]].GetName());
    } else {
        szCaption = FindText("menu_superpig_champion_many");
        szNames = FindText("menu_superpig_champion_name_many");
        if (szNames) FormatText(sz, sizeof(sz), szNames, "");
    }
    DrawText(m_pFontMessage, szCaption, 0, static_cast<int>(GetVarFloat("g_SuperPigTextYCaption")), 800, 600,
             CRenderDevice::TEXT_CENTER);
    if (szNames)
        DrawText(m_pFontMessage, sz, 0, static_cast<int>(GetVarFloat("g_SuperPigTextYNames")), 800, 600,
                 CRenderDevice::TEXT_CENTER);
}

void CKelvadon::DrawButtons(int nScreen) {
    int nBase;
    if (nScreen == 0)
        nBase = BTN_GAME_NM;
    else if (nScreen == 6)
        nBase = BTN_SPORTS_NM;
    else
        return;
    CSprite* pNormal = m_apButtons[nBase];
    if (!pNormal) return;
    for (int i = 0; i < pNormal->GetFrameCount(); ++i) {
        CSprite* p = pNormal;
        if (i == m_nPressedButton && m_apButtons[nBase + 2])
            p = m_apButtons[nBase + 2];
        else if (i == m_nHoveredButton && m_apButtons[nBase + 1])
            p = m_apButtons[nBase + 1];
        DrawSpriteFrame(p, i, CRenderDevice::DRAW_COLORKEY);
    }
}

void CKelvadon::DrawCaptionAndScroller(int nScreen, const Frame& frame) {
    DrawText(m_pFontMessage, GetCaption(nScreen), 0, 15, 800, 600, kCentred);
    char sz[256];
    const char* szScroller = GetScroller(nScreen, sz, sizeof(sz));
    if (!szScroller) return;
    m_fScroller -= 100.0f * frame.fElapsed;
    if (m_fScroller < -400.0f) m_fScroller = 1200.0f;
    int x = static_cast<int>(m_fScroller);
    DrawText(m_pFontMessage, szScroller, x - 400, 430, x + 400, 600, kCentred);
}

void CKelvadon::DrawMenuItems() {
    CMenu* pMenu = GetStateMenu();
    CMenu::Item* pSub = pMenu ? pMenu->GetCurrentSubMenu() : nullptr;
    if (!pSub) return;
    for (int i = 0; i < pSub->apChildren.GetCount(); ++i) {
        CSprite* p = m_apButtons[BTN_ALL_NM];
        if (i == m_nPressedItem && m_apButtons[BTN_ALL_PR])
            p = m_apButtons[BTN_ALL_PR];
        else if (i == pSub->nSelected && m_apButtons[BTN_ALL_MO])
            p = m_apButtons[BTN_ALL_MO];
        DrawSpriteFrame(p, ItemFrame(pSub->apChildren[i]), 0);
    }
}

int CKelvadon::ButtonUnderMouse(int nScreen, const POINT& pt) {
    CSprite* p = nScreen == 0 ? m_apButtons[BTN_GAME_NM] : nScreen == 6 ? m_apButtons[BTN_SPORTS_NM] : nullptr;
    if (!p) return -1;
    RECT rc;
    for (int i = 0; i < p->GetFrameCount(); ++i)
        if (FrameRect(p, i, &rc) && Contains(rc, pt)) return i;
    return -1;
}

int CKelvadon::ItemUnderMouse(const POINT& pt) {
    CMenu* pMenu = GetStateMenu();
    CMenu::Item* pSub = pMenu ? pMenu->GetCurrentSubMenu() : nullptr;
    if (!pSub) return -1;
    int nFound = -1;
    RECT rc;
    for (int i = 0; i < pSub->apChildren.GetCount(); ++i)
        if (FrameRect(m_apButtons[BTN_ALL_NM], ItemFrame(pSub->apChildren[i]), &rc) && Contains(rc, pt)) nFound = i;
    return nFound;
}

void CKelvadon::TickFunc() {
    if (m_bQuit) return;
    m_Notice.Advance(static_cast<int64_t>(GetTickDuration() * 1000000.0f));
    if (StepUploadDialog()) return;
    if (m_nState == STATE_CONTEST) {
        ExecuteBindings();
        if (m_pContest) {
            m_bInContestTick = 1;
            m_pContest->OnTick(static_cast<int64_t>(GetTickDuration() * 1000000.0f));
            m_bInContestTick = 0;
            if (m_bPendingState) {
                m_bPendingState = 0;
                SetState(m_nPendingState, m_pPendingContest);
            }
        }
        return;
    }
    MenuInputStep();
}

void CKelvadon::RunCommand(int nCommand) {
    switch (nCommand) {
        case 101: StartContest(); break;
        case 103: Quit(); break;
        case 201:
            if (m_nMode != MODE_TRAINING) SelectSport(0);
            StartContest();
            break;
        case 202: OpenUploadDialog(); break;
        case 203: GoToMainScreen(m_nMode == MODE_TRAINING ? "6" : "0"); break;
        case 301: Advance(); break;
        case 302: SetState(STATE_PAUSE); break;
        case 501: GoToMainScreen("0"); break;
        case 502: SetState(STATE_PRELIMINARY); break;
        default: break;
    }
}

void CKelvadon::OnKeyUp(int nKey, int nScreen) {
    CMenu* pMenu = GetStateMenu();
    if (nKey == CInputDevice::KEY_ESCAPE) {
        switch (nScreen) {
            case 200: GoToMainScreen("6"); break;
            case 300: SetState(STATE_PAUSE); break;
            case 500: SetState(STATE_PRELIMINARY); break;
            case 600: SetState(STATE_AWARD); break;
            default:
                if (pMenu) pMenu->Back();
                ResetScroller();
                break;
        }
        return;
    }
    if (nKey == CInputDevice::KEY_RETURN) {
        switch (nScreen) {
            case 0:
                FocusNameInput();
                if (m_pMainMenu) m_pMainMenu->SetCurrentSubMenu("4");
                ResetScroller();
                break;
            case 4:
                if (m_nMode == MODE_TRAINING) {
                    if (m_pMainMenu) m_pMainMenu->SetCurrentSubMenu("6");
                } else {
                    SelectSport(0);
                    if (!StartContest() && m_nMode == MODE_MULTIPLAYER) {
                        m_bWarning = 1;
                        m_nWarningTime = 0;
                    }
                }
                ResetScroller();
                break;
            case 21:
                if (m_pMainMenu) m_pMainMenu->SetCurrentSubMenu("0");
                ResetScroller();
                break;
            case 6: StartContest(); break;
            case 200:
            case 600:
                if (m_nMode != MODE_TRAINING) {
                    m_nCurrentPlayer = 0;
                    SelectSport(0);
                }
                StartContest();
                break;
            case 300: Advance(); break;
            case 400:
            case 500: GoToMainScreen("0"); break;
            default: break;
        }
        return;
    }
    if (nKey == CInputDevice::KEY_UP) {
        if (nScreen == 0) {
            m_nMode = m_nMode == 0 ? 2 : m_nMode - 1;
            ResetScroller();
        } else if (nScreen == 6) {
            int i = m_nSelectedSport;
            SelectSport(i <= 0 ? SPORT_COUNT - 1 : i - 1);
            ResetScroller();
        } else if (nScreen == 400) {
            GoToMainScreen("0");
        }
        return;
    }
    if (nKey == CInputDevice::KEY_DOWN) {
        if (nScreen == 0) {
            m_nMode = m_nMode == 2 ? 0 : m_nMode + 1;
            ResetScroller();
        } else if (nScreen == 6) {
            int i = m_nSelectedSport;
            SelectSport(i < 0 || i >= SPORT_COUNT - 1 ? 0 : i + 1);
            ResetScroller();
        }
    }
}

void CKelvadon::MenuInputStep() {
    CInputDevice* pInput = m_pInputDevice;
    if (!pInput) return;
    POINT pt = pInput->GetMousePosition();
    const int nScreen = GetScreen();
    const int nState = m_nState;

    if (nScreen == 4) {
        if (m_nMode == MODE_MULTIPLAYER) {
            if (m_bWarning) m_nWarningTime += static_cast<int64_t>(GetTickDuration() * 1000000.0f);
            if (m_pPlayersWnd) {
                CWnd* pTyping = CWnd::GetFocus();
                m_pPlayersWnd->OnTick(pInput);
                // The players window spans the screen and takes the focus on
                // any click beside the fields; the typing stays in its field.
                if (CWnd::GetFocus() == m_pPlayersWnd) {
                    int bField = 0;
                    for (int i = 0; i < PLAYER_COUNT; ++i) bField |= pTyping && pTyping == m_apPlayerFields[i];
                    CWnd::SetFocus(bField ? pTyping : m_apPlayerFields[0]);
                }
            }
        } else if (m_pNameField) {
            m_pNameField->OnTick(pInput);
        }
    }

    CMenu* pMenu = GetStateMenu();
    CMenu::Item* pSub = pMenu ? pMenu->GetCurrentSubMenu() : nullptr;
    if (pSub) pSub->nSelected = ItemUnderMouse(pt);
    m_nHoveredButton = ButtonUnderMouse(nScreen, pt);

    for (CInputDevice::EventIterator it = pInput->BeginEvents(); it.IsValid(); it.Next()) {
        const CInputDevice::Event ev = it.Value();
        // A command may have changed the state or the screen; the rest of
        // this step's events then belong to a screen that did not see them.
        if (m_nState != nState || GetScreen() != nScreen || m_bQuit) break;
        pMenu = GetStateMenu();
        pSub = pMenu ? pMenu->GetCurrentSubMenu() : nullptr;

        if (ev.nType == CInputDevice::EVENT_MOUSEUP) {
            if (ev.nValue == 0) {
                int nButton = ButtonUnderMouse(nScreen, pt);
                if (nScreen == 0 && nButton >= 0) {
                    m_nMode = nButton;
                    ResetScroller();
                    FocusNameInput();
                    if (m_pMainMenu) m_pMainMenu->SetCurrentSubMenu("4");
                } else if (nScreen == 6 && nButton >= 0) {
                    SelectSport(nButton);
                    ResetScroller();
                    m_nPressedItem = m_nPressedButton = -1;
                    StartContest();
                    return;
                }
            }
            m_nPressedItem = -1;
            m_nPressedButton = -1;
            if (ev.nValue != 0 || !pSub || pMenu->GetCurrentSubMenu() != pSub) continue;
            int nSel = pSub->nSelected;
            if (nSel < 0 || ItemUnderMouse(pt) != nSel) continue;
            const CMenu::Item* pItem = pMenu->EnterSelectedItem();
            if (pItem) {
                RunCommand(pItem->nValue);
                continue;
            }
            if (pMenu->GetCurrentSubMenu()) pMenu->GetCurrentSubMenu()->nSelected = -1;
            ResetScroller();
            if (pMenu == m_pMainMenu && nScreen == 0) {
                FocusNameInput();
            } else if (pMenu == m_pMainMenu && nScreen == 4 && nSel == 0 && m_nMode != MODE_TRAINING) {
                SelectSport(0);
                if (!StartContest() && m_pMainMenu) m_pMainMenu->SetCurrentSubMenu("4");
            }
        } else if (ev.nType == CInputDevice::EVENT_MOUSEDOWN) {
            if (ev.nValue != 0 || !pSub || pSub->nSelected < 0) continue;
            if (ItemUnderMouse(pt) == pSub->nSelected) m_nPressedItem = pSub->nSelected;
            m_nPressedButton = ButtonUnderMouse(nScreen, pt);
        } else if (ev.nType == CInputDevice::EVENT_KEYUP) {
            m_nPressedItem = -1;
            OnKeyUp(ev.nValue, nScreen);
        }
    }
}
