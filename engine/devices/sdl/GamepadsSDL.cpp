/*
 * Turns SDL controller events into engine key changes. HandleEvent finds the pad by its SDL
 * instance id, translates the button or trigger to a key code and passes it to SetKey, which
 * updates that pad's mask of held keys and calls the callback only on a real change. IsHeld reads
 * the same masks across the open pads. Open pads fill the front of m_aPads without gaps, so an
 * index is good only until the next Close. Events change nothing until Init has succeeded.
 */
#include "engine/devices/sdl/GamepadsSDL.h"

#include <unistd.h>

#include "engine/devices/InputDevice.h"

namespace {

// The community mapping file players drop beside the game for pads SDL's
// own database does not know.
const char kMappingFile[] = "gamecontrollerdb.txt";

struct ButtonMap {
    int nButton;
    unsigned nCode;
};

const ButtonMap g_aButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, CInputDevice::KEY_PAD_A},
    {SDL_CONTROLLER_BUTTON_B, CInputDevice::KEY_PAD_B},
    {SDL_CONTROLLER_BUTTON_X, CInputDevice::KEY_PAD_X},
    {SDL_CONTROLLER_BUTTON_Y, CInputDevice::KEY_PAD_Y},
    {SDL_CONTROLLER_BUTTON_BACK, CInputDevice::KEY_PAD_BACK},
    {SDL_CONTROLLER_BUTTON_GUIDE, CInputDevice::KEY_PAD_GUIDE},
    {SDL_CONTROLLER_BUTTON_START, CInputDevice::KEY_PAD_START},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, CInputDevice::KEY_PAD_LEFTSTICK},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, CInputDevice::KEY_PAD_RIGHTSTICK},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, CInputDevice::KEY_PAD_LEFTSHOULDER},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, CInputDevice::KEY_PAD_RIGHTSHOULDER},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, CInputDevice::KEY_PAD_DPUP},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, CInputDevice::KEY_PAD_DPDOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, CInputDevice::KEY_PAD_DPLEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, CInputDevice::KEY_PAD_DPRIGHT},
    {SDL_CONTROLLER_BUTTON_MISC1, CInputDevice::KEY_PAD_MISC1},
};

// The code must lie from KEY_PAD_FIRST to at most 31 above it, or the shift is undefined; callers
// therefore filter out code 0, which means no key.
uint32_t Bit(unsigned nCode) { return 1u << (nCode - CInputDevice::KEY_PAD_FIRST); }

}  // namespace

CGamepadsSDL::CGamepadsSDL() : m_aPads(), m_nPads(0), m_bInit(0) {}

CGamepadsSDL::~CGamepadsSDL() { Exit(); }

int CGamepadsSDL::Init() {
    // Makes a repeated Init start afresh, so one successful SDL_InitSubSystem is matched by one
    // SDL_QuitSubSystem.
    Exit();
    // Whether the game listens is the input device's focus rule; SDL's own
    // would drop pad events whenever no window of SDL's has the keyboard
    // focus, which is always so under the dummy video driver.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return 0;
    m_bInit = 1;
    // Loaded before the pads are opened, because SDL_IsGameController accepts only devices that
    // have a mapping. The path is relative to the working directory.
    if (access(kMappingFile, R_OK) == 0) SDL_GameControllerAddMappingsFromFile(kMappingFile);
    // Pads already there announced themselves before anybody listened.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) Open(i);
    return 1;
}

// Closes from the last pad down, so no entries have to move, and with a null callback, so held
// keys are dropped unreported. A second call does nothing.
void CGamepadsSDL::Exit() {
    if (!m_bInit) return;
    while (m_nPads > 0) Close(m_nPads - 1, nullptr, nullptr);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    m_bInit = 0;
}

int CGamepadsSDL::FindPad(SDL_JoystickID nID) const {
    for (int i = 0; i < m_nPads; ++i)
        if (m_aPads[i].nID == nID) return i;
    return -1;
}

void CGamepadsSDL::Open(int nDeviceIndex) {
    if (!SDL_IsGameController(nDeviceIndex)) return;
    SDL_JoystickID nID = SDL_JoystickGetDeviceInstanceID(nDeviceIndex);
    // A pad that is already open is left alone, so opening it twice cannot take two slots. The
    // limit is tested before SDL opens the device, so no handle is left without an owner.
    if (nID < 0 || FindPad(nID) >= 0 || m_nPads >= MAX_PADS) return;
    SDL_GameController* pController = SDL_GameControllerOpen(nDeviceIndex);
    if (!pController) return;
    m_aPads[m_nPads++] = Pad{pController, nID, 0};
}

// Key-ups go out while the entry is still intact; closing the gap afterwards lowers the index of
// every later pad by one.
void CGamepadsSDL::Close(int i, KeyFunc pfn, void* pUser) {
    Pad& pad = m_aPads[i];
    for (unsigned c = CInputDevice::KEY_PAD_FIRST; c <= CInputDevice::KEY_PAD_LAST; ++c)
        if (pad.nHeld & Bit(c)) SetKey(pad, c, 0, pfn, pUser);
    SDL_GameControllerClose(pad.pController);
    for (int k = i + 1; k < m_nPads; ++k) m_aPads[k - 1] = m_aPads[k];
    --m_nPads;
}

void CGamepadsSDL::SetKey(Pad& pad, unsigned nCode, int bDown, KeyFunc pfn, void* pUser) {
    if (!CInputDevice::StaticIsPadKey(nCode)) return;
    int bWas = (pad.nHeld & Bit(nCode)) != 0;
    // A repeated press or release ends here, so the callback sees only transitions.
    if (bWas == (bDown != 0)) return;
    if (bDown)
        pad.nHeld |= Bit(nCode);
    else
        pad.nHeld &= ~Bit(nCode);
    if (pfn) pfn(pUser, nCode, bDown ? 1 : 0);
}

int CGamepadsSDL::HandleEvent(const SDL_Event& e, KeyFunc pfn, void* pUser) {
    if (!StaticIsPadEvent(e.type)) return 0;
    if (!m_bInit) return 1;
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device SDL passes a device index in this field, but for a removed one
            // the instance id, hence Open here and FindPad below.
            Open(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            int i = FindPad(e.cdevice.which);
            if (i >= 0) Close(i, pfn, pUser);
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            int i = FindPad(e.cbutton.which);
            if (i >= 0)
                SetKey(m_aPads[i], StaticButtonToKeyCode(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN, pfn,
                       pUser);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            int i = FindPad(e.caxis.which);
            unsigned nCode = StaticAxisToKeyCode(e.caxis.axis);
            // Stick axes give code 0 and must leave before Bit is applied to it.
            if (i < 0 || !nCode) break;
            int bWas = (m_aPads[i].nHeld & Bit(nCode)) != 0;
            SetKey(m_aPads[i], nCode, StaticTriggerDown(bWas, e.caxis.value), pfn, pUser);
            break;
        }
        default:
            break;
    }
    return 1;
}

// The later release of a button still held down then finds its bit clear and reports nothing,
// while a trigger still above TRIGGER_PRESS counts as a new press at its next motion.
void CGamepadsSDL::ForgetHeld() {
    for (int i = 0; i < m_nPads; ++i) m_aPads[i].nHeld = 0;
}

int CGamepadsSDL::IsHeld(unsigned nCode) const {
    if (!CInputDevice::StaticIsPadKey(nCode)) return 0;
    for (int i = 0; i < m_nPads; ++i)
        if (m_aPads[i].nHeld & Bit(nCode)) return 1;
    return 0;
}

const char* CGamepadsSDL::GetName(int i) const {
    if (i < 0 || i >= m_nPads) return nullptr;
    const char* sz = SDL_GameControllerName(m_aPads[i].pController);
    return sz ? sz : "Gamepad";
}

unsigned CGamepadsSDL::StaticButtonToKeyCode(int nButton) {
    for (const ButtonMap& m : g_aButtons)
        if (m.nButton == nButton) return m.nCode;
    return 0;
}

unsigned CGamepadsSDL::StaticAxisToKeyCode(int nAxis) {
    if (nAxis == SDL_CONTROLLER_AXIS_TRIGGERLEFT) return CInputDevice::KEY_PAD_LEFTTRIGGER;
    if (nAxis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) return CInputDevice::KEY_PAD_RIGHTTRIGGER;
    return 0;
}

int CGamepadsSDL::StaticTriggerDown(int bWasDown, int nValue) {
    // Example: a rising trigger is still up at 16384 and down at 16385; falling back, it stays
    // down at 12000 and is up at 10922. Rising again to 12000 leaves it up.
    return bWasDown ? nValue >= TRIGGER_RELEASE : nValue > TRIGGER_PRESS;
}
