// The mixer with arbitrary channel operations: the input is a program of
// operations (create, destroy, play, stop, move, frequency, volume, pan,
// notification, publish, mix) on up to eight buffers with arbitrary formats,
// lengths and values. Every program runs without a crash, and a mix never
// writes outside the output it is given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/devices/sdl/Mixer.h"

namespace {

struct Reader {
    const uint8_t* p;
    size_t n;
    uint32_t U8() { return n ? (--n, *p++) : 0; }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | U8();
        return v;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    Reader r{data, size};
    static const int s_aRates[] = {44100, 22050, 48000, 8000};
    CMixer mixer(s_aRates[r.U8() & 3]);
    CMixer::Buffer* apBuf[8] = {};
    CMixer::Notify notify;
    std::vector<int16_t> out;
    for (int op = 0; op < 200 && r.n; ++op) {
        uint32_t code = r.U8();
        CMixer::Buffer*& b = apBuf[(code >> 4) & 7];
        switch (code & 15) {
            case 0:
                if (!b) {
                    int channels = static_cast<int>(r.U8() % 10);
                    int rate = static_cast<int>(r.U32() % 200000) - 1000;
                    unsigned frames = r.U32() % 20000;
                    b = mixer.CreateBuffer(channels, rate, frames);
                    if (b && b->pData)
                        for (unsigned i = 0; i < frames * static_cast<unsigned>(b->nChannels); ++i)
                            b->pData[i] = static_cast<int16_t>(i * 2654435761u >> 16);
                }
                break;
            case 1:
                if (b) mixer.DestroyBuffer(b);
                b = nullptr;
                break;
            case 2: if (b) mixer.Play(b, static_cast<int>(r.U8() & 1)); break;
            case 3: if (b) mixer.Stop(b); break;
            case 4: if (b) mixer.SetPosition(b, r.U32()); break;
            case 5: if (b) mixer.SetFrequency(b, static_cast<int>(r.U32())); break;
            case 6: if (b) mixer.SetVolume(b, static_cast<int>(r.U32())); break;
            case 7: if (b) mixer.SetPan(b, static_cast<int>(r.U32())); break;
            case 8: if (b) mixer.SetNotify(b, (r.U8() & 1) ? &notify : nullptr, r.U32()); break;
            case 9: if (b) mixer.Publish(b); break;
            case 10:
                if (b) {
                    mixer.IsPlaying(b);
                    mixer.GetPosition(b);
                }
                mixer.GetMemoryUsed();
                break;
            default: {
                int frames = static_cast<int>(r.U32() % 5000);
                // Guard frames on both sides catch a mix that runs past its output.
                out.assign(static_cast<size_t>(frames) * 2 + 16, 0x5A5A);
                mixer.Mix(out.data() + 8, frames);
                for (int i = 0; i < 8; ++i)
                    if (out[static_cast<size_t>(i)] != 0x5A5A || out[out.size() - 1 - static_cast<size_t>(i)] != 0x5A5A)
                        __builtin_trap();
                notify.Reset();
                break;
            }
        }
    }
    for (CMixer::Buffer* b : apBuf)
        if (b) mixer.DestroyBuffer(b);
    return 0;
}
