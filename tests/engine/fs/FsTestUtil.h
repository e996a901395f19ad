// Shared fixtures of the file system tests: a scratch directory, a log
// device that keeps what it was told, and helpers that write files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/TArray.h"
#include "engine/core/TextOutDevice.h"
#include "tests/support/TextFile.h"

// Each Serialize call appends to both members, so a test can compare the joined text or look at
// the level of one message. Nothing is cleared between calls; a test that wants a fresh start
// clears text itself.
class CaptureLog : public CTextOutDevice {
public:
    std::string text;
    std::vector<unsigned int> levels;

protected:
    void Serialize(FORMAT fmt, const char* sz) override {
        text += sz;
        levels.push_back(fmt & 0xFFFF);
    }
};

class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zanderly-fs-XXXXXX";
        // mkdtemp writes the real name over the six X, so tmpl has to be a writable array and is
        // copied to m_dir afterwards.
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        char* cwd = getcwd(nullptr, 0);
        m_oldCwd = cwd ? cwd : "/";
        free(cwd);
    }
    void TearDown() override {
        // Go back first: a test may have moved into the directory that is about to be deleted.
        if (chdir(m_oldCwd.c_str()) != 0) {}
        std::string cmd = "rm -rf '" + m_dir + "'";
        if (system(cmd.c_str()) != 0) {}
    }
    std::string Path(const std::string& rel) const { return m_dir + "/" + rel; }
    void WriteBytes(const std::string& rel, const std::string& bytes) const {
        std::string p = Path(rel);
        // The search starts behind the leading slash and makes each parent in turn, for
        // "Data/Menu/main.mnu" at last Data and then Data/Menu. Parents that exist already make
        // mkdir fail, which does no harm.
        size_t s = 0;
        while ((s = p.find('/', s + 1)) != std::string::npos) mkdir(p.substr(0, s).c_str(), 0755);
        FILE* f = fopen(p.c_str(), "wb");
        ASSERT_NE(f, nullptr) << p;
        if (!bytes.empty()) {
            ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        }
        fclose(f);
    }
    std::string ReadBytes(const std::string& rel) const { return ReadAll(Path(rel)); }
    std::string m_dir;
    std::string m_oldCwd;
};

inline std::string ToString(const CTArray<unsigned char>& a) {
    return std::string(reinterpret_cast<const char*>(a.GetData()), static_cast<size_t>(a.GetCount()));
}

// Bytes that look like image rows: runs and gradients, with some noise.
inline std::string ImageLike(size_t n, unsigned seed) {
    std::string s(n, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // The base rises by one every 7 bytes and wraps at 200, and the noise adds 0 to 3: i = 14
        // gives 2 to 5, and the highest value is 202.
        unsigned char v = static_cast<unsigned char>((i / 7) % 200 + ((x >> 16) & 3));
        s[i] = static_cast<char>((i % 4 == 3) ? 0xFF : v);
    }
    return s;
}
