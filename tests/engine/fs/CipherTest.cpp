/*
 * Enciphers data, deciphers it again and compares it with the plain bytes, at two levels. The
 * static functions are called directly on blocks and on ranges inside blocks; the file tests go
 * through CFileSystem, which must hide the header and the blocks behind plain sizes and positions.
 * WriteCrypt and ReadCrypt carry the content both ways and check sizes and positions as they go.
 * The key is static state of CCipher shared by the tests, so one that changes it must leave the
 * default behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/fs/Cipher.h"
#include "engine/fs/FarcWriter.h"
#include "engine/fs/FileSystem.h"
#include "tests/engine/fs/FsTestUtil.h"

namespace {

const unsigned kBlock = CCipher::BLOCK_SIZE;

// Gives each test a file system over a scratch directory and helpers that write and read whole
// enciphered files. The helpers use whatever key is set at the time of the call.
class CipherTest : public ScratchDir {
protected:
    // The base class runs first because Init needs its directory.
    void SetUp() override {
        ScratchDir::SetUp();
        ASSERT_TRUE(fs.Init(m_dir.c_str(), &log));
    }
    // A null key brings back the default. Without this, a test that set its own key and ended
    // early would leave it to the tests that follow, and their files would be enciphered
    // differently.
    void TearDown() override {
        CCipher::StaticSetKey(nullptr);
        fs.Exit();
        ScratchDir::TearDown();
    }
    // A chunk of 0 writes the data in one call. The assertions return from this helper only, not
    // from the test that called it.
    void WriteCrypt(const char* name, const std::string& data, unsigned chunk = 0) {
        CFileSystem::FileHandle* w = fs.OpenFile(name, CFileSystem::GENERIC_WRITE, CFileSystem::FLAG_DISK | CFileSystem::FLAG_CRYPT);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(fs.IsFileCrypt(w));
        // Empty data gets a chunk of 1, so the loop's step is never 0.
        if (chunk == 0) chunk = data.empty() ? 1 : static_cast<unsigned>(data.size());
        for (size_t at = 0; at < data.size(); at += chunk) {
            // The last piece holds what is left: 2500 bytes in chunks of 1000 go out as 1000, 1000
            // and 500.
            unsigned n = static_cast<unsigned>(std::min<size_t>(chunk, data.size() - at));
            ASSERT_EQ(fs.WriteFile(w, data.data() + at, n), n);
        }
        // The returned position is 0 because a handle open for enciphered writing refuses to move;
        // the bytes already written stay counted.
        EXPECT_EQ(fs.SetFilePointer(w, 0, CFileSystem::FILE_BEGIN), 0u) << "written strictly in sequence";
        // The size counts plain bytes, without the 10 bytes of magic and header that the file on
        // disk also holds.
        EXPECT_EQ(fs.GetFileSize(w), data.size());
        fs.CloseFile(w);
    }
    std::string ReadCrypt(const char* name, unsigned piece, unsigned flags = CFileSystem::FLAG_DISK_CRYPT) {
        CFileSystem::FileHandle* h = fs.OpenFile(name, CFileSystem::GENERIC_READ, flags);
        if (!h) return "<none>";
        EXPECT_TRUE(fs.IsFileCrypt(h));
        std::string s;
        std::string buf(piece, '\0');
        unsigned n;
        while ((n = fs.ReadFile(h, &buf[0], piece)) > 0) s.append(buf.data(), n);
        // This holds for a cut file as well: the size is what can be delivered, not what was once
        // written.
        EXPECT_EQ(fs.GetFileSize(h), s.size());
        EXPECT_EQ(fs.SetFilePointer(h, 0, CFileSystem::FILE_CURRENT), s.size()) << "a read at the end stays at the end";
        fs.CloseFile(h);
        return s;
    }
    // Declared before fs and therefore destroyed after it, since Init hands fs the address of this
    // log.
    CaptureLog log;
    CFileSystem fs;
};

}  // namespace

TEST(Cipher, TransformIsUndoneForEveryLengthAndKeyStep) {
    // "Pelkor" exercises the running sum and the reversal, "AaBb" the additions
    // (the second character of a pair picks the step by its code modulo 3).
    const char* keys[] = {"Pelkor", "AaBbCc", "xy"};
    // By the rule above, the second characters of "Pelkor" are e, k and r, codes 101, 107 and 114,
    // with remainders 2, 2 and 0. In "AaBbCc" they are a, b and c with 1, 2 and 0, so between them
    // the keys reach each remainder.
    for (const char* key : keys) {
        unsigned L = static_cast<unsigned>(strlen(key));
        // Deciphering takes the key written backwards, "rokleP" for "Pelkor"; the caller has to
        // reverse it.
        std::string rev(key);
        std::reverse(rev.begin(), rev.end());
        // Length 0 must leave things alone, the small lengths leave little to reverse or sum, and
        // 255 and 256 lie on either side of what one byte can count.
        for (unsigned n : {0u, 1u, 2u, 3u, 6u, 255u, 256u, 1000u, kBlock}) {
            std::string plain = ImageLike(n, n + L);
            std::string b = plain;
            CCipher::StaticEncipher(reinterpret_cast<unsigned char*>(&b[0]), n, key, L);
            // One or two bytes may come out unchanged by chance or by the steps themselves, so a
            // visible change is demanded from three bytes on.
            if (n > 2) {
                EXPECT_TRUE(b != plain) << key << " " << n;
            }
            CCipher::StaticDecipher(reinterpret_cast<unsigned char*>(&b[0]), n, rev.c_str(), L);
            EXPECT_TRUE(b == plain) << key << " " << n;
        }
    }
    // The length takes part: a block undone with another length stays scrambled.
    std::string plain = "0123456789", b = plain;
    CCipher::StaticEncipher(reinterpret_cast<unsigned char*>(&b[0]), 10, "Pelkor", 6);
    CCipher::StaticDecipher(reinterpret_cast<unsigned char*>(&b[0]), 9, "rokleP", 6);
    EXPECT_NE(b.substr(0, 9), plain.substr(0, 9));
}

TEST(Cipher, RangesDecipheredInOnePassMatchThePlainBytes) {
    // Keys of every kind: the default, additions only, reversals and
    // differences mixed in both orders, and more differences than the one
    // pass takes (each second character picks the step by its code mod 3).
    std::vector<std::string> keys = {"Pelkor", "AaBbCc", "xy",     "ab",
                                     "aAbB",   "QbRcSb", "ababab", "cbcbcbcbcbcbcbcbcbcb"};
    // The seed is fixed, so each run builds the same keys and ranges and a failure can be
    // repeated. Unsigned arithmetic wraps by definition, and the shift drops the low bits, which
    // vary least in a generator of this kind.
    unsigned seed = 12345;
    auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int k = 0; k < 12; ++k) {
        std::string key;
        // Key lengths are even, from 2 + 2 * 0 = 2 to 2 + 2 * 7 = 16, and the characters run from
        // 33 to 126, the printable ASCII range without the blank.
        unsigned L = 2 + 2 * (next() % 8);
        for (unsigned i = 0; i < L; ++i) key += static_cast<char>(33 + next() % 94);
        keys.push_back(key);
    }
    for (const std::string& key : keys) {
        unsigned L = static_cast<unsigned>(key.size());
        std::string rev(key.rbegin(), key.rend());
        for (unsigned n : {1u, 5u, 71u, 72u, 73u, 100u, 257u, 1000u, 4097u, kBlock - 1, kBlock}) {
            std::string plain = ImageLike(n, n * 7 + L);
            std::string b = plain;
            CCipher::StaticEncipher(reinterpret_cast<unsigned char*>(&b[0]), n, key.c_str(), L);
            const unsigned char* src = reinterpret_cast<const unsigned char*>(b.data());
            std::string out(n, '\0');
            // The range form writes to a separate buffer and is told the block's full length
            // besides the range, because the length takes part in the transform.
            CCipher::StaticDecipherRange(reinterpret_cast<unsigned char*>(&out[0]), src, n, 0, n, rev.c_str(), L);
            ASSERT_TRUE(out == plain) << key << " " << n;
            // Pieces of every size that start anywhere, each byte of the ends alone.
            std::vector<std::pair<unsigned, unsigned>> ranges;
            // With n = 5 both loops list bytes 0 to 4, so a block shorter than 24 bytes is covered
            // twice, byte by byte.
            for (unsigned i = 0; i < std::min(n, 24u); ++i) ranges.push_back({i, 1});
            for (unsigned i = n - std::min(n, 24u); i < n; ++i) ranges.push_back({i, 1});
            for (int r = 0; r < 20; ++r) {
                // The start is below n and the count runs from 1 to n - from, so a range never
                // leaves its block: with n = 100 and from = 90 it has 1 to 10 bytes.
                unsigned from = next() % n;
                ranges.push_back({from, 1 + next() % (n - from)});
            }
            for (auto [from, count] : ranges) {
                // One guard byte stands on each side of the output, which starts at index 1; a
                // write outside the range would change a guard.
                std::string piece(count + 2, '#');
                CCipher::StaticDecipherRange(reinterpret_cast<unsigned char*>(&piece[1]), src, n, from, count,
                                             rev.c_str(), L);
                ASSERT_EQ(piece.substr(1, count), plain.substr(from, count)) << key << " " << n << " " << from;
                ASSERT_EQ('#', piece[0]);
                ASSERT_EQ('#', piece[count + 1]) << "nothing is written outside the range";
            }
            ASSERT_EQ(b, std::string(reinterpret_cast<const char*>(src), n)) << "the source is left as it was";
        }
    }
}

TEST(Cipher, KeySettingRefusesUnusableKeys) {
    EXPECT_STREQ(CCipher::StaticGetKey(), "Pelkor");
    // The second and fourth strings have an even length, so what rules them out is their bytes
    // above 127. A refused key leaves the current one in force.
    for (const char* bad : {"", "odd", "\xe4\xe4", "abc\x80"}) {
        EXPECT_FALSE(CCipher::StaticSetKey(bad)) << bad;
        EXPECT_STREQ(CCipher::StaticGetKey(), "Pelkor");
    }
    // Going two over the limit keeps the parity of MAX_KEY, so an even limit leaves the length as
    // the only ground for refusal.
    std::string tooLong(CCipher::MAX_KEY + 2, 'k');
    EXPECT_FALSE(CCipher::StaticSetKey(tooLong.c_str()));
    EXPECT_TRUE(CCipher::StaticSetKey("Zx12"));
    EXPECT_STREQ(CCipher::StaticGetKey(), "Zx12");
    EXPECT_TRUE(CCipher::StaticSetKey(nullptr));
    EXPECT_STREQ(CCipher::StaticGetKey(), "Pelkor");
}

TEST_F(CipherTest, FileLayoutAndBlockBoundaries) {
    struct Case {
        size_t plain;
        unsigned chunk;
    } cases[] = {{0, 0}, {kBlock, 0}, {kBlock * 5 / 2, 0}, {kBlock * 5 / 2, 1000}, {kBlock + 1, 7}};
    // The same name is reused, and the last case is shorter than the one before it, so its size
    // check also shows that the old content does not linger behind the new.
    for (const Case& c : cases) {
        std::string data = ImageLike(c.plain, static_cast<unsigned>(c.plain));
        WriteCrypt("f.hsc", data, c.chunk);
        std::string raw = ReadBytes("f.hsc");
        EXPECT_EQ(raw.size(), 10 + c.plain) << "magic, 6-byte header, blocks; nothing more";
        EXPECT_EQ(raw.substr(0, 4), "\xD3\xD0\xCB\xB4");
        EXPECT_TRUE(ReadCrypt("f.hsc", 1) == data) << c.plain;
        EXPECT_TRUE(ReadCrypt("f.hsc", 5000) == data) << c.plain;
    }
    // The last of two and a half blocks was transformed as a block of 16384.
    std::string data = ImageLike(kBlock * 5 / 2, 1);
    WriteCrypt("f.hsc", data);
    std::string raw = ReadBytes("f.hsc");
    // Block i starts at 10 + i * kBlock, so this takes the third, half-filled one. It is
    // deciphered by hand with its real length, which would fail had it been padded to a full
    // block.
    std::string last = raw.substr(10 + 2 * kBlock);
    ASSERT_EQ(last.size(), kBlock / 2);
    CCipher::StaticDecipher(reinterpret_cast<unsigned char*>(&last[0]), kBlock / 2, "rokleP", 6);
    EXPECT_TRUE(last == data.substr(2 * kBlock));
}

TEST_F(CipherTest, EveryPieceSizeReadsThePlainContentWithAnyKey) {
    // The default key is deciphered straight into the reader's buffer; a key
    // with more differences than one pass takes has its blocks done whole.
    EXPECT_TRUE(CCipher::StaticIsOnePassKey("rokleP", 6));
    EXPECT_FALSE(CCipher::StaticIsOnePassKey("bcbcbcbcbcbc", 12));
    std::string data = ImageLike(kBlock * 2 + 777, 9);
    for (const char* key : {"Pelkor", "cbcbcbcbcbcb"}) {
        ASSERT_TRUE(CCipher::StaticSetKey(key));
        WriteCrypt("k.hsc", data);
        for (unsigned piece : {1u, 7u, 4096u, 65536u}) EXPECT_TRUE(ReadCrypt("k.hsc", piece) == data) << key << " " << piece;
    }
}

TEST_F(CipherTest, ReadsAcrossBlocksAndMovesInPlainPositions) {
    std::string data = ImageLike(kBlock * 2 + 500, 4);
    WriteCrypt("f.hsc", data);
    CFileSystem::FileHandle* h = fs.OpenFile("f.hsc", CFileSystem::GENERIC_READ, CFileSystem::FLAG_DISK_CRYPT);
    ASSERT_NE(h, nullptr);
    std::string buf(2000, '\0');
    // The read starts 1000 bytes before the block boundary and takes 2000, so half comes from each
    // of two blocks that are deciphered separately.
    EXPECT_EQ(fs.SetFilePointer(h, kBlock - 1000, CFileSystem::FILE_BEGIN), kBlock - 1000);
    ASSERT_EQ(fs.ReadFile(h, &buf[0], 2000), 2000u);
    EXPECT_TRUE(buf == data.substr(kBlock - 1000, 2000));
    EXPECT_EQ(fs.SetFilePointer(h, -100, CFileSystem::FILE_END), data.size() - 100);
    ASSERT_EQ(fs.ReadFile(h, &buf[0], 2000), 100u);
    EXPECT_EQ(buf.substr(0, 100), data.substr(data.size() - 100));
    // The read before ended at the file's end, so this lands at size - kBlock, which is kBlock +
    // 500 in the second block. The cast comes before the minus because negating the unsigned value
    // would wrap.
    EXPECT_EQ(fs.SetFilePointer(h, -(int)kBlock, CFileSystem::FILE_CURRENT), data.size() - kBlock);
    ASSERT_EQ(fs.ReadFile(h, &buf[0], 10), 10u);
    EXPECT_EQ(buf.substr(0, 10), data.substr(data.size() - kBlock, 10));
    fs.CloseFile(h);
}

TEST_F(CipherTest, AnotherKeyCannotOpenTheFile) {
    ASSERT_TRUE(CCipher::StaticSetKey("Zx12"));
    WriteCrypt("f.hsc", "highscores");
    EXPECT_EQ(ReadCrypt("f.hsc", 3), "highscores");
    ASSERT_TRUE(CCipher::StaticSetKey(nullptr));
    log.text.clear();
    EXPECT_EQ(fs.OpenFile("f.hsc", CFileSystem::GENERIC_READ, CFileSystem::FLAG_DISK_CRYPT), nullptr);
    // Opened without asking for a form, the file must not be passed off as a plain one either.
    EXPECT_EQ(fs.OpenFile("f.hsc", CFileSystem::GENERIC_READ, CFileSystem::FLAG_DISK), nullptr);
    EXPECT_EQ(log.text, "") << "a wrong key is silent";
    EXPECT_EQ(fs.GetOpenFileCount(), 0);
}

TEST_F(CipherTest, TruncatedFilesFailOrReadShortWithoutHarm) {
    std::string data = ImageLike(kBlock + 300, 5);
    WriteCrypt("f.hsc", data);
    std::string raw = ReadBytes("f.hsc");
    // Seven bytes are the 4 of the magic and 3 of the 6 header bytes: recognised as enciphered,
    // but not complete enough to open.
    WriteBytes("head.hsc", raw.substr(0, 7));
    EXPECT_EQ(fs.OpenFile("head.hsc", CFileSystem::GENERIC_READ, CFileSystem::FLAG_DISK), nullptr) << "header cut";
    WriteBytes("magic.hsc", raw.substr(0, 3));
    EXPECT_EQ(ReadCrypt("magic.hsc", 10, CFileSystem::FLAG_DISK_CRYPT), "<none>") << "3 bytes are a plain file";

    // Cut inside the second block: the first block is intact; the rest is
    // undone with the wrong length, so it is delivered, but not as written.
    WriteBytes("cut.hsc", raw.substr(0, 10 + kBlock + 100));
    std::string got = ReadCrypt("cut.hsc", 4096);
    ASSERT_EQ(got.size(), kBlock + 100u);
    EXPECT_TRUE(got.substr(0, kBlock) == data.substr(0, kBlock));
}

TEST_F(CipherTest, EncipheredEntryOfAFarcArchive) {
    std::string data = ImageLike(kBlock * 3 + 17, 6);
    WriteCrypt("raw.bin", data);
    std::string raw = ReadBytes("raw.bin");
    CFarcWriter w;
    ASSERT_TRUE(w.AddFile("Data/scores.dat", raw.data(), raw.size()));
    ASSERT_TRUE(w.WriteFile(Path("data.arc").c_str()));
    // With the loose copy gone and Init run again, the file system takes in the archive, which did
    // not exist when SetUp ran.
    unlink(Path("raw.bin").c_str());
    ASSERT_TRUE(fs.Init(m_dir.c_str(), &log));
    EXPECT_TRUE(ReadCrypt("Data/scores.dat", 1, CFileSystem::FLAG_ARCHIVES) == data);

    CFileSystem::FileHandle* h = fs.OpenFile("Data/scores.dat", CFileSystem::GENERIC_READ, CFileSystem::FLAG_ARCHIVES);
    ASSERT_NE(h, nullptr);
    char buf[8];
    fs.SetFilePointer(h, kBlock * 2 + 3, CFileSystem::FILE_BEGIN);
    ASSERT_EQ(fs.ReadFile(h, buf, 8), 8u);
    EXPECT_EQ(std::string(buf, 8), data.substr(kBlock * 2 + 3, 8));
    // Moving back from the third block to the first makes the reader fetch and decipher a block it
    // has already left behind.
    fs.SetFilePointer(h, 1, CFileSystem::FILE_BEGIN);
    ASSERT_EQ(fs.ReadFile(h, buf, 8), 8u);
    EXPECT_EQ(std::string(buf, 8), data.substr(1, 8));
    fs.CloseFile(h);
}

TEST_F(CipherTest, MemoryImageOfAnEncipheredFile) {
    WriteCrypt("f.hsc", "abc");
    std::string raw = ReadBytes("f.hsc");
    CFileSystem::FileHandle* h = fs.OpenMemoryFile("m", raw.data(), static_cast<unsigned>(raw.size()), CFileSystem::FLAG_CRYPT);
    ASSERT_NE(h, nullptr);
    char buf[8];
    EXPECT_EQ(fs.ReadFile(h, buf, 8), 3u);
    EXPECT_EQ(std::string(buf, 3), "abc");
    fs.CloseFile(h);
    // The same bytes are refused when the caller insists on plain content, instead of being
    // delivered scrambled.
    EXPECT_EQ(fs.OpenMemoryFile("m", raw.data(), static_cast<unsigned>(raw.size()), CFileSystem::FLAG_PLAIN), nullptr);
}
