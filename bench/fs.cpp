// File system reads beside in-run baselines.
//  - BM_FarcReadAll: every entry of a FARC archive of about 10 MB of
//    image-like data, read whole through CFarc::CFarcFile; counter
//    "speed_vs_uncompress" is (raw zlib uncompress time of the same packed
//    entries) / (archive read time), so 1.0 means as fast as raw inflate.
//  - BM_CryptSequential: a 10 MB enciphered file read front to back in
//    pieces through CFileSystem; counter "speed_vs_plain" is (time to read
//    the same content from a plain file) / (enciphered read time).
// Both baselines are timed inside the same iteration, so the ratios do not
// depend on the machine; the Time and bytes_per_second columns therefore
// cover the measured read and its baseline together. bench/fs.cmake links
// zlib for the baseline.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TextOutDevice.h"
#include "engine/fs/Farc.h"
#include "engine/fs/FarcWriter.h"
#include "engine/fs/FileSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

// Picture-like bytes: smooth gradients with a little noise and an alpha
// channel, compressing about as well as the game's sprites.
std::vector<unsigned char> Picture(size_t n, unsigned seed) {
    std::vector<unsigned char> v(n);
    unsigned x = seed * 2654435761u + 7;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        size_t px = i / 4, row = px / 256, col = px % 256;
        unsigned char c = static_cast<unsigned char>((row * 3 + col * (1 + i % 4)) / 4 + ((x >> 16) & 7));
        v[i] = (i % 4 == 3) ? 0xFF : c;
    }
    return v;
}

struct Archive {
    std::string dir;
    std::string path;
    std::vector<std::vector<unsigned char>> packed;
    std::vector<unsigned int> sizes;
    size_t total = 0;
    CFarc farc;

    Archive() {
        char tmpl[] = "/tmp/zanderly-bench-fs-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        path = dir + "/bench.arc";
        CFarcWriter w;
        for (int i = 0; i < 40; ++i) {
            std::vector<unsigned char> p = Picture(256 * 1024, static_cast<unsigned>(i));
            w.AddFile(("Data/Surfaces/Pic" + std::to_string(i) + ".tga").c_str(), p.data(), p.size());
            total += p.size();
        }
        w.WriteFile(path.c_str());
        farc.Open(path.c_str());
        CTArray<unsigned char> img;
        w.Write(img);
        for (int i = 0; i < farc.GetFileCount(); ++i) {
            const CFarc::Entry* e = farc.GetEntry(i);
            packed.emplace_back(img.GetData() + e->nOffset, img.GetData() + e->nOffset + e->nPacked);
            sizes.push_back(e->nUnpacked);
        }
    }
    ~Archive() {
        farc.Close();
        unlink(path.c_str());
        rmdir(dir.c_str());
    }
};

Archive& SharedArchive() {
    static Archive a;
    return a;
}

void BM_FarcReadAll(benchmark::State& state) {
    Archive& a = SharedArchive();
    std::vector<unsigned char> out(256 * 1024);
    double farcSec = 0, zlibSec = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < a.farc.GetFileCount(); ++i) {
            std::unique_ptr<CFarc::CFarcFile> f(a.farc.OpenFileAt(i));
            unsigned got = f->Read(out.data(), f->GetSize());
            benchmark::DoNotOptimize(got);
        }
        auto t1 = Clock::now();
        for (size_t i = 0; i < a.packed.size(); ++i) {
            uLongf n = a.sizes[i];
            uncompress(out.data(), &n, a.packed[i].data(), static_cast<uLong>(a.packed[i].size()));
            benchmark::DoNotOptimize(n);
        }
        auto t2 = Clock::now();
        farcSec += std::chrono::duration<double>(t1 - t0).count();
        zlibSec += std::chrono::duration<double>(t2 - t1).count();
        benchmark::ClobberMemory();
    }
    state.counters["speed_vs_uncompress"] = zlibSec / farcSec;
    state.counters["MB"] = static_cast<double>(a.total) / (1 << 20);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.total));
}
BENCHMARK(BM_FarcReadAll)->Unit(benchmark::kMillisecond);

struct CryptFiles {
    std::string dir;
    CTextOutDeviceNull log;
    CFileSystem fs;
    size_t size = 10u << 20;

    CryptFiles() {
        char tmpl[] = "/tmp/zanderly-bench-crypt-XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        fs.Init(dir.c_str(), &log);
        std::vector<unsigned char> data = Picture(size, 99);
        for (unsigned flags : {5u, 6u}) {  // disk plain, disk enciphered
            const char* name = (flags & CFileSystem::FLAG_CRYPT) ? "crypt.bin" : "plain.bin";
            CFileSystem::FileHandle* h = fs.OpenFile(name, CFileSystem::GENERIC_WRITE, flags);
            fs.WriteFile(h, data.data(), static_cast<unsigned>(data.size()));
            fs.CloseFile(h);
        }
    }
    ~CryptFiles() {
        fs.Exit();
        unlink((dir + "/crypt.bin").c_str());
        unlink((dir + "/plain.bin").c_str());
        rmdir(dir.c_str());
    }
    double ReadAll(const char* name, unsigned flags, unsigned piece) {
        std::vector<unsigned char> buf(piece);
        auto t0 = Clock::now();
        CFileSystem::FileHandle* h = fs.OpenFile(name, CFileSystem::GENERIC_READ, flags);
        size_t total = 0;
        unsigned n;
        while ((n = fs.ReadFile(h, buf.data(), piece)) > 0) total += n;
        fs.CloseFile(h);
        benchmark::DoNotOptimize(total);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
};

CryptFiles& SharedCrypt() {
    static CryptFiles c;
    return c;
}

void BM_CryptSequential(benchmark::State& state) {
    CryptFiles& c = SharedCrypt();
    unsigned piece = static_cast<unsigned>(state.range(0));
    double cryptSec = 0, plainSec = 0;
    for (auto _ : state) {
        cryptSec += c.ReadAll("crypt.bin", CFileSystem::FLAG_DISK_CRYPT, piece);
        plainSec += c.ReadAll("plain.bin", CFileSystem::FLAG_DISK | CFileSystem::FLAG_PLAIN, piece);
    }
    state.counters["speed_vs_plain"] = plainSec / cryptSec;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.size));
}
BENCHMARK(BM_CryptSequential)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace
