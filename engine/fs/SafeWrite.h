// CSafeWrite: the one way a whole file is replaced on disk.
//
// The new bytes go to a fresh temporary file beside the target, created with
// O_CREAT | O_EXCL | O_NOFOLLOW under a unique name, so nothing planted there
// is followed or reused. The file is written, synced, read back and compared,
// and closed (each step checked), then renamed over the target, and the
// directory is synced. A crash or a failed step leaves either the old file or
// the new one, never a torn one, and never a stray temporary file.
//
// A target that is a symbolic link is written through: the file it points to
// is replaced in that file's own directory and the link stays a link. A
// target that exists and is no regular file (a device, a FIFO, a directory)
// is refused and logged; it is never turned into a file.
//
// Paths are used as given (absolute, or relative to the current directory);
// CFileSystem::WriteWholeFile resolves names against its base directory.
// Main thread only.
#pragma once

#include <cstddef>

class CTextOutDevice;

class CSafeWrite {
public:
    // Longest chain of symbolic links that is followed.
    enum { MAX_LINKS = 32 };
    // Steps of the protocol, for StaticInjectFault.
    enum { STEP_NONE = 0, STEP_WRITE, STEP_SYNC, STEP_READBACK, STEP_CLOSE, STEP_RENAME };

    // Replaces szPath by nSize bytes of pData. 1 on success. 0 on failure,
    // with the old file untouched and *pnError (may be null) set to the
    // errno of the failed step (EINVAL for a target that is no regular file).
    // Failures are logged at level 3 when pLog is given.
    static int StaticReplaceFile(const char* szPath, const void* pData, size_t nSize, CTextOutDevice* pLog,
                                 int* pnError);

    // Tests only: the next replacement fails at nStep with nErrno as if the
    // system had reported it (STEP_NONE clears it). Used once, then cleared.
    static void StaticInjectFault(int nStep, int nErrno);

    // 1 for the errors that mean the disk (or the user's quota) is full.
    static int StaticIsDiskFull(int nErrno);
};
