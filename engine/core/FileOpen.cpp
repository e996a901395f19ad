#include "engine/core/FileOpen.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FILE* EngineOpenWriteNoFollow(const char* szPath, int bAppend) {
    if (!szPath || !*szPath) {
        errno = EINVAL;
        return nullptr;
    }
    // O_NONBLOCK: opening a FIFO for writing would otherwise wait for a
    // reader. The type is checked before anything is truncated, so a device
    // or FIFO of that name is left exactly as it was.
    int fd = open(szPath, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (bAppend ? O_APPEND : 0), 0644);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    int fl = fcntl(fd, F_GETFL);
    if (fl >= 0) fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    if (!bAppend && ftruncate(fd, 0) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* f = fdopen(fd, bAppend ? "a" : "w");
    if (!f) close(fd);
    return f;
}
