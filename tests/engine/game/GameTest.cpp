/*
 * Runs a whole test game against SDL devices and checks what the frame around it does: fixed
 * update steps, device creation from configuration variables, key bindings, restart, quit and
 * pacing. Most tests write a configuration into a run directory, hang checks on the onTick and
 * onDraw hooks and call Run, which returns once the game quits. The devices are gone after Run, so
 * their state is read inside the hooks, and the log and counters afterwards. The step remainder
 * and the automation options are shared by all games in the process and are reset for each test.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/devices/RenderDevice.h"
#include "engine/devices/sdl/SoundDeviceSDL.h"
#include "tests/engine/game/GameTestSupport.h"

ENGINE_IMPLEMENT_CLASS(CTestGame, CGame)

namespace {
// Notes the channel count the game frame starts the sound device with.
class CChannelSpySound : public CSoundDeviceSDL {
    ENGINE_DECLARE_CLASS(CChannelSpySound)
public:
    // Static, because the game creates and deletes the device itself; the values are still there
    // after Run.
    static unsigned ms_nChannels;
    static unsigned ms_nFrequency;
    int Init(HWND hWnd, unsigned nFrequency, unsigned nChannels) override {
        ms_nChannels = nChannels;
        ms_nFrequency = nFrequency;
        return CSoundDeviceSDL::Init(hWnd, nFrequency, nChannels);
    }
};
unsigned CChannelSpySound::ms_nChannels = 0;
unsigned CChannelSpySound::ms_nFrequency = 0;
ENGINE_IMPLEMENT_CLASS(CChannelSpySound, CSoundDeviceSDL)

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        CAutomation::StaticReset();
        // A remainder left by another test could shift the step counts by one.
        CTestGame::Accumulator() = 0.0f;
    }
    void TearDown() override { CAutomation::StaticReset(); }
};
}  // namespace

TEST_F(GameTest, FixedStepsCarryTheRemainder) {
    CTestGame* g = NewTestGame();
    // Steps last 0.02 s. 0.05 gives two and leaves 0.01; 0.004 three times makes 0.022, so the
    // third of these frames steps once and 0.002 stays; 0.001 makes 0.003, and 0.1 on top is
    // 0.103, five steps.
    struct {
        float elapsed;
        int ticks;  // steps run in this frame
    } frames[] = {{0.05f, 2}, {0.004f, 0}, {0.004f, 0}, {0.004f, 1}, {0.001f, 0}, {0.0f, 0}, {0.1f, 5}};
    int total = 0, n = 0;
    for (auto& f : frames) {
        CApplication::Frame fr{0, f.elapsed};
        g->FrameFunc(fr);
        total += f.ticks;
        ++n;
        EXPECT_EQ(g->ticks, total) << "frame " << n;
        EXPECT_EQ(g->draws, n) << "every frame draws";
        if (n == 1) {
            EXPECT_NEAR(CTestGame::Accumulator(), 0.01f, 1e-6);
        }
    }
    EXPECT_FLOAT_EQ(g->GetTickDuration(), 0.02f);
    delete g;
}

TEST_F(GameTest, DeviceCreationFailuresAreReported) {
    // Render, input and sound device are created in that order, and each case breaks one of them.
    // CSurface exists but is no input device and CNoSuchDevice does not exist; both end in the
    // same message.
    struct {
        const char* name;
        std::vector<std::string> cfg;
        const char* message;
    } cases[] = {
        {"render missing", {"set g_InputDevice CInputDeviceSDL", "set g_SoundDevice CSoundDeviceSDL"},
         "Render device not specified (declare variable \"g_RenderDevice\").\n"},
        {"abstract render class", {"set g_RenderDevice CRenderDevice"}, "Could not find valid render device class.\n"},
        {"input is a surface", {"set g_RenderDevice CRenderDeviceSDL", "set g_InputDevice CSurface"},
         "Could not find valid input device class.\n"},
        {"unknown input class", {"set g_RenderDevice CRenderDeviceSDL", "set g_InputDevice CNoSuchDevice"},
         "Could not find valid input device class.\n"},
        {"sound missing", {"set g_RenderDevice CRenderDeviceSDL", "set g_InputDevice CInputDeviceSDL"},
         "Sound device not specified (declare variable \"g_SoundDevice\").\n"},
        {"render init fails", {"set g_RenderDevice CRenderDeviceSDL", "set r_Width 0"},
         "Could not initialize render device.\n"},
    };
    for (auto& c : cases) {
        std::vector<std::string> cfg = c.cfg;
        cfg.push_back("set r_Width 64");
        cfg.push_back("set r_Height 48");
        // The common size comes after the lines of the case and would replace its width of 0, so
        // this case takes both entries off again.
        if (std::string(c.name) == "render init fails") cfg.pop_back(), cfg.pop_back();
        GameRunDir dir(cfg);
        CaptureLog log;
        CTestGame* g = NewTestGame();
        EXPECT_EQ(g->Run(&log, dir.dir.c_str(), "test.cfg"), 1) << c.name;
        EXPECT_TRUE(log.Has(c.message)) << c.name << "\n" << log.text;
        EXPECT_EQ(g->draws, 0);
        // Holds also for the cases where the render device was already made when a later device
        // failed.
        EXPECT_EQ(g->GetRenderDevice(), nullptr) << "Exit deletes what was created";
        EXPECT_EQ(g->GetWindow(), nullptr);
        delete g;
    }
}

TEST_F(GameTest, RunCreatesDevicesAndBindingsFireOnPressFirstRepeatAndRelease) {
    std::vector<std::string> cfg = StandardDevices();
    cfg[2] = "set g_SoundDevice CChannelSpySound";
    cfg.push_back("bind a testdown testup");
    GameRunDir dir(cfg);
    // 20000 us is exactly one update step of 0.02 s, so each frame runs one step and tick numbers
    // can be used as times.
    ASSERT_EQ(CAutomation::StaticParseArgument("-timestep:20000"), 1);
    CaptureLog log;
    CTestGame* g = NewTestGame();
    std::vector<int64_t> times;
    int ticksAtDraw = -1;
    bool oneStepPerFrame = true;
    g->onDraw = [&](CTestGame& game, const CApplication::Frame& f) {
        times.push_back(f.nTime);
        if (times.size() > 1 && game.ticks != ticksAtDraw + 1) oneStepPerFrame = false;
        ticksAtDraw = game.ticks;
    };
    g->onTick = [&](CTestGame& game) {
        SDL_Window* w = static_cast<SDL_Window*>(game.GetWindow());
        SDL_Event e;
        // Pressed at tick 2 and released at tick 42: 40 steps of 0.02 s make the 0.8 s.
        if (game.ticks == 2) SDL_PushEvent(&(e = KeyEvent(w, SDL_SCANCODE_A, true)));
        // held for 0.8 s: the first automatic repeat (0.5 s) carries repeat 0
        if (game.ticks == 42) SDL_PushEvent(&(e = KeyEvent(w, SDL_SCANCODE_A, false)));
        if (game.ticks == 50) game.Quit();
    };
    EXPECT_EQ(g->Run(&log, dir.dir.c_str(), "test.cfg"), 0) << log.text;
    EXPECT_TRUE(log.Has("Creating render device \"CRenderDeviceSDL\"...\n")) << log.text;
    EXPECT_TRUE(log.Has("Render device: CRenderDeviceSDL\n"));
    EXPECT_TRUE(log.Has("Creating input device \"CInputDeviceSDL\"...\n"));
    EXPECT_TRUE(log.Has("Input device: CInputDeviceSDL\n"));
    EXPECT_TRUE(log.Has("Creating sound device \"CChannelSpySound\"...\n"));
    // First and last match are the same position, so the line occurs once.
    EXPECT_EQ(log.text.find("Creating render device"), log.text.rfind("Creating render device"));
    EXPECT_LT(log.text.find("Render device:"), log.text.find("Creating input device"));
    EXPECT_LT(log.text.find("Input device:"), log.text.find("Creating sound device"));
    EXPECT_EQ(CChannelSpySound::ms_nChannels, 8u);
    EXPECT_EQ(CChannelSpySound::ms_nFrequency, 44100u);

    // One testdown for the press, one for the first repeat and testup for the release; the repeats
    // with a count above 0 add none.
    std::vector<std::string> want{"testdown", "testdown", "testup"};
    EXPECT_EQ(g->executed, want);
    int repeats = 0;
    for (auto& e : g->events) repeats += e.nType == CInputDevice::EVENT_KEYDOWN && e.nRepeat > 0;
    EXPECT_GT(repeats, 0) << "later repeats exist but run no command";

    // fixed timestep: the clock moves by exactly 20000 us per frame, one step each
    ASSERT_GT(times.size(), 10u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], 20000) << i;
    EXPECT_TRUE(oneStepPerFrame);
    EXPECT_EQ(g->GetInputDevice(), nullptr);
    EXPECT_TRUE(dir.Exists("test.cfg"));
    delete g;
}

TEST_F(GameTest, RenderrestartKeepsLightsAndAFailedRestartQuits) {
    GameRunDir dir(StandardDevices());
    CaptureLog log;
    CTestGame* g = NewTestGame();
    CRenderDevice::LIGHT light;
    memset(&light, 0, sizeof(light));
    light.nType = CRenderDevice::LIGHT_SPOT;
    light.fRange = 12.5f;
    bool checked = false;
    g->onTick = [&](CTestGame& game) {
        CRenderDevice* r = game.GetRenderDevice();
        if (game.ticks == 1) {
            // Slots 2 and 0 are filled and 1 is left open, so the restart has to keep the gap: the
            // count is 3, one above the highest slot, not the number of lights.
            ASSERT_EQ(r->AddLight(&light, 2), 2);
            r->LightEnable(2, 1);
            ASSERT_EQ(r->AddLight(&light, 0), 0);
            EXPECT_EQ(game.Execute("renderrestart", &log, nullptr), 1);
            // The restart replaces the device, so the old pointer must not be used any more.
            r = game.GetRenderDevice();
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->GetLightCount(), 3);
            EXPECT_FALSE(r->IsLightUsed(1));
            EXPECT_TRUE(r->IsLightUsed(2));
            EXPECT_EQ(r->GetLightEnable(2), 1);
            EXPECT_EQ(r->GetLightEnable(0), 0);
            CRenderDevice::LIGHT got;
            ASSERT_TRUE(r->GetLight(2, &got));
            EXPECT_EQ(got.nType, CRenderDevice::LIGHT_SPOT);
            EXPECT_FLOAT_EQ(got.fRange, 12.5f);
            // A failed ASSERT in the hook leaves only the hook, and Run goes on; the flag shows
            // that the checks were reached to the end.
            checked = true;
            // a restart that cannot build a device ends the run
            game.Execute("set g_RenderDevice CSurface", &log, nullptr);
            game.Execute("renderrestart", &log, nullptr);
            EXPECT_TRUE(game.IsQuitting());
        }
        if (game.ticks > 500) game.Quit();
    };
    EXPECT_EQ(g->Run(&log, dir.dir.c_str(), "test.cfg"), 0);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(log.Has("Could not find valid render device class.\n"));
    EXPECT_LT(g->ticks, 500);
    delete g;
}

TEST_F(GameTest, ClosingTheWindowEndsTheRunAfterTheCurrentFrame) {
    std::vector<std::string> cfg = StandardDevices();
    cfg.push_back("set z_marker 7 p");
    GameRunDir dir(cfg);
    CaptureLog log;
    CTestGame* g = NewTestGame();
    int closedAt = -1;
    g->onDraw = [&](CTestGame& game, const CApplication::Frame&) {
        if (game.draws == 5) {
            // Window events still waiting from the start are removed, so the close event below is
            // the one that counts.
            SDL_PumpEvents();
            SDL_FlushEvent(SDL_WINDOWEVENT);
            SDL_Event e;
            memset(&e, 0, sizeof(e));
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(game.GetWindow()));
            SDL_PushEvent(&e);
            closedAt = game.draws;
        }
        if (game.draws > 1000) game.Quit();
    };
    EXPECT_EQ(g->Run(&log, dir.dir.c_str(), "test.cfg"), 0);
    EXPECT_EQ(closedAt, 5);
    // The close event takes effect before a sixth frame is drawn.
    EXPECT_EQ(g->draws, 5);
    EXPECT_NE(dir.Read("test.cfg").find("z_marker"), std::string::npos) << "configuration still written";
    delete g;
}

TEST_F(GameTest, CommandsReachTheDevicesAndCompletionListsThem) {
    GameRunDir dir(StandardDevices());
    CaptureLog log;
    CTestGame* g = NewTestGame();
    g->onTick = [&](CTestGame& game) {
        // Quit ends the run after the frame: on a loaded machine that frame
        // may hold more update steps; the commands are checked in the first.
        if (game.ticks != 1) return;
        // A log of its own, because the start already wrote the same "Render device" line to the
        // outer one, which would satisfy the check.
        CaptureLog out;
        EXPECT_EQ(game.Execute("renderinfo", &out, nullptr), 1);
        EXPECT_EQ(game.Execute("inputinfo", &out, nullptr), 1);
        EXPECT_EQ(game.Execute("soundinfo", &out, nullptr), 1);
        EXPECT_TRUE(out.Has("Render device: CRenderDeviceSDL\n"));
        EXPECT_TRUE(out.Has("Input device: CInputDeviceSDL\n"));
        EXPECT_EQ(game.Execute("nosuchcommand", &out, nullptr), 0);
        CTList<char*> names;
        // With a list, Execute collects the names that begin with the given text; "re" fits both
        // commands looked for below.
        game.Execute("re", &out, &names);
        std::vector<std::string> got;
        for (auto it = names.Begin(); it.IsValid(); it.Next()) got.push_back(it.Value());
        EXPECT_NE(std::find(got.begin(), got.end(), "renderrestart"), got.end());
        EXPECT_NE(std::find(got.begin(), got.end(), "renderinfo"), got.end());
        game.Quit();
    };
    EXPECT_EQ(g->Run(&log, dir.dir.c_str(), "test.cfg"), 0);
    EXPECT_GE(g->ticks, 1);
    delete g;
}

TEST_F(GameTest, FramePacingFollowsMaxFpsVsyncAndTheFixedStep) {
    // The dummy video driver renders in software: no vsync, so without
    // r_MaxFps the loop is held to 60 frames a second.
    struct {
        // Intervals are in microseconds and rounded down: 60 a second gives 16666 and 30 gives
        // 33333, while 0 means no waiting.
        const char* szName;
        const char* szMaxFps;  // null: variable not set
        const char* szTimestep;
        int64_t nInterval;
    } cases[] = {
        {"default without vsync", nullptr, nullptr, 1000000 / 60},
        {"set rate", "30", nullptr, 1000000 / 30},
        {"zero is unlimited", "0", nullptr, 0},
        {"fixed step runs unthrottled", "30", "-timestep:20000", 0},
    };
    for (auto& c : cases) {
        // Options are shared by the process, so a case with a time step must not reach the one
        // after it.
        CAutomation::StaticReset();
        std::vector<std::string> cfg = StandardDevices();
        if (c.szMaxFps) cfg.push_back(std::string("set r_MaxFps ") + c.szMaxFps);
        GameRunDir dir(cfg);
        if (c.szTimestep) {
            ASSERT_EQ(CAutomation::StaticParseArgument(c.szTimestep), 1);
        }
        CaptureLog log;
        CTestGame* g = NewTestGame();
        // -1 is no valid answer, so the checks fail if no frame was drawn.
        int64_t nInterval = -1;
        int bVSync = -1;
        g->onDraw = [&](CTestGame& game, const CApplication::Frame&) {
            // Read during the frame, since the device is deleted before Run returns.
            nInterval = game.GetFrameInterval();
            bVSync = game.GetRenderDevice()->IsVSynced();
            game.Quit();
        };
        EXPECT_EQ(g->Run(&log, dir.dir.c_str(), "test.cfg"), 0) << c.szName << log.text;
        EXPECT_EQ(nInterval, c.nInterval) << c.szName;
        EXPECT_EQ(bVSync, 0) << c.szName;
        EXPECT_TRUE(log.Has(", no vsync\n")) << c.szName << log.text;
        delete g;
    }
}
