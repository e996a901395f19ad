/*
 * Configurations make round trips through real files, and both the variables read and the exact
 * bytes written are checked. Imp and Exp run the static import and export over one CFileSystem
 * rooted in a temporary directory, while the tests prepare and inspect the files from outside it.
 * An import also records whether the file was enciphered, and the next export of the same CConfig
 * follows that. Other tests cover exports that fail, damaged input, special files and names that
 * lead out of the base directory.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "engine/fs/Cipher.h"
#include "engine/fs/ConfigFile.h"
#include "engine/fs/FileSystem.h"
#include "tests/engine/core/ConfigTestUtil.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/TextFile.h"

namespace {

// A file system over a fresh base directory.
class ConfigFiles : public TempDirTest {
protected:
    // A fatal assertion in the base SetUp returns from that function only, so its failure has to
    // be asked for here before the directory is used.
    void SetUp() override {
        TempDirTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_EQ(m_fs.Init(m_dir.c_str(), nullptr), 1);
    }
    // Undoes SetUp in reverse, closing the file system before the base class deals with the
    // directory under it.
    void TearDown() override {
        m_fs.Exit();
        TempDirTest::TearDown();
    }

    int Imp(CConfig& c, const char* szFile, CTextOutDevice* pOut) {
        return CConfigFile::StaticImport(&c, &m_fs, szFile, pOut);
    }
    int Exp(CConfig& c, const char* szFile) { return CConfigFile::StaticExport(&c, &m_fs, szFile); }

    CFileSystem m_fs;
};

}  // namespace

TEST_F(ConfigFiles, ImportReportsAMissingFile) {
    CConfig c;
    CaptureOut out;
    EXPECT_EQ(Imp(c, "nofile.cfg", &out), 0);
    EXPECT_NE(out.text.find("File \"nofile.cfg\" not found.\n"), std::string::npos) << out.text;
    // A null file system and a null output are both accepted and give the result for a missing
    // file.
    EXPECT_EQ(CConfigFile::StaticImport(&c, nullptr, "nofile.cfg", nullptr), 0);
}

TEST_F(ConfigFiles, ExportCreatesAndReplacesTheFile) {
    KeyNamesScope keys;
    WriteAll(Path("user.cfg"), "set old 1 p\r\nbind a quit\r\n");
    CConfig c;
    ASSERT_EQ(Imp(c, "user.cfg", nullptr), 1);
    EXPECT_EQ(c.IsCrypt(), 0);
    // The variable is set after the import, so the export has to merge the values read with those
    // added since.
    c.SetVarString("new", "2", CConfig::FLAG_PERSISTENT);
    ASSERT_EQ(Exp(c, "user.cfg"), 1);
    // "new" precedes "old" although it was set later, so the output does not follow the order of
    // setting. The p keeps a variable marked as persistent, and a binding ends in a blank before
    // the line end.
    EXPECT_EQ(ReadAll(Path("user.cfg")), "unbindall\r\n\r\nset new 2 p\r\nset old 1 p\r\n\r\nbind a quit \r\n");
    // No temporary file is left beside it.
    EXPECT_NE(access(Path("user.cfg.tmp").c_str(), F_OK), 0);

    // A file that did not exist is created.
    ASSERT_EQ(Exp(c, "fresh.cfg"), 1);
    EXPECT_EQ(ReadAll(Path("fresh.cfg")), ReadAll(Path("user.cfg")));
    EXPECT_EQ(m_fs.GetOpenFileCount(), 0);
}

// An export replaces the file through a fresh temporary one, so a new inode
// shows that it was written.
TEST_F(ConfigFiles, ExportLeavesAFileThatHoldsTheTextAlone) {
    KeyNamesScope keys;
    // Returns a value, so it can use only the non-fatal EXPECT; ASSERT needs a function returning
    // void. Should stat fail, the zeroed structure gives inode 0.
    auto inode = [&]() {
        struct stat st = {};
        EXPECT_EQ(stat(Path("user.cfg").c_str(), &st), 0);
        return st.st_ino;
    };
    WriteAll(Path("user.cfg"), "set old 1 p\r\n");
    CConfig c;
    ASSERT_EQ(Imp(c, "user.cfg", nullptr), 1);
    // The hand-written file lacks the "unbindall" line, so this first export rewrites it into the
    // exported form. Only then can the second export find its own text and leave the file alone.
    ASSERT_EQ(Exp(c, "user.cfg"), 1);
    std::string text = ReadAll(Path("user.cfg"));
    ino_t first = inode();
    ASSERT_EQ(Exp(c, "user.cfg"), 1);
    EXPECT_EQ(inode(), first) << "the same text is not written again";

    // A file that differs only in length, or in one byte, is replaced.
    WriteAll(Path("user.cfg"), text + "\r\n");
    // Taken after the file was changed by hand, so a difference below can come only from the
    // export.
    ino_t longer = inode();
    ASSERT_EQ(Exp(c, "user.cfg"), 1);
    EXPECT_NE(inode(), longer);
    EXPECT_EQ(ReadAll(Path("user.cfg")), text);
    // "1" becomes "2", so the length stays equal and a comparison of sizes alone would miss the
    // change.
    c.SetVarString("old", "2", CConfig::FLAG_PERSISTENT);
    ino_t same = inode();
    ASSERT_EQ(Exp(c, "user.cfg"), 1);
    EXPECT_NE(inode(), same);
    EXPECT_NE(ReadAll(Path("user.cfg")).find("set old 2 p\r\n"), std::string::npos);
}

TEST_F(ConfigFiles, FailedExportKeepsTheOldFile) {
    const std::string old = "set keep 1 p\r\n";
    WriteAll(Path("user.cfg"), old);
    CConfig c;
    // Far more text than the file-size limit set below lets through.
    for (int i = 0; i < 200; ++i) c.SetVarString(("var" + std::to_string(i)).c_str(), "value", CConfig::FLAG_PERSISTENT);

    // A full disk, as the process sees it: writes past 64 bytes fail.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct sigaction ign = {}, prev = {};
    // Passing the file-size limit raises SIGXFSZ, which ends the process by default. Ignored, it
    // lets the write return an error that the export can handle.
    ign.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ign, &prev);
    struct rlimit small = saved;
    // Only the soft limit is lowered. An unprivileged process may raise it again up to the hard
    // limit, but could not raise a lowered hard limit.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked after the limit and the signal handler are back, so that
    // neither the checks nor their messages run under the 64-byte limit.
    int result = Exp(c, "user.cfg");
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &prev, nullptr);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadAll(Path("user.cfg")), old);
    EXPECT_NE(access(Path("user.cfg.tmp").c_str(), F_OK), 0);

    // A directory that cannot be written: the result is 0 and nothing changes.
    ASSERT_EQ(mkdir(Path("ro").c_str(), 0555), 0);
    WriteAll(Path("ro/user.cfg"), old);
    if (access(Path("ro").c_str(), W_OK) != 0) {  // root may write anyway
        EXPECT_EQ(Exp(c, "ro/user.cfg"), 0);
        EXPECT_EQ(ReadAll(Path("ro/user.cfg")), old);
    }
    chmod(Path("ro").c_str(), 0755);
}

TEST_F(ConfigFiles, EncipheredFileIsWrittenBackEnciphered) {
    const std::string text = "set secret 42 p\r\n";
    CFileSystem::FileHandle* f = m_fs.OpenFile("crypt.cfg", CFileSystem::GENERIC_WRITE,
                                               CFileSystem::FLAG_DISK | CFileSystem::FLAG_CRYPT);
    ASSERT_NE(f, nullptr);
    m_fs.WriteFile(f, text.data(), static_cast<unsigned int>(text.size()));
    m_fs.CloseFile(f);
    // Reads the raw bytes past the file system, so the word would be visible had the text been
    // stored plainly.
    EXPECT_EQ(ReadAll(Path("crypt.cfg")).find("secret"), std::string::npos);

    CConfig c;
    ASSERT_EQ(Imp(c, "crypt.cfg", nullptr), 1);
    // The import remembers the form it found; the export below is told nothing about enciphering
    // and takes it from here.
    EXPECT_EQ(c.IsCrypt(), 1);
    EXPECT_FLOAT_EQ(c.GetVarFloat("secret"), 42.0f);
    ASSERT_EQ(Exp(c, "crypt.cfg"), 1);
    EXPECT_EQ(ReadAll(Path("crypt.cfg")).find("secret"), std::string::npos);

    // Only enciphered reading accepts it now, and it holds the exported text.
    EXPECT_EQ(m_fs.OpenFile("crypt.cfg", CFileSystem::GENERIC_READ, CFileSystem::FLAG_DISK | CFileSystem::FLAG_PLAIN),
              nullptr);
    CConfig d;
    ASSERT_EQ(Imp(d, "crypt.cfg", nullptr), 1);
    EXPECT_FLOAT_EQ(d.GetVarFloat("secret"), 42.0f);
    // The p at the end of the line became the flag again, so the mark survives a write and two
    // reads.
    EXPECT_EQ(d.GetVar("secret")->nFlags, CConfig::FLAG_PERSISTENT);

    // A later plain import switches the form back.
    WriteAll(Path("plain.cfg"), "set x 1\r\n");
    // The same object is reused on purpose: the remembered form belongs to the latest import, not
    // to the first.
    ASSERT_EQ(Imp(d, "plain.cfg", nullptr), 1);
    EXPECT_EQ(d.IsCrypt(), 0);
}

TEST_F(ConfigFiles, LfOnlyFilesReadAsLinesAndAreWrittenBackWithCrLf) {
    KeyNamesScope keys;
    WriteAll(Path("lf.cfg"), "unbindall\n\nset a 1 p\nset b 2 p\n\nbind a quit\n");
    CConfig c;
    ASSERT_EQ(Imp(c, "lf.cfg", nullptr), CConfigFile::IMPORT_OK);
    EXPECT_STREQ(c.GetVarString("b"), "2");
    EXPECT_STREQ(c.GetBinding(CConfig::StaticGetKeyCode("a"), 0), "quit");
    ASSERT_EQ(Exp(c, "lf.cfg"), 1);
    EXPECT_EQ(ReadAll(Path("lf.cfg")), "unbindall\r\n\r\nset a 1 p\r\nset b 2 p\r\n\r\nbind a quit \r\n");
}

TEST_F(ConfigFiles, DamagedFilesRunNothing) {
    std::string garbage(65536, '\0');
    // The bytes follow from the index, so the garbage is the same in each run. Index 0 gives 0,
    // which puts a NUL at the very start.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    struct Case {
        const char* szWhat;
        std::string text;
    };
    // The NUL case passes its length explicitly, because a string built from a plain literal would
    // end at the NUL and be a valid file.
    const Case cases[] = {
        {"binary garbage", garbage},
        {"text that is no configuration", "<html>\r\n<body>set x 1</body>\r\n</html>\r\n"},
        {"a NUL byte after good lines", std::string("set x 1\r\n\0set y 2\r\n", 20)},
        {"over the size limit", std::string(CConfig::MAX_FILE_SIZE + 1, ' ')},
    };
    for (const Case& k : cases) {
        WriteAll(Path("user.cfg"), k.text);
        CConfig c;
        CaptureOut out;
        EXPECT_EQ(Imp(c, "user.cfg", &out), CConfigFile::IMPORT_DAMAGED) << k.szWhat;
        // Some of these texts hold a good "set x 1" before the damage. It must not take effect, so
        // the content has to be judged whole before the first line runs.
        EXPECT_EQ(c.GetVarString("x"), nullptr) << k.szWhat;
        EXPECT_NE(out.text.find("user.cfg"), std::string::npos) << k.szWhat;
    }
    // Enciphered with another key: there, but unreadable.
    ASSERT_EQ(CCipher::StaticSetKey("OtherKey"), 1);
    // The 9 is the length of "set x 1" with its line end. The default key returns right after the
    // write, so the import meets a file it cannot decipher and must report damage, not absence.
    ASSERT_EQ(m_fs.WriteWholeFile("user.cfg", CFileSystem::FLAG_DISK_CRYPT, "set x 1\r\n", 9), 1);
    CCipher::StaticSetKey(nullptr);
    CConfig c;
    EXPECT_EQ(Imp(c, "user.cfg", nullptr), CConfigFile::IMPORT_DAMAGED);
    // Empty and comment-only files are fine.
    for (const char* sz : {"", "// nothing yet\r\n", "\r\n\r\n"}) {
        WriteAll(Path("user.cfg"), sz);
        EXPECT_EQ(Imp(c, "user.cfg", nullptr), CConfigFile::IMPORT_OK) << sz;
    }
}

TEST_F(ConfigFiles, AFifoIsNeitherReadNorReplaced) {
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so an
    // import that opened it that way would hang the test.
    ASSERT_EQ(mkfifo(Path("pipe.cfg").c_str(), 0600), 0);
    CConfig c;
    c.SetVarString("v", "1", CConfig::FLAG_PERSISTENT);
    EXPECT_EQ(Imp(c, "pipe.cfg", nullptr), CConfigFile::IMPORT_MISSING);
    EXPECT_EQ(Exp(c, "pipe.cfg"), 0);
    struct stat st;
    // An export that replaced its target by renaming would leave a regular file under this name.
    ASSERT_EQ(stat(Path("pipe.cfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A configuration line that calls a file outside the game directory reads
// nothing there; the user's own file, named on the command line, may lie
// anywhere.
TEST_F(ConfigFiles, CalledFilesStayInsideTheGameDirectory) {
    ASSERT_EQ(mkdir(Path("game").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("game/data").c_str(), 0755), 0);
    WriteAll(Path("outside.cfg"), "set leaked 1\r\n");
    WriteAll(Path("game/data/inside.cfg"), "set inside 1\r\n");
    // A second file system is rooted one level below the temporary directory, so outside.cfg
    // really exists next to its base and a name that slipped through would find it.
    CFileSystem fs;
    ASSERT_EQ(fs.Init(Path("game").c_str(), nullptr), 1);
    // The names climb out directly, from inside a subdirectory, with backslashes, and by an
    // absolute path. The variable is checked rather than the result, as the point is that nothing
    // was read.
    for (std::string name : {std::string("../outside.cfg"), std::string("data/../../outside.cfg"),
                             std::string("data\\..\\..\\outside.cfg"), Path("outside.cfg")}) {
        CConfig c;
        CaptureOut out;
        CConfigFile::StaticImport(&c, &fs, name.c_str(), &out);
        EXPECT_EQ(c.GetVarString("leaked"), nullptr) << name;
    }
    CConfig c;
    EXPECT_EQ(CConfigFile::StaticImport(&c, &fs, "data/inside.cfg", nullptr), 1);
    EXPECT_STREQ(c.GetVarString("inside"), "1");
    // The absolute path refused in the loop is read once it has been allowed by name, so the
    // refusal came from the rule and not from the file.
    fs.AllowOutsideName(Path("outside.cfg").c_str());
    EXPECT_EQ(CConfigFile::StaticImport(&c, &fs, Path("outside.cfg").c_str(), nullptr), 1);
    EXPECT_STREQ(c.GetVarString("leaked"), "1");
    fs.Exit();
}
