// A fixture with a fresh scratch directory, removed again afterwards. The
// current directory is put back too, because the file system and the
// application enter their base directory.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class TempDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        char* cwd = getcwd(nullptr, 0);
        m_cwd = cwd;
        free(cwd);
        char tmpl[] = "/tmp/zanderly-testXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override {
        ASSERT_EQ(chdir(m_cwd.c_str()), 0);
        std::string cmd = "rm -rf '" + m_dir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::string Path(const char* name) const { return m_dir + "/" + name; }

    std::string m_cwd, m_dir;
};
