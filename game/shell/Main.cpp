// Program entry of Zanderly-Maxo: reads the command line, builds the game
// object through the class registry, writes the log banners around the run
// and returns the run's result as the exit code.
#include <cstdio>
#include <ctime>
#include <new>

#include "engine/app/Automation.h"
#include "engine/core/Class.h"
#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"
#include "game/shell/CommandLine.h"
#include "game/shell/Kelvadon.h"

int main(int argc, char** argv) {
    GameCommandLine cmd;
    ParseGameCommandLine(argc, argv, &cmd);
    if (!CAutomation::StaticParseCommandLine(argc, argv)) return 1;

    CObject* pObj = CObject::StaticAllocObject(&CKelvadon::ms_Class);
    if (!pObj) return 1;
    CKelvadon* pGame = ::new (static_cast<void*>(pObj)) CKelvadon(cmd.bKids, cmd.szConfigFile);

    time_t now = time(nullptr);
    struct tm tmNow;
    localtime_r(&now, &tmNow);
    char szDate[16], szTime[16];
    strftime(szDate, sizeof(szDate), "%m/%d/%y", &tmNow);
    strftime(szTime, sizeof(szTime), "%H:%M:%S", &tmNow);
    CTextOutDevice* pLog = pGame->GetLog();
    pLog->Logf("**** Zanderly V1.00 [%s %s] ****\n", szDate, szTime);
    // The clock, or the -seed value for a reproducible run.
    CAutomation::StaticSeedRandom();
    int nResult = pGame->Run(pLog, ".", cmd.szConfigFile);
    pLog->Logf("**** Zanderly terminated with code %d ****\n", nResult);

    pGame->Release();
    CAutomation::StaticReset();
    return nResult;
}
