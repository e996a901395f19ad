// The software mixer on synthetic buffers: gains, pan, resampling, ends,
// loops and the notifications that drive stream refills.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/devices/sdl/Mixer.h"

namespace {

// The 12345 fill makes a sample that Mix leaves unwritten stand out from silence. Frames are
// interleaved stereo: frame i is out[2 * i] on the left and out[2 * i + 1] on the right.
std::vector<int16_t> Mix(CMixer& m, int nFrames) {
    std::vector<int16_t> out(size_t(nFrames) * 2, 12345);
    m.Mix(out.data(), nFrames);
    return out;
}

CMixer::Buffer* Constant(CMixer& m, int nChannels, unsigned nFrames, int16_t v) {
    CMixer::Buffer* b = m.CreateBuffer(nChannels, 44100, nFrames);
    for (unsigned i = 0; i < nFrames * unsigned(nChannels); ++i) b->pData[i] = v;
    return b;
}

TEST(Mixer, VolumeAndPanInHundredthsOfADecibel) {
    // Gain is 10^(v / 2000): -600 gives about 0.501, so 10000 comes out near 5012. A positive pan
    // attenuates the left side, a negative one the right, on top of the volume: -2000 with pan
    // 2000 leaves 10000 * 0.1 * 0.1 = 100 on the left and 1000 on the right.
    struct Case {
        int volume, pan;
        double left, right;
    } cases[] = {
        {0, 0, 10000, 10000},
        {-600, 0, 10000 * std::pow(10.0, -0.3), 10000 * std::pow(10.0, -0.3)},
        {0, 10000, 0, 10000},
        {0, -2000, 10000, 1000},
        {-2000, 2000, 100, 1000},
        {-10000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CMixer m(44100);
        CMixer::Buffer* b = Constant(m, 1, 1000, 10000);
        m.SetVolume(b, c.volume);
        m.SetPan(b, c.pan);
        m.Play(b, 0);
        std::vector<int16_t> out = Mix(m, 10);
        EXPECT_NEAR(out[0], c.left, 1.0) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[1], c.right, 1.0) << c.volume << " " << c.pan;
    }
}

TEST(Mixer, SumsClipAndSilenceIsZero) {
    CMixer m(44100);
    std::vector<int16_t> quiet = Mix(m, 4);
    for (int16_t s : quiet) EXPECT_EQ(s, 0);
    CMixer::Buffer* a = Constant(m, 2, 100, 30000);
    CMixer::Buffer* b = Constant(m, 2, 100, 30000);
    CMixer::Buffer* c = Constant(m, 2, 100, -5000);
    m.Play(a, 0);
    m.Play(c, 0);
    EXPECT_EQ(Mix(m, 1)[0], 25000);
    // 30000 + 30000 - 5000 = 55000 has to saturate at 32767; wrapped to 16 bits it would turn
    // negative.
    m.Play(b, 0);
    EXPECT_EQ(Mix(m, 1)[1], 32767);
}

TEST(Mixer, FrequencyResamplesLinearly) {
    CMixer m(44100);
    CMixer::Buffer* b = m.CreateBuffer(1, 44100, 4);
    const int16_t ramp[4] = {0, 1000, 2000, 3000};
    for (int i = 0; i < 4; ++i) b->pData[i] = ramp[i];
    EXPECT_EQ(m.SetFrequency(b, 22050), 1);
    m.Play(b, 0);
    std::vector<int16_t> out = Mix(m, 10);
    // At half the rate each output frame advances half a source frame, so odd outputs lie midway
    // between neighbours. Past the last frame the neighbour counts as 0: (3000 + 0) / 2 = 1500.
    const int16_t expect[10] = {0, 500, 1000, 1500, 2000, 2500, 3000, 1500, 0, 0};  // then silence
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], expect[i]) << i;
    EXPECT_FALSE(m.IsPlaying(b));
    EXPECT_EQ(m.GetPosition(b), 0u);  // played to its end: the next play starts over
    EXPECT_EQ(m.SetFrequency(b, 50), 0);
    EXPECT_EQ(b->nFrequency, int(CMixer::MIN_FREQUENCY));
}

TEST(Mixer, StopResumesAndLoopWraps) {
    CMixer m(44100);
    CMixer::Buffer* b = m.CreateBuffer(1, 44100, 5);
    for (int i = 0; i < 5; ++i) b->pData[i] = int16_t(100 * (i + 1));
    m.Play(b, 0);
    EXPECT_EQ(Mix(m, 2)[2], 200);
    m.Stop(b);
    EXPECT_EQ(Mix(m, 1)[0], 0);
    // Two frames were consumed before the stop and the silent Mix moved nothing, so play goes on
    // at the third value, 300.
    m.Play(b, 1);
    std::vector<int16_t> out = Mix(m, 8);
    const int16_t expect[8] = {300, 400, 500, 100, 200, 300, 400, 500};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[2 * i], expect[i]) << i;
    EXPECT_TRUE(m.IsPlaying(b));
}

TEST(Mixer, NotifiesAtHalfStartAndStop) {
    CMixer m(44100);
    CMixer::Notify n;
    CMixer::Buffer* b = m.CreateBuffer(2, 44100, 100);
    m.SetNotify(b, &n, 50);
    m.Play(b, 1);
    Mix(m, 49);
    // The first 49 frames stop short of the mark at 50; this call ends at 51 and crosses it. The
    // next 50 wrap to position 1. Wait also clears what it returns, or the later comparisons would
    // see old flags.
    Mix(m, 2);
    EXPECT_EQ(n.Wait(), unsigned(CMixer::NOTIFY_HALF));
    Mix(m, 50);
    EXPECT_EQ(n.Wait(), unsigned(CMixer::NOTIFY_START));
    Mix(m, 120);  // a whole lap in one call: both, once each
    EXPECT_EQ(n.Wait(), unsigned(CMixer::NOTIFY_START | CMixer::NOTIFY_HALF));
    m.Stop(b);
    EXPECT_EQ(n.Wait(), unsigned(CMixer::NOTIFY_STOP));
    // 100 frames * 2 channels * 2 bytes.
    EXPECT_EQ(m.GetMemoryUsed(), 400u);
    m.DestroyBuffer(b);
    EXPECT_EQ(m.GetMemoryUsed(), 0u);
    EXPECT_EQ(m.CreateBuffer(2, 44100, 0), nullptr);
    EXPECT_EQ(m.CreateBuffer(0, 44100, 10), nullptr);
}

}  // namespace
