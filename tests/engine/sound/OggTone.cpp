/*
 * Hands EncodeOgg a callback that fills each channel's float buffer at half scale; the phase comes
 * from nFirst + i, so the sine stays continuous across blocks.
 */
#include "tests/engine/sound/OggTone.h"

#include <cmath>

#include "tests/support/OggEncode.h"

std::vector<unsigned char> EncodeOggTone(int nChannels, long nRate, long nFrames, float fHz, float fQuality) {
    const double kTwoPi = 6.283185307179586;
    return EncodeOgg(nChannels, nRate, nFrames, fQuality, 1234, [&](float** buf, long nFirst, long n) {
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < nChannels; ++c)
                buf[c][i] = 0.5f * static_cast<float>(std::sin(kTwoPi * fHz * (c + 1) * (nFirst + i) / nRate));
    });
}
