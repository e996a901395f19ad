// The one safe write path: whole replacement or nothing, through links,
// never over a device, FIFO or directory; and reads that never block.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/fs/Cipher.h"
#include "engine/fs/FileSystem.h"
#include "engine/fs/SafeWrite.h"
#include "tests/support/TempDirTest.h"
#include "tests/support/TextFile.h"

namespace {

// Each test gets a file system whose base is its own temporary directory, so plain names given to
// Write land under m_dir, while Path, ReadAll and Names look at the disk without going through
// m_fs.
class SafeWrite : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone; without this check
        // Init would run on a directory that was not made.
        if (HasFatalFailure()) return;
        ASSERT_EQ(m_fs.Init(m_dir.c_str(), nullptr), 1);
    }
    void TearDown() override {
        // The injected fault is static, so it could outlive m_fs and break the writes of the next
        // test.
        CSafeWrite::StaticInjectFault(CSafeWrite::STEP_NONE, 0);
        m_fs.Exit();
        TempDirTest::TearDown();
    }
    int Write(const char* szName, const std::string& s, unsigned int nFlags = CFileSystem::FLAG_DISK) {
        return m_fs.WriteWholeFile(szName, nFlags, s.data(), static_cast<unsigned int>(s.size()));
    }
    // Every name in the directory, so that a stray temporary file shows.
    std::vector<std::string> Names(const std::string& dir) const {
        std::vector<std::string> v;
        DIR* d = opendir(dir.c_str());
        // A directory that cannot be opened gives an empty list. Names with a leading dot are
        // kept, apart from the two directory entries, as a temporary file may be hidden.
        while (dirent* e = d ? readdir(d) : nullptr)
            if (e->d_name[0] != '.' || (strcmp(e->d_name, ".") && strcmp(e->d_name, "..")))
                v.push_back(e->d_name);
        if (d) closedir(d);
        // readdir gives no fixed order, and the tests compare with literal lists.
        std::sort(v.begin(), v.end());
        return v;
    }

    CFileSystem m_fs;
};

}  // namespace

TEST_F(SafeWrite, ReplacesTheWholeFileRelativeToTheBaseDirectory) {
    // The old text is longer than the new one, so a write in place without truncation would leave
    // a tail and fail the comparison.
    WriteAll(Path("a.txt"), "old contents that are longer");
    ASSERT_EQ(chmod(Path("a.txt").c_str(), 0640), 0);
    // Another current directory changes nothing: names belong to the base.
    ASSERT_EQ(chdir("/"), 0);
    ASSERT_EQ(Write("a.txt", "new"), 1);
    EXPECT_EQ(ReadAll(Path("a.txt")), "new");
    struct stat st;
    ASSERT_EQ(stat(Path("a.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the file keeps its permissions";
    ASSERT_EQ(Write("fresh.txt", ""), 1);
    EXPECT_EQ(ReadAll(Path("fresh.txt")), "");
    EXPECT_EQ(Names(m_dir), (std::vector<std::string>{"a.txt", "fresh.txt"}));
}

TEST_F(SafeWrite, AFailedStepLeavesTheOldFileAndNoTemporaryFile) {
    struct Case {
        int nStep;
        int nErrno;
    };
    const Case cases[] = {{CSafeWrite::STEP_WRITE, ENOSPC},
                          {CSafeWrite::STEP_SYNC, EIO},
                          {CSafeWrite::STEP_READBACK, EIO},
                          {CSafeWrite::STEP_CLOSE, EDQUOT},
                          {CSafeWrite::STEP_RENAME, EXDEV}};
    WriteAll(Path("keep.cfg"), "the old settings");
    // The same file serves all five steps, so a step that damaged it would also fail those after
    // it. Each failure must hand the injected errno through to GetLastWriteError.
    for (const Case& c : cases) {
        CSafeWrite::StaticInjectFault(c.nStep, c.nErrno);
        EXPECT_EQ(Write("keep.cfg", "the new settings, never seen"), 0) << "step " << c.nStep;
        EXPECT_EQ(m_fs.GetLastWriteError(), c.nErrno) << "step " << c.nStep;
        EXPECT_EQ(ReadAll(Path("keep.cfg")), "the old settings") << "step " << c.nStep;
        EXPECT_EQ(Names(m_dir), std::vector<std::string>{"keep.cfg"}) << "step " << c.nStep;
    }
    EXPECT_EQ(CSafeWrite::StaticIsDiskFull(ENOSPC), 1);
    EXPECT_EQ(CSafeWrite::StaticIsDiskFull(EIO), 0);
}

TEST_F(SafeWrite, WritesThroughALinkAndKeepsTheLink) {
    ASSERT_EQ(mkdir(Path("real").c_str(), 0755), 0);
    WriteAll(Path("real/user.cfg"), "old");
    ASSERT_EQ(symlink("real/user.cfg", Path("user.cfg").c_str()), 0);
    ASSERT_EQ(Write("user.cfg", "new"), 1);
    struct stat st;
    // lstat looks at the link itself; stat would follow it and report the regular file behind it.
    ASSERT_EQ(lstat(Path("user.cfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    EXPECT_EQ(ReadAll(Path("real/user.cfg")), "new");
    // The temporary file was made beside the target, not beside the link.
    EXPECT_EQ(Names(Path("real")), std::vector<std::string>{"user.cfg"});
    EXPECT_EQ(Names(m_dir), (std::vector<std::string>{"real", "user.cfg"}));

    // A dangling link gets its file; a loop of links is refused.
    ASSERT_EQ(symlink("real/made.cfg", Path("dangling.cfg").c_str()), 0);
    ASSERT_EQ(Write("dangling.cfg", "made"), 1);
    EXPECT_EQ(ReadAll(Path("real/made.cfg")), "made");
    // symlink does not check its target, so two links can name each other; following them has no
    // end.
    ASSERT_EQ(symlink("loop2", Path("loop1").c_str()), 0);
    ASSERT_EQ(symlink("loop1", Path("loop2").c_str()), 0);
    EXPECT_EQ(Write("loop1", "x"), 0);
    EXPECT_EQ(m_fs.GetLastWriteError(), ELOOP);
}

TEST_F(SafeWrite, RefusesTargetsThatAreNoRegularFile) {
    ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(Path("dir.cfg").c_str(), 0755), 0);
    ASSERT_EQ(symlink("pipe", Path("link-to-pipe").c_str()), 0);
    // One errno covers all three, and the link is judged by what it points to, not by being a
    // link.
    for (const char* sz : {"pipe", "dir.cfg", "link-to-pipe"}) {
        EXPECT_EQ(Write(sz, "data"), 0) << sz;
        EXPECT_EQ(m_fs.GetLastWriteError(), EINVAL) << sz;
    }
    struct stat st;
    ASSERT_EQ(stat(Path("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(stat(Path("dir.cfg").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The character device of every system is left alone as well.
    CFileSystem::FileHandle* f = m_fs.OpenFile("/dev/null", CFileSystem::GENERIC_WRITE, CFileSystem::FLAG_DISK);
    EXPECT_EQ(f, nullptr);
    // EXPECT_EQ does not end the test, so a handle opened against expectation is still closed
    // here.
    m_fs.CloseFile(f);
    EXPECT_EQ(Write("/dev/null", "data"), 0);
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(SafeWrite, EncipheredFormReadsBackThroughTheCipherLayer) {
    std::string text;
    // More than one cipher block, with a partial last one.
    for (int i = 0; i < 9000; ++i) text += "line " + std::to_string(i) + "\r\n";
    // The 9000 lines come to 97890 bytes: 7 for the fixed part of each and 34890 digits. The read
    // limit of 1048576 below leaves ample room.
    ASSERT_GT(text.size(), 2u * CCipher::BLOCK_SIZE);
    ASSERT_EQ(Write("s.hsc", text, CFileSystem::FLAG_DISK_CRYPT), 1);
    // ReadAll takes the bytes as they lie on the disk, so plain text found here would mean that
    // the cipher was skipped.
    EXPECT_EQ(ReadAll(Path("s.hsc")).find("line 1"), std::string::npos);
    CTArray<unsigned char> back;
    ASSERT_EQ(m_fs.ReadWholeFile("s.hsc", CFileSystem::FLAG_DISK_CRYPT, back, 1u << 20), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back.GetData()), static_cast<size_t>(back.GetCount())), text);
}

TEST_F(SafeWrite, ReadingAFifoNeitherBlocksNorFindsIt) {
    // Opening a FIFO for reading waits for a writer unless it is refused
    // before; a hang here fails the test by its time-out.
    ASSERT_EQ(mkfifo(Path("fifo.cfg").c_str(), 0600), 0);
    EXPECT_EQ(m_fs.OpenFile("fifo.cfg", CFileSystem::GENERIC_READ, CFileSystem::FLAG_DISK), nullptr);
    // The FIFO is reported as present but of another kind, unlike a name that does not exist.
    EXPECT_EQ(m_fs.GetDiskType("fifo.cfg"), CFileSystem::DISK_OTHER);
    EXPECT_EQ(m_fs.GetDiskType("nothing.cfg"), CFileSystem::DISK_NONE);
    char szCopy[256];
    // Copying needs to read the source, so it would wait on the FIFO just as an open does.
    EXPECT_EQ(m_fs.CopyAside("fifo.cfg", ".damaged", szCopy, sizeof(szCopy)), 0);
    EXPECT_EQ(m_fs.GetOpenFileCount(), 0);
}
