// The javelin's sounds: the athlete's breath and the javelin's tail
// tapping the turf (the two idles), the judge's whistle for an overstep,
// the effort of the throw, the javelin's whoosh leaving and coming down,
// and the thunk of its point going into the turf (two takes).
//
// Levels (peaks) -4.5 to -7 dB, like the sprint's effects, so the crowd
// murmur under them stays below full scale.
#include "tools/assets/Audio.h"
#include "tools/assets/Recipes.h"

#include <cmath>

namespace assets {

namespace {

int g_nSerial = 0x5A4A0000;

void Write(Output& out, const std::string& name, const Wave& w) {
    out.WriteSound("Data/Sounds/Javelin/" + name + ".ogg", EncodeOgg(w, Wave(), 0.35f, ++g_nSerial));
}

class Noise {
public:
    explicit Noise(uint32_t seed) : m_r(seed) {}
    float operator()() { return (float)m_r.Uniform(-1, 1); }

private:
    Rng m_r;
};

// Air rushing past: band-passed noise whose centre glides from hz0 to hz1,
// with the loudness peaking at `peakAt` of the length.
Wave Whoosh(double sec, double hz0, double hz1, double peakAt, uint32_t seed) {
    Wave w(Samples(sec));
    Noise nz(seed);
    BandPass bp(hz0, 2.2);
    for (size_t i = 0; i < w.size(); ++i) {
        double u = (double)i / w.size();
        if (i % 32 == 0) bp.Set(hz0 * std::pow(hz1 / hz0, u), 2.2);
        double env = u < peakAt ? std::pow(u / peakAt, 1.5) : std::pow((1 - u) / (1 - peakAt), 2.0);
        w[i] = bp.Run(nz()) * (float)env;
    }
    Fade(w, 5, 40);
    return w;
}

// A point going into turf: a low knock with a short crumble of earth.
Wave Thunk(double hz, double crumble, uint32_t seed) {
    Wave w(Samples(0.4));
    Noise nz(seed);
    OnePole lp(900);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        double knock = std::sin(2 * M_PI * hz * t * (1 - t * 0.8)) * std::exp(-t * 28);
        double dirt = lp.Low(nz()) * std::exp(-t * 14) * crumble;
        w[i] = (float)(knock + dirt + nz() * std::exp(-t * 400) * 0.4);
    }
    Fade(w, 0.3, 60);
    return w;
}

// A voiced breath through two formants, pitch hz falling by drop.
Wave Voice(double sec, double hz, double drop, double f1, double f2, double breath, uint32_t seed) {
    Wave w(Samples(sec));
    BandPass b1(f1, 5), b2(f2, 6);
    Noise nz(seed);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate, u = t / sec;
        ph += (hz - drop * u) / kRate;
        ph -= std::floor(ph);
        double env = std::min(1.0, t / 0.03) * std::pow(1 - u, 1.3);
        float src = (float)(2 * ph - 1) * (float)(1 - breath) + nz() * (float)breath;
        w[i] = (b1.Run(src) + 0.5f * b2.Run(src)) * (float)env;
    }
    Fade(w, 2, 40);
    return w;
}

Wave Whistle() {
    // Two short blasts of a pea whistle: a trilled tone with breath.
    Wave w(Samples(0.9));
    Noise nz(77);
    OnePole lp(6000);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        bool on = (t > 0.02 && t < 0.26) || (t > 0.36 && t < 0.82);
        double trill = 1 + 0.04 * std::sin(2 * M_PI * 32 * t);
        ph += 2900 * trill / kRate;
        ph -= std::floor(ph);
        double env = on ? 1.0 : 0.0;
        w[i] = (float)(std::sin(2 * M_PI * ph) * 0.8 + lp.Low(nz()) * 0.25) * (float)env;
    }
    OnePole smooth(9000);
    for (float& v : w) v = smooth.Low(v);
    Room(w, 0.3, 1.2);
    Fade(w, 1, 80);
    return w;
}

}  // namespace

void MakeJavelinSounds(Output& out) {
    g_nSerial = 0x5A4A0000;
    {
        Wave w = Voice(0.9, 170, 50, 600, 1100, 0.7, 41);  // a long "hhhooo" of breath
        Normalize(w, 0.5f);
        Write(out, "JA_Idle1", w);
    }
    {
        // Two soft taps of the tail on the turf.
        Wave w = Thunk(190, 0.2, 42);
        MixInto(w, Thunk(205, 0.2, 43), Samples(0.22), 0.8f);
        Normalize(w, 0.48f);
        Write(out, "JA_Idle2", w);
    }
    {
        Wave w = Whistle();
        Normalize(w, 0.55f);
        Write(out, "JA_Trespass", w);
    }
    {
        Wave w = Voice(0.35, 230, 70, 750, 1250, 0.25, 44);  // "hup!"
        Normalize(w, 0.6f);
        Write(out, "JA_Throw", w);
    }
    {
        Wave w = Whoosh(0.75, 700, 2400, 0.25, 45);  // leaving the hand, rising
        Normalize(w, 0.55f);
        Write(out, "JA_Jav_Fly1", w);
    }
    {
        Wave w = Whoosh(0.55, 2200, 800, 0.7, 46);  // coming down
        Normalize(w, 0.5f);
        Write(out, "JA_Jav_Fly2", w);
    }
    {
        Wave w = Thunk(120, 0.55, 47);
        Normalize(w, 0.6f);
        Write(out, "JA_Jav_Land1", w);
    }
    {
        Wave w = Thunk(95, 0.8, 48);
        Normalize(w, 0.55f);
        Write(out, "JA_Jav_Land2", w);
    }
}

}  // namespace assets
