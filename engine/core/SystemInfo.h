// The system report of the sysinfo command and the start of every log:
// processors (CProcessorInfo), physical memory (sysinfo(2)), operating
// system (uname(2)), machine name (gethostname) and the user's language
// (from the locale environment). The gathering and the formatting are
// separate so that the report's text can be checked for any machine.
#pragma once

#include <cstdint>

class CTextOutDevice;
class CProcessorInfo;

class CSystemInfo {
public:
    CSystemInfo();

    // Reads memory, system, machine name and language; 1 on success.
    int Detect();

    uint64_t m_nTotalMemory;      // bytes of physical memory
    uint64_t m_nAvailableMemory;  // bytes free for use
    char m_szSystem[256];         // operating system name and version
    char m_szMachine[1024];       // machine name; empty when unknown
    char m_szLanguage[128];       // the user's language

    // Writes the memory, system, machine and language lines.
    void Report(CTextOutDevice* pOut) const;

    // English name of the language of a locale name such as "de_DE.UTF-8";
    // the locale name itself for a language it does not know.
    static void StaticLanguageName(const char* szLocale, char* szOut, unsigned int nSize);

    // Detects everything and writes the whole report (processors first).
    static void StaticWriteReport(CTextOutDevice* pOut);
};
