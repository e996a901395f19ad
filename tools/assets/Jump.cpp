// The long jump: the athlete's run-up, take-off, flight, landing, fall and
// end animations, the two scrolling background strips, the start and the
// pit pictures, the track markings (zone and ideal point) as a tile map, the
// top display and the key help.
//
// Screen geometry the event's drawing fixes (see CLongJump::OnDraw), with
// D = distance + camera and X a position along the track in units:
// - the drawing anchor is at (225 - 2s, 390 + s), s = 10 x speed + flight
//   offset, on the diagonal u = y + x / 2 = 502.5; a screen point lies at
//   X = D - (x / 2 - y + 277.5) / 2 along the track;
// - the anchor runs ahead of the feet (it is the look-ahead position of the
//   zone rules), so the athlete is drawn kFeetBehind units behind it and every
//   mark on the track is drawn kFeetBehind units before the value it shows:
//   when the zone rules see p, the feet stand at p - kFeetBehind;
// - Track_01 / Track_02 repeat every 150 units (copies 300 px apart along
//   the diagonal); Start.tga shows X <= 112 at the start, Bunker.tga the end
//   of the track once the view comes near it; the tile map is drawn with the
//   steps 84, -42 from the zone's end.
#include "tools/assets/Athlete.h"
#include "tools/assets/Recipes.h"
#include "tools/assets/RunwayMarks.h"
#include "tools/assets/TrackStrip.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace assets {

namespace {

const std::string kDir = "Data/Surfaces/Jump/";
constexpr int kFeetBehind = 60;
constexpr int kFlightRoom = 62;  // pixels above the head for the flight poses (scale 1)
constexpr double kULane0 = 468, kULane1 = 537, kUAnchor = 502.5;
constexpr uint32_t kSand = 0xF2D59A, kSandDark = 0xD9B777, kBoard = 0xFFFFFF, kPlasticine = 0xF5A3C8;
constexpr uint32_t kZone = 0xE8785C;

// Paints a picture pixel by pixel from its track position X and its
// cross-track position u; colour returns the alpha (0 = transparent).
template <class F>
void PaintTrack(Image& im, double x0, double xu, double u0, F colour) {
    cairo_set_operator(im.Cr(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(im.Cr());
    cairo_set_operator(im.Cr(), CAIRO_OPERATOR_OVER);
    cairo_surface_flush(im.Surface());
    for (int y = 0; y < im.Height(); ++y)
        for (int x = 0; x < im.Width(); ++x) {
            double lx = x + 0.5, ly = y + 0.5;
            double X = x0 - lx / 4 + ly / 2 * xu, u = u0 + ly + lx / 2;
            uint32_t c = 0;
            double a = colour(X, u, c);
            if (a > 0.001) PutPixel(im, x, y, c, std::min(1.0, a));
        }
    cairo_surface_mark_dirty(im.Surface());
}

// ---- the athlete ------------------------------------------------------------

// The pelvis height above the ground fixed, whatever the legs do: lift is
// what the lowest foot leaves.
Pose Air(Pose p, double hipHeight) {
    double low[2];
    FootLows(p, low);
    p.lift = std::max(0.0, hipHeight - std::max(low[0], low[1]));
    return p;
}

Pose Ready() {
    Pose p = StandSide(MOOD_FOCUS);
    p.lean = 0.18;
    p.thigh[0] = 0.3;
    p.knee[0] = -0.25;
    p.thigh[1] = -0.22;
    p.knee[1] = -0.2;
    p.upper[0] = -0.4;
    p.upper[1] = 0.45;
    p.elbow[0] = p.elbow[1] = 1.2;
    return p;
}

// Legs stretched forward, the torso folded over them.
Pose Reach(double fold, int mood) {
    Pose p;
    p.lean = fold;
    p.headTilt = -0.2;
    for (int i = 0; i < 2; ++i) {
        p.thigh[i] = 1.45 - i * 0.08;
        p.knee[i] = -0.12;
        p.foot[i] = -0.3;
        p.upper[i] = 1.6 + i * 0.25;
        p.elbow[i] = 0.2;
    }
    p.mood = mood;
    return p;
}

Pose Sit(int mood) {
    Pose p = Reach(0.15, mood);
    p.upper[0] = 0.5;
    p.upper[1] = -0.5;
    p.elbow[0] = p.elbow[1] = 0.3;
    return p;
}

void MakeAthlete(Output& out, int cues[2]) {
    out.SetFamily("jump");
    const double step = M_PI / 6;
    AthleteBox box;
    box.behind = kFeetBehind;
    AthleteBox air = box;
    air.extraUp = kFlightRoom;
    // A standing start: lean in, first strides into the cycle's phases.
    std::vector<Pose> startS;
    for (int i = 0; i < 3; ++i) startS.push_back(Lerp(Ready(), RunPose(step, 0.55, 0.3), i / 4.0));
    for (int k = 1; k < 6; ++k) startS.push_back(Lerp(Ready(), RunPose(step * k, 0.6 + k * 0.05, 0.3), std::min(1.0, 0.5 + k * 0.25)));
    auto startM = Range(6, [&](int i) { return RunPose(M_PI + step * i, 0.9 + i * 0.02, 0.3 - i * 0.015); });
    auto cycle = Range(12, [&](int i) { return RunPose(step * i, 1.0, 0.2); });
    auto stopM = Range(6, [&](int i) { return RunPose(step * i, 1.0 - i * 0.09, 0.2 - i * 0.02); });
    std::vector<Pose> stopS;
    for (int i = 0; i < 4; ++i) stopS.push_back(Lerp(RunPose(M_PI + step * i, 0.45 - i * 0.1, 0.1), StandSide(), i / 4.0));
    stopS.push_back(StandSide());
    stopS.push_back(StandSide(MOOD_SAD));
    WriteAthleteBox(out, kDir + "JU_Run_Start_S", 12, startS, true, box);
    WriteAthleteBox(out, kDir + "JU_Run_Start_M", 15, startM, true, box);
    WriteAthleteBox(out, kDir + "JU_Run_Cycle", 15, cycle, true, box);
    WriteAthleteBox(out, kDir + "JU_Run_Stop_M", 15, stopM, true, box);
    WriteAthleteBox(out, kDir + "JU_Run_Stop_S", 12, stopS, true, box);
    StepCues(cycle, cues);

    // A take-off too early: the athlete trips, goes down on his hands and
    // ends flat on the track.
    Pose trip = RunPose(step * 2, 0.8, 0.7);
    Pose hands = RunPose(step * 3, 0.4, 1.15);
    hands.upper[0] = hands.upper[1] = 1.3;
    hands.elbow[0] = hands.elbow[1] = 0.1;
    Pose flat;
    flat.lean = 1.38;
    flat.headTilt = -0.5;
    flat.thigh[0] = -1.25;
    flat.thigh[1] = -1.35;
    flat.knee[0] = -0.35;
    flat.knee[1] = -0.2;
    flat.foot[0] = flat.foot[1] = 0.6;
    flat.upper[0] = flat.upper[1] = 2.3;
    flat.elbow[0] = flat.elbow[1] = 0.4;
    flat.eyes = 0;
    flat.mood = MOOD_SAD;
    Pose flatUp = flat;
    flatUp.eyes = 1;
    flatUp.headTilt = -0.9;
    std::vector<std::pair<double, Pose>> fall = {
        {0, RunPose(step * 1, 1.0, 0.25)}, {2, trip}, {4, hands}, {6, flat}, {9, flat}, {11, flatUp}};
    WriteAthleteBox(out, kDir + "JU_Run_Fall", 12, Tween(fall, 12), true, box);

    // Take-off from the near foot: the far knee drives up, the arms swing,
    // the body rises.
    Pose plant = RunPose(step * 4, 1.0, 0.15);
    Pose drive;
    drive.lean = 0.05;
    drive.headTilt = -0.1;
    drive.thigh[0] = -0.45;
    drive.knee[0] = -0.15;
    drive.foot[0] = 0.5;
    drive.thigh[1] = 1.55;
    drive.knee[1] = -1.65;
    drive.upper[0] = 2.4;
    drive.elbow[0] = 0.3;
    drive.upper[1] = -0.7;
    drive.elbow[1] = 1.0;
    drive.mood = MOOD_FOCUS;
    std::vector<Pose> jumpStart;
    const double hipRun = 50, hipTop = 92;
    for (int i = 0; i < 6; ++i) {
        double t = i / 5.0;
        Pose p = Lerp(plant, drive, std::min(1.0, t * 1.6));
        jumpStart.push_back(Air(p, hipRun + (hipTop - hipRun) * std::sin(t * M_PI / 2)));
    }
    // In the air: a hitch-kick, legs cycling and the arms circling at the
    // top of the arc; the loop's last frame runs into its first.
    std::vector<Pose> jumpCycle;
    for (int i = 0; i < 8; ++i) {
        double ph = 2 * M_PI * i / 8;
        Pose p = RunPose(ph, 0.85, 0.05);
        p.upper[0] = 1.4 + 1.2 * std::cos(ph);
        p.upper[1] = 1.4 - 1.2 * std::cos(ph);
        p.elbow[0] = p.elbow[1] = 0.25;
        Pose blend = Lerp(drive, p, 0.85);
        jumpCycle.push_back(Air(blend, hipTop + 2 * std::sin(ph)));
    }
    // Landing: both legs swing forward, the body folds over them and drops
    // into the sand, then sits.
    std::vector<Pose> jumpLand;
    const double hipSeq[] = {hipTop, hipTop - 6, hipTop - 18, hipTop - 36, 40, 14, 4, 4, 4};
    for (int i = 0; i < 9; ++i) {
        double t = std::min(1.0, i / 3.0);
        Pose p = Lerp(jumpCycle[0], Reach(0.75, MOOD_FOCUS), t);
        if (i >= 5) p = Lerp(Reach(0.75, MOOD_FOCUS), Sit(MOOD_CALM), (i - 4) / 4.0);
        p.hipX = -14 * (1 - std::min(1.0, i / 5.0));
        jumpLand.push_back(Air(p, hipSeq[i]));
    }
    WriteAthleteBox(out, kDir + "JU_Jump_Start", 15, jumpStart, true, air);
    WriteAthleteBox(out, kDir + "JU_Jump_Cycle", 12, jumpCycle, true, air);
    WriteAthleteBox(out, kDir + "JU_Jump_Land", 15, jumpLand, true, air);

    // Idle at the start: a stretch with the arms up and a yawn. No idle
    // sprite is longer than JU_Run_Start_S, whose shadow stays up meanwhile.
    std::vector<Pose> idleStart;
    for (int i = 0; i < 4; ++i) idleStart.push_back(Lerp(Ready(), StandSide(), i / 3.0));
    idleStart.push_back(FrontPose(MOOD_CALM, 0.2, 0.2, 0.2, 0.2));
    std::vector<std::pair<double, Pose>> yawn = {
        {0, FrontPose(MOOD_CALM, 0.2, 0.2, 0.2, 0.2)},
        {3, FrontPose(MOOD_YAWN, 2.75, -0.35, 2.75, -0.35, 0.0)},
        {5, FrontPose(MOOD_YAWN, 2.95, -0.2, 2.95, -0.2, 0.0)},
        {7, FrontPose(MOOD_CALM, 0.25, 0.2, 0.25, 0.2)},
    };
    std::vector<Pose> idleStop;
    idleStop.push_back(FrontPose(MOOD_CALM, 0.2, 0.2, 0.2, 0.2));
    for (int i = 0; i < 4; ++i) idleStop.push_back(Lerp(StandSide(), Ready(), i / 3.0));
    WriteAthleteBox(out, kDir + "JU_Idle1_Start", 10, idleStart, false, box);
    WriteAthleteBox(out, kDir + "JU_Idle1_Cycle", 8, Tween(yawn, 8), false, box);
    WriteAthleteBox(out, kDir + "JU_Idle1_Stop", 10, idleStop, false, box);

    // After the landing: up out of the sand, turn to the camera, cheer or
    // sigh; each ends on the first frame of its blink loop, which is drawn
    // over it.
    Pose vic = FrontPose(MOOD_JOY, 2.45, -0.25, 2.45, -0.25);
    Pose slump = FrontPose(MOOD_SAD, 0.12, 0.1, 0.12, 0.1);
    auto rise = [&](int mood) {
        std::vector<std::pair<double, Pose>> k = {{0, Sit(mood)}, {2, Lerp(Sit(mood), StandSide(mood), 0.5)},
                                                  {4, StandSide(mood)}};
        return k;
    };
    auto happy = rise(MOOD_JOY);
    happy.push_back({5, FrontPose(MOOD_JOY, 0.25, 0.3, 0.25, 0.3)});
    happy.push_back({8, FrontPose(MOOD_JOY, 2.9, -0.1, 2.9, -0.1, 1.5)});
    happy.push_back({9.5, FrontPose(MOOD_JOY, 2.3, 1.2, 2.3, 1.2, 1.5)});
    happy.push_back({11, FrontPose(MOOD_JOY, 2.95, -0.1, 2.95, -0.1, 1.5)});
    happy.push_back({13, vic});
    auto sad = rise(MOOD_SAD);
    sad.push_back({5, FrontPose(MOOD_SAD, 0.25, 0.3, 0.25, 0.3)});
    sad.push_back({8, FrontPose(MOOD_SAD, 2.55, 2.35, 0.2, 0.3)});
    sad.push_back({10, FrontPose(MOOD_SAD, 2.6, 2.2, 0.15, 0.2, 0.0)});
    sad.push_back({12, slump});
    WriteAthleteBox(out, kDir + "JU_End_Happy", 10, Tween(happy, 14), true, box);
    WriteAthleteBox(out, kDir + "JU_End_Happy_Blink", 12, Blink(vic), false, box);
    WriteAthleteBox(out, kDir + "JU_End_Unhappy", 9, Tween(sad, 13), true, box);
    WriteAthleteBox(out, kDir + "JU_End_Unhappy_Blink", 12, Blink(slump), false, box);
}

// ---- the ground -------------------------------------------------------------

uint32_t GrassAt(double X, double u) {
    double stripe = Mod(X, 50) < 25 ? 1 : 0;
    (void)u;
    return Mix(pal::Grass, Lighten(pal::Grass, 0.12), stripe * 0.8);
}

// The runway with its white edge lines, as the background strips and the
// pictures over them paint it.
uint32_t RunwayAt(double X, double u, double& a) {
    a = 1;
    if (u < kULane0 - 6 || u > kULane1 + 6) return GrassAt(X, u);
    // Speckles of the tartan, repeating with the strip (X is taken mod 150).
    uint32_t c = Mix(pal::Track, pal::TrackDark, 0.6 * ((Hash((uint32_t)(X * 2), (uint32_t)(u * 0.7)) & 15) == 0));
    c = Mix(c, 0xFFFFFF, std::max(Band(u - kULane0, 2.2), Band(u - kULane1, 2.2)));
    double edge = std::max(Band(u - (kULane0 - 5), 1.2), Band(u - (kULane1 + 5), 1.2));
    return Mix(c, pal::GrassDark, edge * 0.8);
}

// A spectator's head and shirt in the stands, by row and seat.
uint32_t CrowdAt(double X, double u, double& a) {
    static const uint32_t shirts[] = {pal::Red, pal::Blue, pal::Yellow, pal::Teal, pal::Pink, pal::Orange, pal::Purple,
                                      0xFFFFFF};
    a = 1;
    double row = std::floor((u - 130) / 14);
    double seat = std::floor(X / 5);
    uint32_t h = Hash((uint32_t)(int)row + 100, (uint32_t)(int)Mod(seat, 30));
    double cu = 130 + row * 14 + 7, cX = seat * 5 + 2.5;
    // Screen pixels: one unit along the track is 2.24 px, one of u is 1 px.
    double dx = (X - cX) * 2.0, dy = (u - cu);
    uint32_t base = Mix(0x8E7CC3, 0x6A55A8, Mod(row, 2) * 0.5);
    if ((h & 3) == 0) return base;  // an empty seat
    double head = std::hypot(dx, dy + 3);
    if (head < 4) return (h >> 4) % 4 == 0 ? 0x9A6040 : pal::Skin;
    if (dy > 0 && dy < 7 && std::fabs(dx) < 5) return shirts[(h >> 8) % 8];
    return base;
}

void MakeStrips(Output& out) {
    // Track_01 is the far side (sky, stands, wall, grass) and Track_02 the
    // runway and the near grass; the two meet at u = 462, where both pictures
    // are wide enough along the diagonal to cover the screen in every scroll
    // position.
    Image far(900, 660);
    PaintTrack(far, 268.75, 1, -85, [](double X, double u, uint32_t& c) {
        X = Mod(X, 150);  // the strips repeat every 150 units
        if (u < 60 || u >= 463) return 0.0;
        double a = 1;
        if (u < 112)
            c = Mix(pal::SkyLight, pal::Sky, (112 - u) / 52);
        else if (u < 124)
            c = 0x4A3A6A;
        else if (u < 250)
            c = CrowdAt(X, u, a);
        else if (u < 282) {
            c = Mod(X, 150) < 75 ? pal::Blue : pal::Yellow;
            c = Mix(c, pal::Ink, Band(u - 251, 1.5));
        } else
            c = GrassAt(X, u);
        return a;
    });
    KeyMode km;
    km.matte = pal::Grass;
    km.threshold = 0.5;
    out.WriteTga(kDir + "Track_01.tga", far, km);
    Image nearSide(1000, 560);
    PaintTrack(nearSide, 191.25, 1, 310, [](double X, double u, uint32_t& c) {
        X = Mod(X, 150);
        if (u < 461 || u > 945) return 0.0;
        double a = 1;
        c = RunwayAt(X, u, a);
        return a;
    });
    out.WriteTga(kDir + "Track_02.tga", nearSide, km);
}

void MakeStart(Output& out) {
    // The start mark where the athlete's feet stand at the first attempt's
    // distance 80: a white line across the runway and a cone beside it.
    const double xStart = 80 - kFeetBehind - 2;
    Image im(320, 420);
    PaintTrack(im, -106.25, 1, 65, [&](double X, double u, uint32_t& c) {
        if (u < kULane0 - 1 || u > kULane1 + 1) return 0.0;
        double a = Band((X - xStart) * 2.24, 2.5);
        c = 0xFFFFFF;
        return a > 0.05 ? a : 0.0;
    });
    // The cone on the near grass, in screen terms inside the picture.
    cairo_t* cr = im.Cr();
    double lx = 2 * ((kULane1 + 14 - 65) - 2 * (xStart + 106.25)) / 2, ly = ((kULane1 + 14 - 65) + 2 * (xStart + 106.25)) / 2;
    cairo_move_to(cr, lx - 8, ly);
    cairo_line_to(cr, lx, ly - 22);
    cairo_line_to(cr, lx + 8, ly);
    cairo_close_path(cr);
    FillStroke(cr, pal::Orange, pal::Ink, 2);
    cairo_move_to(cr, lx - 5, ly - 8);
    cairo_line_to(cr, lx + 5, ly - 8);
    SetColor(cr, 0xFFFFFF);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    KeyMode km;
    km.matte = pal::Track;
    km.threshold = 0.5;
    out.WriteTga(kDir + "Start.tga", im, km);
}

void MakeBunker(Output& out, const JumpLayout& lay) {
    // Picture X = T - 106.25 - lx / 4 + ly / 2 (T = tiles x 150): the board
    // just before the zone's end, the plasticine strip past it, the pit with
    // its rake lines, the distance boards and the grass beyond the pit.
    const double T = lay.trackTiles * 150, L = T - 10;
    const double z1 = L - lay.endZone - kFeetBehind;
    const double boardFrom = z1 - 15;
    auto markX = [&](double m) { return L + lay.dispMin + (lay.dispMax - lay.dispMin) * m / lay.bestShown - kFeetBehind; };
    const double pitFrom = markX(1.2), pitTo = markX(11);
    Image im(500, 440);
    PaintTrack(im, T - 106.25, 1, 65, [&](double X, double u, uint32_t& c) {
        if (X >= boardFrom && X < z1 + 2.5 && u > kULane0 + 1 && u < kULane1 - 1) {
            c = X < z1 ? kBoard : kPlasticine;
            double edge = std::min({(X - boardFrom) * 2.24, (z1 + 2.5 - X) * 2.24, u - kULane0 - 1, kULane1 - 1 - u});
            c = Mix(pal::Ink, c, Smooth(0, 1.6, edge));
            return 1.0;
        }
        if (X >= pitFrom - 3 && X < pitTo + 3 && u > kULane0 - 14 && u < kULane1 + 14) {
            double inX = std::min(X - pitFrom, pitTo - X), inU = std::min(u - kULane0 + 12, kULane1 + 12 - u);
            if (inX < 0 || inU < 0) {
                c = 0xB07A40;  // the pit's wooden edging
                return 1.0;
            }
            double rake = 0.5 + 0.5 * std::sin(u * 0.9 + std::sin(X * 0.2) * 1.5);
            c = Mix(kSand, kSandDark, rake * 0.35 + ((Hash((uint32_t)(X * 4), (uint32_t)(u * 2)) & 15) == 0) * 0.3);
            return 1.0;
        }
        if (X >= pitTo + 3 && u > kULane0 - 14 && u < kULane1 + 14) {
            c = GrassAt(X, u);
            return 1.0;
        }
        return 0.0;
    });
    // Distance boards on the near side of the pit at 5 to 9 m.
    cairo_t* cr = im.Cr();
    for (int m = 5; m <= 9; ++m) {
        double X = markX(m), u = kULane1 + 20;
        double A = u - 65, B = X - T + 106.25;
        double lx = A - 2 * B, ly = (A + 2 * B) / 2;
        if (lx < 12 || lx > 488 || ly < 30 || ly > 430) continue;
        cairo_move_to(cr, lx, ly);
        cairo_line_to(cr, lx, ly - 12);
        SetColor(cr, pal::Ink);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        RoundRect(cr, lx - 10, ly - 30, 20, 18, 3);
        FillStroke(cr, 0xFFFFFF, pal::Ink, 2);
        char t[8];
        std::snprintf(t, sizeof t, "%d", m);
        SetFont(cr, FACE_COMIC_BOLD, 14);
        OutlinedText(cr, t, lx, ly - 16, 0.5, pal::Ink, pal::Ink, 0);
    }
    KeyMode km;
    km.matte = kSand;
    km.threshold = 0.5;
    out.WriteTga(kDir + "Bunker.tga", im, km);
}

void MakeTrackMarks(Output& out, const JumpLayout& lay) {
    // Zf = L - g_JU_EndJumpZone is the zone's end as the event draws the map;
    // marked are the zone from its start up to the board (a lighter lane),
    // the ideal point and the run-up's ticks, all kFeetBehind before the
    // values they show.
    RunwayMarks m;
    m.tiles = kDir + "JU_Track_Tiles.spr";
    m.map = kDir + "JU_Track.tlm";
    const double T = lay.trackTiles * 150, L = T - 10;
    m.zoneEnd = L - lay.endZone;
    m.offset = 22.75;
    m.zoneStart = L - lay.beginZone - kFeetBehind;
    m.ideal = L - lay.beginZone + lay.idealPoint - kFeetBehind;
    m.stopAt = m.zoneEnd - kFeetBehind - 15;  // the board's near edge
    m.lastX = -260;  // behind the start, the view's far edge
    m.lane0 = kULane0;
    m.lane1 = kULane1;
    m.anchor = kUAnchor;
    m.tickGap = 22;
    m.barHalf = 17;
    m.barWidth = 5;
    m.zone = kZone;
    m.zoneKeyByColour = true;
    WriteRunwayMarks(out, m);
}

}  // namespace

void MakeJump(Output& out, const JumpLayout& layout) {
    int cues[2];
    MakeAthlete(out, cues);
    out.SetFamily("jumptrack");
    MakeStrips(out);
    MakeStart(out);
    MakeBunker(out, layout);
    MakeTrackMarks(out, layout);
    WriteRangeDisplay(out, kDir + "JU_Display_T.spr", "Long jump");
    MakeKeyHelp(out, kDir + "JU_Keys.spr", "Space at the board!");
    std::printf("zanderly-assets: JU_Run_Cycle step cues: near foot frame %d, far foot frame %d\n", cues[0],
                cues[1]);
}

}  // namespace assets
