// The long jump's sounds: the red-flag whistle of an overstep, the stamp on
// the board at take-off, the rush of air in flight, the thud into the sand,
// the stumble and the fall on the track of an early take-off, and the stretch
// before the run. Each is synthesised from noise and tones with fixed seeds.
#include "tools/assets/Audio.h"
#include "tools/assets/Recipes.h"

#include <cmath>

namespace assets {

namespace {

const std::string kDir = "Data/Sounds/Jump/";
int g_nSerial = 0x4A550000;

void Write(Output& out, const std::string& name, Wave w, float peak) {
    Normalize(w, peak);
    out.WriteSound(kDir + name, EncodeOgg(w, Wave(), 0.35f, ++g_nSerial));
}

float Noise(Rng& r) { return (float)r.Uniform(-1, 1); }

// A low thump: a falling sine with a noise attack, lowpassed to cut.
Wave Thump(double hz, double sec, double decay, uint32_t seed, double lowpass) {
    Wave w(Samples(sec));
    Rng r(seed);
    OnePole lp(lowpass);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        ph += hz * (1 + 1.5 * std::exp(-t * 40)) / kRate;
        double body = std::sin(2 * M_PI * ph) * std::exp(-t * decay);
        w[i] = lp.Low((float)(body + Noise(r) * 0.6 * std::exp(-t * 90)));
    }
    Fade(w, 0.3, 30);
    return w;
}

// Grains of sand: a band of noise in short bursts that thin out.
Wave Spray(double sec, uint32_t seed) {
    Wave w(Samples(sec));
    Rng r(seed);
    BandPass bp(2600, 0.9);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        double grain = r.Uniform(0, 1) < 0.35 ? 1.0 : 0.2;
        w[i] = bp.Run(Noise(r)) * (float)(grain * std::exp(-t * 7) * std::min(1.0, t / 0.01));
    }
    Fade(w, 1, 80);
    return w;
}

Wave Whoosh(double sec, uint32_t seed) {
    Wave w(Samples(sec));
    Rng r(seed);
    BandPass bp(500, 1.5);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate, u = t / sec;
        if (i % 32 == 0) bp.Set(400 + 1400 * std::sin(M_PI * u), 1.5);
        w[i] = bp.Run(Noise(r)) * (float)std::sin(M_PI * u);
    }
    Fade(w, 5, 40);
    return w;
}

// A referee's whistle: two blasts with the pea's trill.
Wave Whistle(uint32_t seed) {
    Wave w(Samples(0.95));
    Rng r(seed);
    OnePole hp(3000);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        bool on = t < 0.3 || (t > 0.4 && t < 0.9);
        double t0 = t < 0.35 ? t : t - 0.4, len = t < 0.35 ? 0.3 : 0.5;
        double env = on ? std::min(1.0, t0 / 0.012) * std::min(1.0, (len - t0) / 0.03) : 0.0;
        double trill = 1 + 0.05 * std::sin(2 * M_PI * 31 * t);
        ph += 2950 * trill / kRate;
        w[i] = (float)((std::sin(2 * M_PI * ph) * (0.75 + 0.25 * std::sin(2 * M_PI * 31 * t)) + hp.High(Noise(r)) * 0.2) * env);
    }
    Room(w, 0.3, 1.3);
    Fade(w, 1, 60);
    return w;
}

// A voiced breath ("hup" or "oof"): a short vowel with a falling pitch.
Wave Voice(double hz, double sec, double f1, double f2, uint32_t seed) {
    Wave w(Samples(sec));
    Rng r(seed);
    BandPass a(f1, 5), b(f2, 6);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate, u = t / sec;
        ph += hz * (1 - 0.3 * u) / kRate;
        ph -= std::floor(ph);
        double env = std::min(1.0, t / 0.02) * std::pow(1 - u, 1.5);
        float src = (float)(2 * ph - 1) + Noise(r) * 0.3f;
        w[i] = (a.Run(src) + 0.5f * b.Run(src)) * (float)env;
    }
    Fade(w, 1, 30);
    return w;
}

Wave Scuff(double sec, uint32_t seed) {
    Wave w(Samples(sec));
    Rng r(seed);
    BandPass bp(900, 1.1);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        double env = std::exp(-std::fmod(t, 0.11) * 30) * std::exp(-t * 3);
        w[i] = bp.Run(Noise(r)) * (float)env;
    }
    Fade(w, 1, 40);
    return w;
}

}  // namespace

void MakeJumpSounds(Output& out) {
    g_nSerial = 0x4A550000;
    {
        Wave w = Voice(190, 0.9, 750, 1150, 41);
        MixInto(w, Whoosh(0.6, 42), Samples(0.2), 0.25f);
        Write(out, "JU_Idle1.ogg", w, 0.5f);
    }
    Write(out, "JU_Trespass.ogg", Whistle(43), 0.55f);
    {
        // The stamp on the board: a hard wooden knock over a body thump,
        // then the take-off breath.
        Wave w = Thump(95, 0.35, 18, 44, 1800);
        MixInto(w, Thump(420, 0.12, 60, 45, 5000), 0, 0.5f);
        MixInto(w, Voice(230, 0.25, 800, 1300, 46), Samples(0.04), 0.5f);
        Write(out, "JU_Jump_Start.ogg", w, 0.6f);
    }
    Write(out, "JU_Jump_Cycle.ogg", Whoosh(0.55, 47), 0.42f);
    {
        // Into the sand: a soft low thud and the grains spraying.
        Wave w = Thump(62, 0.5, 10, 48, 600);
        MixInto(w, Spray(0.7, 49), Samples(0.01), 0.55f);
        Write(out, "JU_Jump_Land.ogg", w, 0.62f);
    }
    Write(out, "JU_JumpFault_Start.ogg", Scuff(0.4, 50), 0.5f);
    Write(out, "JU_JumpFault_Cycle.ogg", Scuff(0.3, 51), 0.4f);
    {
        // Down on the track: a hard thud and an "oof".
        Wave w = Thump(80, 0.45, 14, 52, 1200);
        MixInto(w, Voice(160, 0.35, 600, 1000, 53), Samples(0.03), 0.6f);
        Write(out, "JU_JumpFault_Land.ogg", w, 0.6f);
    }
}

}  // namespace assets
