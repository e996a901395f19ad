// Decoding a 10 s stereo Ogg Vorbis sound (encoded here with libvorbisenc)
// through CWaveform, beside libvorbisfile called directly over the same
// memory image. Figures are "x_realtime" (seconds of audio decoded per second)
// and, in BM_Ratio, the engine's speed as a fraction of the direct call's,
// both measured in the same run. BM_EffectLoadAndDecode loads a short effect
// and decodes it whole, beside the same work with the headers parsed three
// times.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/media/Waveform.h"
#include "tests/support/OggEncode.h"

namespace {

const long kRate = 44100;
const long kFrames = 10 * kRate;
const double kSeconds = 10.0;
// One half of the sound device's ring: one second of 16-bit stereo.
const unsigned kPiece = 176400;

std::vector<unsigned char> EncodeMusic() {
    // A chord with a slow vibrato and some noise, so the encoder has real work.
    unsigned nSeed = 1;
    return EncodeOgg(2, kRate, kFrames, 0.4f, 42, [&nSeed](float** buf, long nFirst, long n) {
        for (long i = 0; i < n; ++i) {
            double t = static_cast<double>(nFirst + i) / kRate;
            double v = 0.3 * std::sin(6.2831853 * 220.0 * t + 2.0 * std::sin(6.2831853 * 0.5 * t)) +
                       0.2 * std::sin(6.2831853 * 330.0 * t) + 0.1 * std::sin(6.2831853 * 554.4 * t);
            nSeed = nSeed * 1103515245u + 12345u;
            double noise = ((nSeed >> 16) & 0x7FFF) / 32767.0 - 0.5;
            buf[0][i] = static_cast<float>(v + 0.05 * noise);
            buf[1][i] = static_cast<float>(0.8 * v - 0.05 * noise);
        }
    });
}

const std::vector<unsigned char>& Music() {
    static const std::vector<unsigned char> ogg = EncodeMusic();
    return ogg;
}

// The baseline: the plainest memory source libvorbisfile can be given.
struct Mem {
    const unsigned char* p;
    size_t n, pos;
};
size_t MemRead(void* d, size_t s, size_t c, void* m) {
    Mem* r = static_cast<Mem*>(m);
    size_t k = s ? (r->n - r->pos) / s : 0;
    if (c < k) k = c;
    memcpy(d, r->p + r->pos, k * s);
    r->pos += k * s;
    return k;
}
int MemSeek(void* m, ogg_int64_t o, int w) {
    Mem* r = static_cast<Mem*>(m);
    ogg_int64_t t = w == SEEK_SET   ? o
                    : w == SEEK_CUR ? static_cast<ogg_int64_t>(r->pos) + o
                                    : static_cast<ogg_int64_t>(r->n) + o;
    if (t < 0 || t > static_cast<ogg_int64_t>(r->n)) return -1;
    r->pos = static_cast<size_t>(t);
    return 0;
}
long MemTell(void* m) { return static_cast<long>(static_cast<Mem*>(m)->pos); }

size_t DecodeDirect(unsigned char* pOut) {
    const std::vector<unsigned char>& ogg = Music();
    Mem m = {ogg.data(), ogg.size(), 0};
    OggVorbis_File vf;
    ov_callbacks cb = {MemRead, MemSeek, nullptr, MemTell};
    if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return 0;
    size_t nTotal = 0;
    for (;;) {
        unsigned nDone = 0;
        int bEnd = 0;
        while (nDone < kPiece) {
            int nStream;
            long n = ov_read(&vf, reinterpret_cast<char*>(pOut) + nDone, static_cast<int>(kPiece - nDone), 0, 2, 1,
                             &nStream);
            if (n <= 0) {
                bEnd = 1;
                break;
            }
            nDone += static_cast<unsigned>(n);
        }
        nTotal += nDone;
        if (bEnd) break;
    }
    ov_clear(&vf);
    return nTotal;
}

size_t DecodeEngine(unsigned char* pOut) {
    const std::vector<unsigned char>& ogg = Music();
    void* h = nullptr;
    size_t nTotal = 0;
    if (CWaveform::StaticConvertOpen(ogg.data(), CWaveform::FORMAT_OGG, nullptr, static_cast<unsigned>(ogg.size()),
                                     &h)) {
        for (;;) {
            unsigned n =
                CWaveform::StaticConvertRead(pOut, CWaveform::FORMAT_OGG, nullptr, kPiece, CWaveform::FORMAT_OGG, h, 0);
            nTotal += n;
            if (n < kPiece) break;
        }
    }
    CWaveform::StaticConvertClose(CWaveform::FORMAT_OGG, &h);
    return nTotal;
}

void Report(benchmark::State& state, size_t nBytes) {
    if (nBytes != static_cast<size_t>(kFrames) * 4) state.SkipWithError("decoded length is wrong");
    state.counters["x_realtime"] =
        benchmark::Counter(kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_VorbisfileDirect(benchmark::State& state) {
    std::vector<unsigned char> buf(kPiece);
    size_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(n = DecodeDirect(buf.data()));
    Report(state, n);
}

void BM_WaveformStream(benchmark::State& state) {
    std::vector<unsigned char> buf(kPiece);
    size_t n = 0;
    for (auto _ : state) benchmark::DoNotOptimize(n = DecodeEngine(buf.data()));
    Report(state, n);
}

// The effect path of the sound device: size the buffer, decode it whole.
void BM_WaveformWhole(benchmark::State& state) {
    const std::vector<unsigned char>& ogg = Music();
    CWaveform w;
    if (w.InitFromMemory(ogg.data(), static_cast<unsigned>(ogg.size())) != CWaveform::FORMAT_OGG) {
        state.SkipWithError("sound does not load");
        return;
    }
    size_t n = 0;
    std::vector<unsigned char> buf;
    for (auto _ : state) {
        unsigned nSize =
            CWaveform::StaticGetPCMSize(w.GetData(), CWaveform::FORMAT_OGG, w.GetWaveFormat(), w.GetDataSize());
        buf.resize(nSize);
        void* h = nullptr;
        CWaveform::StaticConvertOpen(w.GetData(), CWaveform::FORMAT_OGG, nullptr, w.GetDataSize(), &h);
        n = CWaveform::StaticConvertRead(buf.data(), CWaveform::FORMAT_OGG, nullptr, nSize, CWaveform::FORMAT_OGG, h,
                                         0);
        CWaveform::StaticConvertClose(CWaveform::FORMAT_OGG, &h);
        benchmark::DoNotOptimize(buf.data());
    }
    Report(state, n);
}

// Both decoders alternately in every iteration; "ratio" is the engine's speed
// divided by the direct call's (1 = as fast, goal: at least 0.8).
void BM_Ratio(benchmark::State& state) {
    std::vector<unsigned char> buf(kPiece);
    double fDirect = 0, fEngine = 0;
    size_t n = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(DecodeDirect(buf.data()));
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(n = DecodeEngine(buf.data()));
        auto t2 = std::chrono::steady_clock::now();
        fDirect += std::chrono::duration<double>(t1 - t0).count();
        fEngine += std::chrono::duration<double>(t2 - t1).count();
    }
    if (n != static_cast<size_t>(kFrames) * 4) state.SkipWithError("decoded length is wrong");
    state.counters["ratio"] = fEngine > 0 ? fDirect / fEngine : 0;
    state.counters["engine_x_realtime"] =
        fEngine > 0 ? kSeconds * static_cast<double>(state.iterations()) / fEngine : 0;
    state.counters["direct_x_realtime"] =
        fDirect > 0 ? kSeconds * static_cast<double>(state.iterations()) / fDirect : 0;
}

// A short effect (a quarter of a second, stereo), the kind a contest loads
// and pre-caches in a channel by the dozen.
const std::vector<unsigned char>& Effect() {
    static const std::vector<unsigned char> ogg =
        EncodeOgg(2, kRate, kRate / 4, 0.4f, 7, [](float** buf, long nFirst, long n) {
            for (long i = 0; i < n; ++i) {
                double t = static_cast<double>(nFirst + i) / kRate;
                buf[0][i] = buf[1][i] = static_cast<float>(0.4 * std::sin(6.2831853 * 660.0 * t) * (1.0 - 4.0 * t));
            }
        });
    return ogg;
}

// Load, size and decode an effect whole: the way the sound device does it
// (the headers parsed once, at load) and, as the baseline in the same
// iteration, with the size and the decoder each taken from a fresh parse.
// "speed_vs_three_parses" is (baseline time) / (the device's way).
void BM_EffectLoadAndDecode(benchmark::State& state) {
    const std::vector<unsigned char>& ogg = Effect();
    std::vector<unsigned char> buf;
    double fOnce = 0, fThrice = 0;
    size_t n = 0, nBase = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        {
            CWaveform w;
            w.InitFromMemory(ogg.data(), static_cast<unsigned>(ogg.size()));
            buf.resize(w.GetPCMSize());
            void* h = nullptr;
            w.OpenDecoder(&h);
            n = CWaveform::StaticConvertRead(buf.data(), CWaveform::FORMAT_OGG, nullptr,
                                             static_cast<unsigned>(buf.size()), CWaveform::FORMAT_OGG, h, 0);
            CWaveform::StaticConvertClose(CWaveform::FORMAT_OGG, &h);
        }
        auto t1 = std::chrono::steady_clock::now();
        {
            CWaveform w;
            w.InitFromMemory(ogg.data(), static_cast<unsigned>(ogg.size()));
            unsigned nSize =
                CWaveform::StaticGetPCMSize(w.GetData(), CWaveform::FORMAT_OGG, w.GetWaveFormat(), w.GetDataSize());
            buf.resize(nSize);
            void* h = nullptr;
            CWaveform::StaticConvertOpen(w.GetData(), CWaveform::FORMAT_OGG, nullptr, w.GetDataSize(), &h);
            nBase = CWaveform::StaticConvertRead(buf.data(), CWaveform::FORMAT_OGG, nullptr, nSize,
                                                 CWaveform::FORMAT_OGG, h, 0);
            CWaveform::StaticConvertClose(CWaveform::FORMAT_OGG, &h);
        }
        auto t2 = std::chrono::steady_clock::now();
        fOnce += std::chrono::duration<double>(t1 - t0).count();
        fThrice += std::chrono::duration<double>(t2 - t1).count();
        benchmark::DoNotOptimize(buf.data());
    }
    if (n == 0 || n != nBase) state.SkipWithError("the effect does not decode the same both ways");
    state.counters["speed_vs_three_parses"] = fOnce > 0 ? fThrice / fOnce : 0;
}

}  // namespace

BENCHMARK(BM_EffectLoadAndDecode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VorbisfileDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveformStream)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WaveformWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ratio)->Unit(benchmark::kMillisecond);
