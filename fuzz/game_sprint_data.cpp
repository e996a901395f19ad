// The sprint's numbers from arbitrary bytes: each 5-byte record sets one of
// its configuration keys to a raw float (NaN, infinities and huge values
// included), then the contest runs a few hundred ticks with taps and frames
// drawn through a host that serves its pictures and sounds from memory.
// Nothing may hang, overflow or read out of bounds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "game/events/track/Sprint.h"
#include "tests/game/contest/FakeHost.h"

namespace {

std::vector<std::string> Keys() {
    std::vector<std::string> v = {"g_SP_FinishDistance", "g_SP_DistanceFac",  "g_SP_DistanceAdd",
                                  "g_SP_Trys",           "g_SP_GoMinTime",    "g_SP_GoMaxTime",
                                  "g_SP_IdlePsb",        "g_SP_IdleMin",      "g_SP_IdleMax",
                                  "g_SP_EndBlinkPsb",    "g_SP_ScoreHappy",   "g_SP_ScoreDiffFac",
                                  "g_SP_PulseAcc",       "g_SP_PulseDec",     "g_SP_FinishRunCycles",
                                  "g_SP_Snd_FStep",      "g_SP_Snd_FStep2",   "g_SP_Fall",
                                  "g_ContestExitDelay",  "g_ContestIntroDelay", "g_ContestTryFinishDelay",
                                  "g_TrainBlackoutPulse", "g_KeyHelpTime"};
    const char* tables[] = {"FMin", "SMin", "SMax", "FPen", "TDwn", "Score", "Pulse", "Fps"};
    for (const char* t : tables)
        for (int k = 0; k <= 12; ++k) {
            char key[32];
            snprintf(key, sizeof key, "g_SP_%s%02d", t, k);
            v.push_back(key);
        }
    for (const char* row : {"Sport", "Name", "Finished", "RangeTime", "Disqualified", "Blackout", "Result", "Bonus",
                            "Try"})
        v.push_back(std::string("g_SP_TxtY") + row);
    return v;
}

CFakeHost* Host() {
    static CFakeHost* s_pHost = [] {
        CFakeHost* h = new CFakeHost;
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd)) __builtin_trap();
        if (!h->UseFiles() || !h->WriteRunUpFiles("Sprint", "SP", 4, 10.0f, "Data/Sounds/Sprint/SP_Idle1.ogg") ||
            !h->GetFileSystem())
            __builtin_trap();
        // The file system works from its own directory; libFuzzer keeps
        // its corpus relative to where it was started.
        if (chdir(cwd) != 0) __builtin_trap();
        // One sprint that never exits holds a reference to every resource,
        // so the runs share the loaded pictures and sounds through the
        // cache instead of decoding them again each time.
        static CSprint s_keeper;
        s_keeper.m_pGame = h;
        for (int k = 1; k <= 12; ++k) {
            char key[32];
            snprintf(key, sizeof key, "g_SP_Fps%02d", k);
            h->vars[key] = 10.0f;
        }
        if (!s_keeper.Init(h)) __builtin_trap();
        return h;
    }();
    return s_pHost;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::string> keys = Keys();
    CFakeHost* host = Host();
    host->vars.clear();
    for (int k = 1; k <= 12; ++k) {
        char key[32];
        snprintf(key, sizeof key, "g_SP_FMin%02d", k);
        host->vars[key] = static_cast<float>(k);
        snprintf(key, sizeof key, "g_SP_Fps%02d", k);
        host->vars[key] = 10.0f;
    }
    host->vars["g_SP_FinishDistance"] = 170.0f;
    host->vars["g_SP_DistanceAdd"] = 1.0f;
    host->vars["g_TrainBlackoutPulse"] = 1000.0f;
    size_t pos = 0;
    for (; pos + 5 <= size && pos < 5 * 64; pos += 5) {
        float v;
        memcpy(&v, data + pos + 1, sizeof v);
        host->vars[keys[data[pos] % keys.size()]] = v;
    }
    CSprint c;
    c.m_pGame = host;
    if (c.Init(host)) {
        host->input.Push(CInputDevice::EVENT_KEYDOWN, CSprint::KEY_UP);
        CCommandExec::Tokenizer tok("+rhythm");
        CApplication::Frame f = {0, 0.02f};
        for (int i = 0; i < 400; ++i) {
            // The rest of the input is the tapping: a set bit is a tap.
            size_t b = pos + static_cast<size_t>(i / 8);
            if (b < size && (data[b] >> (i % 8)) & 1) c.OnRhythm(tok, nullptr);
            c.OnTick(20000);
            host->input.ClearEvents();
            f.nTime += 20000;
            c.OnDraw(f);
        }
    }
    c.Exit();
    host->log.text.clear();
    host->log.text.shrink_to_fit();
    host->texts.clear();
    host->progress.clear();
    host->progress.shrink_to_fit();
    return 0;
}
