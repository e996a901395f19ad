// Test fixture: a temporary base directory holding one FARC archive packed by
// the archive writer, mounted by a file system.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/core/TArray.h"
#include "engine/fs/FarcWriter.h"
#include "engine/fs/FileSystem.h"

struct ArchiveDir {
    ArchiveDir() {
        char sz[] = "/tmp/zanderly-test-XXXXXX";
        if (mkdtemp(sz)) szDir = sz;
    }
    ~ArchiveDir() {
        fs.Exit();
        if (!szDir.empty()) unlink((szDir + "/data.arc").c_str()), rmdir(szDir.c_str());
    }
    void Add(const char* szPath, const std::string& data) { writer.AddFile(szPath, data.data(), data.size()); }
    bool Mount() {
        return !szDir.empty() && writer.WriteFile((szDir + "/data.arc").c_str()) && fs.Init(szDir.c_str(), nullptr);
    }

    std::string szDir;
    CFarcWriter writer;
    CFileSystem fs;
};
