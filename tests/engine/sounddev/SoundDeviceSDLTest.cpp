// The SDL sound device under the dummy audio driver, mixed by the test itself
// (manual mixing) so that every output sample can be checked.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/TextOutDevice.h"
#include "engine/devices/sdl/SoundDeviceSDL.h"
#include "engine/media/Sound.h"
#include "engine/media/Waveform.h"
#include "tests/engine/sound/OggTone.h"
#include "tests/support/CaptureOut.h"

namespace {

const int kRate = 44100;
const int kRingFrames = 88200;  // two seconds of 16-bit stereo at 44.1 kHz
const int kHalfFrames = kRingFrames / 2;

// The caller owns the returned reference. A failed load gives the object back here and returns
// null, so callers have only the pointer to test.
CSound* MakeSound(long nFrames, float fHz, int nChannels = 2) {
    std::vector<unsigned char> ogg = EncodeOggTone(nChannels, kRate, nFrames, fHz);
    CSound* s = static_cast<CSound*>(CObject::StaticConstructObject(CSound::StaticGetClass()));
    if (s && !s->InitFromMemory(ogg.data(), unsigned(ogg.size()))) {
        s->Release();
        return nullptr;
    }
    return s;
}

// The whole sound as the device's decoder gives it.
std::vector<int16_t> DecodeAll(CSound* s) {
    CWaveform* w = s->GetWaveform();
    // The size query comes first because the read below fetches the whole sound in one call. It is
    // in bytes, hence the division by 2 for 16-bit samples.
    unsigned bytes = CWaveform::StaticGetPCMSize(w->GetData(), CWaveform::FORMAT_OGG, w->GetWaveFormat(), w->GetDataSize());
    std::vector<int16_t> pcm(bytes / 2);
    void* h = nullptr;
    CWaveform::StaticConvertOpen(w->GetData(), CWaveform::FORMAT_OGG, w->GetWaveFormat(), w->GetDataSize(), &h);
    CWaveform::StaticConvertRead(pcm.data(), CWaveform::FORMAT_OGG, nullptr, bytes, CWaveform::FORMAT_OGG, h, 0);
    CWaveform::StaticConvertClose(CWaveform::FORMAT_OGG, &h);
    return pcm;
}

class SoundDeviceSDLTest : public ::testing::Test {
protected:
    // Has to run before the other helpers, which use m_pDev without a check. The last argument of
    // setenv is 0, so a driver already chosen in the environment is kept.
    void Start(unsigned nChannels) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        m_pDev = new CSoundDeviceSDL;
        m_pDev->SetTextOut(&m_Log);
        ASSERT_EQ(m_pDev->Init(nullptr, kRate, nChannels), 1);
        // From here on the output advances only when the test calls Mix, which makes positions
        // exact instead of dependent on the clock.
        m_pDev->SetManualMixing(1);
    }
    void TearDown() override {
        // The device goes before the sounds, so none of them is released while a device that was
        // given it still exists. Deleting null is harmless if Start was not called.
        delete m_pDev;
        for (CSound* s : m_apSounds) s->Release();
    }
    // The fixture keeps the reference and releases it in TearDown; tests must not release the
    // sound themselves.
    CSound* Sound(long nFrames, float fHz) {
        CSound* s = MakeSound(nFrames, fHz);
        EXPECT_NE(s, nullptr);
        if (s) m_apSounds.push_back(s);
        return s;
    }
    std::vector<int16_t> Mix(int nFrames) {
        std::vector<int16_t> out(size_t(nFrames) * 2);
        m_pDev->MixAudio(out.data(), nFrames);
        return out;
    }
    // Waits (bounded) until the refill thread reports the fill state.
    bool WaitFill(int nChannel, int nState) {
        // 5000 waits of at least 1 ms: about five seconds or more before the test gives up,
        // instead of hanging on a refill that does not come.
        for (int i = 0; i < 5000; ++i) {
            if (m_pDev->GetFillState(nChannel) == nState) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Mixes nFrames from a stream, letting the refill thread catch up at
    // every half, as real-time playback would. nMixed counts frames so far.
    std::vector<int16_t> MixStream(int nChannel, int nFrames, long& nMixed) {
        std::vector<int16_t> all;
        // A tenth of a second, far below half a ring, so one Mix crosses at most one boundary. Ten
        // chunks make 44100 frames, so a run started at 0 lands exactly on each half.
        const int chunk = 4410;
        for (int done = 0; done < nFrames; done += chunk) {
            int n = std::min(chunk, nFrames - done);
            // Positions are taken modulo the ring. Going from 39690 to 44100 enters the second
            // half and waits for state 1; going from 83790 to 88200 gives 0, which is less than
            // before, and waits for state 0. Mixing on without the wait could outrun the refill
            // thread and play old data. nMixed must therefore start at 0 together with the stream.
            long before = nMixed % kRingFrames;
            std::vector<int16_t> o = Mix(n);
            all.insert(all.end(), o.begin(), o.end());
            nMixed += n;
            long after = nMixed % kRingFrames;
            if (before < kHalfFrames && after >= kHalfFrames) {
                EXPECT_TRUE(WaitFill(nChannel, 1));
            }
            if (after < before) {
                EXPECT_TRUE(WaitFill(nChannel, 0));
            }
        }
        return all;
    }

    CaptureOut m_Log;
    CSoundDeviceSDL* m_pDev = nullptr;
    std::vector<CSound*> m_apSounds;
};

TEST_F(SoundDeviceSDLTest, NinthEffectOnEightChannelsIsDroppedNotCutIn) {
    Start(8);
    CSound* a = Sound(kRate, 440.0f);
    std::vector<int> used;
    for (int i = 0; i < 8; ++i) {
        int c = m_pDev->PlaySoundA(CSoundDevice::CHANNEL_ANY, a, 0);
        ASSERT_GE(c, 0);
        for (int u : used) EXPECT_NE(u, c);
        used.push_back(c);
    }
    EXPECT_EQ(m_pDev->PlaySoundA(CSoundDevice::CHANNEL_ANY, a, 0), -1);
    // Pre-caching needs an idle channel as much as playing does, so it fails too while all eight
    // are busy.
    EXPECT_EQ(m_pDev->PreCacheSound(CSoundDevice::CHANNEL_ANY, a), -1);
    // Half of the one-second sound, so every channel must still be busy. The full second mixed
    // next brings the total to 66150 frames, past the end at 44100.
    Mix(kRate / 2);
    for (int c : used) EXPECT_TRUE(m_pDev->IsPlaying(c)) << c;
    Mix(kRate);
    for (int c : used) EXPECT_FALSE(m_pDev->IsPlaying(c)) << c;
    EXPECT_GE(m_pDev->PlaySoundA(CSoundDevice::CHANNEL_ANY, a, 0), 0);
}

TEST_F(SoundDeviceSDLTest, ReplaysReuseTheDecodedChannel) {
    Start(8);
    CSound* a = Sound(4410, 440.0f);
    CSound* b = Sound(4410, 660.0f);
    int c1 = m_pDev->PlaySoundA(CSoundDevice::CHANNEL_ANY, a, 0);
    int c2 = m_pDev->PlaySoundA(CSoundDevice::CHANNEL_ANY, a, 0);
    ASSERT_GE(c1, 0);
    ASSERT_GE(c2, 0);
    EXPECT_NE(c1, c2);  // the first one is busy
    EXPECT_TRUE(m_pDev->IsPlaying(a));
    // 8000 frames run well past the 4410 of the sound, so both channels fall idle but keep their
    // decoded data.
    Mix(8000);
    EXPECT_FALSE(m_pDev->IsPlaying(a));
    // The channel handed out last still holds the sound and is taken first.
    EXPECT_EQ(m_pDev->PlaySoundA(CSoundDevice::CHANNEL_ANY, a, 0), c2);
    // c2 is busy again and c1, though idle, still holds a. The new sound must go to neither while
    // unused channels remain.
    int cb = m_pDev->PlaySoundA(CSoundDevice::CHANNEL_ANY, b, 0);
    EXPECT_NE(cb, c1);
    EXPECT_NE(cb, c2);
    // A stopped effect resumes where it stopped when played by number.
    EXPECT_EQ(m_pDev->StopSound(cb, 0), 1);
    EXPECT_FALSE(m_pDev->IsPlaying(cb));
    EXPECT_EQ(m_pDev->PlaySoundA(cb, b, 0), cb);
    EXPECT_TRUE(m_pDev->IsPlaying(cb));
    // Pre-caching a held sound on its channel returns that channel.
    Mix(8000);
    EXPECT_EQ(m_pDev->PreCacheSound(c1, a), c1);
    // With eight channels, 99 is out of range and must be refused.
    EXPECT_EQ(m_pDev->SetVolume(99, 0), 0);
    EXPECT_EQ(m_pDev->SetVolume(c1, -600), 1);
    EXPECT_EQ(m_pDev->SetPan(c1, 20000), 0);  // out of range: clamped, reported
    EXPECT_EQ(m_pDev->SetFrequency(c1, 22050), 1);
}

TEST_F(SoundDeviceSDLTest, EffectsNeverTakeAStreamChannel) {
    Start(8);
    CSound* music = Sound(kRate * 3, 330.0f);
    CSound* a = Sound(kRate, 440.0f);
    CSoundDevice::Stream* s = m_pDev->OpenStream(music, 1);
    int sc = m_pDev->PlayStream(CSoundDevice::CHANNEL_ANY, s, 1);
    ASSERT_GE(sc, 0);
    EXPECT_EQ(m_pDev->IsStreamChannel(sc), 1);
    // Stopped without rewind and not closed, the stream keeps its channel. That leaves seven of
    // the eight for the effects below.
    EXPECT_EQ(m_pDev->StopStream(s, 0), 1);
    EXPECT_FALSE(m_pDev->IsPlaying(sc));
    for (int i = 0; i < 7; ++i) {
        int c = m_pDev->PlaySoundA(CSoundDevice::CHANNEL_ANY, a, 0);
        ASSERT_GE(c, 0);
        EXPECT_NE(c, sc);
    }
    EXPECT_EQ(m_pDev->PlaySoundA(CSoundDevice::CHANNEL_ANY, a, 0), -1);  // the idle stream channel stays
    m_pDev->CloseStream(s);
}

TEST_F(SoundDeviceSDLTest, StreamsMayTakeAnIdleEffectChannel) {
    Start(1);
    CSound* music = Sound(kRate * 3, 330.0f);
    CSound* a = Sound(441, 440.0f);
    // 441 frames are 10 ms, so the 1000 mixed below carry the effect past its end and leave the
    // only channel idle.
    ASSERT_EQ(m_pDev->PlaySoundA(CSoundDevice::CHANNEL_ANY, a, 0), 0);
    CSoundDevice::Stream* s = m_pDev->OpenStream(music, 1);
    EXPECT_EQ(m_pDev->PlayStream(CSoundDevice::CHANNEL_ANY, s, 1), -1);  // the effect still plays
    Mix(1000);
    // A channel started within the current millisecond is not yet taken
    // over; mixing by hand runs far ahead of the clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_EQ(m_pDev->PlayStream(CSoundDevice::CHANNEL_ANY, s, 1), 0);
    EXPECT_EQ(m_pDev->IsStreamChannel(0), 1);
    // Taking over works in one direction only: a stream may claim an idle effect channel, but an
    // effect gets no channel that belongs to a stream.
    EXPECT_EQ(m_pDev->PlaySoundA(CSoundDevice::CHANNEL_ANY, a, 0), -1);
    EXPECT_EQ(m_pDev->CloseStream(s), 1);
    EXPECT_FALSE(m_pDev->IsPlaying(0));
}

TEST_F(SoundDeviceSDLTest, LoopingStreamContinuesSeamlesslyAndRewinds) {
    Start(8);
    // 1.3 s: the end of the music falls in the middle of a ring half.
    CSound* music = Sound(57330, 523.0f);
    std::vector<int16_t> pcm = DecodeAll(music);
    // The comparison below wraps at pcm.size(), so a length off by one frame would shift every
    // later lap and hide the real cause.
    ASSERT_EQ(pcm.size(), size_t(57330) * 2);
    CSoundDevice::Stream* s = m_pDev->OpenStream(music, 1);
    int ch = m_pDev->PlayStream(CSoundDevice::CHANNEL_ANY, s, 1);
    ASSERT_GE(ch, 0);
    long mixed = 0;
    // Five seconds are 220500 frames: almost four laps of the music and two and a half of the
    // ring. The seam of the music thus falls at different places in the ring.
    std::vector<int16_t> out = MixStream(ch, kRate * 5, mixed);
    size_t bad = 0, firstBad = 0;
    // bad++ runs only on a mismatch, because && stops at an equal sample. firstBad therefore holds
    // the first difference while bad counts them all.
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i] != pcm[i % pcm.size()] && bad++ == 0) firstBad = i;
    EXPECT_EQ(bad, 0u) << "first difference at sample " << firstBad;

    // Stopped with rewind and played on the same channel: from the start.
    EXPECT_EQ(m_pDev->StopStream(s, 1), 1);
    EXPECT_EQ(m_pDev->PlayStream(ch, s, 1), ch);
    long mixed2 = 0;
    // 88200 frames exceed the 57330 of the music, so the result holds one full lap and the start
    // of the next, which the sample after the seam checks.
    std::vector<int16_t> again = MixStream(ch, kRate * 2, mixed2);
    EXPECT_TRUE(std::equal(again.begin(), again.begin() + long(pcm.size()), pcm.begin()));
    EXPECT_EQ(again[pcm.size()], pcm[0]);
    // Picks a channel other than ch. An open stream stays bound to the channel it first got, even
    // though others are free.
    EXPECT_EQ(m_pDev->PlayStream(ch == 0 ? 1 : 0, s, 1), -1);  // not its channel
    EXPECT_EQ(m_pDev->CloseStream(s), 1);
}

TEST_F(SoundDeviceSDLTest, NonLoopingStreamPlaysToItsEndAndStops) {
    Start(8);
    // Half a second fits into the first half of the ring, so the end of the music and the silence
    // after it lie in the same half.
    CSound* music = Sound(22050, 392.0f);
    std::vector<int16_t> pcm = DecodeAll(music);
    CSoundDevice::Stream* s = m_pDev->OpenStream(music, 0);
    int ch = m_pDev->PlayStream(CSoundDevice::CHANNEL_ANY, s, 0);
    ASSERT_GE(ch, 0);
    std::vector<int16_t> out;
    // The bound of 100 chunks, ten seconds of sound, ends the loop if the channel never stops. The
    // sleep gives the refill thread time to act between chunks.
    for (int i = 0; i < 100 && m_pDev->IsPlaying(ch); ++i) {
        std::vector<int16_t> o = Mix(4410);
        out.insert(out.end(), o.begin(), o.end());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(m_pDev->IsPlaying(ch));
    // Strictly longer, so that there is a tail to check for silence, and so that the comparison
    // from pcm cannot read past the end of out.
    ASSERT_GT(out.size(), pcm.size());
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), out.begin()));
    for (size_t i = pcm.size(); i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    // Played again after its end, it starts over.
    EXPECT_EQ(m_pDev->PlayStream(CSoundDevice::CHANNEL_ANY, s, 0), ch);
    std::vector<int16_t> again = Mix(4410);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), pcm.begin()));
    m_pDev->CloseStream(s);
}

TEST_F(SoundDeviceSDLTest, SoundinfoPrintsSixLines) {
    Start(8);
    CaptureOut out;
    EXPECT_EQ(m_pDev->Execute("soundinfo", &out, nullptr), 1);
    int lines = 0;
    // The comparison yields 0 or 1, so the sum counts line ends. An unfinished last line would not
    // be counted.
    for (char c : out.text) lines += c == '\n';
    EXPECT_EQ(lines, 6);
    // rfind with position 0 can match only at the very start, so this tests a prefix.
    EXPECT_EQ(out.text.rfind("Sound device:           CSoundDeviceSDL\n", 0), 0u);
    EXPECT_NE(out.text.find("Max Channels:           8\n"), std::string::npos);
}

TEST(SoundDeviceSDLFallback, FallsBackToTheDummyDriverWithAWarning) {
    const char* old = getenv("SDL_AUDIODRIVER");
    // Copied because setenv may invalidate the pointer from getenv. Whether the variable was set
    // at all is kept in old, so that an unset one is unset again and not left empty.
    std::string saved = old ? old : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    CaptureOut log;
    CSoundDeviceSDL dev;
    dev.SetTextOut(&log);
    // Asking for 0 channels selects the default, which the channel count below shows to be 8.
    EXPECT_EQ(dev.Init(nullptr, kRate, 0), 1);
    EXPECT_STREQ(dev.GetDriverName(), "dummy");
    EXPECT_NE(log.text.find("Could not open an audio device"), std::string::npos);
    EXPECT_EQ(dev.GetChannelCount(), 8);
    dev.Exit();
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");
}

// The real output path: SDL's disk driver calls the device's callback and
// writes what it mixed to a file, faster than real time.
TEST(SoundDeviceSDLDisk, TheAudioCallbackPlaysTheEffect) {
    const char* old = getenv("SDL_AUDIODRIVER");
    std::string saved = old ? old : "";
    std::string path = std::string(testing::TempDir()) + "sounddev_disk.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    // Shortens the driver's wait between writes to 2 ms. All three variables must be set before
    // Init, which opens the driver.
    setenv("SDL_DISKAUDIODELAY", "2", 1);
    CSound* a = MakeSound(8820, 440.0f);
    ASSERT_NE(a, nullptr);
    std::vector<int16_t> pcm = DecodeAll(a);
    {
        // The inner block destroys the device before the output file is read back, so the driver
        // has finished with the file by then.
        CSoundDeviceSDL dev;
        ASSERT_EQ(dev.Init(nullptr, kRate, 8), 1);
        EXPECT_STREQ(dev.GetDriverName(), "disk");
        // Lets the callback run on its own first, so that the effect starts somewhere inside the
        // output and not necessarily at sample 0.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        int c = dev.PlaySoundA(CSoundDevice::CHANNEL_ANY, a, 0);
        ASSERT_GE(c, 0);
        for (int i = 0; i < 2000 && dev.IsPlaying(c); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(dev.IsPlaying(c));
        dev.Exit();
    }
    a->Release();
    if (old) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else unsetenv("SDL_AUDIODRIVER");

    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int16_t> out(bytes.size() / 2);
    memcpy(out.data(), bytes.data(), out.size() * 2);
    remove(path.c_str());
    // The effect appears whole, sample for sample, after the silence before it.
    size_t first = 0;
    while (first < out.size() && out[first] == 0) ++first;
    // Zeros at the start of the decoded sound cannot be told from the silence before it. They are
    // counted and taken off again: with 2048 samples of silence and 3 leading zeros, first is 2051
    // and the effect starts at 2048.
    size_t lead = 0;
    while (lead < pcm.size() && pcm[lead] == 0) ++lead;
    ASSERT_GE(first, lead);
    first -= lead;
    // Samples alternate left and right, so a start must be even. Rounding down puts it on the left
    // sample of its frame.
    first -= first % 2;
    // Guards the comparison below, which would otherwise read past the end of out if the effect
    // was cut short.
    ASSERT_GE(out.size(), first + pcm.size());
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), out.begin() + long(first)));
}

}  // namespace
