// The cost of one OnTick of a running sprint, with a rhythm press every
// seventh step; the sprint's frame is in bench/events.cpp with the other
// events'. Uses the game's own archives from the build's game directory.
#include <benchmark/benchmark.h>

#include "bench/support/EventBenchHost.h"
#include "engine/core/CommandExec.h"
#include "game/events/track/Sprint.h"

namespace {

CSprint* RunningSprint() {
    static CSprint* s_p = [] {
        CEventBenchHost* host = CEventBenchHost::StaticGet();
        CSprint* p = new CSprint;
        if (!host || !host->StartEvent(p)) return static_cast<CSprint*>(nullptr);
        // A live run at level 9: clock armed, moving, running.
        p->m_nState = CSprint::STATE_RUNNING;
        p->m_bRunning = p->m_bMoving = 1;
        p->m_nLevel = 9;
        p->m_fSpeed = 9.0f;
        p->m_fDistance = 700.0f;
        p->m_fBlackoutPulse = 1000.0f;
        return p;
    }();
    return s_p;
}

void BM_SprintTick(benchmark::State& state) {
    CSprint* sprint = RunningSprint();
    if (!sprint) {
        state.SkipWithError("game directory or render device not available");
        return;
    }
    CCommandExec::Tokenizer tok("+rhythm");
    int n = 0;
    for (auto _ : state) {
        if (++n % 7 == 0) sprint->OnRhythm(tok, nullptr);
        sprint->OnTick(20000);
        // Keep the run going: the finish would end the measured phase.
        if (sprint->m_fDistance > 1200.0f) sprint->m_fDistance = 700.0f;
        sprint->m_nState = CSprint::STATE_RUNNING;
        sprint->m_bRunning = 1;
    }
}

}  // namespace

BENCHMARK(BM_SprintTick);
