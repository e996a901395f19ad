#include "game/highscore/HighscoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/fs/FileSystem.h"

namespace {

const unsigned int kFlags = CFileSystem::FLAG_DISK_CRYPT;

// The file system resolves relative names against its base directory, which
// is also the current directory while it lives; POSIX calls below rely on it.
int ExistsOnDisk(const char* szName) {
    struct stat st;
    return stat(szName, &st) == 0 && S_ISREG(st.st_mode);
}

int SyncPath(const char* szName) {
    int fd = open(szName, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    int ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

void SyncDirOf(const char* szName) {
    char szDir[1024];
    const char* pSlash = strrchr(szName, '/');
    if (!pSlash) {
        strcpy(szDir, ".");
    } else {
        size_t n = static_cast<size_t>(pSlash - szName);
        if (n == 0) n = 1;
        if (n >= sizeof(szDir)) return;
        memcpy(szDir, szName, n);
        szDir[n] = 0;
    }
    int fd = open(szDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// 1 when both files exist with the same bytes.
int SameContent(const char* szA, const char* szB) {
    FILE* a = fopen(szA, "rb");
    if (!a) return 0;
    FILE* b = fopen(szB, "rb");
    if (!b) {
        fclose(a);
        return 0;
    }
    int same = 1;
    unsigned char bufA[4096], bufB[4096];
    for (;;) {
        size_t na = fread(bufA, 1, sizeof(bufA), a);
        size_t nb = fread(bufB, 1, sizeof(bufB), b);
        if (na != nb || memcmp(bufA, bufB, na) != 0) {
            same = 0;
            break;
        }
        if (na == 0) break;
    }
    fclose(a);
    fclose(b);
    return same;
}

int CopyFileBytes(const char* szFrom, const char* szTo) {
    FILE* in = fopen(szFrom, "rb");
    if (!in) return 0;
    // "x": never clobber a copy made earlier.
    FILE* out = fopen(szTo, "wbx");
    if (!out) {
        fclose(in);
        return 0;
    }
    unsigned char buf[4096];
    int ok = 1;
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), in)) > 0)
        if (fwrite(buf, 1, n, out) != n) {
            ok = 0;
            break;
        }
    if (ferror(in)) ok = 0;
    fclose(in);
    if (fclose(out) != 0) ok = 0;
    if (!ok) remove(szTo);
    return ok;
}

}  // namespace

int CHighscoreFile::Read(CFileSystem* pFS, const char* szName, unsigned char* pBuf, size_t nSize) {
    if (!pFS || !szName) return READ_MISSING;
    if (!ExistsOnDisk(szName)) return READ_MISSING;
    CFileSystem::FileHandle* f = pFS->OpenFile(szName, CFileSystem::GENERIC_READ, kFlags);
    if (!f) return READ_BAD;  // plain, or enciphered with another key
    int nResult = READ_BAD;
    if (pFS->GetFileSize(f) == nSize && pFS->ReadFile(f, pBuf, static_cast<unsigned int>(nSize)) == nSize)
        nResult = READ_OK;
    pFS->CloseFile(f);
    return nResult;
}

int CHighscoreFile::WriteReplacing(CFileSystem* pFS, const char* szName, const unsigned char* pData, size_t nSize) {
    if (!pFS || !szName || !*szName) return 0;
    char szTmp[1024];
    if (snprintf(szTmp, sizeof(szTmp), "%s.tmp", szName) >= static_cast<int>(sizeof(szTmp))) return 0;

    CFileSystem::FileHandle* f = pFS->OpenFile(szTmp, CFileSystem::GENERIC_WRITE, kFlags);
    if (!f) return 0;
    int ok = pFS->WriteFile(f, pData, static_cast<unsigned int>(nSize)) == nSize;
    pFS->CloseFile(f);

    // The last block only reaches the disk in CloseFile, which reports
    // nothing: read the file back through the cipher layer to know it is whole.
    if (ok) {
        unsigned char aCheck[4096];
        unsigned char* pCheck = nSize <= sizeof(aCheck) ? aCheck : new unsigned char[nSize];
        ok = Read(pFS, szTmp, pCheck, nSize) == READ_OK && memcmp(pCheck, pData, nSize) == 0;
        if (pCheck != aCheck) delete[] pCheck;
    }
    if (ok) ok = SyncPath(szTmp);
    if (ok) ok = rename(szTmp, szName) == 0;
    if (!ok) {
        remove(szTmp);
        return 0;
    }
    SyncDirOf(szName);
    return 1;
}

int CHighscoreFile::CopyAside(const char* szName, const char* szSuffix, char* szCopy, size_t nCopySize) {
    if (!szName || !szSuffix || !szCopy || nCopySize == 0) return 0;
    szCopy[0] = 0;
    for (int i = 1; i <= MAX_COPIES; ++i) {
        char szTry[1024];
        int n = i == 1 ? snprintf(szTry, sizeof(szTry), "%s%s", szName, szSuffix)
                       : snprintf(szTry, sizeof(szTry), "%s%s-%d", szName, szSuffix, i);
        if (n < 0 || n >= static_cast<int>(sizeof(szTry))) return 0;
        int bExists = access(szTry, F_OK) == 0;
        if ((bExists && SameContent(szName, szTry)) || (!bExists && CopyFileBytes(szName, szTry))) {
            snprintf(szCopy, nCopySize, "%s", szTry);
            return 1;
        }
    }
    return 0;
}
