/*
 * Replaces a whole file by filling a temporary file in the target's directory and renaming it over
 * the target. The entry point checks its arguments and hands over to Replace, which follows links,
 * refuses targets that are not regular files, and then writes, sets permissions, syncs, reads
 * back, closes and renames. A failed step makes the later ones be skipped, apart from closing and
 * removing the temporary file, and its errno travels back through pnErr. The pending test fault
 * and the name counter are unlocked globals, so calls must not run in parallel.
 */
#include "engine/fs/SafeWrite.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/TextOutDevice.h"

namespace {

int g_nFaultStep = CSafeWrite::STEP_NONE;
int g_nFaultErrno = 0;
unsigned int g_nTempCounter = 0;

// 1 when the injected fault hits this step (and uses it up).
int Faulted(int nStep, int* pnErr) {
    if (g_nFaultStep != nStep) return 0;
    // Cleared before reporting, so one injected fault fails one step and a retry runs normally.
    g_nFaultStep = CSafeWrite::STEP_NONE;
    *pnErr = g_nFaultErrno;
    return 1;
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".", so the result can always be opened as a
// directory.
std::string DirOf(const std::string& s) {
    size_t n = s.rfind('/');
    if (n == std::string::npos) return ".";
    return n == 0 ? std::string("/") : s.substr(0, n);
}

std::string BaseOf(const std::string& s) {
    size_t n = s.rfind('/');
    return n == std::string::npos ? s : s.substr(n + 1);
}

// Follows a chain of links to the file that is really replaced. A missing
// end is fine (it is created); a loop or an unreadable link is not.
int FollowLinks(std::string& sPath, int* pnErr) {
    for (int i = 0; i < CSafeWrite::MAX_LINKS; ++i) {
        struct stat st;
        if (lstat(sPath.c_str(), &st) != 0) {
            // Nothing at this path, perhaps behind a dangling link: sPath is then the name to
            // create.
            if (errno == ENOENT) return 1;
            *pnErr = errno;
            return 0;
        }
        if (!S_ISLNK(st.st_mode)) return 1;
        char szLink[PATH_MAX];
        ssize_t n = readlink(sPath.c_str(), szLink, sizeof(szLink) - 1);
        // readlink cuts silently and adds no terminator, so a result that fills the buffer is
        // treated as too long.
        if (n <= 0 || n >= static_cast<ssize_t>(sizeof(szLink)) - 1) {
            *pnErr = n < 0 ? errno : ENAMETOOLONG;
            return 0;
        }
        szLink[n] = 0;
        // A relative link counts from the directory holding it: "cfg/a" pointing to "../b" becomes
        // "cfg/../b".
        sPath = szLink[0] == '/' ? std::string(szLink) : DirOf(sPath) + "/" + szLink;
    }
    *pnErr = ELOOP;
    return 0;
}

int WriteAll(int fd, const unsigned char* p, size_t n, int* pnErr) {
    if (Faulted(CSafeWrite::STEP_WRITE, pnErr)) return 0;
    while (n) {
        ssize_t w = write(fd, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            *pnErr = w < 0 ? errno : EIO;
            return 0;
        }
        // write may take fewer bytes than asked; the loop goes on with the rest.
        p += w;
        n -= static_cast<size_t>(w);
    }
    return 1;
}

// Reads the file back from the start and compares: catches a write that the
// system accepted but did not keep.
int SameAsWritten(int fd, const unsigned char* p, size_t n, int* pnErr) {
    if (Faulted(CSafeWrite::STEP_READBACK, pnErr)) return 0;
    unsigned char buf[65536];
    off_t at = 0;
    for (;;) {
        ssize_t r = pread(fd, buf, sizeof(buf), at);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) {
            *pnErr = errno;
            return 0;
        }
        size_t got = static_cast<size_t>(r);
        size_t left = n - static_cast<size_t>(at);
        // Fails on a file longer than the data, on differing bytes, and on an early end. The first
        // test also keeps the offset within n, so left cannot wrap. For 70000 bytes the reads give
        // 65536, 4464 and then 0 with nothing left, which is success.
        if (got > left || (got && memcmp(buf, p + at, got) != 0) || (got == 0 && left != 0)) {
            *pnErr = EIO;
            return 0;
        }
        if (got == 0) return 1;
        at += static_cast<off_t>(got);
    }
}

int OpenTemp(const std::string& sDir, const std::string& sBase, mode_t nMode, std::string& sTemp, int* pnErr) {
    long long nStamp = std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char szSuffix[80];
        snprintf(szSuffix, sizeof(szSuffix), ".tmp-%ld-%u-%llx", static_cast<long>(getpid()), ++g_nTempCounter,
                 static_cast<unsigned long long>(nStamp));
        sTemp = sDir + "/." + sBase + szSuffix;
        int fd = open(sTemp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, nMode);
        if (fd >= 0) return fd;
        // Only a taken name is worth another attempt, since the counter then yields a new one;
        // other errors would just repeat.
        if (errno != EEXIST) {
            *pnErr = errno;
            return -1;
        }
    }
    *pnErr = EEXIST;
    return -1;
}

int Replace(const char* szPath, const unsigned char* pData, size_t nSize, CTextOutDevice* pLog, int* pnErr) {
    std::string sTarget(szPath);
    if (!FollowLinks(sTarget, pnErr)) return 0;
    struct stat st;
    int bExists = stat(sTarget.c_str(), &st) == 0;
    if (bExists && !S_ISREG(st.st_mode)) {
        if (pLog) pLog->Logf(CTextOutDevice::LEVEL_WARNING, "Refusing to write \"%s\": not a regular file.\n", szPath);
        *pnErr = EINVAL;
        return 0;
    }
    std::string sTemp;
    // An existing file keeps its permissions; the temporary file stays
    // private until it has them.
    int fd = OpenTemp(DirOf(sTarget), BaseOf(sTarget), bExists ? 0600 : 0644, sTemp, pnErr);
    if (fd < 0) return 0;
    int ok = WriteAll(fd, pData, nSize, pnErr);
    // The mask drops the file type bits. fchmod, unlike the mode given to open, is not reduced by
    // the umask, and it comes before fsync so the permissions are synced as well.
    if (ok && bExists && fchmod(fd, st.st_mode & 07777) != 0) {
        *pnErr = errno;
        ok = 0;
    }
    // The content must be on disk before the rename, or a power cut could leave the target's name
    // on incomplete data.
    if (ok && (Faulted(CSafeWrite::STEP_SYNC, pnErr) || fsync(fd) != 0)) {
        // An injected fault has already set its errno; a zero here means the system call itself
        // failed.
        if (*pnErr == 0) *pnErr = errno;
        ok = 0;
    }
    ok = ok && SameAsWritten(fd, pData, nSize, pnErr);
    // close can report a deferred write error (NFS, quota): it counts too.
    if (close(fd) != 0 && ok) {
        *pnErr = errno;
        ok = 0;
    }
    // Tested after the real close, so an injected close fault does not leak the descriptor.
    if (ok && Faulted(CSafeWrite::STEP_CLOSE, pnErr)) ok = 0;
    // Both names are in one directory, so the rename swaps the file in one step and readers see
    // either the old or the new content.
    if (ok && (Faulted(CSafeWrite::STEP_RENAME, pnErr) || rename(sTemp.c_str(), sTarget.c_str()) != 0)) {
        if (*pnErr == 0) *pnErr = errno;
        ok = 0;
    }
    if (!ok) {
        // The target has not been touched on this path; only the temporary file has to go.
        unlink(sTemp.c_str());
        if (pLog)
            pLog->Logf(CTextOutDevice::LEVEL_WARNING, "Could not write \"%s\": %s.\n", szPath, strerror(*pnErr));
        return 0;
    }
    // The rename is done; a directory that cannot be synced only loses the
    // guarantee that it survives a power cut, so it is reported, not undone.
    int dfd = open(DirOf(sTarget).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0 || fsync(dfd) != 0) {
        if (pLog)
            pLog->Logf(CTextOutDevice::LEVEL_WARNING, "Could not sync the directory of \"%s\": %s.\n", szPath,
                       strerror(errno));
    }
    if (dfd >= 0) close(dfd);
    return 1;
}

}  // namespace

int CSafeWrite::StaticReplaceFile(const char* szPath, const void* pData, size_t nSize, CTextOutDevice* pLog,
                                  int* pnError) {
    int nErr = 0;
    int ok = 0;
    if (!szPath || !*szPath || (!pData && nSize))
        nErr = EINVAL;
    else
        ok = Replace(szPath, static_cast<const unsigned char*>(pData), nSize, pLog, &nErr);
    // A failure never reports 0: if no step left an errno, EIO stands in.
    if (pnError) *pnError = ok ? 0 : (nErr ? nErr : EIO);
    return ok;
}

// The fault stays pending until its step is reached, so a replacement that fails earlier leaves it
// for a later call.
void CSafeWrite::StaticInjectFault(int nStep, int nErrno) {
    g_nFaultStep = nStep;
    g_nFaultErrno = nErrno;
}

int CSafeWrite::StaticIsDiskFull(int nErrno) { return nErrno == ENOSPC || nErrno == EDQUOT || nErrno == EFBIG; }
