/*
 * Draws a cartoon athlete with cairo from a Pose of joint angles, either from the side, facing
 * left, or from the front. For the side view Solve turns the angles into joint positions around
 * the hip, Lowest finds the ground under the feet, and the parts are painted from far to near; the
 * front view works out its own joints from a fixed stance. Parts get a wide ink stroke under their
 * colours, and Paint can turn the whole figure into one flat colour. Lerp and Tween make the poses
 * between key poses. FrontHands, FrontEyes and ArmPoints repeat the drawing's geometry and must
 * change together with it.
 */
#include "tools/assets/Athlete.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assets {

namespace {

// Rig lengths in pixels at scale 1.
constexpr double kThigh = 25, kShin = 24, kFoot = 12, kHeel = 4;
constexpr double kTorso = 33, kUpperArm = 17, kForearm = 16, kHeadR = 17;

constexpr uint32_t kShirtStripe = 0xFFFFFF,
                   kShoe = pal::Yellow, kHair = 0x7A3E1C, kBand = pal::Yellow;

// A point or an offset, with y growing downward as in cairo. There is no minus operator, so a
// difference is written b + a * -1.0.
struct V {
    double x, y;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator*(V a, double s) { return {a.x * s, a.y * s}; }
// Direction of an angle measured from straight down, forward (left) positive.
V Down(double a) { return {-std::sin(a), std::cos(a)}; }

// Joint positions relative to the hip, at scale 1. Index 0 is the near limb and index 1 the far
// one, as DrawSide paints them.
struct Limbs {
    V hip, neck, shoulder, head;
    V knee[2], ankle[2], toe[2], heel[2];
    V elbow[2], hand[2];
};

// Walks outward from the hip, placing each joint from its parent. With every angle 0 the neck is
// at (0, -33), the knee at (0, 25), the ankle at (0, 49), the toe at (-12, 49) and the heel at (4,
// 49).
Limbs Solve(const Pose& p) {
    Limbs l;
    l.hip = {0, 0};
    V up = {-std::sin(p.lean), -std::cos(p.lean)};  // forward-leaning up direction
    l.neck = l.hip + up * kTorso;
    l.shoulder = l.hip + up * (kTorso - 5);
    V headDir = {-std::sin(p.lean + p.headTilt), -std::cos(p.lean + p.headTilt)};
    // One pixel less than the head's radius, so that the head overlaps the neck and leaves no gap.
    l.head = l.neck + headDir * (kHeadR - 1);
    for (int i = 0; i < 2; ++i) {
        l.knee[i] = l.hip + Down(p.thigh[i]) * kThigh;
        // The knee angle is relative to the thigh: a thigh at 0.5 with a knee of -0.8 gives a shin
        // at -0.3, pointing backward.
        double shin = p.thigh[i] + p.knee[i];
        l.ankle[i] = l.knee[i] + Down(shin) * kShin;
        // A foot angle of 0 sets the foot square to the shin, and the heel lies on the same line
        // behind the ankle.
        double f = shin + M_PI / 2 + p.foot[i];
        l.toe[i] = l.ankle[i] + Down(f) * kFoot;
        l.heel[i] = l.ankle[i] + Down(f) * -kHeel;
        // The arms follow only 0.3 of the lean, so a lean of 0.5 swings them by 0.15.
        l.elbow[i] = l.shoulder + Down(p.upper[i] + p.lean * 0.3) * kUpperArm;
        l.hand[i] = l.elbow[i] + Down(p.upper[i] + p.lean * 0.3 + p.elbow[i]) * kForearm;
    }
    return l;
}

// The lowest point of one leg, which is the largest y. The added pixels allow for the thickness of
// the shoe: an upright leg gives 49 + 3 = 52 from its ankle.
double Lowest(const Limbs& l, int i) {
    return std::max({l.ankle[i].y + 3, l.toe[i].y + 2, l.heel[i].y + 2});
}

// Only adds to the current path; nothing shows until Stroke.
void Seg(cairo_t* cr, V a, V b) {
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
}

void Stroke(cairo_t* cr, uint32_t c, double w) {
    SetColor(cr, c);
    cairo_set_line_width(cr, w);
    // Stroking also clears the path, so a second pass in another colour has to build it again.
    cairo_stroke(cr);
}

// A limb: the joints a - b - c stroked as one path, so the bend has no seam.
void Chain(cairo_t* cr, V a, V b, V c, uint32_t colour, double w) {
    Seg(cr, a, b);
    cairo_line_to(cr, c.x, c.y);
    Stroke(cr, colour, w);
}

void Dot(cairo_t* cr, V at, double r, uint32_t colour) {
    // Without a new sub-path cairo_arc would draw a line from the current point to the start of
    // the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, at.x, at.y, r, 0, 2 * M_PI);
    SetColor(cr, colour);
    cairo_fill(cr);
}

// In silhouette mode C answers one colour whatever it is asked for. Details painted without C must
// be skipped when sil is set, or they would show up in a shadow.
struct Paint {
    bool sil;
    uint32_t colour;
    Kit kit;
    uint32_t C(uint32_t c) const { return sil ? colour : c; }
};

// Ink added to the width of a limb, half of it on each side: a leg 10 wide lies on a stroke of
// 13.2, which leaves 1.6 of outline.
constexpr double kInk = 3.2;

void Leg(cairo_t* cr, const Limbs& l, int i, const Paint& pt, bool far) {
    // The far leg is darkened before C is applied, so a silhouette stays one flat colour.
    auto sh = [&](uint32_t c) { return pt.C(far ? Darken(c, 0.18) : c); };
    // Ink pass, then colour pass, so the chain has one clean outline.
    Chain(cr, l.hip, l.knee[i], l.ankle[i], pt.C(pal::Ink), 10 + kInk);
    // The shoe's ink goes down before any colour, otherwise it would cut a line across the ankle.
    Seg(cr, l.heel[i], l.toe[i]);
    Stroke(cr, pt.C(pal::Ink), 7 + kInk);
    Chain(cr, l.hip, l.knee[i], l.ankle[i], sh(pal::Skin), 10);
    // Shorts over the upper thigh, a sock over the lower shin.
    V mid = l.hip + (l.knee[i] + l.hip * -1.0) * 0.55;
    // The shorts reach 0.55 of the way to the knee. At 13 wide they cover nearly all of the 13.2
    // ink beneath them.
    Seg(cr, l.hip, mid);
    Stroke(cr, sh(pt.kit.shorts), 13);
    // Measured from the ankle upward: 0.28 of the 24 pixel shin is a sock of about 6.7.
    V sock = l.ankle[i] + (l.knee[i] + l.ankle[i] * -1.0) * 0.28;
    Seg(cr, sock, l.ankle[i]);
    Stroke(cr, sh(0xFFFFFF), 10);
    Seg(cr, l.heel[i], l.toe[i]);
    Stroke(cr, sh(kShoe), 7);
}

void Arm(cairo_t* cr, const Limbs& l, int i, const Paint& pt, bool far) {
    auto sh = [&](uint32_t c) { return pt.C(far ? Darken(c, 0.18) : c); };
    Chain(cr, l.shoulder, l.elbow[i], l.hand[i], pt.C(pal::Ink), 8 + kInk);
    // The hand's ink lies under the skin-coloured arm, so no ring crosses the wrist. The hand's
    // own colour comes last.
    Dot(cr, l.hand[i], 5.2 + kInk / 2, pt.C(pal::Ink));
    Chain(cr, l.shoulder, l.elbow[i], l.hand[i], sh(pal::Skin), 8);
    // The sleeve ends halfway to the elbow, 8.5 pixels from the shoulder.
    V sleeve = l.shoulder + (l.elbow[i] + l.shoulder * -1.0) * 0.5;
    Seg(cr, l.shoulder, sleeve);
    Stroke(cr, sh(pt.kit.shirt), 11);
    Dot(cr, l.hand[i], 5.2, sh(pal::Skin));
}

void Torso(cairo_t* cr, const Limbs& l, const Pose& p, const Paint& pt) {
    cairo_save(cr);
    cairo_translate(cr, l.hip.x, l.hip.y);
    // Positive angles turn clockwise on the screen, so the minus sign tips the body forward to the
    // left, in step with the up direction in Solve. The coordinates below are therefore those of
    // an upright torso with the hip at the origin.
    cairo_rotate(cr, -p.lean);
    // Shirt body: a rounded trapezoid from the hip up to the neck.
    cairo_new_path(cr);
    cairo_move_to(cr, -9, 3);
    cairo_curve_to(cr, -12, -12, -13, -26, -9, -kTorso + 1);
    cairo_curve_to(cr, -3, -kTorso - 3, 6, -kTorso - 2, 9, -kTorso + 3);
    cairo_curve_to(cr, 12, -22, 11, -8, 9, 3);
    cairo_close_path(cr);
    FillStroke(cr, pt.C(pt.kit.shirt), pt.C(pal::Ink), kInk);
    // These details use fixed colours instead of C, so a silhouette leaves them out.
    if (!pt.sil) {
        // Racing stripe and the bib.
        cairo_move_to(cr, -10.5, -20);
        cairo_line_to(cr, 10.5, -24);
        Stroke(cr, kShirtStripe, 3);
        RoundRect(cr, -8, -16, 10, 9, 2);
        FillStroke(cr, 0xFFFFFF, pal::Ink, 1.2);
        char bib[8];
        std::snprintf(bib, sizeof bib, "%d", pt.kit.bib);
        // bib[1] is the terminator for a one-digit number and a character for anything longer: 7
        // is set at size 8, 12 at size 6.5. snprintf cuts the text to seven characters.
        SetFont(cr, FACE_COMIC_BOLD, bib[1] ? 6.5 : 8);
        OutlinedText(cr, bib, -3, -9.5, 0.5, pal::Ink, pal::Ink, 0);
    }
    // Shorts waist.
    RoundRect(cr, -10, -3, 20, 10, 4);
    FillStroke(cr, pt.C(pt.kit.shorts), pt.C(pal::Ink), kInk * 0.8);
    cairo_restore(cr);
}

void Eye(cairo_t* cr, double x, double y, double rx, double ry, double open, double lookX,
         double lookY) {
    // Callers may pass more than 1; DrawFront uses such values to ask for squeezed eyes.
    open = std::min(open, 1.0);
    // At 0.25 or less the eye is drawn as a closed lid.
    if (open > 0.25) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        // The scale applies only while the ellipse is built. It is undone before the stroke,
        // otherwise the outline would be squashed too.
        cairo_scale(cr, rx, ry * open);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        FillStroke(cr, 0xFFFFFF, pal::Ink, 1.6);
        // The pupil moves with lookX and lookY, -1 being fully left or up, and shrinks as the lid
        // closes: at open 0.5 it has 0.7 of its full radius, from 0.8 upward all of it.
        cairo_arc(cr, x + lookX * rx * 0.45, y + lookY * ry * 0.3, rx * 0.55 * std::min(1.0, open + 0.2), 0,
                  2 * M_PI);
        SetColor(cr, pal::Ink);
        cairo_fill(cr);
        cairo_arc(cr, x + lookX * rx * 0.45 - rx * 0.2, y - ry * 0.25 * open, rx * 0.18, 0, 2 * M_PI);
        SetColor(cr, 0xFFFFFF);
        cairo_fill(cr);
    } else {
        // Shut: a lid line curving down.
        cairo_move_to(cr, x - rx, y);
        cairo_curve_to(cr, x - rx * 0.4, y + ry * 0.5, x + rx * 0.4, y + ry * 0.5, x + rx, y);
        Stroke(cr, pal::Ink, 2);
    }
}

// Works in a frame centred on the head with the face towards negative x; the sizes are fractions
// of the radius r.
void HeadSide(cairo_t* cr, const Limbs& l, const Pose& p, const Paint& pt) {
    cairo_save(cr);
    cairo_translate(cr, l.head.x, l.head.y);
    // The head's centre follows the full lean and tilt, but the face turns by only 0.6 of them and
    // so stays more level than the body.
    cairo_rotate(cr, -(p.lean + p.headTilt) * 0.6);
    const double r = kHeadR;
    // Hair mass at the back and top, the face circle and the nose: outlined
    // together in one ink pass under their fills, so the outline runs round
    // the whole head and never across the hair.
    auto hairPath = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, -r * 0.6, -r * 0.75);
        cairo_line_to(cr, -r * 0.2, -r * 1.3);
        cairo_line_to(cr, r * 0.05, -r * 0.95);
        cairo_line_to(cr, r * 0.5, -r * 1.35);
        cairo_line_to(cr, r * 0.62, -r * 0.9);
        cairo_line_to(cr, r * 1.25, -r * 0.95);
        cairo_line_to(cr, r * 1.0, -r * 0.35);
        cairo_line_to(cr, r * 1.1, r * 0.2);
        cairo_line_to(cr, r * 0.3, r * 0.2);
        cairo_close_path(cr);
    };
    auto facePath = [&] {
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, -r * 0.95, r * 0.05, r * 0.28, 0, 2 * M_PI);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    hairPath();
    Stroke(cr, pt.C(pal::Ink), kInk * 1.6);
    facePath();
    // Half of this stroke disappears under the fill that follows, so kInk * 2 leaves a visible
    // line of kInk.
    Stroke(cr, pt.C(pal::Ink), kInk * 2);
    hairPath();
    SetColor(cr, pt.C(kHair));
    cairo_fill(cr);
    facePath();
    SetColor(cr, pt.C(pal::Skin));
    cairo_fill(cr);
    // The nostril side of the nose, a short line inside it.
    if (!pt.sil) {
        cairo_arc(cr, -r * 0.95, r * 0.05, r * 0.16, M_PI * 0.15, M_PI * 0.75);
        Stroke(cr, pal::SkinShade, 1.4);
    }
    // Hair fringe over the top and the headband, inside the face (a pixel
    // beyond it, so no light seam shows between fringe and hair).
    cairo_save(cr);
    cairo_arc(cr, 0, 0, r + 1, 0, 2 * M_PI);
    // The clip holds until the restore after the headband, which is why the fringe and the band
    // may run past the head's edge.
    cairo_clip(cr);
    // Leaves the path open: closed over the top of the head it fills the hair, and by itself it is
    // stroked as the hairline.
    auto fringe = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, -r * 1.1, -r * 0.55);
        cairo_curve_to(cr, -r * 0.6, -r * 0.75, -r * 0.1, -r * 0.45, r * 0.1, -r * 0.6);
        cairo_line_to(cr, r * 1.2, -r * 0.2);
    };
    fringe();
    cairo_line_to(cr, r * 1.2, -r * 1.4);
    cairo_line_to(cr, -r * 1.1, -r * 1.4);
    cairo_close_path(cr);
    SetColor(cr, pt.C(kHair));
    cairo_fill(cr);
    if (!pt.sil) {
        fringe();
        Stroke(cr, Darken(kHair, 0.35), 1.3);
    }
    cairo_move_to(cr, -r * 1.1, -r * 0.42);
    cairo_line_to(cr, r * 1.1, -r * 0.1);
    Stroke(cr, pt.C(kBand), 4.5);
    cairo_restore(cr);
    // A silhouette needs no face. This early way out has to undo the save from the start of the
    // function itself.
    if (pt.sil) {
        cairo_restore(cr);
        return;
    }
    // Ear: a skin-coloured shell behind the cheek with a soft inner fold, no
    // ink ring, so it does not read as a second eye.
    cairo_save(cr);
    cairo_translate(cr, r * 0.2, r * 0.16);
    cairo_scale(cr, 0.72, 1.0);
    cairo_arc(cr, 0, 0, r * 0.24, 0, 2 * M_PI);
    cairo_restore(cr);
    FillStroke(cr, pal::Skin, Darken(pal::SkinShade, 0.15), 1.2);
    cairo_arc(cr, r * 0.2, r * 0.16, r * 0.12, -M_PI * 0.6, M_PI * 0.6);
    Stroke(cr, pal::SkinShade, 1.6);
    // Rounded so that it can be compared with the MOOD_ constants.
    int mood = (int)std::lround(p.mood);
    // Eye and brow, well inside the head's outline in front.
    Eye(cr, -r * 0.4, -r * 0.1, r * 0.2, r * 0.28, p.eyes, -1, 0);
    // Sadness raises the front end of the brow by 0.12 r, and focus lowers the back end by as
    // much.
    cairo_move_to(cr, -r * 0.62, -r * 0.5 + (mood == MOOD_SAD ? -0.12 * r : 0));
    cairo_line_to(cr, -r * 0.2, -r * 0.48 + (mood == MOOD_FOCUS ? 0.12 * r : 0));
    Stroke(cr, pal::Ink, 2.2);
    // Cheek.
    cairo_arc(cr, -r * 0.2, r * 0.35, r * 0.16, 0, 2 * M_PI);
    SetColor(cr, pal::Pink, 0.55);
    cairo_fill(cr);
    // Mouth.
    cairo_new_path(cr);
    if (mood == MOOD_JOY || mood == MOOD_YAWN) {
        // This sets how deep the mouth hangs: its control points lie at 1.14 r for a yawn and at
        // 0.9 r for joy.
        double open = mood == MOOD_YAWN ? 0.45 : 0.3;
        cairo_move_to(cr, -r * 0.88, r * 0.42);
        cairo_curve_to(cr, -r * 0.75, r * (0.42 + open * 1.6), -r * 0.35, r * (0.42 + open * 1.6),
                       -r * 0.3, r * 0.45);
        cairo_close_path(cr);
        FillStroke(cr, 0x9E2030, pal::Ink, 1.8);
    } else if (mood == MOOD_SAD) {
        cairo_move_to(cr, -r * 0.85, r * 0.62);
        cairo_curve_to(cr, -r * 0.7, r * 0.45, -r * 0.45, r * 0.45, -r * 0.35, r * 0.6);
        Stroke(cr, pal::Ink, 2);
    } else {
        cairo_move_to(cr, -r * 0.85, r * 0.48);
        cairo_curve_to(cr, -r * 0.7, r * (mood == MOOD_FOCUS ? 0.55 : 0.65), -r * 0.5,
                       r * (mood == MOOD_FOCUS ? 0.55 : 0.65), -r * 0.35, r * 0.45);
        Stroke(cr, pal::Ink, 2);
    }
    cairo_restore(cr);
}

// Draws with the origin on the ground below the hip. The near arm comes last so that it passes in
// front of the body and the head.
void DrawSide(cairo_t* cr, const Pose& p, double scale, const Paint& pt) {
    Limbs l = Solve(p);
    // The lower foot decides where the ground is, so a pose stands on y = 0 whatever its leg
    // angles.
    double ground = std::max(Lowest(l, 0), Lowest(l, 1));
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    // Up is negative: with straight legs ground is 52, and a lift of 10 puts the hip at -62.
    cairo_translate(cr, p.hipX, -ground - p.lift);
    Arm(cr, l, 1, pt, true);
    Leg(cr, l, 1, pt, true);
    Torso(cr, l, p, pt);
    Leg(cr, l, 0, pt, false);
    HeadSide(cr, l, p, pt);
    Arm(cr, l, 0, pt, false);
    cairo_restore(cr);
}

// Front view, standing: legs planted, arms by angle (0 hanging, pi straight
// up; negative hides the arm behind the back).
void DrawFront(cairo_t* cr, const Pose& p, double scale, const Paint& pt) {
    cairo_save(cr);
    cairo_scale(cr, scale, scale);
    // bounce lifts the whole figure, feet included.
    cairo_translate(cr, 0, -p.bounce);
    // Crouching shortens the legs: crouch 0 gives 49 and a hip at -54, crouch 1 gives 43 and a hip
    // at -48, with the knees 4 pixels further out.
    const double legLen = kThigh + kShin - p.crouch * 6;
    const double hipY = -legLen - 5;
    // Legs.
    for (int s = -1; s <= 1; s += 2) {
        V hip = {s * 6.5, hipY};
        V knee = {s * (7.5 + p.crouch * 4), hipY + legLen * 0.5};
        V ankle = {s * 8.5, -5};
        Chain(cr, hip, knee, ankle, pt.C(pal::Ink), 10 + kInk);
        // s mirrors the shoe, which runs from 1 pixel inside the ankle to 5 pixels outside it.
        Seg(cr, {ankle.x - s * 1.0, -2.5}, {ankle.x + s * 5.0, -2.5});
        Stroke(cr, pt.C(pal::Ink), 7 + kInk);
        Chain(cr, hip, knee, ankle, pt.C(pal::Skin), 10);
        Seg(cr, hip, {s * 7.2, hipY + legLen * 0.3});
        Stroke(cr, pt.C(pt.kit.shorts), 14);
        Seg(cr, {ankle.x, -12}, ankle);
        Stroke(cr, pt.C(0xFFFFFF), 10);
        Seg(cr, {ankle.x - s * 1.0, -2.5}, {ankle.x + s * 5.0, -2.5});
        Stroke(cr, pt.C(kShoe), 7);
    }
    const double shoulderY = hipY - kTorso + 6;
    V shoulder[2] = {{-13, shoulderY}, {13, shoulderY}};
    // Called twice per arm: the ink goes under the torso and the colour over it, so no outline
    // separates the sleeve from the shirt.
    auto arm = [&](int i, bool inkOnly) {
        double a = p.upper[i];
        // Slightly negative angles are still drawn; only those below -0.5 hide the arm, in both
        // passes.
        if (a < -0.5) return;
        double s = i == 0 ? -1 : 1;
        // s mirrors the arm, so equal angles give a symmetric pose. At pi / 2 the arm points
        // straight out and the elbow is at x = 13 + 17 = 30 on its side.
        V e = shoulder[i] + V{s * std::sin(a), std::cos(a)} * kUpperArm;
        double b = a + p.elbow[i];
        V h = e + V{s * std::sin(b), std::cos(b)} * kForearm;
        if (inkOnly) {
            Chain(cr, shoulder[i], e, h, pt.C(pal::Ink), 8 + kInk);
            Dot(cr, h, 5.8 + kInk / 2, pt.C(pal::Ink));
            return;
        }
        Chain(cr, shoulder[i], e, h, pt.C(pal::Skin), 8);
        Seg(cr, shoulder[i], shoulder[i] + (e + shoulder[i] * -1.0) * 0.5);
        Stroke(cr, pt.C(pt.kit.shirt), 11);
        Dot(cr, h, 5.8, pt.C(pal::Skin));
    };
    arm(0, true);
    arm(1, true);
    // Torso.
    cairo_new_path(cr);
    cairo_move_to(cr, -12, hipY + 4);
    cairo_curve_to(cr, -14, hipY - 12, -17, shoulderY + 2, -12, shoulderY - 4);
    cairo_line_to(cr, 12, shoulderY - 4);
    cairo_curve_to(cr, 17, shoulderY + 2, 14, hipY - 12, 12, hipY + 4);
    cairo_close_path(cr);
    FillStroke(cr, pt.C(pt.kit.shirt), pt.C(pal::Ink), kInk);
    if (!pt.sil) {
        cairo_move_to(cr, -13.5, shoulderY + 7);
        cairo_line_to(cr, 13.5, shoulderY + 3);
        Stroke(cr, kShirtStripe, 3);
        RoundRect(cr, -7, shoulderY + 10, 14, 11, 2.5);
        FillStroke(cr, 0xFFFFFF, pal::Ink, 1.2);
        char bib[8];
        std::snprintf(bib, sizeof bib, "%d", pt.kit.bib);
        SetFont(cr, FACE_COMIC_BOLD, bib[1] ? 8.5 : 10);
        OutlinedText(cr, bib, 0, shoulderY + 19.5, 0.5, pal::Ink, pal::Ink, 0);
    }
    RoundRect(cr, -12.5, hipY - 3, 25, 11, 4);
    FillStroke(cr, pt.C(pt.kit.shorts), pt.C(pal::Ink), kInk * 0.8);
    // The coloured arms follow the torso and waist, so raised or bent arms pass in front of them.
    arm(0, false);
    arm(1, false);
    // Head: hair, ears and face outlined in one ink pass under their fills,
    // so the outline runs round the head and not across the hair.
    const double r = kHeadR + 1;
    // The chin ends one pixel above the shoulder line. Without a crouch shoulderY is -81 and the
    // head's centre is at -100.
    V hc = {0, shoulderY - r - 1};
    auto hairPath = [&] {
        cairo_new_path(cr);
        for (int i = 0; i < 7; ++i) {
            double a = M_PI + i * M_PI / 6;
            // Seven points, 30 degrees apart, run over the top of the head from left to right. The
            // even ones reach out to 1.32 r and the odd ones to 1.05 r, which makes four spikes.
            double rr = (i & 1) ? r * 1.05 : r * 1.32;
            if (i == 0)
                cairo_move_to(cr, hc.x + rr * std::cos(a), hc.y + rr * std::sin(a) * 0.95);
            else
                cairo_line_to(cr, hc.x + rr * std::cos(a), hc.y + rr * std::sin(a) * 0.95);
        }
        cairo_close_path(cr);
    };
    auto earPath = [&](int s) {
        cairo_new_path(cr);
        cairo_arc(cr, hc.x + s * r * 0.98, hc.y + r * 0.1, r * 0.22, 0, 2 * M_PI);
    };
    auto facePath = [&] {
        cairo_new_path(cr);
        cairo_arc(cr, hc.x, hc.y, r, 0, 2 * M_PI);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    hairPath();
    Stroke(cr, pt.C(pal::Ink), kInk * 1.6);
    for (int s = -1; s <= 1; s += 2) {
        earPath(s);
        Stroke(cr, pt.C(pal::Ink), 3.6);
    }
    facePath();
    Stroke(cr, pt.C(pal::Ink), kInk * 2);
    hairPath();
    SetColor(cr, pt.C(kHair));
    cairo_fill(cr);
    for (int s = -1; s <= 1; s += 2) {
        earPath(s);
        SetColor(cr, pt.C(pal::SkinShade));
        cairo_fill(cr);
    }
    facePath();
    SetColor(cr, pt.C(pal::Skin));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_arc(cr, hc.x, hc.y, r + 1, 0, 2 * M_PI);
    // Keeps the fringe and the headband inside the face, and is lifted again before the features
    // are drawn.
    cairo_clip(cr);
    auto fringe = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, hc.x - r * 1.1, hc.y - r * 0.5);
        cairo_curve_to(cr, hc.x - r * 0.5, hc.y - r * 0.3, hc.x - r * 0.2, hc.y - r * 0.75, hc.x,
                       hc.y - r * 0.55);
        cairo_curve_to(cr, hc.x + r * 0.3, hc.y - r * 0.3, hc.x + r * 0.6, hc.y - r * 0.7, hc.x + r * 1.1,
                       hc.y - r * 0.45);
    };
    fringe();
    cairo_line_to(cr, hc.x + r * 1.1, hc.y - r * 1.2);
    cairo_line_to(cr, hc.x - r * 1.1, hc.y - r * 1.2);
    cairo_close_path(cr);
    SetColor(cr, pt.C(kHair));
    cairo_fill(cr);
    if (!pt.sil) {
        fringe();
        Stroke(cr, Darken(kHair, 0.35), 1.3);
    }
    cairo_move_to(cr, hc.x - r * 1.1, hc.y - r * 0.36);
    cairo_line_to(cr, hc.x + r * 1.1, hc.y - r * 0.36);
    Stroke(cr, pt.C(kBand), 4.5);
    cairo_restore(cr);
    if (!pt.sil) {
        int mood = (int)std::lround(p.mood);
        double ey = hc.y - r * 0.02;
        // Above 1.2 the eye value acts as a switch, and only together with joy; in the other moods
        // Eye caps it at 1.
        if (mood == MOOD_JOY && p.eyes > 1.2) {
            // Squeezed happy eyes at the top of the cheer.
            for (int s = -1; s <= 1; s += 2) {
                cairo_move_to(cr, hc.x + s * r * 0.38 - r * 0.2, ey + r * 0.05);
                cairo_curve_to(cr, hc.x + s * r * 0.38 - r * 0.1, ey - r * 0.25, hc.x + s * r * 0.38 + r * 0.1,
                               ey - r * 0.25, hc.x + s * r * 0.38 + r * 0.2, ey + r * 0.05);
                Stroke(cr, pal::Ink, 2.4);
            }
        } else {
            // Sad eyes look down by 0.6, the others straight ahead.
            Eye(cr, hc.x - r * 0.38, ey, r * 0.2, r * 0.28, p.eyes, 0, mood == MOOD_SAD ? 0.6 : 0);
            Eye(cr, hc.x + r * 0.38, ey, r * 0.2, r * 0.28, p.eyes, 0, mood == MOOD_SAD ? 0.6 : 0);
        }
        for (int s = -1; s <= 1; s += 2) {
            // A positive tilt raises the inner end of the brow by half of it and lowers the outer
            // end by all of it, mirrored for both sides.
            double tilt = mood == MOOD_SAD ? 0.22 : (mood == MOOD_JOY ? -0.05 : 0);
            cairo_move_to(cr, hc.x + s * r * 0.2, ey - r * 0.42 - tilt * r * 0.5);
            cairo_line_to(cr, hc.x + s * r * 0.58, ey - r * 0.42 + tilt * r);
            Stroke(cr, pal::Ink, 2.2);
            cairo_arc(cr, hc.x + s * r * 0.6, hc.y + r * 0.35, r * 0.15, 0, 2 * M_PI);
            SetColor(cr, pal::Pink, 0.6);
            cairo_fill(cr);
        }
        cairo_new_path(cr);
        double my = hc.y + r * 0.42;
        if (mood == MOOD_JOY) {
            cairo_move_to(cr, hc.x - r * 0.42, my);
            cairo_curve_to(cr, hc.x - r * 0.35, my + r * 0.55, hc.x + r * 0.35, my + r * 0.55, hc.x + r * 0.42, my);
            cairo_close_path(cr);
            FillStroke(cr, 0x9E2030, pal::Ink, 1.8);
            // A white line just below the upper lip serves as teeth, so it must follow the mouth's
            // fill.
            cairo_move_to(cr, hc.x - r * 0.3, my + r * 0.02);
            cairo_line_to(cr, hc.x + r * 0.3, my + r * 0.02);
            Stroke(cr, 0xFFFFFF, 2.4);
        } else if (mood == MOOD_SAD) {
            cairo_move_to(cr, hc.x - r * 0.32, my + r * 0.2);
            cairo_curve_to(cr, hc.x - r * 0.15, my, hc.x + r * 0.15, my, hc.x + r * 0.32, my + r * 0.2);
            Stroke(cr, pal::Ink, 2.2);
            // A sweat drop on the temple.
            double dx = hc.x + r * 0.85, dy = hc.y - r * 0.35;
            cairo_move_to(cr, dx, dy - 5);
            cairo_curve_to(cr, dx + 4, dy + 1, dx + 3, dy + 5, dx, dy + 5);
            cairo_curve_to(cr, dx - 3, dy + 5, dx - 4, dy + 1, dx, dy - 5);
            FillStroke(cr, 0x8FD8FF, pal::Ink, 1.3);
        } else {
            cairo_move_to(cr, hc.x - r * 0.3, my);
            cairo_curve_to(cr, hc.x - r * 0.1, my + r * 0.18, hc.x + r * 0.1, my + r * 0.18, hc.x + r * 0.3, my);
            Stroke(cr, pal::Ink, 2.2);
        }
    }
    cairo_restore(cr);
}

// Puts the figure's ground point at (x, y). A front value above 0.5 chooses the front view.
void DrawPainted(cairo_t* cr, const Pose& p, double x, double y, double scale, const Paint& pt) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (p.front > 0.5)
        DrawFront(cr, p, scale, pt);
    else
        DrawSide(cr, p, scale, pt);
    cairo_restore(cr);
}

}  // namespace

// Hand centres of the front view at scale 1, measured from the ground point, by the same sums as
// in DrawFront. With hanging arms and neither crouch nor bounce they are at x = -13 and 13, y =
// -81 + 17 + 16 = -48. Arms that DrawFront hides get a position too.
void FrontHands(const Pose& p, double hands[2][2]) {
    const double hipY = -(kThigh + kShin - p.crouch * 6) - 5, shoulderY = hipY - kTorso + 6;
    for (int i = 0; i < 2; ++i) {
        double s = i == 0 ? -1 : 1, a = p.upper[i], b = a + p.elbow[i];
        hands[i][0] = s * 13 + s * std::sin(a) * kUpperArm + s * std::sin(b) * kForearm;
        hands[i][1] = shoulderY + std::cos(a) * kUpperArm + std::cos(b) * kForearm - p.bounce;
    }
}

// Gives the midpoint between the eyes at scale 1, about y = -100.4 when standing straight. r is
// the radius of the head, not of an eye; the eyes sit 0.38 r to either side.
void FrontEyes(const Pose& p, double* x, double* y, double* r) {
    const double hipY = -(kThigh + kShin - p.crouch * 6) - 5, shoulderY = hipY - kTorso + 6;
    const double rr = kHeadR + 1;
    *x = 0;
    *y = shoulderY - rr - 1 - rr * 0.02 - p.bounce;
    *r = rr;
}

// Index 0, the L arguments, is the arm on the left of the picture. Fields not set here keep Pose's
// defaults.
Pose FrontPose(int mood, double armL, double elbowL, double armR, double elbowR, double eyes) {
    Pose p;
    p.front = 1;
    p.mood = mood;
    p.upper[0] = armL;
    p.elbow[0] = elbowL;
    p.upper[1] = armR;
    p.elbow[1] = elbowR;
    p.eyes = eyes;
    return p;
}

// Angles and offsets blend linearly. mood and front are choices rather than amounts, so they
// switch over at t = 0.5. t is not clamped.
Pose Lerp(const Pose& a, const Pose& b, double t) {
    Pose r;
    auto L = [t](double x, double y) { return x + (y - x) * t; };
    r.lean = L(a.lean, b.lean);
    r.hipX = L(a.hipX, b.hipX);
    r.lift = L(a.lift, b.lift);
    for (int i = 0; i < 2; ++i) {
        r.thigh[i] = L(a.thigh[i], b.thigh[i]);
        r.knee[i] = L(a.knee[i], b.knee[i]);
        r.foot[i] = L(a.foot[i], b.foot[i]);
        r.upper[i] = L(a.upper[i], b.upper[i]);
        r.elbow[i] = L(a.elbow[i], b.elbow[i]);
    }
    r.headTilt = L(a.headTilt, b.headTilt);
    r.eyes = L(a.eyes, b.eyes);
    r.mood = t < 0.5 ? a.mood : b.mood;
    r.crouch = L(a.crouch, b.crouch);
    r.front = t < 0.5 ? a.front : b.front;
    r.bounce = L(a.bounce, b.bounce);
    return r;
}

// Gives n poses, one for each frame from 0. keys pairs a frame number with a pose; it must not be
// empty, must rise in frame order and should start at frame 0.
std::vector<Pose> Tween(const std::vector<std::pair<double, Pose>>& keys, int n) {
    std::vector<Pose> out;
    for (int f = 0; f < n; ++f) {
        double t = f;
        size_t k = 0;
        while (k + 1 < keys.size() && keys[k + 1].first <= t) ++k;
        // From the last key onward its pose is held.
        if (k + 1 >= keys.size()) {
            out.push_back(keys.back().second);
            continue;
        }
        double span = keys[k + 1].first - keys[k].first;
        double u = span > 0 ? (t - keys[k].first) / span : 0;
        // With keys at frames 0 and 8, frame 2 has u = 0.25, which becomes 0.0625 * 2.5 = 0.156, a
        // slow start.
        u = u * u * (3 - 2 * u);  // ease in and out between key poses
        out.push_back(Lerp(keys[k].second, keys[k + 1].second, u));
    }
    return out;
}

// Heights are measured down from the hip, so the larger value belongs to the foot on the ground
// and the difference shows how far the other one is raised.
void FootLows(const Pose& p, double out[2]) {
    Limbs l = Solve(p);
    out[0] = Lowest(l, 0);
    out[1] = Lowest(l, 1);
}

// Shoulders and hands at scale 1 from the ground point, in whichever view DrawPainted would choose
// for the pose.
void ArmPoints(const Pose& p, double shoulder[2][2], double hand[2][2]) {
    if (p.front > 0.5) {
        // The arm geometry of DrawFront.
        const double hipY = -(kThigh + kShin - p.crouch * 6) - 5, shoulderY = hipY - kTorso + 6;
        for (int i = 0; i < 2; ++i) {
            double s = i == 0 ? -1 : 1, a = p.upper[i], b = a + p.elbow[i];
            // bounce is taken off once here and carried on to the elbow and the hand.
            V sh = {s * 13, shoulderY - p.bounce};
            V e = sh + V{s * std::sin(a), std::cos(a)} * kUpperArm;
            V h = e + V{s * std::sin(b), std::cos(b)} * kForearm;
            shoulder[i][0] = sh.x;
            shoulder[i][1] = sh.y;
            hand[i][0] = h.x;
            hand[i][1] = h.y;
        }
        return;
    }
    Limbs l = Solve(p);
    double ground = std::max(Lowest(l, 0), Lowest(l, 1));
    // The same shift that DrawSide applies before it paints.
    V off = {p.hipX, -ground - p.lift};
    for (int i = 0; i < 2; ++i) {
        shoulder[i][0] = l.shoulder.x + off.x;
        shoulder[i][1] = l.shoulder.y + off.y;
        hand[i][0] = l.hand[i].x + off.x;
        hand[i][1] = l.hand[i].y + off.y;
    }
}

void DrawAthlete(cairo_t* cr, const Pose& p, double x, double y, double scale, bool silhouette,
                 uint32_t colour) {
    // colour matters only when silhouette is set; otherwise the figure wears the default Kit.
    DrawPainted(cr, p, x, y, scale, Paint{silhouette, colour, Kit()});
}

void DrawAthlete(cairo_t* cr, const Pose& p, double x, double y, double scale, const Kit& kit) {
    DrawPainted(cr, p, x, y, scale, Paint{false, 0, kit});
}

void DrawShadow(cairo_t* cr, const Pose& p, double x, double y, double scale, uint32_t colour) {
    // Light from the front left: the silhouette falls behind and to the
    // right, squashed onto the ground.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_matrix_t m;
    // Maps (x, y) to (x - 0.9 y, 0.28 y). Points on the ground stay where they are, so the shadow
    // remains joined to the feet, while a head at (0, -100) lands at (90, -28).
    cairo_matrix_init(&m, 1.0, 0.0, -0.9, 0.28, 0, 0);
    cairo_transform(cr, &m);
    Paint pt{true, colour, Kit()};
    if (p.front > 0.5)
        DrawFront(cr, p, scale, pt);
    else
        DrawSide(cr, p, scale, pt);
    cairo_restore(cr);
}

}  // namespace assets
