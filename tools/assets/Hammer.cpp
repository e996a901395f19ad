// The hammer throw: the throwing circle with its cage and the landing sector,
// the thrower's turns with the hammer circling on its wire, the release, the
// fumble, the landing marker, the idle animations, the display and the sounds.
//
// Screen geometry the event's drawing fixes (CShotput::OnDraw):
// - the background is drawn at (0, 65); the circle's centre, the athlete's
//   ground anchor, is at (kAthleteX, kAthleteY); athlete frames carry the
//   anchor as their hot spot;
// - the landing marker is drawn at x = 120 - shown range, y = 65 minus its
//   hot spot, so its hot spot puts the point where the hammer lands at
//   (120 - shown range, kLandY);
// - the shown range runs from g_HA_DispRangeMin at 0 m to g_HA_DispRangeMax at
//   the longest possible throw (88 m), which the distance boards
//   drawn here follow: x = kZeroX + kPixelsPerMetre x metres.
// The hammer circles anticlockwise seen from above: left of the thrower, in
// front of him (toward the camera, high), right, behind him (low). At the
// front its head moves to the right, toward the sector: the good release
// frames of HA_Cycle are those where the head is at the front (1 and 2).
#include "tools/assets/Athlete.h"
#include "tools/assets/Audio.h"
#include "tools/assets/Recipes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assets {

namespace {

const std::string kDir = "Data/Surfaces/Hammer/", kSnd = "Data/Sounds/Hammer/";
constexpr double kScale = 1.22;
constexpr int kAthleteX = 150, kAthleteY = 452, kLandY = 458;
constexpr double kZeroX = 220, kPixelsPerMetre = 6.5;
constexpr int kCycleFrames = 8;
constexpr uint32_t kWire = 0x5A5A66, kBall = 0x3A3F4A, kTurf = 0x6CC24A;

enum View { VIEW_LEFT, VIEW_FRONT, VIEW_RIGHT, VIEW_BACK };

// One frame of the thrower: the pose, how he is seen, and the hammer.
struct Shot {
    Pose pose;
    int view = VIEW_FRONT;
    bool ball = true;
    double bx = 0, by = 0;  // hammer head, scale-1 pixels from the anchor
    bool near = true;       // head in front of the body
    bool wire = true;
    int birds = -1;         // dizzy birds around the head: animation phase, -1 none
};

// The head's place on its orbit at angle t (radians, 0 = left of the thrower,
// pi/2 = in front of him): high at the front, low at the back.
void Orbit(double t, double radius, double& x, double& y, bool& near) {
    x = -radius * std::cos(t);
    y = -62 - 34 * std::sin(t);
    near = std::sin(t) > -0.05;
}

// Both hands to one point in the front view (two-link arms).
void FrontReach(Pose& p, double tx, double ty) {
    for (int i = 0; i < 2; ++i) {
        p.upper[i] = 0.3;
        p.elbow[i] = 0;
        double sh[2][2], hd[2][2];
        ArmPoints(p, sh, hd);
        double s = i == 0 ? -1 : 1;
        double ux = (tx - sh[i][0]) * s, uy = ty - sh[i][1];
        double d = std::min(32.5, std::max(6.0, std::hypot(ux, uy)));
        double alpha = std::atan2(ux, uy);
        double beta = std::acos(std::min(1.0, (17.0 * 17 + d * d - 16.0 * 16) / (2 * 17.0 * d)));
        double a = alpha - beta;
        double ex = std::sin(a) * 17, ey = std::cos(a) * 17;
        double b = std::atan2(ux - ex, uy - ey);
        p.upper[i] = a;
        p.elbow[i] = b - a;
    }
}

// Side view facing left: straight arms toward a point.
void SideReach(Pose& p, double tx, double ty) {
    double sh[2][2], hd[2][2];
    ArmPoints(p, sh, hd);
    double a = std::atan2(-(tx - sh[0][0]), ty - sh[0][1]);
    for (int i = 0; i < 2; ++i) {
        p.upper[i] = a - p.lean * 0.3 + (i ? 0.08 : 0);
        p.elbow[i] = 0.05;
    }
}

Pose Standing() {
    Pose p = FrontPose(MOOD_CALM, 0.12, 0.1, 0.12, 0.1);
    return p;
}

// The thrower turning with the head at orbit angle t.
Shot Turning(double t, double radius = 100, int mood = MOOD_FOCUS) {
    Shot s;
    Orbit(t, radius, s.bx, s.by, s.near);
    double a = std::fmod(std::fmod(t, 2 * M_PI) + 2 * M_PI, 2 * M_PI);
    int q = (int)std::floor((a + M_PI / 4) / (M_PI / 2)) % 4;
    s.view = q == 0 ? VIEW_LEFT : q == 1 ? VIEW_FRONT : q == 2 ? VIEW_RIGHT : VIEW_BACK;
    if (s.view == VIEW_FRONT || s.view == VIEW_BACK) {
        s.pose = Standing();
        s.pose.crouch = 0.6;
        s.pose.mood = mood;
        if (s.view == VIEW_FRONT) FrontReach(s.pose, std::max(-14.0, std::min(14.0, s.bx * 0.35)), -58);
        else s.pose.upper[0] = s.pose.upper[1] = -1;  // arms in front of him, hidden
    } else {
        s.pose = StandSide(mood);
        s.pose.lean = -0.12;
        s.pose.thigh[0] = 0.25;
        s.pose.thigh[1] = -0.2;
        s.pose.knee[0] = s.pose.knee[1] = -0.35;
        double mx = s.view == VIEW_RIGHT ? -s.bx : s.bx;
        SideReach(s.pose, mx, s.by);
    }
    return s;
}

void DrawBall(cairo_t* cr, double x, double y, double r) {
    cairo_new_path(cr);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    FillStroke(cr, kBall, pal::Ink, 2.2);
    cairo_arc(cr, x - r * 0.35, y - r * 0.35, r * 0.3, 0, 2 * M_PI);
    SetColor(cr, 0xFFFFFF, 0.55);
    cairo_fill(cr);
}

// The back of the head and shirt over a front-view drawing (no face, no bib).
void PaintBack(cairo_t* cr, const Pose& p) {
    const double hipY = -(25 + 24 - p.crouch * 6) - 5, shoulderY = hipY - 33 + 6;
    const double r = 18, hy = shoulderY - r - 1 - p.bounce;
    RoundRect(cr, -9, shoulderY + 8 - p.bounce, 18, 15, 3);
    SetColor(cr, pal::Red);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0, hy, r, 0, 2 * M_PI);
    FillStroke(cr, 0x7A3E1C, pal::Ink, 3.2);
    cairo_move_to(cr, -r, hy - r * 0.36);
    cairo_line_to(cr, r, hy - r * 0.36);
    SetColor(cr, pal::Yellow);
    cairo_set_line_width(cr, 4.5);
    cairo_stroke(cr);
    cairo_arc(cr, 0, hy, r, 0, 2 * M_PI);
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 3.2);
    cairo_stroke(cr);
}

void DrawBirds(cairo_t* cr, const Pose& p, int phase) {
    double sh[2][2], hd[2][2];
    ArmPoints(p, sh, hd);
    double cx = (sh[0][0] + sh[1][0]) / 2, cy = std::min(sh[0][1], sh[1][1]) - 40;
    for (int k = 0; k < 3; ++k) {
        double a = phase * 0.7 + k * 2 * M_PI / 3;
        double x = cx + 26 * std::cos(a), y = cy + 7 * std::sin(a);
        cairo_move_to(cr, x - 6, y - 2);
        cairo_curve_to(cr, x - 4, y - 6, x - 1, y - 5, x, y);
        cairo_curve_to(cr, x + 1, y - 5, x + 4, y - 6, x + 6, y - 2);
        SetColor(cr, k == 1 ? pal::Yellow : pal::Blue);
        cairo_set_line_width(cr, 2.4);
        cairo_stroke(cr);
        Star(cr, cx + 22 * std::cos(a + 1), cy - 4 + 6 * std::sin(a + 1), 2, 5, 5);
        SetColor(cr, pal::Yellow);
        cairo_fill(cr);
    }
}

void DrawShot(cairo_t* cr, const Shot& s, double ox, double oy) {
    cairo_save(cr);
    cairo_translate(cr, ox, oy);
    // Shadows on the ground: the thrower's and the hammer head's.
    cairo_save(cr);
    cairo_scale(cr, kScale, kScale);
    cairo_scale(cr, 1, 0.22);
    cairo_arc(cr, 4, 0, 24, 0, 2 * M_PI);
    SetColor(cr, 0x2A4A20, 0.45);
    cairo_fill(cr);
    if (s.ball) {
        cairo_arc(cr, s.bx, s.near ? 10 : -10, 10, 0, 2 * M_PI);
        SetColor(cr, 0x2A4A20, 0.35);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_scale(cr, kScale, kScale);
    double sh[2][2], hd[2][2];
    ArmPoints(s.pose, sh, hd);
    bool mirror = s.view == VIEW_RIGHT;
    double hx = (hd[0][0] + hd[1][0]) / 2, hy = (hd[0][1] + hd[1][1]) / 2;
    if (mirror) hx = -hx;
    if (s.view == VIEW_BACK) {
        hx = 0;
        hy = -60;
    }
    double br = 8.5 * (s.near ? 1.1 : 0.9);
    auto hammer = [&]() {
        if (!s.ball) return;
        if (s.wire) {
            cairo_move_to(cr, hx, hy);
            cairo_line_to(cr, s.bx, s.by);
            SetColor(cr, pal::Ink);
            cairo_set_line_width(cr, 3.2);
            cairo_stroke(cr);
            cairo_move_to(cr, hx, hy);
            cairo_line_to(cr, s.bx, s.by);
            SetColor(cr, kWire);
            cairo_set_line_width(cr, 1.4);
            cairo_stroke(cr);
        }
        DrawBall(cr, s.bx, s.by, br);
    };
    if (!s.near || s.view == VIEW_BACK) hammer();
    cairo_save(cr);
    if (mirror) cairo_scale(cr, -1, 1);
    DrawAthlete(cr, s.pose, 0, 0, 1.0);
    if (s.view == VIEW_BACK) PaintBack(cr, s.pose);
    if (s.birds >= 0) DrawBirds(cr, s.pose, s.birds);
    cairo_restore(cr);
    if (s.near && s.view != VIEW_BACK) {
        hammer();
        if (s.ball && s.wire) {  // the handle in the hands
            RoundRect(cr, hx - 4, hy - 3, 8, 6, 2);
            FillStroke(cr, pal::Yellow, pal::Ink, 1.5);
        }
    }
    cairo_restore(cr);
}

struct Box {
    int left, right, up, down;  // around the anchor, screen pixels
};
constexpr Box kTurnBox = {150, 150, 200, 22};

void WriteShots(Output& out, const std::string& name, double fps, const std::vector<Shot>& shots,
                const Box& b = kTurnBox) {
    Sheet sheet(1800);
    for (const Shot& s : shots) {
        Image im(b.left + b.right, b.up + b.down);
        DrawShot(im.Cr(), s, b.left, b.up);
        sheet.Add(std::move(im), b.left, b.up);
    }
    out.WriteSheetSprite(kDir + name + ".spr", fps, sheet);
}

// Blink overlays: only the head of a front-view pose, with the anchor as hot
// spot, so the overlay drawn at the athlete's place covers his eyes.
void WriteBlink(Output& out, const std::string& name, const Pose& base) {
    Sheet sheet(1800);
    const int l = 34, t = 162, w = 68, h = 57;  // head box above the anchor
    for (const Pose& p : Blink(base)) {
        Image im(w, h);
        DrawAthlete(im.Cr(), p, l, t, kScale);
        sheet.Add(std::move(im), l, t);
    }
    out.WriteSheetSprite(kDir + name + ".spr", 12, sheet);
}

Shot Still(const Pose& p) {
    Shot s;
    s.pose = p;
    double sh[2][2], hd[2][2];
    ArmPoints(p, sh, hd);
    s.bx = 40;
    s.by = -9;
    s.near = true;
    s.wire = true;
    // The wire hangs from the right hand to the head on the ground.
    return s;
}

void MakeThrower(Output& out) {
    out.SetFamily("hammer");
    const double step = 2 * M_PI / kCycleFrames, t0 = step / 2;
    std::vector<Shot> cycle;
    for (int i = 0; i < kCycleFrames; ++i) cycle.push_back(Turning(t0 + step * i));
    // Start: standing with the head on the ground, lifting it, one wind
    // around the head, into the cycle's first frame.
    std::vector<Shot> start;
    Pose stand = Standing();
    {
        Pose hold = stand;
        FrontReach(hold, 30, -30);
        hold.upper[0] = 0.12;
        hold.elbow[0] = 0.1;
        Shot s0 = Still(stand);
        start.push_back(s0);
        start.push_back(s0);
        for (int k = 1; k <= 2; ++k) {
            Shot s = Turning(M_PI * 0.75 + 0.45 * (2 - k), 60 + 20 * k);
            double u = k / 3.0;
            s.by = -9 + (s.by + 9) * u;
            start.push_back(s);
        }
        for (double t : {M_PI * 1.1, M_PI * 1.45, M_PI * 1.8}) start.push_back(Turning(t, 90));
    }
    // Stop: the turn slows, the head comes down to the ground at his right.
    std::vector<Shot> stop;
    for (double t : {t0 + step * 0.8, t0 + step * 1.7, t0 + step * 2.4}) stop.push_back(Turning(t, 95));
    {
        Shot s = Turning(t0 + step * 2.8, 70);
        s.by = -20;
        stop.push_back(s);
        stop.push_back(Still(stand));
        stop.push_back(Still(stand));
    }
    // The throw: the head leaves the front of the turn to the upper right;
    // he turns on and follows it with his arms up, shouting.
    std::vector<Shot> thr;
    const Box throwBox = {150, 330, 300, 22};
    {
        double x0, y0;
        bool nr;
        Orbit(t0 + step * 1.2, 100, x0, y0, nr);
        for (int k = 0; k < 8; ++k) {
            Shot s;
            if (k < 2) {
                s = Turning(t0 + step * (1 + k));
            } else {
                s.view = VIEW_RIGHT;
                s.pose = StandSide(MOOD_JOY);
                s.pose.lean = -0.18;
                s.pose.headTilt = -0.3;
                s.pose.thigh[0] = 0.3;
                s.pose.thigh[1] = -0.25;
                double lift = std::min(1.0, (k - 1) / 3.0);
                s.pose.upper[0] = s.pose.upper[1] = 0.6 + 1.5 * lift;
                s.pose.elbow[0] = s.pose.elbow[1] = 0.1;
            }
            s.wire = k < 1;
            double d = k * 62.0;
            s.bx = x0 + 14 + d * 0.75;
            s.by = y0 - d * 0.72;
            s.ball = s.by > -throwBox.up / kScale + 10 && s.bx < throwBox.right / kScale - 10;
            s.near = true;
            thr.push_back(s);
        }
    }
    // Watching the flight: facing right, a hand over the eyes.
    auto looking = [&](double tilt, double sway, int mood) {
        Shot s;
        s.view = VIEW_RIGHT;
        s.ball = false;
        s.pose = StandSide(mood);
        s.pose.headTilt = tilt;
        s.pose.lean = -0.08 + sway;
        s.pose.upper[0] = 2.3;
        s.pose.elbow[0] = 1.9;
        s.pose.upper[1] = -0.2;
        s.pose.elbow[1] = 0.6;
        return s;
    };
    std::vector<Shot> look, lookDown;
    for (int k = 0; k < 4; ++k) look.push_back(looking(-0.45, 0.04 * std::sin(k * M_PI / 2), MOOD_FOCUS));
    for (int k = 0; k < 6; ++k) {
        double u = k / 5.0;
        Shot s = looking(-0.45 + 0.55 * u, 0, k < 3 ? MOOD_FOCUS : MOOD_CALM);
        s.pose.upper[0] = 2.3 - 2.0 * u;
        s.pose.elbow[0] = 1.9 - 1.5 * u;
        lookDown.push_back(s);
    }
    // The fumble: the head drags him round, he staggers and sits down hard;
    // the hammer thuds down beside him and birds circle his head.
    std::vector<Shot> fall;
    {
        fall.push_back(Turning(t0 + step * 5.5));
        fall.push_back(Turning(t0 + step * 6.3, 105, MOOD_SAD));
        for (int k = 0; k < 8; ++k) {
            Shot s;
            s.view = VIEW_RIGHT;
            s.pose = StandSide(MOOD_SAD);
            double u = std::min(1.0, k / 3.0);
            s.pose.lean = -0.15 - 0.45 * u;
            s.pose.thigh[0] = s.pose.thigh[1] = 0.3 + 1.15 * u;
            s.pose.thigh[1] += 0.15;
            s.pose.knee[0] = s.pose.knee[1] = -0.6 * (1 - u) - 0.1;
            s.pose.upper[0] = s.pose.upper[1] = 1.2 + 0.6 * u;
            s.pose.elbow[0] = s.pose.elbow[1] = 0.4;
            s.pose.eyes = k >= 4 ? 0.0 : 1.0;
            s.bx = 84 - 6 * u;
            s.by = k < 3 ? -70 + 30 * k : -9;
            s.near = true;
            s.wire = false;
            s.birds = k >= 4 ? k : -1;
            fall.push_back(s);
        }
    }
    // Idle: rubbing chalk into the hands and looking round, the head still.
    std::vector<Shot> idleStart, idleCycle, idleStop;
    auto rub = [&](double x) {
        Pose p = stand;
        FrontReach(p, x, -52);
        return Still(p);
    };
    idleStart.push_back(Still(stand));
    for (double x : {-8.0, -3.0, 0.0}) idleStart.push_back(rub(x));
    for (int k = 0; k < 8; ++k) idleCycle.push_back(rub(11 * std::sin(k * M_PI / 4)));
    for (double x : {0.0, -3.0, -8.0}) idleStop.push_back(rub(x));
    idleStop.push_back(Still(stand));
    for (auto* v : {&idleStart, &idleCycle, &idleStop})
        for (Shot& s : *v) s.wire = s.ball = true;
    for (Shot& s : idleCycle) s.wire = false;
    for (Shot& s : idleStart) s.wire = false;
    for (Shot& s : idleStop) s.wire = false;
    idleStart.front().wire = idleStop.back().wire = true;

    WriteShots(out, "HA_Start", 10, start);
    WriteShots(out, "HA_Cycle", 12, cycle);
    WriteShots(out, "HA_Stop", 9, stop);
    WriteShots(out, "HA_Throw", 14, thr, throwBox);
    WriteShots(out, "HA_Look_Cycle", 5, look);
    WriteShots(out, "HA_Look_Down", 8, lookDown);
    WriteShots(out, "HA_Fall", 10, fall);
    WriteShots(out, "HA_Idle1_Start", 10, idleStart);
    WriteShots(out, "HA_Idle1_Cycle", 10, idleCycle);
    WriteShots(out, "HA_Idle1_Stop", 10, idleStop);
    WriteBlink(out, "HA_Idle_Blink", stand);
    WriteBlink(out, "HA_Idle1_Blink", stand);
}

// The hammer comes down: it drops in from above, hits the turf with a puff
// of earth and stays in a small dent beside a marker flag.
void MakeMarker(Output& out) {
    Sheet sheet(1800);
    const int w = 70, h = 190, lx = 35, ly = 178;  // landing point in the frame
    for (int k = 0; k < 7; ++k) {
        Image im(w, h);
        cairo_t* cr = im.Cr();
        if (k >= 3) {  // the dent and the flag
            cairo_save(cr);
            cairo_translate(cr, lx, ly + 2);
            cairo_scale(cr, 1, 0.3);
            cairo_arc(cr, 0, 0, 13, 0, 2 * M_PI);
            cairo_restore(cr);
            SetColor(cr, 0x6B4A2A);
            cairo_fill(cr);
            cairo_move_to(cr, lx + 16, ly + 4);
            cairo_line_to(cr, lx + 16, ly - 30);
            SetColor(cr, pal::Ink);
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
            cairo_move_to(cr, lx + 17, ly - 30);
            cairo_line_to(cr, lx + 31, ly - 25);
            cairo_line_to(cr, lx + 17, ly - 20);
            cairo_close_path(cr);
            FillStroke(cr, pal::Orange, pal::Ink, 1.5);
        }
        double by = k < 3 ? 20 + k * 65.0 : ly - 4;
        if (k < 3) {  // speed lines above the falling head
            cairo_move_to(cr, lx - 4, by - 12);
            cairo_line_to(cr, lx - 4, by - 34);
            cairo_move_to(cr, lx + 4, by - 12);
            cairo_line_to(cr, lx + 4, by - 28);
            SetColor(cr, 0xFFFFFF, 0.9);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        DrawBall(cr, lx, by, 8);
        if (k >= 3 && k <= 5) {  // the puff of earth
            double r = 6 + (k - 3) * 6;
            for (int j = 0; j < 5; ++j) {
                double a = M_PI + j * M_PI / 4;
                cairo_arc(cr, lx + r * 1.3 * std::cos(a), ly - 2 + r * 0.6 * std::sin(a), 4.5 - (k - 3), 0,
                          2 * M_PI);
                SetColor(cr, 0x9A7048);
                cairo_fill(cr);
            }
        }
        sheet.Add(std::move(im), lx, ly - (kLandY - 65));
    }
    out.WriteSheetSprite(kDir + "HA_Hammer_Land.spr", 12, sheet);
}

void MakeBackground(Output& out) {
    const int W = 800, H = 470, oy = 65;
    Image im(W, H);
    cairo_t* cr = im.Cr();
    cairo_translate(cr, 0, -oy);
    cairo_rectangle(cr, 0, oy, W, 270);
    VGradient(cr, oy, 335, pal::Sky, pal::SkyLight);
    cairo_fill(cr);
    Cloud(cr, 300, 120, 14);
    Cloud(cr, 620, 95, 11);
    // The far stand with the crowd along the horizon.
    cairo_rectangle(cr, 0, 262, W, 68);
    VGradient(cr, 262, 330, 0x8E7CC3, 0x6A55A8);
    cairo_fill(cr);
    Rng rng(0x5EED4841);
    static const uint32_t shirts[] = {pal::Red, pal::Blue, pal::Yellow, pal::Teal, pal::Pink, pal::Orange, 0xFFFFFF};
    for (double y = 272; y < 322; y += 12)
        for (double x = 4 + rng.Uniform(0, 6); x < W; x += 10 + rng.Uniform(0, 4)) {
            RoundRect(cr, x - 4, y + 2, 8, 7, 2.5);
            SetColor(cr, shirts[rng.Int(0, 6)]);
            cairo_fill(cr);
            cairo_arc(cr, x, y, 3.4, 0, 2 * M_PI);
            SetColor(cr, rng.Int(0, 3) == 0 ? 0x9A6040 : pal::Skin);
            cairo_fill(cr);
        }
    cairo_rectangle(cr, 0, 326, W, 16);
    SetColor(cr, pal::Blue);
    cairo_fill(cr);
    SetFont(cr, FACE_COMIC_BOLD, 13);
    for (int i = 0; i < 5; ++i) OutlinedText(cr, i % 2 ? "HAMMER" : "ZANDERLY", 80 + i * 160, 339, 0.5, pal::Yellow, pal::Ink, 1.2);
    // The field with mowing stripes.
    cairo_rectangle(cr, 0, 342, W, 535 - 342);
    VGradient(cr, 342, 535, pal::GrassDark, pal::Grass);
    cairo_fill(cr);
    for (int i = 0; i < 10; ++i) {
        cairo_rectangle(cr, i * 80 + 40, 342, 40, 193);
        SetColor(cr, 0xFFFFFF, 0.06);
        cairo_fill(cr);
    }
    // The landing sector: turf between two white lines opening to the right.
    cairo_move_to(cr, kAthleteX, kAthleteY - 6);
    cairo_line_to(cr, W, 418);
    cairo_line_to(cr, W, 500);
    cairo_line_to(cr, kAthleteX, kAthleteY + 6);
    cairo_close_path(cr);
    SetColor(cr, kTurf);
    cairo_fill(cr);
    cairo_move_to(cr, kAthleteX, kAthleteY - 6);
    cairo_line_to(cr, W, 418);
    cairo_move_to(cr, kAthleteX, kAthleteY + 6);
    cairo_line_to(cr, W, 500);
    SetColor(cr, 0xFFFFFF);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Distance arcs and boards every 10 m.
    for (int m = 10; m * kPixelsPerMetre + kZeroX < W; m += 10) {
        double x = kZeroX + m * kPixelsPerMetre;
        double f = (x - kAthleteX) / (W - kAthleteX);
        double top = kAthleteY - 6 - f * (kAthleteY - 6 - 418), bot = kAthleteY + 6 + f * (500 - kAthleteY - 6);
        cairo_move_to(cr, x - 3, top);
        cairo_curve_to(cr, x + 3, top + (bot - top) * 0.3, x + 3, top + (bot - top) * 0.7, x - 3, bot);
        SetColor(cr, 0xFFFFFF, m % 20 ? 0.45 : 0.9);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        if (m % 20) continue;
        RoundRect(cr, x - 15, top - 26, 30, 17, 4);
        FillStroke(cr, 0xFFFFFF, pal::Ink, 1.8);
        char txt[16];
        std::snprintf(txt, sizeof txt, "%d", m);
        SetFont(cr, FACE_COMIC_BOLD, 13);
        OutlinedText(cr, txt, x, top - 12.5, 0.5, pal::Ink, pal::Ink, 0);
        cairo_move_to(cr, x, top - 9);
        cairo_line_to(cr, x, top);
        SetColor(cr, pal::Ink);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // The cage behind the circle: posts and net, open to the sector.
    const double cx = kAthleteX, cy = kAthleteY;
    for (double x = cx - 110; x <= cx + 20; x += 5) {
        cairo_move_to(cr, x, 232 + (cx - x) * 0.1);
        cairo_line_to(cr, x, cy - 10 + (cx - x) * 0.05);
    }
    for (double y = 240; y < cy - 8; y += 6) {
        cairo_move_to(cr, cx - 110, y + 11);
        cairo_line_to(cr, cx + 20, y - 2);
    }
    SetColor(cr, 0x2B2F3A, 0.35);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (double x : {cx - 110.0, cx - 60.0, cx - 10.0, cx + 20.0, cx + 70.0}) {
        RoundRect(cr, x - 3, 226 + (cx - x) * 0.1, 6, cy + 8 - 226 - (cx - x) * 0.1, 2);
        FillStroke(cr, 0xD8DCE4, pal::Ink, 1.6);
    }
    // The circle: concrete with a white rim.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, 0.22);
    cairo_arc(cr, 0, 0, 60, 0, 2 * M_PI);
    cairo_restore(cr);
    FillStroke(cr, 0xBFC3C9, 0xFFFFFF, 3);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, 0.22);
    cairo_arc(cr, 0, 0, 64, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    KeyMode km;
    km.opaque = true;
    out.WriteTga(kDir + "HA_Backgrd.tga", im, km);
}

// ---- Sounds ----------------------------------------------------------------

int g_nSerial = 0x5A480000;

void Write(Output& out, const std::string& name, Wave w, float peak) {
    Fade(w, 2, 30);
    Normalize(w, peak);
    out.WriteSound(kSnd + name + ".ogg", EncodeOgg(w, Wave(), 0.35f, ++g_nSerial));
}

float Noise(Rng& r) { return (float)r.Uniform(-1, 1); }

// Band-passed noise whose centre glides from f0 to f1 under an envelope.
Wave Swoosh(double sec, double f0, double f1, double q, uint32_t seed, double attack) {
    Wave w(Samples(sec));
    Rng r(seed);
    BandPass bp(f0, q);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate, u = t / sec;
        if (i % 32 == 0) bp.Set(f0 + (f1 - f0) * u, q);
        double env = std::min(1.0, t / attack) * std::pow(1 - u, 1.5);
        w[i] = bp.Run(Noise(r)) * (float)env;
    }
    return w;
}

Wave Thud(double hz, double sec, uint32_t seed) {
    Wave w(Samples(sec));
    Rng r(seed);
    OnePole lp(900);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate;
        w[i] = (float)(std::sin(2 * M_PI * hz * t * (1 - 0.3 * t / sec)) * std::exp(-t * 18)) +
               lp.Low(Noise(r)) * (float)std::exp(-t * 35) * 1.5f;
    }
    return w;
}

// A voiced shout through two formants: pitch f0 falling, vowel from a to b.
Wave Voice(double sec, double f0, double fall, double a1, double a2, double b1, double b2, uint32_t seed) {
    Wave w(Samples(sec));
    Rng r(seed);
    BandPass f1(a1, 6), f2(a2, 7);
    double ph = 0;
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate, u = t / sec;
        ph += (f0 - fall * u + 4 * std::sin(t * 30)) / kRate;
        ph -= std::floor(ph);
        if (i % 64 == 0) {
            f1.Set(a1 + (b1 - a1) * u, 6);
            f2.Set(a2 + (b2 - a2) * u, 7);
        }
        double env = std::min(1.0, t / 0.03) * std::min(1.0, (sec - t) / 0.12);
        float src = (float)(2 * ph - 1) + Noise(r) * 0.25f;
        w[i] = (f1.Run(src) + 0.6f * f2.Run(src)) * (float)env;
    }
    return w;
}

Wave Tweet(double hz, uint32_t seed) {
    Wave w(Samples(0.12));
    Rng r(seed);
    for (size_t i = 0; i < w.size(); ++i) {
        double t = (double)i / kRate, u = t / 0.12;
        double f = hz * (1 + 0.35 * std::sin(u * M_PI));
        w[i] = (float)(std::sin(2 * M_PI * f * t) * std::sin(u * M_PI));
    }
    return w;
}

void MakeHammerSounds(Output& out) {
    g_nSerial = 0x5A480000;
    // Each turn: the head whirs past.
    {
        Wave w = Swoosh(0.45, 500, 1400, 1.6, 41, 0.18);
        Write(out, "HA_Turn", w, 0.5f);
    }
    Write(out, "HA_Throw", Voice(0.55, 230, 80, 750, 1150, 650, 1050, 42), 0.6f);  // "hyaah!"
    {
        Wave w = Swoosh(0.8, 1600, 500, 2.0, 43, 0.05);
        Write(out, "HA_Ham_Fly1", w, 0.5f);
    }
    {  // the head whistles down
        Wave w(Samples(0.9));
        for (size_t i = 0; i < w.size(); ++i) {
            double t = (double)i / kRate, u = t / 0.9;
            w[i] = (float)(std::sin(2 * M_PI * (1800 - 900 * u) * t) * std::min(1.0, t * 6) * (1 - u * 0.5) * 0.5);
        }
        MixInto(w, Swoosh(0.9, 800, 400, 2.5, 44, 0.4), 0, 0.8f);
        Write(out, "HA_Ham_Fly2", w, 0.45f);
    }
    {
        Wave w = Thud(70, 0.45, 45);
        Room(w, 0.25, 1.0);
        Write(out, "HA_Ham_Land", w, 0.7f);
    }
    {  // whoa: a rising voice over a scrape of shoes
        Wave w = Voice(0.5, 180, -120, 600, 1000, 350, 800, 46);
        MixInto(w, Swoosh(0.35, 3000, 2000, 1.0, 47, 0.02), 0, 0.5f);
        Write(out, "HA_Fumble_Start", w, 0.55f);
    }
    {
        Wave w = Thud(55, 0.5, 48);
        Wave clang(Samples(0.6));
        for (size_t i = 0; i < clang.size(); ++i) {
            double t = (double)i / kRate;
            clang[i] = (float)((std::sin(2 * M_PI * 620 * t) + 0.6 * std::sin(2 * M_PI * 1475 * t)) *
                               std::exp(-t * 9) * 0.35);
        }
        MixInto(w, clang, Samples(0.08), 1.0f);
        Write(out, "HA_Fumble_Hit", w, 0.7f);
    }
    {  // little birds circling a dizzy head
        Wave w(Samples(1.6));
        for (int k = 0; k < 8; ++k) MixInto(w, Tweet(k % 2 ? 3100 : 2600, 50 + k), Samples(0.18 * k), 0.6f);
        Write(out, "HA_Fumble_Birds", w, 0.45f);
    }
    {  // rubbing chalk into the hands, then a clap
        Wave w(Samples(1.2));
        for (int k = 0; k < 4; ++k) MixInto(w, Swoosh(0.18, 2500, 3500, 1.2, 60 + k, 0.05), Samples(0.22 * k), 0.8f);
        Wave clap = Swoosh(0.12, 1800, 1200, 0.9, 70, 0.002);
        MixInto(w, clap, Samples(0.95), 1.6f);
        Write(out, "HA_IDLE1", w, 0.5f);
    }
}

void MakeHammerDisplay(Output& out) {
    WriteRangeDisplay(out, kDir + "HA_Display_T.spr", "Hammer throw");
    MakeKeyHelp(out, kDir + "HA_Keys.spr", "Space to let go in front");
}

}  // namespace

void MakeHammer(Output& out) {
    MakeThrower(out);
    MakeMarker(out);
    out.SetFamily("hammer");
    MakeBackground(out);
    MakeHammerDisplay(out);
    MakeHammerSounds(out);
    std::printf("zanderly-assets: HA_Cycle %d frames, good release frames 1 and 2 (head in front)\n", kCycleFrames);
}

}  // namespace assets
