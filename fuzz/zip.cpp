// The ZIP path of the file system from arbitrary bytes: the input is written
// as the one ".arc" file of a scratch base directory, which the file system
// then searches as a ZIP archive (it is no FARC archive). Every entry name the
// archive's directory holds (duplicates, traversal names and all) is opened
// through CFileSystem with FLAG_ZIP, read to its end in pieces bounded by a
// budget (declared sizes and bombs), moved in and read again. Every input
// runs without a crash or a hang, and nothing outside the directory is read
// or written.
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/TextOutDevice.h"
#include "engine/fs/FileSystem.h"

namespace {

const std::string& ScratchDir() {
    static std::string s_sDir = [] {
        char tmpl[] = "/tmp/zanderly-fuzz-zip-XXXXXX";
        return std::string(mkdtemp(tmpl) ? tmpl : "/tmp/zanderly-fuzz-zip");
    }();
    return s_sDir;
}

// Entry names of the archive as minizip lists them, at most nMax.
std::vector<std::string> EntryNames(const std::string& path, size_t nMax) {
    std::vector<std::string> names;
    unzFile z = unzOpen64(path.c_str());
    if (!z) return names;
    for (int r = unzGoToFirstFile(z); r == UNZ_OK && names.size() < nMax; r = unzGoToNextFile(z)) {
        char name[512];
        if (unzGetCurrentFileInfo64(z, nullptr, name, sizeof(name), nullptr, 0, nullptr, 0) == UNZ_OK)
            names.push_back(name);
    }
    unzClose(z);
    return names;
}

// A seed archive written with minizip: deflated and stored entries, a name
// in another case, a duplicate and a traversal name. Binary seeds are not
// kept in the repository, so the target makes its own.
void WriteSeed(const std::string& path) {
    zipFile z = zipOpen(path.c_str(), 0);
    if (!z) return;
    struct {
        const char* name;
        int method;
        const char* text;
    } entries[] = {
        {"Data/Menu/Main.mnu", Z_DEFLATED, "menu main { item a 1 item b 2 }"},
        {"small.txt", 0, "abc"},
        {"SMALL.TXT", Z_DEFLATED, "other case"},
        {"small.txt", Z_DEFLATED, "duplicate"},
        {"../outside.txt", Z_DEFLATED, "traversal"},
        {"empty.txt", Z_DEFLATED, ""},
    };
    for (auto& e : entries) {
        if (zipOpenNewFileInZip(z, e.name, nullptr, nullptr, 0, nullptr, 0, nullptr, e.method, 6) != ZIP_OK) break;
        zipWriteInFileInZip(z, e.text, static_cast<unsigned>(strlen(e.text)));
        zipCloseFileInZip(z);
    }
    zipClose(z, nullptr);
}

}  // namespace

// Writes the seed into the first corpus directory named on the command line.
extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv) {
    for (int i = 1; i < *pArgc; ++i) {
        const char* a = (*pArgv)[i];
        struct stat st;
        if (a[0] != '-' && stat(a, &st) == 0 && S_ISDIR(st.st_mode)) {
            WriteSeed(std::string(a) + "/seed-written.zip");
            break;
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    const std::string& dir = ScratchDir();
    std::string arc = dir + "/data.arc";
    FILE* f = fopen(arc.c_str(), "wb");
    if (!f) return 0;
    if (size) fwrite(data, 1, size, f);
    fclose(f);

    std::vector<std::string> names = EntryNames(arc, 16);
    names.push_back("missing.txt");
    CTextOutDeviceNull log;
    CFileSystem fs;
    // Init enters the base directory; libFuzzer's corpus paths may be
    // relative, so the old current directory is entered again afterwards.
    static char* s_szCwd = getcwd(nullptr, 0);
    int ok = fs.Init(dir.c_str(), &log);
    if (s_szCwd && chdir(s_szCwd) != 0) return 0;
    if (!ok) return 0;
    std::vector<unsigned char> buf(4096);
    for (const std::string& n : names) {
        CFileSystem::FileHandle* h = fs.OpenFile(n.c_str(), CFileSystem::GENERIC_READ, CFileSystem::FLAG_ZIP);
        if (!h) continue;
        unsigned size0 = fs.GetFileSize(h);
        // A budget instead of the declared size: a bomb or a lying header
        // must not make one input run for long.
        unsigned budget = 1u << 20, got;
        while (budget && (got = fs.ReadFile(h, buf.data(), static_cast<unsigned>(buf.size()))) > 0)
            budget = got > budget ? 0 : budget - got;
        fs.SetFilePointer(h, static_cast<int>(size0 / 2 % 65536), CFileSystem::FILE_BEGIN);
        fs.ReadFile(h, buf.data(), static_cast<unsigned>(buf.size()));
        fs.SetFilePointer(h, -10, CFileSystem::FILE_END);
        fs.SetFilePointer(h, -1000000, CFileSystem::FILE_CURRENT);
        fs.ReadFile(h, buf.data(), 7);
        fs.CloseFile(h);
    }
    CTArray<unsigned char> whole;
    if (!names.empty()) fs.ReadWholeFile(names[0].c_str(), CFileSystem::FLAG_ZIP, whole, 1u << 20);
    fs.Exit();
    return 0;
}
