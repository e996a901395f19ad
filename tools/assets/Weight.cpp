// Weightlifting: the lifter in the front view with the barbell, the hall with
// the platform and the plate racks, the top display and the key help.
//
// Screen geometry the event's drawing fixes: the background is drawn at
// (0, 65) without colour key; every athlete frame and both blink overlays are
// drawn with their hot spot at the lifter's ground point (400, 480), the
// middle of the platform. The blink overlays are small patches over the eyes
// of the pose they blink on: WL_Idle_Blink over WL_Start (and the last frame
// of WL_Stop, which ends in the same pose), WL_Idle_Blink2 over the last frame
// of WL_Drop. Frame 0 of each overlay is the open eye, so the overlay can rest
// on it between blinks; the eyes are shut on frame 2.
//
// The lifter is the shared rig's front view with the arms hidden; the arms are
// drawn here, longer than the rig's, so the bar clears the head overhead.
// Units inside a frame are the rig's (scale 1, anchor at the origin, y up is
// negative), drawn at kScale.
#include "tools/assets/Athlete.h"
#include "tools/assets/Recipes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assets {

namespace {

const std::string kDir = "Data/Surfaces/Weight/";
constexpr double kScale = 2.0;
constexpr int kFrameW = 330, kFrameUp = 292, kFrameDown = 18;
constexpr double kUpper = 26, kFore = 26;  // the lifter's arm segments
constexpr double kPlateR = 16;             // bumper plates: the bar rests at this height
constexpr double kFloorBar = -kPlateR;
constexpr uint32_t kWood = 0xE3B574, kShadow = 0x9A6A3A;

struct V2 {
    double x, y;
};

// One frame of a lift: the body (front view, arms hidden), the bar and the
// hands, either gripping the bar or free.
struct Lift {
    Pose body;
    double barX = 0, barY = kFloorBar, tilt = 0;
    bool held = true;
    double grip = 26;            // half the grip width along the bar
    V2 hand[2] = {{-30, -40}, {30, -40}};  // free hands (held = false)
    bool rack = false;           // elbows forward under a bar at the chest
    int strain = 0;              // effort marks beside the head
    int dust = 0;                // chalk puff between the hands (its size)
    int streaks = 0;             // motion lines above a falling bar
};

Pose Body(double crouch, int mood = MOOD_FOCUS, double bounce = 0, double eyes = 1) {
    Pose p = FrontPose(mood, -1, 0, -1, 0, eyes);
    p.crouch = crouch;
    p.bounce = bounce;
    return p;
}

V2 Shoulder(const Pose& p, int i) {
    double sh[2][2], hd[2][2];
    ArmPoints(p, sh, hd);
    return {sh[i][0], sh[i][1]};
}

// Bar height that straight arms reach at grip g: below the shoulders (down)
// or above them.
double ReachY(const Pose& p, double g, bool down) {
    V2 s = Shoulder(p, 1);
    double dx = g - s.x, len = kUpper + kFore - 0.5;
    double dy = std::sqrt(std::max(0.0, len * len - dx * dx));
    return down ? s.y + dy : s.y - dy;
}

// The elbow of a two-segment arm from s to h, on the side that pref points to.
V2 Elbow(V2 s, V2 h, V2 pref) {
    double dx = h.x - s.x, dy = h.y - s.y, d = std::sqrt(dx * dx + dy * dy);
    double reach = kUpper + kFore - 0.01;
    if (d >= reach || d < 1e-6) return {s.x + dx / std::max(d, 1e-6) * kUpper, s.y + dy / std::max(d, 1e-6) * kUpper};
    double a = (kUpper * kUpper - kFore * kFore + d * d) / (2 * d);
    double hgt = std::sqrt(std::max(0.0, kUpper * kUpper - a * a));
    V2 m = {s.x + dx * a / d, s.y + dy * a / d};
    V2 n = {-dy / d, dx / d};
    if (n.x * pref.x + n.y * pref.y < 0) n = {-n.x, -n.y};
    return {m.x + n.x * hgt, m.y + n.y * hgt};
}

void Line3(cairo_t* cr, V2 a, V2 b, V2 c, uint32_t col, double w) {
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    cairo_line_to(cr, c.x, c.y);
    SetColor(cr, col);
    cairo_set_line_width(cr, w);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void Disc(cairo_t* cr, V2 c, double r, uint32_t col) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, c.x, c.y, r, 0, 2 * M_PI);
    SetColor(cr, col);
    cairo_fill(cr);
}

V2 OnBar(const Lift& f, double along) {
    return {f.barX + along * std::cos(f.tilt), f.barY + along * std::sin(f.tilt)};
}

void Hands(const Lift& f, V2 h[2]) {
    for (int i = 0; i < 2; ++i) h[i] = f.held ? OnBar(f, i == 0 ? -f.grip : f.grip) : f.hand[i];
}

// The barbell: shaft, sleeves, collars and the bumper plates in the colours
// of their weights (25 red, 20 blue, 15 yellow), seen from the front.
void DrawBar(cairo_t* cr, const Lift& f) {
    cairo_save(cr);
    cairo_translate(cr, f.barX, f.barY);
    cairo_rotate(cr, f.tilt);
    auto box = [&](double x0, double x1, double h, uint32_t c, double r, double line) {
        RoundRect(cr, std::min(x0, x1), -h / 2, std::fabs(x1 - x0), h, r);
        FillStroke(cr, c, pal::Ink, line);
    };
    box(-73, 73, 3.4, 0xB8C0CC, 1.2, 1.2);
    for (int s = -1; s <= 1; s += 2) {
        box(s * 40, s * 73, 5, 0xD5DBE3, 1.5, 1.2);
        box(s * 38.5, s * 41.5, 10, 0x8C96A8, 1, 1.2);
        const struct {
            double t;
            uint32_t c;
        } plates[] = {{6.5, pal::Red}, {5.5, pal::Blue}, {5, pal::Yellow}};
        double x = 42.5;
        for (auto& p : plates) {
            box(s * x, s * (x + p.t), 2 * kPlateR, p.c, 2, 1.6);
            RoundRect(cr, std::min(s * (x + 1.2), s * (x + p.t - 1.2)), -kPlateR + 2.5, p.t - 2.4, 6, 1);
            SetColor(cr, Lighten(p.c, 0.45));
            cairo_fill(cr);
            x += p.t;
        }
        box(s * (x + 0.3), s * (x + 3), 8, 0x8C96A8, 1, 1.2);
    }
    cairo_restore(cr);
}

void DrawFrame(cairo_t* cr, const Lift& f) {
    // Shadows on the platform, opaque: the engine draws with a colour key only.
    cairo_save(cr);
    cairo_scale(cr, 1, 0.2);
    cairo_arc(cr, 0, 0, 25, 0, 2 * M_PI);
    SetColor(cr, kShadow);
    cairo_fill(cr);
    double lowness = std::max(0.0, 1.0 - (-f.barY - kPlateR) / 70.0);
    if (lowness > 0.05)
        for (int s = -1; s <= 1; s += 2) {
            cairo_arc(cr, f.barX + s * 51, 0, 13 * lowness + 3, 0, 2 * M_PI);
            SetColor(cr, kShadow);
            cairo_fill(cr);
        }
    cairo_restore(cr);

    DrawAthlete(cr, f.body, 0, 0, 1.0);
    V2 h[2];
    Hands(f, h);
    V2 e[2];
    for (int i = 0; i < 2; ++i) {
        double out = i == 0 ? -1 : 1;
        V2 s = Shoulder(f.body, i);
        V2 pref = f.rack ? V2{out * 0.35, 1} : V2{out, 0.15};
        e[i] = Elbow(s, h[i], pref);
        Line3(cr, s, e[i], h[i], pal::Ink, 8 + 3.2);
        Line3(cr, s, e[i], h[i], pal::Skin, 8);
        V2 mid = {s.x + (e[i].x - s.x) * 0.45, s.y + (e[i].y - s.y) * 0.45};
        cairo_move_to(cr, s.x, s.y);
        cairo_line_to(cr, mid.x, mid.y);
        SetColor(cr, pal::Red);
        cairo_set_line_width(cr, 11);
        cairo_stroke(cr);
    }
    DrawBar(cr, f);
    for (int i = 0; i < 2; ++i) {
        Disc(cr, h[i], 5.8 + 1.6, pal::Ink);
        Disc(cr, h[i], 5.8, pal::Skin);
    }
    V2 sh = Shoulder(f.body, 1);
    double headY = sh.y - 19;
    for (int k = 0; k < f.strain; ++k) {
        // Effort marks: short strokes fanning out beside the head.
        for (int s = -1; s <= 1; s += 2) {
            double a = -0.5 + k * 0.5;
            cairo_move_to(cr, s * (25 + 2 * std::cos(a)), headY + 10 * std::sin(a));
            cairo_line_to(cr, s * (33 + 3 * std::cos(a)), headY + 14 * std::sin(a));
        }
        SetColor(cr, pal::Ink);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
    }
    if (f.dust > 0) {
        V2 c = {(h[0].x + h[1].x) / 2, (h[0].y + h[1].y) / 2 - 4};
        Rng rng(0x5EED0400 + f.dust);
        for (int k = 0; k < 9; ++k) {
            double a = rng.Uniform(0, 2 * M_PI), r = rng.Uniform(2, 5.0 * f.dust);
            Disc(cr, {c.x + r * std::cos(a), c.y + r * std::sin(a) * 0.7}, rng.Uniform(1.6, 3.2), 0xF4F4FA);
        }
    }
    for (int k = 0; k < f.streaks; ++k)
        for (int s = -1; s <= 1; s += 2) {
            double x = f.barX + s * (46 + 6 * k);
            cairo_move_to(cr, x, f.barY - kPlateR - 6);
            cairo_line_to(cr, x, f.barY - kPlateR - 18 + 3 * k);
            SetColor(cr, pal::Ink);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
}

Image Render(const Lift& f) {
    Image im(kFrameW, kFrameUp + kFrameDown);
    cairo_t* cr = im.Cr();
    cairo_save(cr);
    cairo_translate(cr, kFrameW / 2, kFrameUp);
    cairo_scale(cr, kScale, kScale);
    DrawFrame(cr, f);
    cairo_restore(cr);
    return im;
}

void WriteLift(Output& out, const std::string& name, double fps, const std::vector<Lift>& frames) {
    Sheet s(2000);
    for (const Lift& f : frames) s.Add(Render(f), kFrameW / 2, kFrameUp);
    out.WriteSheetSprite(kDir + name + ".spr", fps, s);
}

// Key frames with in-betweens, like the rig's Tween, for whole lift frames:
// the body, the bar and free hands move smoothly; flags follow the earlier key.
std::vector<Lift> TweenLift(const std::vector<std::pair<double, Lift>>& keys, int n) {
    std::vector<Lift> v;
    for (int fr = 0; fr < n; ++fr) {
        size_t k = 0;
        while (k + 1 < keys.size() && keys[k + 1].first <= fr) ++k;
        if (k + 1 >= keys.size()) {
            v.push_back(keys.back().second);
            continue;
        }
        const Lift &a = keys[k].second, &b = keys[k + 1].second;
        double u = (fr - keys[k].first) / (keys[k + 1].first - keys[k].first);
        u = u * u * (3 - 2 * u);
        Lift r = a;
        r.body = Lerp(a.body, b.body, u);
        r.body.mood = a.body.mood;
        r.barX = a.barX + (b.barX - a.barX) * u;
        r.barY = a.barY + (b.barY - a.barY) * u;
        r.tilt = a.tilt + (b.tilt - a.tilt) * u;
        r.grip = a.grip + (b.grip - a.grip) * u;
        for (int i = 0; i < 2; ++i) {
            V2 ha[2], hb[2];
            Hands(a, ha);
            Hands(b, hb);
            r.hand[i] = {ha[i].x + (hb[i].x - ha[i].x) * u, ha[i].y + (hb[i].y - ha[i].y) * u};
        }
        r.held = a.held && b.held;
        v.push_back(r);
    }
    return v;
}

// The poses the animations meet in.
constexpr double kSetCrouch = 2.45;  // squatting at the bar, arms straight to it

Lift SetPose() {
    Lift f;
    f.body = Body(kSetCrouch);
    f.grip = 26;
    f.barY = kFloorBar;
    return f;
}

Lift Standing(double crouch, V2 l, V2 r, int mood = MOOD_CALM, double bounce = 0) {
    Lift f;
    f.body = Body(crouch, mood, bounce);
    f.held = false;
    f.hand[0] = l;
    f.hand[1] = r;
    return f;
}

Lift Pull(double crouch) {
    Lift f;
    f.body = Body(crouch);
    f.grip = 26;
    f.barY = std::min(kFloorBar, ReachY(f.body, f.grip, true));
    return f;
}

Lift Rack(double crouch, double bounce = 0) {
    Lift f;
    f.body = Body(crouch, MOOD_FOCUS, bounce);
    f.grip = 21;
    f.rack = true;
    f.barY = Shoulder(f.body, 1).y + 3;
    return f;
}

Lift Overhead(double crouch, double tilt = 0, double bounce = 0) {
    Lift f;
    f.body = Body(crouch, MOOD_FOCUS, bounce);
    f.grip = 33;
    f.tilt = tilt;
    f.barY = ReachY(f.body, f.grip, false);
    return f;
}

Lift Cheer(double bounce, double barY) {
    Lift f = Standing(0, {-40, -128 - bounce}, {40, -128 - bounce}, MOOD_JOY, bounce);
    f.barY = barY;
    return f;
}

// A blink overlay: the eye patch of the pose, open, half, shut (frame 2), half.
void WriteBlink(Output& out, const std::string& name, const Lift& base) {
    Lift shut = base;
    shut.body.eyes = 0;
    Image a = Render(base), b = Render(shut);
    int x0 = kFrameW, y0 = kFrameUp + kFrameDown, x1 = -1, y1 = -1;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.At(x, y) != b.At(x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    x0 -= 2;
    y0 -= 2;
    x1 += 3;
    y1 += 3;
    Sheet s;
    for (double e : {1.0, 0.45, 0.0, 0.5}) {
        Lift f = base;
        f.body.eyes = e;
        Image full = Render(f);
        Image patch(x1 - x0, y1 - y0);
        patch.Blit(full, -x0, -y0);
        s.Add(std::move(patch), kFrameW / 2 - x0, kFrameUp - y0);
    }
    out.WriteSheetSprite(kDir + name + ".spr", 10, s);
}

void MakeLifter(Output& out) {
    out.SetFamily("weight");
    const Lift set = SetPose();
    // Prolog: behind the bar, chalking the hands with a clap, shaking the
    // arms loose, then squatting down to the grip.
    std::vector<std::pair<double, Lift>> prolog = {
        {0, Standing(0, {-17, -31}, {17, -31})},
        {2, Standing(0, {-4, -62}, {4, -62})},
        {3, Standing(0, {-3, -62}, {3, -62})},
        {5, Standing(0, {-22, -34}, {22, -34})},
        {6, Standing(0, {-26, -30}, {26, -31})},
        {7, Standing(0, {-20, -33}, {22, -29})},
        {8, Standing(0.6, {-24, -30}, {24, -30}, MOOD_FOCUS)},
        {11, set},
    };
    auto pro = TweenLift(prolog, 12);
    pro[2].dust = 1;
    pro[3].dust = 2;
    pro[4].dust = 3;
    WriteLift(out, "WL_Prolog", 8, pro);

    // Ready at the bar: the head stays still (the blink sits on it), the
    // hands settle their grip.
    std::vector<Lift> start;
    for (double g : {26.0, 26.6, 27.2, 27.2, 26.6, 26.0}) {
        Lift f = set;
        f.grip = g;
        start.push_back(f);
    }
    WriteLift(out, "WL_Start", 6, start);

    // The pull: straining, the bar creeps off the floor and sinks back.
    std::vector<Lift> red;
    for (int i = 0; i < 8; ++i) {
        double u = 0.5 - 0.5 * std::cos(i * M_PI / 4);
        Lift f = Pull(kSetCrouch - 1.0 * u);
        f.strain = u > 0.6 ? 2 : u > 0.2 ? 1 : 0;
        red.push_back(f);
    }
    WriteLift(out, "WL_Red_Cycle", 10, red);

    // The clean: first pull to the knees, the extension on the toes, the bar
    // whipped onto the shoulders in a deep catch, up into the hold.
    Lift ext = Pull(0.0);
    ext.body.bounce = 3;
    ext.barY -= 3;
    ext.strain = 2;
    Lift catchLow = Rack(2.6);
    std::vector<std::pair<double, Lift>> clean = {
        {0, Pull(kSetCrouch)}, {2, Pull(1.0)}, {4, ext}, {5, Rack(1.6, 2)}, {6, catchLow}, {7, catchLow}, {10, Rack(1.2)}};
    WriteLift(out, "WL_Trans1", 12, TweenLift(clean, 11));

    // The hold at the chest, knees bent: the legs tremble, the bar sways.
    std::vector<Lift> yellow;
    for (int i = 0; i < 8; ++i) {
        double w = std::sin(i * M_PI / 4);
        Lift f = Rack(1.2 + 0.12 * (0.5 - 0.5 * std::cos(i * M_PI / 4)));
        f.tilt = 0.03 * w;
        f.strain = 1 + (i % 4 == 2);
        yellow.push_back(f);
    }
    WriteLift(out, "WL_Yellow_Cycle", 9, yellow);

    // The jerk: dip, drive up off the heels, catch with locked arms.
    Lift drive = Rack(0.0, 4);
    drive.barY -= 10;
    drive.strain = 2;
    std::vector<std::pair<double, Lift>> jerk = {{0, Rack(1.2)},           {2, Rack(2.0)},
                                                 {3, drive},               {5, Overhead(1.3, 0, 2)},
                                                 {6, Overhead(1.3, -0.02)}, {9, Overhead(0.5)}};
    WriteLift(out, "WL_Trans2", 12, TweenLift(jerk, 10));

    // Overhead, arms locked: the bar wobbles, the legs fight to keep it.
    std::vector<Lift> green;
    for (int i = 0; i < 8; ++i) {
        double w = std::sin(i * M_PI / 4);
        Lift f = Overhead(0.5 + 0.15 * (0.5 + 0.5 * std::cos(i * M_PI / 4)), 0.04 * w);
        f.strain = i % 2;
        green.push_back(f);
    }
    WriteLift(out, "WL_Green_Cycle", 9, green);

    // The lift stands: the bar is let go in front, lands as the lifter
    // throws up his arms (the crash sounds at the end).
    std::vector<Lift> drop;
    const double barPath[] = {-1, -95, -62, -38, -24, kFloorBar, kFloorBar, kFloorBar};
    for (int i = 0; i < 8; ++i) {
        Lift f = i == 0 ? Overhead(0.5) : Cheer(i < 6 ? 3.0 * i / 5 : i == 6 ? 4 : 0, barPath[i]);
        if (i == 0) f.held = true;
        if (i > 0) f.held = false;
        if (i > 0 && i < 5) f.streaks = 2;
        if (i == 0) f.barY = ReachY(f.body, f.grip, false);
        drop.push_back(f);
    }
    WriteLift(out, "WL_Drop", 12, drop);

    // The bar goes down (dropped at the chest, or let go in the pull): it
    // bounces on the plates, the lifter stands up dismayed and squats back
    // to the grip, ending in the ready pose.
    std::vector<Lift> stop;
    const double bounce[] = {kFloorBar, -22, kFloorBar, -18, kFloorBar};
    std::vector<std::pair<double, Lift>> keys = {
        {0, Standing(1.6, {-36, -58}, {36, -58}, MOOD_SAD)},
        {3, Standing(0.2, {-8, -96}, {8, -96}, MOOD_SAD)},
        {5, Standing(0.2, {-10, -94}, {10, -94}, MOOD_SAD)},
        {6, Standing(0.4, {-20, -36}, {20, -36}, MOOD_FOCUS)},
        {9, set}};
    auto body = TweenLift(keys, 10);
    for (int i = 0; i < 10; ++i) {
        Lift f = body[i];
        f.barY = i < 5 ? bounce[i] : kFloorBar;
        f.streaks = i == 0 ? 2 : 0;
        if (i == 9) f = set;
        stop.push_back(f);
    }
    WriteLift(out, "WL_Stop", 10, stop);

    WriteBlink(out, "WL_Idle_Blink", set);
    WriteBlink(out, "WL_Idle_Blink2", drop.back());
}

void Plate(cairo_t* cr, double x, double y, double r, uint32_t c, const char* kg) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    FillStroke(cr, c, pal::Ink, 2.5);
    cairo_arc(cr, x, y, r * 0.72, 0, 2 * M_PI);
    SetColor(cr, Darken(c, 0.12));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, x, y, r * 0.16, 0, 2 * M_PI);
    FillStroke(cr, 0xD5DBE3, pal::Ink, 1.5);
    SetFont(cr, FACE_COMIC_BOLD, r * 0.42);
    OutlinedText(cr, kg, x, y - r * 0.3, 0.5, 0xFFFFFF, pal::Ink, 1.6);
}

void MakeHall(Output& out) {
    // Drawn at (0, 65); picture y = screen y - 65.
    const int W = 800, H = 470, oy = 65;
    Image im(W, H);
    cairo_t* cr = im.Cr();
    cairo_translate(cr, 0, -oy);
    // Back wall: a curtain with folds.
    cairo_rectangle(cr, 0, oy, W, 400);
    VGradient(cr, oy, 440, 0x3A2C7A, 0x231A4E);
    cairo_fill(cr);
    for (int x = 0; x < W; x += 40) {
        cairo_rectangle(cr, x + 26, oy, 10, 380);
        SetColor(cr, 0x1C1440, 0.55);
        cairo_fill(cr);
    }
    // Crowd on the stands at both sides.
    static const uint32_t shirts[] = {pal::Red, pal::Blue, pal::Yellow, pal::Teal, pal::Pink, pal::Orange, 0xFFFFFF};
    Rng rng(0x5EED0401);
    for (int row = 0; row < 4; ++row)
        for (double x = 14 + (row & 1) * 7; x < W; x += 15 + rng.Uniform(0, 3)) {
            if (x > 150 && x < 650) continue;
            double y = 200 + row * 34;
            RoundRect(cr, x - 6, y + 3, 12, 12, 3);
            SetColor(cr, shirts[rng.Int(0, 6)]);
            cairo_fill(cr);
            cairo_arc(cr, x, y, 5.2, 0, 2 * M_PI);
            SetColor(cr, rng.Int(0, 3) == 0 ? 0x9A6040 : pal::Skin);
            cairo_fill(cr);
        }
    // Plate racks beside the platform: the plates by weight and colour.
    const struct {
        uint32_t c;
        const char* kg;
        double r;
    } plates[] = {{pal::Red, "25", 34}, {pal::Blue, "20", 34}, {pal::Yellow, "15", 34}, {0x2FA84F, "10", 34},
                  {0xF2F2F2, "5", 24}};
    for (int side = 0; side < 2; ++side) {
        double x0 = side ? 672 : 30;
        RoundRect(cr, x0 - 8, 330, 114, 140, 8);
        FillStroke(cr, 0x5A5F70, pal::Ink, 3);
        for (int i = 0; i < 5; ++i) {
            int k = side ? 4 - i : i;
            double x = x0 + 18 + (i % 2) * 62, y = 360 + (i / 2) * 40 + (i == 4 ? 0 : 0);
            if (i == 4) x = x0 + 49;
            Plate(cr, x, y + (i == 4 ? 30 : 0), plates[k].r * 0.62, plates[k].c, plates[k].kg);
        }
    }
    // The platform: the top seen at a slant, wood in the middle, rubber at
    // the sides where the plates land, the front edge.
    cairo_rectangle(cr, 0, 440, W, 95);
    SetColor(cr, 0x2A2236);
    cairo_fill(cr);
    auto quad = [&](double xb0, double xb1, double xf0, double xf1, double yb, double yf) {
        cairo_new_path(cr);
        cairo_move_to(cr, xb0, yb);
        cairo_line_to(cr, xb1, yb);
        cairo_line_to(cr, xf1, yf);
        cairo_line_to(cr, xf0, yf);
        cairo_close_path(cr);
    };
    quad(160, 640, 100, 700, 446, 506);
    FillStroke(cr, 0x34343E, pal::Ink, 3);
    quad(262, 538, 232, 568, 446, 506);
    SetColor(cr, kWood);
    cairo_fill(cr);
    for (int k = 1; k < 6; ++k) {
        double t = k / 6.0;
        cairo_move_to(cr, 262 + 276 * t, 446);
        cairo_line_to(cr, 232 + 336 * t, 506);
    }
    SetColor(cr, Darken(kWood, 0.12));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    quad(100, 700, 100, 700, 506, 526);
    FillStroke(cr, 0x1E1E26, pal::Ink, 2);
    // The name on the platform's front edge; the space above the lifter is
    // left to the display's texts.
    SetFont(cr, FACE_COMIC_BOLD, 16);
    OutlinedText(cr, "ZANDERLY LIFT", 400, 522, 0.5, pal::Yellow, pal::Ink, 1.6);
    KeyMode km;
    km.opaque = true;
    out.WriteTga(kDir + "WL_Backgrd.tga", im, km);
}

void KeyCap(cairo_t* cr, double x, double y, double angle, bool down) {
    double d = down ? 3 : 0;
    RoundRect(cr, x, y + 4, 44, 40, 8);
    SetColor(cr, pal::Ink);
    cairo_fill(cr);
    RoundRect(cr, x, y + d, 44, 40, 8);
    VGradient(cr, y + d, y + 40 + d, down ? 0xFFF08A : 0xFFFFFF, down ? 0xFFB81F : 0xCDD2E0);
    cairo_fill_preserve(cr);
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, x + 22, y + 20 + d);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, -11);
    cairo_line_to(cr, 10, 1);
    cairo_line_to(cr, 4, 1);
    cairo_line_to(cr, 4, 10);
    cairo_line_to(cr, -4, 10);
    cairo_line_to(cr, -4, 1);
    cairo_line_to(cr, -10, 1);
    cairo_close_path(cr);
    SetColor(cr, pal::Ink);
    cairo_fill(cr);
    cairo_restore(cr);
}

void MakeKeys(Output& out) {
    // Up steps to the bar; then tapping Left and Right pulls (red), holds at
    // the chest (yellow) and pushes overhead (green).
    const uint32_t phase[3] = {pal::Red, pal::Yellow, 0x2FA84F};
    const char* text[3] = {"Tap: pull it up!", "Keep tapping: hold!", "Faster: push it up!"};
    Sheet s;
    for (int f = 0; f < 16; ++f) {
        Image im(300, 130);
        cairo_t* cr = im.Cr();
        RoundRect(cr, 4, 4, 292, 122, 20);
        FillStroke(cr, pal::Cream, pal::Ink, 3.5);
        SetFont(cr, FACE_COMIC_BOLD, 20);
        if (f < 4) {
            KeyCap(cr, 128, 14, 0, f == 1 || f == 2);
            OutlinedText(cr, "Press Up: step to the bar", 150, 106, 0.5, pal::Ink, pal::Ink, 0);
        } else {
            int ph = (f - 4) / 4;
            bool left = f % 2 == 0;
            KeyCap(cr, 92, 10, -M_PI / 2, left);
            KeyCap(cr, 164, 10, M_PI / 2, !left);
            for (int k = 0; k < 3; ++k) {
                RoundRect(cr, 48 + 70 * k, 62, 64, 16, 6);
                FillStroke(cr, k == ph ? phase[k] : Mix(phase[k], pal::Cream, 0.7), pal::Ink, k == ph ? 2.5 : 1.5);
            }
            OutlinedText(cr, text[ph], 150, 106, 0.5, pal::Ink, pal::Ink, 0);
        }
        s.Add(std::move(im), 250, 380);
    }
    out.WriteSheetSprite(kDir + "WL_Keys.spr", 3, s);
}

}  // namespace

void MakeWeight(Output& out) {
    MakeLifter(out);
    out.SetFamily("weight");
    MakeHall(out);
    MakeTopDisplay(out, kDir + "WL_Display_T.spr", "Weightlifting");
    MakeKeys(out);
}

}  // namespace assets
