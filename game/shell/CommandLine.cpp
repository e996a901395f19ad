#include "game/shell/CommandLine.h"

#include "engine/core/StringUtil.h"

void ParseGameCommandLine(int argc, char** argv, GameCommandLine* pOut) {
    pOut->bKids = 0;
    pOut->szConfigFile = "Zanderly.cfg";
    // The arguments arrive split by the system, so a file name with blanks
    // stays whole.
    for (int i = 1; i < argc; ++i) {
        const char* sz = argv[i];
        if (!sz) continue;
        if (EngineStrICmp(sz, "-kids") == 0) {
            pOut->bKids = 1;
        } else if (EngineStrIPrefix("-c:", sz)) {
            pOut->szConfigFile = sz[3] ? sz + 3 : "Zanderly.cfg";
        }
    }
}
