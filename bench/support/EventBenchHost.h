// CEventBenchHost: the game as an event sees it, for the event benchmarks.
// It opens the archives of the build's game directory, imports the
// configuration as the game does (global.cfg and every event's file), loads
// the language table and the three contest fonts (keyed as the game keys
// them) and draws with the SDL render device into its back buffer only; no
// input, no sound, training mode.
//
// TimeFrames draws frames as the contest state of the shell does (clear,
// the event's OnDraw, the pending clear flushed as Present does first) and
// after each one times a full-frame memcpy; the best frame against the best
// memcpy is the "x_memcpy" counter, so the figure is a ratio of two
// measurements taken side by side and nothing about time is asserted.
//
// One host serves a whole program: StaticGet makes it on first use and it
// lives until the program ends. Everything runs on the main thread.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/app/Application.h"
#include "engine/core/TextOutDevice.h"
#include "game/contest/ContestHost.h"

class CConfig;
class CContest;
class CFileSystem;
class CFont;
class CLanguage;
class CRenderDeviceSDL;

class CEventBenchHost : public CContestHost {
public:
    // The program's host; null when the game directory, its archives or the
    // render device are not there (the benchmarks then skip).
    static CEventBenchHost* StaticGet();

    // Init's the event with this host; 1 when it is ready. The caller keeps
    // ownership (the benchmark programs keep their events to the end).
    int StartEvent(CContest* pContest);

    // Moves an event on by one drawn frame between two timed frames (the
    // distance along the track, the animation position), so that the
    // benchmark sees the moment move rather than one picture.
    typedef void (*MoveFn)(CContest* pContest, int nFrame);
    // Times one frame per iteration of state and reports "x_memcpy".
    void TimeFrames(benchmark::State& state, CContest* pContest, MoveFn pfnMove);

    CRenderDeviceSDL* GetDevice() { return m_pRender; }

    float GetVarFloat(const char* szName) override;
    const char* FindText(const char* szKey) const override;
    CInputDevice* GetInputDevice() override { return nullptr; }
    CRenderDevice* GetRenderDevice() override;
    CSoundDevice* GetSoundDevice() override { return nullptr; }
    CFileSystem* GetFileSystem() override { return m_pFS; }
    CTextOutDevice* GetContestLog() override { return nullptr; }
    CFont* GetContestFont(int n) override { return n >= 0 && n < 3 ? m_apFonts[n] : nullptr; }
    int64_t GetRealTime() override { return m_nNow; }
    int GetGameMode() override { return MODE_TRAINING; }
    int IsKidsEdition() override { return 0; }
    const char* GetPlayerName() override { return "Benchmark Runner"; }
    int GetTrainingPoints() override { return 0; }
    float GetTrainingMultiplier() override { return 1.0f; }
    int AddTrainingPoint() override { return 0; }
    void DrawLoadingProgress(float) override {}
    void RequestShellState(int) override {}

private:
    CEventBenchHost();
    int Init();

    CTextOutDeviceNull m_Log;
    CFileSystem* m_pFS;
    CConfig* m_pConfig;
    CLanguage* m_pLanguage;
    CRenderDeviceSDL* m_pRender;
    CFont* m_apFonts[3];
    int64_t m_nNow;
};
