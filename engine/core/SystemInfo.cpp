/*
 * Collects memory size, operating system, host name and message language, and writes them as
 * report lines. Detect stores the values in the object and Report only prints them, so Detect has
 * to run first. StaticWriteReport does both in order, processors before system, with objects that
 * live only for the call. A query that fails leaves a fallback value and does not stop the report.
 */
#include "engine/core/SystemInfo.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/ProcessorInfo.h"
#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"

namespace {

struct LanguageName {
    const char* szCode;
    const char* szName;
};

// ISO 639-1 codes of the languages a player is likely to run under.
const LanguageName kLanguages[] = {
    {"ar", "Arabic"},    {"bg", "Bulgarian"}, {"ca", "Catalan"},   {"cs", "Czech"},     {"da", "Danish"},
    {"de", "German"},    {"el", "Greek"},     {"en", "English"},   {"es", "Spanish"},   {"et", "Estonian"},
    {"fi", "Finnish"},   {"fr", "French"},    {"he", "Hebrew"},    {"hr", "Croatian"},  {"hu", "Hungarian"},
    {"is", "Icelandic"}, {"it", "Italian"},   {"ja", "Japanese"},  {"ko", "Korean"},    {"lt", "Lithuanian"},
    {"lv", "Latvian"},   {"nb", "Norwegian"}, {"nl", "Dutch"},     {"nn", "Norwegian"}, {"no", "Norwegian"},
    {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"}, {"ru", "Russian"},   {"sk", "Slovak"},
    {"sl", "Slovenian"}, {"sr", "Serbian"},   {"sv", "Swedish"},   {"th", "Thai"},      {"tr", "Turkish"},
    {"uk", "Ukrainian"}, {"zh", "Chinese"},
};

// The locale that messages follow, by the POSIX precedence of the variables.
const char* UserLocale() {
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* v : vars) {
        const char* s = getenv(v);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (s && *s) return s;
    }
    return "C";
}

}  // namespace

CSystemInfo::CSystemInfo() : m_nTotalMemory(0), m_nAvailableMemory(0) {
    m_szSystem[0] = 0;
    m_szMachine[0] = 0;
    m_szLanguage[0] = 0;
}

void CSystemInfo::StaticLanguageName(const char* szLocale, char* szOut, unsigned int nSize) {
    if (!szOut || !nSize) return;
    if (!szLocale) szLocale = "";
    // "de_DE.UTF-8@euro" -> "de"
    size_t n = strcspn(szLocale, "_.@");
    for (const LanguageName& l : kLanguages) {
        // The length test demands the whole code, so an empty locale (n = 0) matches no entry.
        if (strlen(l.szCode) == n && EngineStrNICmp(szLocale, l.szCode, n) == 0) {
            snprintf(szOut, nSize, "%s", l.szName);
            return;
        }
    }
    // An unlisted locale is shown unchanged and in full: "C" stays "C".
    snprintf(szOut, nSize, "%s", szLocale);
}

int CSystemInfo::Detect() {
    struct sysinfo si;
    if (sysinfo(&si) == 0) {
        // sysinfo counts in units of mem_unit bytes; a unit of 0 is taken as 1. Widening to 64
        // bits before multiplying avoids overflow where the fields are 32 bits wide.
        uint64_t unit = si.mem_unit ? si.mem_unit : 1;
        m_nTotalMemory = uint64_t(si.totalram) * unit;
        // Free plus buffer memory; the page cache is not part of either figure.
        m_nAvailableMemory = (uint64_t(si.freeram) + uint64_t(si.bufferram)) * unit;
    }
    struct utsname u;
    if (uname(&u) == 0)
        snprintf(m_szSystem, sizeof m_szSystem, "%s %s (%s)", u.sysname, u.release, u.machine);
    else
        snprintf(m_szSystem, sizeof m_szSystem, "unknown");
    if (gethostname(m_szMachine, sizeof m_szMachine) != 0) m_szMachine[0] = 0;
    // POSIX does not promise a terminator when gethostname cuts a long name.
    m_szMachine[sizeof m_szMachine - 1] = 0;
    StaticLanguageName(UserLocale(), m_szLanguage, sizeof m_szLanguage);
    return 1;
}

void CSystemInfo::Report(CTextOutDevice* pOut) const {
    if (!pOut) return;
    // 1048576 is 1024 * 1024, so 8589934592 bytes print as 8192.0 MB.
    pOut->Logf("Physical memory:     %.1f MB (%.1f MB available)\n", double(m_nTotalMemory) / 1048576.0,
               double(m_nAvailableMemory) / 1048576.0);
    pOut->Logf("Operating system:    %s\n", m_szSystem);
    if (m_szMachine[0]) pOut->Logf("Machine name:        %s\n", m_szMachine);
    pOut->Logf("Language:            %s\n", m_szLanguage);
}

void CSystemInfo::StaticWriteReport(CTextOutDevice* pOut) {
    if (!pOut) return;
    CProcessorInfo cpu;
    cpu.Detect();
    cpu.Report(pOut);
    CSystemInfo sys;
    sys.Detect();
    sys.Report(pOut);
}
