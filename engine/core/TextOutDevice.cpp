/*
 * Filters messages by level, formats those that pass and hands them to the device's Serialize.
 * Both Logf overloads go through Logv, while Log passes its text on unformatted. The file device
 * empties its file in Init and reopens it for each message. The first failed open sets m_bStderr,
 * and text then goes to standard error until Init runs again or an assignment replaces the flag.
 */
#include "engine/core/TextOutDevice.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/FileOpen.h"

void CTextOutDevice::Log(FORMAT fmt, const char* sz) {
    unsigned int level = fmt & 0xFFFFu;
    // LEVEL_NEVER is tested on its own because a device level of 9 or more would otherwise let it
    // through. With the default level of 7, level 5 passes and level 8 is dropped.
    if (level == LEVEL_NEVER || level > m_nLevel || !sz) return;
    Serialize(fmt, sz);
}

void CTextOutDevice::Logv(FORMAT fmt, const char* szFormat, va_list args) {
    unsigned int level = fmt & 0xFFFFu;
    if (level == LEVEL_NEVER || level > m_nLevel || !szFormat) return;
    char buf[LOGF_BUFFER];
    // Longer texts are cut at the buffer's end rather than overrunning it.
    vsnprintf(buf, sizeof buf, szFormat, args);
    Serialize(fmt, buf);
}

void CTextOutDevice::Logf(const char* szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    Logv(LEVEL_NORMAL, szFormat, args);
    va_end(args);
}

void CTextOutDevice::Logf(FORMAT fmt, const char* szFormat, ...) {
    va_list args;
    va_start(args, szFormat);
    Logv(fmt, szFormat, args);
    va_end(args);
}

static char* CopyString(const char* sz) {
    if (!sz) return nullptr;
    size_t n = strlen(sz) + 1;
    char* p = static_cast<char*>(malloc(n));
    if (p) memcpy(p, sz, n);
    return p;
}

CTextOutDeviceFile::CTextOutDeviceFile(const char* szPath) : m_szPath(nullptr), m_bStderr(0) { Init(szPath); }

// The path is duplicated so that each device frees its own. No file is opened or emptied here, and
// both devices then write to the same one.
CTextOutDeviceFile::CTextOutDeviceFile(const CTextOutDeviceFile& o)
    : CTextOutDevice(o), m_szPath(CopyString(o.m_szPath)), m_bStderr(o.m_bStderr) {}

CTextOutDeviceFile& CTextOutDeviceFile::operator=(const CTextOutDeviceFile& o) {
    if (this != &o) {
        CTextOutDevice::operator=(o);
        free(m_szPath);
        m_szPath = CopyString(o.m_szPath);
        m_bStderr = o.m_bStderr;
    }
    return *this;
}

CTextOutDeviceFile::~CTextOutDeviceFile() { free(m_szPath); }

int CTextOutDeviceFile::Init(const char* szPath) {
    free(m_szPath);
    m_szPath = CopyString(szPath);
    m_bStderr = 0;
    FILE* f = m_szPath ? EngineOpenWriteNoFollow(m_szPath, 0) : nullptr;
    if (!f) {
        FallBackToStderr();
        return 0;
    }
    fclose(f);
    return 1;
}

void CTextOutDeviceFile::FallBackToStderr() {
    // Serialize comes here for each message once the flag is set; this return keeps the notice to
    // one per Init.
    if (m_bStderr) return;
    m_bStderr = 1;
    fprintf(stderr, "The log file \"%s\" cannot be written; the log goes to standard error.\n",
            m_szPath ? m_szPath : "");
}

void CTextOutDeviceFile::Serialize(FORMAT, const char* sz) {
    FILE* f = m_szPath && !m_bStderr ? EngineOpenWriteNoFollow(m_szPath, 1) : nullptr;
    if (!f) {
        // The file went away or became unwritable while running: the
        // messages that follow are not lost.
        FallBackToStderr();
        fputs(sz, stderr);
        return;
    }
    fputs(sz, f);
    fclose(f);
}
