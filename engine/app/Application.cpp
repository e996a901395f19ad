#include "engine/app/Application.h"

#include <cstdio>
#include <new>

#include "engine/core/Config.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/TextOutDevice.h"
#include "engine/core/Timer.h"
#include "engine/devices/InputDevice.h"
#include "engine/fs/FileSystem.h"

ENGINE_IMPLEMENT_ABSTRACT_CLASS(CApplication, CObject)

CApplication::CApplication()
    : m_pTimer(nullptr), m_pTextOut(nullptr), m_pFileSys(nullptr), m_pConfig(nullptr), m_bQuit(0) {}

CApplication::~CApplication() {}

void CApplication::PumpMessages() {}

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
    m_pConfig->Import(m_pFileSys, szConfigFile, pOut);

    if (!Init()) {
        Exit();
        int result = ShowErrorBox("Application could not be initialized.");
        // The configuration is deliberately not written back after a failed
        // start; the objects are still released so nothing leaks.
        DestroyOwned();
        return result;
    }

    int64_t previous = m_pTimer->GetTime();
    while (!m_bQuit) {
        int64_t now = m_pTimer->GetTime();
        Frame frame;
        frame.nTime = now;
        frame.fElapsed = static_cast<float>(static_cast<double>(now - previous) * 0.000001);
        FrameFunc(frame);
        previous = now;
        PumpMessages();
    }

    Exit();
    if (!m_pConfig->Export(m_pFileSys, szConfigFile) && pOut)
        pOut->Logf("Could not write configuration \"%s\".\n", szConfigFile ? szConfigFile : "");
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
    m_pConfig->Import(m_pFileSys, szFile, pOut);
}

void CApplication::OnCmdClasslist(CCommandExec::Tokenizer*, CTextOutDevice* pOut) { CClass::StaticDumpClasses(pOut); }

void CApplication::OnCmdObjectlist(CCommandExec::Tokenizer*, CTextOutDevice* pOut) { CObject::StaticDumpObjects(pOut); }

void CApplication::OnCmdQuit(CCommandExec::Tokenizer*, CTextOutDevice*) { Quit(); }

void CApplication::OnCmdSysinfo(CCommandExec::Tokenizer*, CTextOutDevice* pOut) { CSystemInfo::StaticWriteReport(pOut); }
