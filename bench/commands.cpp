// One bound key press ("+rhythm") through the game's whole command chain:
// application, configuration, game frame, the three SDL devices and, last,
// a contest that counts the press, as ExecuteBindings runs it. Beside it, in
// the same run: the baseline of copying the line (strlen + memcpy, which any
// handling of a line costs), one split of the line, and eight splits with a
// heap copy per argument, the way each handler of the chain used to split
// the line for itself before the chain handed one split down. The ratios to
// the baseline carry the result; the Time column is ns per press.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "engine/app/Game.h"
#include "engine/core/Class.h"
#include "engine/core/CommandExec.h"
#include "engine/core/Config.h"
#include "engine/core/StringUtil.h"
#include "engine/core/TArray.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/SoundDevice.h"

namespace {

const char kLine[] = "+rhythm";

// The contest at the end of the chain: it takes "+rhythm" and "+action".
class CBenchContest : public CCommandExec {
public:
    int ExecuteTokens(Tokenizer& tok, CTextOutDevice*, CTList<char*>*) override {
        if (tok.GetArgumentCount() < 1) return 0;
        if (EngineStrICmp(tok.GetArgument(0), "+rhythm") == 0) {
            ++m_nPresses;
            return 1;
        }
        return EngineStrICmp(tok.GetArgument(0), "+action") == 0 ? 1 : 0;
    }
    long m_nPresses = 0;
};

// A game frame with a configuration and the three SDL devices made by name
// (not initialised: their commands need no window), asking the contest
// after everything the frame handles, as the game class does.
class CBenchGame : public CGame {
public:
    CBenchGame() {
        // Key names as CApplication::Run installs them.
        if (!CConfig::StaticHasKeyNames())
            CConfig::StaticSetKeyNames(&CInputDevice::StaticGetKeyCode, &CInputDevice::StaticGetKeyName);
        m_pConfig = new CConfig;
        m_pInputDevice = static_cast<CInputDevice*>(Make("CInputDeviceSDL"));
        m_pRenderDevice = static_cast<CRenderDevice*>(Make("CRenderDeviceSDL"));
        m_pSoundDevice = static_cast<CSoundDevice*>(Make("CSoundDeviceSDL"));
        m_pConfig->Execute("bind space +rhythm", nullptr, nullptr);
    }
    ~CBenchGame() override {
        delete m_pSoundDevice;
        delete m_pRenderDevice;
        delete m_pInputDevice;
        delete m_pConfig;
    }
    int Init() override { return 1; }
    void Exit() override {}
    void DrawFunc(const Frame&) override {}
    void TickFunc() override {}
    int ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) override {
        if (CGame::ExecuteTokens(tok, pOut, pCompletion)) return 1;
        return m_contest.ExecuteTokens(tok, pOut, pCompletion);
    }
    // What ExecuteBindings does for one key-down event.
    void Press(unsigned char nKey) {
        const char* cmd = GetConfig()->GetBinding(nKey, 0);
        char* copy = EngineStrDup(cmd ? cmd : "");
        Execute(copy, nullptr, nullptr);
        free(copy);
    }
    CBenchContest m_contest;

private:
    static CObject* Make(const char* szClass) {
        return CObject::StaticConstructObject(CClass::StaticFindClass(szClass));
    }
};

// The former split: every argument a heap copy of its own.
int LegacySplit(const char* szLine) {
    CTArray<char*> args(8);
    size_t len = strlen(szLine);
    if (len >= 2) {
        const char* p = szLine;
        while (*p) {
            while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
            if (!*p) break;
            const char* start = p;
            while (*p && *p != ' ' && *p != '\t' && *p != '\n') ++p;
            size_t n = static_cast<size_t>(p - start);
            char* arg = static_cast<char*>(malloc(n + 1));
            memcpy(arg, start, n);
            arg[n] = 0;
            args.Append(arg);
        }
    }
    int count = args.GetCount();
    benchmark::DoNotOptimize(args.GetData());
    for (int i = 0; i < count; ++i) free(args[i]);
    return count;
}

void PerPress(benchmark::State& state) {
    state.counters["time_per_press"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BaselineCopyLine(benchmark::State& state) {
    char buf[sizeof(kLine)];
    const char* volatile line = kLine;
    for (auto _ : state) {
        memcpy(buf, line, strlen(line) + 1);
        benchmark::DoNotOptimize(buf);
        benchmark::ClobberMemory();
    }
    PerPress(state);
}
BENCHMARK(BM_BaselineCopyLine);

void BM_SplitOnce(benchmark::State& state) {
    const char* volatile line = kLine;
    for (auto _ : state) {
        CCommandExec::Tokenizer tok(line);
        benchmark::DoNotOptimize(tok.GetArgument(0));
    }
    PerPress(state);
}
BENCHMARK(BM_SplitOnce);

void BM_FormerSplitEightTimes(benchmark::State& state) {
    const char* volatile line = kLine;
    for (auto _ : state)
        for (int i = 0; i < 8; ++i) benchmark::DoNotOptimize(LegacySplit(line));
    PerPress(state);
}
BENCHMARK(BM_FormerSplitEightTimes);

void BM_BoundKeyThroughChain(benchmark::State& state) {
    CBenchGame game;
    unsigned char nSpace = CInputDevice::StaticGetKeyCode("space");
    for (auto _ : state) game.Press(nSpace);
    if (game.m_contest.m_nPresses != static_cast<long>(state.iterations())) state.SkipWithError("a press got lost");
    PerPress(state);
}
BENCHMARK(BM_BoundKeyThroughChain);

}  // namespace
