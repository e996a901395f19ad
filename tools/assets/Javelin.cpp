// The javelin: the athlete's run-up with the javelin carried over the
// shoulder, the withdrawal and throw, the follow-through, watching the
// flight, the idle and end animations; the javelin coming down and sticking
// in the turf; the two scrolling strips, the start mark, the throwing arc
// with the landing sector, the zone marks as a tile map, the top display and
// the key help.
//
// Screen geometry the event's drawing fixes (see CJavelin::OnDraw):
// - the athlete's anchor is at (180 - 2s, 450 + s), s = 10 x speed, on the
//   diagonal u = y + x / 2 = 540, and a screen point lies at
//   X = d + (y - x / 2 - 360) / 2 along the track (d the distance), so the
//   anchor stands at the look-ahead position p = d + 10 x speed that the
//   zone rules use: the feet cross the foul line when the overstep starts;
// - Track_01 / Track_02 repeat every 150 units; Start.tga shows the start
//   mark at distance 42, Bunker.tga the end of the runway (track length L);
// - the landed javelin is drawn with its frame's corner at
//   (120 - 2s - land, 65 + speed), land = 2 (min + (max - min) range / best)
//   + 2 (L - release): once the athlete has braked to a stop at about the
//   release point, that is a fixed column of Bunker.tga for each range, so
//   the sector's distance lines there are upright lines in the picture.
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

const std::string kDir = "Data/Surfaces/Javelin/";
constexpr double kULane0 = 508, kULane1 = 572, kUAnchor = 540;
constexpr double kUWall0 = 186, kUWall1 = 212;  // the boards between the stands and the infield
constexpr uint32_t kShaft = 0xF4F1E8, kTip = 0x9AA7B8, kCord = 0x3B6FD0, kZone = 0xE8785C;
constexpr uint32_t kSector = 0x74C955;
// The landed javelin's frames: corner at the drawing position, tip of the
// stuck javelin at (kTipX, kTipY) inside.
constexpr int kJavW = 300, kJavH = 240, kTipX = 120, kTipY = 220;
constexpr double kJavLen = 112;  // pixels at the athlete's scale
constexpr int kStartDistance = 42;

// Paints a picture pixel by pixel from its track position X and its
// cross-track position u (X = x0 - lx / 4 + ly / 2, u = u0 + ly + lx / 2);
// colour returns the alpha (0 = transparent).
template <class F>
void PaintTrack(Image& im, double x0, double u0, F colour) {
    cairo_set_operator(im.Cr(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(im.Cr());
    cairo_set_operator(im.Cr(), CAIRO_OPERATOR_OVER);
    cairo_surface_flush(im.Surface());
    for (int y = 0; y < im.Height(); ++y)
        for (int x = 0; x < im.Width(); ++x) {
            double lx = x + 0.5, ly = y + 0.5;
            uint32_t c = 0;
            double a = colour(x0 - lx / 4 + ly / 2, u0 + ly + lx / 2, c, lx, ly);
            if (a > 0.001) PutPixel(im, x, y, c, std::min(1.0, a));
        }
    cairo_surface_mark_dirty(im.Surface());
}

// ---- the javelin ------------------------------------------------------------

// Where the javelin is in one frame: in hand i (grip a share of the length
// behind the tip), loose at a point (grip point), or not shown. The angle is
// the tip's direction: 0 points forward (left), positive raises the tip.
struct Jav {
    int hand = 0;  // 0 or 1 in hand, -1 loose, -2 none
    double angle = 0.17, grip = 0.45, x = 0, y = 0;
    double buried = 0;  // pixels of the tip hidden in the turf
};

Jav InHand(int hand, double angle) {
    Jav j;
    j.hand = hand;
    j.angle = angle;
    return j;
}
Jav Loose(double x, double y, double angle) {
    Jav j;
    j.hand = -1;
    j.x = x;
    j.y = y;
    j.angle = angle;
    return j;
}
Jav None() {
    Jav j;
    j.hand = -2;
    return j;
}

// Where hand i is drawn relative to the ground anchor at the given scale.
void HandAt(const Pose& p, int i, double scale, double out[2]) {
    double shoulder[2][2], hand[2][2];
    ArmPoints(p, shoulder, hand);
    out[0] = hand[i][0] * scale;
    out[1] = hand[i][1] * scale;
}

// Tip and tail of the javelin relative to the anchor; false when not shown.
bool JavEnds(const Pose& p, const Jav& j, double scale, double tip[2], double tail[2]) {
    if (j.hand == -2) return false;
    double g[2] = {j.x, j.y};
    if (j.hand >= 0) HandAt(p, j.hand, scale, g);
    double dx = -std::cos(j.angle), dy = -std::sin(j.angle);
    double len = kJavLen * scale / kSprintScale;
    tip[0] = g[0] + dx * (len * j.grip - j.buried);
    tip[1] = g[1] + dy * (len * j.grip - j.buried);
    tail[0] = g[0] - dx * len * (1 - j.grip);
    tail[1] = g[1] - dy * len * (1 - j.grip);
    return true;
}

// The javelin from tip to tail at (x, y) + the ends: a white shaft with a
// metal point and the blue cord grip; silhouette for the shadow.
void DrawJavelinLine(cairo_t* cr, double x, double y, const double tip[2], const double tail[2], bool point,
                     bool silhouette, uint32_t colour) {
    double ax = x + tip[0], ay = y + tip[1], bx = x + tail[0], by = y + tail[1];
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    if (silhouette) {
        SetColor(cr, colour);
        cairo_set_line_width(cr, 3.2);
        cairo_stroke(cr);
        return;
    }
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 5.6);
    cairo_stroke(cr);
    auto seg = [&](double t0, double t1, uint32_t c, double w) {
        cairo_move_to(cr, ax + (bx - ax) * t0, ay + (by - ay) * t0);
        cairo_line_to(cr, ax + (bx - ax) * t1, ay + (by - ay) * t1);
        SetColor(cr, c);
        cairo_set_line_width(cr, w);
        cairo_stroke(cr);
    };
    seg(point ? 0.13 : 0.0, 1.0, kShaft, 2.6);
    if (point) seg(0.0, 0.13, kTip, 2.4);
    seg(0.40, 0.50, kCord, 3.0);
}

// Athlete frames with the javelin: 220 x 175 at the athlete's scale with the
// hot spot on the ground point; the shadow (when shadowPath is set) casts
// the javelin too.
void WriteThrower(Output& out, const std::string& path, double fps, const std::vector<Pose>& poses,
                  const std::vector<Jav>& jav, const std::string& shadowPath, bool javOverArm = false) {
    const double scale = kSprintScale;
    const int left = 110, right = 110, up = 170, down = 10;
    Sheet sheet(1800);
    for (size_t k = 0; k < poses.size(); ++k) {
        Image im(left + right, up + down);
        const Jav& j = jav[std::min(k, jav.size() - 1)];
        double tip[2], tail[2];
        bool shown = JavEnds(poses[k], j, scale, tip, tail);
        if (shown && !javOverArm) DrawJavelinLine(im.Cr(), left, up, tip, tail, true, false, 0);
        DrawAthlete(im.Cr(), poses[k], left, up, scale);
        if (shown && javOverArm) DrawJavelinLine(im.Cr(), left, up, tip, tail, true, false, 0);
        sheet.Add(std::move(im), left, up);
    }
    out.WriteSheetSprite(path + ".spr", fps, sheet);
    if (shadowPath.empty()) return;
    Sheet sh(1800);
    const int sl = 70, sr = 250, su = 62, sd = 8;
    for (size_t k = 0; k < poses.size(); ++k) {
        Image im(sl + sr, su + sd);
        DrawShadow(im.Cr(), poses[k], sl, su, scale, kTrackShadow);
        double tip[2], tail[2];
        if (JavEnds(poses[k], jav[std::min(k, jav.size() - 1)], scale, tip, tail)) {
            // The rig's shadow shear: x - 0.9 y, 0.28 y.
            double st[2] = {tip[0] - 0.9 * tip[1], 0.28 * tip[1]}, sa[2] = {tail[0] - 0.9 * tail[1], 0.28 * tail[1]};
            DrawJavelinLine(im.Cr(), sl, su, st, sa, false, true, kTrackShadow);
        }
        sh.Add(std::move(im), sl, su);
    }
    KeyMode km;
    km.matte = kTrackShadow;
    km.threshold = 0.5;
    out.WriteSheetSprite(shadowPath + ".spr", fps, sh, km);
}

// ---- the athlete ------------------------------------------------------------

// The javelin arm (near, 0) held up over the shoulder, the point forward.
Pose Carry(Pose p, double bob = 0) {
    p.upper[0] = -2.3 + bob;
    p.elbow[0] = -0.9;
    return p;
}

Pose Withdraw(double t, double phi) {
    // The arm goes back straight at shoulder height, the body leans back.
    Pose p = RunPose(phi, 0.8, 0.2 - 0.45 * t);
    p.upper[0] = -2.3 + 0.7 * t;
    p.elbow[0] = -0.9 + 0.9 * t;
    p.headTilt = 0.1;
    return p;
}

Pose Plant(double lean) {
    // The front (near) leg braced far forward, the rear knee bent.
    Pose p;
    p.lean = lean;
    p.thigh[0] = 0.75;
    p.knee[0] = -0.05;
    p.foot[0] = -0.2;
    p.thigh[1] = -0.55;
    p.knee[1] = -0.9;
    p.foot[1] = 0.4;
    p.upper[1] = 1.3;
    p.elbow[1] = 0.4;
    p.mood = MOOD_FOCUS;
    return p;
}

Pose Watch(double tilt, double sway) {
    // Standing after the throw, a hand over the eyes, following the flight.
    Pose p = StandSide(MOOD_FOCUS);
    p.lean = -0.05 + sway;
    p.thigh[0] = 0.25;
    p.thigh[1] = -0.2;
    p.headTilt = tilt;
    p.upper[0] = 2.5;
    p.elbow[0] = 1.45;
    p.upper[1] = -0.2;
    p.elbow[1] = 0.5;
    return p;
}

Pose FrontHold(int mood, double armL, double elbowL, double eyes = 1) {
    // Front view with the javelin upright in the right hand (screen right).
    return FrontPose(mood, armL, elbowL, 0.45, -0.2, eyes);
}

// The head of a front-view pose alone, for the idle blinks drawn over the
// idle cycles (their heads stand still while the arms move).
void WriteHeadBlink(Output& out, const std::string& path, double fps, const Pose& base) {
    const double scale = kSprintScale;
    const int hw = 31, top = 156, bottom = 94;
    Sheet sheet(1800);
    for (const Pose& p : Blink(base)) {
        Image im(2 * hw, top - bottom);
        DrawAthlete(im.Cr(), p, hw, top, scale);
        sheet.Add(std::move(im), hw, top);
    }
    out.WriteSheetSprite(path + ".spr", fps, sheet);
}

std::vector<Jav> Same(size_t n, const Jav& j) { return std::vector<Jav>(n, j); }

void MakeAthlete(Output& out, int cues[2]) {
    out.SetFamily("javelin");
    const double step = M_PI / 6;
    const Jav carry = InHand(0, 0.17);
    Pose stand = Carry(StandSide(MOOD_FOCUS));
    stand.lean = 0.06;

    // Run-up: from the stand into strides, the javelin carried level.
    std::vector<Pose> startS = {stand, stand};
    for (int k = 1; k <= 8; ++k) {
        Pose r = Carry(RunPose(step * k, 0.25 + k * 0.07, 0.1 + k * 0.012), 0.04 * std::sin(step * k * 2));
        startS.push_back(Lerp(stand, r, std::min(1.0, k / 3.0)));
    }
    auto startM = Range(6, [&](int i) { return Carry(RunPose(step * (9 + i), 0.82 + i * 0.03, 0.2)); });
    // The sprint's full stride, so the sprint's frame rates keep the feet planted.
    auto cycle = Range(12, [&](int i) { return Carry(RunPose(step * i, 1.0, 0.2), 0.05 * std::sin(step * i * 2)); });
    auto stopM = Range(6, [&](int i) { return Carry(RunPose(step * i, 0.9 - i * 0.1, 0.2 - i * 0.025)); });
    std::vector<Pose> stopS;
    for (int i = 0; i < 4; ++i) stopS.push_back(Lerp(Carry(RunPose(M_PI + step * i, 0.35 - i * 0.08, 0.1)), stand, i / 4.0));
    stopS.push_back(stand);
    Pose lowered = StandSide(MOOD_CALM);
    stopS.push_back(lowered);
    stopS.push_back(FrontBase());
    stopS.push_back(FrontBase());
    std::vector<Jav> stopJ = Same(5, carry);
    stopJ.push_back(InHand(0, -1.35));  // grounded beside him, then laid down out of sight
    stopJ.push_back(None());
    stopJ.push_back(None());

    WriteThrower(out, kDir + "JA_Run_Start_S", 15, startS, Same(startS.size(), carry), kDir + "JA_Run_Start_S_Shad");
    WriteThrower(out, kDir + "JA_Run_Start_M", 15, startM, Same(6, carry), kDir + "JA_Run_Start_M_Shad");
    WriteThrower(out, kDir + "JA_Run_Cycle", 15, cycle, Same(12, carry), kDir + "JA_Run_Cycle_Shad");
    WriteThrower(out, kDir + "JA_Run_Stop_M", 15, stopM, Same(6, carry), kDir + "JA_Run_Stop_M_Shad");
    WriteThrower(out, kDir + "JA_Run_Stop_S", 12, stopS, stopJ, kDir + "JA_Run_Stop_S_Shad");
    StepCues(cycle, cues);

    // The throw: withdrawal over two strides, the impulse stride, the plant,
    // the arm whipping over the shoulder; the javelin leaves the hand on the
    // last frame, pointing up the flight path.
    std::vector<Pose> throwM;
    std::vector<Jav> throwJ;
    for (int i = 0; i < 4; ++i) {
        throwM.push_back(Withdraw((i + 1) / 4.0, step * (i * 1.5)));
        throwJ.push_back(InHand(0, 0.17 + 0.3 * (i + 1) / 4.0));
    }
    const double arm[4] = {-1.7, -2.3, -3.0, -3.75}, lean[4] = {-0.32, -0.2, 0.15, 0.5};
    for (int i = 0; i < 4; ++i) {
        Pose p = Plant(lean[i]);
        p.upper[0] = arm[i];
        p.elbow[0] = i < 2 ? -0.35 : -0.1;
        p.headTilt = -0.2;
        p.upper[1] = 1.3 - i * 0.6;
        throwM.push_back(p);
        throwJ.push_back(InHand(0, 0.47 + 0.03 * i));
    }
    // Follow-through: the arm sweeps down across, the rear leg comes through;
    // the javelin flies out of the picture up and forward.
    std::vector<Pose> throwS;
    std::vector<Jav> throwSJ;
    for (int i = 0; i < 7; ++i) {
        double t = i / 6.0;
        Pose p = Lerp(Plant(0.55), StandSide(MOOD_FOCUS), Smooth(0.2, 1.0, t));
        p.upper[0] = -3.75 - 1.9 * Smooth(0, 0.5, t) - 0.6 * Smooth(0.5, 1, t);
        p.elbow[0] = 0.2;
        p.headTilt = -0.35 * (1 - t) - 0.4 * t;
        p.thigh[1] = -0.55 + 1.0 * Smooth(0.1, 0.6, t);
        throwS.push_back(p);
        double h[2];
        HandAt(throwM.back(), 0, kSprintScale, h);
        throwSJ.push_back(i < 3 ? Loose(h[0] - 30 - 48 * i, h[1] - 14 - 26 * i, 0.5) : None());
    }
    WriteThrower(out, kDir + "JA_Throw_M", 16, throwM, throwJ, kDir + "JA_Throw_Shad_M");
    WriteThrower(out, kDir + "JA_Throw_S", 14, throwS, throwSJ, kDir + "JA_Throw_Shad_S");

    // Watching the flight: a loop of small sways with the head up; then the
    // eyes follow the javelin down to the turf and the athlete turns to the
    // front, where the end pose takes over.
    auto look = Range(8, [&](int i) { return Watch(-0.55 + 0.06 * std::sin(i * M_PI / 4), 0.03 * std::sin(i * M_PI / 4)); });
    std::vector<Pose> lookDown;
    for (int i = 0; i < 7; ++i) lookDown.push_back(Watch(-0.55 + 0.75 * Smooth(0, 5, i), 0.0));
    lookDown.push_back(Lerp(Watch(0.2, 0), StandSide(MOOD_CALM), 0.6));
    lookDown.push_back(FrontBase());
    lookDown.push_back(FrontBase());
    WriteThrower(out, kDir + "JA_Look_Cycle", 8, look, {None()}, kDir + "JA_Look_Cycle_Shad");
    WriteThrower(out, kDir + "JA_Look_Down", 12, lookDown, {None()}, kDir + "JA_Look_Down_Shad");

    // Idle 1: turn to the front, shake out the free arm, turn back. Idle 2:
    // bounce the javelin's tail on the turf. The heads stay still in both
    // cycles, so the head-only blinks fit over every frame.
    const Jav upright = InHand(1, -M_PI / 2);
    Jav up2 = upright;
    up2.grip = 0.72;
    std::vector<Pose> idleStart = {stand, Lerp(stand, StandSide(MOOD_CALM), 0.5), FrontHold(MOOD_CALM, 0.2, 0.2),
                                   FrontHold(MOOD_CALM, 0.2, 0.2)};
    std::vector<Jav> idleStartJ = {carry, carry, up2, up2};
    std::vector<Pose> idleStop(idleStart.rbegin(), idleStart.rend());
    std::vector<Jav> idleStopJ(idleStartJ.rbegin(), idleStartJ.rend());
    auto idle1 = Range(10, [&](int i) {
        double a = std::sin(i * M_PI / 5);
        return FrontHold(MOOD_CALM, 0.35 + 0.55 * std::fabs(a), 0.2 + 0.9 * a);
    });
    auto idle2 = Range(8, [&](int i) {
        Pose p = FrontHold(MOOD_CALM, 0.2, 0.2);
        p.upper[1] = 0.45 + 0.18 * std::fabs(std::sin(i * M_PI / 4));
        return p;
    });
    std::vector<Jav> idle2J;
    for (int i = 0; i < 8; ++i) {
        Jav j = up2;
        j.grip = 0.72 - 0.12 * std::fabs(std::sin(i * M_PI / 4));
        idle2J.push_back(j);
    }
    for (int n = 1; n <= 2; ++n) {
        std::string b = kDir + "JA_Idle" + std::to_string(n);
        WriteThrower(out, b + "_Start", 10, idleStart, idleStartJ, b + "_Start_Shad");
        WriteThrower(out, b + "_Stop", 10, idleStop, idleStopJ, b + "_Stop_Shad");
        WriteHeadBlink(out, b + "_Blink", 12, FrontHold(MOOD_CALM, 0.2, 0.2));
    }
    WriteThrower(out, kDir + "JA_Idle1_Cycle", 9, idle1, Same(10, up2), kDir + "JA_Idle1_Cycle_Shad");
    WriteThrower(out, kDir + "JA_Idle2_Cycle", 8, idle2, idle2J, kDir + "JA_Idle2_Cycle_Shad");

    // End overlays over the front-facing last frame of Look_Down or
    // Run_Stop_S. Each starts and ends on the pose that stands between its
    // plays: fists up and a bounce, or a hand on the head and a sigh.
    Pose vic = FrontPose(MOOD_JOY, 2.45, -0.25, 2.45, -0.25);
    std::vector<std::pair<double, Pose>> happy = {
        {0, vic},
        {2, FrontPose(MOOD_JOY, 2.9, -0.1, 2.9, -0.1, 1.5)},
        {3.5, FrontPose(MOOD_JOY, 2.3, 1.2, 2.3, 1.2, 1.5)},
        {5, FrontPose(MOOD_JOY, 2.95, -0.1, 2.95, -0.1, 1.5)},
        {6.5, FrontPose(MOOD_JOY, 2.3, 1.2, 2.3, 1.2, 1.5)},
        {9, vic},
    };
    Pose slump = FrontPose(MOOD_SAD, 2.55, 2.3, 0.15, 0.2);
    std::vector<std::pair<double, Pose>> sad = {
        {0, slump},
        {3, FrontPose(MOOD_SAD, 2.6, 2.2, 0.15, 0.2, 0.0)},
        {5, FrontPose(MOOD_SAD, 2.5, 2.4, 0.25, 0.3, 0.0)},
        {8, slump},
    };
    WriteAthlete(out, kDir + "JA_End_Happy", 10, Tween(happy, 10), false);
    WriteAthlete(out, kDir + "JA_End_Happy_Blink", 12, Blink(vic), false);
    WriteAthlete(out, kDir + "JA_End_Unhappy", 8, Tween(sad, 9), false);
    WriteAthlete(out, kDir + "JA_End_Unhappy_Blink", 12, Blink(slump), false);
}

void MakeJavelinLand(Output& out) {
    // Frames 0-5: the javelin drops in from the upper right on its arc,
    // turning point-down; frame 5 sticks it (a puff of turf), 6-9 the shaft
    // wobbles and settles. The stuck tip is at (kTipX, kTipY).
    Sheet sheet(1800);
    const int n = 10;
    for (int f = 0; f < n; ++f) {
        Image im(kJavW, kJavH);
        cairo_t* cr = im.Cr();
        double t = std::min(1.0, f / 5.0);
        double angle = -(0.35 + 0.55 * t);  // the tip dips as it comes down
        double buried = 0;
        double tx = kTipX + 150 * (1 - t), ty = kTipY - 200 * (1 - t) * (1 - t) - 10 * (1 - t);
        if (f >= 5) {
            buried = 9;
            angle = -0.9 + 0.07 * std::sin((f - 5) * 2.2) * std::exp(-(f - 5) * 0.6) * (f < n - 1);
            tx = kTipX;
            ty = kTipY;
        }
        if (f >= 5) {
            // The javelin's shadow on the turf and the cut in it.
            cairo_save(cr);
            cairo_translate(cr, kTipX + 34, kTipY + 2);
            cairo_scale(cr, 1, 0.22);
            cairo_arc(cr, 0, 0, 34, 0, 2 * M_PI);
            cairo_restore(cr);
            SetColor(cr, 0x3F8A2A);
            cairo_fill(cr);
        }
        Jav j = Loose(0, 0, angle);
        j.grip = 0.0;
        j.buried = buried;
        double tip[2], tail[2];
        JavEnds(Pose(), j, kSprintScale, tip, tail);
        DrawJavelinLine(cr, tx, ty, tip, tail, true, false, 0);
        if (f >= 5 && f <= 7) {
            Rng rng(0x5EED0400 + f);
            for (int k = 0; k < 7; ++k) {
                double a = M_PI + rng.Uniform(0.2, 2.9), r = 4 + (f - 4) * rng.Uniform(3, 6);
                cairo_arc(cr, kTipX + std::cos(a) * r * 1.4, kTipY - 2 + std::sin(a) * r * 0.6, 2.2 - (f - 5) * 0.5, 0,
                          2 * M_PI);
                SetColor(cr, k & 1 ? 0x8A5A2B : pal::GrassDark);
                cairo_fill(cr);
            }
        }
        sheet.Add(std::move(im), 0, 0);
    }
    KeyMode km;
    km.matte = pal::Grass;
    km.threshold = 0.45;
    out.WriteSheetSprite(kDir + "JA_Javelin_Land.spr", 16, sheet, km);
}

// ---- the ground -------------------------------------------------------------

uint32_t GrassAt(double X) { return Mix(pal::Grass, Lighten(pal::Grass, 0.1), Mod(X, 50) < 25 ? 0.8 : 0.0); }

uint32_t RunwayAt(double X, double u) {
    if (u < kULane0 - 6 || u > kULane1 + 6) return GrassAt(X);
    uint32_t c = Mix(pal::Track, pal::TrackDark, 0.6 * ((Hash((uint32_t)(X * 2), (uint32_t)(u * 0.7)) & 15) == 0));
    c = Mix(c, 0xFFFFFF, std::max(Band(u - kULane0, 2.2), Band(u - kULane1, 2.2)));
    double edge = std::max(Band(u - (kULane0 - 5), 1.2), Band(u - (kULane1 + 5), 1.2));
    return Mix(c, pal::GrassDark, edge * 0.8);
}

uint32_t CrowdAt(double X, double u) {
    static const uint32_t shirts[] = {pal::Red, pal::Blue, pal::Yellow, pal::Teal, pal::Pink, pal::Orange, pal::Purple,
                                      0xFFFFFF};
    double row = std::floor((u - 100) / 14);
    double seat = std::floor(X / 5);
    uint32_t h = Hash((uint32_t)(int)row + 300, (uint32_t)(int)Mod(seat, 30));
    double cu = 100 + row * 14 + 7, cX = seat * 5 + 2.5;
    double dx = (X - cX) * 2.0, dy = (u - cu);
    uint32_t base = Mix(0x8E7CC3, 0x6A55A8, Mod(row, 2) * 0.5);
    if ((h & 3) == 0) return base;
    if (std::hypot(dx, dy + 3) < 4) return (h >> 4) % 4 == 0 ? 0x9A6040 : pal::Skin;
    if (dy > 0 && dy < 7 && std::fabs(dx) < 5) return shirts[(h >> 8) % 8];
    return base;
}

void MakeStrips(Output& out) {
    // Track_01: sky, stands, boards and the wide infield where the javelin
    // lands; Track_02: the runway and the near grass. They meet at u = 500.
    Image far(900, 700);
    PaintTrack(far, 227.5, -85, [](double X, double u, uint32_t& c, double, double) {
        X = Mod(X, 150);
        if (u < 50 || u >= 501) return 0.0;
        if (u < 88)
            c = Mix(pal::SkyLight, pal::Sky, (88 - u) / 38);
        else if (u < 100)
            c = 0x4A3A6A;
        else if (u < kUWall0)
            c = CrowdAt(X, u);
        else if (u < kUWall1) {
            c = Mod(X, 150) < 75 ? pal::Blue : pal::Yellow;
            c = Mix(c, pal::Ink, Band(u - kUWall0 - 1, 1.5));
        } else
            c = GrassAt(X);
        return 1.0;
    });
    KeyMode km;
    km.matte = pal::Grass;
    km.threshold = 0.5;
    out.WriteTga(kDir + "Track_01.tga", far, km);
    Image nearSide(1000, 560);
    PaintTrack(nearSide, 150, 310, [](double X, double u, uint32_t& c, double, double) {
        if (u < 499 || u > 945) return 0.0;
        c = RunwayAt(Mod(X, 150), u);
        return 1.0;
    });
    out.WriteTga(kDir + "Track_02.tga", nearSide, km);
}

void MakeStart(Output& out) {
    // The start line where the feet stand at distance 42, and a cone.
    const double xStart = kStartDistance - 3;
    Image im(360, 520);
    PaintTrack(im, -147.5, 65, [&](double X, double u, uint32_t& c, double, double) {
        if (u < kULane0 - 1 || u > kULane1 + 1) return 0.0;
        double a = Band((X - xStart) * 2.24, 2.5);
        c = 0xFFFFFF;
        return a > 0.05 ? a : 0.0;
    });
    cairo_t* cr = im.Cr();
    // Picture point of track position X, cross position u.
    double u = kULane1 + 16, A = u - 65, B = xStart + 147.5;
    double lx = A - 2 * B, ly = (A + 2 * B) / 2;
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

}  // namespace

double JavelinLandColumn(const JavelinLayout& lay, double metres) {
    // Bunker picture column of a javelin that lands with this range, when
    // the athlete has stopped where he released it (see the file comment).
    const double best = lay.bestRaw * lay.rangeMultiplier;
    return 120 + kTipX - 2 * lay.dispMin - 2 * (lay.dispMax - lay.dispMin) * metres / (best > 0 ? best : 1);
}

namespace {

void MakeBunker(Output& out, const JavelinLayout& lay) {
    // Picture X = L - 147.5 - lx / 4 + ly / 2: the runway ends at the foul
    // line Z1 with the white throwing arc; beyond it grass. The landing
    // sector lies on the infield to the upper left, a fan from the zero
    // column to the far side, with an upright line every 10 m.
    const double L = lay.trackTiles * 150, z1 = L - lay.endZone;
    const double x0 = JavelinLandColumn(lay, 0), x100 = JavelinLandColumn(lay, 100);
    const int W = 760, H = 480;
    // The fan's edges in picture rows, widening towards the far end.
    auto edges = [&](double lx, double& top, double& bottom) {
        double t = std::min(1.0, std::max(0.0, (x0 - lx) / (x0 - x100)));
        top = 178 - 62 * t;
        bottom = 205 + 40 * t;
    };
    Image im(W, H);
    PaintTrack(im, L - 147.5, 65, [&](double X, double u, uint32_t& c, double lx, double ly) {
        // The end of the runway: the arc bulges forward from the foul line.
        double across = (u - kUAnchor) / (kULane1 - kULane0 + 12) * 2;
        double arcX = z1 + 7 * (1 - across * across);
        if (u > kULane0 - 8 && u < kULane1 + 8 && X > z1 - 30) {
            if (X > arcX + 1.5) {
                c = GrassAt(X);
                // The sector's two lines run on from the arc's ends.
                double side = std::min(Band(u - (kULane0 - 2 - (X - z1) * 0.25), 1.6),
                                       X > z1 + 10 ? 1.0 : 0.0);
                double side2 = std::min(Band(u - (kULane1 + 2 + (X - z1) * 0.25), 1.6), X > z1 + 10 ? 1.0 : 0.0);
                c = Mix(c, 0xFFFFFF, std::max(side, side2));
                return 1.0;
            }
            double a = Band((X - arcX) * 2.24, 2.6);
            if (a > 0.05 && u > kULane0 - 1 && u < kULane1 + 1) {
                c = 0xFFFFFF;
                return a;
            }
            return 0.0;
        }
        // The landing fan on the infield.
        if (u > kUWall1 + 4 && u < kULane0 - 10 && lx < x0 + 30 && lx > x100 - 10) {
            double top, bottom;
            edges(lx, top, bottom);
            if (ly > top - 1.5 && ly < bottom + 1.5) {
                double edge = std::max(Band(ly - top, 1.3), Band(ly - bottom, 1.3));
                double t = (x0 - lx) / (x0 - x100) * 100;  // metres at this column
                c = Mix(GrassAt(X), kSector, 0.55);
                double line = 0;
                for (int m = 10; m <= 100; m += 10) {
                    double col = JavelinLandColumn(lay, m);
                    line = std::max(line, Band(lx - col, m % 50 == 0 ? 1.6 : 1.0));
                }
                c = Mix(c, 0xFFFFFF, std::max(edge, line * (t > 5 ? 0.9 : 0.0)));
                return 1.0;
            }
        }
        return 0.0;
    });
    // Distance boards above the fan, every 10 m from 30 m.
    cairo_t* cr = im.Cr();
    for (int m = 30; m <= 100; m += 10) {
        double lx = JavelinLandColumn(lay, m), top, bottom;
        edges(lx, top, bottom);
        if (lx < 14 || lx > W - 14) continue;
        double y = top - 4;
        cairo_move_to(cr, lx, y);
        cairo_line_to(cr, lx, y - 9);
        SetColor(cr, pal::Ink);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        RoundRect(cr, lx - 13, y - 25, 26, 17, 3);
        FillStroke(cr, m % 50 == 0 ? pal::Yellow : 0xFFFFFF, pal::Ink, 1.8);
        char t[8];
        std::snprintf(t, sizeof t, "%d", m);
        SetFont(cr, FACE_COMIC_BOLD, 12);
        OutlinedText(cr, t, lx, y - 12, 0.5, pal::Ink, pal::Ink, 0);
    }
    KeyMode km;
    km.matte = pal::Grass;
    km.threshold = 0.5;
    out.WriteTga(kDir + "Bunker.tga", im, km);
}

void MakeTrackMarks(Output& out, const JavelinLayout& lay) {
    // Zf = L - g_JA_EndThrowZone is the foul line, as the event draws the
    // map: marked are the zone from Z0 up to it, the ideal release point and
    // the run-up's ticks.
    RunwayMarks m;
    m.tiles = kDir + "JA_Track_Tiles.spr";
    m.map = kDir + "JA_Track.tlm";
    const double L = lay.trackTiles * 150;
    m.zoneEnd = L - lay.endZone;
    m.offset = -3.5;
    m.zoneStart = L - lay.beginZone;
    m.ideal = m.zoneStart + lay.idealPoint;
    m.stopAt = m.zoneEnd - 1.5;
    m.lastX = -300;
    m.lane0 = kULane0;
    m.lane1 = kULane1;
    m.anchor = kUAnchor;
    m.tickGap = 20;
    m.barHalf = 14;
    m.barWidth = 4;
    m.zone = kZone;
    WriteRunwayMarks(out, m);
}

}  // namespace

void MakeJavelin(Output& out, const JavelinLayout& layout) {
    int cues[2];
    MakeAthlete(out, cues);
    MakeJavelinLand(out);
    out.SetFamily("javelintrack");
    MakeStrips(out);
    MakeStart(out);
    MakeBunker(out, layout);
    MakeTrackMarks(out, layout);
    out.SetFamily("javelindisplay");
    MakeRangeDisplay(out, kDir + "JA_Display_T.spr", "Javelin");
    MakeKeyHelp(out, kDir + "JA_Keys.spr", "Space to throw!");
    std::printf("zanderly-assets: JA_Run_Cycle step cues: near foot frame %d, far foot frame %d\n", cues[0],
                cues[1]);
}

}  // namespace assets
