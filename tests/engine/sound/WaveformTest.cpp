/*
 * Checks how CWaveform loads, sizes, decodes and seeks Ogg Vorbis data held in memory, and how
 * CSound loads on top of it. The sounds are sine tones encoded on the spot, so frame counts are
 * chosen here and PCM sizes follow as frames * channels * 2 bytes. Most decoding tests run load,
 * open, read and close in that order, with DecodeAll as the shared loop whose output serves as the
 * reference. Refusals are tested with damaged data, a wrong format and null handles, and the last
 * test drives the memory seek function without a sound.
 */
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/media/Sound.h"
#include "engine/media/Waveform.h"
#include "tests/engine/sound/OggTone.h"
#include "tests/engine/ui/ArchiveDir.h"

namespace {

typedef CWaveform W;

// Decodes the whole waveform through a handle in pieces of nChunk bytes.
std::vector<unsigned char> DecodeAll(CWaveform& w, unsigned nChunk) {
    std::vector<unsigned char> pcm;
    void* h = nullptr;
    // Opens from the raw bytes rather than through OpenDecoder, so a call leaves the decoder kept
    // by the load unused.
    EXPECT_EQ(1, W::StaticConvertOpen(w.GetData(), W::FORMAT_OGG, w.GetWaveFormat(), w.GetDataSize(), &h));
    std::vector<unsigned char> buf(nChunk);
    for (;;) {
        unsigned n = W::StaticConvertRead(buf.data(), W::FORMAT_OGG, nullptr, nChunk, W::FORMAT_OGG, h, 0);
        // Appending comes before the end test because the last read returns 0 and then adds
        // nothing; a short read adds only the n bytes it reported, not the whole buffer.
        pcm.insert(pcm.end(), buf.begin(), buf.begin() + n);
        if (n == 0) break;
    }
    EXPECT_EQ(1, W::StaticConvertClose(W::FORMAT_OGG, &h));
    EXPECT_EQ(nullptr, h);
    return pcm;
}

// Wraps one packet as a complete Ogg stream, with valid page headers and checksums from libogg, so
// that a refusal can only come from what the packet holds.
std::vector<unsigned char> OggPage(const char* pPacket, long nBytes) {
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    ogg_packet op = {};
    // The field is not const, but ogg_stream_packetin copies the bytes and does not write to them,
    // so casting a literal is fine.
    op.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(pPacket));
    op.bytes = nBytes;
    op.b_o_s = 1;
    op.e_o_s = 1;
    ogg_stream_packetin(&os, &op);
    std::vector<unsigned char> out;
    ogg_page og;
    // Flushing forces out a page even for a packet this small and returns 0 once nothing is left.
    // The page points into the stream's own buffers, so its bytes are copied before the next flush
    // or the clear.
    while (ogg_stream_flush(&os, &og)) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    }
    ogg_stream_clear(&os);
    return out;
}

}  // namespace

TEST(Waveform, WaveFormatFollowsTheStream) {
    // The expected values describe decoded 16-bit PCM: nAlign is channels * 2 and nAvg is rate *
    // nAlign, so stereo at 44100 Hz gives 4 and 44100 * 4 = 176400.
    struct Case {
        int nChannels;
        long nRate;
        uint16_t nAlign;
        uint32_t nAvg;
    } cases[] = {{1, 22050, 2, 44100}, {2, 44100, 4, 176400}};
    for (const Case& c : cases) {
        std::vector<unsigned char> ogg = EncodeOggTone(c.nChannels, c.nRate, 4000);
        ASSERT_FALSE(ogg.empty());
        CWaveform w;
        ASSERT_EQ(W::FORMAT_OGG, w.InitFromMemory(ogg.data(), static_cast<unsigned>(ogg.size())));
        const WAVEFORMATEX* f = w.GetWaveFormat();
        // Tag 1 is plain PCM, and cbSize 0 below says that no extra format bytes follow the
        // structure.
        EXPECT_EQ(1, f->wFormatTag);
        EXPECT_EQ(c.nChannels, f->nChannels);
        EXPECT_EQ(static_cast<uint32_t>(c.nRate), f->nSamplesPerSec);
        EXPECT_EQ(c.nAlign, f->nBlockAlign);
        EXPECT_EQ(c.nAvg, f->nAvgBytesPerSec);
        EXPECT_EQ(16, f->wBitsPerSample);
        EXPECT_EQ(0, f->cbSize);
        // The file stays compressed: the data is the file as given.
        ASSERT_EQ(ogg.size(), w.GetDataSize());
        EXPECT_EQ(0, memcmp(ogg.data(), w.GetData(), ogg.size()));
        // After Exit both the size and the pointer must be reset, so a caller cannot pair a stale
        // one with the other.
        w.Exit();
        EXPECT_EQ(0u, w.GetDataSize());
        EXPECT_EQ(nullptr, w.GetData());
    }
}

TEST(Waveform, DecodesTheWholeSoundToItsPCMSize) {
    std::vector<unsigned char> ogg = EncodeOggTone(2, 44100, 44100);
    CWaveform w;
    ASSERT_EQ(W::FORMAT_OGG, w.InitFromMemory(ogg.data(), static_cast<unsigned>(ogg.size())));
    // The size is asked for before anything is decoded: 44100 frames * 4 bytes = 176400. DecodeAll
    // must then collect exactly that many bytes.
    unsigned nSize = W::StaticGetPCMSize(w.GetData(), W::FORMAT_OGG, w.GetWaveFormat(), w.GetDataSize());
    EXPECT_EQ(176400u, nSize);

    std::vector<unsigned char> pcm = DecodeAll(w, 4096);
    ASSERT_EQ(nSize, pcm.size());
    // The left channel carries a 440 Hz tone at half scale: check that the
    // decoded samples follow it (lossy, so within a tolerance).
    const int16_t* s = reinterpret_cast<const int16_t*>(pcm.data());
    // fErr sums the squared difference and fRef the squared reference, so their ratio does not
    // depend on loudness; 0.01 allows an RMS error of a tenth of the tone's RMS.
    double fErr = 0, fRef = 0;
    // Samples near both ends of the 44100 are left out of the comparison.
    for (long i = 2000; i < 40000; ++i) {
        double fWant = 0.5 * 32767 * std::sin(6.283185307179586 * 440.0 * i / 44100.0);
        // Samples are interleaved, so the left channel sits at the even indices: frame 2000 is
        // s[4000].
        fErr += (s[2 * i] - fWant) * (s[2 * i] - fWant);
        fRef += fWant * fWant;
    }
    EXPECT_LT(fErr / fRef, 0.01);

    // Any piece size gives the same bytes; a piece that is not a whole number
    // of sample frames is filled with whole frames only.
    EXPECT_EQ(pcm, DecodeAll(w, 1000));
    // 998 bytes hold 249 stereo frames of 4 bytes, 996 in all, with 2 bytes over. If those were
    // filled or skipped, the channels would shift against each other in the next piece.
    EXPECT_EQ(pcm, DecodeAll(w, 998));
}

TEST(Waveform, TheLoadsDecoderServesTheFirstOpenAndGivesTheSameSound) {
    std::vector<unsigned char> ogg = EncodeOggTone(2, 44100, 30000);
    CWaveform w;
    ASSERT_EQ(W::FORMAT_OGG, w.InitFromMemory(ogg.data(), static_cast<unsigned>(ogg.size())));
    unsigned nSize = W::StaticGetPCMSize(w.GetData(), W::FORMAT_OGG, w.GetWaveFormat(), w.GetDataSize());
    EXPECT_EQ(120000u, nSize);
    EXPECT_EQ(nSize, w.GetPCMSize());
    // The reference is decoded through a separately opened handle, so the first OpenDecoder in the
    // loop still gets the load's own decoder.
    std::vector<unsigned char> want = DecodeAll(w, 4096);
    // The first handle is the one the load opened, the next ones are new;
    // each starts at the beginning and decodes the same bytes.
    for (int k = 0; k < 3; ++k) {
        void* h = nullptr;
        ASSERT_EQ(1, w.OpenDecoder(&h)) << k;
        // Asking for 64 bytes more than the sound has makes the return value prove where it ends;
        // the surplus is cut off before the comparison.
        std::vector<unsigned char> got(nSize + 64, 0xAB);
        EXPECT_EQ(nSize, W::StaticConvertRead(got.data(), W::FORMAT_OGG, nullptr, nSize + 64, W::FORMAT_OGG, h, 0));
        got.resize(nSize);
        EXPECT_EQ(want, got) << k;
        EXPECT_EQ(1, W::StaticConvertClose(W::FORMAT_OGG, &h));
    }
    // A waveform given up with its load's decoder still unused frees it (the
    // sanitizer build checks), and an empty one opens nothing.
    CWaveform unused;
    ASSERT_EQ(W::FORMAT_OGG, unused.InitFromMemory(ogg.data(), static_cast<unsigned>(ogg.size())));
    unused.Exit();
    // An emptied waveform reports no PCM, and the failed open below must leave the handle null.
    EXPECT_EQ(0u, unused.GetPCMSize());
    void* h = nullptr;
    EXPECT_EQ(0, unused.OpenDecoder(&h));
    EXPECT_EQ(nullptr, h);
}

TEST(Waveform, ReadPastTheEndLeavesSilence) {
    std::vector<unsigned char> ogg = EncodeOggTone(1, 22050, 10000);
    CWaveform w;
    ASSERT_EQ(W::FORMAT_OGG, w.InitFromMemory(ogg.data(), static_cast<unsigned>(ogg.size())));
    unsigned nSize = W::StaticGetPCMSize(w.GetData(), W::FORMAT_OGG, w.GetWaveFormat(), w.GetDataSize());
    ASSERT_EQ(20000u, nSize);

    void* h = nullptr;
    ASSERT_EQ(1, W::StaticConvertOpen(w.GetData(), W::FORMAT_OGG, nullptr, w.GetDataSize(), &h));
    // Stops 600 bytes short of the 20000 (10000 mono frames of 2 bytes), so the next read has to
    // cross the end.
    std::vector<unsigned char> head(nSize - 600);
    ASSERT_EQ(nSize - 600, W::StaticConvertRead(head.data(), W::FORMAT_OGG, nullptr, nSize - 600, W::FORMAT_OGG, h, 0));
    // The buffer starts as 0xAB so that zeros after byte 600 prove the read wrote silence there;
    // the return value still counts only the 600 decoded bytes.
    std::vector<unsigned char> tail(1000, 0xAB);
    EXPECT_EQ(600u, W::StaticConvertRead(tail.data(), W::FORMAT_OGG, nullptr, 1000, W::FORMAT_OGG, h, 0));
    for (int i = 600; i < 1000; ++i) ASSERT_EQ(0, tail[i]) << i;

    // Rewinding starts the sound over with the same samples.
    ASSERT_EQ(1, W::StaticConvertReset(W::FORMAT_OGG, h));
    std::vector<unsigned char> again(nSize - 600);
    ASSERT_EQ(nSize - 600,
              W::StaticConvertRead(again.data(), W::FORMAT_OGG, nullptr, nSize - 600, W::FORMAT_OGG, h, 0));
    EXPECT_EQ(head, again);
    W::StaticConvertClose(W::FORMAT_OGG, &h);
}

TEST(Waveform, ReadModesAtTheEndOfTheData) {
    std::vector<unsigned char> ogg = EncodeOggTone(1, 22050, 5000);
    CWaveform w;
    ASSERT_EQ(W::FORMAT_OGG, w.InitFromMemory(ogg.data(), static_cast<unsigned>(ogg.size())));
    // The sound is 5000 mono frames, 10000 bytes, so a request for 20000 is certain to reach the
    // end.
    std::vector<unsigned char> first(2000), buf(20000);
    void* h = nullptr;
    ASSERT_EQ(1, W::StaticConvertOpen(w.GetData(), W::FORMAT_OGG, nullptr, w.GetDataSize(), &h));
    W::StaticConvertRead(first.data(), W::FORMAT_OGG, nullptr, 2000, W::FORMAT_OGG, h, 0);

    // Mode 2: reaching the end gives 0; mode 1: reaching it rewinds and gives 1.
    ASSERT_EQ(1, W::StaticConvertReset(W::FORMAT_OGG, h));
    // The result in this mode is a status, not a byte count: 0 comes back although data was
    // decoded on the way to the end.
    EXPECT_EQ(0u, W::StaticConvertRead(buf.data(), W::FORMAT_OGG, nullptr, 20000, W::FORMAT_OGG, h, 2));
    ASSERT_EQ(1, W::StaticConvertReset(W::FORMAT_OGG, h));
    EXPECT_EQ(1u, W::StaticConvertRead(buf.data(), W::FORMAT_OGG, nullptr, 20000, W::FORMAT_OGG, h, 1));
    std::vector<unsigned char> next(2000);
    // No reset is made here, so matching the first 2000 bytes shows that mode 1 did the rewind
    // itself.
    EXPECT_EQ(2000u, W::StaticConvertRead(next.data(), W::FORMAT_OGG, nullptr, 2000, W::FORMAT_OGG, h, 1));
    EXPECT_EQ(first, next);
    // Short of the end, every mode gives the bytes read.
    EXPECT_EQ(2000u, W::StaticConvertRead(next.data(), W::FORMAT_OGG, nullptr, 2000, W::FORMAT_OGG, h, 2));
    W::StaticConvertClose(W::FORMAT_OGG, &h);
}

TEST(Waveform, ConversionsRefuseFormatNone) {
    std::vector<unsigned char> ogg = EncodeOggTone(1, 22050, 1000);
    CWaveform w;
    ASSERT_EQ(W::FORMAT_OGG, w.InitFromMemory(ogg.data(), static_cast<unsigned>(ogg.size())));
    // The handle value is made up and must never be dereferenced: with FORMAT_NONE each call has
    // to return before touching it. The checks below confirm that neither it nor the buffer was
    // changed.
    void* h = reinterpret_cast<void*>(0x1234);
    unsigned char buf[16];
    memset(buf, 0x5A, sizeof buf);
    EXPECT_EQ(0u, W::StaticGetPCMSize(w.GetData(), W::FORMAT_NONE, w.GetWaveFormat(), w.GetDataSize()));
    EXPECT_EQ(0, W::StaticConvertOpen(w.GetData(), W::FORMAT_NONE, nullptr, w.GetDataSize(), &h));
    EXPECT_EQ(0u, W::StaticConvertRead(buf, W::FORMAT_OGG, nullptr, sizeof buf, W::FORMAT_NONE, h, 0));
    EXPECT_EQ(0, W::StaticConvertReset(W::FORMAT_NONE, h));
    EXPECT_EQ(0, W::StaticConvertClose(W::FORMAT_NONE, &h));
    EXPECT_EQ(reinterpret_cast<void*>(0x1234), h);
    for (unsigned char c : buf) EXPECT_EQ(0x5A, c);
    // Null handles are refused too.
    EXPECT_EQ(0, W::StaticConvertOpen(w.GetData(), W::FORMAT_OGG, nullptr, w.GetDataSize(), nullptr));
    EXPECT_EQ(0u, W::StaticConvertRead(buf, W::FORMAT_OGG, nullptr, sizeof buf, W::FORMAT_OGG, nullptr, 0));
    EXPECT_EQ(0, W::StaticConvertReset(W::FORMAT_OGG, nullptr));
    EXPECT_EQ(0, W::StaticConvertClose(W::FORMAT_OGG, nullptr));
}

TEST(Waveform, RefusesDataThatIsNotVorbis) {
    std::vector<unsigned char> ogg = EncodeOggTone(2, 44100, 8000);
    std::vector<unsigned char> garbage(4096);
    // The pattern is fixed, wrapping at 256, so a failure repeats the same way on the next run.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<unsigned char>(i * 7 + 3);
    // A well-formed Ogg stream that carries another codec.
    std::vector<unsigned char> notVorbis = OggPage("OpusHead\x01\x02\x38\x01\x80\xbb\0\0\0\0\0", 19);
    // The first 60 bytes cover the opening page with Vorbis's identification header, but not the
    // comment and setup headers a decoder also needs.
    std::vector<unsigned char> headOnly(ogg.begin(), ogg.begin() + 60);

    const std::vector<unsigned char>* bad[] = {&garbage, &notVorbis, &headOnly};
    for (const std::vector<unsigned char>* p : bad) {
        CWaveform w;
        EXPECT_EQ(W::FORMAT_NONE, w.InitFromMemory(p->data(), static_cast<unsigned>(p->size())));
        EXPECT_EQ(nullptr, w.GetData());
        EXPECT_EQ(0u, w.GetDataSize());
        // The static calls get the bad bytes directly, because the refused waveform kept no data
        // to pass on.
        EXPECT_EQ(0u,
                  W::StaticGetPCMSize(p->data(), W::FORMAT_OGG, w.GetWaveFormat(), static_cast<unsigned>(p->size())));
        void* h = nullptr;
        // After an open that returns 0, the usual read and close must still work on the same
        // variable: the read gives no bytes and the close gives 1.
        EXPECT_EQ(0, W::StaticConvertOpen(p->data(), W::FORMAT_OGG, nullptr, static_cast<unsigned>(p->size()), &h));
        unsigned char buf[64];
        EXPECT_EQ(0u, W::StaticConvertRead(buf, W::FORMAT_OGG, nullptr, sizeof buf, W::FORMAT_OGG, h, 0));
        EXPECT_EQ(1, W::StaticConvertClose(W::FORMAT_OGG, &h));
    }
    CWaveform w;
    // Either half of the input missing is enough to refuse it: a null pointer with a size, or good
    // data with size 0.
    EXPECT_EQ(W::FORMAT_NONE, w.InitFromMemory(nullptr, 100));
    EXPECT_EQ(W::FORMAT_NONE, w.InitFromMemory(ogg.data(), 0));
}

TEST(Waveform, TruncatedSoundDecodesWhatIsThere) {
    std::vector<unsigned char> ogg = EncodeOggTone(2, 44100, 5 * 44100);
    CWaveform full;
    ASSERT_EQ(W::FORMAT_OGG, full.InitFromMemory(ogg.data(), static_cast<unsigned>(ogg.size())));
    size_t nFull = DecodeAll(full, 8192).size();

    CWaveform w;
    // Half of a five-second sound still contains all the headers, so the load succeeds and only
    // the later audio is lost.
    ASSERT_EQ(W::FORMAT_OGG, w.InitFromMemory(ogg.data(), static_cast<unsigned>(ogg.size() / 2)));
    std::vector<unsigned char> pcm = DecodeAll(w, 8192);
    EXPECT_GT(pcm.size(), 0u);
    EXPECT_LT(pcm.size(), nFull);
    // The size is only bounded by the full sound here; it is not required to equal what the cut
    // data decodes to.
    EXPECT_LE(W::StaticGetPCMSize(w.GetData(), W::FORMAT_OGG, w.GetWaveFormat(), w.GetDataSize()), nFull);
}

TEST(Sound, LoadsFromMemoryAndDropsItsWaveformOnFailure) {
    std::vector<unsigned char> ogg = EncodeOggTone(1, 22050, 2000);
    CSound* s = static_cast<CSound*>(CObject::StaticConstructObject(CSound::StaticGetClass()));
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(nullptr, s->GetWaveform());
    ASSERT_EQ(1, s->InitFromMemory(ogg.data(), static_cast<unsigned>(ogg.size())));
    ASSERT_NE(nullptr, s->GetWaveform());
    EXPECT_EQ(W::FORMAT_OGG, s->GetFormat());
    EXPECT_EQ(22050u, s->GetWaveform()->GetWaveFormat()->nSamplesPerSec);

    // 20 bytes are less than one Ogg page header (27 bytes), so the load fails. The earlier good
    // waveform must go as well, rather than keep playing under a load that reported failure.
    EXPECT_EQ(0, s->InitFromMemory(ogg.data(), 20));
    EXPECT_EQ(nullptr, s->GetWaveform());
    EXPECT_EQ(W::FORMAT_NONE, s->GetFormat());
    s->Release();
    // The class must also be found by its name and be the same object, not a second registration.
    EXPECT_EQ(CSound::StaticGetClass(), CClass::StaticFindClass("CSound"));
}

TEST(Sound, LoadsOggFilesFromTheArchives) {
    std::vector<unsigned char> ogg = EncodeOggTone(1, 22050, 2000);
    std::string data(ogg.begin(), ogg.end());
    ArchiveDir dir;
    // The same valid bytes are stored under three names, so only the name can decide the outcome:
    // .OGG loads whatever its case, while .wav and no extension are refused. The bad.ogg entry is
    // the reverse, a fitting name on unusable data.
    dir.Add("Data/Sounds/UI/UI_Music.OGG", data);
    dir.Add("Data/Sounds/UI/tone.wav", data);
    dir.Add("Data/Sounds/UI/tone", data);
    dir.Add("Data/Sounds/UI/bad.ogg", "OggS but not really a sound");
    ASSERT_TRUE(dir.Mount());

    struct {
        const char* szName;
        bool bLoads;
    } cases[] = {{"Data/Sounds/UI/UI_Music.OGG", true},
                 {"Data/Sounds/UI/tone.wav", false},
                 {"Data/Sounds/UI/tone", false},
                 {"Data/Sounds/UI/bad.ogg", false},
                 {"Data/Sounds/UI/missing.ogg", false}};
    for (const auto& c : cases) {
        CSound* s = static_cast<CSound*>(
            CResource::StaticConstructResource(CSound::StaticGetClass(), &dir.fs, c.szName, nullptr));
        // A failed load gives a null pointer, not an empty sound, so there is nothing to release
        // in that case.
        EXPECT_EQ(c.bLoads, s != nullptr) << c.szName;
        if (!s) continue;
        EXPECT_EQ(W::FORMAT_OGG, s->GetFormat());
        EXPECT_EQ(ogg.size(), s->GetWaveform()->GetDataSize());
        EXPECT_EQ(1u, s->GetWaveform()->GetWaveFormat()->nChannels);
        s->Release();
    }
    CWaveform w;
    // The lower-case path must find the entry stored in mixed case.
    EXPECT_EQ(W::FORMAT_OGG, w.Init(&dir.fs, "data/sounds/ui/ui_music.ogg"));
    // Reusing the loaded waveform shows that a refused Init also drops the data it held before.
    EXPECT_EQ(W::FORMAT_NONE, w.Init(&dir.fs, "Data/Sounds/UI/tone.wav"));
    EXPECT_EQ(nullptr, w.GetData());
    // Failed loads count here too: none of the paths above may leave an archive file open.
    EXPECT_EQ(0, dir.fs.GetOpenFileCount());
}

TEST(Waveform, MemoryReaderSeeksFromEveryOrigin) {
    // The data is 100 bytes long and valid positions run from 0 to 100 inclusive, the last being
    // the end itself. Success gives 0; a refusal gives -1 and leaves the position alone: from 5,
    // +96 would reach 101, so it stays at 5. The INT64 limits check that the range test does not
    // overflow, and 7 is no known origin.
    struct {
        size_t pos;
        int64_t offset;
        int origin;
        int result;
        size_t after;
    } cases[] = {
        {5, 3, SEEK_SET, 0, 3},      {5, 100, SEEK_SET, 0, 100},  {5, 101, SEEK_SET, -1, 5},
        {5, -1, SEEK_SET, -1, 5},    {5, 10, SEEK_CUR, 0, 15},    {5, -5, SEEK_CUR, 0, 0},
        {5, -6, SEEK_CUR, -1, 5},    {5, 96, SEEK_CUR, -1, 5},    {5, 0, SEEK_END, 0, 100},
        {5, -10, SEEK_END, 0, 90},   {5, -100, SEEK_END, 0, 0},   {5, -101, SEEK_END, -1, 5},
        {5, 1, SEEK_END, -1, 5},     {5, INT64_MIN, SEEK_END, -1, 5}, {5, INT64_MAX, SEEK_CUR, -1, 5},
        {5, 0, 7, -1, 5},
    };
    for (auto& c : cases) {
        // A copy is passed because the function moves the position through the pointer, and
        // c.after is compared with the result.
        size_t pos = c.pos;
        EXPECT_EQ(CWaveform::StaticSeekMemory(100, &pos, c.offset, c.origin), c.result) << c.offset << " " << c.origin;
        EXPECT_EQ(pos, c.after) << c.offset << " " << c.origin;
    }
}
