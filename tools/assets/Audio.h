// Sound synthesis helpers of the asset generator and the Ogg Vorbis writer.
// Buffers are mono float at 44.1 kHz; a stereo buffer keeps two of them.
#pragma once

#include "tools/assets/Canvas.h"

#include <string>
#include <vector>

namespace assets {

constexpr int kRate = 44100;

using Wave = std::vector<float>;

inline size_t Samples(double seconds) { return (size_t)(seconds * kRate + 0.5); }

// Adds src into dst from sample at, scaled by gain, growing dst as needed.
void MixInto(Wave& dst, const Wave& src, size_t at, float gain = 1.0f);
// Scales so that the largest sample magnitude becomes peak.
void Normalize(Wave& w, float peak);
// Short fades at both ends (milliseconds) so no sound starts or stops with a click.
void Fade(Wave& w, double inMs, double outMs);
// Makes w loop seamlessly: its last `overlap` seconds are blended into its start
// and cut off, so the end runs straight into the beginning.
void MakeLoop(Wave& w, double overlap);

class OnePole {
public:
    // Low-pass with the cut-off in Hz.
    explicit OnePole(double hz);
    float Low(float x);
    float High(float x) { return x - Low(x); }

private:
    float m_fA, m_fZ = 0;
};

// RBJ band-pass biquad (constant peak gain).
class BandPass {
public:
    BandPass(double hz, double q);
    void Set(double hz, double q);
    float Run(float x);

private:
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// A small stadium echo: a few feedback delays.
void Room(Wave& w, double mix, double size);

// Ogg Vorbis bytes of a mono or stereo sound (right empty: mono), VBR
// quality q (-0.1 .. 1), with a fixed stream serial so the bytes repeat.
std::string EncodeOgg(const Wave& left, const Wave& right, float quality, int serial);

}  // namespace assets
