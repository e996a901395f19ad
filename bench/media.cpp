// Loading a 512 x 512 32-bit TGA (raw and run-length) converted to the 16-bit
// back-buffer format, and the conversion alone, each reported beside a memcpy
// of the same pixel bytes measured in the same run ("x_memcpy" = time of the
// case / time of the memcpy).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/media/Bitmap.h"

namespace {

const unsigned kSize = 512;
const size_t kBytes = size_t(kSize) * kSize * 4;

// A cartoon-like picture: flat green background (the transparent colour),
// bands of flat colour and one shaded disc, so that runs are as in real art.
std::vector<uint8_t> MakePixels() {
    std::vector<uint8_t> px(kBytes);
    for (unsigned y = 0; y < kSize; ++y)
        for (unsigned x = 0; x < kSize; ++x) {
            uint8_t* p = &px[(size_t(y) * kSize + x) * 4];
            int dx = int(x) - 256, dy = int(y) - 256;
            if (dx * dx + dy * dy < 180 * 180) {
                p[0] = uint8_t(x ^ y);
                p[1] = uint8_t(x + y);
                p[2] = uint8_t(200 - y / 4);
                p[3] = 255;
            } else if ((y / 32) % 3 == 0) {
                p[0] = 40; p[1] = 90; p[2] = 220; p[3] = 255;
            } else {
                p[0] = 0; p[1] = 255; p[2] = 0; p[3] = 255;
            }
        }
    return px;
}

std::vector<uint8_t> Header(uint8_t type) {
    return {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(kSize), uint8_t(kSize >> 8), uint8_t(kSize),
            uint8_t(kSize >> 8), 32, 0};
}

std::vector<uint8_t> RawTga(const std::vector<uint8_t>& px) {
    std::vector<uint8_t> v = Header(2);
    v.insert(v.end(), px.begin(), px.end());
    return v;
}

std::vector<uint8_t> RleTga(const std::vector<uint8_t>& px) {
    std::vector<uint8_t> v = Header(10);
    const uint32_t* p = reinterpret_cast<const uint32_t*>(px.data());
    size_t n = px.size() / 4, i = 0;
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && p[i + run] == p[i]) ++run;
        if (run > 1) {
            v.push_back(uint8_t(0x80 | (run - 1)));
            v.insert(v.end(), px.begin() + i * 4, px.begin() + i * 4 + 4);
            i += run;
            continue;
        }
        // A literal packet runs until a pixel starts a repeat.
        size_t lit = 1;
        while (i + lit < n && lit < 128 && !(i + lit + 1 < n && p[i + lit] == p[i + lit + 1])) ++lit;
        v.push_back(uint8_t(lit - 1));
        v.insert(v.end(), px.begin() + i * 4, px.begin() + (i + lit) * 4);
        i += lit;
    }
    return v;
}

const std::vector<uint8_t>& Pixels() {
    static const std::vector<uint8_t> px = MakePixels();
    return px;
}

// Nanoseconds of one memcpy of the pixel bytes, the best of several tries.
double MemcpyNs() {
    static double s_ns = [] {
        std::vector<uint8_t> dst(kBytes);
        double best = 1e30;
        for (int k = 0; k < 200; ++k) {
            auto t0 = std::chrono::steady_clock::now();
            memcpy(dst.data(), Pixels().data(), kBytes);
            benchmark::ClobberMemory();
            auto t1 = std::chrono::steady_clock::now();
            double ns = std::chrono::duration<double, std::nano>(t1 - t0).count();
            if (ns < best) best = ns;
        }
        benchmark::DoNotOptimize(dst.data());
        return best;
    }();
    return s_ns;
}

template <class F>
void Run(benchmark::State& state, F f) {
    double total = 0;
    int64_t n = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        f();
        auto t1 = std::chrono::steady_clock::now();
        total += std::chrono::duration<double, std::nano>(t1 - t0).count();
        ++n;
    }
    state.SetBytesProcessed(n * int64_t(kBytes));
    if (n) state.counters["x_memcpy"] = (total / n) / MemcpyNs();
}

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> dst(kBytes);
    Run(state, [&] {
        memcpy(dst.data(), Pixels().data(), kBytes);
        benchmark::ClobberMemory();
    });
}

void BM_ConvertToR5G6B5(benchmark::State& state) {
    std::vector<uint8_t> dst(size_t(kSize) * kSize * 2);
    Run(state, [&] {
        CBitmap::StaticConvert(dst.data(), 0, CBitmap::FORMAT_R5G6B5, Pixels().data(), nullptr, 0,
                               CBitmap::FORMAT_A8R8G8B8, kSize, kSize);
        benchmark::ClobberMemory();
    });
}

// The game's own pictures are 24-bit, uploaded into the 32-bit back buffer.
void BM_Convert24ToA8R8G8B8(benchmark::State& state) {
    static const std::vector<uint8_t> src = [] {
        std::vector<uint8_t> v;
        for (size_t i = 0; i < Pixels().size(); i += 4) v.insert(v.end(), Pixels().begin() + i, Pixels().begin() + i + 3);
        return v;
    }();
    std::vector<uint8_t> dst(kBytes);
    Run(state, [&] {
        CBitmap::StaticConvert(dst.data(), 0, CBitmap::FORMAT_A8R8G8B8, src.data(), nullptr, 0, CBitmap::FORMAT_R8G8B8,
                               kSize, kSize);
        benchmark::ClobberMemory();
    });
}

void LoadCase(benchmark::State& state, const std::vector<uint8_t>& file, CBitmap::FORMAT eWanted) {
    // Both encodings must decode to the same picture, or the figures mean nothing.
    CBitmap ref, b;
    const std::vector<uint8_t> raw = RawTga(Pixels());
    if (ref.InitFromMemory(raw.data(), raw.size(), eWanted) != eWanted ||
        b.InitFromMemory(file.data(), file.size(), eWanted) != eWanted ||
        memcmp(ref.GetPixels(), b.GetPixels(), size_t(ref.GetPitch()) * ref.GetHeight()) != 0) {
        state.SkipWithError("decoded pictures differ");
        return;
    }
    Run(state, [&] {
        if (b.InitFromMemory(file.data(), file.size(), eWanted) != eWanted) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(b.GetPixels());
    });
}

void BM_LoadRawTgaToR5G6B5(benchmark::State& state) {
    static const std::vector<uint8_t> file = RawTga(Pixels());
    LoadCase(state, file, CBitmap::FORMAT_R5G6B5);
}

void BM_LoadRleTgaToR5G6B5(benchmark::State& state) {
    static const std::vector<uint8_t> file = RleTga(Pixels());
    state.counters["file_bytes"] = double(file.size());
    LoadCase(state, file, CBitmap::FORMAT_R5G6B5);
}

void BM_LoadRawTgaKeepFormat(benchmark::State& state) {
    static const std::vector<uint8_t> file = RawTga(Pixels());
    LoadCase(state, file, CBitmap::FORMAT_A8R8G8B8);
}

}  // namespace

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_ConvertToR5G6B5);
BENCHMARK(BM_Convert24ToA8R8G8B8);
BENCHMARK(BM_LoadRawTgaToR5G6B5);
BENCHMARK(BM_LoadRleTgaToR5G6B5);
BENCHMARK(BM_LoadRawTgaKeepFormat);
