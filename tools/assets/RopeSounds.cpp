// The rope skipping's sounds: the landing on the mat, the rope's whip (one
// turn, and the double turn of the fast rope), the stumble and the fall, the
// two idle sounds and the panting.
//
// Peaks stay between -5 and -8 dB like the sprint's effects, so they sound
// over the crowd's murmur without clipping.
#include "tools/assets/Audio.h"
#include "tools/assets/Recipes.h"

#include <cmath>

namespace assets {

namespace {

int g_nRopeSerial = 0x52530000;

void Write(Output& out, const std::string& name, Wave w, float peak) {
    Normalize(w, peak);
    out.WriteSound("Data/Sounds/Rope/" + name + ".ogg", EncodeOgg(w, Wave(), 0.35f, ++g_nRopeSerial));
}

// A swish: noise through a band-pass that sweeps up and back, as the rope
// cuts the air, with a sharp slap where it hits the floor (slap < 0: none).
Wave Swish(double sec, double f0, double f1, double slap, uint32_t seed) {
    Wave w(Samples(sec));
    Rng rng(seed);
    BandPass bp(f0, 2.0);
    OnePole hp(3000);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate, u = t / sec;
        if (i % 32 == 0) bp.Set(f0 + (f1 - f0) * std::sin(M_PI * u), 2.0);
        double env = std::pow(std::sin(M_PI * u), 2);
        float n = (float)rng.Uniform(-1, 1);
        w[i] = bp.Run(n) * (float)env;
        if (slap >= 0 && t >= slap) w[i] += hp.High(n) * (float)(std::exp(-(t - slap) * 160) * 1.4);
    }
    Fade(w, 1, 10);
    return w;
}

Wave Thud(double sec, double hz, double decay, double noise, uint32_t seed) {
    Wave w(Samples(sec));
    Rng rng(seed);
    OnePole lp(600);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        ph += hz * (1 + 0.6 * std::exp(-t * 40)) / kRate;
        w[i] = (float)(std::sin(2 * M_PI * ph) * std::exp(-t * decay)) +
               lp.Low((float)rng.Uniform(-1, 1)) * (float)(noise * std::exp(-t * decay * 1.5));
    }
    Fade(w, 0.5, 30);
    return w;
}

// A voiced sound through two formants; pitch and formants glide from the
// first to the second value, breath mixes in noise.
Wave Voice(double sec, double hz0, double hz1, double fa0, double fa1, double fb0, double fb1, double breath,
           uint32_t seed) {
    Wave w(Samples(sec));
    BandPass f1(fa0, 5), f2(fb0, 6);
    Rng rng(seed);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate, u = t / sec;
        ph += (hz0 + (hz1 - hz0) * u + 4 * std::sin(t * 25)) / kRate;
        ph -= std::floor(ph);
        if (i % 64 == 0) {
            f1.Set(fa0 + (fa1 - fa0) * u, 5);
            f2.Set(fb0 + (fb1 - fb0) * u, 6);
        }
        double env = std::min(1.0, t / 0.06) * std::min(1.0, (sec - t) / 0.12);
        float src = (float)((2 * ph - 1) * (1 - breath)) + (float)rng.Uniform(-1, 1) * (float)breath;
        w[i] = (f1.Run(src) + 0.5f * f2.Run(src)) * (float)env;
    }
    return w;
}

Wave Whistled(const double* notes, int n, double each) {
    Wave w;
    for (int k = 0; k < n; ++k) {
        Wave t(Samples(each));
        double ph = 0, hz = 440.0 * std::pow(2.0, (notes[k] - 69) / 12.0);
        for (size_t i = 0; i < t.size(); ++i) {
            double s = (double)i / kRate;
            ph += hz * (1 + 0.01 * std::sin(2 * M_PI * 6 * s)) / kRate;
            double env = std::min(1.0, s / 0.02) * std::min(1.0, (each - s) / 0.05);
            t[i] = (float)(std::sin(2 * M_PI * ph) * env);
        }
        MixInto(w, t, Samples(k * each), 1.0f);
    }
    Fade(w, 2, 30);
    return w;
}

}  // namespace

void MakeRopeSounds(Output& out) {
    g_nRopeSerial = 0x52530000;
    // The soles land on the mat: soft and short.
    Write(out, "RS_FStep", Thud(0.09, 150, 45, 0.5, 201), 0.42f);
    // One turn: the swish as the rope comes down, the slap on the floor.
    Write(out, "RS_Rope-N", Swish(0.16, 900, 2600, 0.12, 202), 0.45f);
    {  // The double turn: two quick, higher swishes, the second one slapping.
        Wave w = Swish(0.09, 1500, 4200, -1, 203);
        MixInto(w, Swish(0.1, 1600, 4400, 0.075, 204), Samples(0.1), 1.0f);
        Write(out, "RS_Rope-F", w, 0.45f);
    }
    {  // The stumble: the rope snags and the shoes squeak.
        Wave w = Swish(0.08, 700, 1500, 0.05, 205);
        Wave sq(Samples(0.14));
        double ph = 0;
        for (size_t i = 0; i < sq.size(); ++i) {
            double t = (double)i / kRate;
            ph += (1900 + 900 * t / 0.14) / kRate;
            sq[i] = (float)(std::sin(2 * M_PI * ph) * std::sin(M_PI * t / 0.14) * 0.6);
        }
        MixInto(w, sq, Samples(0.06), 1.0f);
        Fade(w, 1, 20);
        Write(out, "RS_Fall-S", w, 0.45f);
    }
    {  // The fall onto the mat: a heavy thud with a short rebound.
        Wave w = Thud(0.5, 70, 9, 0.9, 206);
        MixInto(w, Thud(0.2, 95, 25, 0.5, 207), Samples(0.16), 0.35f);
        Write(out, "RS_Fall-I", w, 0.55f);
    }
    // Idle 1: a long stretching "hmmm-aah".
    Write(out, "RS_IDLE1", Voice(1.2, 170, 120, 400, 850, 900, 1300, 0.1, 208), 0.5f);
    {  // Idle 2: a few whistled notes while swinging the arms.
        const double notes[] = {79, 84, 83, 79, 76};
        Write(out, "RS_IDLE2", Whistled(notes, 5, 0.16), 0.4f);
    }
    {  // Out of breath: two panting breaths, out and in.
        Wave w = Voice(0.3, 150, 130, 900, 700, 1400, 1200, 0.85, 209);
        MixInto(w, Voice(0.25, 140, 150, 600, 800, 1100, 1300, 0.9, 210), Samples(0.38), 0.7f);
        Write(out, "RS_BLess", w, 0.45f);
    }
}

}  // namespace assets
