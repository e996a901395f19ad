// Mixing one second of 44.1 kHz stereo output with eight playing effects
// (one resampled, panned and attenuated) and one stream ring, in the audio
// callback's 1024-frame blocks. Reported beside a baseline measured in the
// same run: the plain sum of the same nine sources with clipping and no
// gain, pan or resampling. The counter share_of_second_pct is the mixing
// time as a share of the second of audio it produces (goal: below 2 %).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/devices/sdl/Mixer.h"

namespace {

const int kRate = 44100;
const int kBlock = 1024;

void Fill(CMixer::Buffer* b, unsigned seed) {
    for (unsigned i = 0; i < b->nFrames * unsigned(b->nChannels); ++i) {
        seed = seed * 1103515245u + 12345u;
        b->pData[i] = int16_t((seed >> 16) & 0x3FFF) - 0x2000;
    }
}

struct Scene {
    CMixer mixer{kRate};
    CMixer::Notify notify;
    std::vector<CMixer::Buffer*> sources;
    Scene() {
        for (int i = 0; i < 8; ++i) {
            CMixer::Buffer* b = mixer.CreateBuffer(i == 7 ? 1 : 2, i == 6 ? 22050 : kRate, kRate);
            Fill(b, unsigned(i + 1));
            sources.push_back(b);
        }
        mixer.SetFrequency(sources[0], 48000);
        mixer.SetPan(sources[1], -3000);
        mixer.SetVolume(sources[2], -1200);
        CMixer::Buffer* ring = mixer.CreateBuffer(2, kRate, 2 * kRate);
        Fill(ring, 99);
        mixer.SetNotify(ring, &notify, kRate);
        sources.push_back(ring);
        for (CMixer::Buffer* b : sources) mixer.Play(b, 1);
    }
};

// The baseline: the nine sources summed as they are.
double BaselineSecond(Scene& s, std::vector<int16_t>& out) {
    auto t0 = std::chrono::steady_clock::now();
    std::vector<int32_t> acc(kBlock * 2);
    unsigned pos[9] = {0};
    for (int done = 0; done < kRate; done += kBlock) {
        int n = std::min(kBlock, kRate - done);
        std::fill(acc.begin(), acc.begin() + 2 * n, 0);
        for (size_t k = 0; k < s.sources.size(); ++k) {
            CMixer::Buffer* b = s.sources[k];
            int right = b->nChannels > 1 ? 1 : 0;
            for (int i = 0; i < n; ++i) {
                const int16_t* f = b->pData + size_t(pos[k]) * b->nChannels;
                acc[2 * i] += f[0];
                acc[2 * i + 1] += f[right];
                if (++pos[k] == b->nFrames) pos[k] = 0;
            }
        }
        for (int i = 0; i < 2 * n; ++i) out[i] = int16_t(acc[i] > 32767 ? 32767 : acc[i] < -32768 ? -32768 : acc[i]);
        benchmark::DoNotOptimize(out.data());
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_MixOneSecond(benchmark::State& state) {
    Scene s;
    std::vector<int16_t> out(kBlock * 2);
    double base = 0;
    const int kBaseRuns = 5;
    for (int i = 0; i < kBaseRuns; ++i) base += BaselineSecond(s, out);
    base /= kBaseRuns;

    double total = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int done = 0; done < kRate; done += kBlock) {
            s.mixer.Mix(out.data(), std::min(kBlock, kRate - done));
            benchmark::DoNotOptimize(out.data());
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    double per = total / double(state.iterations());
    state.counters["share_of_second_pct"] = per * 100.0;
    state.counters["baseline_share_pct"] = base * 100.0;
    state.counters["vs_baseline"] = per / base;
}
BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
