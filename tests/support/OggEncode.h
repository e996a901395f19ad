// Ogg Vorbis bytes encoded with libvorbisenc from samples the caller computes,
// so tests, benchmarks and fuzzers need no binary sound file. Header-only: it
// needs nothing but the Vorbis libraries every user already links.
#pragma once

#include <vorbis/vorbisenc.h>

#include <vector>

// nFrames frames of nChannels channels at nRate Hz, VBR quality fQuality
// (-0.1 .. 1), stream serial nSerial. fill(buf, nFirst, n) writes frames
// nFirst .. nFirst + n - 1 of channel c to buf[c][0 .. n - 1]; it is called
// in frame order. Empty when the encoder refuses the settings.
template <class Fill>
std::vector<unsigned char> EncodeOgg(int nChannels, long nRate, long nFrames, float fQuality, int nSerial, Fill fill) {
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
    ogg_stream_init(&os, nSerial);
    auto page = [&out](const ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };

    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) page(og);

    const long kChunk = 4096;
    for (long nDone = 0;;) {
        // A last, empty write marks the end of the stream.
        const long n = nFrames - nDone < kChunk ? nFrames - nDone : kChunk;
        if (n > 0) {
            fill(vorbis_analysis_buffer(&vd, static_cast<int>(n)), nDone, n);
            nDone += n;
        }
        vorbis_analysis_wrote(&vd, n > 0 ? static_cast<int>(n) : 0);
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) page(og);
            }
        }
        if (n <= 0) break;
    }
    while (ogg_stream_flush(&os, &og)) page(og);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}
