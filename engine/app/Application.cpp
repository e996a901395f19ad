#include "engine/app/Application.h"

#include <signal.h>

#include <cstdio>
#include <new>

#include "engine/app/FramePacer.h"
#include "engine/core/Config.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/TextOutDevice.h"
#include "engine/core/Timer.h"
#include "engine/devices/InputDevice.h"
#include "engine/fs/ConfigFile.h"
#include "engine/fs/FileSystem.h"

ENGINE_IMPLEMENT_ABSTRACT_CLASS(CApplication, CObject)

namespace {

volatile sig_atomic_t g_nTermSignal = 0;

void OnTermSignal(int nSignal) { g_nTermSignal = nSignal; }

// SIGTERM and SIGINT end the program the normal way (Exit, settings saved)
// instead of killing it. Installed before SDL starts, which then leaves them.
void InstallTermHandlers() {
    struct sigaction sa = {};
    sa.sa_handler = OnTermSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

}  // namespace

CApplication::CApplication()
    : m_pTimer(nullptr), m_pTextOut(nullptr), m_pFileSys(nullptr), m_pConfig(nullptr), m_bQuit(0),
      m_bConfigDamaged(0), m_bConfigSaved(0), m_bConfigWritable(1), m_bStarted(0) {}

int CApplication::PollQuit() {
    PumpMessages();
    return TakeTermSignal();
}

int CApplication::TakeTermSignal() {
    if (g_nTermSignal && !m_bQuit) {
        if (m_pTextOut)
            m_pTextOut->Logf(CTextOutDevice::LEVEL_PROGRESS, "Termination requested (signal %d).\n",
                             static_cast<int>(g_nTermSignal));
        Quit();
    }
    return m_bQuit;
}

int CApplication::StaticGetTermSignal() { return static_cast<int>(g_nTermSignal); }

const char* CApplication::GetShippedConfigFile() { return nullptr; }

void CApplication::ImportUserConfig(const char* szConfigFile) {
    int r = CConfigFile::StaticImport(m_pConfig, m_pFileSys, szConfigFile, m_pTextOut);
    if (r != CConfigFile::IMPORT_DAMAGED) return;
    m_bConfigDamaged = 1;
    char szCopy[4096];
    int bCopied = m_pFileSys->CopyAside(szConfigFile, ".damaged", szCopy, sizeof(szCopy));
    // The shipped settings come from the archives: the disk file of that
    // name may be the damaged one.
    const char* szShipped = GetShippedConfigFile();
    int bDefaults = szShipped && CConfigFile::StaticImport(m_pConfig, m_pFileSys, szShipped, m_pTextOut,
                                                           CFileSystem::FLAG_FARC | CFileSystem::FLAG_ZIP) ==
                                     CConfigFile::IMPORT_OK;
    // Without a copy or without defaults, writing back would replace what
    // the player had by an empty binding table.
    m_bConfigWritable = bCopied && bDefaults;
    if (m_pTextOut)
        m_pTextOut->Logf(CTextOutDevice::LEVEL_WARNING,
                         "Configuration \"%s\" could not be read (%s); %s.\n", szConfigFile,
                         bCopied ? szCopy : "no copy could be kept",
                         bDefaults ? "using the shipped settings" : "no shipped settings found");
}

int CApplication::SaveConfig(const char* szConfigFile) {
    // A run that did not get through Init leaves the file as it was.
    if (!m_bStarted || m_bConfigSaved) return 1;
    m_bConfigSaved = 1;
    return ExportConfig(szConfigFile);
}

int CApplication::ExportConfig(const char* szConfigFile) {
    if (!m_bStarted || !m_pConfig) return 1;
    if (!m_bConfigWritable) {
        if (m_pTextOut)
            m_pTextOut->Logf("Configuration \"%s\" is left as it was (it could not be read).\n",
                             szConfigFile ? szConfigFile : "");
        return 1;
    }
    if (CConfigFile::StaticExport(m_pConfig, m_pFileSys, szConfigFile)) return 1;
    if (m_pTextOut) m_pTextOut->Logf("Could not write configuration \"%s\".\n", szConfigFile ? szConfigFile : "");
    return 0;
}

CApplication::~CApplication() {}

void CApplication::PumpMessages() {}

int64_t CApplication::GetFrameInterval() { return 0; }

int CApplication::ShowErrorBox(const char* szText) {
    fprintf(stderr, "%s\n", szText ? szText : "");
    return 1;
}

void CApplication::DestroyOwned() {
    delete m_pConfig;
    m_pConfig = nullptr;
    if (m_pFileSys) m_pFileSys->Exit();
    delete m_pFileSys;
    m_pFileSys = nullptr;
    delete m_pTimer;
    m_pTimer = nullptr;
}

int CApplication::Run(CTextOutDevice* pOut, const char* szBaseDir, const char* szConfigFile) {
    m_pTextOut = pOut;
    InstallTermHandlers();
    OnCmdSysinfo(nullptr, pOut);

    m_pTimer = new (std::nothrow) CTimer;
    if (!m_pTimer) return 1;
    m_pTimer->Init();

    m_pFileSys = new (std::nothrow) CFileSystem;
    if (!m_pFileSys || !m_pFileSys->Init(szBaseDir, pOut)) {
        // Nothing of the program has run yet; give back what exists.
        DestroyOwned();
        return 1;
    }

    // The user's own file may lie anywhere; everything else read from disk
    // stays inside the game directory.
    m_pFileSys->AllowOutsideName(szConfigFile);

    // The user's file binds keys by name, so the names must be known first.
    if (!CConfig::StaticHasKeyNames())
        CConfig::StaticSetKeyNames(&CInputDevice::StaticGetKeyCode, &CInputDevice::StaticGetKeyName);

    m_pConfig = new (std::nothrow) CConfig;
    if (!m_pConfig) {
        DestroyOwned();
        return 1;
    }
    if (pOut)
        pOut->Logf(CTextOutDevice::LEVEL_PROGRESS, "Reading configuration from \"%s\"...\n",
                   szConfigFile ? szConfigFile : "");
    ImportUserConfig(szConfigFile);

    if (!Init()) {
        Exit();
        int result = ShowErrorBox("Application could not be initialized.");
        // The configuration is deliberately not written back after a failed
        // start; the objects are still released so nothing leaks.
        DestroyOwned();
        return result;
    }

    m_bStarted = 1;
    CFramePacer pacer;
    int64_t previous = m_pTimer->GetTime();
    while (!m_bQuit && !g_nTermSignal) {
        // The interval is asked each frame: a setting may change it mid-run.
        pacer.SetInterval(GetFrameInterval());
        pacer.Wait();
        int64_t now = m_pTimer->GetTime();
        Frame frame;
        frame.nTime = now;
        frame.fElapsed = static_cast<float>(static_cast<double>(now - previous) * 0.000001);
        FrameFunc(frame);
        previous = now;
        PollQuit();
    }
    TakeTermSignal();

    Exit();
    // The game may have saved the settings already, while it could still
    // show a failure on screen.
    SaveConfig(szConfigFile);
    DestroyOwned();
    return 0;
}

int CApplication::ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) {
    static const Command<CApplication> kCommands[] = {
        {"call", 2, "USAGE: call <filename>\n", &CApplication::OnCmdCall},
        {"classlist", 1, nullptr, &CApplication::OnCmdClasslist},
        {"objectlist", 1, nullptr, &CApplication::OnCmdObjectlist},
        {"quit", 1, nullptr, &CApplication::OnCmdQuit},
        {"sysinfo", 1, nullptr, &CApplication::OnCmdSysinfo},
    };
    if (CCommandExec::ExecuteTokens(tok, pOut, pCompletion)) return 1;
    int r = StaticDispatch(this, kCommands, tok, pOut, pCompletion);
    if (r == DISPATCH_HANDLED) return 1;
    if (r == DISPATCH_STOP) return 0;
    if (!m_pConfig) return 0;
    int handled = m_pConfig->ExecuteTokens(tok, pOut, pCompletion);
    return pCompletion ? 0 : handled;
}

void CApplication::OnCmdCall(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut) {
    const char* szFile = pTok ? pTok->GetArgument(1) : "";
    if (!m_pConfig) {
        if (pOut) pOut->Logf("File \"%s\" not found.\n", szFile);
        return;
    }
    CConfigFile::StaticImport(m_pConfig, m_pFileSys, szFile, pOut);
}

void CApplication::OnCmdClasslist(CCommandExec::Tokenizer*, CTextOutDevice* pOut) { CClass::StaticDumpClasses(pOut); }

void CApplication::OnCmdObjectlist(CCommandExec::Tokenizer*, CTextOutDevice* pOut) { CObject::StaticDumpObjects(pOut); }

void CApplication::OnCmdQuit(CCommandExec::Tokenizer*, CTextOutDevice*) { Quit(); }

void CApplication::OnCmdSysinfo(CCommandExec::Tokenizer*, CTextOutDevice* pOut) { CSystemInfo::StaticWriteReport(pOut); }
