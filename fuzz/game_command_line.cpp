// The command line from arbitrary bytes: one argument a line,
// read by the game's own switches (-kids, -c:) and the engine's automation
// options (-seed, -timestep, -play, -record). Every input runs without a
// crash; the game's choice of configuration file is never null and the
// timestep stays inside its limits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/Automation.h"
#include "game/shell/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::vector<std::string> args{"Zanderly-Maxo"};
    std::string cur;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            args.push_back(cur);
            cur.clear();
        } else {
            cur += static_cast<char>(data[i]);
        }
    }
    args.push_back(cur);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());

    GameCommandLine cl;
    ParseGameCommandLine(argc, argv.data(), &cl);
    if (!cl.szConfigFile) __builtin_trap();

    CAutomation::StaticReset();
    CAutomation::StaticParseCommandLine(argc, argv.data());
    if (CAutomation::GetTimestep() < 0 || CAutomation::GetTimestep() > CAutomation::MAX_TIMESTEP) __builtin_trap();
    CAutomation::StaticReset();
    return 0;
}
