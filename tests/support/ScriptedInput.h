// An input device whose events the test writes: what the engine's event
// consumers (windows, the shell's screens, contests) walk after an update.
#pragma once

#include "engine/devices/InputDevice.h"

class CScriptedInput : public CInputDevice {
public:
    int Init(HWND) override { return 1; }
    void Exit() override {}
    void Update(const int64_t&) override {}
    int IsKeyboardPresent() override { return 1; }
    int IsKeyPressed(unsigned) override { return 0; }
    int IsMousePresent() override { return 1; }
    int IsMouseButtonPressed(unsigned) override { return 0; }
    POINT GetMousePosition() override { return m_Mouse; }
    unsigned GetMouseButtonCount() override { return 4; }

    void Add(int nType, int nValue) { AddEvent(nType, nValue, 0); }
    void Push(int nType, int nValue) { Add(nType, nValue); }
    void Chars(const char* sz) {
        for (; *sz; ++sz) Add(EVENT_CHAR, static_cast<unsigned char>(*sz));
    }
    void Click(int x, int y) {
        m_Mouse = POINT{x, y};
        Add(EVENT_MOUSEDOWN, 0);
    }
    POINT m_Mouse = {0, 0};
};
