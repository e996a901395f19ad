// CGamepadsSDL: the game controllers of the SDL input device.
//
// Pads come through SDL's game controller layer, which maps each device's
// buttons and axes to one standard layout with SDL's own mapping database
// (plus SDL_GAMECONTROLLERCONFIG, SDL_GAMECONTROLLERCONFIG_FILE and a
// "gamecontrollerdb.txt" beside the game when there is one). Every button
// and both analogue triggers become engine key codes (KEY_PAD_*), the same
// for every pad: in hot-seat play whoever's turn it is plays with any pad.
// A trigger is down above half of its travel and up again only below a
// third, so a trigger held near the middle does not chatter.
//
// Hot-plugging: a pad connected later is opened when its event arrives; a
// pad that goes away lets go of every key it held (the key-ups are
// reported), so nothing stays pressed. Up to MAX_PADS pads at once; more
// are ignored until one goes. Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>

class CGamepadsSDL {
public:
    enum { MAX_PADS = 8 };
    // Trigger travel as SDL reports it, 0 to 32767.
    enum { TRIGGER_PRESS = 16384, TRIGGER_RELEASE = 10923 };
    // Called for every key change: nCode a KEY_PAD_* code, bDown 1 pressed.
    typedef void (*KeyFunc)(void* pUser, unsigned nCode, int bDown);

    CGamepadsSDL();
    ~CGamepadsSDL();
    CGamepadsSDL(const CGamepadsSDL&) = delete;
    CGamepadsSDL& operator=(const CGamepadsSDL&) = delete;

    // Starts SDL's controller layer and opens the pads connected now. 0 when
    // the layer cannot start (the game then runs without pads).
    int Init();
    // Closes every pad and stops the layer.
    void Exit();
    // Takes one SDL event: connections, buttons and triggers change the pads
    // and report key changes through pfn. 1 when it was a controller event.
    int HandleEvent(const SDL_Event& e, KeyFunc pfn, void* pUser);
    // Forgets what the pads hold without reporting it (the window lost the
    // focus and every key reads as up anyway).
    void ForgetHeld();
    // 1 while any pad holds the key.
    int IsHeld(unsigned nCode) const;

    int GetCount() const { return m_nPads; }
    // Name of pad i (SDL's name for the device); null outside 0..count-1.
    const char* GetName(int i) const;

    // KEY_PAD_* code of an SDL_GameControllerButton, 0 for none.
    static unsigned StaticButtonToKeyCode(int nButton);
    // KEY_PAD_* code of an SDL_GameControllerAxis that acts as a button (the
    // triggers), 0 for the sticks.
    static unsigned StaticAxisToKeyCode(int nAxis);
    // The trigger's new state from its state so far and its travel.
    static int StaticTriggerDown(int bWasDown, int nValue);
    // 1 for the SDL event types this class takes.
    static int StaticIsPadEvent(Uint32 nType) {
        return nType >= SDL_CONTROLLERAXISMOTION && nType <= SDL_CONTROLLERDEVICEREMAPPED;
    }

private:
    struct Pad {
        SDL_GameController* pController;
        SDL_JoystickID nID;
        uint32_t nHeld;  // bit (code - KEY_PAD_FIRST) per held key
    };
    int FindPad(SDL_JoystickID nID) const;
    void Open(int nDeviceIndex);
    void Close(int i, KeyFunc pfn, void* pUser);
    void SetKey(Pad& pad, unsigned nCode, int bDown, KeyFunc pfn, void* pUser);

    Pad m_aPads[MAX_PADS];
    int m_nPads;
    int m_bInit;
};
