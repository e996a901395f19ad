// Text output devices: every message of the engine and the game, and every
// command answer, goes through one of these. The base filters by level (low
// 16 bits of the format; smaller is more important) and hands survivors to
// Serialize. Level 9 never passes. Messages carry their own line ends.
#pragma once

#include <cstdarg>

class CTextOutDevice {
public:
    typedef unsigned int FORMAT;
    enum : FORMAT { LEVEL_ERROR = 2, LEVEL_WARNING = 3, LEVEL_PROGRESS = 5, LEVEL_NORMAL = 7, LEVEL_NEVER = 9 };
    // Formatted messages are cut to this many bytes including the terminator.
    enum { LOGF_BUFFER = 1024 };

    CTextOutDevice() : m_nLevel(LEVEL_NORMAL) {}
    virtual ~CTextOutDevice() {}

    void Log(const char* sz) { Log(LEVEL_NORMAL, sz); }
    void Log(FORMAT fmt, const char* sz);
    void Logf(const char* szFormat, ...) __attribute__((format(printf, 2, 3)));
    void Logf(FORMAT fmt, const char* szFormat, ...) __attribute__((format(printf, 3, 4)));
    void Logv(FORMAT fmt, const char* szFormat, va_list args);

    unsigned int GetLevel() const { return m_nLevel; }
    void SetLevel(unsigned int n) { m_nLevel = n; }

protected:
    virtual void Serialize(FORMAT fmt, const char* sz) = 0;

    unsigned int m_nLevel;
};

// Appends every message to a file, opening and closing it each time so the
// log is complete on disk at every moment. Init empties the file once.
class CTextOutDeviceFile : public CTextOutDevice {
public:
    CTextOutDeviceFile() : m_szPath(nullptr), m_bStderr(0) {}
    explicit CTextOutDeviceFile(const char* szPath);
    CTextOutDeviceFile(const CTextOutDeviceFile& o);
    CTextOutDeviceFile& operator=(const CTextOutDeviceFile& o);
    ~CTextOutDeviceFile() override;

    // Keeps a copy of the path and truncates the file; 1 when it could be
    // created. When it cannot be (a read-only directory, a planted link),
    // says so once on stderr and writes every message there instead, so a
    // failure is never silent.
    int Init(const char* szPath);
    const char* GetPath() const { return m_szPath; }
    int IsOnStderr() const { return m_bStderr; }

protected:
    void Serialize(FORMAT fmt, const char* sz) override;

private:
    void FallBackToStderr();

    char* m_szPath;
    int m_bStderr;
};

// Swallows everything.
class CTextOutDeviceNull : public CTextOutDevice {
protected:
    void Serialize(FORMAT, const char*) override {}
};
