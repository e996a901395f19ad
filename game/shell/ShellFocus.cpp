// Keyboard focus on the menu screens and the menu sounds. The arrow keys
// move a focus that the screens draw with the buttons' mouse-over look: over
// the menu items on the screens whose arrows have no other use (title,
// results, pause), and on the mode and sport buttons, whose arrows change
// the mode and the sport. Enter activates the focused item as a click
// would; without a focused item Enter keeps each screen's own meaning. The
// mouse takes the lead back as soon as it moves.
//
// A short click sounds when the focus or the mouse moves onto another
// button, a confirm sound when a button is activated; both play at
// g_MenuSoundVolume (hundredths of a decibel), under the music.
#include "engine/core/Class.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/media/Sound.h"
#include "engine/ui/Menu.h"
#include "game/shell/Kelvadon.h"

namespace {

const char* const kMenuSoundFiles[CKelvadon::MENU_SOUND_COUNT] = {"Data/Sounds/UI/UI_Click.ogg",
                                                                  "Data/Sounds/UI/UI_Confirm.ogg"};
// The loudest the data may ask for: full level, no gain above it.
const int kMaxVolume = 0;
const int kMinVolume = -10000;

}  // namespace

void CKelvadon::LoadMenuSounds() {
    // Not among the resources a start needs: a missing one (logged by
    // LoadResource) only makes the menus silent.
    for (int i = 0; i < MENU_SOUND_COUNT; ++i)
        if (!m_apMenuSounds[i])
            m_apMenuSounds[i] = static_cast<CSound*>(LoadResource(&CSound::ms_Class, kMenuSoundFiles[i]));
}

void CKelvadon::PlayMenuSound(int i) {
    CSound* p = GetMenuSound(i);
    if (!p || !m_pSoundDevice) return;
    int nChannel = m_pSoundDevice->PlaySoundA(CSoundDevice::CHANNEL_ANY, p, 0);
    if (nChannel < 0) return;
    float f = GetVarFloat("g_MenuSoundVolume");
    int nVolume = f >= static_cast<float>(kMaxVolume)   ? kMaxVolume
                  : f <= static_cast<float>(kMinVolume) ? kMinVolume
                                                        : static_cast<int>(f);
    m_pSoundDevice->SetVolume(nChannel, nVolume);
}

int CKelvadon::GetFocusItem() const {
    CMenu* pMenu = GetStateMenu();
    const CMenu::Item* pSub = pMenu ? pMenu->GetCurrentSubMenu() : nullptr;
    if (!pSub || pSub != m_pFocusSub || m_nFocusItem >= pSub->apChildren.GetCount()) return -1;
    return m_nFocusItem;
}

int CKelvadon::MoveItemFocus(int nKey) {
    int nStep = nKey == CInputDevice::KEY_DOWN || nKey == CInputDevice::KEY_RIGHT ? 1
                : nKey == CInputDevice::KEY_UP || nKey == CInputDevice::KEY_LEFT  ? -1
                                                                                   : 0;
    CMenu* pMenu = GetStateMenu();
    CMenu::Item* pSub = pMenu ? pMenu->GetCurrentSubMenu() : nullptr;
    int n = pSub ? pSub->apChildren.GetCount() : 0;
    if (nStep == 0 || n == 0) return 0;
    int i = GetFocusItem();
    // The first press lands on the first item (Down) or the last (Up).
    if (i < 0 || !m_bKeyFocus)
        i = nStep > 0 ? 0 : n - 1;
    else
        i = (i + nStep + n) % n;
    m_nFocusItem = i;
    m_pFocusSub = pSub;
    m_bKeyFocus = 1;
    PlayMenuSound(MENU_SOUND_CLICK);
    return 1;
}

int CKelvadon::EnterFocusedItem() {
    int i = m_bKeyFocus ? GetFocusItem() : -1;
    CMenu* pMenu = GetStateMenu();
    CMenu::Item* pSub = pMenu ? pMenu->GetCurrentSubMenu() : nullptr;
    if (i < 0 || !pSub) return 0;
    pSub->nSelected = i;
    m_nFocusItem = -1;
    ActivateSelectedItem(pMenu, FindScreen(GetScreen()));
    return 1;
}

void CKelvadon::ActivateSelectedItem(CMenu* pMenu, const Screen* pScreen) {
    CMenu::Item* pSub = pMenu->GetCurrentSubMenu();
    int nSel = pSub ? pSub->nSelected : -1;
    const CMenu::Item* pItem = pMenu->EnterSelectedItem();
    if (pItem) {
        RunCommand(pItem->nValue);
        return;
    }
    if (pMenu->GetCurrentSubMenu()) pMenu->GetCurrentSubMenu()->nSelected = -1;
    ResetScroller();
    if (pScreen && pScreen->pfnItemEntered) (this->*pScreen->pfnItemEntered)(pMenu, nSel);
}

int CKelvadon::KeyFocusButton(const Screen* pScreen) const {
    if (!m_bKeyFocus || !pScreen) return -1;
    if (pScreen->nButtons == BTN_GAME_NM) return m_nMode;
    if (pScreen->nButtons == BTN_SPORTS_NM) return m_nSelectedSport;
    return -1;
}

void CKelvadon::NoteMouseStep(int bMoved, int nHoverItem, int nHoverButton) {
    if (bMoved) m_bKeyFocus = 0;
    int bNew = (nHoverItem >= 0 && nHoverItem != m_nLastHoverItem) ||
               (nHoverButton >= 0 && nHoverButton != m_nLastHoverButton);
    m_nLastHoverItem = nHoverItem;
    m_nLastHoverButton = nHoverButton;
    if (bNew && bMoved) PlayMenuSound(MENU_SOUND_CLICK);
}
