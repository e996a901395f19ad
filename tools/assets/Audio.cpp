/*
 * Builds sounds in memory as vectors of float samples and turns the finished ones into the bytes
 * of an Ogg Vorbis stream. Mixing, levelling, fading, looping and echo change a buffer in place,
 * so callers chain them in the order they want. Sums may pass full scale on the way, since
 * EncodeOgg clamps to -1..1 at the end. The filters remember past samples, so each object serves
 * one signal, fed in order.
 */
#include "tools/assets/Audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace assets {

void MixInto(Wave& dst, const Wave& src, size_t at, float gain) {
    if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
    for (size_t i = 0; i < src.size(); ++i) dst[at + i] += src[i] * gain;
}

void Normalize(Wave& w, float peak) {
    float m = 0;
    for (float v : w) m = std::max(m, std::fabs(v));
    // A silent or empty buffer has no peak to scale by; leaving here avoids dividing by zero.
    if (m <= 0) return;
    float k = peak / m;
    for (float& v : w) v *= k;
}

void Fade(Wave& w, double inMs, double outMs) {
    // Capping at the buffer size lets a fade outlast the sound; where the two fades overlap, both
    // gains apply.
    size_t a = std::min(w.size(), Samples(inMs / 1000.0)), b = std::min(w.size(), Samples(outMs / 1000.0));
    for (size_t i = 0; i < a; ++i) w[i] *= (float)i / a;
    for (size_t i = 0; i < b; ++i) w[w.size() - 1 - i] *= (float)i / b;
}

void MakeLoop(Wave& w, double overlap) {
    size_t n = Samples(overlap);
    // A sound no longer than two overlaps stays as it is.
    if (n * 2 >= w.size()) return;
    size_t len = w.size() - n;
    // Equal-power blend of the tail into the head.
    for (size_t i = 0; i < n; ++i) {
        // At i = 0 the result is purely w[len], the sample that used to follow w[len - 1], so the
        // jump from the new end to the start is continuous.
        double t = (double)i / n;
        float a = (float)std::cos(t * M_PI / 2), b = (float)std::sin(t * M_PI / 2);
        w[i] = w[i] * b + w[len + i] * a;
    }
    w.resize(len);
}

OnePole::OnePole(double hz) { m_fA = (float)(1.0 - std::exp(-2.0 * M_PI * hz / kRate)); }
float OnePole::Low(float x) {
    // High also runs this step, so calling both for one sample advances the filter twice.
    m_fZ += m_fA * (x - m_fZ);
    return m_fZ;
}

BandPass::BandPass(double hz, double q) { Set(hz, q); }
void BandPass::Set(double hz, double q) {
    // q must not be zero. Set keeps the sample history, so the centre can be moved while a signal
    // runs.
    double w0 = 2 * M_PI * hz / kRate, alpha = std::sin(w0) / (2 * q), a0 = 1 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2 * std::cos(w0) / a0;
    a2 = (1 - alpha) / a0;
}
float BandPass::Run(float x) {
    double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return (float)y;
}

void Room(Wave& w, double mix, double size) {
    const double delays[] = {0.0297, 0.0371, 0.0411, 0.0437};
    Wave wet(w.size() + Samples(size * 0.8), 0.0f);
    for (double d : delays) {
        // With size 1 the first delay is 0.1188 s, or 5239 samples; the minimum of 1 keeps the
        // modulo below valid.
        size_t n = std::max<size_t>(1, Samples(d * size * 4));
        Wave line(n, 0.0f);
        size_t p = 0;
        OnePole damp(4500);
        for (size_t i = 0; i < wet.size(); ++i) {
            float in = i < w.size() ? w[i] : 0.0f;
            // Reading the slot before overwriting it yields the input of n samples ago; feedback
            // below 1 makes the echoes die away.
            float out = line[p];
            line[p] = in + damp.Low(out) * 0.72f;
            p = (p + 1) % n;
            wet[i] += out * 0.25f;
        }
    }
    w.resize(wet.size(), 0.0f);
    for (size_t i = 0; i < w.size(); ++i) w[i] = w[i] * (float)(1 - mix * 0.5) + wet[i] * (float)mix;
}

std::string EncodeOgg(const Wave& left, const Wave& right, float quality, int serial) {
    // A non-empty right must be at least as long as left, whose length drives the loop.
    const int channels = right.empty() ? 1 : 2;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, kRate, quality) != 0) {
        std::fprintf(stderr, "zanderly-assets: the Vorbis encoder refused its settings\n");
        std::exit(1);
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "zanderly-assets");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);
    std::string out;
    auto writePage = [&](ogg_page& og) {
        out.append((const char*)og.header, og.header_len);
        out.append((const char*)og.body, og.body_len);
    };
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);
    const size_t n = left.size();
    const size_t chunk = 4096;
    // One extra pass with cnt 0 tells the encoder the stream has ended, and its last blocks are
    // drained before the break: 5000 samples go in as 4096, 904 and 0.
    for (size_t pos = 0;; pos += chunk) {
        size_t cnt = pos < n ? std::min(chunk, n - pos) : 0;
        if (cnt == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, (int)cnt);
            for (size_t i = 0; i < cnt; ++i) {
                buf[0][i] = std::max(-1.0f, std::min(1.0f, left[pos + i]));
                if (channels == 2) buf[1][i] = std::max(-1.0f, std::min(1.0f, right[pos + i]));
            }
            vorbis_analysis_wrote(&vd, (int)cnt);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) writePage(og);
            }
        }
        if (cnt == 0) break;
    }
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace assets
