/*
 * Archives packed in memory by CFarcWriter are opened with CFarc and read through CFarcFile, and
 * names, content, positions and damage are compared with what went in. A fixed Sample serves the
 * ordinary cases. For broken archives, Raw assembles header and records by hand, or a good image
 * is packed, probed for where its entry lies and changed at chosen bytes. The recurring rule is
 * that damage shows as a refused open or a read of 0 bytes, with IsDamaged telling it from a
 * normal end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/fs/Farc.h"
#include "engine/fs/FarcFormat.h"
#include "engine/fs/FarcWriter.h"
#include "tests/engine/fs/FsTestUtil.h"

namespace {

// Packing does not use the writer up: a second call on the same one gives the same bytes, as the
// determinism test checks.
std::string Pack(CFarcWriter& w) {
    CTArray<unsigned char> out;
    EXPECT_TRUE(w.Write(out));
    return ToString(out);
}

// A read of 0 ends the loop at the entry's end and at damage alike, so a caller that cares must
// check the length or IsDamaged.
std::string ReadAll(CFarc::CFarcFile* f) {
    std::string s;
    char buf[1000];
    unsigned int n;
    while ((n = f->Read(buf, sizeof(buf))) > 0) s.append(buf, n);
    return s;
}

// Holds a large file that takes many reads, an empty one, one in the root, one in a second top
// directory and a directory without files. The content stays in big so that tests can compare
// against it.
struct Sample {
    std::string big = ImageLike(300000, 1);
    CFarcWriter w;
    Sample() {
        w.AddFile("root.txt", "hello", 5);
        w.AddFile("Data/Surfaces/UI/Head.tga", big.data(), big.size());
        w.AddFile("Data/Sounds/empty.ogg", "", 0);
        w.AddFile("data2/x.cfg", "x=1", 3);
        w.AddDirectory("Data/Empty/Dir");
    }
};

}  // namespace

// "\xff\x01z" is there for its jumps: the differences between neighbouring characters go far down
// and up again, so the coding has to wrap within a byte. Neither form is terminated, hence the
// explicit lengths.
TEST(FarcFormat, NamesRoundTripThroughTheBiasAndDeltas) {
    const char* names[] = {"a", "Head.tga", "\xff\x01z", "AS_Amb-RN.ogg"};
    for (const char* n : names) {
        size_t len = strlen(n);
        unsigned char coded[64];
        char back[64];
        CFarcFormat::StaticEncodeName(n, len, coded);
        EXPECT_EQ(coded[0], static_cast<unsigned char>(n[0] - CFarcFormat::NAME_BIAS));
        CFarcFormat::StaticDecodeName(coded, len, back);
        EXPECT_EQ(std::string(back, len), n);
    }
}

TEST(FarcWriter, RefusesNamesItCannotStore) {
    const char* bad[] = {"", "/abs", "a/../b", "..", ".", "a//b", "a/", "c:x", "a\\b", "x/./y", "tab\there"};
    CFarcWriter w;
    // A refused name must leave no trace, which the count of 0 below confirms for the whole list.
    for (const char* n : bad) EXPECT_FALSE(w.AddFile(n, "1", 1)) << n;
    EXPECT_EQ(w.GetFileCount(), 0);
    // One character over the limit, made of a letter that is fine in itself, so the length is what
    // gets refused.
    std::string longName(CFarcFormat::MAX_PATH + 1, 'a');
    EXPECT_FALSE(w.AddFile(longName.c_str(), "1", 1));

    ASSERT_TRUE(w.AddFile("Dir/File.txt", "1", 1));
    EXPECT_FALSE(w.AddFile("dir/file.TXT", "2", 1)) << "lookups ignore case, so this would be shadowed";
    EXPECT_FALSE(w.AddFile("Dir", "3", 1)) << "a file where a directory is";
    EXPECT_FALSE(w.AddFile("Dir/File.txt/inner", "4", 1)) << "a directory where a file is";
    EXPECT_FALSE(w.AddDirectory("Dir/File.txt"));
    // Four refused additions later the count is still 1, so a failed call does not leave half an
    // entry behind.
    EXPECT_EQ(w.GetFileCount(), 1);
}

TEST(FarcWriter, OutputIsDeterministicWhateverTheOrderOfAdding) {
    CFarcWriter a, b;
    a.AddFile("z/b.txt", "bb", 2);
    a.AddFile("a.txt", "aaaa", 4);
    a.AddFile("z/a.txt", "ab", 2);
    b.AddFile("z/a.txt", "ab", 2);
    b.AddFile("a.txt", "aaaa", 4);
    b.AddFile("z/b.txt", "bb", 2);
    std::string pa = Pack(a);
    EXPECT_EQ(pa, Pack(b));
    // Packing the same writer again must not append to or reorder what it holds.
    EXPECT_EQ(pa, Pack(a));
    EXPECT_EQ(pa.substr(0, 4), "FARC");
}

TEST(FarcWriter, DirectoriesDifferingInCaseBecomeOne) {
    CFarcWriter a, b;
    a.AddFile("data/global.cfg", "g", 1);
    a.AddFile("Data/Surfaces/x.spr", "x", 1);
    b.AddFile("Data/Surfaces/x.spr", "x", 1);
    b.AddFile("data/global.cfg", "g", 1);
    std::string img = Pack(a);
    EXPECT_EQ(img, Pack(b));
    CFarc farc;
    ASSERT_TRUE(farc.OpenMemory(img.data(), static_cast<unsigned>(img.size()), "m"));
    // The two directories are Data and Data/Surfaces. Whichever spelling was added first, "Data"
    // is the one kept, which is why both images are equal.
    EXPECT_EQ(farc.GetDirCount(), 2);
    EXPECT_STREQ(farc.GetFilePath(farc.FindFile("data/global.cfg")), "Data/global.cfg");
    EXPECT_TRUE(farc.ContainsFile("data/surfaces/x.spr"));
}

TEST(Farc, ReadsWhatTheWriterPacked) {
    Sample s;
    std::string img = Pack(s.w);
    CFarc farc;
    ASSERT_TRUE(farc.OpenMemory(img.data(), static_cast<unsigned>(img.size()), "mem.arc"));
    // Directories are not counted, including the one without files; the empty file is.
    EXPECT_EQ(farc.GetFileCount(), 4);
    // Full directory paths come from the parent chains.
    for (const char* d : {"Data", "Data/Surfaces", "Data/Surfaces/UI", "Data/Empty/Dir", "data2"})
        EXPECT_TRUE(farc.ContainsDir(d)) << d;
    EXPECT_FALSE(farc.ContainsDir("Data/Surfaces/UI/Head.tga"));

    // The caller owns the reader that OpenFile returns, so it goes straight into a unique_ptr.
    std::unique_ptr<CFarc::CFarcFile> f(farc.OpenFile("Data/Surfaces/UI/Head.tga"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->GetSize(), s.big.size());
    EXPECT_TRUE(ReadAll(f.get()) == s.big);

    std::unique_ptr<CFarc::CFarcFile> root(farc.OpenFile("root.txt"));
    ASSERT_TRUE(root);
    EXPECT_EQ(ReadAll(root.get()), "hello");

    std::unique_ptr<CFarc::CFarcFile> empty(farc.OpenFile("Data/Sounds/empty.ogg"));
    ASSERT_TRUE(empty);
    char c;
    EXPECT_EQ(empty->GetSize(), 0u);
    EXPECT_EQ(empty->Read(&c, 1), 0u);
    // A missing entry gives null, unlike an empty one, which opens and has size 0.
    EXPECT_EQ(farc.OpenFile("Data/Sounds/missing.ogg"), nullptr);
}

TEST(Farc, LookupsAreNormalised) {
    Sample s;
    std::string img = Pack(s.w);
    CFarc farc;
    ASSERT_TRUE(farc.OpenMemory(img.data(), static_cast<unsigned>(img.size()), "mem.arc"));
    const char* same[] = {"Data/Surfaces/UI/Head.tga", "Data\\Surfaces\\UI\\Head.tga", "/Data/Surfaces/UI/Head.tga",
                          "data/surfaces/ui/HEAD.TGA", "//Data/Surfaces/UI/Head.tga//"};
    // The first spelling is the stored one; the others differ in slashes, case and surplus
    // separators at the ends, and must lead to the same index.
    int idx = farc.FindFile(same[0]);
    ASSERT_GE(idx, 0);
    for (const char* n : same) {
        EXPECT_EQ(farc.FindFile(n), idx) << n;
        EXPECT_TRUE(farc.ContainsFile(n)) << n;
    }
    EXPECT_TRUE(farc.ContainsDir("\\data\\SURFACES\\"));
    // Lookups need the full path, so a file name alone does not find an entry in a subdirectory.
    EXPECT_FALSE(farc.ContainsFile("Head.tga"));
}

TEST(Farc, EntryReaderMovesLikeAFile) {
    Sample s;
    std::string img = Pack(s.w);
    CFarc farc;
    ASSERT_TRUE(farc.OpenMemory(img.data(), static_cast<unsigned>(img.size()), "mem.arc"));
    std::unique_ptr<CFarc::CFarcFile> f(farc.OpenFile("Data/Surfaces/UI/Head.tga"));
    ASSERT_TRUE(f);
    const unsigned size = static_cast<unsigned>(s.big.size());
    char buf[16];

    // Method 0 counts from the start, 1 from the current position and 2 from the end, so this
    // lands on 300000 - 10 = 299990 and the read of 16 gets 10.
    EXPECT_EQ(f->Seek(-10, 2), size - 10);
    ASSERT_EQ(f->Read(buf, sizeof(buf)), 10u);
    EXPECT_EQ(std::string(buf, 10), s.big.substr(size - 10));

    EXPECT_EQ(f->Seek(size + 1000, 0), size) << "past the end positions at the end";
    EXPECT_EQ(f->Read(buf, sizeof(buf)), 0u);

    EXPECT_EQ(f->Seek(100000, 0), 100000u) << "backwards unpacks again";
    ASSERT_EQ(f->Read(buf, 8), 8u);
    EXPECT_EQ(std::string(buf, 8), s.big.substr(100000, 8));
    // The 8 bytes just read moved the position to 100008, and 70000 more make 170008.
    EXPECT_EQ(f->Seek(70000, 1), 170008u) << "forwards from the current position";
    ASSERT_EQ(f->Read(buf, 8), 8u);
    EXPECT_EQ(std::string(buf, 8), s.big.substr(170008, 8));
    EXPECT_EQ(f->Seek(0, 7), 0u) << "unknown method";
    // The return of 0 signals failure, not a move to the start: the position is still 170008 + 8 =
    // 170016.
    EXPECT_EQ(f->GetPosition(), 170016u);
}

TEST(Farc, TwoReadersOfOneArchiveFileKeepTheirOwnPlace) {
    Sample s;
    std::string img = Pack(s.w);
    // A writable array is needed because mkstemp replaces the X characters in place.
    char tmpl[] = "/tmp/zanderly-farc-XXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, img.data(), img.size()), static_cast<ssize_t>(img.size()));
    close(fd);

    CFarc farc;
    ASSERT_TRUE(farc.Open(tmpl));
    std::unique_ptr<CFarc::CFarcFile> a(farc.OpenFile("Data/Surfaces/UI/Head.tga"));
    std::unique_ptr<CFarc::CFarcFile> b(farc.OpenFile("data2/x.cfg"));
    ASSERT_TRUE(a && b);
    std::string ga, gb;
    char buf[70000];
    // Reader a gets four times 70000, then 20000, then nothing, 300000 in total. Reader b takes
    // one byte in each of the first three rounds. Alternating them would mix up the data if they
    // relied on one shared file position.
    for (int i = 0; i < 6; ++i) {
        unsigned n = a->Read(buf, sizeof(buf));
        ga.append(buf, n);
        n = b->Read(buf, 1);
        gb.append(buf, n);
    }
    EXPECT_TRUE(ga == s.big.substr(0, ga.size()));
    EXPECT_EQ(ga.size(), 300000u);
    EXPECT_EQ(gb, "x=1");
    // The shared file outlives the archive object for readers still open.
    farc.Close();
    // The reader stood at the end, so going back to 5 has to fetch packed data from the file
    // again, after the archive object has been closed.
    EXPECT_EQ(a->Seek(5, 0), 5u);
    ASSERT_EQ(a->Read(buf, 3), 3u);
    EXPECT_EQ(std::string(buf, 3), s.big.substr(5, 3));
    unlink(tmpl);
}

namespace {

// A hand-made archive: header, then records as given.
struct Raw {
    std::string s;
    // The magic goes in first, then the directory and file counts. The counts are taken as given
    // and need not match the records that follow.
    Raw(uint32_t d, uint32_t f) : s("FARC") { U32(d); U32(f); }
    Raw& U32(uint32_t v) {
        unsigned char b[4];
        CFarcFormat::StaticPutU32(b, v);
        s.append(reinterpret_cast<char*>(b), 4);
        return *this;
    }
    // Stores the length, then the name in its coded form, so the reader's decoding applies to
    // hand-made records too.
    Raw& Name(const std::string& n) {
        U32(static_cast<uint32_t>(n.size()));
        std::string c(n.size(), '\0');
        CFarcFormat::StaticEncodeName(n.data(), n.size(), reinterpret_cast<unsigned char*>(&c[0]));
        s += c;
        return *this;
    }
    Raw& Pad(size_t n) { s.append(n, '\0'); return *this; }
};

}  // namespace

TEST(Farc, DamagedArchivesAreRefusedCleanly) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A directory record is a name and the index of its parent; a file record is a name, a
    // directory index and three numbers. In the parent cycle, a names directory 1, which is b, and
    // b names directory 0, which is a, so following the parents would never reach the root. Counts
    // and lengths near 4 GB must be held against the bytes present before they are used.
    Case cases[] = {
        {"empty", ""},
        {"short header", "FARC\1\0\0"},
        {"wrong magic", Raw(0, 0).s.replace(0, 4, "FARK")},
        {"directory count beyond the file", Raw(0x7FFFFFFF, 0).Pad(64).s},
        {"file count beyond the file", Raw(0, 0xFFFFFFFF).Pad(64).s},
        {"name length of 4 GB", Raw(1, 0).U32(0xFFFFFFFF).Pad(64).s},
        {"name longer than the file", Raw(0, 1).U32(500).Pad(30).s},
        {"parent cycle", Raw(2, 0).Name("a").U32(1).Name("b").U32(0).s},
        {"self parent", Raw(1, 0).Name("a").U32(0).s},
        {"parent out of range", Raw(1, 0).Name("a").U32(7).s},
        {"directory index out of range", Raw(0, 1).Name("f").U32(3).U32(0).U32(0).U32(0).s},
        {"truncated file record", Raw(0, 1).Name("f").U32(0xFFFFFFFF).U32(1).Pad(3).s},
    };
    for (const Case& c : cases) {
        CFarc farc;
        EXPECT_FALSE(farc.OpenMemory(c.bytes.data(), static_cast<unsigned>(c.bytes.size()), "bad.arc")) << c.what;
        // A refused open leaves an empty archive rather than the records read before the fault.
        EXPECT_EQ(farc.GetFileCount(), 0) << c.what;
        EXPECT_EQ(farc.OpenFile("f"), nullptr) << c.what;
    }
}

TEST(Farc, FileRecordInTheRootIsFoundByItsBareName) {
    Raw r(0, 1);
    // 0xFFFFFFFF in the directory field stands for the root. The three numbers are 0 because only
    // the lookup is tested and no data is read.
    r.Name("Loose.cfg").U32(0xFFFFFFFF).U32(0).U32(0).U32(0);
    CFarc farc;
    ASSERT_TRUE(farc.OpenMemory(r.s.data(), static_cast<unsigned>(r.s.size()), "m"));
    EXPECT_TRUE(farc.ContainsFile("loose.cfg"));
}

TEST(Farc, BadEntryDataDeliversWhatItCanThenNothing) {
    std::string payload = ImageLike(200000, 3);
    CFarcWriter w;
    w.AddFile("a.bin", payload.data(), payload.size());
    std::string img = Pack(w);
    // The intact image is opened once to learn where the entry lies; the blocks below change
    // copies of that image at places computed from it.
    CFarc probe;
    ASSERT_TRUE(probe.OpenMemory(img.data(), static_cast<unsigned>(img.size()), "m"));
    const CFarc::Entry e = *probe.GetEntry(0);

    {  // Offset past the end of the archive: the entry is unreadable.
        std::string bad = img;
        // With a single entry the data starts right behind its record, whose last field is the
        // offset, so that field sits 4 bytes before the data. The archive itself still opens,
        // since a bad offset spoils only its own entry.
        unsigned char* rec = reinterpret_cast<unsigned char*>(&bad[e.nOffset - 4]);
        CFarcFormat::StaticPutU32(rec, static_cast<uint32_t>(img.size()));
        CFarc farc;
        ASSERT_TRUE(farc.OpenMemory(bad.data(), static_cast<unsigned>(bad.size()), "m"));
        EXPECT_EQ(farc.OpenFile("a.bin"), nullptr);
    }
    {  // Corrupt deflate data in the middle: never more than the record
       // says, the undamaged start intact, then nothing.
        std::string bad = img;
        // Overwrites 64 bytes from the middle of the packed data. Reading starts at the front, so
        // the first 1000 plain bytes must come out right before the fault is met.
        for (size_t i = e.nOffset + e.nPacked / 2; i < e.nOffset + e.nPacked / 2 + 64; ++i) bad[i] = '\x55';
        CFarc farc;
        ASSERT_TRUE(farc.OpenMemory(bad.data(), static_cast<unsigned>(bad.size()), "m"));
        std::unique_ptr<CFarc::CFarcFile> f(farc.OpenFile("a.bin"));
        ASSERT_TRUE(f);
        std::string got = ReadAll(f.get());
        EXPECT_LE(got.size(), payload.size());
        EXPECT_TRUE(got.substr(0, 1000) == payload.substr(0, 1000));
        char c;
        EXPECT_EQ(f->Read(&c, 1), 0u);
    }
    {  // A broken zlib header is a data error: no bytes, and no moves either.
        std::string bad = img;
        // The low four bits of a zlib stream's first byte name the method, and 8 means deflate.
        // Here they are 2, so decoding fails before it yields a byte.
        bad[e.nOffset] = '\x12';
        CFarc farc;
        ASSERT_TRUE(farc.OpenMemory(bad.data(), static_cast<unsigned>(bad.size()), "m"));
        std::unique_ptr<CFarc::CFarcFile> f(farc.OpenFile("a.bin"));
        ASSERT_TRUE(f);
        char buf[16];
        EXPECT_EQ(f->Read(buf, sizeof(buf)), 0u);
        EXPECT_EQ(f->Seek(10, 0), 0u);
        EXPECT_EQ(f->Read(buf, sizeof(buf)), 0u);
    }
    {  // An archive cut short inside the data: the tail is simply missing.
        // The records are complete but two thirds of the data is gone, so the archive opens and
        // the entry, which would run past the end, does not.
        std::string cut = img.substr(0, e.nOffset + e.nPacked / 3);
        CFarc farc;
        ASSERT_TRUE(farc.OpenMemory(cut.data(), static_cast<unsigned>(cut.size()), "m"));
        EXPECT_EQ(farc.OpenFile("a.bin"), nullptr);
    }
    {  // A record claiming more than deflate can expand to is not trusted.
        std::string bad = img;
        // The unpacked size is stored 12 bytes before the data, ahead of the packed size and the
        // offset.
        unsigned char* rec = reinterpret_cast<unsigned char*>(&bad[e.nOffset - 12]);
        // Deflate expands by a factor of about 1032 at the most, so 1100 times the packed size
        // cannot be true, and the open can refuse it without unpacking.
        CFarcFormat::StaticPutU32(rec, e.nPacked * 1100);
        CFarc farc;
        ASSERT_TRUE(farc.OpenMemory(bad.data(), static_cast<unsigned>(bad.size()), "m"));
        EXPECT_EQ(farc.OpenFile("a.bin"), nullptr);
    }
    {  // A record claiming less than the stream holds: the entry is damaged,
       // never silently cut.
        std::string bad = img;
        unsigned char* rec = reinterpret_cast<unsigned char*>(&bad[e.nOffset - 12]);
        CFarcFormat::StaticPutU32(rec, 1000);
        CFarc farc;
        ASSERT_TRUE(farc.OpenMemory(bad.data(), static_cast<unsigned>(bad.size()), "m"));
        std::unique_ptr<CFarc::CFarcFile> f(farc.OpenFile("a.bin"));
        ASSERT_TRUE(f);
        std::string buf(1000, '\0');
        // The read asks for exactly the claimed 1000 bytes, and the stream still has data at that
        // point. The read that reaches the claimed end therefore returns 0 instead of 1000
        // plausible bytes.
        EXPECT_EQ(f->Read(&buf[0], 1000), 0u);
        EXPECT_TRUE(f->IsDamaged());
    }
}

// Any single flipped byte of an entry's packed data, the Adler-32 trailer
// included, is caught by the read that delivers the entry's end: whether the
// entry is read whole, or in pieces whose last one reaches the end, or moved
// over to its end. (The last deflate byte is left out: its padding bits carry
// nothing.)
TEST(Farc, EveryFlippedByteOfAnEntryIsCaughtAtItsEnd) {
    std::string payload = ImageLike(20000, 5);
    CFarcWriter w;
    w.AddFile("a.bin", payload.data(), payload.size());
    w.AddFile("empty.bin", "", 0);
    std::string img = Pack(w);
    CFarc probe;
    ASSERT_TRUE(probe.OpenMemory(img.data(), static_cast<unsigned>(img.size()), "m"));
    const CFarc::Entry e = *probe.GetEntry(0);
    // Entry 1 is the empty file. Its packed form still has bytes, which is what lets the later
    // block damage it.
    const CFarc::Entry empty = *probe.GetEntry(1);
    // With more than 40 packed bytes, the positions at a third and a half stay clear of the first
    // three bytes and of the trailer.
    ASSERT_GT(e.nPacked, 40u);

    enum { WHOLE, PIECES, SEEK_TO_END };
        // Bytes 0 and 1 are the zlib header and byte 2 begins the deflate data. The last four hold
        // the checksum of the plain bytes.
        std::vector<unsigned> where = {0, 1, 2, e.nPacked / 3, e.nPacked / 2};
    for (unsigned k = e.nPacked - 4; k < e.nPacked; ++k) where.push_back(k);  // the trailer
    for (unsigned at : where) {
        // The masks flip the lowest bit, the highest bit and the whole byte.
        for (unsigned char mask : {0x01, 0x80, 0xFF}) {
            std::string bad = img;
            bad[e.nOffset + at] = static_cast<char>(bad[e.nOffset + at] ^ mask);
            CFarc farc;
            ASSERT_TRUE(farc.OpenMemory(bad.data(), static_cast<unsigned>(bad.size()), "m"));
            // Each way of reading gets a fresh reader, because damage found by one stays with that
            // reader.
            for (int how : {WHOLE, PIECES, SEEK_TO_END}) {
                std::unique_ptr<CFarc::CFarcFile> f(farc.OpenFile("a.bin"));
                ASSERT_TRUE(f);
                std::string out(payload.size(), '\0');
                unsigned last = 0;
                if (how == WHOLE) {
                    last = f->Read(&out[0], static_cast<unsigned>(out.size()));
                } else if (how == PIECES) {
                    // Undamaged, 20000 bytes would come as 7000, 7000 and 6000. With damage the
                    // loop ends on a read of 0, at the latest on the one that would reach the end,
                    // and n keeps that 0 for the check.
                    unsigned pos = 0, n = 1;
                    while (pos < out.size() && (n = f->Read(&out[pos], 7000)) > 0) pos += n;
                    last = n;
                } else {
                    // A move to the end has to unpack what it skips to notice the damage; it then
                    // returns 0 instead of 20000.
                    last = f->Seek(0, 2);
                }
                EXPECT_EQ(last, 0u) << "byte " << at << " mask " << int(mask) << " how " << how;
                EXPECT_TRUE(f->IsDamaged()) << "byte " << at << " how " << how;
                char c;
                EXPECT_EQ(f->Read(&c, 1), 0u);
                EXPECT_EQ(f->Seek(0, 0), 0u);
            }
        }
    }
    {  // An empty entry whose stream is broken: its first read says so.
        std::string bad = img;
        // The last byte belongs to the checksum. No plain byte can go wrong here, so the trailer
        // has to be verified even when there is nothing to deliver.
        bad[empty.nOffset + empty.nPacked - 1] ^= 0x10;
        CFarc farc;
        ASSERT_TRUE(farc.OpenMemory(bad.data(), static_cast<unsigned>(bad.size()), "m"));
        std::unique_ptr<CFarc::CFarcFile> f(farc.OpenFile("empty.bin"));
        ASSERT_TRUE(f);
        char c;
        EXPECT_EQ(f->Read(&c, 1), 0u);
        EXPECT_TRUE(f->IsDamaged());
    }
    {  // The intact archive reads back whole, in pieces and after moves.
        // Uses the untouched image as the counter-check: the reader must not report damage where
        // there is none.
        std::unique_ptr<CFarc::CFarcFile> f(probe.OpenFile("a.bin"));
        std::string out(payload.size(), '\0');
        EXPECT_EQ(f->Read(&out[0], static_cast<unsigned>(out.size())), payload.size());
        EXPECT_EQ(out, payload);
        EXPECT_FALSE(f->IsDamaged());
        // Moving to 20000 - 100 = 19900 and reading on from there passes the checksum test at the
        // end, although the first bytes were never handed out after the move.
        EXPECT_EQ(f->Seek(-100, 2), payload.size() - 100);
        EXPECT_EQ(ReadAll(f.get()), payload.substr(payload.size() - 100));
        std::unique_ptr<CFarc::CFarcFile> g(probe.OpenFile("empty.bin"));
        char c;
        EXPECT_EQ(g->Read(&c, 1), 0u);
        EXPECT_FALSE(g->IsDamaged());
    }
}
