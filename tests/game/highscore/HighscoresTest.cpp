/*
 * Checks the highscore store in three layers: ranking in memory, the fixed 3880-byte image, and
 * the enciphered file on disk. Most tests begin with the same default tables, change them through
 * InsertSport or InsertTotal, and compare whole images, so a change to any stored field shows up.
 * The file tests run in a temporary directory with a file system of their own, and look at the raw
 * bytes as well as the loaded result. A recurring rule is that a failed load or save costs
 * nothing: the store keeps its contents, the file stays as it was, and damaged data is copied
 * aside.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/TextOutDevice.h"
#include "engine/fs/Cipher.h"
#include "engine/fs/FileSystem.h"
#include "engine/fs/SafeWrite.h"
#include "game/highscore/Highscores.h"

namespace {

const char* const kNames[7] = {"Ann", "Bob", "Cid", "Dee", "Eve", "Fay", "Gus"};
// The scores fall in steps of 100, so a test score such as 650 has one clear place: second,
// between 700 and 600.
const uint32_t kScores[7] = {700, 600, 500, 400, 300, 200, 100};

// With both ends of the multiplier range at 1.0 the drawn value is exactly 1.0, which makes images
// of two default stores identical.
void MakeDefaults(CHighscores& h) { h.SetDefaults(kNames, kScores, 1.0f, 1.0f); }

std::vector<uint32_t> SportScores(const CHighscores& h, int s) {
    std::vector<uint32_t> v;
    for (int k = 0; k < 7; ++k) v.push_back(h.GetSportEntry(s, k)->nScore);
    return v;
}

// Serialize writes into a buffer that the caller provides, so the vector has its full size
// beforehand.
std::vector<unsigned char> Image(const CHighscores& h) {
    std::vector<unsigned char> v(CHighscores::FILE_SIZE);
    h.Serialize(v.data());
    return v;
}

// Reads the lowest byte first, so the tests fix the byte order of the file whatever the machine
// uses. The top byte is cast to unsigned before its shift, since a value of 128 or more would not
// fit a signed int there.
uint32_t U32At(const std::vector<unsigned char>& v, size_t off) {
    return v[off] | v[off + 1] << 8 | v[off + 2] << 16 | static_cast<uint32_t>(v[off + 3]) << 24;
}

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// must tell the two apart use Exists.
std::string ReadBytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Writes past the engine's file layer, so the bytes land on disk without the cipher.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// Collects all messages in one string, so a test can search for a word or clear the string before
// the step it wants to look at.
class CaptureOut : public CTextOutDevice {
public:
    std::string text;

protected:
    void Serialize(FORMAT, const char* sz) override { text += sz; }
};

// A temporary base directory with a file system on it (which makes it the
// current directory, as in the game).
class HighscoreFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this buffer, so it has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/zanderly-hsc-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        // The working directory is noted before Init, because Init changes it.
        ASSERT_TRUE(getcwd(oldCwd, sizeof(oldCwd)));
        ASSERT_EQ(fs.Init(dir.c_str(), &log), 1);
    }
    void TearDown() override {
        // The file system is closed first and the old working directory restored, so that the
        // directory is no longer in use when it is deleted.
        fs.Exit();
        if (chdir(oldCwd) != 0) ADD_FAILURE();
        std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE();
    }
    // Writes an enciphered file holding `bytes` through the engine's layer.
    void WriteCrypt(const char* name, const std::string& bytes) {
        // FLAG_DISK_CRYPT makes the layer encipher what is written. This gives files that decipher
        // properly but hold wrong contents.
        CFileSystem::FileHandle* f = fs.OpenFile(name, CFileSystem::GENERIC_WRITE, CFileSystem::FLAG_DISK_CRYPT);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fs.WriteFile(f, bytes.data(), static_cast<unsigned>(bytes.size())), bytes.size());
        fs.CloseFile(f);
    }
    int Exists(const std::string& name) {
        struct stat st;
        return stat((dir + "/" + name).c_str(), &st) == 0;
    }

    std::string dir;
    char oldCwd[4096];
    CaptureOut log;
    CFileSystem fs;
};

}  // namespace

TEST(Highscores, DefaultsFillAllEightTables) {
    CHighscores h;
    MakeDefaults(h);
    for (int s = 0; s < 7; ++s)
        for (int k = 0; k < 7; ++k) {
            EXPECT_STREQ(h.GetSportEntry(s, k)->szName, kNames[k]);
            EXPECT_EQ(h.GetSportEntry(s, k)->nScore, kScores[k]);
        }
    for (int k = 0; k < 7; ++k) EXPECT_STREQ(h.GetTotalEntry(k)->szName, kNames[k]);
    EXPECT_STREQ(h.GetLastName(), "");
    EXPECT_EQ(h.GetTrainingPoints(), 0);
    // Valid indexes are 0 to 6 for sports and for places; the first index past the end gives null.
    EXPECT_EQ(h.GetSportEntry(7, 0), nullptr);
    EXPECT_EQ(h.GetTotalEntry(7), nullptr);
}

TEST(Highscores, MultiplierIsDrawnInItsRange) {
    CHighscores h;
    // The multiplier is random, so one draw would show little; 50 draws make a value outside the
    // range likely to be noticed.
    for (int i = 0; i < 50; ++i) {
        h.SetDefaults(kNames, kScores, 0.8f, 1.2f);
        EXPECT_GE(h.GetTrainingMultiplier(), 0.8f);
        EXPECT_LE(h.GetTrainingMultiplier(), 1.2f);
    }
}

// The returned rank counts from 1 and is -1 when the score does not make the table. A new entry
// pushes the lower ones down and the seventh drops out: 800 takes rank 1 and the 100 is gone.
TEST(Highscores, InsertSportRanksAndTies) {
    struct Case {
        uint32_t nPoints;
        int nRank;
        std::vector<uint32_t> after;
    } cases[] = {
        {800, 1, {800, 700, 600, 500, 400, 300, 200}},
        {500, 4, {700, 600, 500, 500, 400, 300, 200}},  // equal score goes after the older entry
        {101, 7, {700, 600, 500, 400, 300, 200, 101}},
        {100, -1, {700, 600, 500, 400, 300, 200, 100}},  // equal to the seventh: no entry
        {0, -1, {700, 600, 500, 400, 300, 200, 100}},
    };
    for (const Case& c : cases) {
        CHighscores h;
        MakeDefaults(h);
        EXPECT_EQ(h.InsertSport("New", 2, c.nPoints), c.nRank) << c.nPoints;
        EXPECT_EQ(SportScores(h, 2), c.after) << c.nPoints;
        EXPECT_EQ(SportScores(h, 1), SportScores(h, 6)) << "other tables untouched";
        EXPECT_STREQ(h.GetLastName(), "New") << "the name is kept even without an entry";
        if (c.nRank > 0) {
            EXPECT_STREQ(h.GetSportEntry(2, c.nRank - 1)->szName, "New");
        }
    }
}

TEST(Highscores, InsertTotalSumsWithWrapAndCutsLongNames) {
    CHighscores h;
    MakeDefaults(h);
    const uint32_t an[7] = {100, 100, 100, 100, 100, 100, 50};  // 650
    // The sum of 650 takes place 2, so the old 100 falls out and 200 becomes the last entry.
    EXPECT_EQ(h.InsertTotal("Tess", an), 2);
    EXPECT_EQ(h.GetTotalEntry(1)->nScore, 650u);
    EXPECT_EQ(h.GetTotalEntry(6)->nScore, 200u);

    // The sum is kept in 32 bits: 0xFFFFFFFF plus 1000 passes the top and leaves 999, which still
    // beats 700 and takes place 1.
    const uint32_t wrap[7] = {0xFFFFFFFFu, 1000, 0, 0, 0, 0, 0};  // 999 after the wrap
    std::string longName(100, 'x');
    EXPECT_EQ(h.InsertTotal(longName.c_str(), wrap), 1);
    EXPECT_EQ(h.GetTotalEntry(0)->nScore, 999u);
    // A name field has 64 bytes including the closing zero, so 63 of the 100 letters remain, in
    // the table and in the last name alike.
    EXPECT_EQ(strlen(h.GetTotalEntry(0)->szName), 63u);
    EXPECT_EQ(strlen(h.GetLastName()), 63u);
}

TEST(Highscores, FileImageHasTheFixedLayout) {
    CHighscores h;
    MakeDefaults(h);
    h.InsertSport("Sue", 3, 650);  // place 2 of sport 3
    const uint32_t an[7] = {1000, 0, 0, 0, 0, 0, 0};
    h.InsertTotal("Tom", an);  // place 1 of the total table; last name "Tom"
    h.SetTrainingPoints(-2);
    std::vector<unsigned char> v = Image(h);

    // An entry is a 64-byte name and a 4-byte score, 68 bytes; seven make a table of 476. Seven
    // sport tables end at 3332 and the total table at 3808. The last name takes 64 bytes, the
    // training points and the multiplier 4 each, which gives 3880.
    ASSERT_EQ(v.size(), 3880u);
    // Sport 3, second place: 1428 + 68 = 1496, with the score 64 bytes further on at 1560.
    size_t sue = 3 * 476 + 1 * 68;
    EXPECT_STREQ(reinterpret_cast<const char*>(&v[sue]), "Sue");
    EXPECT_EQ(U32At(v, sue + 64), 650u);
    for (size_t i = sue + 4; i < sue + 64; ++i) ASSERT_EQ(v[i], 0) << "bytes after the name are zero";
    EXPECT_STREQ(reinterpret_cast<const char*>(&v[3332]), "Tom");
    EXPECT_EQ(U32At(v, 3332 + 64), 1000u);
    // Tom's 1000 moved all the defaults down by one, so Gus dropped out and Fay holds the seventh
    // place.
    EXPECT_STREQ(reinterpret_cast<const char*>(&v[3332 + 6 * 68]), "Fay");
    EXPECT_STREQ(reinterpret_cast<const char*>(&v[3808]), "Tom");
    // Negative training points are stored in two's complement, so -2 reads as 0xFFFFFFFE.
    EXPECT_EQ(U32At(v, 3872), 0xFFFFFFFEu);
    float f;
    uint32_t bits = U32At(v, 3876);
    memcpy(&f, &bits, 4);
    EXPECT_EQ(f, 1.0f);

    CHighscores back;
    ASSERT_EQ(back.Deserialize(v.data(), v.size()), 1);
    // Comparing the images instead of single getters covers every stored byte of the round trip.
    EXPECT_EQ(Image(back), v);
    EXPECT_EQ(back.GetTrainingPoints(), -2);
}

TEST(Highscores, BadImagesLeaveTheStoreUnchanged) {
    CHighscores good;
    MakeDefaults(good);
    std::vector<unsigned char> img = Image(good);

    std::vector<std::vector<unsigned char>> bad;
    bad.push_back(std::vector<unsigned char>(img.begin(), img.begin() + 3879));  // short
    std::vector<unsigned char> longer = img;
    longer.push_back(0);
    bad.push_back(longer);
    std::vector<unsigned char> unterminated = img;
    // Fills the whole name field of the sixth place in sport 0, leaving no closing zero. Reading
    // such a name as a string would run on into the score.
    memset(&unterminated[5 * 68], 'A', 64);
    bad.push_back(unterminated);
    std::vector<unsigned char> nanMult = img;
    float fNan = std::nanf("");
    // The size and the names are right here; only the multiplier is not a number, so the values
    // themselves must be checked too.
    memcpy(&nanMult[3876], &fNan, 4);
    bad.push_back(nanMult);

    for (size_t i = 0; i < bad.size(); ++i) {
        CHighscores h;
        h.SetDefaults(kNames, kScores, 1.0f, 1.0f);
        // This entry makes the store differ from the bad images, which were built from plain
        // defaults. Without it, a load that copied data before refusing it could go unnoticed.
        h.InsertSport("Keep", 0, 999);
        std::vector<unsigned char> before = Image(h);
        EXPECT_EQ(h.Deserialize(bad[i].data(), bad[i].size()), 0) << i;
        EXPECT_EQ(Image(h), before) << i;
    }
}

TEST_F(HighscoreFileTest, SaveAndLoadRoundTripThroughTheCipher) {
    CHighscores h;
    MakeDefaults(h);
    h.InsertSport("Zoe", 5, 450);
    ASSERT_EQ(h.Save(&fs, "Zanderly.hsc", &log), 1);
    EXPECT_FALSE(h.IsModified());
    // The save goes through a temporary file, and none may be left once it has succeeded.
    EXPECT_FALSE(Exists("Zanderly.hsc.tmp"));

    std::string raw = ReadBytes(dir + "/Zanderly.hsc");
    ASSERT_GE(raw.size(), 4u);
    EXPECT_TRUE(CCipher::StaticIsMagic(reinterpret_cast<const unsigned char*>(raw.data())));
    EXPECT_EQ(raw.find("Zoe"), std::string::npos) << "names are not stored in the clear";

    CHighscores back;
    ASSERT_EQ(back.Load(&fs, "Zanderly.hsc", &log), 1);
    EXPECT_EQ(Image(back), Image(h));
    EXPECT_FALSE(back.WasDamaged());
}

// Whether the file holds the tables, which lets the exit skip a needless save.
TEST_F(HighscoreFileTest, SavedStateFollowsTheFile) {
    CHighscores h;
    MakeDefaults(h);
    EXPECT_FALSE(h.IsSaved()) << "fresh defaults are in no file";
    EXPECT_EQ(h.Load(&fs, "Zanderly.hsc", &log), 0);
    EXPECT_FALSE(h.IsSaved()) << "a missing file holds nothing";
    ASSERT_EQ(h.Save(&fs, "Zanderly.hsc", &log), 1);
    EXPECT_TRUE(h.IsSaved());
    h.InsertSport("Zoe", 5, 450);
    EXPECT_FALSE(h.IsSaved());

    CHighscores back;
    MakeDefaults(back);
    ASSERT_EQ(back.Load(&fs, "Zanderly.hsc", &log), 1);
    EXPECT_TRUE(back.IsSaved());
    back.SetTrainingPoints(back.GetTrainingPoints() + 1);
    EXPECT_FALSE(back.IsSaved());
    std::vector<unsigned char> img = Image(h);
    ASSERT_EQ(back.Deserialize(img.data(), img.size()), 1);
    // Deserialize has no file to match, so even a successful call clears the saved state that Load
    // had set.
    EXPECT_FALSE(back.IsSaved()) << "contents taken from memory";
}

TEST_F(HighscoreFileTest, MissingFileKeepsTheDefaultsQuietly) {
    CHighscores h;
    MakeDefaults(h);
    std::vector<unsigned char> before = Image(h);
    // A missing file is the normal case on a first start: Load returns 0, as it does for a damaged
    // one, but WasDamaged stays false and no copy is made.
    EXPECT_EQ(h.Load(&fs, "Zanderly.hsc", &log), 0);
    EXPECT_EQ(Image(h), before);
    EXPECT_FALSE(h.WasDamaged());
    EXPECT_FALSE(Exists("Zanderly.hsc.damaged"));
}

TEST_F(HighscoreFileTest, UnusableFilesFallBackToDefaultsAndAreKept) {
    CHighscores other;
    other.SetDefaults(kNames, kScores, 1.0f, 1.0f);
    other.InsertSport("Other", 0, 5000);
    std::vector<unsigned char> full = Image(other);
    std::string fullBytes(full.begin(), full.end());

    // The cases fail at different points: the first is a correct image without encipherment, the
    // second has only 1000 of the 3880 bytes, the third has the right size but names without a
    // closing zero, and the last is neither enciphered nor an image.
    struct Case {
        const char* what;
        int bCrypt;
        std::string content;
    } cases[] = {
        {"plain copy of a valid image", 0, fullBytes},
        {"enciphered but truncated", 1, fullBytes.substr(0, 1000)},
        {"enciphered, damaged name field", 1, std::string(3880, 'Q')},
        {"garbage", 0, std::string("not a highscore file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy of the previous case must go first, or this one would be saved under the next
        // free name and the comparison below would read the old bytes.
        remove((dir + "/Zanderly.hsc.damaged").c_str());
        if (c.bCrypt)
            WriteCrypt("Zanderly.hsc", c.content);
        else
            WriteBytes(dir + "/Zanderly.hsc", c.content);
        // For the enciphered cases the bytes on disk differ from the content given above, so the
        // copy is compared with what the file really holds.
        std::string onDisk = ReadBytes(dir + "/Zanderly.hsc");

        CHighscores h;
        MakeDefaults(h);
        std::vector<unsigned char> defaults = Image(h);
        log.text.clear();
        EXPECT_EQ(h.Load(&fs, "Zanderly.hsc", &log), 0);
        EXPECT_EQ(Image(h), defaults);
        EXPECT_TRUE(h.WasDamaged());
        EXPECT_NE(log.text.find("damaged"), std::string::npos);
        EXPECT_EQ(ReadBytes(dir + "/Zanderly.hsc.damaged"), onDisk);
        EXPECT_EQ(ReadBytes(dir + "/Zanderly.hsc"), onDisk) << "loading never rewrites the file";
    }
}

TEST_F(HighscoreFileTest, ForeignKeyIsTreatedAsDamaged) {
    CHighscores h;
    MakeDefaults(h);
    ASSERT_EQ(CCipher::StaticSetKey("OtherKey"), 1);
    ASSERT_EQ(h.Save(&fs, "Zanderly.hsc", &log), 1);
    // The key is shared by the whole program, so it is put back before loading; the file was
    // written with a key that no longer applies.
    CCipher::StaticSetKey(CCipher::ms_szDefaultKey);
    CHighscores back;
    MakeDefaults(back);
    EXPECT_EQ(back.Load(&fs, "Zanderly.hsc", &log), 0);
    EXPECT_TRUE(back.WasDamaged());
    EXPECT_TRUE(Exists("Zanderly.hsc.damaged"));
}

TEST_F(HighscoreFileTest, SecondDamagedFileGetsItsOwnCopy) {
    WriteBytes(dir + "/Zanderly.hsc", "first");
    CHighscores a;
    a.Load(&fs, "Zanderly.hsc", &log);
    a.Load(&fs, "Zanderly.hsc", &log);  // the same bytes again: no second copy
    EXPECT_FALSE(Exists("Zanderly.hsc.damaged-2"));
    // Different bytes must not replace the first copy, so they go to a name with a number, and
    // both damaged files are kept.
    WriteBytes(dir + "/Zanderly.hsc", "second");
    a.Load(&fs, "Zanderly.hsc", &log);
    EXPECT_EQ(ReadBytes(dir + "/Zanderly.hsc.damaged"), "first");
    EXPECT_EQ(ReadBytes(dir + "/Zanderly.hsc.damaged-2"), "second");
}

// A name of the copy that cannot be read (here a directory) is no copy of the
// damaged file, even of an empty one: its bytes go to the next name.
TEST_F(HighscoreFileTest, AnUnreadableCopyIsNotTakenForTheSame) {
    // An empty file is the hardest case: a read that fails and yields no bytes would look equal to
    // it.
    WriteBytes(dir + "/Zanderly.hsc", "");
    ASSERT_EQ(mkdir((dir + "/Zanderly.hsc.damaged").c_str(), 0755), 0);
    char copy[256];
    // The name that was finally used comes back in the buffer, without the directory.
    ASSERT_EQ(fs.CopyAside("Zanderly.hsc", ".damaged", copy, sizeof(copy)), 1);
    EXPECT_STREQ(copy, "Zanderly.hsc.damaged-2");
    EXPECT_TRUE(Exists("Zanderly.hsc.damaged-2"));
}

TEST_F(HighscoreFileTest, FailedSaveLeavesTheOldFileWhole) {
    CHighscores h;
    MakeDefaults(h);
    h.InsertSport("Old", 0, 650);
    ASSERT_EQ(h.Save(&fs, "Zanderly.hsc", &log), 1);
    std::string before = ReadBytes(dir + "/Zanderly.hsc");

    // The new file does not reach the disk (an I/O error on sync).
    CSafeWrite::StaticInjectFault(CSafeWrite::STEP_SYNC, EIO);
    // In memory 690 takes place 2 and pushes Old to place 3. The file must still have Old in place
    // 2, which the load at the end confirms.
    h.InsertSport("New", 0, 690);
    EXPECT_EQ(h.Save(&fs, "Zanderly.hsc", &log), 0);
    EXPECT_EQ(fs.GetLastWriteError(), EIO);
    // The entry stays marked as modified, so a later save can still write it.
    EXPECT_TRUE(h.IsModified()) << "the unsaved result is still pending";
    EXPECT_EQ(ReadBytes(dir + "/Zanderly.hsc"), before);
    CHighscores back;
    ASSERT_EQ(back.Load(&fs, "Zanderly.hsc", &log), 1);
    EXPECT_STREQ(back.GetSportEntry(0, 1)->szName, "Old");
}
