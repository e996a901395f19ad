// The hurdle race: the athlete's run and jump animations with shadows, the
// idle and end poses, the hurdle with its fall, the isometric track strip,
// the top display badge and the key help with the action key.
//
// Screen geometry the event's drawing fixes (see CHurdleRace::OnDraw):
// - the athlete's anchor is at (450 - 2s, 359 + s), s = speed x 10, and a
//   hurdle at position P is drawn at (450 - 2e, 359 + e), e = P - distance:
//   both on the diagonal u = y + x / 2 = 584, and they meet when the
//   look-ahead point p = distance + 10 x speed reaches P;
// - the tile map is drawn with steps 68, -34 from (2(d - F) - 228, F - d + 200)
//   with F = g_HR_FinishDistance: with 136 x 68 diamonds the anchor stands in
//   row 928 / 136 = 6.824 and column (292 + 4 (F - p)) / 136, so the clock,
//   which stops at p = F, stops on column 292 / 136.
// - a hurdle spans the lane across the run direction: one lane is one map
//   row, (68, 34) pixels, so its feet stand 30 pixels either side along (2, 1).
#include "tools/assets/Athlete.h"
#include "tools/assets/Recipes.h"
#include "tools/assets/TrackStrip.h"

#include <cmath>
#include <cstdio>

namespace assets {

namespace {

const std::string kDir = "Data/Surfaces/Hurdle/";

// Height of the hurdle's top board above the ground, pixels. The athlete's
// hip stands about 63 pixels high, and a 110 m hurdle is about hip height.
constexpr double kHurdleHeight = 60;

// One key pose of the clearance: lead leg (near, 0) and trail leg (far, 1).
Pose JumpPose(double lift, double lean, double leadThigh, double leadKnee, double trailThigh, double trailKnee,
              double reach) {
    Pose p;
    p.lift = lift;
    p.lean = lean;
    p.headTilt = -lean * 0.45;
    p.thigh[0] = leadThigh;
    p.knee[0] = leadKnee;
    p.foot[0] = 0.35;
    p.thigh[1] = trailThigh;
    p.knee[1] = trailKnee;
    p.foot[1] = -0.2;
    // The far arm reaches toward the lead foot, the near arm swings back.
    p.upper[1] = 0.4 + 1.2 * reach;
    p.elbow[1] = 0.9 - 0.7 * reach;
    p.upper[0] = -0.2 - 0.6 * reach;
    p.elbow[0] = 1.3;
    p.mood = MOOD_FOCUS;
    return p;
}

// The clearance in ten frames: take-off, the lead leg straight over the bar
// (frames 3 to 5, the apex at 4), the trail leg folded out to the side and
// pulled through, the landing on the lead leg, and the first stride of the
// run cycle. The lift is in rig units: at the apex the trail foot, the lowest
// point, is 58 x 1.22 = 71 pixels up, over the 60-pixel board and its outline.
std::vector<Pose> Clearance() {
    std::vector<Pose> v;
    v.push_back(JumpPose(0, 0.45, 1.0, -1.3, -0.5, -0.15, 0.2));
    v.push_back(JumpPose(18, 0.6, 1.3, -0.6, -0.45, -0.6, 0.5));
    v.push_back(JumpPose(38, 0.72, 1.5, -0.05, 0.1, -1.6, 0.8));
    v.push_back(JumpPose(53, 0.8, 1.52, -0.02, 0.55, -2.15, 1.0));
    v.push_back(JumpPose(58, 0.82, 1.45, -0.02, 0.8, -2.3, 1.0));
    v.push_back(JumpPose(55, 0.78, 1.1, -0.05, 1.0, -2.35, 0.8));
    v.push_back(JumpPose(42, 0.62, 0.6, -0.05, 1.2, -2.0, 0.5));
    v.push_back(JumpPose(21, 0.48, 0.15, -0.05, 1.3, -1.6, 0.25));
    v.push_back(JumpPose(6, 0.38, -0.1, -0.15, 1.1, -1.3, 0.1));
    v.push_back(Lerp(JumpPose(0, 0.3, -0.25, -0.2, 0.95, -1.2, 0.0), RunPose(M_PI / 6 * 9, 1.0, 0.3), 0.5));
    return v;
}

void MakeAthlete(Output& out, int cues[2], int jumpCues[2]) {
    out.SetFamily("hurdle");
    const double step = M_PI / 6;
    // Out of the blocks as in any track race, a little more upright, since
    // the first hurdle comes after eight strides.
    std::vector<Pose> startS = StartFromBlocks();
    auto startM = Range(6, [&](int i) { return RunPose(M_PI + step * i, 1.0, 0.46 - i * 0.03); });
    auto cycle = Range(12, [&](int i) { return RunPose(step * i, 1.0, 0.3); });
    auto stopM = Range(6, [&](int i) { return RunPose(step * i, 1.0 - i * 0.09, 0.3 - i * 0.035); });
    std::vector<Pose> stopS;
    for (int i = 0; i < 4; ++i)
        stopS.push_back(Lerp(RunPose(M_PI + step * i, 0.45 - i * 0.1, 0.1), StandSide(), i / 4.0));
    stopS.push_back(StandSide());
    stopS.push_back(StandSide());
    stopS.push_back(FrontBase());
    stopS.push_back(FrontBase());
    WriteAthlete(out, kDir + "HR_Run_Start_S", 15, startS, true);
    WriteAthlete(out, kDir + "HR_Run_Start_M", 15, startM, true);
    WriteAthlete(out, kDir + "HR_Run_Cycle", 15, cycle, true);
    WriteAthlete(out, kDir + "HR_Run_Stop_M", 15, stopM, true);
    WriteAthlete(out, kDir + "HR_Run_Stop_S", 12, stopS, true);
    StepCues(cycle, cues);

    // The jump: 10 frames at 20 a second. Its shadow stays on the ground: it
    // is cast from the same limbs with a tenth of the lift, so it only
    // drifts a little while the athlete is up.
    std::vector<Pose> jump = Clearance();
    WriteAthlete(out, kDir + "HR_Jump", 20, jump, false, kSprintScale, kTrackShadow, 72);
    std::vector<Pose> low = jump;
    for (Pose& p : low) p.lift *= 0.1;
    WriteShadow(out, kDir + "HR_Jump_Shad.spr", 20, low);
    // Take-off sound when the rear foot leaves the ground, landing sound on
    // the first frame the lead foot is down again.
    jumpCues[0] = 1;
    jumpCues[1] = 8;

    // Idle: stand up, swing the legs loose one after the other (a hurdler's
    // habit before the start), yawn, back into the blocks. No idle sprite has
    // more frames than HR_Run_Start_S, whose shadow stays up meanwhile.
    std::vector<std::pair<double, Pose>> stretch = {
        {0, FrontPose(MOOD_CALM, 0.2, 0.2, 0.2, 0.2)},
        {3, FrontPose(MOOD_YAWN, 2.6, -0.5, 2.9, -0.3, 0.0)},
        {6, FrontPose(MOOD_YAWN, 2.9, -0.3, 2.6, -0.5, 0.0)},
        {9, FrontPose(MOOD_CALM, 0.3, 0.25, 0.3, 0.25)},
    };
    WriteBlocksIdle(out, kDir + "HR_Idle1", stretch);

    // End poses in the front view over FrontBase (arms only, so the held
    // stop frame stays covered): a double fist pump, or both hands on the
    // head. Each ends on the first frame of its blink loop.
    Pose vic = FrontPose(MOOD_JOY, 2.5, -0.3, 2.5, -0.3);
    std::vector<std::pair<double, Pose>> happy = {
        {0, FrontPose(MOOD_JOY, 0.25, 0.3, 0.25, 0.3)},
        {2, FrontPose(MOOD_JOY, 1.6, 1.9, 1.6, 1.9, 1.5)},
        {4, FrontPose(MOOD_JOY, 2.95, -0.1, 1.6, 1.9, 1.5)},
        {6, FrontPose(MOOD_JOY, 1.6, 1.9, 2.95, -0.1, 1.5)},
        {8, FrontPose(MOOD_JOY, 2.95, -0.1, 2.95, -0.1, 1.5)},
        {10, vic},
    };
    Pose hands = FrontPose(MOOD_SAD, 2.55, 2.3, 2.55, 2.3);
    std::vector<std::pair<double, Pose>> sad = {
        {0, FrontPose(MOOD_SAD, 0.25, 0.3, 0.25, 0.3)},
        {4, FrontPose(MOOD_SAD, 2.4, 2.4, 2.4, 2.4, 0.2)},
        {8, hands},
    };
    WriteAthlete(out, kDir + "HR_End_Happy", 10, Tween(happy, 11), false);
    WriteAthlete(out, kDir + "HR_End_Happy_Blink", 12, Blink(vic), false);
    WriteAthlete(out, kDir + "HR_End_Unhappy", 8, Tween(sad, 9), false);
    WriteAthlete(out, kDir + "HR_End_Unhappy_Blink", 12, Blink(hands), false);
}

// A point of the hurdle in its own frame: f forward along the run (units of
// (-2, 1) pixels), w across the lane toward the camera (units of (2, 1)),
// z up in pixels. The fall tips the hurdle forward about the foot of its
// posts by angle a.
struct HurdlePoint {
    double x, y;
};
HurdlePoint Project(double f, double w, double z, double a, double hx, double hy) {
    double ff = f * std::cos(a) + (z / 2.236) * std::sin(a);
    double zz = z * std::cos(a) - f * 2.236 * std::sin(a);
    return {hx - 2 * ff + 2 * w, hy + ff + w - zz};
}

void Quad(cairo_t* cr, const HurdlePoint (&q)[4]) {
    cairo_move_to(cr, q[0].x, q[0].y);
    for (int i = 1; i < 4; ++i) cairo_line_to(cr, q[i].x, q[i].y);
    cairo_close_path(cr);
}

void DrawHurdle(cairo_t* cr, double a, double hx, double hy) {
    const double half = 15, feet = 7, board = 9;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto P = [&](double f, double w, double z) { return Project(f, w, z, a, hx, hy); };
    auto line = [&](HurdlePoint p0, HurdlePoint p1, uint32_t c, double wd) {
        cairo_move_to(cr, p0.x, p0.y);
        cairo_line_to(cr, p1.x, p1.y);
        SetColor(cr, pal::Ink);
        cairo_set_line_width(cr, wd + 2.6);
        cairo_stroke(cr);
        cairo_move_to(cr, p0.x, p0.y);
        cairo_line_to(cr, p1.x, p1.y);
        SetColor(cr, c);
        cairo_set_line_width(cr, wd);
        cairo_stroke(cr);
    };
    const uint32_t metal = 0x8C96A8, foot = 0x4A5060;
    // Far side first: foot and post, then the board, then the near side.
    for (int side = -1; side <= 1; side += 2) {
        double w = side * half;
        line(P(0, w, 0), P(-feet, w, 0), foot, 4);
        line(P(0, w, 0), P(0, w, kHurdleHeight - board), metal, 3.2);
        if (side < 0) {
            // The board: white with black bands, as on a real hurdle.
            HurdlePoint q[4] = {P(0, -half - 1, kHurdleHeight), P(0, half + 1, kHurdleHeight),
                                P(0, half + 1, kHurdleHeight - board), P(0, -half - 1, kHurdleHeight - board)};
            Quad(cr, q);
            FillStroke(cr, 0xFFFFFF, pal::Ink, 2.4);
            for (int k = 0; k < 3; ++k) {
                double w0 = -half - 1 + (2 * half + 2) * (0.18 + 0.3 * k), w1 = w0 + (2 * half + 2) * 0.13;
                HurdlePoint b[4] = {P(0, w0, kHurdleHeight - 1), P(0, w1, kHurdleHeight - 1),
                                    P(0, w1, kHurdleHeight - board + 1), P(0, w0, kHurdleHeight - board + 1)};
                Quad(cr, b);
                SetColor(cr, pal::Ink);
                cairo_fill(cr);
            }
        }
    }
}

void MakeHurdleSprite(Output& out) {
    // Frame 0 stands; then the fall forward, flat on the track at the end
    // with a little bounce (the last two frames), so the bounce sound comes
    // as the fall animation ends.
    const double angles[] = {0, 0.3, 0.75, 1.2, 1.57, 1.45, 1.57};
    Sheet s(1200);
    const int W = 200, H = 130, hx = 90, hy = 86;
    for (double a : angles) {
        Image im(W, H);
        DrawHurdle(im.Cr(), a, hx, hy);
        s.Add(std::move(im), hx, hy);
    }
    out.WriteSheetSprite(kDir + "HR_Hurdle_Tiles.spr", 24, s);
}

void MakeTrack(Output& out, const TrackLayout& lay) {
    // The start line where the anchor stands at distance 0, the finish where
    // the clock stops (p = F).
    const double F = lay.hurdleFinish;
    TrackStrip strip;
    strip.tiles = kDir + "HR_Track_Tiles.spr";
    strip.map = kDir + "HR_Track.tlm";
    strip.row = 928.0 / 136;
    strip.startColumn = (292 + 4 * F) / 136;
    strip.finishColumn = 292.0 / 136;
    strip.metres = 110;
    WriteTrackStrip(out, strip);
}

}  // namespace

void MakeHurdle(Output& out, const TrackLayout& layout) {
    int cues[2], jumpCues[2];
    MakeAthlete(out, cues, jumpCues);
    MakeHurdleSprite(out);
    MakeTrack(out, layout);
    MakeTopDisplay(out, kDir + "HR_Display_T.spr", "Hurdle race");
    MakeKeyHelp(out, kDir + "HR_Keys.spr", "Space to jump!");
    std::printf("zanderly-assets: HR_Run_Cycle step cues: near foot frame %d, far foot frame %d; "
                "HR_Jump take-off frame %d, landing frame %d\n",
                cues[0], cues[1], jumpCues[0], jumpCues[1]);
}

}  // namespace assets
