// Ogg Vorbis sounds from arbitrary bytes: load or fail, then decode whatever
// loads. Besides the raw input, the bytes are also applied as a cut and a set
// of byte flips to a tone encoded here, so the fuzzer reaches the decoder's
// deep paths without a committed binary seed. A decode never writes more than
// it was asked for, and the PCM size stays within its limit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/media/Waveform.h"
#include "tests/support/OggEncode.h"

namespace {

typedef CWaveform W;

std::vector<unsigned char> EncodeTone() {
    return EncodeOgg(2, 22050, 8000, 0.1f, 1, [](float** buf, long nFirst, long n) {
        for (long i = 0; i < n; ++i) {
            const double t = static_cast<double>(nFirst + i);
            buf[0][i] = 0.5f * static_cast<float>(std::sin(t * 0.125));
            buf[1][i] = 0.5f * static_cast<float>(std::sin(t * 0.25));
        }
    });
}

// Decoding tiny packets can expand a small input a great deal; stop early.
const unsigned kMaxDecode = 8u << 20;

void Decode(const unsigned char* p, size_t n) {
    CWaveform w;
    if (w.InitFromMemory(p, static_cast<unsigned>(n)) != W::FORMAT_OGG) {
        if (w.GetData() || w.GetDataSize()) __builtin_trap();
        return;
    }
    const WAVEFORMATEX* f = w.GetWaveFormat();
    if (f->nBlockAlign != f->nChannels * 2 || f->wBitsPerSample != 16) __builtin_trap();
    unsigned nPCM = W::StaticGetPCMSize(w.GetData(), W::FORMAT_OGG, f, w.GetDataSize());
    if (nPCM > W::kMaxPCMSize) __builtin_trap();

    void* h = nullptr;
    if (W::StaticConvertOpen(w.GetData(), W::FORMAT_OGG, f, w.GetDataSize(), &h)) {
        static unsigned char buf[16384 + 64];
        unsigned nTotal = 0;
        for (int nPass = 0; nPass < 2; ++nPass) {
            for (;;) {
                memset(buf + 16384, 0xA5, 64);
                unsigned r = W::StaticConvertRead(buf, W::FORMAT_OGG, f, 16384 - 2, W::FORMAT_OGG, h, 0);
                if (r > 16384 - 2) __builtin_trap();
                for (int i = 0; i < 64; ++i)
                    if (buf[16384 + i] != 0xA5) __builtin_trap();
                nTotal += r;
                if (r == 0 || nTotal > kMaxDecode) break;
            }
            W::StaticConvertReset(W::FORMAT_OGG, h);
        }
        W::StaticConvertRead(buf, W::FORMAT_OGG, f, 4096, W::FORMAT_OGG, h, 1);
    }
    W::StaticConvertClose(W::FORMAT_OGG, &h);
    if (h) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    Decode(data, size);

    static const std::vector<unsigned char> tone = EncodeTone();
    if (tone.empty() || size < 2) return 0;
    std::vector<unsigned char> v(tone);
    size_t nCut = tone.size() - (static_cast<size_t>(data[0] | (data[1] << 8)) % (tone.size() / 2 + 1));
    v.resize(nCut);
    for (size_t i = 2; i + 3 <= size; i += 3) {
        size_t nAt = static_cast<size_t>(data[i] | (data[i + 1] << 8)) % v.size();
        v[nAt] ^= data[i + 2];
    }
    Decode(v.data(), v.size());
    return 0;
}
