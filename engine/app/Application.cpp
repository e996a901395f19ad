#include "engine/app/Application.h"

#include <cstdio>

#include "engine/core/Config.h"
#include "engine/core/SystemInfo.h"
#include "engine/core/TextOutDevice.h"
#include "engine/core/Timer.h"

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
    delete m_pTimer;
    m_pTimer = nullptr;
}

int CApplication::Run(CTextOutDevice* pOut, const char*, const char*) {
    m_pTextOut = pOut;
    return 1;
}

int CApplication::Execute(const char* szLine, CTextOutDevice* pOut, CTList<char*>* pCompletion) {
    if (CCommandExec::Execute(szLine, pOut, pCompletion)) return 1;
    return 0;
}

void CApplication::OnCmdCall(CCommandExec::Tokenizer*, CTextOutDevice*) {}
void CApplication::OnCmdClasslist(CCommandExec::Tokenizer*, CTextOutDevice* pOut) { CClass::StaticDumpClasses(pOut); }
void CApplication::OnCmdObjectlist(CCommandExec::Tokenizer*, CTextOutDevice* pOut) { CObject::StaticDumpObjects(pOut); }
void CApplication::OnCmdQuit(CCommandExec::Tokenizer*, CTextOutDevice*) { Quit(); }
void CApplication::OnCmdSysinfo(CCommandExec::Tokenizer*, CTextOutDevice* pOut) { CSystemInfo::StaticWriteReport(pOut); }
