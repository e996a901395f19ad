// One sprint frame (the event's OnDraw with the shared display) drawn into
// the back buffer, beside a full-frame memcpy measured in the same run, and
// the cost of one OnTick of a running sprint. Uses the game's own archives
// from the build's game directory.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/Class.h"
#include "engine/core/Config.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/fs/ConfigFile.h"
#include "engine/fs/FileSystem.h"
#include "engine/media/Font.h"
#include "game/events/track/Sprint.h"

namespace {

// The game as the sprint sees it: the configuration, the render device,
// the archives and the fonts; no input, no sound.
class CBenchHost : public CContestHost {
public:
    CFileSystem* pFS = nullptr;
    CConfig* pConfig = nullptr;
    CRenderDevice* pRender = nullptr;
    CFont* apFonts[3] = {};

    float GetVarFloat(const char* szName) override { return pConfig ? pConfig->GetVarFloat(szName) : 0.0f; }
    const char* FindText(const char* szKey) const override { return szKey; }
    CInputDevice* GetInputDevice() override { return nullptr; }
    CRenderDevice* GetRenderDevice() override { return pRender; }
    CSoundDevice* GetSoundDevice() override { return nullptr; }
    CFileSystem* GetFileSystem() override { return pFS; }
    CTextOutDevice* GetContestLog() override { return nullptr; }
    CFont* GetContestFont(int n) override { return n >= 0 && n < 3 ? apFonts[n] : nullptr; }
    int64_t GetRealTime() override { return 0; }
    int GetGameMode() override { return MODE_TRAINING; }
    int IsKidsEdition() override { return 0; }
    const char* GetPlayerName() override { return "Benchmark Runner"; }
    int GetTrainingPoints() override { return 0; }
    float GetTrainingMultiplier() override { return 1.0f; }
    int AddTrainingPoint() override { return 0; }
    void DrawLoadingProgress(float) override {}
    void RequestShellState(int) override {}
};

struct World {
    CTextOutDeviceNull log;
    CFileSystem fs;
    CConfig* pConfig = nullptr;
    CRenderDevice* pRender = nullptr;
    CBenchHost host;
    CSprint* pSprint = nullptr;
    bool ok = false;

    World() {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) return;
        if (!fs.Init(ZANDERLY_GAME_DIR, &log)) return;
        pConfig = new CConfig;
        CConfigFile::StaticImport(pConfig, &fs, "data/global.cfg", &log);
        CConfigFile::StaticImport(pConfig, &fs, "data/Sprint.cfg", &log);
        CClass* c = CClass::StaticFindClass("CRenderDeviceSDL");
        if (!c) return;
        pRender = static_cast<CRenderDevice*>(CObject::StaticConstructObject(c));
        if (!pRender->Init(nullptr, 800, 600, 32, 0, 0, &log)) return;
        pSprint = new CSprint;
        host.pFS = &fs;
        host.pConfig = pConfig;
        host.pRender = pRender;
        const char* fonts[3] = {"Data/Fonts/IngNorm.fnt", "Data/Fonts/IngMsg.fnt", "Data/Fonts/IngScore.fnt"};
        for (int i = 0; i < 3; ++i) {
            host.apFonts[i] = static_cast<CFont*>(
                CResource::StaticConstructResource(CFont::StaticGetClass(), &fs, fonts[i], nullptr));
            // As the game loads them: green is transparent except in the
            // score font, whose digits sit on their own dark cells.
            if (host.apFonts[i]) {
                if (i != 2) host.apFonts[i]->SetColorKey(pRender->ColorToBBColor(0x00FF00));
                host.apFonts[i]->PreCache(pRender);
            }
        }
        if (!pSprint->Init(&host)) return;
        // A live run at level 9 with its display: clock armed, moving, running.
        CApplication::Frame f = {0, 0.0f};
        for (int i = 0; i < 3; ++i) pSprint->OnDraw(f);
        pSprint->m_nState = CSprint::STATE_RUNNING;
        pSprint->m_bRunning = pSprint->m_bMoving = 1;
        pSprint->m_nLevel = 9;
        pSprint->m_fSpeed = 9.0f;
        pSprint->m_fDistance = 700.0f;
        pSprint->m_fBlackoutPulse = 1000.0f;
        ok = true;
    }
};

World& GetWorld() {
    static World w;
    return w;
}

// The best of many full-frame memcpys (800 x 600 x 4 bytes), microseconds.
double BestMemcpyMicros() {
    static double best = 0;
    if (best > 0) return best;
    std::vector<unsigned char> a(800 * 600 * 4, 1), b(800 * 600 * 4);
    best = 1e30;
    for (int i = 0; i < 400; ++i) {
        std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
        memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        if (us < best) best = us;
    }
    return best;
}

void BM_SprintFrame(benchmark::State& state) {
    World& w = GetWorld();
    if (!w.ok) {
        state.SkipWithError("game directory or render device not available");
        return;
    }
    // The race in full flight: the grass band, the track and the athlete
    // ahead on the diagonal, as most of a race's frames show it.
    w.pSprint->m_nState = CSprint::STATE_RUNNING;
    w.pSprint->m_fDistance = 700.0f;
    w.pSprint->m_fSpeed = 9.0f;
    CApplication::Frame f = {1000000, 0.02f};
    typedef std::chrono::steady_clock Clock;
    double best = 1e30;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        w.pRender->Clear(0, 0, 0.0f, 0);
        w.pSprint->OnDraw(f);
        double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        if (us < best) best = us;
        f.nTime += 20000;
        w.pSprint->m_fDistance += 3.0f;
        if (w.pSprint->m_fDistance > 1200.0f) w.pSprint->m_fDistance = 700.0f;
    }
    // Reported, never asserted: the best frame against the best full-frame
    // memcpy of the same run (the goal is at most 3).
    state.counters["x_memcpy"] = best / BestMemcpyMicros();
}

void BM_Baseline_FrameMemcpy(benchmark::State& state) {
    std::vector<unsigned char> a(800 * 600 * 4, 1), b(800 * 600 * 4);
    for (auto _ : state) {
        memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

void BM_SprintTick(benchmark::State& state) {
    World& w = GetWorld();
    if (!w.ok) {
        state.SkipWithError("game directory or render device not available");
        return;
    }
    CCommandExec::Tokenizer tok("+rhythm");
    int n = 0;
    for (auto _ : state) {
        if (++n % 7 == 0) w.pSprint->OnRhythm(tok, nullptr);
        w.pSprint->OnTick(20000);
        // Keep the run going: the finish would end the measured phase.
        if (w.pSprint->m_fDistance > 1200.0f) w.pSprint->m_fDistance = 700.0f;
        w.pSprint->m_nState = CSprint::STATE_RUNNING;
        w.pSprint->m_bRunning = 1;
    }
}

}  // namespace

BENCHMARK(BM_SprintFrame);
BENCHMARK(BM_Baseline_FrameMemcpy);
BENCHMARK(BM_SprintTick);
