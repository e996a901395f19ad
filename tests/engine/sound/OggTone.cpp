#include "tests/engine/sound/OggTone.h"

#include <vorbis/vorbisenc.h>

#include <cmath>

namespace {

void AppendPage(std::vector<unsigned char>& out, const ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
}

}  // namespace

std::vector<unsigned char> EncodeOggTone(int nChannels, long nRate, long nFrames, float fHz, float fQuality) {
    std::vector<unsigned char> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, nChannels, nRate, fQuality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);

    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) AppendPage(out, og);

    const double kTwoPi = 6.283185307179586;
    long nDone = 0;
    bool bEos = false, bEnded = false;
    while (!bEos) {
        long n = nFrames - nDone;
        if (n > 1024) n = 1024;
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < nChannels; ++c)
                    buf[c][i] = 0.5f * static_cast<float>(std::sin(kTwoPi * fHz * (c + 1) * (nDone + i) / nRate));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            nDone += n;
        } else if (!bEnded) {
            vorbis_analysis_wrote(&vd, 0);
            bEnded = true;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) {
                    AppendPage(out, og);
                    if (ogg_page_eos(&og)) bEos = true;
                }
            }
        }
        if (bEnded) {
            while (!bEos && ogg_stream_flush(&os, &og)) AppendPage(out, og);
            break;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}
