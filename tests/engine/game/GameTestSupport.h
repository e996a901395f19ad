// A CGame for tests: hooks for tick and draw, every executed line recorded,
// run against a configuration file written into a fresh directory.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/Automation.h"
#include "engine/app/Game.h"
#include "engine/core/Class.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/InputDevice.h"
#include "tests/support/TextFile.h"

// Serialize appends each piece of text as it arrives, ignoring the format and adding no line
// break, so Has can find a string that came in several pieces. Has("") is true even when nothing
// was logged.
class CaptureLog : public CTextOutDevice {
public:
    CaptureLog() { SetLevel(8); }
    std::string text;
    bool Has(const std::string& s) const { return text.find(s) != std::string::npos; }

protected:
    void Serialize(FORMAT, const char* sz) override { text += sz; }
};

class CTestGame : public CGame {
    ENGINE_DECLARE_CLASS(CTestGame)
public:
    std::function<void(CTestGame&)> onTick;
    std::function<void(CTestGame&, const Frame&)> onDraw;
    std::vector<std::string> executed;  // lines that reached Execute from bindings or scripts
    std::vector<CInputDevice::Event> events;  // every input event seen in a tick
    int ticks = 0, draws = 0;

    // The device's events are copied before the bindings run and onTick comes last, so the hook
    // already sees this tick's count, its events and whatever the bindings executed.
    void TickFunc() override {
        ++ticks;
        if (GetInputDevice())
            for (auto it = GetInputDevice()->BeginEvents(); it.IsValid(); it.Next()) events.push_back(it.Value());
        ExecuteBindings();
        if (onTick) onTick(*this);
    }
    void DrawFunc(const Frame& f) override {
        ++draws;
        if (onDraw) onDraw(*this, f);
    }
    int Execute(const char* szLine, CTextOutDevice* pOut, CTList<char*>* pCompletion) override {
        // A line such as "test 1" is recorded and answered with 1 without reaching CGame. The
        // compare is case-sensitive and takes a prefix, so "testing" is caught too. Completion
        // requests and a null line go on to the base class.
        if (!pCompletion && szLine && strncmp(szLine, "test", 4) == 0) {
            executed.push_back(szLine);
            return 1;
        }
        return CGame::Execute(szLine, pOut, pCompletion);
    }
    // Returned by reference so that a test can set it. The member is static, so a value left by
    // one game is still there for the next.
    static float& Accumulator() { return ms_fAccumulator; }
    using CGame::FrameFunc;
    using CGame::GetFrameInterval;
};

// A scratch directory with a configuration file; removed afterwards.
class GameRunDir {
public:
    explicit GameRunDir(const std::vector<std::string>& lines) {
        char tmpl[] = "/tmp/zgameXXXXXX";
        // mkdtemp writes the unique name over the six X's, so tmpl has to be a writable array, not
        // a pointer to a literal.
        dir = mkdtemp(tmpl);
        std::string cfg;
        for (auto& l : lines) cfg += l + "\r\n";
        Write("test.cfg", cfg);
    }
    ~GameRunDir() {
        std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0) {}
    }
    void Write(const std::string& name, const std::string& text) const {
        FILE* f = fopen((dir + "/" + name).c_str(), "wb");
        // ASSERT_NE returns from Write alone, which must therefore be void; the caller runs on
        // without the file.
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    std::string Read(const std::string& name) const { return ReadAll(dir + "/" + name); }
    bool Exists(const std::string& name) const {
        struct stat st;
        return stat((dir + "/" + name).c_str(), &st) == 0;
    }
    std::string dir;
};

inline std::vector<std::string> StandardDevices() {
    return {"set g_RenderDevice CRenderDeviceSDL", "set g_InputDevice CInputDeviceSDL",
            "set g_SoundDevice CSoundDeviceSDL", "set r_Width 800",
            "set r_Height 600", "set r_BitDepth 32"};
}

inline CTestGame* NewTestGame() {
    return static_cast<CTestGame*>(CObject::StaticConstructObject(CTestGame::StaticGetClass()));
}

inline SDL_Event KeyEvent(SDL_Window* w, SDL_Scancode sc, bool down) {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // Without a window the event carries window ID 0. The repeat field stays 0 from the memset,
    // which marks a first press.
    e.key.windowID = w ? SDL_GetWindowID(w) : 0;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    return e;
}
