// The input step of CKelvadon's menu screens (TickFunc in the states 0 to
// 4) and each screen's key, button and item handlers, which the screen
// table (ShellScreens.cpp) names; the contest state's step is here too.
// Keys act on release; a click acts when the left button is released on the
// item it was pressed on.
#include "engine/core/NumberUtil.h"
#include "engine/devices/InputDevice.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Edit.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Wnd.h"
#include "game/contest/Contest.h"
#include "game/shell/Kelvadon.h"

namespace {

// The right and bottom edges lie outside, so a point on the border shared by two adjoining
// rectangles belongs to one of them, not both.
int Contains(const RECT& rc, const POINT& pt) {
    return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom;
}

// The on-screen rectangle of a sprite frame (its rectangle minus the hot spot).
int FrameRect(CSprite* pSprite, int i, RECT* pOut) {
    // A missing sprite or an index out of range, such as the -1 of ItemFrame, returns 0 and leaves
    // *pOut unset, so callers must test the result before they read the rectangle.
    if (!pSprite || i < 0 || i >= pSprite->GetFrameCount()) return 0;
    CSprite::Frame* f = pSprite->GetFrame(static_cast<unsigned>(i));
    *pOut = f->rect;
    // Both sides move by the same amount, which keeps the size: a frame from 10 to 60 with a hot
    // spot of -100 lands at 110 to 160.
    pOut->left -= f->nHotSpotX;
    pOut->right -= f->nHotSpotX;
    pOut->top -= f->nHotSpotY;
    pOut->bottom -= f->nHotSpotY;
    return 1;
}

// A menu item's name holds the number of its frame in the BTN_ALL_NM sprite. An item without a
// name gives -1, which FrameRect refuses, so the mouse cannot hit it.
int ItemFrame(const CMenu::Item* pItem) { return pItem && pItem->szName ? EngineParseInt(pItem->szName) : -1; }

}  // namespace

// The frame index doubles as the button number that the handlers receive. Where frames overlap the
// lowest index wins; a screen with a negative nButtons has no buttons and gives -1.
int CKelvadon::ButtonUnderMouse(const Screen* pScreen, const POINT& pt) {
    CSprite* p = pScreen && pScreen->nButtons >= 0 ? NeedButton(pScreen->nButtons) : nullptr;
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
    // The loop runs on after a hit, so where items overlap the last one wins, unlike in
    // ButtonUnderMouse.
    for (int i = 0; i < pSub->apChildren.GetCount(); ++i)
        if (FrameRect(NeedButton(BTN_ALL_NM), ItemFrame(pSub->apChildren[i]), &rc) && Contains(rc, pt)) nFound = i;
    return nFound;
}

void CKelvadon::TickFunc() {
    if (m_bQuit) return;
    m_Notice.Advance(static_cast<int64_t>(GetTickDuration() * 1000000.0f));
    // Must come before the steps that read input: while the console is open this empties the event
    // list, so the result needs no test here and the rest of the tick simply finds no events.
    GlobalKeysStep();
    if (StepUploadDialog()) return;
    if (m_nState == STATE_CONTEST) {
        // Also returns 1 in the step that ends the pause, so the key press that resumes the
        // contest does not reach ExecuteBindings and pause it again.
        if (PausedContestStep()) return;
        ExecuteBindings();
        // A binding run just above may have paused the contest through OnPauseCommand; the contest
        // must then not advance in this tick.
        if (m_bContestPaused) return;
        if (m_pContest) {
            m_bInContestTick = 1;
            m_pContest->OnTick(static_cast<int64_t>(GetTickDuration() * 1000000.0f));
            m_bInContestTick = 0;
            // A state change left pending during OnTick is carried out here, once the contest's
            // own code has returned. The flag is cleared before SetState, so a request made inside
            // that call would not be wiped out.
            if (m_bPendingState) {
                m_bPendingState = 0;
                SetState(m_nPendingState, m_pPendingContest);
            }
        }
        return;
    }
    MenuInputStep();
}

// The numbers are the nValue of the menu items, handed over by ActivateSelectedItem; an unknown
// number does nothing.
void CKelvadon::RunCommand(int nCommand) {
    switch (nCommand) {
        case 101: StartContest(); break;
        case 103: Quit(); break;
        case 201:
            // Outside training a contest begins with the first sport; training keeps the sport the
            // player selected.
            if (m_nMode != MODE_TRAINING) SelectSport(0);
            StartContest();
            break;
        case 202: OpenUploadDialog(); break;
        case 203: GoToMainScreen(m_nMode == MODE_TRAINING ? "6" : "0"); break;
        case 301: Advance(); break;
        case 302: SetState(STATE_PAUSE); break;
        case 501: GoToMainScreen("0"); break;
        case 502: SetState(STATE_PRELIMINARY); break;
        case 701: ResetControls(); break;
        default: break;
    }
}

void CKelvadon::OnKeyUp(int nKey, const Screen* pScreen) {
    // Kept before the pad mapping because KeyControls binds the real key: after MenuKeyOf,
    // KEY_PAD_A would be stored as KEY_RETURN.
    m_nRawKeyUp = nKey;
    nKey = MenuKeyOf(nKey);
    // A handler returns nonzero when it has used the key. Escape that no handler used falls
    // through to the menu's own step back; other unused keys are dropped.
    if (pScreen && pScreen->pfnKeyUp && (this->*pScreen->pfnKeyUp)(nKey)) {
        if (nKey == CInputDevice::KEY_RETURN) PlayMenuSound(MENU_SOUND_CONFIRM);
        return;
    }
    if (nKey != CInputDevice::KEY_ESCAPE) return;
    CMenu* pMenu = GetStateMenu();
    if (pMenu) pMenu->Back();
    ResetScroller();
}

int CKelvadon::KeyTitle(int nKey) {
    // The order matters: arrows move the focus first, then Enter tries the focused item, and only
    // an Enter that finds no focus gets the screen's own meaning below.
    if (MoveItemFocus(nKey)) return 1;
    if (nKey == CInputDevice::KEY_RETURN && EnterFocusedItem()) return 1;
    if (nKey != CInputDevice::KEY_RETURN && nKey != CInputDevice::KEY_ESCAPE) return 0;
    // Escape on the title asks whether to leave the game.
    if (m_pMainMenu) m_pMainMenu->SetCurrentSubMenu(nKey == CInputDevice::KEY_RETURN ? "0" : "100");
    ResetScroller();
    return 1;
}

int CKelvadon::KeyMode(int nKey) {
    if (nKey == CInputDevice::KEY_RETURN) {
        FocusNameInput();
        if (m_pMainMenu) m_pMainMenu->SetCurrentSubMenu("4");
    } else if (nKey == CInputDevice::KEY_UP || nKey == CInputDevice::KEY_DOWN) {
        // Wraps over the modes 0 to 2: Up from 0 gives 2, Down from 2 gives 0.
        m_nMode = nKey == CInputDevice::KEY_UP ? (m_nMode == 0 ? 2 : m_nMode - 1) : (m_nMode == 2 ? 0 : m_nMode + 1);
        m_bKeyFocus = 1;
        PlayMenuSound(MENU_SOUND_CLICK);
    } else {
        return 0;
    }
    ResetScroller();
    return 1;
}

int CKelvadon::KeyNames(int nKey) {
    if (nKey != CInputDevice::KEY_RETURN) return 0;
    if (m_nMode == MODE_TRAINING) {
        if (m_pMainMenu) m_pMainMenu->SetCurrentSubMenu("6");
    } else {
        SelectSport(0);
        // In multiplayer a contest that does not start raises the warning and restarts its clock,
        // which TickNamesScreen then advances.
        if (!StartContest() && m_nMode == MODE_MULTIPLAYER) {
            m_bWarning = 1;
            m_nWarningTime = 0;
        }
    }
    ResetScroller();
    return 1;
}

int CKelvadon::KeySports(int nKey) {
    if (nKey == CInputDevice::KEY_RETURN) {
        StartContest();
        return 1;
    }
    int i = m_nSelectedSport;
    // With no sport selected (-1), Up goes to the last sport and Down to the first, the same as
    // wrapping from either end.
    if (nKey == CInputDevice::KEY_UP)
        SelectSport(i <= 0 ? SPORT_COUNT - 1 : i - 1);
    else if (nKey == CInputDevice::KEY_DOWN)
        SelectSport(i < 0 || i >= SPORT_COUNT - 1 ? 0 : i + 1);
    else
        return 0;
    m_bKeyFocus = 1;
    PlayMenuSound(MENU_SOUND_CLICK);
    ResetScroller();
    return 1;
}

// Left and Right step through the total table and the events' tables.
int CKelvadon::KeyHighscores(int nKey) {
    // The table number runs from -1, the total, to SPORT_COUNT - 1, so Left from -1 goes to the
    // last sport and Right from there returns to -1.
    if (nKey == CInputDevice::KEY_RIGHT)
        m_nHighscoreTable = m_nHighscoreTable >= SPORT_COUNT - 1 ? -1 : m_nHighscoreTable + 1;
    else if (nKey == CInputDevice::KEY_LEFT)
        m_nHighscoreTable = m_nHighscoreTable <= -1 ? SPORT_COUNT - 1 : m_nHighscoreTable - 1;
    else
        return 0;
    ResetScroller();
    return 1;
}

void CKelvadon::PlayAgain() {
    // A new round begins with the first player and the first sport; training repeats the selected
    // sport.
    if (m_nMode != MODE_TRAINING) {
        m_nCurrentPlayer = 0;
        SelectSport(0);
    }
    StartContest();
}

int CKelvadon::KeyResults(int nKey) {
    if (MoveItemFocus(nKey)) return 1;
    if (nKey == CInputDevice::KEY_RETURN && EnterFocusedItem()) return 1;
    if (nKey == CInputDevice::KEY_ESCAPE)
        GoToMainScreen("6");
    else if (nKey == CInputDevice::KEY_RETURN)
        PlayAgain();
    return nKey == CInputDevice::KEY_ESCAPE || nKey == CInputDevice::KEY_RETURN;
}

int CKelvadon::KeyAfterAward(int nKey) {
    if (nKey == CInputDevice::KEY_ESCAPE)
        SetState(STATE_AWARD);
    else if (nKey == CInputDevice::KEY_RETURN)
        PlayAgain();
    return nKey == CInputDevice::KEY_ESCAPE || nKey == CInputDevice::KEY_RETURN;
}

int CKelvadon::KeyStandings(int nKey) {
    if (nKey == CInputDevice::KEY_ESCAPE)
        SetState(STATE_PAUSE);
    else if (nKey == CInputDevice::KEY_RETURN)
        Advance();
    return nKey == CInputDevice::KEY_ESCAPE || nKey == CInputDevice::KEY_RETURN;
}

int CKelvadon::KeyAward(int nKey) {
    // Escape is not used here, so OnKeyUp passes it on to the menu's step back.
    if (nKey != CInputDevice::KEY_RETURN && nKey != CInputDevice::KEY_UP) return 0;
    GoToMainScreen("0");
    return 1;
}

int CKelvadon::KeyPause(int nKey) {
    if (MoveItemFocus(nKey)) return 1;
    if (nKey == CInputDevice::KEY_RETURN && EnterFocusedItem()) return 1;
    if (nKey == CInputDevice::KEY_ESCAPE)
        SetState(STATE_PRELIMINARY);
    else if (nKey == CInputDevice::KEY_RETURN)
        GoToMainScreen("0");
    return nKey == CInputDevice::KEY_ESCAPE || nKey == CInputDevice::KEY_RETURN;
}

int CKelvadon::ButtonMode(int nButton) {
    m_nMode = nButton;
    ResetScroller();
    FocusNameInput();
    if (m_pMainMenu) m_pMainMenu->SetCurrentSubMenu("4");
    // 0 lets MenuInputStep finish handling the release; it then sees that the submenu has changed
    // and activates no item.
    return 0;
}

int CKelvadon::ButtonSport(int nButton) {
    SelectSport(nButton);
    ResetScroller();
    // Returning 1 ends MenuInputStep before it clears the pressed marks, so they are cleared here.
    m_nPressedItem = m_nPressedButton = -1;
    StartContest();
    return 1;
}

void CKelvadon::ItemEnteredMode(CMenu* pMenu, int) {
    if (pMenu == m_pMainMenu) FocusNameInput();
}

void CKelvadon::ItemEnteredNames(CMenu* pMenu, int nItem) {
    // Training is left out because its sport is still to be chosen. For the others, a contest that
    // does not start puts the menu back on the names, submenu "4".
    if (pMenu != m_pMainMenu || nItem != 0 || m_nMode == MODE_TRAINING) return;
    SelectSport(0);
    if (!StartContest() && m_pMainMenu) m_pMainMenu->SetCurrentSubMenu("4");
}

void CKelvadon::TickNamesScreen() {
    CInputDevice* pInput = m_pInputDevice;
    if (m_nMode != MODE_MULTIPLAYER) {
        if (m_pNameField) m_pNameField->OnTick(pInput);
        return;
    }
    if (m_bWarning) m_nWarningTime += static_cast<int64_t>(GetTickDuration() * 1000000.0f);
    if (!m_pPlayersWnd) return;
    // Read before the window's tick, which may move the focus; afterwards the old field could no
    // longer be found.
    CWnd* pTyping = CWnd::GetFocus();
    m_pPlayersWnd->OnTick(pInput);
    // The players window spans the screen and takes the focus on any click
    // beside the fields; the typing stays in its field.
    if (CWnd::GetFocus() == m_pPlayersWnd) {
        int bField = 0;
        // The test for a null pTyping keeps "no focus" from matching an empty field slot; without
        // a former field the focus goes to the first one.
        for (int i = 0; i < PLAYER_COUNT; ++i) bField |= pTyping && pTyping == m_apPlayerFields[i];
        CWnd::SetFocus(bField ? pTyping : m_apPlayerFields[0]);
    }
}

void CKelvadon::MenuInputStep() {
    CInputDevice* pInput = m_pInputDevice;
    if (!pInput) return;
    POINT pt = pInput->GetMousePosition();
    // Screen and state are remembered so that the event loop can tell when a handler has left
    // them.
    const int nScreen = GetScreen();
    const Screen* pScreen = FindScreen(nScreen);
    const int nState = m_nState;

    // Runs before the events are handled, so TickControlsScreen can end the wait for a key before
    // a click in the same step acts.
    if (pScreen && pScreen->pfnTick) (this->*pScreen->pfnTick)();

    CMenu* pMenu = GetStateMenu();
    CMenu::Item* pSub = pMenu ? pMenu->GetCurrentSubMenu() : nullptr;
    if (pSub) pSub->nSelected = ItemUnderMouse(pt);
    m_nHoveredButton = ButtonUnderMouse(pScreen, pt);
    // The events are walked once for movement alone, so that NoteMouseStep drops the keyboard
    // focus before a key in the same step can use it.
    int bMoved = 0;
    for (CInputDevice::EventIterator it = pInput->BeginEvents(); it.IsValid(); it.Next())
        bMoved |= it.Value().nType == CInputDevice::EVENT_MOUSEMOVEX || it.Value().nType == CInputDevice::EVENT_MOUSEMOVEY;
    NoteMouseStep(bMoved, pSub ? pSub->nSelected : -1, m_nHoveredButton);

    for (CInputDevice::EventIterator it = pInput->BeginEvents(); it.IsValid(); it.Next()) {
        const CInputDevice::Event ev = it.Value();
        // A command may have changed the state or the screen; the rest of
        // this step's events then belong to a screen that did not see them.
        if (m_nState != nState || GetScreen() != nScreen || m_bQuit) break;
        pMenu = GetStateMenu();
        pSub = pMenu ? pMenu->GetCurrentSubMenu() : nullptr;

        if (ev.nType == CInputDevice::EVENT_MOUSEUP) {
            if (ev.nValue == 0 && pScreen && pScreen->pfnButtonUp) {
                int nButton = ButtonUnderMouse(pScreen, pt);
                if (nButton >= 0) PlayMenuSound(MENU_SOUND_CONFIRM);
                if (nButton >= 0 && (this->*pScreen->pfnButtonUp)(nButton)) return;
            }
            m_nPressedItem = -1;
            m_nPressedButton = -1;
            // The button handler above may have switched the submenu; the release then must not
            // activate an item of the old one.
            if (ev.nValue != 0 || !pSub || pMenu->GetCurrentSubMenu() != pSub) continue;
            int nSel = pSub->nSelected;
            if (nSel < 0 || ItemUnderMouse(pt) != nSel) continue;
            PlayMenuSound(MENU_SOUND_CONFIRM);
            ActivateSelectedItem(pMenu, pScreen);
        } else if (ev.nType == CInputDevice::EVENT_MOUSEDOWN) {
            if (ev.nValue != 0 || !pSub || pSub->nSelected < 0) continue;
            if (ItemUnderMouse(pt) == pSub->nSelected) m_nPressedItem = pSub->nSelected;
            m_nPressedButton = ButtonUnderMouse(pScreen, pt);
        } else if (ev.nType == CInputDevice::EVENT_KEYUP) {
            m_nPressedItem = -1;
            // GlobalKeysStep acts on the press and marks the key, so its release is dropped here;
            // otherwise letting go of Enter after Alt+Enter would also activate a menu item.
            if (!TakeSwallowedKeyUp(ev.nValue)) OnKeyUp(ev.nValue, pScreen);
        }
    }
}
