// The hurdle race's own sounds: the take-off, the landing, a hurdle touched
// (a light metallic tick of the board) or knocked over (a clatter of board
// and frame), and the hurdle hitting the track when its fall ends, lighter
// after a touch than after a knock.
//
// Levels (peaks): -5 to -6.5 dB, the same band as the footsteps and the
// gun, so they sit over the crowd murmur (-11 dB) without clipping with it.
#include "tools/assets/Audio.h"
#include "tools/assets/Recipes.h"

#include <cmath>

namespace assets {

namespace {

int g_nHurdleSerial = 0x5A4E4800;

void Write(Output& out, const std::string& rel, const Wave& w) {
    out.WriteSound(rel, EncodeOgg(w, Wave(), 0.35f, ++g_nHurdleSerial));
}

// A struck piece of metal: inharmonic partials (ratio, level) over a base
// frequency, each dying faster the higher it is.
Wave Struck(double hz, const std::vector<std::pair<double, double>>& partials, double sec, double decay) {
    Wave w(Samples(sec));
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate, s = 0;
        for (auto& p : partials) s += p.second * std::sin(2 * M_PI * hz * p.first * t) * std::exp(-t * decay * p.first);
        w[i] = (float)(s * std::min(1.0, t / 0.0015));
    }
    Fade(w, 0.2, 30);
    return w;
}

// A short knock of wood or a shoe on the track: band-passed noise.
Wave Knock(double hz, double q, double sec, double decay, uint32_t seed) {
    Wave w(Samples(sec));
    Rng r(seed);
    BandPass bp(hz, q);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        w[i] = bp.Run((float)r.Uniform(-1, 1)) * (float)std::exp(-t * decay);
    }
    Fade(w, 0.2, 15);
    return w;
}

const std::vector<std::pair<double, double>> kBoard = {{1.0, 1.0}, {1.58, 0.6}, {2.37, 0.45}, {3.61, 0.25}};

Wave Jump() {
    // Breath pushed out on the take-off ("hup") over the swish of the legs.
    const double sec = 0.32;
    Wave w(Samples(sec));
    Rng r(0x4A01);
    BandPass swish(700, 1.2), f1(650, 6), f2(1100, 7);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate, u = t / sec;
        if (i % 64 == 0) swish.Set(600 + 1400 * u, 1.2);
        float n = (float)r.Uniform(-1, 1);
        double air = swish.Run(n) * std::sin(M_PI * u) * 0.8;
        ph += (190 - 50 * u) / kRate;
        ph -= std::floor(ph);
        double voiced = t < 0.14 ? std::min(1.0, t / 0.015) * (1 - t / 0.14) : 0;
        float src = (float)(2 * ph - 1) + n * 0.2f;
        w[i] = (float)(air + (f1.Run(src) + 0.6f * f2.Run(src)) * voiced * 1.6);
    }
    Fade(w, 1, 40);
    Normalize(w, 0.5f);
    return w;
}

Wave Land() {
    // Lead foot, then the trail foot a moment later, harder than a stride.
    Wave w = Knock(180, 1.1, 0.16, 38, 0x4A02);
    MixInto(w, Knock(240, 1.3, 0.12, 45, 0x4A03), Samples(0.075), 0.7f);
    Wave body = Struck(70, {{1.0, 1.0}}, 0.12, 30);
    MixInto(w, body, 0, 0.5f);
    Normalize(w, 0.55f);
    return w;
}

Wave Touch() {
    // The heel brushes the board: a light tick and the frame ringing briefly.
    Wave w = Struck(1850, kBoard, 0.3, 9);
    MixInto(w, Knock(2600, 2.0, 0.03, 120, 0x4A04), 0, 0.6f);
    Normalize(w, 0.45f);
    return w;
}

Wave KnockOver() {
    // Shin into the board: a heavy hit, the frame rattling as it tips.
    Wave w = Knock(420, 0.9, 0.25, 22, 0x4A05);
    MixInto(w, Struck(620, kBoard, 0.5, 6), 0, 0.8f);
    const double rattles[] = {0.09, 0.16, 0.21, 0.27};
    for (int k = 0; k < 4; ++k)
        MixInto(w, Struck(900 + 130 * k, kBoard, 0.18, 16), Samples(rattles[k]), 0.55f - 0.1f * k);
    Room(w, 0.25, 1.0);
    Fade(w, 0.2, 60);
    Normalize(w, 0.6f);
    return w;
}

// The hurdle hits the track at the end of its fall: a board slap, then
// bounces of falling size and spacing.
Wave Bounce(double hz, int bounces, double gap, uint32_t seed, float peak) {
    Wave w = Knock(hz * 0.45, 1.0, 0.2, 28, seed);
    MixInto(w, Struck(hz, kBoard, 0.3, 10), 0, 0.9f);
    double at = 0;
    for (int k = 1; k <= bounces; ++k) {
        at += gap * std::pow(0.7, k - 1);
        float g = (float)std::pow(0.55, k);
        MixInto(w, Knock(hz * 0.5, 1.0, 0.12, 40, seed + (uint32_t)k), Samples(at), g);
        MixInto(w, Struck(hz * 1.04, kBoard, 0.2, 14), Samples(at), g * 0.8f);
    }
    Fade(w, 0.2, 50);
    Normalize(w, peak);
    return w;
}

}  // namespace

void MakeHurdleSounds(Output& out) {
    g_nHurdleSerial = 0x5A4E4800;
    const std::string d = "Data/Sounds/Hurdle/";
    Write(out, d + "HR_Jump.ogg", Jump());
    Write(out, d + "HR_Land.ogg", Land());
    Write(out, d + "HR_Hurdle_Touch.ogg", Touch());
    Write(out, d + "HR_Hurdle_Knock.ogg", KnockOver());
    // After a touch the hurdle tips lightly and lands with one small bounce;
    // after a knock it slams down lower and heavier and bounces twice.
    Write(out, d + "HR_Hurdle_Bounce1.ogg", Bounce(1100, 1, 0.11, 0x4A10, 0.45f));
    Write(out, d + "HR_Hurdle_Bounce2.ogg", Bounce(560, 2, 0.16, 0x4A20, 0.56f));
}

}  // namespace assets
