// The SDL input device driven by pushed SDL events under the dummy video
// driver: the whole path from SDL's queue to engine events runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/TextOutDevice.h"
#include "engine/devices/sdl/InputDeviceSDL.h"
#include "tests/support/CaptureOut.h"

namespace {

// Carries the repeat count as well, so the tests can tell a press (0) from later repeats (1, 2,
// 3).
struct Ev {
    int type, value, repeat;
    bool operator==(const Ev& o) const { return type == o.type && value == o.value && repeat == o.repeat; }
};
std::ostream& operator<<(std::ostream& os, const Ev& e) {
    return os << "{" << e.type << "," << e.value << "," << e.repeat << "}";
}

const int KD = CInputDevice::EVENT_KEYDOWN, KU = CInputDevice::EVENT_KEYUP, CH = CInputDevice::EVENT_CHAR,
          MD = CInputDevice::EVENT_MOUSEDOWN, MU = CInputDevice::EVENT_MOUSEUP, DC = CInputDevice::EVENT_MOUSEDBLCLK;

// The helpers only put events into SDL's queue, and nothing is handled until Step runs an update.
// SDL_PushEvent does not change SDL's own keyboard or mouse state, so what the tests see comes
// from the queued events.
class InputDeviceSDLTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        m_pWindow = SDL_CreateWindow("input test", 0, 0, 800, 600, 0);
        ASSERT_NE(m_pWindow, nullptr) << SDL_GetError();
        m_pDev = new CInputDeviceSDL;
        ASSERT_TRUE(m_pDev->Init(m_pWindow));
    }
    void TearDown() override {
        // GoogleTest calls TearDown even when an ASSERT has ended SetUp early, so the device or
        // the window may still be null here.
        if (m_pDev) {
            m_pDev->Exit();
            delete m_pDev;
        }
        if (m_pWindow) SDL_DestroyWindow(m_pWindow);
        SDL_Quit();
    }

    void Key(SDL_Scancode sc, bool down, int repeat = 0) {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = SDL_GetWindowID(m_pWindow);
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = Uint8(repeat);
        // Only the scancode is filled in, keysym.sym stays 0. A key press types no text by itself
        // either: a test that wants a character from a letter key has to queue Text after it.
        e.key.keysym.scancode = sc;
        SDL_PushEvent(&e);
    }
    void Text(const char* utf8) {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = SDL_TEXTINPUT;
        // Copying one byte less than the field holds leaves the last zero from memset as the
        // terminator; longer text is cut.
        strncpy(e.text.text, utf8, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }
    void Button(Uint8 b, bool down, int x = 10, int y = 10) {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = b;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    void Motion(int x, int y) {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    void Focus(bool gained) {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        e.window.windowID = SDL_GetWindowID(m_pWindow);
        SDL_PushEvent(&e);
    }
    // Update at t microseconds; the events it produced.
    std::vector<Ev> Step(int64_t t) {
        // t is an absolute time, not a difference, and must not go back within a test. The events
        // of the previous update are gone afterwards, so each Step returns just its own.
        m_pDev->Update(t);
        std::vector<Ev> v;
        for (auto it = m_pDev->BeginEvents(); it.IsValid(); it.Next()) v.push_back({it.Value().nType, it.Value().nValue, it.Value().nRepeat});
        return v;
    }

    SDL_Window* m_pWindow = nullptr;
    CInputDeviceSDL* m_pDev = nullptr;
};

// The text event arrives once; from then on the device itself repeats the character together with
// its key.
TEST_F(InputDeviceSDLTest, HeldKeyRepeatsAfterHalfASecondThenEvery33ms) {
    Key(SDL_SCANCODE_A, true);
    Text("a");
    EXPECT_EQ(Step(0), (std::vector<Ev>{{KD, 0x1E, 0}, {CH, 'a', 0}}));
    EXPECT_EQ(m_pDev->IsKeyPressed(0x1E), 128);
    EXPECT_TRUE(Step(20000).empty());
    EXPECT_TRUE(Step(500000).empty());  // not yet: strictly more than the delay
    // The first repeat comes 520 ms after the press and still has count 0, so by its fields it
    // looks like a new press. Counting starts with the next one.
    EXPECT_EQ(Step(520000), (std::vector<Ev>{{KD, 0x1E, 0}, {CH, 'a', 0}}));
    // Only 20 ms have gone by since the last repeat, less than 33. At 560000 it is 40 ms, and the
    // next one is due.
    EXPECT_TRUE(Step(540000).empty());
    EXPECT_EQ(Step(560000), (std::vector<Ev>{{KD, 0x1E, 1}, {CH, 'a', 1}}));
    // A long stall gives one repeat per Update, not a burst.
    EXPECT_EQ(Step(900000), (std::vector<Ev>{{KD, 0x1E, 2}, {CH, 'a', 2}}));
    // The 40 ms are reckoned from the late repeat at 900000, so the time lost in the stall is not
    // made up for.
    EXPECT_EQ(Step(940000), (std::vector<Ev>{{KD, 0x1E, 3}, {CH, 'a', 3}}));
    Key(SDL_SCANCODE_A, false);
    EXPECT_EQ(Step(960000), (std::vector<Ev>{{KU, 0x1E, 0}}));
    EXPECT_EQ(m_pDev->IsKeyPressed(0x1E), 0);
    EXPECT_TRUE(Step(2000000).empty());
}

TEST_F(InputDeviceSDLTest, SecondKeyTakesOverTheRepeat) {
    Key(SDL_SCANCODE_A, true);
    Step(0);
    Key(SDL_SCANCODE_S, true);
    EXPECT_EQ(Step(300000), (std::vector<Ev>{{KD, 0x1F, 0}}));
    // S went down at 300000 and has been held for 300 ms, too short to repeat. At 820000 it is 520
    // ms. A stays pressed all the while, though it no longer repeats.
    EXPECT_TRUE(Step(600000).empty());  // a's delay has passed, but a no longer repeats
    EXPECT_EQ(Step(820000), (std::vector<Ev>{{KD, 0x1F, 0}}));
    EXPECT_EQ(m_pDev->IsKeyPressed(0x1E), 128);
    // Releasing the first key leaves the second one repeating.
    Key(SDL_SCANCODE_A, false);
    // The queued release comes first, and the repeat that is due after 40 ms is added behind it.
    EXPECT_EQ(Step(860000), (std::vector<Ev>{{KU, 0x1E, 0}, {KD, 0x1F, 1}}));
}

// Backspace, both Enter keys and Tab give their character without a text event, while the arrow
// and paging keys give none. The expected lists hold one press each, which shows that the second,
// marked as a repeat, is dropped.
TEST_F(InputDeviceSDLTest, CharactersFromKeysAndSDLRepeatsIgnored) {
    struct Case {
        SDL_Scancode sc;
        std::vector<Ev> expected;
    } cases[] = {
        {SDL_SCANCODE_UP, {{KD, 0xC8, 0}}},
        {SDL_SCANCODE_BACKSPACE, {{KD, 0x0E, 0}, {CH, 8, 0}}},
        {SDL_SCANCODE_RETURN, {{KD, 0x1C, 0}, {CH, 13, 0}}},
        {SDL_SCANCODE_KP_ENTER, {{KD, 0x9C, 0}, {CH, 13, 0}}},
        {SDL_SCANCODE_TAB, {{KD, 0x0F, 0}, {CH, 9, 0}}},
        {SDL_SCANCODE_PAGEUP, {{KD, 0xC9, 0}}},
    };
    int64_t t = 0;
    for (const Case& c : cases) {
        Key(c.sc, true);
        Key(c.sc, true, 1);  // SDL's own repeat
        EXPECT_EQ(Step(t), c.expected) << SDL_GetScancodeName(c.sc);
        Key(c.sc, false);
        // Handles the release so that no key is still held when the next row starts.
        Step(t + 1000);
        t += 10000;
    }
    // The system's own repeat and the text it types are both ignored.
    Key(SDL_SCANCODE_A, true);
    Text("a");
    EXPECT_EQ(Step(t), (std::vector<Ev>{{KD, 0x1E, 0}, {CH, 'a', 0}}));
    Key(SDL_SCANCODE_A, true, 1);
    Text("a");
    Text("b");  // typed otherwise (an input method): kept
    // The "a" belongs to the ignored system repeat and goes with it. After 30 ms the device's own
    // repeat is not due yet, so "b" is left alone.
    EXPECT_EQ(Step(t + 30000), (std::vector<Ev>{{CH, 'b', 0}}));
    Key(SDL_SCANCODE_A, false);
    Step(t + 40000);
    t += 100000;
    // The key's character repeats with it.
    Key(SDL_SCANCODE_BACKSPACE, true);
    Step(t);
    EXPECT_EQ(Step(t + 600000), (std::vector<Ev>{{KD, 0x0E, 0}, {CH, 8, 0}}));
}

// The time between two presses is taken from the times passed to Step: 300 ms makes a double
// click, 400 ms does not. The double click comes in addition to the mouse-down, right behind it.
TEST_F(InputDeviceSDLTest, DoubleClickWindow) {
    Button(SDL_BUTTON_LEFT, true);
    EXPECT_EQ(Step(100000), (std::vector<Ev>{{MD, 0, 0}}));  // the first press ever is no double click
    Button(SDL_BUTTON_LEFT, false);
    EXPECT_EQ(Step(200000), (std::vector<Ev>{{MU, 0, 0}}));
    Button(SDL_BUTTON_LEFT, true);
    Button(SDL_BUTTON_LEFT, false);
    EXPECT_EQ(Step(400000), (std::vector<Ev>{{MD, 0, 0}, {DC, 0, 0}, {MU, 0, 0}}));
    // A third quick press makes another double click.
    Button(SDL_BUTTON_LEFT, true);
    // Measured from the press at 400000, so again 300 ms. A double click does not start the count
    // afresh.
    EXPECT_EQ(Step(700000), (std::vector<Ev>{{MD, 0, 0}, {DC, 0, 0}}));
    EXPECT_TRUE(m_pDev->IsMouseButtonPressed(0));
    Button(SDL_BUTTON_LEFT, false);
    Button(SDL_BUTTON_LEFT, true);
    EXPECT_EQ(Step(1100000), (std::vector<Ev>{{MU, 0, 0}, {MD, 0, 0}}));  // 0.4 s apart
    // Buttons are counted apart, and mapped 0 left, 1 right, 2 middle, 3 extra.
    Button(SDL_BUTTON_RIGHT, true);
    Button(SDL_BUTTON_MIDDLE, true);
    Button(SDL_BUTTON_X1, true);
    Button(SDL_BUTTON_X2, true);  // not one of the four
    // Three presses in the same update give no double click, since each button keeps its own time.
    // The fourth, X2, gives no event.
    EXPECT_EQ(Step(1200000), (std::vector<Ev>{{MD, 1, 0}, {MD, 2, 0}, {MD, 3, 0}}));
}

TEST_F(InputDeviceSDLTest, NoEventsAndNothingPressedWithoutFocus) {
    Key(SDL_SCANCODE_A, true);
    Button(SDL_BUTTON_LEFT, true);
    Step(0);
    ASSERT_EQ(m_pDev->IsKeyPressed(0x1E), 128);
    Focus(false);
    Key(SDL_SCANCODE_S, true);
    Text("s");
    Motion(50, 50);
    // Losing the focus lets go of the key and the button without sending any up events, so code
    // that tracks presses by events alone does not hear of it. The key, text and motion queued
    // behind the loss are dropped.
    EXPECT_TRUE(Step(20000).empty());
    EXPECT_EQ(m_pDev->IsKeyPressed(0x1E), 0);
    EXPECT_EQ(m_pDev->IsKeyPressed(0x1F), 0);
    EXPECT_FALSE(m_pDev->IsMouseButtonPressed(0));
    EXPECT_EQ(m_pDev->GetMousePosition().x, 0);
    EXPECT_TRUE(Step(700000).empty());  // the key held before does not repeat
    Focus(true);
    Key(SDL_SCANCODE_D, true);
    // The focus gain is handled in queue order, so a key pressed right behind it already counts in
    // the same update.
    EXPECT_EQ(Step(720000), (std::vector<Ev>{{KD, 0x20, 0}}));
}

TEST_F(InputDeviceSDLTest, MousePositionThroughTheLetterbox) {
    // A 1000 x 600 window showing the 800 x 600 back buffer at 600 x 450,
    // centred: (200, 75) - (800, 525).
    m_pDev->SetViewport(RECT{200, 75, 800, 525}, 800, 600);
    Motion(500, 300);
    std::vector<Ev> v = Step(0);
    EXPECT_EQ(m_pDev->GetMousePosition().x, 400);
    EXPECT_EQ(m_pDev->GetMousePosition().y, 300);
    Motion(503, 300);
    // Moves are reported in back buffer pixels: 3 window pixels become 4. The axis that did not
    // change sends no event.
    EXPECT_EQ(Step(1), (std::vector<Ev>{{CInputDevice::EVENT_MOUSEMOVEX, 4, 0}}));
    // The position is not clamped to the picture: x comes to about -133 and y to -60.
    Motion(100, 30);  // in the black band: outside the back buffer, negative
    Step(2);
    EXPECT_LT(m_pDev->GetMousePosition().x, 0);
    EXPECT_LT(m_pDev->GetMousePosition().y, 0);
    // The automation player's way in lands on the same pixel wherever the
    // window shows the back buffer enlarged (1.6 times here).
    m_pDev->SetViewport(RECT{160, 0, 1440, 960}, 800, 600);
    for (int x = 0; x < 800; x += 37)
        for (int y = 0; y < 600; y += 41) {
            // Rounding down both ways would miss: x 37 lies at 160 + 59.2, pixel 219, and (219 -
            // 160) / 1.6 = 36.9 falls back to 36. The way out has to pick a window pixel that maps
            // back to x.
            POINT w = m_pDev->BackBufferToWindow(x, y);
            POINT b = m_pDev->WindowToBackBuffer(w.x, w.y);
            ASSERT_EQ(b.x, x);
            ASSERT_EQ(b.y, y);
        }
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    SDL_PushEvent(&e);
    // One wheel notch counts 120, so -2 gives -240.
    EXPECT_EQ(Step(3), (std::vector<Ev>{{CInputDevice::EVENT_MOUSEWHEEL, -240, 0}}));
}

// Goes through all 256 codes. One without a name must have no scancode; a named keyboard key must
// lead to a scancode and back to the same code, so two codes cannot share a scancode.
TEST(InputDeviceSDLTables, EveryNamedKeyboardKeyHasAScancodeBothWays) {
    // Names without an SDL scancode. They are checked to have none, so a name must leave this list
    // once its key gets a mapping.
    const std::string unreachable[] = {"@", ":", "_", "ax", "unlabled", "abnt_c2", "wake"};
    int named = 0;
    for (unsigned c = 0; c < 256; ++c) {
        const char* name = CInputDevice::StaticGetKeyName(c);
        SDL_Scancode sc = CInputDeviceSDL::StaticKeyCodeToScancode(c);
        if (!name) {
            EXPECT_EQ(sc, SDL_SCANCODE_UNKNOWN) << c;
            continue;
        }
        ++named;
        if (CInputDevice::StaticIsPadKey(c)) {
            // Pad buttons come from the controller layer, never a keyboard.
            EXPECT_EQ(sc, SDL_SCANCODE_UNKNOWN) << name;
            continue;
        }
        bool expectMissing = false;
        for (const std::string& u : unreachable) expectMissing |= u == name;
        if (expectMissing) {
            EXPECT_EQ(sc, SDL_SCANCODE_UNKNOWN) << name;
        } else {
            ASSERT_NE(sc, SDL_SCANCODE_UNKNOWN) << name;
            EXPECT_EQ(CInputDeviceSDL::StaticScancodeToKeyCode(sc), c) << name;
        }
    }
    EXPECT_EQ(named, int(CInputDevice::KEY_NAME_COUNT));
}

// Characters the code page lacks, broken sequences and control characters are left out without a
// substitute, and the text after them is still converted.
TEST(InputDeviceSDLTables, UTF8ToWindows1252) {
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"abc", "abc"},
        {"\xC3\xA4\xC3\x96\xC3\x9F", "\xE4\xD6\xDF"},  // a umlaut, O umlaut, sharp s
        {"\xE2\x82\xAC", "\x80"},                        // euro sign
        {"\xC5\xB8\xE2\x80\x9C", "\x9F\x93"},            // Y diaeresis, left double quote
        {"\xC2\xB4", "\xB4"},                            // the acute accent of the key "´"
        {"x\xE6\x97\xA5y", "xy"},                        // no such character in the code page
        {"\xF0\x9F\x98\x80", ""},                        // emoji
        {"a\xFF" "b\x80" "c", "abc"},                    // stray bytes
        {"a\xC3", "a"},                                  // cut sequence
        {"\xC0\xAF\xED\xA0\x80z", "z"},                  // overlong, surrogate
        {"\t\x7F", ""},                                  // control characters
    };
    for (const Case& c : cases) {
        unsigned char buf[64];
        int n = CInputDeviceSDL::StaticUTF8ToCP1252(c.in, buf, int(sizeof buf));
        // The string is built from the returned length, since the converter's count is what says
        // how much of buf is filled.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), size_t(n)), c.out) << c.in;
    }
    unsigned char small[2];
    // The count is limited by the buffer, and both bytes are used for characters, with none kept
    // for a terminator.
    EXPECT_EQ(CInputDeviceSDL::StaticUTF8ToCP1252("abcdef", small, 2), 2);
    // Every used code page character survives the way out and back in.
    for (int c = 32; c < 256; ++c) {
        // Three bytes are enough for the longest character, such as the euro sign's E2 82 AC, and
        // the fourth is for the terminator that the way back needs.
        char utf8[4];
        int n = CInputDeviceSDL::StaticCP1252ToUTF8(static_cast<unsigned char>(c), utf8);
        // 0 means the code page has no character at this place, so there is nothing to convert
        // back.
        if (n == 0) continue;
        unsigned char back[4];
        // 0x7F has a UTF-8 form but is a control character, so it is dropped on the way in.
        ASSERT_EQ(CInputDeviceSDL::StaticUTF8ToCP1252(utf8, back, 4), c == 0x7F ? 0 : 1) << c;
        if (c != 0x7F) {
            EXPECT_EQ(back[0], c);
        }
    }
}

TEST_F(InputDeviceSDLTest, KeyNamesAndInputinfoCommand) {
    // Names are found whatever their case. An unknown name and null both give 0, and a code
    // without a name or past the table gives null.
    EXPECT_EQ(CInputDevice::StaticGetKeyCode("ESCAPE"), 1);
    EXPECT_EQ(CInputDevice::StaticGetKeyCode("Next"), 0xD1);
    EXPECT_EQ(CInputDevice::StaticGetKeyCode("f16"), 0);
    EXPECT_EQ(CInputDevice::StaticGetKeyCode(nullptr), 0);
    EXPECT_EQ(CInputDevice::StaticGetKeyName(0x54), nullptr);
    EXPECT_STREQ(CInputDevice::StaticGetKeyName(0x28), "\xB4");
    EXPECT_STREQ(CInputDevice::StaticGetKeyName(0x2B), "\\");
    EXPECT_EQ(CInputDevice::StaticGetKeyName(256), nullptr);

    CaptureOut out;
    // The command is matched without regard to case, and 1 means it was handled; an unknown
    // command returns 0.
    EXPECT_EQ(m_pDev->Execute("InputInfo", &out, nullptr), 1);
    EXPECT_EQ(out.text,
              "Input device: CInputDeviceSDL\nKeyboard:     137 keys\nMouse:        4 buttons, 3 axes\n"
              "Gamepads:     none connected\n");
    EXPECT_EQ(m_pDev->Execute("renderinfo", &out, nullptr), 0);
    CTList<char*> names;
    // With a list passed in, Execute treats the line as the start of a command name and adds the
    // names that match.
    m_pDev->Execute("inp", &out, &names);
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_STREQ(names.GetHead(), "inputinfo");
}

}  // namespace
