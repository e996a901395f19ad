#include "bench/support/EventBenchHost.h"

#include <chrono>
#include <cstring>
#include <vector>

#include "engine/core/Class.h"
#include "engine/core/Config.h"
#include "engine/devices/sdl/RenderDeviceSDL.h"
#include "engine/fs/ConfigFile.h"
#include "engine/fs/FileSystem.h"
#include "engine/media/Font.h"
#include "engine/ui/Language.h"
#include "game/contest/Contest.h"
#include "game/contest/SportTable.h"

namespace {
typedef std::chrono::steady_clock Clock;
const unsigned int kWidth = 800, kHeight = 600;
const size_t kFrameBytes = size_t(kWidth) * kHeight * 4;
// The shell's clear colour in the contest state.
const unsigned long kContestClear = 0xFF808080;
// The game's transparent colour.
const unsigned long kGreen = 0x00FF00;

double MicrosSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

double TimeMemcpy(std::vector<unsigned char>& to, const std::vector<unsigned char>& from) {
    Clock::time_point t0 = Clock::now();
    memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    return MicrosSince(t0);
}
}  // namespace

CEventBenchHost::CEventBenchHost()
    : m_pFS(nullptr), m_pConfig(nullptr), m_pLanguage(nullptr), m_pRender(nullptr), m_apFonts{}, m_nNow(0) {}

CEventBenchHost* CEventBenchHost::StaticGet() {
    // Never freed: the events and the resources they hold live until the
    // program ends, after the last benchmark.
    static CEventBenchHost* s_pHost = [] {
        CEventBenchHost* p = new CEventBenchHost;
        if (p->Init()) return p;
        delete p;
        return static_cast<CEventBenchHost*>(nullptr);
    }();
    return s_pHost;
}

int CEventBenchHost::Init() {
    m_pFS = new CFileSystem;
    if (!m_pFS->Init(ZANDERLY_GAME_DIR, &m_Log) || m_pFS->GetArchiveNameCount() == 0) return 0;
    m_pConfig = new CConfig;
    // As the game imports them: every event's file over the global one.
    CConfigFile::StaticImport(m_pConfig, m_pFS, "data/global.cfg", &m_Log);
    for (int i = 0; i < CSportTable::SPORT_COUNT; ++i)
        CConfigFile::StaticImport(m_pConfig, m_pFS, CSportTable::Get(i)->szConfigFile, &m_Log);
    m_pLanguage = static_cast<CLanguage*>(
        CResource::StaticConstructResource(CLanguage::StaticGetClass(), m_pFS, "Data/Scripts/main.lng", nullptr));
    CClass* c = CClass::StaticFindClass("CRenderDeviceSDL");
    if (!c) return 0;
    m_pRender = static_cast<CRenderDeviceSDL*>(CObject::StaticConstructObject(c));
    if (!m_pRender || !m_pRender->Init(nullptr, kWidth, kHeight, 32, 0, 0, &m_Log)) return 0;
    const char* fonts[3] = {"Data/Fonts/IngNorm.fnt", "Data/Fonts/IngMsg.fnt", "Data/Fonts/IngScore.fnt"};
    for (int i = 0; i < 3; ++i) {
        m_apFonts[i] =
            static_cast<CFont*>(CResource::StaticConstructResource(CFont::StaticGetClass(), m_pFS, fonts[i], nullptr));
        if (!m_apFonts[i]) continue;
        // The score font's digits sit on their own dark cells: no key.
        if (i != FONT_SCORE) m_apFonts[i]->SetColorKey(m_pRender->ColorToBBColor(kGreen));
        m_apFonts[i]->PreCache(m_pRender);
    }
    return 1;
}

CRenderDevice* CEventBenchHost::GetRenderDevice() { return m_pRender; }

float CEventBenchHost::GetVarFloat(const char* szName) { return m_pConfig ? m_pConfig->GetVarFloat(szName) : 0.0f; }

const char* CEventBenchHost::FindText(const char* szKey) const {
    return m_pLanguage && szKey ? m_pLanguage->FindTextA(szKey) : nullptr;
}

int CEventBenchHost::StartEvent(CContest* pContest) {
    if (!pContest || !pContest->Init(this)) return 0;
    // A few frames first, as the game draws them while the intro runs: the
    // surfaces are uploaded and the display has settled.
    CApplication::Frame f = {0, 0.0f};
    for (int i = 0; i < 3; ++i) {
        m_pRender->BeginScene();
        m_pRender->Clear(0, kContestClear, 0.0f, 0);
        pContest->OnDraw(f);
        m_pRender->EndScene();
    }
    return 1;
}

void CEventBenchHost::TimeFrames(benchmark::State& state, CContest* pContest, MoveFn pfnMove) {
    std::vector<unsigned char> a(kFrameBytes, 1), b(kFrameBytes);
    CApplication::Frame f = {1000000, 0.02f};
    double bestFrame = 1e30, bestCopy = 1e30;
    int n = 0;
    // As the game does when a contest begins: the uploads of the events
    // timed before must not crowd this one's out of the video memory budget.
    m_pRender->FlushSurfaces();
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        m_pRender->BeginScene();
        m_pRender->Clear(0, kContestClear, 0.0f, 0);
        pContest->OnDraw(f);
        m_pRender->EndScene();
        // Present flushes what is left of the clear before its copy.
        benchmark::DoNotOptimize(m_pRender->GetBackBuffer());
        double us = MicrosSince(t0);
        if (us < bestFrame) bestFrame = us;
        // The baseline beside each frame, so that both bests see the same
        // state of the machine.
        us = TimeMemcpy(b, a);
        if (us < bestCopy) bestCopy = us;
        f.nTime += 20000;
        m_nNow = f.nTime;
        if (pfnMove) pfnMove(pContest, ++n);
    }
    // Reported, never asserted (the goal is at most 3).
    state.counters["x_memcpy"] = bestCopy > 0 ? bestFrame / bestCopy : 0;
}
