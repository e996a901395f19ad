// Every sound of the game, synthesised: the menu tune, the loading blip,
// the crowd, the jingles, the starter's voice and gun, the footsteps.
//
// Levels (peaks): music -7 dB, menu click -16 dB and confirm -12 dB (they
// play over the music and must not stand out of it), crowd murmur -11 dB, crowd reactions -6 to
// -7 dB, gun and starter -3.5 to -4 dB, jingles -4.5 to -6 dB: the murmur
// under the loudest effect stays below full scale, and the music never
// plays with the crowd (it stops while a contest runs).
#include "tools/assets/Audio.h"
#include "tools/assets/Recipes.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>

// POSIX leaves this declaration to the program. Speak hands it to the child so that it runs with
// the same environment.
extern char** environ;

namespace assets {

namespace {

// Counted up before each encoding, so every file of a run gets its own number, the first one
// 0x5A4E0001.
int g_nSerial = 0x5A4E0000;

// Callers with a single channel leave r empty; only the menu tune passes two.
void Write(Output& out, const std::string& rel, const Wave& l, const Wave& r = Wave()) {
    out.WriteSound(rel, EncodeOgg(l, r, 0.35f, ++g_nSerial));
}

// Equal temperament: 69 is 440 Hz and each 12 steps double it, so 81 gives 880 Hz and 57 gives 220
// Hz.
double Midi(double n) { return 440.0 * std::pow(2.0, (n - 69) / 12.0); }

class Noise {
public:
    explicit Noise(uint32_t seed) : m_r(seed) {}
    float operator()() { return (float)m_r.Uniform(-1, 1); }

private:
    Rng m_r;
};

// Adds src into dst at, wrapping past the end (for loops rendered in one go).
void AddWrapped(Wave& dst, const Wave& src, size_t at, float gain) {
    // With dst.size() = 100 and at = 98, src[3] lands on index 1. dst must not be empty while src
    // has samples, because its size is the divisor.
    for (size_t i = 0; i < src.size(); ++i) dst[(at + i) % dst.size()] += src[i] * gain;
}

// ---- Instruments -----------------------------------------------------------

Wave Lead(double hz, double sec) {
    // The extra quarter second holds the release, which has dropped to e^-4.5, about 0.011, when
    // the wave ends.
    Wave w(Samples(sec + 0.25));
    OnePole lp(3200);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        // The vibrato of 0.6 % grows in over the first quarter second, so short notes stay almost
        // steady.
        double vib = 1 + 0.006 * std::sin(2 * M_PI * 5.5 * t) * std::min(1.0, t * 4);
        ph += hz * vib / kRate;
        ph -= std::floor(ph);
        // High for 30 % of the period. The low level of -0.43 balances it: 0.3 - 0.7 * 0.43 is
        // about 0, so the pulse adds hardly any constant offset.
        double sq = ph < 0.3 ? 1.0 : -0.43;
        double tri = 4 * std::fabs(ph - 0.5) - 1;
        double env = std::min(1.0, t / 0.01) * (t < sec ? 1.0 - 0.25 * t / sec : std::exp(-(t - sec) * 18));
        w[i] = lp.Low((float)((0.55 * sq + 0.45 * tri) * env));
    }
    return w;
}

Wave Pluck(double hz, double sec, uint32_t seed) {
    // Karplus-Strong: a short noise burst in a damped delay line.
    Wave w(Samples(sec));
    // The line's length is one period and so sets the pitch: 440 Hz at 44100 samples a second
    // gives 100. At least 2 entries are needed for the average of two neighbours below.
    size_t n = std::max<size_t>(2, (size_t)(kRate / hz));
    Wave line(n);
    Noise nz(seed);
    for (float& v : line) v = nz();
    size_t p = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        float a = line[p], b = line[(p + 1) % n];
        // Averaging two neighbours dulls the high harmonics first, and 2 * 0.497 = 0.994 makes
        // even the low ones die away slowly.
        line[p] = 0.497f * (a + b);
        w[i] = a;
        p = (p + 1) % n;
    }
    Fade(w, 2, 30);
    return w;
}

Wave Bass(double hz, double sec) {
    Wave w(Samples(sec));
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        // A note of 0.4 seconds ends at about e^-1.4 = 0.25 of its level, so it relies on the Fade
        // below for a quiet end.
        double env = std::min(1.0, t / 0.005) * std::exp(-t * 3.5);
        double s = std::sin(2 * M_PI * hz * t) + 0.3 * std::sin(4 * M_PI * hz * t);
        w[i] = (float)(s * env);
    }
    Fade(w, 1, 25);
    return w;
}

Wave Kick() {
    Wave w(Samples(0.3));
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        // The pitch drops from 160 Hz towards 50 Hz. With a moving frequency the phase has to be
        // summed sample by sample; multiplying the current frequency by t would give another
        // pitch.
        ph += (50 + 110 * std::exp(-t * 30)) / kRate;
        w[i] = (float)(std::sin(2 * M_PI * ph) * std::exp(-t * 12));
    }
    return w;
}

Wave Snare(uint32_t seed) {
    Wave w(Samples(0.2));
    Noise nz(seed);
    OnePole hp(1200);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        // The noise is the rattle and the 190 Hz sine the body of the drum; the sine decays
        // faster, so the noise is what lingers.
        w[i] = (float)(hp.High(nz()) * std::exp(-t * 22) * 0.8 + std::sin(2 * M_PI * 190 * t) * std::exp(-t * 30) * 0.5);
    }
    return w;
}

Wave Hat(uint32_t seed, double decay) {
    Wave w(Samples(0.08));
    Noise nz(seed);
    OnePole hp(7000);
    // decay is a rate per second. MakeMusic passes 60 on the beat and 90 off it, which makes the
    // off-beat hat the shorter one.
    for (size_t i = 0; i < w.size(); ++i) w[i] = (float)(hp.High(nz()) * std::exp(-(double)i / kRate * decay));
    return w;
}

Wave Bell(double hz, double sec) {
    Wave w(Samples(sec));
    // Pairs of frequency ratio and level. The last ratio is not a whole number, which gives the
    // metallic colour. Higher partials also die sooner: the decay rate is 5 for the first and 11.4
    // for the last.
    const double partials[][2] = {{1, 1}, {2.0, 0.5}, {3.0, 0.22}, {4.2, 0.12}};
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate, s = 0;
        for (auto& p : partials) s += p[1] * std::sin(2 * M_PI * hz * p[0] * t) * std::exp(-t * (3 + p[0] * 2));
        w[i] = (float)(s * std::min(1.0, t / 0.002));
    }
    return w;
}

Wave Brass(double hz, double sec) {
    // Room for the release after sec: over 0.15 seconds it falls to e^-3.75, about 0.024.
    Wave w(Samples(sec + 0.15));
    OnePole lp(2000);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        ph += hz * (1 + 0.004 * std::sin(2 * M_PI * 6 * t)) / kRate;
        ph -= std::floor(ph);
        double env = std::min(1.0, t / 0.03) * (t < sec ? 1.0 : std::exp(-(t - sec) * 25));
        w[i] = lp.Low((float)((2 * ph - 1) * env));
    }
    return w;
}

// ---- The menu tune ----------------------------------------------------------

struct Note {
    int midi;  // 0 = rest
    int len;   // in eighths
};

void MakeMusic(Output& out) {
    // A beat is two eighths, so an eighth lasts 30 / 120 = 0.25 seconds, and 16 bars of 8 come to
    // 32 seconds.
    const double bpm = 120, eighth = 30.0 / bpm;
    const int bars = 16;
    const double total = bars * 8 * eighth;  // 32 seconds
    const size_t n = Samples(total);
    Wave L(n, 0.0f), R(n, 0.0f);
    // Together with AddWrapped this makes the tune loop: a note that rings past the last bar
    // continues at the start of the buffer, where the repeat picks it up.
    auto at = [&](double sec) { return Samples(sec) % n; };
    // pan 0 puts the full gain on both sides. A pan of 0.35 scales the left by 0.65 and the right
    // by 1.35.
    auto stereo = [&](const Wave& w, double sec, float gain, float pan) {
        AddWrapped(L, w, at(sec), gain * (1 - pan));
        AddWrapped(R, w, at(sec), gain * (1 + pan));
    };
    // One entry per bar, and the lengths in each add up to 8. Nothing checks this: since every bar
    // starts at its own t0, a shorter one would leave a gap and a longer one would run into the
    // next. This table, roots and minor are all indexed by bar and need 16 entries.
    const std::vector<std::vector<Note>> melody = {
        {{76, 2}, {79, 2}, {84, 2}, {79, 1}, {76, 1}}, {{77, 1}, {76, 1}, {74, 2}, {72, 2}, {0, 2}},
        {{74, 2}, {79, 2}, {83, 2}, {79, 1}, {74, 1}}, {{76, 1}, {74, 1}, {72, 2}, {71, 2}, {0, 2}},
        {{72, 2}, {76, 2}, {81, 2}, {76, 1}, {72, 1}}, {{74, 1}, {72, 1}, {71, 2}, {69, 2}, {0, 2}},
        {{69, 1}, {72, 1}, {77, 2}, {81, 2}, {79, 1}, {77, 1}}, {{76, 2}, {74, 2}, {72, 2}, {74, 2}},
        {{76, 2}, {79, 2}, {84, 2}, {86, 1}, {84, 1}}, {{81, 1}, {79, 1}, {76, 2}, {72, 2}, {0, 2}},
        {{74, 2}, {79, 2}, {83, 2}, {86, 1}, {83, 1}}, {{79, 1}, {77, 1}, {76, 2}, {74, 2}, {0, 2}},
        {{77, 2}, {81, 2}, {84, 2}, {81, 1}, {77, 1}}, {{79, 1}, {77, 1}, {76, 2}, {74, 2}, {72, 2}},
        {{74, 2}, {76, 1}, {77, 1}, {79, 2}, {81, 1}, {83, 1}}, {{84, 4}, {79, 2}, {0, 2}},
    };
    // Chord roots per bar: C C G G Am Am F F C C G G F F G G.
    const int roots[] = {48, 48, 43, 43, 45, 45, 41, 41, 48, 48, 43, 43, 41, 41, 43, 43};
    const bool minor[] = {0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Counted up for every pluck, snare and hat, so no two of them share their noise. An added or
    // removed one changes the noise of all that follow.
    uint32_t seed = 1;
    for (int b = 0; b < bars; ++b) {
        double t0 = b * 8 * eighth;
        double t = t0;
        for (const Note& nt : melody[b]) {
            // The note is held for 90 % of its length and its release fills the rest, which
            // separates repeated pitches. A rest only moves t on.
            if (nt.midi) stereo(Lead(Midi(nt.midi), nt.len * eighth * 0.9), t, 0.22f, 0.0f);
            t += nt.len * eighth;
        }
        int root = roots[b];
        int third = root + (minor[b] ? 3 : 4), fifth = root + 7;
        for (int beat = 0; beat < 4; ++beat) {
            // On the last beat of a bar the bass takes the fifth instead of the root: with root 48
            // it plays 48 - 12 + 7 = 43 where the other beats play 36.
            double tb = t0 + beat * 2 * eighth;
            // Bass: root on the beat, octave on the off-beat.
            stereo(Bass(Midi(root - 12 + (beat == 3 ? 7 : 0)), eighth * 1.6), tb, 0.34f, 0.0f);
            stereo(Bass(Midi(root), eighth * 0.8), tb + eighth, 0.16f, 0.0f);
            // Off-beat chord plucks.
            for (int k : {root + 12, third + 12, fifth + 12})
                stereo(Pluck(Midi(k), eighth * 1.2, seed++), tb + eighth, 0.11f, k == third + 12 ? 0.35f : -0.2f);
            stereo(beat % 2 == 0 ? Kick() : Snare(seed++), tb, beat % 2 == 0 ? 0.42f : 0.22f, 0.0f);
            stereo(Hat(seed++, 60), tb, 0.05f, 0.4f);
            stereo(Hat(seed++, 90), tb + eighth, 0.07f, 0.4f);
        }
    }
    float peak = 0;
    for (size_t i = 0; i < n; ++i) peak = std::max(peak, std::max(std::fabs(L[i]), std::fabs(R[i])));
    // One factor for both channels keeps the stereo balance. A peak of 0.9 gives k = 0.5. The
    // buffer holds notes by now, so peak is not zero.
    float k = 0.45f / peak;
    for (size_t i = 0; i < n; ++i) L[i] *= k, R[i] *= k;
    Write(out, "Data/Sounds/UI/UI_Music.ogg", L, R);
}

// ---- Crowd -----------------------------------------------------------------

// Babble: many voices, each band-passed noise switched on and off in
// syllables, over a low rumble. excitement 0..1 raises pitch and loudness.
Wave Crowd(double sec, double excitement, uint32_t seed, int voices) {
    Wave w(Samples(sec), 0.0f);
    Rng rng(seed);
    // A stream of its own, so that the noise does not repeat the numbers that choose the voices.
    // All voices and the rumble draw from it in turn.
    Noise nz(seed ^ 0xABCDEF);
    for (int v = 0; v < voices; ++v) {
        // Excitement lifts the range of 350 to 900 Hz by up to 90 %, to 665 to 1710 Hz at 1.
        double f = rng.Uniform(350, 900) * (1 + excitement * 0.9);
        BandPass bp(f, 2.5), bp2(f * rng.Uniform(1.8, 2.6), 3);
        // Smooths the hard switching between loud and soft below, which would otherwise click at
        // each syllable.
        OnePole envLp(12);
        double rate = rng.Uniform(2.5, 5.5) * (1 + excitement * 0.5);
        double ph = rng.Uniform(0, 1);
        float gain = (float)rng.Uniform(0.5, 1.0);
        for (size_t i = 0; i < w.size(); ++i) {
            ph += rate / kRate;
            if (ph >= 1) {
                ph -= 1;
                // Each syllable draws a new speed, so no voice falls into a regular beat.
                rate = rng.Uniform(2.5, 5.5) * (1 + excitement * 0.5);
            }
            // Loud for 55 % of the syllable, then down to 0.15 and not to silence, which keeps the
            // babble dense.
            float on = ph < 0.55 ? 1.0f : 0.15f;
            float env = envLp.Low(on);
            float x = nz();
            w[i] += (bp.Run(x) + 0.5f * bp2.Run(x)) * env * gain;
        }
    }
    OnePole rumble(300);
    // The rumble grows with the number of voices to hold its share: 26 voices give 0.8 * 1.3 =
    // 1.04. The sum has no fixed peak, so the callers normalise it.
    for (size_t i = 0; i < w.size(); ++i) w[i] += rumble.Low(nz()) * 0.8f * voices / 20.0f;
    return w;
}

Wave Applause(double sec, double density, uint32_t seed) {
    Wave w(Samples(sec), 0.0f);
    Rng rng(seed);
    Noise nz(seed + 7);
    // density is claps per second before thinning. For 3 seconds at 260 that is 780, of which the
    // test below drops none at the start, up to 80 % at the end and 40 % on average, leaving about
    // 468.
    size_t claps = (size_t)(sec * density);
    for (size_t c = 0; c < claps; ++c) {
        double t = rng.Uniform(0, sec);
        // Fewer claps towards the end: applause dies away.
        if (rng.Uniform(0, 1) < t / sec * 0.8) continue;
        BandPass bp(rng.Uniform(900, 2600), 1.2);
        Wave clap(Samples(0.03));
        for (size_t i = 0; i < clap.size(); ++i) clap[i] = bp.Run(nz()) * (float)std::exp(-(double)i / kRate * 160);
        MixInto(w, clap, Samples(t), (float)rng.Uniform(0.3, 1.0));
    }
    // A clap that starts just before the end reaches past it. Cutting back to sec keeps the length
    // that callers count on.
    w.resize(Samples(sec));
    return w;
}

// A crowd "wooo" or "aww": voiced tones gliding through an open vowel.
Wave Voices(double sec, double f0, double glide, uint32_t seed, int voices) {
    Wave w(Samples(sec), 0.0f);
    Rng rng(seed);
    for (int v = 0; v < voices; ++v) {
        double hz = f0 * rng.Uniform(0.8, 1.3), ph = 0;
        BandPass f1(700, 4), f2(1150, 5);
        // Voices come in up to a quarter second apart, so they do not start as one. sec has to be
        // more than 0.25, or sec - start could reach zero in the division below.
        double start = rng.Uniform(0, 0.25);
        for (size_t i = Samples(start); i < w.size(); ++i) {
            double t = (double)i / kRate - start, u = t / (sec - start);
            // glide is the ratio of the last pitch to the first: 0.55 takes 230 Hz down to about
            // 127 Hz, and a value above 1 rises. Adding v to the wobble's phase keeps the voices
            // from wavering together.
            ph += hz * std::pow(glide, u) * (1 + 0.01 * std::sin(t * 30 + v)) / kRate;
            ph -= std::floor(ph);
            // The factor 1 - u reaches 0 at the end of the wave whatever the start was, so each
            // voice closes without a click.
            double env = std::min(1.0, t / 0.15) * std::max(0.0, 1 - u) * (1 - u * 0.3);
            float saw = (float)(2 * ph - 1);
            w[i] += (f1.Run(saw) + 0.6f * f2.Run(saw)) * (float)env;
        }
    }
    return w;
}

Wave Whistle(double sec, double hz, uint32_t seed) {
    Wave w(Samples(sec));
    Noise nz(seed);
    OnePole hp(3000);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        double trill = 1 + 0.06 * std::sin(2 * M_PI * 28 * t);  // the pea rattling
        ph += hz * trill / kRate;
        // Rises in 15 ms and falls to zero over the last 30 ms, so blasts can be placed anywhere
        // in a mix without clicks.
        double env = std::min(1.0, t / 0.015) * std::min(1.0, (sec - t) / 0.03);
        w[i] = (float)((std::sin(2 * M_PI * ph) * (0.8 + 0.2 * std::sin(2 * M_PI * 28 * t)) + hp.High(nz()) * 0.15) * env);
    }
    return w;
}

void MakeCrowd(Output& out) {
    const std::string d = "Data/Sounds/All/";
    {  // Murmur, looping.
        Wave w = Crowd(9, 0.0, 101, 26);
        MakeLoop(w, 1.0);
        // The level is set after MakeLoop, on the samples that are written.
        Normalize(w, 0.28f);
        Write(out, d + "AS_Amb-N.ogg", w);
    }
    {  // Waiting: restless murmur, slow impatient clapping, a whistle.
        Wave w = Crowd(4.5, 0.2, 102, 22);
        // Brings the murmur to a known peak first, so that the gains of the claps and the whistle
        // mean something against it. The mix is normalised again at the end because the additions
        // change its peak.
        Normalize(w, 0.5f);
        Rng rng(5);
        for (int c = 0; c < 8; ++c) {
            // Each burst throws up to 84 claps into 0.12 seconds, which reads as many hands in one
            // beat. The bursts are half a second apart, and each has its own seed so that they
            // differ.
            Wave cl = Applause(0.12, 700, 200 + c);
            MixInto(w, cl, Samples(0.4 + c * 0.5), 0.55f);
        }
        MixInto(w, Whistle(0.5, 2300, 9), Samples(3.3), 0.25f);
        Fade(w, 100, 400);
        Normalize(w, 0.5f);
        Write(out, d + "AS_Amb-A.ogg", w);
    }
    {  // Excited: loud cheering that swells.
        Wave w = Crowd(5, 0.9, 103, 40);
        Normalize(w, 0.5f);
        MixInto(w, Voices(4.5, 330, 1.4, 33, 14), Samples(0.2), 0.05f);
        for (size_t i = 0; i < w.size(); ++i) {
            double t = (double)i / kRate;
            // The 5 is the length passed to Crowd and has to change with it. The voices end at 0.2
            // + 4.5 = 4.7 seconds, inside that length, so 5 - t does not turn negative.
            w[i] *= (float)(std::min(1.0, t / 0.8) * std::min(1.0, (5 - t) / 1.2));
        }
        Normalize(w, 0.45f);
        Write(out, d + "AS_Amb-E.ogg", w);
    }
    {  // Suspense: the crowd hushes.
        Wave w = Crowd(3.5, 0.1, 104, 24);
        Noise nz(77);
        OnePole hp(2500);
        for (size_t i = 0; i < w.size(); ++i) {
            double t = (double)i / kRate;
            // The murmur sinks while a soft hiss takes over, loudest in the middle at 1.75
            // seconds. The 3.5 is the length passed to Crowd; another length would leave the half
            // sine incomplete or turn it negative.
            w[i] = w[i] * 0.05f * (float)std::exp(-t * 0.9) + hp.High(nz()) * 0.12f * (float)(std::sin(M_PI * t / 3.5));
        }
        Fade(w, 50, 300);
        Normalize(w, 0.4f);
        Write(out, d + "AS_Amb-S.ogg", w);
    }
    {  // Fair: polite applause.
        Wave w = Applause(3, 260, 105);
        Fade(w, 20, 600);
        Normalize(w, 0.5f);
        Write(out, d + "AS_Amb-RN.ogg", w);
    }
    {  // Good: cheers and strong applause.
        Wave w = Applause(4, 600, 106);
        Normalize(w, 0.4f);
        Wave c = Crowd(4, 1.0, 107, 30);
        // Claps, crowd and voices each get their own peak before they are added, so their balance
        // does not depend on how loud each generator happens to come out.
        Normalize(c, 0.4f);
        MixInto(w, c, 0, 1.0f);
        Wave wo = Voices(2.5, 300, 1.6, 44, 12);
        Normalize(wo, 0.3f);
        MixInto(w, wo, Samples(0.1), 1.0f);
        Fade(w, 30, 900);
        Normalize(w, 0.5f);
        Write(out, d + "AS_Amb-RG.ogg", w);
    }
    {  // Bad: a long disappointed "aww".
        Wave w = Voices(2.2, 230, 0.55, 45, 18);
        Normalize(w, 0.5f);
        Fade(w, 40, 500);
        Write(out, d + "AS_Amb-RB.ogg", w);
    }
}

// ---- Jingles and effects ----------------------------------------------------

void MakeJingles(Output& out) {
    const std::string d = "Data/Sounds/All/";
    {
        Wave w;
        const int notes[] = {84, 88, 91, 96, 100};
        // w starts empty and grows with each bell. The notes start 60 ms apart but ring for 0.7
        // seconds, so they pile up into a chord.
        for (int i = 0; i < 5; ++i) MixInto(w, Bell(Midi(notes[i]), 0.7), Samples(i * 0.06), 0.5f);
        Normalize(w, 0.55f);
        Fade(w, 1, 80);
        Write(out, d + "AS_Bonus.ogg", w);
    }
    {
        Wave w = Whistle(0.25, 2900, 3);
        // The first blast ends at 0.25 seconds, which leaves a gap of 0.13 before the long one.
        MixInto(w, Whistle(0.75, 2900, 4), Samples(0.38), 1.0f);
        Normalize(w, 0.5f);
        Write(out, d + "AS_Defaulted.ogg", w);
    }
    {
        Wave w(Samples(0.12));
        double ph = 0;
        for (size_t i = 0; i < w.size(); ++i) {
            double t = (double)i / kRate;
            // Sweeps from 1700 to 2600 Hz over the length of the sound; the 0.12 matches the size
            // of w.
            ph += (1700 + 900 * t / 0.12) / kRate;
            w[i] = (float)(std::sin(2 * M_PI * ph) * std::exp(-t * 35));
        }
        Fade(w, 1, 20);
        Normalize(w, 0.35f);
        Write(out, d + "AS_Blink.ogg", w);
    }
    {
        Wave w;
        const int notes[] = {72, 76, 79, 84, 88};
        // The first four notes are held for 0.09 seconds in steps of 0.1, and the last one is held
        // for 0.45 to close the run.
        for (int i = 0; i < 5; ++i) MixInto(w, Lead(Midi(notes[i]), i == 4 ? 0.45 : 0.09), Samples(i * 0.1), 0.6f);
        Fade(w, 1, 100);
        Normalize(w, 0.5f);
        Write(out, d + "AS_Trained.ogg", w);
    }
    {
        Wave w;
        struct Chord {
            double t, len;
            int n[3];
        };
        // Start, length and three notes each. Three short C major chords lead through F and G to C
        // again, an octave higher and held longest. The bell below enters with that last chord, at
        // 1.6 seconds.
        const Chord ch[] = {{0, 0.18, {60, 64, 67}}, {0.2, 0.18, {60, 64, 67}}, {0.4, 0.18, {60, 64, 67}},
                            {0.6, 0.5, {65, 69, 72}}, {1.1, 0.45, {67, 71, 74}}, {1.6, 1.1, {72, 76, 79}}};
        for (const Chord& c : ch)
            for (int k : c.n) MixInto(w, Brass(Midi(k), c.len), Samples(c.t), 0.3f);
        MixInto(w, Bell(Midi(96), 1.2), Samples(1.6), 0.25f);
        // Applied to the finished mix, so brass and bell share one room, and ahead of Normalize,
        // which then sets the level of the result.
        Room(w, 0.25, 0.6);
        Fade(w, 1, 300);
        Normalize(w, 0.6f);
        Write(out, d + "AS_Medal.ogg", w);
    }
    {  // The loading blip: two quick rising pops.
        Wave w;
        for (int k = 0; k < 2; ++k) {
            Wave p(Samples(0.12));
            double ph = 0;
            for (size_t i = 0; i < p.size(); ++i) {
                double t = (double)i / kRate;
                // Each pop climbs by 2600 * 0.12 = 312 Hz: the first from 420 to 732, the second
                // from 670 to 982.
                ph += (420 + k * 250 + 2600 * t) / kRate;
                p[i] = (float)(std::sin(2 * M_PI * ph) * std::exp(-t * 28));
            }
            Fade(p, 1, 15);
            MixInto(w, p, Samples(k * 0.1), 1.0f);
        }
        Normalize(w, 0.4f);
        Write(out, "Data/Sounds/UI/UI_Load.ogg", w);
    }
}

// ---- Menu sounds -------------------------------------------------------------

// The focus moving to another button: a short, soft tick. Activating one: two
// rising bell notes. Both play over the menu music, so they stay well under
// its level.
void MakeMenuSounds(Output& out) {
    {
        Wave w(Samples(0.035));
        Noise n(0x71C4);
        OnePole lp(5200);
        for (size_t i = 0; i < w.size(); ++i) {
            double t = (double)i / kRate;
            // Down to e^-5.6, about 0.004, after 35 ms, so the tick is over almost as soon as it
            // starts.
            double env = std::exp(-t * 160);
            w[i] = (float)((0.7 * std::sin(2 * M_PI * 2400 * t) + 0.3 * lp.Low(n())) * env);
        }
        Fade(w, 0.5, 6);
        Normalize(w, 0.16f);
        Write(out, "Data/Sounds/UI/UI_Click.ogg", w);
    }
    {
        Wave w;
        MixInto(w, Bell(Midi(79), 0.35), 0, 1.0f);
        // Seven semitones above the first bell, a fifth, and 70 ms behind it, while the first
        // still rings.
        MixInto(w, Bell(Midi(86), 0.45), Samples(0.07), 1.0f);
        Fade(w, 1, 60);
        Normalize(w, 0.25f);
        Write(out, "Data/Sounds/UI/UI_Confirm.ogg", w);
    }
}

// ---- The sprint --------------------------------------------------------------

Wave Shot(uint32_t seed) {
    Wave w(Samples(0.25));
    Noise nz(seed);
    OnePole lp(5000);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        // Filtered noise makes the crack. The 70 Hz sine below it decays about half as fast and
        // leaves the thump.
        w[i] = lp.Low(nz()) * (float)std::exp(-t * 45) +
               (float)(std::sin(2 * M_PI * 70 * t) * std::exp(-t * 25) * 0.8);
    }
    Room(w, 0.45, 1.4);
    Fade(w, 0.5, 300);
    return w;
}

Wave Step(double hz, uint32_t seed) {
    Wave w(Samples(0.09));
    Noise nz(seed);
    BandPass bp(hz, 1.4);
    OnePole hp(2500);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        // Two parts: a band-passed thud around hz, and a bright scrape that decays at 300 per
        // second and is gone within a few milliseconds.
        w[i] = bp.Run(nz()) * (float)std::exp(-t * 55) * 1.6f + hp.High(nz()) * (float)std::exp(-t * 300) * 0.5f;
    }
    Fade(w, 0.3, 20);
    return w;
}

// Runs espeak-ng with fixed arguments (no shell) and reads its WAV output.
bool Speak(const char* text, const char* pitch, Wave& out) {
    int pipefd[2];
    if (pipe(pipefd) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The child's standard output becomes the write end of the pipe. It also closes the read end,
    // which only this process uses, and its error output is dropped.
    posix_spawn_file_actions_adddup2(&fa, pipefd[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipefd[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"espeak-ng", "-v", "en-us+m3", "-s", "135", "-p", pitch, "-a", "150",
                          "--stdout", text, nullptr};
    pid_t pid;
    // Returns an error number and not -1. A missing program shows up either here or as a failed
    // exit status of the child; both make Speak return false.
    int rc = posix_spawnp(&pid, "espeak-ng", &fa, nullptr, (char* const*)argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    // Has to happen before the read loop: while this process holds the write end open, read would
    // not report the end of the data and the loop would wait forever.
    close(pipefd[1]);
    if (rc != 0) {
        close(pipefd[0]);
        return false;
    }
    std::string data;
    char buf[65536];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0) data.append(buf, (size_t)n);
    close(pipefd[0]);
    int status = 0;
    // Only after all output is read. Waiting first could hang, since a child with more output than
    // the pipe holds blocks until someone reads it.
    waitpid(pid, &status, 0);
    // 44 bytes is the size of the usual WAV header, so anything shorter holds no samples.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || data.size() < 44 || data.compare(0, 4, "RIFF") != 0)
        return false;
    // Find the "data" chunk; espeak streams it, so its size field may be wrong.
    size_t p = 12;
    // Used when no "fmt " chunk is found. In that chunk the rate sits 12 bytes from the start: 8
    // of chunk header, 2 of format and 2 of channel count.
    uint32_t rate = 22050;
    while (p + 8 <= data.size()) {
        uint32_t len;
        std::memcpy(&len, data.data() + p + 4, 4);
        if (data.compare(p, 4, "fmt ") == 0 && p + 16 <= data.size()) std::memcpy(&rate, data.data() + p + 12, 4);
        if (data.compare(p, 4, "data") == 0) {
            p += 8;
            break;
        }
        p += 8 + len;
    }
    if (p >= data.size() || rate == 0) return false;
    // Everything after the data header counts as 16-bit samples, and an odd last byte is dropped.
    // If only that byte is left, count is 0, out stays empty and the last line reports failure.
    size_t count = (data.size() - p) / 2;
    Wave src(count);
    for (size_t i = 0; i < count; ++i) {
        int16_t s;
        std::memcpy(&s, data.data() + p + i * 2, 2);
        src[i] = s / 32768.0f;
    }
    // Resample to 44.1 kHz (linear), then smooth the steps.
    double ratio = (double)rate / kRate;
    // At 22050 Hz the ratio is 0.5, so 1000 source samples become 2000.
    out.assign((size_t)(count / ratio), 0.0f);
    // Just under half the source rate, 9922 Hz for 22050: the speech itself has nothing above that
    // half, so what is removed there comes from the interpolation.
    OnePole lp(rate * 0.45);
    for (size_t i = 0; i < out.size(); ++i) {
        double x = i * ratio;
        size_t a = (size_t)x;
        double f = x - a;
        // The last source sample has no right neighbour and is held: with count = 1000, i = 1999
        // gives a = 999 and takes src[999].
        float v = a + 1 < count ? (float)(src[a] * (1 - f) + src[a + 1] * f) : src[count - 1];
        out[i] = lp.Low(v);
    }
    return !out.empty();
}

// The starter's call through the stadium loudspeakers.
Wave Announce(const char* text, const char* pitch, double fallbackHz) {
    Wave w;
    if (!Speak(text, pitch, w)) {
        std::fprintf(stderr, "zanderly-assets: espeak-ng is missing, the starter's call is a tone\n");
        // Replaces whatever Speak left in w. The tone goes through the same filters, room and
        // level as the speech, so the files exist either way.
        w.assign(Samples(0.35), 0.0f);
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = (float)std::sin(2 * M_PI * fallbackHz * i / kRate) * 0.6f;
        Fade(w, 10, 60);
    }
    // Leaves only the band between about 250 and 4200 Hz, the narrow sound of a horn loudspeaker.
    // Both filters carry state and have to run over the samples in order.
    OnePole hp(250), lp(4200);
    for (float& v : w) v = lp.Low(hp.High(v));
    Room(w, 0.35, 1.2);
    Fade(w, 2, 200);
    Normalize(w, 0.62f);
    return w;
}

Wave Yawn() {
    // A voiced "aaah-oh": a falling pitch through two gliding formants.
    const double sec = 1.4;
    Wave w(Samples(sec));
    BandPass f1(800, 5), f2(1200, 6);
    Noise nz(31);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate, u = t / sec;
        // Falls from 210 to 120 Hz with a slow wobble of 6 Hz either way.
        double hz = 210 - 90 * u + 6 * std::sin(t * 22);
        ph += hz / kRate;
        ph -= std::floor(ph);
        // The formants glide from 800 to 450 Hz and from 1250 to 800 Hz. They move so slowly that
        // a new setting every 64 samples, about 1.5 ms, is enough.
        if (i % 64 == 0) {
            f1.Set(800 - 350 * u, 5);
            f2.Set(1250 - 450 * u, 6);
        }
        double env = std::min(1.0, t / 0.25) * std::min(1.0, (sec - t) / 0.4);
        float src = (float)(2 * ph - 1) + nz() * 0.15f;
        w[i] = (f1.Run(src) + 0.5f * f2.Run(src)) * (float)env;
    }
    Normalize(w, 0.55f);
    return w;
}

void MakeSprintSounds(Output& out) {
    const std::string d = "Data/Sounds/Run/";
    Write(out, d + "RUN_Ready.ogg", Announce("Ready", "40", 440));
    // Both the speech pitch and the fallback tone are higher than for "Ready", so the two calls
    // can be told apart even without speech.
    Write(out, d + "RUN_Set.ogg", Announce("Set", "48", 520));
    {
        Wave w = Shot(11);
        Normalize(w, 0.68f);
        Write(out, d + "RUN_Starter.ogg", w);
    }
    {
        Wave w = Shot(12);
        // The second shot has its own seed, so it is not an exact copy of the first, and it falls
        // into the first one's tail after 0.28 seconds.
        MixInto(w, Shot(13), Samples(0.28), 1.0f);
        Normalize(w, 0.68f);
        Write(out, d + "RUN_JumpStart.ogg", w);
    }
    {
        Wave w = Bell(Midi(88), 1.2);
        MixInto(w, Bell(Midi(84), 1.4), Samples(0.18), 1.0f);
        Wave c = Crowd(2.2, 1.0, 120, 24);
        Normalize(c, 0.5f);
        for (size_t i = 0; i < c.size(); ++i) {
            double t = (double)i / kRate;
            // Swells for 0.3 seconds and dies away over the last 0.8. The 2.2 is the length passed
            // to Crowd and has to stay equal to it.
            c[i] *= (float)(std::min(1.0, t / 0.3) * std::min(1.0, (2.2 - t) / 0.8));
        }
        Normalize(w, 0.5f);
        MixInto(w, c, 0, 0.8f);
        Fade(w, 1, 300);
        Normalize(w, 0.55f);
        Write(out, d + "RUN_Finish.ogg", w);
    }
    {
        // The two steps differ in pitch, noise and level, so playing both avoids the sound of one
        // sample repeated.
        Wave a = Step(260, 21), b = Step(330, 22);
        Normalize(a, 0.5f);
        Normalize(b, 0.45f);
        Write(out, d + "RUN_FStep.ogg", a);
        Write(out, d + "RUN_FStep2.ogg", b);
    }
    Write(out, "Data/Sounds/Sprint/SP_Idle1.ogg", Yawn());
}

}  // namespace

void MakeSounds(Output& out) {
    // Starting the count afresh gives each file the same number on every call. The numbers follow
    // the order of the calls below, so reordering them changes the files.
    g_nSerial = 0x5A4E0000;
    MakeMusic(out);
    MakeCrowd(out);
    MakeJingles(out);
    MakeSprintSounds(out);
    MakeMenuSounds(out);
}

}  // namespace assets
