// One frame of every event at a moment most of its frames look like (the
// run, the flight, the skipping rope, the lift, the turning thrower), with
// the shared display, drawn into the back buffer with the game's own
// archives from the build's game directory. Each benchmark reports
// "x_memcpy": its best frame against the best full-frame memcpy timed
// beside it (the goal is at most 3); BM_Baseline_FrameMemcpy is that copy
// on its own.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "bench/support/EventBenchHost.h"
#include "engine/media/Sprite.h"
#include "game/events/stationary/Shotput.h"
#include "game/events/stationary/Skipping.h"
#include "game/events/stationary/Weightlifting.h"
#include "game/events/track/HurdleRace.h"
#include "game/events/track/Javelin.h"
#include "game/events/track/LongJump.h"
#include "game/events/track/Sprint.h"

namespace {

// Half a frame per drawn frame, wrapped to the sprite's length.
float Cycle(CSprite* pSprite, int n) {
    int frames = pSprite ? pSprite->GetFrameCount() : 0;
    return frames > 0 ? std::fmod(0.5f * static_cast<float>(n), static_cast<float>(frames)) : 0.0f;
}

// The display of a live attempt: the clock running, level and press rate
// lighting the power bar, a pulse below the blackout.
void ShowLiveDisplay(CContest* c, unsigned int nLevel) {
    c->m_bRunning = 1;
    c->m_nLevel = nLevel;
    c->m_fRate = nLevel > 0 ? c->m_afFMin[nLevel - 1] : 0.0f;
    c->m_nClock = 5000000;
    c->m_nScore = 1234;
    c->m_fPulse = 2.0f;
    c->m_fBlackoutPulse = 1000.0f;
}

// A track event in its run at level 9, the athlete in his run cycle.
void StartRun(CRunUpEvent* e, int nState, float fDistance) {
    ShowLiveDisplay(e, 9);
    e->m_nState = nState;
    e->m_bMoving = 1;
    e->m_fSpeed = 9.0f;
    e->m_fDistance = fDistance;
    e->m_pAnim = e->m_apRun[CRunUpEvent::RUN_CYCLE];
    e->m_pShadow = e->m_apRunShadow[CRunUpEvent::RUN_CYCLE];
}

// On along the track by 3 per frame, from d1 back to d0.
void MoveRun(CContest* c, int n, float d0, float d1) {
    CRunUpEvent* e = static_cast<CRunUpEvent*>(c);
    e->m_fDistance += 3.0f;
    if (e->m_fDistance > d1) e->m_fDistance = d0;
    e->m_fFrame = Cycle(e->m_pAnim, n);
}

// Each event's contest, started once and kept to the end of the program.
template <class T>
T* Event() {
    static T* s_p = [] {
        CEventBenchHost* host = CEventBenchHost::StaticGet();
        T* p = new T;
        if (!host || !host->StartEvent(p)) return static_cast<T*>(nullptr);
        return p;
    }();
    return s_p;
}

bool Ready(benchmark::State& state, CContest* c) {
    if (c) return true;
    state.SkipWithError("game directory, render device or event not available");
    return false;
}

void BM_Frame_RopeSkipping(benchmark::State& state) {
    CSkipping* e = Event<CSkipping>();
    if (!Ready(state, e)) return;
    ShowLiveDisplay(e, 6);
    e->m_nState = CSkipping::STATE_SKIPPING;
    e->m_bStarted = 1;
    e->m_pAnim = e->m_apSprites[CSkipping::SPR_ROPE_CYCLE];
    e->m_pOverlay = nullptr;
    e->m_fOverlayPos = -1.0f;
    CEventBenchHost::StaticGet()->TimeFrames(state, e, [](CContest* c, int n) {
        CSkipping* s = static_cast<CSkipping*>(c);
        s->m_fAnimPos = Cycle(s->m_pAnim, n);
    });
}

void BM_Frame_Weightlifting(benchmark::State& state) {
    CWeightlifting* e = Event<CWeightlifting>();
    if (!Ready(state, e)) return;
    // Overhead, pushing at level 10: the weight row shows.
    ShowLiveDisplay(e, 10);
    e->m_nState = CWeightlifting::STATE_GREEN;
    e->m_nPhaseReached = CWeightlifting::PHASE_GREEN;
    e->m_nPeakLevel = 10;
    e->m_pAnim = e->m_apAnims[CWeightlifting::ANIM_GREEN];
    e->m_pOverlay = nullptr;
    CEventBenchHost::StaticGet()->TimeFrames(state, e, [](CContest* c, int n) {
        CWeightlifting* w = static_cast<CWeightlifting*>(c);
        w->m_fAnimPos = Cycle(w->m_pAnim, n);
    });
}

void BM_Frame_Sprint(benchmark::State& state) {
    CSprint* e = Event<CSprint>();
    if (!Ready(state, e)) return;
    // The race in full flight: the grass band, the track and the athlete
    // ahead on the diagonal.
    StartRun(e, CSprint::STATE_RUNNING, 700.0f);
    CEventBenchHost::StaticGet()->TimeFrames(state, e, [](CContest* c, int n) { MoveRun(c, n, 700.0f, 1200.0f); });
}

void BM_Frame_HurdleRace(benchmark::State& state) {
    CHurdleRace* e = Event<CHurdleRace>();
    if (!Ready(state, e)) return;
    // Running up to the second hurdle and past it, so that hurdles stand
    // behind and ahead of the athlete.
    static float s_fFrom = 200.0f, s_fTo = 500.0f;
    if (e->m_nHurdles > 1) {
        s_fFrom = e->m_aHurdles[1].fPosition - 200.0f;
        s_fTo = e->m_aHurdles[1].fPosition + 100.0f;
    }
    StartRun(e, CHurdleRace::STATE_RUNNING, s_fFrom);
    CEventBenchHost::StaticGet()->TimeFrames(state, e, [](CContest* c, int n) { MoveRun(c, n, s_fFrom, s_fTo); });
}

void BM_Frame_LongJumpRunUp(benchmark::State& state) {
    CLongJump* e = Event<CLongJump>();
    if (!Ready(state, e)) return;
    // Down the runway past the start mark towards the board.
    StartRun(e, CLongJump::STATE_RUNUP, 250.0f);
    e->m_fCamera = e->m_fFlightOffset = 0.0f;
    CEventBenchHost::StaticGet()->TimeFrames(state, e, [](CContest* c, int n) { MoveRun(c, n, 250.0f, 650.0f); });
}

void BM_Frame_LongJumpFlight(benchmark::State& state) {
    CLongJump* e = Event<CLongJump>();
    if (!Ready(state, e)) return;
    // In the air with the view following to the pit.
    StartRun(e, CLongJump::STATE_FLIGHT, e->m_fTrackLen - 160.0f);
    e->m_bRunning = e->m_bMoving = 0;
    e->m_fSpeed = 0.0f;
    e->m_pAnim = e->m_apJump[CLongJump::JUMP_CYCLE];
    e->m_pShadow = e->m_apJumpShadow[CLongJump::JUMP_CYCLE];
    e->m_fFlightOffset = 20.0f;
    e->m_fCamera = 0.0f;
    CEventBenchHost::StaticGet()->TimeFrames(state, e, [](CContest* c, int n) {
        CLongJump* j = static_cast<CLongJump*>(c);
        j->m_fCamera = std::fmod(2.0f * static_cast<float>(n), 120.0f);
        j->m_fFrame = Cycle(j->m_pAnim, n);
    });
}

void BM_Frame_JavelinRunUp(benchmark::State& state) {
    CJavelin* e = Event<CJavelin>();
    if (!Ready(state, e)) return;
    // Down the runway past the start mark towards the foul line.
    StartRun(e, CJavelin::STATE_RUNUP, 250.0f);
    CEventBenchHost::StaticGet()->TimeFrames(state, e, [](CContest* c, int n) { MoveRun(c, n, 250.0f, 650.0f); });
}

void BM_Frame_JavelinFlight(benchmark::State& state) {
    CJavelin* e = Event<CJavelin>();
    if (!Ready(state, e)) return;
    // After the release: the athlete watches the javelin fly, the landing
    // sector in view.
    StartRun(e, CJavelin::STATE_FLIGHT, e->m_fTrackLen - 150.0f);
    e->m_bRunning = e->m_bMoving = 0;
    e->m_fSpeed = 0.0f;
    e->m_pAnim = e->m_apThrow[CJavelin::LOOK_CYCLE];
    e->m_pShadow = e->m_apThrowShadow[CJavelin::LOOK_CYCLE];
    CEventBenchHost::StaticGet()->TimeFrames(state, e, [](CContest* c, int n) {
        CJavelin* j = static_cast<CJavelin*>(c);
        j->m_fFrame = Cycle(j->m_pAnim, n);
    });
}

void BM_Frame_Hammer(benchmark::State& state) {
    CShotput* e = Event<CShotput>();
    if (!Ready(state, e)) return;
    // Turning in the circle at level 8.
    ShowLiveDisplay(e, 8);
    e->m_nState = CShotput::STATE_TURNING;
    e->m_bTurningBegun = 1;
    e->m_pAnim = e->m_apSprites[CShotput::SPR_CYCLE];
    e->m_pOverlay = nullptr;
    e->m_pMarker = nullptr;
    CEventBenchHost::StaticGet()->TimeFrames(state, e, [](CContest* c, int n) {
        CShotput* s = static_cast<CShotput*>(c);
        s->m_fAnimPos = Cycle(s->m_pAnim, n);
    });
}

void BM_Baseline_FrameMemcpy(benchmark::State& state) {
    std::vector<unsigned char> a(800 * 600 * 4, 1), b(800 * 600 * 4);
    for (auto _ : state) {
        memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_Frame_RopeSkipping);
BENCHMARK(BM_Frame_Weightlifting);
BENCHMARK(BM_Frame_Sprint);
BENCHMARK(BM_Frame_HurdleRace);
BENCHMARK(BM_Frame_LongJumpRunUp);
BENCHMARK(BM_Frame_LongJumpFlight);
BENCHMARK(BM_Frame_JavelinRunUp);
BENCHMARK(BM_Frame_JavelinFlight);
BENCHMARK(BM_Frame_Hammer);
BENCHMARK(BM_Baseline_FrameMemcpy);
