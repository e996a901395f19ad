// Rope skipping: the athlete in the front view on a gym mat, skipping with
// a rope, and the gym behind him.
//
// Every rope sprite is drawn "in place": a frame's hot spot is its screen
// position, so the athlete's ground point lies at (kAnchorX, kAnchorY) in
// every animation and the blink overlays land exactly on the eyes of the
// frame below them. The background is drawn at (0, 65) without colour key.
//
// The rope is one loop turning about the line through the hands: angle 0
// over the head, pi/2 coming down in front, pi under the feet, 3pi/2 rising
// behind the back. Seen from the front its middle sits kRopeR below or above
// the hands by the cosine of the angle, and it is drawn in front of the
// athlete while it is in front of him (sine above 0), behind him otherwise.
// On the floor it lies flat behind the heels.
#include "tools/assets/Athlete.h"
#include "tools/assets/Recipes.h"

#include <cmath>
#include <cstdio>

namespace assets {

namespace {

const std::string kDir = "Data/Surfaces/Rope/";
constexpr double kScale = 1.45;
constexpr double kAnchorX = 400, kAnchorY = 488;
constexpr double kRopeR = 68;       // rig pixels from the hands to the rope's middle
constexpr double kFloorY = 3;       // where the rope lies, below the soles
constexpr double kRest = M_PI + 0.15;  // the rope on the floor behind the heels
constexpr double kPivotX = 14;      // the right foot's outer edge: the fall tips over it
constexpr double kLying = 1.45;     // the fall's last tilt
constexpr uint32_t kRope = 0xE8386E, kRopeLight = 0xF7A3C0, kHandle = pal::Yellow;
constexpr uint32_t kMat = 0x3E86D6;

// One frame of the athlete with his rope.
struct Shot {
    Pose pose;
    double rope = kRest;  // rope angle; NAN: no rope drawn
    int blur = 0;         // trailing copies of a fast rope
    double tilt = 0;      // the fall: rotation about the right foot, radians
    bool tangled = false; // the rope wound round the shins
};

// The frame box around the anchor in rig pixels.
struct Box {
    double x0, y0, x1, y1;
};
constexpr Box kStand = {-78, -136, 78, 12};
constexpr Box kFallBox = {-78, -136, 165, 16};

void RopeArc(cairo_t* cr, const double h[2][2], double theta, uint32_t colour, double width, bool ink) {
    double hy = (h[0][1] + h[1][1]) / 2;
    double mid = std::min(hy - kRopeR * std::cos(theta), kFloorY);
    // A cubic through the hands whose middle is at mid: its control points
    // lie at (8 mid - 2 hy) / 6. Near the top and bottom the loop is seen
    // open and bulges out past the hands.
    double c = (8 * mid - 2 * hy) / 6;
    double spread = 10 * std::fabs(std::cos(theta));
    cairo_move_to(cr, h[0][0], h[0][1]);
    cairo_curve_to(cr, h[0][0] - spread, c, h[1][0] + spread, c, h[1][0], h[1][1]);
    if (ink) {
        SetColor(cr, pal::Ink);
        cairo_set_line_width(cr, width + 2.4);
        cairo_stroke_preserve(cr);
    }
    SetColor(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void RopeLayer(cairo_t* cr, const Shot& s, const double h[2][2], bool front) {
    if (std::isnan(s.rope) || s.tangled) return;
    for (int k = s.blur; k >= 1; --k) {
        double t = s.rope - 0.38 * k;
        if ((std::sin(t) > 0) == front) RopeArc(cr, h, t, Mix(kRopeLight, kRope, 0.25 * (s.blur - k)), 2.2, false);
    }
    if ((std::sin(s.rope) > 0) == front) RopeArc(cr, h, s.rope, kRope, 2.6, true);
}

void Tangle(cairo_t* cr, const Shot& s, const double h[2][2]) {
    // Loops round both shins, and the two ends up to the hands.
    const double b = s.pose.bounce;
    for (int k = 0; k < 3; ++k) {
        double y = -9 - 7 * k - b;
        cairo_save(cr);
        cairo_translate(cr, 0, y);
        cairo_scale(cr, 1, 0.28);
        cairo_arc(cr, 0, 0, 16 - k, 0.15, M_PI - 0.15);
        cairo_restore(cr);
        SetColor(cr, pal::Ink);
        cairo_set_line_width(cr, 5);
        cairo_stroke_preserve(cr);
        SetColor(cr, kRope);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 2; ++i) {
        double sx = i == 0 ? -15 : 15;
        cairo_move_to(cr, h[i][0], h[i][1]);
        cairo_curve_to(cr, h[i][0], h[i][1] + 20, sx * 1.4, -14 - b, sx, -10 - b);
        SetColor(cr, pal::Ink);
        cairo_set_line_width(cr, 5);
        cairo_stroke_preserve(cr);
        SetColor(cr, kRope);
        cairo_set_line_width(cr, 2.6);
        cairo_stroke(cr);
    }
}

void Handles(cairo_t* cr, const Shot& s, const double h[2][2]) {
    if (std::isnan(s.rope)) return;
    for (int i = 0; i < 2; ++i) {
        double dx = i == 0 ? -1 : 1;
        RoundRect(cr, h[i][0] - 2.5 + dx * 1.5, h[i][1] - 1, 5, 10, 2.2);
        FillStroke(cr, kHandle, pal::Ink, 1.5);
    }
}

// Draws a shot with its anchor at (ax, ay) in the picture's pixels.
void DrawShot(cairo_t* cr, const Shot& s, double ax, double ay) {
    double h[2][2];
    FrontHands(s.pose, h);
    cairo_save(cr);
    cairo_translate(cr, ax, ay);
    // The shadow on the mat: smaller while he is in the air, long when he lies.
    {
        double f = s.tilt / kLying;
        cairo_save(cr);
        cairo_scale(cr, kScale, kScale);
        cairo_translate(cr, 60 * f, 1);
        cairo_scale(cr, 1, 0.2);
        cairo_arc(cr, 0, 0, 26 + 62 * f - s.pose.bounce * 0.7, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColor(cr, Darken(kMat, 0.35));
        cairo_fill(cr);
    }
    cairo_translate(cr, kPivotX * kScale, 0);
    cairo_rotate(cr, s.tilt);
    cairo_translate(cr, -kPivotX * kScale, 0);
    cairo_save(cr);
    cairo_scale(cr, kScale, kScale);
    RopeLayer(cr, s, h, false);
    cairo_restore(cr);
    DrawAthlete(cr, s.pose, 0, 0, kScale);
    cairo_save(cr);
    cairo_scale(cr, kScale, kScale);
    RopeLayer(cr, s, h, true);
    if (s.tangled) Tangle(cr, s, h);
    Handles(cr, s, h);
    cairo_restore(cr);
    cairo_restore(cr);
}

void AddShot(Sheet& sheet, const Shot& s, const Box& b) {
    int x0 = (int)std::floor(kAnchorX + b.x0 * kScale), y0 = (int)std::floor(kAnchorY + b.y0 * kScale);
    int x1 = (int)std::ceil(kAnchorX + b.x1 * kScale), y1 = (int)std::ceil(kAnchorY + b.y1 * kScale);
    Image im(x1 - x0, y1 - y0);
    DrawShot(im.Cr(), s, kAnchorX - x0, kAnchorY - y0);
    sheet.Add(std::move(im), x0, y0);
}

void WriteShots(Output& out, const std::string& name, double fps, const std::vector<Shot>& shots,
                const Box& box = kStand) {
    Sheet sheet(1800);
    for (const Shot& s : shots) AddShot(sheet, s, box);
    KeyMode km;
    km.matte = pal::Ink;
    out.WriteSheetSprite(kDir + name + ".spr", fps, sheet, km);
}

// A blink drawn over the frame of base: only a small box round the eyes,
// drawn from the same shot with the lids closing, so every pixel outside
// the eyes equals the frame it covers.
void WriteBlink(Output& out, const std::string& name, const Shot& base) {
    double ex, ey, r;
    FrontEyes(base.pose, &ex, &ey, &r);
    const double hw = r * 0.62, hh = r * 0.34;
    // The eye box turned with the fall, about the right foot.
    double c = std::cos(base.tilt), sn = std::sin(base.tilt);
    double dx = ex - kPivotX, dy = ey;
    double cx = kPivotX + dx * c - dy * sn, cy = dx * sn + dy * c;
    double bw = hw * std::fabs(c) + hh * std::fabs(sn), bh = hw * std::fabs(sn) + hh * std::fabs(c);
    int x0 = (int)std::floor(kAnchorX + (cx - bw) * kScale), y0 = (int)std::floor(kAnchorY + (cy - bh) * kScale);
    int x1 = (int)std::ceil(kAnchorX + (cx + bw) * kScale), y1 = (int)std::ceil(kAnchorY + (cy + bh) * kScale);
    Sheet sheet(1800);
    for (double e : {1.0, 0.45, 0.0, 0.5}) {
        Shot s = base;
        s.pose.eyes = e;
        Image im(x1 - x0, y1 - y0);
        DrawShot(im.Cr(), s, kAnchorX - x0, kAnchorY - y0);
        sheet.Add(std::move(im), x0, y0);
    }
    KeyMode km;
    km.matte = pal::Ink;
    out.WriteSheetSprite(kDir + name + ".spr", 12, sheet, km);
}

// Standing ready: handles at the hips, the rope on the floor behind.
Pose Ready(int mood = MOOD_CALM) { return FrontPose(mood, 0.35, 0.75, 0.35, 0.75); }

Pose Skip(double theta, double bounce, double crouch) {
    // The wrists circle with the rope.
    double a = 0.38 + 0.08 * std::sin(theta), e = 0.72 + 0.12 * std::cos(theta);
    Pose p = FrontPose(MOOD_FOCUS, a, e, a, e);
    p.bounce = bounce;
    p.crouch = crouch;
    return p;
}

Pose Tired(double heave) {
    Pose p = FrontPose(MOOD_SAD, 0.1 + 0.04 * heave, 0.3, 0.1 + 0.04 * heave, 0.3, 0.85);
    p.crouch = 1.0 - 0.3 * heave;
    return p;
}

Shot At(const Pose& p, double rope = kRest) {
    Shot s;
    s.pose = p;
    s.rope = rope;
    return s;
}

std::vector<Shot> Between(const Pose& a, const Pose& b, int n, bool withLast) {
    std::vector<Shot> v;
    for (int i = 0; i < n; ++i) v.push_back(At(Lerp(a, b, (i + (withLast ? 1.0 : 0.0)) / n)));
    return v;
}

// Frame indices of the cues, printed for the configuration.
struct Cues {
    int step = -1, whip = -1, fastStep = -1, fastWhip = -1;
};

void MakeSkipping(Output& out, Cues& cues) {
    // One turn of the rope per jump, 12 frames a turn. The feet leave the
    // mat as the rope comes down in front and land after it has passed.
    std::vector<Shot> cycle;
    for (int k = 0; k < 12; ++k) {
        double t = 2 * M_PI * k / 12;
        double air = std::max(0.0, (-std::cos(t) + 0.25) / 1.25);
        double b = air > 0.05 ? 11 * std::pow(air, 1.3) : 0;
        double crouch = b > 0 ? 0 : (k >= 10 || k == 0 ? 0.55 : 0.25);
        cycle.push_back(At(Skip(t, b, crouch), t));
        if (std::fabs(t - M_PI) < 1e-6) cues.whip = k;
        if (k > 0 && b == 0 && cycle[k - 1].pose.bounce > 0) cues.step = k;
    }
    WriteShots(out, "RS_Rope_Cycle", 20, cycle);

    // Double-unders: the rope twice under the feet in one higher jump,
    // blurred by its speed.
    std::vector<Shot> fast;
    for (int k = 0; k < 12; ++k) {
        double t = 4 * M_PI * k / 12 + 0.0;
        double b = 17 * std::sin(M_PI * k / 12);
        Shot s = At(Skip(t, b, k == 0 ? 0.6 : 0), t);
        s.blur = 3;
        fast.push_back(s);
    }
    cues.fastStep = 0;
    cues.fastWhip = 3;
    WriteShots(out, "RS_Rope_Fast", 24, fast);

    // Start: from standing ready, the rope swung up behind the back to the
    // top, where the cycle begins.
    std::vector<Shot> start;
    for (int k = 0; k < 7; ++k) {
        double t = kRest + (2 * M_PI - kRest) * k / 7;
        double u = k / 7.0;
        start.push_back(At(Lerp(Ready(), Skip(t, 0, 0.15), std::min(1.0, u * 1.6)), t));
    }
    start[0] = At(Ready());
    WriteShots(out, "RS_Rope_Start", 14, start);

    // Stop: one last small jump, the rope laid down behind the heels.
    const double th[] = {0, 0.55, 1.1, 1.6, 2.1, 2.6, 3.0, 3.2, kRest};
    const double bo[] = {0, 0, 0, 1, 5, 9, 7, 2, 0};
    std::vector<Shot> stop;
    for (int k = 0; k < 9; ++k) {
        Pose p = Skip(th[k], bo[k], k == 8 ? 0 : 0.2);
        if (k >= 7) p = Lerp(p, Ready(), k == 8 ? 1.0 : 0.5);
        p.bounce = bo[k];
        stop.push_back(At(p, th[k]));
    }
    WriteShots(out, "RS_Rope_Stop", 14, stop);
}

void MakeFall(Output& out) {
    // Caught by the rope in the air: he stumbles, tips over his right foot
    // and lands on his side with the rope round his shins.
    std::vector<Shot> fall;
    auto add = [&](Pose p, double tilt) {
        Shot s = At(p, M_PI);
        s.tangled = true;
        s.tilt = tilt;
        fall.push_back(s);
    };
    Pose flail = FrontPose(MOOD_SAD, 2.3, 0.4, 1.7, 0.6);
    Pose air = Skip(M_PI, 9, 0);
    air.mood = MOOD_SAD;
    add(air, 0);
    Pose hop = Lerp(air, flail, 0.5);
    hop.bounce = 3;
    add(hop, 0.02);
    Pose bend = flail;
    bend.crouch = 0.8;
    add(bend, 0.12);
    for (int k = 1; k <= 5; ++k) {
        double u = k / 5.0;
        // The arm on the floor side comes down along the body.
        Pose p = Lerp(bend, FrontPose(MOOD_SAD, 2.6, 0.2, 0.15, 0.2), u);
        add(p, 0.12 + (kLying - 0.12) * u * u);
    }
    Pose down = FrontPose(MOOD_SAD, 2.6, 0.2, 0.15, 0.2, 0.2);
    add(down, kLying);
    down.eyes = 0.6;
    add(down, kLying - 0.04);
    down.eyes = 1.0;
    add(down, kLying);
    WriteShots(out, "RS_Rope_Fall", 12, fall, kFallBox);
    WriteBlink(out, "RS_Rope_Fall_Blink", fall.back());
}

void MakeBreathless(Output& out) {
    // Hands on the thighs, panting: the shoulders heave once a cycle.
    std::vector<Shot> start = Between(Ready(), Tired(0), 5, true);
    std::vector<Shot> cycle;
    for (int k = 0; k < 8; ++k) cycle.push_back(At(Tired(0.5 - 0.5 * std::cos(2 * M_PI * k / 8))));
    std::vector<Shot> stop = Between(Tired(0), Ready(), 5, true);
    WriteShots(out, "RS_BLess_Start", 10, start);
    WriteShots(out, "RS_BLess_Cycle", 10, cycle);
    WriteShots(out, "RS_BLess_Stop", 10, stop);
}

void MakeIdles(Output& out) {
    // Idle 1: arms up and a long stretch, swaying. Idle 2: arm circles out
    // to the sides. The head stays still in both, so the blinks fit.
    Pose up = FrontPose(MOOD_CALM, 2.75, 0.15, 2.75, 0.15);
    WriteShots(out, "RS_Idle1_Start", 8, Between(Ready(), up, 4, false));
    std::vector<Shot> c1;
    for (int k = 0; k < 8; ++k) {
        double w = std::sin(2 * M_PI * k / 8);
        c1.push_back(At(FrontPose(MOOD_CALM, 2.75 + 0.2 * w, 0.15 - 0.1 * w, 2.75 - 0.2 * w, 0.15 + 0.1 * w)));
    }
    WriteShots(out, "RS_Idle1_Cycle", 8, c1);
    WriteShots(out, "RS_Idle1_Stop", 8, Between(up, Ready(), 4, true));

    Pose side = FrontPose(MOOD_CALM, 0.6, 0.2, 0.6, 0.2);
    WriteShots(out, "RS_Idle2_Start", 8, Between(Ready(), side, 3, false));
    std::vector<Shot> c2;
    for (int k = 0; k < 8; ++k) {
        double a = 0.6 + 0.95 * (0.5 - 0.5 * std::cos(2 * M_PI * k / 8));
        c2.push_back(At(FrontPose(MOOD_CALM, a, 0.2, a, 0.2)));
    }
    WriteShots(out, "RS_Idle2_Cycle", 10, c2);
    WriteShots(out, "RS_Idle2_Stop", 8, Between(side, Ready(), 3, true));

    WriteBlink(out, "RS_Idle_Blink", At(Ready()));
    WriteBlink(out, "RS_Idle1_Blink", c1[0]);
    WriteBlink(out, "RS_Idle2_Blink", c2[0]);
}

void Spectators(cairo_t* cr, Rng& rng, double y0, double y1, double x0, double x1) {
    static const uint32_t shirts[] = {pal::Red, pal::Blue, pal::Yellow, pal::Teal, pal::Pink, pal::Orange,
                                      pal::Purple, 0xFFFFFF};
    static const uint32_t hair[] = {0x3A2414, 0x7A3E1C, 0xE8C060, 0x1E1E1E, 0xB04A20};
    for (double y = y0; y < y1; y += 26) {
        for (double x = x0; x < x1; x += 17 + rng.Uniform(0, 5)) {
            double yy = y + rng.Uniform(-1.5, 1.5);
            RoundRect(cr, x - 7, yy + 3, 14, 14, 4);
            SetColor(cr, shirts[rng.Int(0, 7)]);
            cairo_fill(cr);
            cairo_arc(cr, x, yy - 2, 6, 0, 2 * M_PI);
            SetColor(cr, rng.Int(0, 3) == 0 ? 0x9A6040 : pal::Skin);
            cairo_fill(cr);
            cairo_arc(cr, x, yy - 4.5, 6.2, M_PI, 2 * M_PI);
            SetColor(cr, hair[rng.Int(0, 4)]);
            cairo_fill(cr);
            if (rng.Int(0, 8) == 0) {
                cairo_move_to(cr, x + 6, yy + 6);
                cairo_line_to(cr, x + 11, yy - 8);
                SetColor(cr, pal::Skin);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
            }
        }
    }
}

void WallBars(cairo_t* cr, double x, double w, double top, double bottom) {
    for (double px : {x, x + w}) {
        cairo_rectangle(cr, px - 4, top, 8, bottom - top);
        FillStroke(cr, 0xC98A4A, pal::Ink, 1.5);
    }
    for (double y = top + 12; y < bottom - 4; y += 16) {
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + w, y);
        SetColor(cr, pal::Ink);
        cairo_set_line_width(cr, 5);
        cairo_stroke_preserve(cr);
        SetColor(cr, 0xE3B070);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
}

void MakeBackground(Output& out) {
    // Drawn at (0, 65); picture y = screen y - 65. The floor starts at
    // screen y 392, the mat lies round the athlete's ground point.
    const int W = 800, H = 470, oy = 65;
    Image im(W, H);
    cairo_t* cr = im.Cr();
    cairo_translate(cr, 0, -oy);
    cairo_rectangle(cr, 0, oy, W, 392 - oy);
    VGradient(cr, oy, 392, 0xF6E7C8, 0xE9D2A6);
    cairo_fill(cr);
    // High windows with the sky outside.
    for (int i = 0; i < 5; ++i) {
        double x = 40 + i * 150;
        RoundRect(cr, x, 80, 120, 70, 6);
        VGradient(cr, 80, 150, pal::Sky, pal::SkyLight);
        cairo_fill_preserve(cr);
        SetColor(cr, pal::Ink);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_move_to(cr, x + 60, 80);
        cairo_line_to(cr, x + 60, 150);
        cairo_move_to(cr, x, 115);
        cairo_line_to(cr, x + 120, 115);
        SetColor(cr, 0xFFFFFF);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    Cloud(cr, 100, 100, 9);
    Cloud(cr, 560, 96, 8);
    // The banner.
    Panel(cr, 250, 160, 300, 42, 14, pal::Red, 0xB02428, 3);
    SetFont(cr, FACE_COMIC_BOLD, 26);
    OutlinedText(cr, "ZANDERLY GYM", 400, 191, 0.5, 0xFFFFFF, pal::Ink, 2.4);
    // Wall bars at both ends, the bleachers with the crowd between them.
    WallBars(cr, 18, 70, 160, 392);
    WallBars(cr, 712, 70, 160, 392);
    for (int r = 0; r < 5; ++r) {
        double y = 230 + r * 28;
        cairo_rectangle(cr, 100, y, 600, 28);
        SetColor(cr, r % 2 ? 0x9C6A3A : 0xA8753F);
        cairo_fill(cr);
        cairo_rectangle(cr, 100, y + 24, 600, 4);
        SetColor(cr, 0x6E4524);
        cairo_fill(cr);
    }
    Rng rng(0x5EED0201);
    Spectators(cr, rng, 236, 360, 112, 690);
    cairo_rectangle(cr, 96, 226, 608, 144);
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // A rail in front of the bleachers.
    cairo_move_to(cr, 96, 372);
    cairo_line_to(cr, 704, 372);
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    SetColor(cr, pal::Silver);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    // Skirting board and the wooden floor, planks running away from us.
    cairo_rectangle(cr, 0, 384, W, 8);
    SetColor(cr, 0x6E4524);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 392, W, 535 - 392);
    VGradient(cr, 392, 535, 0xD9A25A, 0xE8B872);
    cairo_fill(cr);
    for (int i = -12; i <= 12; ++i) {
        double xTop = 400 + i * 38, xBottom = 400 + i * 70;
        cairo_move_to(cr, xTop, 392);
        cairo_line_to(cr, xBottom, 535);
        SetColor(cr, 0xB9803F);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
    // A painted court line.
    cairo_save(cr);
    cairo_translate(cr, 400, 470);
    cairo_scale(cr, 1, 0.22);
    cairo_arc(cr, 0, 0, 330, 0, 2 * M_PI);
    cairo_restore(cr);
    SetColor(cr, pal::Teal);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The mat.
    RoundRect(cr, 265, 460, 270, 52, 16);
    FillStroke(cr, kMat, pal::Ink, 3);
    RoundRect(cr, 271, 464, 258, 10, 5);
    SetColor(cr, Lighten(kMat, 0.25));
    cairo_fill(cr);
    KeyMode km;
    km.opaque = true;
    out.WriteTga(kDir + "RS_Backgrd.tga", im, km);
}

}  // namespace

void MakeRope(Output& out) {
    out.SetFamily("rope");
    Cues cues;
    MakeSkipping(out, cues);
    MakeFall(out);
    MakeBreathless(out);
    MakeIdles(out);
    MakeBackground(out);
    MakeTopDisplay(out, kDir + "RS_Display_T.spr", "Rope skipping");
    MakeKeyHelp(out, kDir + "RS_Keys.spr", nullptr);
    std::printf("zanderly-assets: RS_Rope_Cycle cues: landing frame %d, rope under the feet frame %d; "
                "RS_Rope_Fast: landing %d, rope %d\n",
                cues.step, cues.whip, cues.fastStep, cues.fastWhip);
}

}  // namespace assets
