/*
 * Turns command-line options into process-wide static settings that the game frame reads later.
 * StaticParseCommandLine passes each argument to StaticParseArgument, which checks a value in full
 * before storing it, so a malformed option leaves the earlier setting in place. The two file names
 * are heap copies owned by the statics and replaced through SetString.
 */
#include "engine/app/Automation.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/core/StringUtil.h"

int CAutomation::ms_bSeed = 0;
unsigned int CAutomation::ms_nSeed = 0;
int64_t CAutomation::ms_nTimestep = 0;
char* CAutomation::ms_szPlay = nullptr;
char* CAutomation::ms_szRecord = nullptr;

namespace {
// A whole decimal number in [0, nMax]; no sign, no trailing characters.
int ParseNumber(const char* sz, unsigned long long nMax, unsigned long long* pOut) {
    if (!sz || *sz < '0' || *sz > '9') return 0;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = strtoull(sz, &end, 10);
    // strtoull reports overflow only through errno, hence the reset above. "12x" stops at the x
    // and fails on *end; an empty value has already failed the digit test.
    if (errno || *end || v > nMax) return 0;
    *pOut = v;
    return 1;
}

void SetString(char** pp, const char* sz) {
    free(*pp);
    *pp = EngineStrDup(sz);
}
}  // namespace

int CAutomation::StaticParseArgument(const char* szArg) {
    if (!szArg) return 0;
    unsigned long long v = 0;
    if (EngineStrNICmp(szArg, "-seed:", 6) == 0) {
        if (!ParseNumber(szArg + 6, 0xFFFFFFFFull, &v)) return -1;
        ms_bSeed = 1;
        ms_nSeed = static_cast<unsigned int>(v);
        return 1;
    }
    if (EngineStrNICmp(szArg, "-timestep:", 10) == 0) {
        // Zero is refused because a stored timestep of 0 means real time.
        if (!ParseNumber(szArg + 10, MAX_TIMESTEP, &v) || v == 0) return -1;
        ms_nTimestep = static_cast<int64_t>(v);
        return 1;
    }
    if (EngineStrNICmp(szArg, "-play:", 6) == 0) {
        if (!szArg[6]) return -1;
        SetString(&ms_szPlay, szArg + 6);
        return 1;
    }
    if (EngineStrNICmp(szArg, "-record:", 8) == 0) {
        if (!szArg[8]) return -1;
        SetString(&ms_szRecord, szArg + 8);
        return 1;
    }
    return 0;
}

int CAutomation::StaticParseCommandLine(int argc, char** argv) {
    int ok = 1;
    for (int i = 1; i < argc; ++i) {
        // Parsing goes on after a bad option, so one run reports them all.
        if (StaticParseArgument(argv[i]) < 0) {
            fprintf(stderr, "Malformed option \"%s\".\n", argv[i]);
            ok = 0;
        }
    }
    return ok;
}

void CAutomation::StaticReset() {
    ms_bSeed = 0;
    ms_nSeed = 0;
    ms_nTimestep = 0;
    SetString(&ms_szPlay, nullptr);
    SetString(&ms_szRecord, nullptr);
}

void CAutomation::StaticSeedRandom() { srand(ms_bSeed ? ms_nSeed : static_cast<unsigned int>(time(nullptr))); }
