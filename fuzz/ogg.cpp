// Ogg Vorbis sounds from arbitrary bytes: load or fail, then decode whatever
// loads. Besides the raw input, the bytes are also applied as a cut and a set
// of byte flips to a tone encoded here, so the fuzzer reaches the decoder's
// deep paths without a committed binary seed. A decode never writes more than
// it was asked for, and the PCM size stays within its limit.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/media/Waveform.h"

namespace {

typedef CWaveform W;

std::vector<unsigned char> EncodeTone() {
    std::vector<unsigned char> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, 22050, 0.1f) != 0) return out;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet h, hc, hcode, op;
    ogg_page og;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    auto page = [&out](const ogg_page& g) {
        out.insert(out.end(), g.header, g.header + g.header_len);
        out.insert(out.end(), g.body, g.body + g.body_len);
    };
    while (ogg_stream_flush(&os, &og)) page(og);
    const int kFrames = 8000;
    float** buf = vorbis_analysis_buffer(&vd, kFrames);
    for (int i = 0; i < kFrames; ++i) {
        buf[0][i] = 0.5f * static_cast<float>(std::sin(i * 0.125));
        buf[1][i] = 0.5f * static_cast<float>(std::sin(i * 0.25));
    }
    vorbis_analysis_wrote(&vd, kFrames);
    vorbis_analysis_wrote(&vd, 0);
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
            ogg_stream_packetin(&os, &op);
            while (ogg_stream_pageout(&os, &og)) page(og);
        }
    }
    while (ogg_stream_flush(&os, &og)) page(og);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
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
