// Gamepads as keys: the button and trigger mapping, the triggers'
// hysteresis, and SDL virtual pads plugged into the real input device under
// the dummy video driver (connect, press, disconnect while held, reconnect,
// two pads holding one button).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/devices/sdl/GamepadsSDL.h"
#include "engine/devices/sdl/InputDeviceSDL.h"
#include "tests/support/CaptureOut.h"

namespace {

// Each row is checked in three directions: button to code, code to name, and name back to code. A
// new button needs a row here as well as its key name.
TEST(GamepadsSDLMapping, EveryButtonAndTriggerHasItsNamedKey) {
    struct Case {
        int nButton;
        const char* szName;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, "PAD_A"},
        {SDL_CONTROLLER_BUTTON_B, "PAD_B"},
        {SDL_CONTROLLER_BUTTON_X, "PAD_X"},
        {SDL_CONTROLLER_BUTTON_Y, "PAD_Y"},
        {SDL_CONTROLLER_BUTTON_BACK, "PAD_BACK"},
        {SDL_CONTROLLER_BUTTON_GUIDE, "PAD_GUIDE"},
        {SDL_CONTROLLER_BUTTON_START, "PAD_START"},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, "PAD_LEFTSTICK"},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "PAD_RIGHTSTICK"},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "PAD_LEFTSHOULDER"},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "PAD_RIGHTSHOULDER"},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, "PAD_DPUP"},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "PAD_DPDOWN"},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "PAD_DPLEFT"},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "PAD_DPRIGHT"},
        {SDL_CONTROLLER_BUTTON_MISC1, "PAD_MISC1"},
    };
    for (const Case& c : buttons) {
        unsigned code = CGamepadsSDL::StaticButtonToKeyCode(c.nButton);
        EXPECT_TRUE(CInputDevice::StaticIsPadKey(code)) << c.szName;
        EXPECT_STREQ(CInputDevice::StaticGetKeyName(code), c.szName);
        EXPECT_EQ(CInputDevice::StaticGetKeyCode(c.szName), code) << c.szName;
    }
    // INVALID is -1 and MAX is one past the last button, so these two try both ends of the range.
    // Code 0 stands for no key.
    EXPECT_EQ(CGamepadsSDL::StaticButtonToKeyCode(SDL_CONTROLLER_BUTTON_INVALID), 0u);
    EXPECT_EQ(CGamepadsSDL::StaticButtonToKeyCode(SDL_CONTROLLER_BUTTON_MAX), 0u);
    EXPECT_STREQ(CInputDevice::StaticGetKeyName(CGamepadsSDL::StaticAxisToKeyCode(SDL_CONTROLLER_AXIS_TRIGGERLEFT)),
                 "PAD_LEFTTRIGGER");
    EXPECT_STREQ(CInputDevice::StaticGetKeyName(CGamepadsSDL::StaticAxisToKeyCode(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)),
                 "PAD_RIGHTTRIGGER");
    // The sticks are no buttons; names are case-blind like the keys'.
    EXPECT_EQ(CGamepadsSDL::StaticAxisToKeyCode(SDL_CONTROLLER_AXIS_LEFTX), 0u);
    EXPECT_EQ(CInputDevice::StaticGetKeyCode("pad_a"), CInputDevice::KEY_PAD_A);
    // No keyboard key lands among the pad codes.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
        EXPECT_FALSE(CInputDevice::StaticIsPadKey(CInputDeviceSDL::StaticScancodeToKeyCode(SDL_Scancode(sc)))) << sc;
}

// The threshold depends on the state before: an open trigger needs 16385 or more to press, a
// pressed one stays down until the value falls to 10922 or less.
TEST(GamepadsSDLMapping, TriggerPressesAboveHalfAndLetsGoBelowAThird) {
    // Travel in order, with the state after each value.
    struct Step {
        int nValue;
        int bDown;
    } steps[] = {
        {0, 0},     {16384, 0}, {16385, 1},  // exactly half is not yet pressed
        {14000, 1}, {16500, 1}, {12000, 1},  // a hand resting near the middle holds it
        {10923, 1}, {10922, 0},              // let go below a third
        {14000, 0}, {16000, 0},              // and no chatter on the way back up
        {32767, 1}, {0, 0},
    };
    int bDown = 0;
    for (const Step& s : steps) {
        // The result is fed back in as the previous state, so the order of the rows matters: 14000
        // gives 1 after 16385 but 0 after 10922.
        bDown = CGamepadsSDL::StaticTriggerDown(bDown, s.nValue);
        EXPECT_EQ(bDown, s.bDown) << s.nValue;
    }
}

// Holds type and value without the repeat count, so a test that must prove a key does not repeat
// has to check that no event came at all.
struct Ev {
    int type, value;
    bool operator==(const Ev& o) const { return type == o.type && value == o.value; }
};
// Lets GoogleTest print the events of a failed comparison as {type,value} instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Ev& e) { return os << "{" << e.type << "," << e.value << "}"; }

const int KD = CInputDevice::EVENT_KEYDOWN, KU = CInputDevice::EVENT_KEYUP;
const int A = CInputDevice::KEY_PAD_A, LT = CInputDevice::KEY_PAD_LEFTTRIGGER;

// A test changes a virtual pad or pushes an SDL event, then calls Step, which runs one device
// update and returns the key events it produced. Nothing reaches the device between two Steps.
class GamepadsSDLTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already set in the environment; the dummy one is just
        // the default.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        m_pWindow = SDL_CreateWindow("pad test", 0, 0, 800, 600, 0);
        ASSERT_NE(m_pWindow, nullptr) << SDL_GetError();
        m_pDev = new CInputDeviceSDL;
        ASSERT_TRUE(m_pDev->Init(m_pWindow));
    }
    void TearDown() override {
        // j is a copy of the entry, so Detach clears the entry itself in m_apPads. Pads a test has
        // already detached are null there and are skipped. The pads go first, while the device and
        // SDL are still running.
        for (SDL_Joystick* j : m_apPads)
            if (j) Detach(j);
        m_pDev->Exit();
        delete m_pDev;
        SDL_DestroyWindow(m_pWindow);
        SDL_Quit();
    }
    SDL_Joystick* Attach(const char* szName) {
        SDL_VirtualJoystickDesc d;
        SDL_zero(d);
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        // With the full count of axes and buttons, the SDL_CONTROLLER_ constants can serve
        // directly as raw axis and button numbers on the virtual pad.
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.name = szName;
        int i = SDL_JoystickAttachVirtualEx(&d);
        EXPECT_GE(i, 0) << SDL_GetError();
        SDL_Joystick* j = i >= 0 ? SDL_JoystickOpen(i) : nullptr;
        if (j) {
            // A raw trigger axis rests at its low end. Left at 0 it would stand for about half
            // travel, right at the press threshold.
            SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32767);
            SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32767);
            m_apPads.push_back(j);
        }
        return j;
    }
    void Detach(SDL_Joystick*& j) {
        // The ID must be read before the close, after which j is no longer valid. Device indexes
        // shift as pads come and go, so the index to detach is looked up again by this ID.
        SDL_JoystickID id = SDL_JoystickInstanceID(j);
        SDL_JoystickClose(j);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        for (SDL_Joystick*& p : m_apPads)
            if (p == j) p = nullptr;
        j = nullptr;
    }
    // Trigger travel 0..32767 as the raw axis SDL maps it from.
    static void Trigger(SDL_Joystick* j, int nTravel) {
        // The travel is stretched over the whole signed range: 0 gives -32767, 20000 gives 7233
        // and 32767 gives 32767. SDL applies the value at its next joystick update, so it shows in
        // the following Step.
        SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, Sint16(nTravel * 2 - 32767));
    }
    std::vector<Ev> Step() {
        // Each Step moves the clock on by 20 ms, and the time never runs backwards within a test.
        // Events other than key down and key up are dropped below.
        m_pDev->Update(m_nTime += 20000);
        std::vector<Ev> v;
        for (auto it = m_pDev->BeginEvents(); it.IsValid(); it.Next())
            if (it.Value().nType == KD || it.Value().nType == KU) v.push_back({it.Value().nType, it.Value().nValue});
        return v;
    }

    SDL_Window* m_pWindow = nullptr;
    CInputDeviceSDL* m_pDev = nullptr;
    std::vector<SDL_Joystick*> m_apPads;
    int64_t m_nTime = 0;
};

TEST_F(GamepadsSDLTest, ButtonsAndTriggerAreKeysAndADisconnectLetsGo) {
    SDL_Joystick* pad = Attach("Test pad");
    ASSERT_NE(pad, nullptr);
    // This first Step lets the device notice the new pad; connecting it makes no key event.
    EXPECT_TRUE(Step().empty());
    ASSERT_EQ(m_pDev->GetGamepads().GetCount(), 1);

    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(Step(), (std::vector<Ev>{{KD, A}}));
    EXPECT_EQ(m_pDev->IsKeyPressed(A), 128);
    EXPECT_TRUE(m_pDev->IsLastInputFromPad());
    // Held pad buttons do not repeat.
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(Step().empty());

    // 20000 presses. 13000 lies between the two thresholds and holds, 17000 crosses the upper one
    // again without a second press, and 3000 releases.
    Trigger(pad, 20000);
    EXPECT_EQ(Step(), (std::vector<Ev>{{KD, LT}}));
    Trigger(pad, 13000);
    EXPECT_TRUE(Step().empty());
    Trigger(pad, 17000);
    EXPECT_TRUE(Step().empty());
    Trigger(pad, 3000);
    EXPECT_EQ(Step(), (std::vector<Ev>{{KU, LT}}));

    // Unplugged with A held: A comes up, nothing stays pressed.
    Detach(pad);
    // The trigger was let go before the unplugging, so the release of A is the one event expected.
    EXPECT_EQ(Step(), (std::vector<Ev>{{KU, A}}));
    EXPECT_EQ(m_pDev->IsKeyPressed(A), 0);
    EXPECT_EQ(m_pDev->GetGamepads().GetCount(), 0);

    // Plugged in again, it plays on; a keyboard press makes the keys the
    // last input again.
    pad = Attach("Test pad");
    ASSERT_NE(pad, nullptr);
    // Takes up the reconnected pad before a button is pressed on it; the events of this Step are
    // not checked.
    Step();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    EXPECT_EQ(Step(), (std::vector<Ev>{{KD, int(CInputDevice::KEY_PAD_DPLEFT)}}));
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(m_pWindow);
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_LEFT;
    SDL_PushEvent(&e);
    Step();
    EXPECT_FALSE(m_pDev->IsLastInputFromPad());
}

// Key events are sent per pad, while the pressed state is shared. Code that reads events can
// therefore see two downs in a row for one key.
TEST_F(GamepadsSDLTest, TwoPadsShareTheKeysAndInputinfoListsThem) {
    SDL_Joystick* one = Attach("First pad");
    SDL_Joystick* two = Attach("Second pad");
    ASSERT_TRUE(one && two);
    Step();
    CaptureOut out;
    m_pDev->Execute("inputinfo", &out, nullptr);
    EXPECT_NE(out.text.find("Gamepad 1:    First pad\n"), std::string::npos) << out.text;
    EXPECT_NE(out.text.find("Gamepad 2:    Second pad\n"), std::string::npos) << out.text;

    // Either pad plays; the key is up once neither holds it.
    SDL_JoystickSetVirtualButton(one, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(two, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_EQ(Step(), (std::vector<Ev>{{KD, A}, {KD, A}}));
    SDL_JoystickSetVirtualButton(one, SDL_CONTROLLER_BUTTON_A, 0);
    // The first release sends a key-up although the other pad still holds the button; IsKeyPressed
    // stays at 128 until the second release. A key-up alone does not prove that the key is free.
    EXPECT_EQ(Step(), (std::vector<Ev>{{KU, A}}));
    EXPECT_EQ(m_pDev->IsKeyPressed(A), 128);
    SDL_JoystickSetVirtualButton(two, SDL_CONTROLLER_BUTTON_A, 0);
    EXPECT_EQ(Step(), (std::vector<Ev>{{KU, A}}));
    EXPECT_EQ(m_pDev->IsKeyPressed(A), 0);
}

TEST_F(GamepadsSDLTest, NoPressWithoutTheFocus) {
    SDL_Joystick* pad = Attach("Test pad");
    ASSERT_NE(pad, nullptr);
    Step();
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(m_pWindow);
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // The focus loss and the button press are both handled in the one Step below, so the press
    // must be held back in the same update that learns of the loss.
    SDL_PushEvent(&e);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_TRUE(Step().empty());
    EXPECT_EQ(m_pDev->IsKeyPressed(A), 0);
}

}  // namespace
