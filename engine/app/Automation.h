// Automation options: how a program built on the engine is driven without a
// person. A program's entry hands its command line to
// StaticParseCommandLine; the game frame then reads the options:
//   -seed:<n>        srand(n) instead of the clock (StaticSeedRandom)
//   -timestep:<us>   the engine clock advances by exactly <us> per frame
//   -play:<file>     input script pushed as window-system events
//   -record:<file>   the player's input written in the same script format
// Other arguments are left to the program. Options are process-wide.
#pragma once

#include <cstdint>

class CAutomation {
public:
    // Longest step -timestep accepts: one minute per frame.
    enum : int64_t { MAX_TIMESTEP = 60000000 };

    // Reads every automation option of argv[1..argc-1]. Returns 1, or 0 after
    // writing a message to stderr when an option's value is malformed.
    static int StaticParseCommandLine(int argc, char** argv);
    // One argument: 1 when it is an automation option (stored), 0 when it is
    // not one, -1 when it is one with a malformed value.
    static int StaticParseArgument(const char* szArg);
    // Forgets every option.
    static void StaticReset();

    // srand with the -seed value, or with the clock without one.
    static void StaticSeedRandom();
    static int HasSeed() { return ms_bSeed; }
    static unsigned int GetSeed() { return ms_nSeed; }
    // Microseconds per frame; 0 = real time.
    static int64_t GetTimestep() { return ms_nTimestep; }
    // Null when the option was not given.
    static const char* GetPlayFile() { return ms_szPlay; }
    static const char* GetRecordFile() { return ms_szRecord; }

private:
    static int ms_bSeed;
    static unsigned int ms_nSeed;
    static int64_t ms_nTimestep;
    static char* ms_szPlay;
    static char* ms_szRecord;
};
