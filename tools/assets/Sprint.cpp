// The sprint: the athlete's animations and shadows, the static stadium
// background, the scrolling grass band and the isometric track strip.
//
// Screen geometry the sprint's drawing fixes (see the event's OnDraw):
// - the athlete's anchor is at (450 - 2s, 359 + s), s = speed x 10, so he runs
//   along the diagonal u = y + x / 2 = 584, toward the lower left;
// - the grass picture is drawn four times at (2m - 940 + 290i, 385 - m - 145i),
//   so it must repeat every (290, -145) and is at least 870 wide;
// - the tile map is drawn with steps 68, -34 from (2(d - F) - 288, F - d + 230):
//   with 136 x 68 diamonds, cell (c, r) has its centre at
//   (68 + 68(c + r), 34(r - c)) from that origin, the athlete runs along
//   r = 6.824 and crosses c = 4.5 when the clock stops (d + 10 v = F - 50).
#include "tools/assets/Athlete.h"
#include "tools/assets/Recipes.h"
#include "tools/assets/TrackStrip.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace assets {

namespace {

const std::string kDir = "Data/Surfaces/Sprint/";
void MakeAthlete(Output& out, int cues[2]) {
    out.SetFamily("athlete");
    const double step = M_PI / 6;
    // Start from the blocks: crouch, drive out, first strides; continued by
    // Start_M into the cycle's first phase, a twelfth of a stride per frame.
    std::vector<Pose> startS = StartFromBlocks();
    auto startM = Range(6, [&](int i) { return RunPose(M_PI + step * i, 1.0, 0.5 - i * 0.04); });
    auto cycle = Range(12, [&](int i) { return RunPose(step * i, 1.0, 0.26); });
    auto stopM = Range(6, [&](int i) { return RunPose(step * i, 1.0 - i * 0.09, 0.26 - i * 0.03); });
    std::vector<Pose> stopS;
    for (int i = 0; i < 4; ++i)
        stopS.push_back(Lerp(RunPose(M_PI + step * i, 0.45 - i * 0.1, 0.1), StandSide(), i / 4.0));
    stopS.push_back(StandSide());
    stopS.push_back(StandSide());
    stopS.push_back(FrontBase());
    stopS.push_back(FrontBase());

    WriteAthlete(out, kDir + "SP_Run_Start_S", 15, startS, true);
    WriteAthlete(out, kDir + "SP_Run_Start_M", 15, startM, true);
    WriteAthlete(out, kDir + "SP_Run_Cycle", 15, cycle, true);
    WriteAthlete(out, kDir + "SP_Run_Stop_M", 15, stopM, true);
    WriteAthlete(out, kDir + "SP_Run_Stop_S", 12, stopS, true);
    StepCues(cycle, cues);

    // Idle: stand up from the blocks, stretch and yawn, crouch again. No
    // idle sprite has more frames than SP_Run_Start_S, whose shadow stays up
    // while the idle plays.
    std::vector<Pose> idleStart;
    for (int i = 0; i < 5; ++i) idleStart.push_back(Lerp(Crouch(), StandSide(), i / 4.0));
    idleStart.push_back(FrontPose(MOOD_CALM, 0.2, 0.2, 0.2, 0.2));
    std::vector<std::pair<double, Pose>> yawn = {
        {0, FrontPose(MOOD_CALM, 0.2, 0.2, 0.2, 0.2)},
        {3, FrontPose(MOOD_YAWN, 2.75, -0.35, 2.75, -0.35, 0.0)},
        {6, FrontPose(MOOD_YAWN, 2.95, -0.2, 2.95, -0.2, 0.0)},
        {9, FrontPose(MOOD_CALM, 0.25, 0.2, 0.25, 0.2)},
    };
    auto idleCycle = Tween(yawn, 10);
    std::vector<Pose> idleStop;
    idleStop.push_back(FrontPose(MOOD_CALM, 0.2, 0.2, 0.2, 0.2));
    for (int i = 0; i < 5; ++i) idleStop.push_back(Lerp(StandSide(), Crouch(), i / 4.0));
    WriteAthlete(out, kDir + "SP_Idle1_Start", 12, idleStart, false);
    WriteAthlete(out, kDir + "SP_Idle1_Cycle", 8, idleCycle, false);
    WriteAthlete(out, kDir + "SP_Idle1_Stop", 12, idleStop, false);

    // End poses in the front view over FrontBase: cheering with both fists,
    // or a hand on the head and a sigh. Each ends on the first frame of its
    // blink loop.
    Pose vic = FrontPose(MOOD_JOY, 2.45, -0.25, 2.45, -0.25);
    std::vector<std::pair<double, Pose>> happy = {
        {0, FrontPose(MOOD_JOY, 0.25, 0.3, 0.25, 0.3)},
        {3, FrontPose(MOOD_JOY, 2.9, -0.1, 2.9, -0.1, 1.5)},
        {4.5, FrontPose(MOOD_JOY, 2.3, 1.2, 2.3, 1.2, 1.5)},
        {6, FrontPose(MOOD_JOY, 2.95, -0.1, 2.95, -0.1, 1.5)},
        {7.5, FrontPose(MOOD_JOY, 2.3, 1.2, 2.3, 1.2, 1.5)},
        {9, FrontPose(MOOD_JOY, 2.95, -0.1, 2.95, -0.1, 1.5)},
        {11, vic},
    };
    Pose slump = FrontPose(MOOD_SAD, 0.12, 0.1, 0.12, 0.1);
    std::vector<std::pair<double, Pose>> sad = {
        {0, FrontPose(MOOD_SAD, 0.25, 0.3, 0.25, 0.3)},
        {3, FrontPose(MOOD_SAD, 2.55, 2.35, 0.2, 0.3)},
        {6, FrontPose(MOOD_SAD, 2.6, 2.2, 0.15, 0.2, 0.0)},
        {9, slump},
    };
    WriteAthlete(out, kDir + "SP_End_Happy", 10, Tween(happy, 12), false);
    WriteAthlete(out, kDir + "SP_End_Happy_Blink", 12, Blink(vic), false);
    WriteAthlete(out, kDir + "SP_End_Unhappy", 8, Tween(sad, 10), false);
    WriteAthlete(out, kDir + "SP_End_Unhappy_Blink", 12, Blink(slump), false);
}

// Band edges along the diagonal u = y + x / 2 (screen coordinates).
constexpr double kUBandTop = 350, kUKerbFar = 400, kUKerbNear = 700, kUBandBottom = 760,
                 kUAthlete = 584;

uint32_t GrassAt(double s, double u, bool far) {
    // Mowing stripes across the track, every 145 pixels of s.
    double ph = std::fmod(std::fmod(s, 290.0) + 290.0, 290.0);
    double stripe = Smooth(-2, 2, std::min(ph, 290 - ph) - 72.5) * 0 +
                    (ph < 145 ? 1.0 : 0.0);
    double fade = far ? 1.0 : 1.0 - Smooth(kUBandBottom - 40, kUBandBottom - 2, u);
    return Mix(pal::Grass, Lighten(pal::Grass, 0.12), stripe * 0.8 * fade);
}

void MakeGrass(Output& out) {
    // Local picture coordinates (lx, ly) map to u = ly + lx / 2 - 85 and
    // s = lx / 2 - ly (plus a constant per copy), so painting as a function of
    // (s mod 290, u) repeats exactly every (290, -145).
    const int W = 870, H = 860;
    Image im(W, H);
    cairo_set_operator(im.Cr(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(im.Cr());
    cairo_set_operator(im.Cr(), CAIRO_OPERATOR_OVER);
    Rng rng(0x5EED0001);
    cairo_surface_flush(im.Surface());
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            double lx = x + 0.5, ly = y + 0.5;
            double u = ly + lx / 2 - 85, s = lx / 2 - ly;
            if (u < kUBandTop - 0.5 || u > kUBandBottom + 0.5) continue;
            uint32_t c;
            if (u < kUKerbFar - 5)
                c = GrassAt(s, u, true);
            else if (u < kUKerbNear + 5) {
                c = pal::Track;
                double kerb = std::max(Band(u - (kUKerbFar - 1), 4), Band(u - (kUKerbNear + 1), 4));
                double ph = std::fmod(std::fmod(s, 290.0) + 290.0, 290.0);
                uint32_t kc = std::fmod(ph, 72.5) < 36.25 ? 0xFFFFFF : 0xE8E2D8;
                c = Mix(c, kc, kerb);
                double edge = std::max(Band(u - (kUKerbFar - 5.5), 1.0), Band(u - (kUKerbNear + 5.5), 1.0));
                c = Mix(c, pal::GrassDark, edge * 0.8);
            } else {
                c = GrassAt(s, u, false);
            }
            double a = Smooth(kUBandTop - 0.5, kUBandTop + 0.5, u) *
                       (1 - Smooth(kUBandBottom - 0.5, kUBandBottom + 0.5, u));
            PutPixel(im, x, y, c, a);
        }
    }
    cairo_surface_mark_dirty(im.Surface());
    // Grass tufts and track speckles, each drawn at every repeat of the band.
    cairo_t* cr = im.Cr();
    auto atRepeats = [&](double lx, double ly, const std::function<void(double, double)>& f) {
        for (int k = -4; k <= 4; ++k) f(lx + 290.0 * k, ly - 145.0 * k);
    };
    for (int i = 0; i < 60; ++i) {
        double lx = rng.Uniform(0, 290);
        double u = rng.Uniform(0, 1) < 0.5 ? rng.Uniform(kUBandTop + 6, kUKerbFar - 12)
                                           : rng.Uniform(kUKerbNear + 12, kUBandBottom - 14);
        double ly = u + 85 - lx / 2;
        atRepeats(lx, ly, [&](double x, double y) {
            cairo_move_to(cr, x - 3, y + 2);
            cairo_line_to(cr, x - 1, y - 4);
            cairo_move_to(cr, x, y + 2);
            cairo_line_to(cr, x + 1, y - 5);
            cairo_move_to(cr, x + 3, y + 2);
            cairo_line_to(cr, x + 3.5, y - 3);
            SetColor(cr, pal::GrassDark);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        });
    }
    for (int i = 0; i < 140; ++i) {
        double lx = rng.Uniform(0, 290);
        double u = rng.Uniform(kUKerbFar + 8, kUKerbNear - 8);
        double ly = u + 85 - lx / 2;
        uint32_t c = (i & 1) ? Lighten(pal::Track, 0.12) : pal::TrackDark;
        atRepeats(lx, ly, [&](double x, double y) {
            cairo_arc(cr, x, y, 1.1, 0, 2 * M_PI);
            SetColor(cr, c, 0.7);
            cairo_fill(cr);
        });
    }
    KeyMode km;
    km.matte = pal::GrassDark;
    km.threshold = 0.5;
    out.WriteTga("Data/Surfaces/Run/Grass.tga", im, km);
}

void Crowd(cairo_t* cr, Rng& rng, double u0, double u1, double xFrom, double xTo) {
    static const uint32_t shirts[] = {pal::Red, pal::Blue, pal::Yellow, pal::Teal, pal::Pink,
                                      pal::Orange, pal::Purple, 0xFFFFFF};
    static const uint32_t hair[] = {0x3A2414, 0x7A3E1C, 0xE8C060, 0x1E1E1E, 0xB04A20};
    for (double u = u0; u < u1; u += 13) {
        for (double x = xFrom; x < xTo; x += 11 + rng.Uniform(0, 3)) {
            double y = u - x / 2 + rng.Uniform(-1.5, 1.5);
            uint32_t sc = shirts[rng.Int(0, 7)];
            RoundRect(cr, x - 5, y + 2, 10, 9, 3);
            SetColor(cr, sc);
            cairo_fill(cr);
            cairo_arc(cr, x, y, 4.2, 0, 2 * M_PI);
            SetColor(cr, rng.Int(0, 3) == 0 ? 0x9A6040 : pal::Skin);
            cairo_fill(cr);
            cairo_arc(cr, x, y - 1.8, 4.3, M_PI, 2 * M_PI);
            SetColor(cr, hair[rng.Int(0, 4)]);
            cairo_fill(cr);
            if (rng.Int(0, 9) == 0) {  // a waving arm
                cairo_move_to(cr, x + 4, y + 4);
                cairo_line_to(cr, x + 8, y - 5);
                SetColor(cr, pal::Skin);
                cairo_set_line_width(cr, 2.2);
                cairo_stroke(cr);
            }
        }
    }
}

void MakeTrackBackground(Output& out) {
    // Drawn at (0, 65) without colour key; picture y = screen y - 65.
    const int W = 800, H = 470, oy = 65;
    Image im(W, H);
    cairo_t* cr = im.Cr();
    cairo_translate(cr, 0, -oy);
    // Near field: flat grass, the colour the band fades into.
    cairo_rectangle(cr, 0, oy, W, H);
    SetColor(cr, pal::Grass);
    cairo_fill(cr);
    auto diag = [&](double u0, double u1) {  // region u0 <= y + x/2 < u1
        cairo_new_path(cr);
        cairo_move_to(cr, -10, u0 + 5);
        cairo_line_to(cr, 810, u0 - 405);
        cairo_line_to(cr, 810, u1 - 405);
        cairo_line_to(cr, -10, u1 + 5);
        cairo_close_path(cr);
    };
    // Sky in the top-left corner above the stands.
    diag(-400, 120);
    VGradient(cr, oy, 200, pal::Sky, pal::SkyLight);
    cairo_fill(cr);
    Cloud(cr, 90, 95, 14);
    Cloud(cr, 300, 80, 10);
    // Stand roof, tiers with the crowd, the wall with boards.
    diag(112, 130);
    SetColor(cr, 0x4A3A6A);
    cairo_fill(cr);
    diag(130, 318);
    VGradient(cr, oy, 500, 0x8E7CC3, 0x6A55A8);
    cairo_fill(cr);
    for (double u = 140; u < 318; u += 13) {
        diag(u + 9, u + 11);
        SetColor(cr, 0x5A4890);
        cairo_fill(cr);
    }
    Rng rng(0x5EED0002);
    Crowd(cr, rng, 138, 306, -10, 810);
    diag(318, 352);
    SetColor(cr, pal::Blue);
    cairo_fill(cr);
    diag(318, 321);
    SetColor(cr, pal::Ink);
    cairo_fill(cr);
    // Board lettering, sheared along the diagonal.
    SetFont(cr, FACE_COMIC_BOLD, 20);
    for (int i = 0; i < 4; ++i) {
        double x = 40 + i * 210;
        double y = 342 - x / 2;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_matrix_t m;
        cairo_matrix_init(&m, 1, -0.5, 0, 1, 0, 0);
        cairo_transform(cr, &m);
        OutlinedText(cr, i % 2 ? "GO GO GO!" : "ZANDERLY", 0, 0, 0, pal::Yellow, pal::Ink, 1.5);
        cairo_restore(cr);
    }
    // Under the band: track colour, in case a pixel of the band is missed.
    diag(352, 760);
    SetColor(cr, pal::Track);
    cairo_fill(cr);
    KeyMode km;
    km.opaque = true;
    out.WriteTga("Data/Surfaces/Run/Track.tga", im, km);
}

void MakeTrack(Output& out, const TrackLayout& lay) {
    // The sprint stops its clock when distance + 10 x speed reaches
    // g_SP_FinishDistance - 50, and draws the map so that the athlete's
    // anchor stands in column (412 + 4 (f - distance - 10 x speed)) / 136
    // with that f. The start line is the anchor's column at distance 0, the
    // finish line its column when the clock stops.
    const double F = lay.finishDistance - 50;
    TrackStrip strip;
    strip.tiles = kDir + "SP_Track_Tiles.spr";
    strip.map = kDir + "SP_Track.tlm";
    strip.row = 6.824;
    strip.startColumn = (412 + 4 * F) / 136;
    strip.finishColumn = 412.0 / 136;
    WriteTrackStrip(out, strip);
}

}  // namespace

void MakeSprint(Output& out, const TrackLayout& layout) {
    int cues[2];
    MakeAthlete(out, cues);
    out.SetFamily("track");
    MakeTrackBackground(out);
    MakeGrass(out);
    MakeTrack(out, layout);
    std::printf("zanderly-assets: SP_Run_Cycle step cues: near foot frame %d, far foot frame %d\n",
                cues[0], cues[1]);
}

}  // namespace assets
