// farc: packs a directory tree into a FARC archive, lists one, extracts one,
// checks one.
//   farc pack <dir> <archive>
//   farc list <archive>
//   farc extract <archive> <dir>
//   farc verify <archive>
// Errors are one line on stderr and a non-zero exit status. Every entry read
// is checked to the end of its stream, so a damaged one is never written out
// as if it were whole.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/Farc.h"
#include "engine/fs/FarcFormat.h"
#include "engine/fs/FarcWriter.h"

namespace {

// The attribute lets the compiler check the arguments against the format: the format is parameter
// 1, its values start at parameter 2.
int Fail(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// The result is always 1, so a caller can print the message and pass on the exit status in a
// single return statement.
int Fail(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    fputs("farc: ", stderr);
    vfprintf(stderr, fmt, ap);
    fputc('\n', stderr);
    va_end(ap);
    return 1;
}

// Status 2 is kept for a wrong command line; failures of the work itself give 1 through Fail.
int Usage() {
    fputs("usage: farc pack <dir> <archive> | farc list <archive> | farc extract <archive> <dir> | "
          "farc verify <archive>\n",
          stderr);
    return 2;
}

bool ReadDiskFile(const std::string& path, std::vector<unsigned char>& out) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    unsigned char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) out.insert(out.end(), buf, buf + n);
    // fread returns 0 at the end of the file and on an error alike. Only ferror tells them apart,
    // and without it a file read halfway would be packed as if it were complete.
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// Gives an empty string when the path cannot be resolved, for instance because the file does not
// exist yet. PackTree takes an empty skip path to mean that there is nothing to leave out.
std::string RealPath(const std::string& p) {
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

// Adds the tree below root/rel to the writer, entries in byte order.
int PackTree(CFarcWriter& w, const std::string& root, const std::string& rel, const std::string& skip) {
    // rel is empty for the root itself, so stored paths are relative to the root and do not
    // contain its name. The first non-zero result ends the whole walk.
    std::string dir = rel.empty() ? root : root + "/" + rel;
    DIR* d = opendir(dir.c_str());
    if (!d) return Fail("cannot read directory \"%s\": %s", dir.c_str(), strerror(errno));
    // The names are collected and the directory is closed before any recursion, so a deep tree
    // does not pile up open directories.
    std::vector<std::string> names;
    while (struct dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        names.push_back(e->d_name);
    }
    closedir(d);
    // readdir promises no order. Sorting makes the same tree give the same sequence of entries;
    // upper case comes before lower case, as "B" is 0x42 and "a" is 0x61.
    std::sort(names.begin(), names.end());
    for (const std::string& n : names) {
        std::string relPath = rel.empty() ? n : rel + "/" + n;
        std::string full = root + "/" + relPath;
        struct stat st;
        // lstat looks at the link itself. With stat a link would pass for its target, and one that
        // points to a parent directory would send the recursion round in circles.
        if (lstat(full.c_str(), &st) != 0) return Fail("cannot read \"%s\": %s", full.c_str(), strerror(errno));
        if (S_ISLNK(st.st_mode)) {
            fprintf(stderr, "farc: skipping symbolic link \"%s\"\n", full.c_str());
            continue;
        }
        // Extract applies the same test to the names it reads, so a name it would refuse is
        // stopped here already.
        if (!CFarcFormat::StaticIsStorablePath(relPath.c_str()))
            return Fail("cannot store the name \"%s\" in an archive", relPath.c_str());
        // Sockets, FIFOs and devices match neither branch and are passed over without a message.
        if (S_ISDIR(st.st_mode)) {
            // Directories get an entry of their own, so an empty one is kept as well.
            if (!w.AddDirectory(relPath.c_str())) return Fail("cannot add directory \"%s\"", relPath.c_str());
            int r = PackTree(w, root, relPath, skip);
            if (r) return r;
        } else if (S_ISREG(st.st_mode)) {
            // Matters when the archive lies inside the packed tree and exists from an earlier run.
            // Both paths are resolved, so different spellings of the same place compare equal. If
            // it does not exist yet, skip is empty, and Pack writes the archive only after the
            // walk.
            if (!skip.empty() && RealPath(full) == skip) continue;  // the archive being written
            std::vector<unsigned char> data;
            if (!ReadDiskFile(full, data)) return Fail("cannot read \"%s\": %s", full.c_str(), strerror(errno));
            if (!w.AddFile(relPath.c_str(), data.data(), data.size()))
                return Fail("cannot add \"%s\" (name taken in another case, or too large)", relPath.c_str());
        }
    }
    return 0;
}

int Pack(const char* szDir, const char* szArchive) {
    struct stat st;
    // stat follows links, so the directory named on the command line may itself be a link,
    // although links inside the tree are skipped.
    if (stat(szDir, &st) != 0 || !S_ISDIR(st.st_mode)) return Fail("\"%s\" is not a directory", szDir);
    CFarcWriter w;
    int r = PackTree(w, szDir, "", RealPath(szArchive));
    // An error in the tree returns before WriteFile, so a failed walk never gets as far as writing
    // the archive.
    if (r) return r;
    if (!w.WriteFile(szArchive)) return Fail("cannot write archive \"%s\": %s", szArchive, strerror(errno));
    return 0;
}

// Returns 0 on success and 1 after printing the message, so callers stop on a non-zero result.
int OpenArchive(CFarc& farc, const char* szArchive) {
    if (!farc.Open(szArchive)) return Fail("\"%s\" is not a readable FARC archive", szArchive);
    return 0;
}

int List(const char* szArchive) {
    CFarc farc;
    if (OpenArchive(farc, szArchive)) return 1;
    for (int i = 0; i < farc.GetFileCount(); ++i) {
        const CFarc::Entry* e = farc.GetEntry(i);
        // The columns are unpacked size, packed size and path. Ten places hold the largest 32-bit
        // value, 4294967295.
        printf("%10u %10u %s\n", e->nUnpacked, e->nPacked, farc.GetFilePath(i));
    }
    return 0;
}

// Opens (creating as needed) every directory of relPath below the target
// directory without following symbolic links, so that no name in the archive
// and no link already in the target can lead outside it. Returns a directory
// descriptor for the last one, or -1.
int OpenParents(int rootFd, const std::string& relPath, bool bLastIsDir, std::string* pLeaf) {
    // Works on a duplicate, because the loop closes each descriptor as it moves down and rootFd
    // must stay open for the caller. For "a/b/c.txt" with bLastIsDir false it creates a and b,
    // sets the leaf to "c.txt" and returns the descriptor of b; with true the last part is made a
    // directory too and the leaf is empty.
    int fd = dup(rootFd);
    size_t start = 0;
    for (;;) {
        size_t slash = relPath.find('/', start);
        std::string comp = relPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        bool last = slash == std::string::npos;
        if (last && !bLastIsDir) {
            *pLeaf = comp;
            return fd;
        }
        // EEXIST is normal, since entries share parents. If the name belongs to a plain file,
        // O_DIRECTORY makes the next open fail.
        if (mkdirat(fd, comp.c_str(), 0755) != 0 && errno != EEXIST) {
            close(fd);
            return -1;
        }
        // O_NOFOLLOW covers only the last part of a path. That is why the path is opened one
        // component at a time, each relative to the descriptor before it.
        int next = openat(fd, comp.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        close(fd);
        if (next < 0) return -1;
        fd = next;
        if (last) {
            pLeaf->clear();
            return fd;
        }
        start = slash + 1;
    }
}

int Extract(const char* szArchive, const char* szDir) {
    CFarc farc;
    if (OpenArchive(farc, szArchive)) return 1;
    if (mkdir(szDir, 0755) != 0 && errno != EEXIST) return Fail("cannot create \"%s\": %s", szDir, strerror(errno));
    // Opened without O_NOFOLLOW: the target directory itself may be a link, as the user chose it.
    // The rule against links applies below it.
    int rootFd = open(szDir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) return Fail("cannot open directory \"%s\": %s", szDir, strerror(errno));
    int status = 0;
    std::string leaf;
    // Directories come first, so that empty ones are created too; files still make their own
    // parents in the second loop. A non-zero status ends both loops and leads to the close of
    // rootFd.
    for (int i = 0; i < farc.GetDirCount() && !status; ++i) {
        const char* p = farc.GetDirPath(i);
        if (!CFarcFormat::StaticIsStorablePath(p)) {
            status = Fail("refusing unsafe directory name \"%s\"", p);
            break;
        }
        int fd = OpenParents(rootFd, p, true, &leaf);
        if (fd < 0) status = Fail("cannot create directory \"%s\": %s", p, strerror(errno));
        else close(fd);
    }
    std::vector<unsigned char> buf(65536);
    for (int i = 0; i < farc.GetFileCount() && !status; ++i) {
        const char* p = farc.GetFilePath(i);
        if (!CFarcFormat::StaticIsStorablePath(p)) {
            status = Fail("refusing unsafe file name \"%s\"", p);
            break;
        }
        std::unique_ptr<CFarc::CFarcFile> f(farc.OpenFileAt(i));
        if (!f) {
            status = Fail("entry \"%s\" lies outside the archive", p);
            break;
        }
        int dirFd = OpenParents(rootFd, p, false, &leaf);
        if (dirFd < 0) {
            status = Fail("cannot create the directories of \"%s\": %s", p, strerror(errno));
            break;
        }
        // An existing regular file is overwritten, but an existing link under this name makes the
        // open fail instead of being written through.
        int out = openat(dirFd, leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
        close(dirFd);
        if (out < 0) {
            status = Fail("cannot create \"%s\": %s", p, strerror(errno));
            break;
        }
        unsigned long long total = 0;
        unsigned int n;
        while ((n = f->Read(buf.data(), static_cast<unsigned int>(buf.size()))) > 0) {
            // A write shorter than asked for counts as a failure as well; the rest is not retried.
            if (write(out, buf.data(), n) != static_cast<ssize_t>(n)) {
                status = Fail("cannot write \"%s\": %s", p, strerror(errno));
                break;
            }
            total += n;
        }
        // close can report a write error that was held back until then. An earlier error keeps its
        // place, so only one message is printed for it.
        if (close(out) != 0 && !status) status = Fail("cannot write \"%s\": %s", p, strerror(errno));
        if (!status && (f->IsDamaged() || total != f->GetSize())) {
            // What was written of a damaged entry is wrong; leave nothing
            // behind that looks like the real file.
            dirFd = OpenParents(rootFd, p, false, &leaf);
            // The directory descriptor was closed once the file was open, so the path has to be
            // walked again to remove it. If that fails, the entry is still reported as damaged.
            if (dirFd >= 0) {
                unlinkat(dirFd, leaf.c_str(), 0);
                close(dirFd);
            }
            status = Fail("entry \"%s\" is damaged", p);
        }
    }
    close(rootFd);
    return status;
}

// Reads every entry to the end of its stream; names each damaged one on
// stderr and exits 1 when there was any.
int Verify(const char* szArchive) {
    CFarc farc;
    if (OpenArchive(farc, szArchive)) return 1;
    std::vector<unsigned char> buf(65536);
    // Damaged entries are counted and the loop goes on, unlike in Extract, so one run names them
    // all.
    int damaged = 0;
    for (int i = 0; i < farc.GetFileCount(); ++i) {
        const char* p = farc.GetFilePath(i);
        std::unique_ptr<CFarc::CFarcFile> f(farc.OpenFileAt(i));
        if (!f) {
            fprintf(stderr, "farc: entry \"%s\" lies outside the archive\n", p);
            ++damaged;
            continue;
        }
        unsigned long long total = 0;
        unsigned int n;
        while ((n = f->Read(buf.data(), static_cast<unsigned int>(buf.size()))) > 0) total += n;
        if (f->IsDamaged() || total != f->GetSize()) {
            fprintf(stderr, "farc: entry \"%s\" is damaged\n", p);
            ++damaged;
        }
    }
    printf("%d entries, %d damaged\n", farc.GetFileCount(), damaged);
    return damaged ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    std::string cmd = argv[1];
    // Each command is matched together with its exact argument count, so a missing or extra
    // argument ends in Usage.
    if (cmd == "pack" && argc == 4) return Pack(argv[2], argv[3]);
    if (cmd == "list" && argc == 3) return List(argv[2]);
    if (cmd == "extract" && argc == 4) return Extract(argv[2], argv[3]);
    if (cmd == "verify" && argc == 3) return Verify(argv[2]);
    return Usage();
}
