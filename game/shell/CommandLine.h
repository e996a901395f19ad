// The game's own command-line switches: "-kids" (any case) selects the kids
// edition; "-c:<file>" (prefix in any case) names the user configuration
// file, "Zanderly.cfg" when empty, the last one winning. Everything else
// (the engine's automation options among it) is left alone.
#pragma once

struct GameCommandLine {
    int bKids;
    const char* szConfigFile;  // points into argv or at a constant; never null
};

void ParseGameCommandLine(int argc, char** argv, GameCommandLine* pOut);
