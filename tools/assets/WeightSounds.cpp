// The weightlifting sounds: the lifter's effort rising from the pull to the
// push (a voiced grunt through vowel formants), the heaves of the clean and
// the jerk with the bar's clank, the bar let go, and the plates' crash on
// the platform, once with its bounces.
//
// Levels (peaks): voices -6 dB, the crash -3.5 dB: the loudest cue sits with
// the crowd murmur (-11 dB) below full scale.
#include "tools/assets/Audio.h"
#include "tools/assets/Recipes.h"

#include <cmath>

namespace assets {

namespace {

int g_nSerial = 0x574C0000;

void Write(Output& out, const std::string& rel, const Wave& w) {
    out.WriteSound(rel, EncodeOgg(w, Wave(), 0.35f, ++g_nSerial));
}

struct Vowel {
    double f1, f2, f3;
};
constexpr Vowel kUh = {560, 1100, 2400}, kEh = {620, 1700, 2500}, kAh = {760, 1250, 2650};

// A strained voice: glottal pulses gliding from f0 to f1 Hz with a little
// jitter, breath noise, three formants; attack and release in seconds.
Wave Voice(double f0, double f1, double sec, Vowel v, double breath, double attack, uint32_t seed) {
    Rng rng(seed);
    Wave w(Samples(sec));
    BandPass b1(v.f1, 5), b2(v.f2, 7), b3(v.f3, 9);
    OnePole hiss(3000);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate, u = t / sec;
        double f = f0 + (f1 - f0) * u + 4 * std::sin(2 * M_PI * 6.5 * t) + rng.Uniform(-3, 3);
        ph += f / kRate;
        if (ph >= 1) ph -= 1;
        double pulse = ph < 0.35 ? std::sin(ph / 0.35 * M_PI) : 0.0;
        double noise = hiss.Low((float)rng.Uniform(-1, 1));
        float x = (float)(pulse * (1 - breath) + noise * breath * 3);
        float y = b1.Run(x) + 0.7f * b2.Run(x) + 0.35f * b3.Run(x);
        double env = std::min(1.0, t / attack) * std::min(1.0, (sec - t) / 0.12);
        w[i] = (float)(y * env * (0.75 + 0.25 * u));
    }
    Fade(w, 5, 30);
    return w;
}

// Metal: inharmonic partials that ring out.
Wave Clank(double base, double sec, double decay, uint32_t seed) {
    Rng rng(seed);
    const double ratios[] = {1.0, 2.76, 5.40, 8.93, 13.34};
    Wave w(Samples(sec));
    for (size_t k = 0; k < 5; ++k) {
        double f = base * ratios[k] * rng.Uniform(0.98, 1.02), a = 1.0 / (1 + k * 0.7);
        for (size_t i = 0; i < w.size(); ++i) {
            double t = (double)i / kRate;
            w[i] += (float)(a * std::sin(2 * M_PI * f * t) * std::exp(-t * decay * (1 + 0.4 * k)));
        }
    }
    Fade(w, 1, 20);
    return w;
}

// A heavy thud: a falling low sine and a low-passed noise burst.
Wave Thud(double sec, double hz, uint32_t seed) {
    Rng rng(seed);
    OnePole lp(380);
    Wave w(Samples(sec));
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        ph += (hz * (1 + 1.5 * std::exp(-t * 30))) / kRate;
        double body = std::sin(2 * M_PI * ph) * std::exp(-t * 9);
        double burst = lp.Low((float)rng.Uniform(-1, 1)) * std::exp(-t * 22) * 3;
        w[i] = (float)(body + burst);
    }
    Fade(w, 1, 40);
    return w;
}

Wave Crash(uint32_t seed) {
    Wave w = Thud(1.1, 55, seed);
    MixInto(w, Clank(420, 1.1, 5, seed + 1), 0, 0.35f);
    MixInto(w, Clank(610, 0.9, 7, seed + 2), Samples(0.01), 0.25f);
    return w;
}

}  // namespace

void MakeWeightSounds(Output& out) {
    const std::string d = "Data/Sounds/Weight/";
    {
        Wave w = Voice(105, 122, 0.75, kUh, 0.35, 0.12, 0x5EED0501);
        Normalize(w, 0.5f);
        Write(out, d + "WL_Red.ogg", w);
    }
    {
        Wave w = Voice(145, 168, 0.8, kEh, 0.3, 0.08, 0x5EED0502);
        Normalize(w, 0.5f);
        Write(out, d + "WL_Yellow.ogg", w);
    }
    {
        Wave w = Voice(190, 240, 0.9, kAh, 0.2, 0.05, 0x5EED0503);
        Normalize(w, 0.5f);
        Write(out, d + "WL_Green.ogg", w);
    }
    {
        Wave w = Voice(170, 150, 0.3, kUh, 0.25, 0.02, 0x5EED0504);
        MixInto(w, Clank(520, 0.5, 9, 0x5EED0505), Samples(0.18), 0.5f);
        Normalize(w, 0.5f);
        Write(out, d + "WL_Trans1.ogg", w);
    }
    {
        Wave w = Voice(210, 250, 0.4, kAh, 0.2, 0.02, 0x5EED0506);
        MixInto(w, Clank(560, 0.5, 8, 0x5EED0507), Samples(0.25), 0.5f);
        Normalize(w, 0.5f);
        Write(out, d + "WL_Trans2.ogg", w);
    }
    {
        // Released: the plates rattle on the sleeves as the bar falls.
        Wave w = Clank(700, 0.5, 12, 0x5EED0508);
        MixInto(w, Clank(760, 0.4, 14, 0x5EED0509), Samples(0.07), 0.7f);
        MixInto(w, Clank(690, 0.35, 14, 0x5EED050A), Samples(0.15), 0.5f);
        Normalize(w, 0.45f);
        Write(out, d + "WL_Drop.ogg", w);
    }
    {
        Wave w = Crash(0x5EED0510);
        Normalize(w, 0.67f);
        Write(out, d + "WL_Drop_Dumbbell.ogg", w);
    }
    {
        // The crash and two bounces, each lower.
        Wave w = Crash(0x5EED0520);
        MixInto(w, Crash(0x5EED0530), Samples(0.3), 0.45f);
        MixInto(w, Thud(0.5, 60, 0x5EED0540), Samples(0.5), 0.25f);
        Normalize(w, 0.67f);
        Write(out, d + "WL_Drop_Dumbbell2.ogg", w);
    }
}

}  // namespace assets
