#include "engine/fs/FileSystem.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"
#include "engine/fs/Cipher.h"

namespace {

const unsigned int kInvalidPosition = 0xFFFFFFFFu;

unsigned int HeaderSize(const CFileSystem::FileHandle* p) {
    return CCipher::MAGIC_SIZE + static_cast<unsigned int>(strlen(p->szKey));
}

// Archive search order. Equal lengths: descending byte order, so a later
// "data2.arc" overrides "data1.arc". Different lengths: longer first, which
// keeps numbered patches in order past nine ("data10.arc" before "data9.arc").
bool ArchiveOrder(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return a.size() > b.size();
    return a > b;
}

int HasArcSuffix(const char* sz) {
    size_t n = strlen(sz);
    return n >= 4 && EngineStrICmp(sz + n - 4, ".arc") == 0;
}

}  // namespace

CFileSystem::CFileSystem()
    : m_pLog(nullptr), m_szBaseDir(nullptr), m_szAbsBaseDir(nullptr), m_nLastWriteError(0), m_szOutsideName(nullptr) {}

CFileSystem::~CFileSystem() {
    Exit();
    free(m_szOutsideName);
}

void CFileSystem::AllowOutsideName(const char* szName) {
    free(m_szOutsideName);
    m_szOutsideName = szName && *szName ? EngineStrDup(szName) : nullptr;
}

int CFileSystem::IsAllowedDiskName(const char* szName) const {
    if (!szName) return 0;
    if (m_szOutsideName) {
        size_t n = strlen(m_szOutsideName);
        if (strncmp(szName, m_szOutsideName, n) == 0 && !strchr(szName + n, '/') && !strchr(szName + n, '\\'))
            return 1;
    }
    // Data names use "/" or "\\"; either separates components.
    if (szName[0] == '/' || szName[0] == '\\') return 0;
    for (const char* p = szName; *p;) {
        const char* e = p;
        while (*e && *e != '/' && *e != '\\') ++e;
        if (e - p == 2 && p[0] == '.' && p[1] == '.') return 0;
        p = *e ? e + 1 : e;
    }
    return 1;
}

int CFileSystem::Init(const char* szBaseDir, CTextOutDevice* pLog) {
    m_pLog = pLog;
    Exit();
    if (!szBaseDir || chdir(szBaseDir) != 0) {
        if (m_pLog) m_pLog->Logf(CTextOutDevice::LEVEL_ERROR, "Failed setting file system base directory: \"%s\"\n", szBaseDir ? szBaseDir : "");
        return 0;
    }
    if (m_pLog) m_pLog->Logf(CTextOutDevice::LEVEL_PROGRESS, "File system base directory: \"%s\"\n", szBaseDir);
    // Names are resolved against the absolute directory rather than the
    // process's current one, which other code may change later.
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return 0;
    m_szAbsBaseDir = EngineStrDup(cwd);
    free(cwd);

    DIR* d = opendir(m_szAbsBaseDir);
    if (!d) return 0;
    std::vector<std::string> names;
    for (;;) {
        errno = 0;
        struct dirent* e = readdir(d);
        if (!e) {
            if (errno != 0) {
                closedir(d);
                return 0;
            }
            break;
        }
        if (!HasArcSuffix(e->d_name)) continue;
        struct stat st;
        std::string full = std::string(m_szAbsBaseDir) + "/" + e->d_name;
        if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end(), ArchiveOrder);

    for (const std::string& n : names) {
        char* sz = EngineStrDup(n.c_str());
        if (!sz || m_aszArchiveNames.Append(sz) < 0) {
            free(sz);
            continue;
        }
        CFarc* pFarc = new CFarc;
        std::string full = std::string(m_szAbsBaseDir) + "/" + n;
        if (pFarc->Open(full.c_str()))
            m_lpFarcs.Append(pFarc);
        else
            delete pFarc;
    }
    m_szBaseDir = EngineStrDup(szBaseDir);
    return 1;
}

void CFileSystem::Exit() {
    while (!m_lpOpenFiles.IsEmpty()) {
        FileHandle* p = m_lpOpenFiles.GetHead();
        if (m_pLog) m_pLog->Logf(CTextOutDevice::LEVEL_WARNING, "File still opened: \"%s\"", p->szName ? p->szName : "");
        CloseFile(p);
    }
    for (int i = 0; i < m_aszArchiveNames.GetCount(); ++i) free(m_aszArchiveNames[i]);
    m_aszArchiveNames.RemoveAll();
    for (CTList<CFarc*>::Iterator it = m_lpFarcs.Begin(); it.IsValid(); it.Next()) delete it.Value();
    m_lpFarcs.RemoveAll();
    free(m_szBaseDir);
    m_szBaseDir = nullptr;
    free(m_szAbsBaseDir);
    m_szAbsBaseDir = nullptr;
}

int CFileSystem::GetBaseDir(char* szBuf, unsigned int nSize) { return EngineStrCopy(szBuf, nSize, m_szBaseDir); }

const char* CFileSystem::GetArchiveName(int i) const {
    return i >= 0 && i < m_aszArchiveNames.GetCount() ? m_aszArchiveNames[i] : nullptr;
}

CFileSystem::FileHandle* CFileSystem::NewHandle(const char* szName, unsigned int nAccess) {
    FileHandle* p = static_cast<FileHandle*>(calloc(1, sizeof(FileHandle)));
    if (!p) return nullptr;
    p->nDiskFile = -1;
    p->nBlock = -1;
    p->nAccess = nAccess;
    p->szName = EngineStrDup(szName);
    if (!p->szName) {
        free(p);
        return nullptr;
    }
    return p;
}

void CFileSystem::FreeHandle(FileHandle* p) {
    if (p->nDiskFile >= 0) close(p->nDiskFile);
    if (p->pZipFile) {
        if (p->bZipEntryOpen) unzCloseCurrentFile(p->pZipFile);
        unzClose(p->pZipFile);
    }
    delete p->pFarcFile;
    free(p->pBlock);
    free(p->szKey);
    free(p->szReversedKey);
    free(p->szName);
    free(p);
}

char* CFileSystem::ResolvePath(const char* szName) {
    // Names come in the data's own convention, which also allows "\".
    std::string n(szName);
    std::replace(n.begin(), n.end(), '\\', '/');
    if (n.empty()) return nullptr;
    if (n[0] != '/' && m_szAbsBaseDir) n = std::string(m_szAbsBaseDir) + "/" + n;
    return EngineStrDup(n.c_str());
}

int CFileSystem::OpenDisk(FileHandle* p, const char* szName, unsigned int nAccess) {
    char* path = ResolvePath(szName);
    if (!path) return 0;
    // O_NONBLOCK: opening a FIFO (or a device) must not wait for a writer;
    // only regular files are used, and they never block anyway. Writing never
    // truncates before the type is known, so a device is not turned into a file.
    int fd;
    if (nAccess & GENERIC_WRITE) {
        int mode = (nAccess & GENERIC_READ) ? O_RDWR : O_WRONLY;
        fd = open(path, mode | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    } else {
        fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    if (fd < 0) {
        free(path);
        return 0;
    }
    // A directory, FIFO or device of that name is not a file; let the
    // archives answer.
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (m_pLog && fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode))
            m_pLog->Logf(CTextOutDevice::LEVEL_WARNING, "Not a regular file: \"%s\"\n", szName);
        close(fd);
        free(path);
        return 0;
    }
    free(path);
    int fl = fcntl(fd, F_GETFL);
    if (fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0 || ((nAccess & GENERIC_WRITE) && ftruncate(fd, 0) != 0)) {
        close(fd);
        return 0;
    }
    p->nDiskFile = fd;
    return 1;
}

int CFileSystem::OpenFarc(FileHandle* p, const char* szName) {
    for (CTList<CFarc*>::Iterator it = m_lpFarcs.Begin(); it.IsValid(); it.Next()) {
        CFarc::CFarcFile* f = it.Value()->OpenFile(szName);
        if (f) {
            p->pFarcFile = f;
            return 1;
        }
    }
    return 0;
}

int CFileSystem::OpenZip(FileHandle* p, const char* szName) {
    for (int i = 0; i < m_aszArchiveNames.GetCount(); ++i) {
        std::string full = std::string(m_szAbsBaseDir ? m_szAbsBaseDir : ".") + "/" + m_aszArchiveNames[i];
        unzFile z = unzOpen64(full.c_str());
        if (!z) continue;
        if (unzLocateFile(z, szName, 2) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
            p->pZipFile = z;
            p->bZipEntryOpen = 1;
            p->nZipPos = 0;
            return 1;
        }
        unzClose(z);
    }
    return 0;
}

int CFileSystem::ReopenZipEntry(FileHandle* p) {
    if (p->bZipEntryOpen) unzCloseCurrentFile(p->pZipFile);
    p->bZipEntryOpen = unzOpenCurrentFile(p->pZipFile) == UNZ_OK;
    p->nZipPos = 0;
    return p->bZipEntryOpen;
}

CFileSystem::FileHandle* CFileSystem::OpenFile(const char* szName, unsigned int nAccess, unsigned int nFlags) {
    if (!szName) return nullptr;
    FileHandle* p = NewHandle(szName, nAccess);
    if (!p) return nullptr;
    int found = 0;
    if (nFlags & FLAG_DISK) {
        // Game data (configuration files, the call command) names files
        // inside the game's directory; nothing it says may read elsewhere.
        if (!(nAccess & GENERIC_WRITE) && !IsAllowedDiskName(szName)) {
            if (m_pLog)
                m_pLog->Logf(CTextOutDevice::LEVEL_WARNING, "Refusing a file outside the game directory: \"%s\"\n",
                             szName);
        } else {
            found = OpenDisk(p, szName, nAccess);
        }
    }
    if (!found && (nFlags & FLAG_FARC)) found = OpenFarc(p, szName);
    if (!found && (nFlags & FLAG_ZIP)) found = OpenZip(p, szName);
    if (!found) {
        if (m_pLog) m_pLog->Logf(CTextOutDevice::LEVEL_WARNING, "File not found: \"%s\"\n", szName);
        FreeHandle(p);
        return nullptr;
    }
    return EnterHandle(p, nFlags);
}

CFileSystem::FileHandle* CFileSystem::OpenMemoryFile(const char* szName, const void* pData, unsigned int nSize,
                                                     unsigned int nFlags) {
    if (!pData && nSize) return nullptr;
    FileHandle* p = NewHandle(szName ? szName : "", GENERIC_READ);
    if (!p) return nullptr;
    static const unsigned char s_bEmpty = 0;
    p->pMem = pData ? static_cast<const unsigned char*>(pData) : &s_bEmpty;
    p->nMemSize = nSize;
    return EnterHandle(p, nFlags);
}

CFileSystem::FileHandle* CFileSystem::EnterHandle(FileHandle* p, unsigned int nFlags) {
    if (!m_lpOpenFiles.Append(p).IsValid()) {
        FreeHandle(p);
        return nullptr;
    }
    // From here on the handle is in the list, so closing it unlinks it too.
    if (!FinishOpen(p, nFlags)) {
        CloseFile(p);
        return nullptr;
    }
    return p;
}

int CFileSystem::FinishOpen(FileHandle* p, unsigned int nFlags) {
    const char* szKey = CCipher::StaticGetKey();
    size_t nKey = strlen(szKey);
    if (p->nAccess & GENERIC_WRITE) {
        if (!(nFlags & FLAG_CRYPT)) return 1;
        p->bCrypt = 1;
        p->szKey = EngineStrDup(szKey);
        p->pBlock = static_cast<unsigned char*>(malloc(CCipher::BLOCK_SIZE));
        if (!p->szKey || !p->pBlock) return 0;
        unsigned char head[CCipher::MAGIC_SIZE + CCipher::MAX_KEY];
        memcpy(head, CCipher::ms_abMagic, CCipher::MAGIC_SIZE);
        memcpy(head + CCipher::MAGIC_SIZE, szKey, nKey);
        CCipher::StaticEncipher(head + CCipher::MAGIC_SIZE, static_cast<unsigned int>(nKey), szKey,
                                static_cast<unsigned int>(nKey));
        RawWrite(p, head, static_cast<unsigned int>(CCipher::MAGIC_SIZE + nKey));
        p->nBlockLength = 0;
        return 1;
    }

    unsigned char magic[CCipher::MAGIC_SIZE];
    int crypt = RawRead(p, magic, CCipher::MAGIC_SIZE) == CCipher::MAGIC_SIZE && CCipher::StaticIsMagic(magic);
    int plainOnly = (nFlags & FLAG_PLAIN) && !(nFlags & FLAG_CRYPT);
    int cryptOnly = (nFlags & FLAG_CRYPT) && !(nFlags & FLAG_PLAIN);
    if ((plainOnly && crypt) || (cryptOnly && !crypt)) return 0;
    if (!crypt) {
        int ok;
        RawSeek(p, 0, FILE_BEGIN, &ok);
        return ok;
    }
    p->bCrypt = 1;
    p->szKey = EngineStrDup(szKey);
    p->szReversedKey = EngineStrDup(szKey);
    p->pBlock = static_cast<unsigned char*>(malloc(CCipher::BLOCK_SIZE));
    if (!p->szKey || !p->szReversedKey || !p->pBlock) return 0;
    std::reverse(p->szReversedKey, p->szReversedKey + nKey);
    unsigned char head[CCipher::MAX_KEY];
    if (RawRead(p, head, static_cast<unsigned int>(nKey)) != nKey) return 0;
    CCipher::StaticDecipher(head, static_cast<unsigned int>(nKey), p->szReversedKey, static_cast<unsigned int>(nKey));
    if (memcmp(head, szKey, nKey) != 0) return 0;
    p->nRawPos = HeaderSize(p);
    p->nPlainPos = 0;
    p->bBlockPlain = CCipher::StaticIsOnePassKey(p->szReversedKey, static_cast<unsigned int>(nKey)) ? 0 : 1;
    return 1;
}

unsigned int CFileSystem::RawRead(FileHandle* p, void* pBuf, unsigned int nCount) {
    unsigned char* out = static_cast<unsigned char*>(pBuf);
    if (p->nDiskFile >= 0) {
        unsigned int got = 0;
        while (got < nCount) {
            ssize_t r = read(p->nDiskFile, out + got, nCount - got);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            got += static_cast<unsigned int>(r);
        }
        return got;
    }
    if (p->pZipFile) {
        if (!p->bZipEntryOpen) return 0;
        unsigned int got = 0;
        while (got < nCount) {
            int r = unzReadCurrentFile(p->pZipFile, out + got, nCount - got);
            if (r <= 0) break;
            got += static_cast<unsigned int>(r);
        }
        p->nZipPos += got;
        return got;
    }
    if (p->pFarcFile) {
        unsigned int got = 0;
        while (got < nCount) {
            unsigned int r = p->pFarcFile->Read(out + got, nCount - got);
            if (r == 0) break;
            got += r;
        }
        if (p->pFarcFile->IsDamaged()) {
            ReportDamage(p);
            return 0;
        }
        return got;
    }
    if (p->pMem) {
        unsigned int left = p->nMemPos < p->nMemSize ? p->nMemSize - p->nMemPos : 0;
        if (nCount > left) nCount = left;
        if (nCount) memcpy(out, p->pMem + p->nMemPos, nCount);
        p->nMemPos += nCount;
        return nCount;
    }
    return 0;
}

void CFileSystem::ReportDamage(FileHandle* p) {
    if (p->bDamageReported || !m_pLog) return;
    p->bDamageReported = 1;
    m_pLog->Logf(CTextOutDevice::LEVEL_ERROR, "Damaged archive entry: \"%s\" in \"%s\"\n", p->szName,
                 p->pFarcFile->GetArchiveName());
}

unsigned int CFileSystem::RawWrite(FileHandle* p, const void* pBuf, unsigned int nCount) {
    if (p->nDiskFile < 0 || !(p->nAccess & GENERIC_WRITE)) return 0;
    const unsigned char* in = static_cast<const unsigned char*>(pBuf);
    unsigned int put = 0;
    while (put < nCount) {
        ssize_t w = write(p->nDiskFile, in + put, nCount - put);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            p->bWriteError = 1;
            break;
        }
        put += static_cast<unsigned int>(w);
    }
    return put;
}

unsigned int CFileSystem::RawSize(FileHandle* p) {
    if (p->nDiskFile >= 0) {
        struct stat st;
        if (fstat(p->nDiskFile, &st) != 0) return 0;
        return st.st_size > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<unsigned int>(st.st_size);
    }
    if (p->pZipFile) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(p->pZipFile, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return 0;
        return info.uncompressed_size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<unsigned int>(info.uncompressed_size);
    }
    if (p->pFarcFile) return p->pFarcFile->GetSize();
    if (p->pMem) return p->nMemSize;
    return 0;
}

unsigned int CFileSystem::RawSeek(FileHandle* p, long long nDistance, unsigned int nMethod, int* pbOk) {
    *pbOk = 0;
    if (nMethod > FILE_END) return kInvalidPosition;
    if (p->nDiskFile >= 0) {
        static const int s_aWhence[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
        off_t r = lseek(p->nDiskFile, static_cast<off_t>(nDistance), s_aWhence[nMethod]);
        if (r < 0) return kInvalidPosition;
        *pbOk = 1;
        return static_cast<unsigned int>(r);
    }
    if (p->pFarcFile) {
        long long cur = p->pFarcFile->GetPosition(), size = p->pFarcFile->GetSize();
        long long target = nMethod == FILE_BEGIN ? nDistance : nMethod == FILE_CURRENT ? cur + nDistance : size + nDistance;
        unsigned int r = p->pFarcFile->Seek(nDistance, nMethod);
        if (target > size) target = size;
        *pbOk = target >= 0 && r == static_cast<unsigned long long>(target) && !p->pFarcFile->IsDamaged();
        if (p->pFarcFile->IsDamaged()) ReportDamage(p);
        return r;
    }
    long long cur = p->pZipFile ? p->nZipPos : p->nMemPos;
    long long size = RawSize(p);
    long long target = nMethod == FILE_BEGIN ? nDistance : nMethod == FILE_CURRENT ? cur + nDistance : size + nDistance;
    if (target < 0) return 0;
    if (p->pMem) {
        if (target > 0xFFFFFFFFll) target = 0xFFFFFFFFll;
        p->nMemPos = static_cast<unsigned int>(target);
        *pbOk = 1;
        return p->nMemPos;
    }
    if (!p->pZipFile) return kInvalidPosition;
    // A ZIP entry only reads forwards: start it again and skip to the target.
    if (target < cur || !p->bZipEntryOpen) {
        if (!ReopenZipEntry(p)) return 0;
    }
    unsigned char scratch[16384];
    while (p->nZipPos < target) {
        long long step = target - p->nZipPos;
        if (step > static_cast<long long>(sizeof(scratch))) step = sizeof(scratch);
        if (RawRead(p, scratch, static_cast<unsigned int>(step)) == 0) break;
    }
    *pbOk = p->nZipPos == target;
    return p->nZipPos;
}

unsigned int CFileSystem::ReadFile(FileHandle* p, void* pBuf, unsigned int nCount) {
    if (!p || !pBuf || nCount == 0) return 0;
    if (!p->bCrypt) return RawRead(p, pBuf, nCount);
    if (p->nAccess & GENERIC_WRITE) return 0;
    return CryptRead(p, static_cast<unsigned char*>(pBuf), nCount);
}

unsigned int CFileSystem::CryptRead(FileHandle* p, unsigned char* pBuf, unsigned int nCount) {
    const unsigned int hdr = HeaderSize(p);
    const unsigned int keyLen = hdr - CCipher::MAGIC_SIZE;
    unsigned int copied = 0;
    unsigned int pos = p->nPlainPos;
    while (copied < nCount) {
        unsigned int k = pos / CCipher::BLOCK_SIZE;
        unsigned int r = pos % CCipher::BLOCK_SIZE;
        if (static_cast<int>(k) != p->nBlock) {
            p->nBlock = -1;
            uint64_t raw = uint64_t(hdr) + uint64_t(k) * CCipher::BLOCK_SIZE;
            if (raw > 0x7FFFFFFFu) break;
            // Sequential reads find the source already in place, which
            // matters for archive entries, where a move unpacks again.
            if (p->nRawPos != raw) {
                int ok;
                unsigned int at = RawSeek(p, static_cast<long long>(raw), FILE_BEGIN, &ok);
                if (!ok || at != raw) {
                    p->nRawPos = kInvalidPosition;
                    break;
                }
                p->nRawPos = static_cast<unsigned int>(raw);
            }
            // The buffer keeps the block as it is in the file; each read
            // deciphers the part it asks for straight into the caller's
            // buffer. A key that cannot be done so has its block
            // deciphered whole, once.
            unsigned int len = RawRead(p, p->pBlock, CCipher::BLOCK_SIZE);
            p->nRawPos += len;
            p->nBlockLength = static_cast<int>(len);
            if (len == 0) break;
            if (p->bBlockPlain) CCipher::StaticDecipher(p->pBlock, len, p->szReversedKey, keyLen);
            p->nBlock = static_cast<int>(k);
        }
        if (static_cast<unsigned int>(p->nBlockLength) <= r) break;
        unsigned int c = std::min(nCount - copied, static_cast<unsigned int>(p->nBlockLength) - r);
        if (p->bBlockPlain)
            memcpy(pBuf + copied, p->pBlock + r, c);
        else
            CCipher::StaticDecipherRange(pBuf + copied, p->pBlock, static_cast<unsigned int>(p->nBlockLength), r, c,
                                         p->szReversedKey, keyLen);
        copied += c;
        pos += c;
    }
    // The position advances by what was delivered, so that a read at the end
    // does not leave the position past the data.
    p->nPlainPos = pos;
    return copied;
}

unsigned int CFileSystem::WriteFile(FileHandle* p, const void* pBuf, unsigned int nCount) {
    if (!p || !pBuf || nCount == 0) return 0;
    if (p->nDiskFile < 0 || !(p->nAccess & GENERIC_WRITE)) return 0;
    if (!p->bCrypt) return RawWrite(p, pBuf, nCount);
    return CryptWrite(p, static_cast<const unsigned char*>(pBuf), nCount);
}

unsigned int CFileSystem::CryptWrite(FileHandle* p, const unsigned char* pBuf, unsigned int nCount) {
    unsigned int taken = 0;
    while (taken < nCount) {
        unsigned int room = CCipher::BLOCK_SIZE - static_cast<unsigned int>(p->nBlockLength);
        unsigned int c = std::min(room, nCount - taken);
        memcpy(p->pBlock + p->nBlockLength, pBuf + taken, c);
        p->nBlockLength += static_cast<int>(c);
        taken += c;
        if (p->nBlockLength == static_cast<int>(CCipher::BLOCK_SIZE) && !FlushCryptBlock(p)) break;
    }
    return taken;
}

int CFileSystem::FlushCryptBlock(FileHandle* p) {
    unsigned int n = static_cast<unsigned int>(p->nBlockLength);
    if (n == 0) return 1;
    unsigned int keyLen = static_cast<unsigned int>(strlen(p->szKey));
    CCipher::StaticEncipher(p->pBlock, n, p->szKey, keyLen);
    unsigned int w = RawWrite(p, p->pBlock, n);
    p->nBlockLength = 0;
    return w == n;
}

unsigned int CFileSystem::SetFilePointer(FileHandle* p, int nDistance, unsigned int nMethod) {
    if (!p) return kInvalidPosition;
    int ok;
    if (!p->bCrypt) return RawSeek(p, nDistance, nMethod, &ok);
    if (p->nAccess & GENERIC_WRITE) return 0;
    long long target;
    switch (nMethod) {
    case FILE_BEGIN: target = nDistance; break;
    case FILE_CURRENT: target = static_cast<long long>(p->nPlainPos) + nDistance; break;
    case FILE_END: target = static_cast<long long>(GetFileSize(p)) + nDistance; break;
    default: return kInvalidPosition;
    }
    // The source itself moves when the next block is loaded.
    if (target >= 0 && target <= 0x7FFFFFFFll - HeaderSize(p)) p->nPlainPos = static_cast<unsigned int>(target);
    return p->nPlainPos;
}

unsigned int CFileSystem::GetFileSize(FileHandle* p) {
    if (!p) return 0;
    unsigned int n = RawSize(p);
    if (!p->bCrypt) return n;
    unsigned int hdr = HeaderSize(p);
    n = n > hdr ? n - hdr : 0;
    if (p->nAccess & GENERIC_WRITE) n += static_cast<unsigned int>(p->nBlockLength);
    return n;
}

int CFileSystem::IsFileCrypt(FileHandle* p) { return p ? p->bCrypt : 0; }

void CFileSystem::CloseFile(FileHandle* p) {
    if (!p) return;
    CTList<FileHandle*>::Iterator it = m_lpOpenFiles.Find(p);
    // Only handles of this file system are freed; a stale pointer is ignored.
    if (!it.IsValid()) return;
    m_lpOpenFiles.Remove(it);
    if (p->bCrypt && (p->nAccess & GENERIC_WRITE) && p->pBlock) FlushCryptBlock(p);
    FreeHandle(p);
}

int CFileSystem::ReadWholeFile(const char* szName, unsigned int nFlags, CTArray<unsigned char>& aData,
                               unsigned int nMaxBytes) {
    aData.RemoveAll();
    FileHandle* p = OpenFile(szName, GENERIC_READ, nFlags);
    if (!p) return 0;
    unsigned int n = GetFileSize(p);
    if (n > nMaxBytes || n > 0x7FFFFFFFu) {
        if (m_pLog) m_pLog->Logf(CTextOutDevice::LEVEL_WARNING, "File too large: \"%s\"\n", szName);
        CloseFile(p);
        return 0;
    }
    // The read fills the buffer whole (or the buffer is dropped): no zero fill first.
    if (n && aData.AppendCountUninitialized(static_cast<int>(n)) < 0) {
        CloseFile(p);
        return 0;
    }
    unsigned int got = n ? ReadFile(p, aData.GetData(), n) : 0;
    CloseFile(p);
    if (got != n) {
        aData.RemoveAll();
        return 0;
    }
    return 1;
}
