/*
 * Exercises CFileSystem against real files and archives that each test writes to its scratch
 * directory. The usual path is to create the files, call Init on the directory, open by name with
 * flags that choose the places searched and the forms accepted, then compare the bytes and the
 * captured log. Archives have to exist before Init, which is when they are found. Many checks
 * compare the whole log, so the tests clear it first to drop what Init wrote. Open handles are
 * counted too, so that failed opens and reads are seen to leave none behind.
 */
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstring>
#include <string>

#include "engine/fs/Cipher.h"
#include "engine/fs/FarcWriter.h"
#include "engine/fs/FileSystem.h"
#include "tests/engine/fs/FsTestUtil.h"

namespace {

class FileSystemTest : public ScratchDir {
protected:
    void PackArc(const std::string& rel, const std::vector<std::pair<std::string, std::string>>& files) {
        CFarcWriter w;
        // A failed ASSERT returns from this helper only, not from the calling test, which goes on
        // with the failure recorded.
        for (auto& f : files) ASSERT_TRUE(w.AddFile(f.first.c_str(), f.second.data(), f.second.size()));
        ASSERT_TRUE(w.WriteFile(Path(rel).c_str()));
    }
    void ZipArc(const std::string& rel, const std::vector<std::pair<std::string, std::string>>& files) {
        zipFile z = zipOpen(Path(rel).c_str(), 0);
        ASSERT_NE(z, nullptr);
        for (auto& f : files) {
            ASSERT_EQ(zipOpenNewFileInZip(z, f.first.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6), ZIP_OK);
            ASSERT_EQ(zipWriteInFileInZip(z, f.second.data(), static_cast<unsigned>(f.second.size())), ZIP_OK);
            zipCloseFileInZip(z);
        }
        zipClose(z, nullptr);
    }
    std::string ReadAll(CFileSystem::FileHandle* h) {
        std::string s;
        // The small buffer splits larger files over many reads: 50000 bytes need at least 65
        // calls, as 64 * 777 is 49728. ReadFile returns 0 both at the end and on failure, so a
        // damaged file shows up as a short result.
        char buf[777];
        unsigned n;
        while ((n = fs.ReadFile(h, buf, sizeof(buf))) > 0) s.append(buf, n);
        return s;
    }
    std::string Slurp(const char* name, unsigned flags) {
        CTArray<unsigned char> a;
        // The marker keeps a refused or failed read apart from a file that is merely empty.
        if (!fs.ReadWholeFile(name, flags, a, 1u << 30)) return "<none>";
        return ToString(a);
    }
    // Declared before fs and so destroyed after it: the log whose address Init receives outlives
    // the file system.
    CaptureLog log;
    CFileSystem fs;
};

}  // namespace

TEST_F(FileSystemTest, InitReportsTheBaseDirectoryOrItsFailure) {
    EXPECT_FALSE(fs.Init(Path("missing").c_str(), &log));
    EXPECT_EQ(log.text, "Failed setting file system base directory: \"" + Path("missing") + "\"\n");
    EXPECT_EQ(log.levels.back(), 2u);
    char buf[8];
    // A failed Init leaves no base directory to report, even with a buffer of good size.
    EXPECT_FALSE(fs.GetBaseDir(buf, sizeof(buf)));

    log.text.clear();
    ASSERT_TRUE(fs.Init(m_dir.c_str(), &log)) << "no archives is fine";
    EXPECT_EQ(log.text, "File system base directory: \"" + m_dir + "\"\n");
    EXPECT_EQ(fs.GetArchiveNameCount(), 0);
    // Truncation counts as success: eight bytes take seven characters and the terminator. A zero
    // size or a null buffer is a failure.
    ASSERT_TRUE(fs.GetBaseDir(buf, sizeof(buf)));
    EXPECT_EQ(std::string(buf), m_dir.substr(0, 7)) << "cut to the buffer";
    EXPECT_FALSE(fs.GetBaseDir(buf, 0));
    EXPECT_FALSE(fs.GetBaseDir(nullptr, 8));
}

TEST_F(FileSystemTest, SearchOrderFollowsTheFlags) {
    WriteBytes("data/debug.cfg", "disk");
    WriteBytes("only-disk.txt", "d");
    PackArc("data.arc", {{"data/debug.cfg", "archive"}, {"data/global.cfg", "g"}});
    ASSERT_TRUE(fs.Init(m_dir.c_str(), &log));

    EXPECT_EQ(Slurp("data/debug.cfg", CFileSystem::FLAG_ALL), "disk") << "disk wins with flag 4";
    EXPECT_EQ(Slurp("data/debug.cfg", CFileSystem::FLAG_ARCHIVES), "archive");
    // Archive names match whatever their case, and a backslash stands for a slash.
    EXPECT_EQ(Slurp("DATA\\Global.cfg", CFileSystem::FLAG_ARCHIVES), "g");
    EXPECT_EQ(Slurp("data\\debug.cfg", CFileSystem::FLAG_DISK | CFileSystem::FLAG_PLAIN), "disk");

    log.text.clear();
    // The file is on disk, but these flags leave the disk out, so the search ends in the ordinary
    // not found message.
    EXPECT_EQ(fs.OpenFile("only-disk.txt", CFileSystem::GENERIC_READ, CFileSystem::FLAG_ARCHIVES), nullptr);
    EXPECT_EQ(log.text, "File not found: \"only-disk.txt\"\n");
    EXPECT_EQ(log.levels.back(), 3u);
    EXPECT_EQ(fs.GetOpenFileCount(), 0);
}

TEST_F(FileSystemTest, ArchivesAreSearchedInSortedOrder) {
    PackArc("data1.arc", {{"a.txt", "from 1"}});
    PackArc("data2.arc", {{"a.txt", "from 2"}, {"b.txt", "b2"}});
    PackArc("data10.arc", {{"b.txt", "from 10"}});
    WriteBytes("notes.txt", "not an archive");
    ASSERT_TRUE(fs.Init(m_dir.c_str(), &log));
    ASSERT_EQ(fs.GetArchiveNameCount(), 3);
    // The higher number comes first: 10, 2, 1. Plain descending string order would put data2
    // before data10, since '2' sorts above '1'.
    EXPECT_STREQ(fs.GetArchiveName(0), "data10.arc");
    EXPECT_STREQ(fs.GetArchiveName(1), "data2.arc");
    EXPECT_STREQ(fs.GetArchiveName(2), "data1.arc");
    // data10.arc has no a.txt, so the search moves on to data2.arc and stops there, before
    // data1.arc.
    EXPECT_EQ(Slurp("a.txt", CFileSystem::FLAG_ARCHIVES), "from 2");
    EXPECT_EQ(Slurp("b.txt", CFileSystem::FLAG_ARCHIVES), "from 10");
}

TEST_F(FileSystemTest, AnArcThatIsNotFarcIsSearchedAsZip) {
    std::string big = ImageLike(50000, 9);
    ZipArc("pack.arc", {{"Data/Menu/Main.mnu", big}, {"small.txt", "abc"}});
    ASSERT_TRUE(fs.Init(m_dir.c_str(), &log));
    EXPECT_EQ(fs.GetArchiveNameCount(), 1);
    EXPECT_EQ(fs.GetFarcCount(), 0);
    // The file is in the archive, but FLAG_ARCHIVES covers only FARC archives; a zip is searched
    // with FLAG_ZIP.
    EXPECT_EQ(fs.OpenFile("small.txt", CFileSystem::GENERIC_READ, CFileSystem::FLAG_ARCHIVES), nullptr);

    CFileSystem::FileHandle* h = fs.OpenFile("data/menu/MAIN.MNU", CFileSystem::GENERIC_READ, CFileSystem::FLAG_ZIP);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(fs.GetFileSize(h), big.size());
    EXPECT_EQ(ReadAll(h), big);
    // ReadAll left the position at the end, so this is a backward seek within deflated data.
    EXPECT_EQ(fs.SetFilePointer(h, 1000, CFileSystem::FILE_BEGIN), 1000u);
    char buf[4];
    ASSERT_EQ(fs.ReadFile(h, buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), big.substr(1000, 4));
    EXPECT_EQ(fs.SetFilePointer(h, -4, CFileSystem::FILE_END), big.size() - 4);
    ASSERT_EQ(fs.ReadFile(h, buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), big.substr(big.size() - 4));
    // 0 is also what a valid seek to the start returns, so the result alone does not tell a caller
    // which of the two happened.
    EXPECT_EQ(fs.SetFilePointer(h, -10, CFileSystem::FILE_BEGIN), 0u) << "negative target";
    EXPECT_EQ(fs.WriteFile(h, "x", 1), 0u) << "only disk files can be written";
    fs.CloseFile(h);
}

TEST_F(FileSystemTest, ShortPlainFileAndFormFlags) {
    WriteBytes("two.bin", "\xD3\xD0");
    ASSERT_TRUE(fs.Init(m_dir.c_str(), &log));
    CFileSystem::FileHandle* h = fs.OpenFile("two.bin", CFileSystem::GENERIC_READ, CFileSystem::FLAG_ALL);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(fs.IsFileCrypt(h));
    EXPECT_EQ(fs.GetFileSize(h), 2u);
    // Opening looks at the first bytes to tell the form of the file; the position has to be back
    // at 0 afterwards, even with only two bytes to look at.
    EXPECT_EQ(fs.SetFilePointer(h, 0, CFileSystem::FILE_CURRENT), 0u);
    EXPECT_EQ(ReadAll(h), "\xD3\xD0");
    fs.CloseFile(h);

    CFileSystem::FileHandle* w = fs.OpenFile("secret.bin", CFileSystem::GENERIC_WRITE, CFileSystem::FLAG_DISK | CFileSystem::FLAG_CRYPT);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(fs.WriteFile(w, "abc", 3), 3u);
    // Closed before the reads below, so that they find the complete enciphered file on disk.
    fs.CloseFile(w);

    log.text.clear();
    EXPECT_EQ(fs.OpenFile("secret.bin", CFileSystem::GENERIC_READ, 5), nullptr) << "enciphered, plain only";
    EXPECT_EQ(fs.OpenFile("two.bin", CFileSystem::GENERIC_READ, 6), nullptr) << "plain, enciphered only";
    EXPECT_EQ(log.text, "") << "form refusals are silent";
    EXPECT_EQ(fs.GetOpenFileCount(), 0);
    EXPECT_EQ(Slurp("secret.bin", CFileSystem::FLAG_DISK_CRYPT), "abc");
    EXPECT_EQ(Slurp("secret.bin", CFileSystem::FLAG_DISK), "abc") << "neither form bit: both accepted";
}

TEST_F(FileSystemTest, DiskFilesWriteSeekAndCannotBeDirectories) {
    ASSERT_TRUE(fs.Init(m_dir.c_str(), &log));
    CFileSystem::FileHandle* w = fs.OpenFile("out.txt", CFileSystem::GENERIC_WRITE, 29);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(fs.WriteFile(w, "hello world", 11), 11u);
    // Writing after a seek replaces bytes in place: "there" covers "world" at 6 to 10 and the
    // length stays 11.
    EXPECT_EQ(fs.SetFilePointer(w, 6, CFileSystem::FILE_BEGIN), 6u);
    EXPECT_EQ(fs.WriteFile(w, "there", 5), 5u);
    fs.CloseFile(w);
    EXPECT_EQ(ReadBytes("out.txt"), "hello there");

    CFileSystem::FileHandle* r = fs.OpenFile("out.txt", CFileSystem::GENERIC_READ, CFileSystem::FLAG_DISK);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(fs.WriteFile(r, "x", 1), 0u) << "opened for reading";
    // Five back from the end of 11 bytes is position 6.
    EXPECT_EQ(fs.SetFilePointer(r, -5, CFileSystem::FILE_END), 6u);
    EXPECT_EQ(ReadAll(r), "there");
    fs.CloseFile(r);

    mkdir(Path("adir").c_str(), 0755);
    // Linux lets a directory be opened for reading, so the file system has to refuse it itself.
    EXPECT_EQ(fs.OpenFile("adir", CFileSystem::GENERIC_READ, CFileSystem::FLAG_DISK), nullptr);
}

TEST_F(FileSystemTest, InitAgainClosesAndReportsOpenFiles) {
    WriteBytes("a.txt", "1");
    WriteBytes("b.txt", "2");
    ASSERT_TRUE(fs.Init(m_dir.c_str(), &log));
    // The handles are dropped on purpose: the second Init has to find both files open and close
    // them.
    ASSERT_NE(fs.OpenFile("a.txt", CFileSystem::GENERIC_READ, CFileSystem::FLAG_DISK), nullptr);
    ASSERT_NE(fs.OpenFile("b.txt", CFileSystem::GENERIC_READ, CFileSystem::FLAG_DISK), nullptr);
    log.text.clear();
    log.levels.clear();
    ASSERT_TRUE(fs.Init(m_dir.c_str(), &log));
    // Each message is 26 characters with no line break, so two make 52. What Init logs after them
    // is left out of the comparison.
    EXPECT_EQ(log.text.substr(0, 52), "File still opened: \"a.txt\"File still opened: \"b.txt\"");
    EXPECT_EQ(log.levels[0], 3u);
    EXPECT_EQ(fs.GetOpenFileCount(), 0);
}

TEST_F(FileSystemTest, MemoryFilesAndWholeFileLimits) {
    ASSERT_TRUE(fs.Init(m_dir.c_str(), &log));
    const char text[] = "menu main";
    // The length 9 leaves out the terminator of the literal, so reading from 5 gives just "main".
    CFileSystem::FileHandle* h = fs.OpenMemoryFile("mem", text, 9, CFileSystem::FLAG_PLAIN);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(fs.GetFileSize(h), 9u);
    EXPECT_EQ(fs.SetFilePointer(h, 5, CFileSystem::FILE_BEGIN), 5u);
    EXPECT_EQ(ReadAll(h), "main");
    fs.CloseFile(h);

    WriteBytes("big.bin", std::string(5000, 'x'));
    CTArray<unsigned char> a;
    log.text.clear();
    // The limit is inclusive: 5000 bytes are refused at 4999 and accepted at 5000. The refused
    // read has to close its handle too, as the count at the end shows.
    EXPECT_FALSE(fs.ReadWholeFile("big.bin", CFileSystem::FLAG_DISK, a, 4999));
    EXPECT_EQ(log.text, "File too large: \"big.bin\"\n");
    EXPECT_TRUE(fs.ReadWholeFile("big.bin", CFileSystem::FLAG_DISK, a, 5000));
    EXPECT_EQ(a.GetCount(), 5000);
    EXPECT_EQ(fs.GetOpenFileCount(), 0);
}

// A damaged archive entry never reaches a loader: the whole-file read fails,
// an entry small enough for the open's first look fails to open, and the log
// names the entry and its archive once.
TEST_F(FileSystemTest, DamagedArchiveEntriesFailWithTheirNamesLogged) {
    std::string pic = ImageLike(50000, 4);
    PackArc("game.arc", {{"Data/pic.tga", pic}, {"tiny.txt", "ab"}});
    std::string img = ReadBytes("game.arc");
    CFarc probe;
    ASSERT_TRUE(probe.OpenMemory(img.data(), static_cast<unsigned>(img.size()), "m"));
    for (int i = 0; i < 2; ++i) {
        const CFarc::Entry* e = probe.GetEntry(i);
        // Only the checksum is changed, so the data still inflates and the damage comes to light
        // when the end of the stream is reached.
        img[e->nOffset + e->nPacked - 1] ^= 0x01;  // the Adler-32's last byte
    }
    WriteBytes("game.arc", img);
    ASSERT_TRUE(fs.Init(m_dir.c_str(), &log));

    EXPECT_EQ(Slurp("Data/pic.tga", CFileSystem::FLAG_ARCHIVES), "<none>");
    EXPECT_NE(log.text.find("Damaged archive entry: \"Data/pic.tga\" in \"" + m_dir + "/game.arc\"\n"),
              std::string::npos)
        << log.text;
    // Two bytes are used up by the look that opening takes, so the checksum is already tested
    // there and no handle is given out.
    EXPECT_EQ(fs.OpenFile("tiny.txt", CFileSystem::GENERIC_READ, CFileSystem::FLAG_ARCHIVES), nullptr);
    EXPECT_NE(log.text.find("Damaged archive entry: \"tiny.txt\""), std::string::npos) << log.text;

    log.text.clear();
    // This entry is too long for that look to reach its end, so the open succeeds and the failure
    // comes during the reads.
    CFileSystem::FileHandle* h = fs.OpenFile("Data/pic.tga", CFileSystem::GENERIC_READ, CFileSystem::FLAG_ARCHIVES);
    ASSERT_NE(h, nullptr);
    std::string got = ReadAll(h);
    EXPECT_LT(got.size(), pic.size());
    char c;
    // The failure lasts: a further read gives nothing again and adds no second message to the log.
    EXPECT_EQ(fs.ReadFile(h, &c, 1), 0u);
    fs.CloseFile(h);
    size_t first = log.text.find("Damaged archive entry");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.text.find("Damaged archive entry", first + 1), std::string::npos) << "logged once";
}

TEST_F(FileSystemTest, DiskReadsStayInsideTheBaseDirectory) {
    struct {
        const char* name;
        int allowed;
    } cases[] = {
        {"a.cfg", 1},          {"data/a.cfg", 1},      {"data\\a.cfg", 1},   {"..a/b..", 1},
        {"a/./b", 1},          {"../a.cfg", 0},        {"..", 0},            {"data/../a.cfg", 0},
        {"data\\..\\a.cfg", 0}, {"data/..", 0},        {"/etc/hostname", 0}, {"\\etc\\hostname", 0},
    };
    // The verdict rests on the name alone, before any Init. Only a whole ".." component is
    // refused, so "..a/b.." passes, while "data/../a.cfg" fails although it would end up inside.
    // Both kinds of slash separate components, and a leading one is refused.
    for (auto& c : cases) EXPECT_EQ(fs.IsAllowedDiskName(c.name), c.allowed) << c.name;

    WriteBytes("game/in.txt", "in");
    WriteBytes("out.txt", "out");
    // The base is the game subdirectory, so out.txt really exists one level above it and the reads
    // below fail by refusal, not for want of a file.
    ASSERT_TRUE(fs.Init(Path("game").c_str(), &log));
    EXPECT_EQ(Slurp("in.txt", CFileSystem::FLAG_ALL), "in");
    EXPECT_EQ(Slurp("../out.txt", CFileSystem::FLAG_ALL), "<none>");
    EXPECT_NE(log.text.find("Refusing a file outside the game directory: \"../out.txt\"\n"), std::string::npos);
    EXPECT_EQ(Slurp(Path("out.txt").c_str(), CFileSystem::FLAG_ALL), "<none>");

    // The user's own file, and names made from it by a suffix, may be read.
    fs.AllowOutsideName(Path("out.txt").c_str());
    EXPECT_EQ(Slurp(Path("out.txt").c_str(), CFileSystem::FLAG_ALL), "out");
    WriteBytes("out.txt.tmp", "tmp");
    EXPECT_EQ(Slurp(Path("out.txt.tmp").c_str(), CFileSystem::FLAG_ALL), "tmp");
    // Starting with the allowed name is not enough: the rest climbs with "..", so it does not
    // count as a suffix.
    EXPECT_EQ(Slurp((Path("out.txt") + "/../game/in.txt").c_str(), CFileSystem::FLAG_ALL), "<none>");
    // The permission goes with the name as it was given, not with the file, so a relative path to
    // the same file stays refused.
    EXPECT_EQ(Slurp("../out.txt", CFileSystem::FLAG_ALL), "<none>");
}
