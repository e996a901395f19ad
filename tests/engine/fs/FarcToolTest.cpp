/*
 * Runs the farc command line tool as a separate process and judges it by its exit status, its
 * captured output and the files it leaves. The tests build their inputs in the fixture's scratch
 * directory, hand the tool quoted paths below it and read the results back. Archives come from the
 * tool's own pack command, or are assembled or altered byte by byte where a malformed one is
 * needed. The captured output belongs to the latest run, so it has to be checked before the next.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/fs/Farc.h"
#include "engine/fs/FarcFormat.h"
#include "tests/engine/fs/FsTestUtil.h"

namespace {

class FarcToolTest : public ScratchDir {
protected:
    void SetUp() override {
        ScratchDir::SetUp();
#ifdef FARC_TOOL_PATH
        m_tool = FARC_TOOL_PATH;
#else
        // With no compiled-in path the tool is looked for below this directory; if the variable is
        // unset, the skip leaves SetUp and the test body does not run.
        const char* bin = getenv("ZANDERLY_BINARY_DIR");
        if (!bin) GTEST_SKIP() << "built without the farc tool";
        m_tool = std::string(bin) + "/bin/farc";
#endif
        ASSERT_EQ(access(m_tool.c_str(), X_OK), 0) << m_tool;
    }
    // Runs farc with the arguments; returns the exit status, keeps stdout and stderr.
    int Run(const std::string& args) {
        // The shell parses this line and args goes in as it stands, so paths in it have to be
        // wrapped with Q first.
        std::string cmd = "'" + m_tool + "' " + args + " >'" + Path("out.txt") + "' 2>'" + Path("err.txt") + "'";
        int r = system(cmd.c_str());
        m_out = ReadBytes("out.txt");
        m_err = ReadBytes("err.txt");
        // system returns a wait status, not an exit code; a run ended by a signal gives -1, which
        // no exit code can equal.
        return WIFEXITED(r) ? WEXITSTATUS(r) : -1;
    }
    std::string Q(const std::string& rel) { return "'" + Path(rel) + "'"; }
    std::string m_tool, m_out, m_err;
};

}  // namespace

TEST_F(FarcToolTest, PackListExtractRoundTrip) {
    std::string img = ImageLike(70000, 2);
    WriteBytes("src/Data/Surfaces/UI/Head.tga", img);
    // On a case-sensitive disk this makes a second directory beside src/Data; the archive has to
    // merge the two as Data.
    WriteBytes("src/data/global.cfg", "r_Width 800\r\n");
    WriteBytes("src/empty.txt", "");
    // No file lies in it, so extraction can bring it back only if the archive records directories
    // in their own right.
    mkdir(Path("src/Data/Nothing").c_str(), 0755);

    ASSERT_EQ(Run("pack " + Q("src") + " " + Q("a.arc")), 0) << m_err;
    std::string first = ReadBytes("a.arc");
    ASSERT_EQ(Run("pack " + Q("src") + " " + Q("b.arc")), 0) << m_err;
    EXPECT_TRUE(first == ReadBytes("b.arc")) << "same input, same bytes";

    ASSERT_EQ(Run("list " + Q("a.arc")), 0) << m_err;
    EXPECT_NE(m_out.find("70000"), std::string::npos);
    EXPECT_NE(m_out.find(" Data/Surfaces/UI/Head.tga\n"), std::string::npos) << m_out;
    EXPECT_NE(m_out.find(" Data/global.cfg\n"), std::string::npos);
    EXPECT_NE(m_out.find(" empty.txt\n"), std::string::npos);

    ASSERT_EQ(Run("extract " + Q("a.arc") + " " + Q("dst")), 0) << m_err;
    EXPECT_TRUE(ReadBytes("dst/Data/Surfaces/UI/Head.tga") == img);
    EXPECT_EQ(ReadBytes("dst/Data/global.cfg"), "r_Width 800\r\n") << "one directory whatever its case";
    struct stat st;
    EXPECT_EQ(stat(Path("dst/Data/Nothing").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(stat(Path("dst/empty.txt").c_str(), &st), 0);
}

TEST_F(FarcToolTest, ErrorsAreOneLineAndNonZero) {
    WriteBytes("junk.arc", "not an archive at all");
    const std::string cases[] = {
        "pack " + Q("missing") + " " + Q("x.arc"),
        "list " + Q("junk.arc"),
        "list " + Q("missing.arc"),
        "extract " + Q("junk.arc") + " " + Q("dst"),
        "frobnicate",
        "",
    };
    for (const std::string& c : cases) {
        EXPECT_NE(Run(c), 0) << c;
        // Needed before the next check: on empty text size() - 1 wraps to npos, which find returns
        // as well, so the comparison would hold.
        ASSERT_FALSE(m_err.empty()) << c;
        EXPECT_EQ(m_err.find('\n'), m_err.size() - 1) << c << ": " << m_err;
    }
}

TEST_F(FarcToolTest, ExtractionStaysInsideTheTarget) {
    // Hand-made archives: a name with "..", an absolute one, and a directory
    // record pointing its way out; all with an empty entry.
    auto Archive = [](const std::string& dirName, const std::string& fileName) {
        // The order written is magic, directory count, file count, directory records (name,
        // parent), file records (name, directory, size, packed size, offset), then the data.
        std::string s = "FARC";
        auto U32 = [&s](uint32_t v) {
            unsigned char b[4];
            CFarcFormat::StaticPutU32(b, v);
            s.append(reinterpret_cast<char*>(b), 4);
        };
        auto Name = [&](const std::string& n) {
            U32(static_cast<uint32_t>(n.size()));
            std::string c(n.size(), '\0');
            CFarcFormat::StaticEncodeName(n.data(), n.size(), reinterpret_cast<unsigned char*>(&c[0]));
            s += c;
        };
        U32(dirName.empty() ? 0 : 1);
        U32(1);
        if (!dirName.empty()) {
            Name(dirName);
            U32(0xFFFFFFFF);
        }
        Name(fileName);
        // Index 0 is the one directory record above; 0xFFFFFFFF puts the file in the root.
        U32(dirName.empty() ? 0xFFFFFFFF : 0);
        U32(0);
        U32(8);
        // The offset counts from the start of the archive and this field itself takes 4 bytes, so
        // the data begins at the present size plus 4.
        U32(static_cast<uint32_t>(s.size() + 4));
        // The length is given because the stream holds zero bytes, at the first of which a plain
        // literal would be cut.
        s += std::string("\x78\xda\x03\x00\x00\x00\x00\x01", 8);  // zlib stream of nothing
        return s;
    };
    mkdir(Path("dst").c_str(), 0755);
    WriteBytes("evil1.arc", Archive("", "../escaped1"));
    WriteBytes("evil2.arc", Archive("..", "escaped2"));
    WriteBytes("evil3.arc", Archive("", Path("escaped3")));
    for (const char* a : {"evil1.arc", "evil2.arc", "evil3.arc"}) {
        EXPECT_NE(Run(std::string("extract ") + Q(a) + " " + Q("dst")), 0) << a;
        EXPECT_NE(m_err.find("unsafe"), std::string::npos) << m_err;
    }
    struct stat st;
    EXPECT_NE(stat(Path("escaped1").c_str(), &st), 0);
    EXPECT_NE(stat(Path("escaped2").c_str(), &st), 0);
    EXPECT_NE(stat(Path("escaped3").c_str(), &st), 0);

    // A symbolic link already in the target is not followed.
    WriteBytes("src/link/x.txt", "payload");
    ASSERT_EQ(Run("pack " + Q("src") + " " + Q("ok.arc")), 0) << m_err;
    mkdir(Path("outside").c_str(), 0755);
    // The link bears the name of the archive's directory, so a write to dst/link/x.txt that
    // followed it would land in outside.
    ASSERT_EQ(symlink(Path("outside").c_str(), Path("dst/link").c_str()), 0);
    EXPECT_NE(Run("extract " + Q("ok.arc") + " " + Q("dst")), 0);
    EXPECT_NE(stat(Path("outside/x.txt").c_str(), &st), 0);
}

// A flipped byte in an entry's checksum: verify names the entry and fails,
// extract fails and leaves no wrong file behind; the intact archive passes.
TEST_F(FarcToolTest, VerifyAndExtractReportADamagedEntry) {
    WriteBytes("src/Data/pic.tga", ImageLike(40000, 6));
    WriteBytes("src/a.txt", "fine");
    ASSERT_EQ(Run("pack " + Q("src") + " " + Q("a.arc")), 0) << m_err;
    ASSERT_EQ(Run("verify " + Q("a.arc")), 0) << m_err;
    EXPECT_EQ(m_out, "2 entries, 0 damaged\n");

    std::string img = ReadBytes("a.arc");
    CFarc farc;
    ASSERT_TRUE(farc.OpenMemory(img.data(), static_cast<unsigned>(img.size()), "a.arc"));
    int i = farc.FindFile("Data/pic.tga");
    ASSERT_GE(i, 0);
    const CFarc::Entry* e = farc.GetEntry(i);
    // A zlib stream ends in a four-byte Adler-32, so the second last byte is checksum and the
    // compressed data stays intact.
    img[e->nOffset + e->nPacked - 2] ^= 0x04;
    WriteBytes("bad.arc", img);

    EXPECT_EQ(Run("verify " + Q("bad.arc")), 1);
    EXPECT_EQ(m_err, "farc: entry \"Data/pic.tga\" is damaged\n");
    EXPECT_EQ(m_out, "2 entries, 1 damaged\n");
    EXPECT_EQ(Run("extract " + Q("bad.arc") + " " + Q("dst")), 1);
    EXPECT_NE(m_err.find("entry \"Data/pic.tga\" is damaged"), std::string::npos) << m_err;
    struct stat st;
    EXPECT_NE(stat(Path("dst/Data/pic.tga").c_str(), &st), 0);
}
