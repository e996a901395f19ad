// The rig's shared poses and the sprite writer every event's recipe uses:
// the run stride, the blocks, standing, the front view the end poses sit on,
// the blink loop and the step cues of a cycle.
#include "tools/assets/Athlete.h"
#include "tools/assets/TrackStrip.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace assets {

Pose RunPose(double phi, double amp, double lean) {
    Pose p;
    p.lean = lean;
    p.headTilt = -lean * 0.4;
    for (int i = 0; i < 2; ++i) {
        double f = phi + i * M_PI;
        p.thigh[i] = 0.12 + amp * 0.82 * std::sin(f);
        // The clamp is required: std::pow with a negative base and exponent 1.2 gives NaN. It also
        // keeps the knee at its soft minimum for half the stride. At amp 1 the knee goes from
        // -0.34 to -2.04, deepest at f = -0.3, just before the thigh passes its middle on the way
        // forward.
        double rec = std::max(0.0, std::cos(f + 0.3));
        // Never a straight leg: a soft knee even on the ground, folding up
        // under the body on the way forward.
        p.knee[i] = -0.2 - amp * 0.14 - amp * 1.7 * std::pow(rec, 1.2);
        p.foot[i] = 0.15 * std::sin(f) * amp;
        // The arms swing further the harder he runs.
        p.upper[i] = -0.05 - amp * (0.95 + 0.3 * amp) * std::sin(f);
        p.elbow[i] = 1.45;
    }
    p.mood = MOOD_FOCUS;
    return p;
}

Pose Crouch() {
    Pose p;
    p.lean = 1.15;
    p.headTilt = -0.6;
    p.thigh[0] = 1.75;
    p.knee[0] = -2.35;
    p.foot[0] = 0.3;
    p.thigh[1] = 0.55;
    p.knee[1] = -2.05;
    p.foot[1] = -0.4;
    p.upper[0] = p.upper[1] = -0.35;
    p.elbow[0] = p.elbow[1] = 0.0;
    p.hipX = 6;
    p.mood = MOOD_FOCUS;
    return p;
}

Pose Marks() {
    Pose p;
    p.lean = 1.3;
    p.headTilt = -0.5;
    p.thigh[0] = 1.95;
    p.knee[0] = -2.55;
    p.foot[0] = 0.3;
    p.thigh[1] = 0.35;
    p.knee[1] = -1.75;
    p.foot[1] = -0.6;
    p.upper[0] = p.upper[1] = -0.39;
    p.elbow[0] = p.elbow[1] = 0.0;
    p.hipX = 4;
    p.mood = MOOD_FOCUS;
    return p;
}

// Builds on Crouch, so the foot angles, straight elbows and mood come from there; changing those
// in Crouch changes this pose too.
Pose Set() {
    Pose p = Crouch();
    p.lean = 1.5;
    p.headTilt = -0.75;
    p.thigh[0] = 1.55;
    p.knee[0] = -1.95;
    p.thigh[1] = 0.45;
    p.knee[1] = -1.0;
    p.upper[0] = p.upper[1] = -0.45;
    p.hipX = 8;
    return p;
}

// Gives 14 frames. Marks has to land on index kMarksFrame (3) and Set on kSetFrame (5), so adding
// or dropping a frame before them means changing those constants as well.
std::vector<Pose> StartFromBlocks() {
    const double step = M_PI / 6;
    std::vector<Pose> v;
    Pose stand = StandSide(MOOD_FOCUS);
    v.push_back(stand);
    v.push_back(Lerp(stand, Marks(), 0.35));
    v.push_back(Lerp(stand, Marks(), 0.7));
    v.push_back(Marks());
    v.push_back(Lerp(Marks(), Set(), 0.5));
    v.push_back(Set());
    for (int i = 0; i < 3; ++i) v.push_back(Lerp(Set(), Drive(), (i + 1) / 3.0));
    for (int k = 5; k < 10; ++k) {
        // The first stride frame (k = 5) has phase pi / 6 and is blended half with Drive to avoid
        // a jump; from k = 6 the run pose is used unmixed. The lean eases from 0.62 to 0.54 over
        // the five frames.
        Pose r = RunPose(step * (k - 4), 1.0, 0.62 - (k - 5) * 0.02);
        v.push_back(Lerp(Drive(), r, std::min(1.0, (k - 4) / 2.0)));
    }
    return v;
}

// The far leg trails almost straight while the near knee is driven up, and the arms are set
// against the legs: near arm back, far arm forward.
Pose Drive() {
    Pose p;
    p.lean = 0.7;
    p.headTilt = -0.3;
    p.thigh[0] = 1.35;
    p.knee[0] = -1.7;
    p.thigh[1] = -0.45;
    p.knee[1] = -0.15;
    p.foot[1] = 0.5;
    p.upper[0] = -0.9;
    p.elbow[0] = 1.2;
    p.upper[1] = 0.9;
    p.elbow[1] = 1.3;
    p.mood = MOOD_FOCUS;
    return p;
}

Pose StandSide(int mood) {
    Pose p;
    p.lean = 0.02;
    p.thigh[0] = 0.08;
    p.thigh[1] = -0.08;
    p.knee[0] = p.knee[1] = -0.05;
    p.upper[0] = 0.05;
    p.upper[1] = -0.05;
    p.elbow[0] = p.elbow[1] = 0.35;
    p.mood = mood;
    return p;
}

// The end poses are drawn over the last frame of the stop, so that frame
// shows the front view with the arms behind the back: every pixel of it is
// covered by any end pose.
Pose FrontBase() { return FrontPose(MOOD_CALM, -1, 0, -1, 0); }

std::vector<Pose> Range(int n, const std::function<Pose(int)>& f) {
    std::vector<Pose> v;
    for (int i = 0; i < n; ++i) v.push_back(f(i));
    return v;
}

void WriteAthlete(Output& out, const std::string& path, double fps, const std::vector<Pose>& poses,
                  bool shadow, double scale, uint32_t shadowColour, int extraUp, uint32_t groundColour) {
    Sheet sheet(1800);
    // Each size is truncated separately, so at kSprintScale the frame is 85 + 85 wide and 161 + 9
    // high, 170 x 170. Here extraUp is added after scaling, in final pixels, unlike in
    // WriteAthleteBox.
    const int left = (int)(kAthleteLeft * scale), right = (int)(kAthleteRight * scale),
              up = (int)(kAthleteUp * scale) + extraUp, down = (int)(kAthleteDown * scale);
    for (const Pose& p : poses) {
        Image im(left + right, up + down);
        DrawAthlete(im.Cr(), p, left, up, scale);
        sheet.Add(std::move(im), left, up);
    }
    out.WriteSheetSprite(path + ".spr", fps, sheet);
    if (shadow) WriteShadow(out, path + "_Shad.spr", fps, poses, scale, shadowColour, groundColour);
}

namespace {

// Softens a one-colour silhouette: its coverage blurred by three box passes
// of radius 2 each way, so the edge fades over a few pixels.
void SoftenShadow(Image& im, uint32_t colour) {
    const int w = im.Width(), h = im.Height(), rad = 2;
    // Cairo needs a flush before its pixel memory is read directly, and the matching mark_dirty
    // after it is changed.
    cairo_surface_flush(im.Surface());
    unsigned char* d = cairo_image_surface_get_data(im.Surface());
    const int stride = cairo_image_surface_get_stride(im.Surface());
    std::vector<double> a((size_t)w * h), t((size_t)w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a[(size_t)y * w + x] = d[(size_t)y * stride + (size_t)x * 4 + 3] / 255.0;
    auto pass = [&](std::vector<double>& src, std::vector<double>& dst, bool horizontal) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                for (int k = -rad; k <= rad; ++k) {
                    int xx = horizontal ? x + k : x, yy = horizontal ? y : y + k;
                    // Pixels outside the image count as empty while the divisor stays 5, so
                    // coverage also fades towards the frame's border.
                    if (xx >= 0 && yy >= 0 && xx < w && yy < h) sum += src[(size_t)yy * w + xx];
                }
                dst[(size_t)y * w + x] = sum / (2 * rad + 1);
            }
    };
    // Each round goes from a to t and back, so the result ends in a. Three passes of radius 2
    // spread the edge by up to 6 pixels.
    for (int i = 0; i < 3; ++i) {
        pass(a, t, true);
        pass(t, a, false);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) PutPixel(im, x, y, colour, a[(size_t)y * w + x]);
    cairo_surface_mark_dirty(im.Surface());
}

}  // namespace

void WriteShadow(Output& out, const std::string& file, double fps, const std::vector<Pose>& poses, double scale,
                 uint32_t shadowColour, uint32_t groundColour) {
    Sheet sh(1800);
    // The box reaches much further right than left because the shadow is cast to that side. At
    // kSprintScale it is 48 + 207 wide and 58 + 6 high; the 6 rows below the anchor are not
    // scaled.
    const int sl = (int)(40 * scale), sr = (int)(170 * scale), su = (int)(48 * scale), sd = 6;
    for (const Pose& p : poses) {
        Image im(sl + sr, su + sd);
        DrawShadow(im.Cr(), p, sl, su, scale, shadowColour);
        SoftenShadow(im, shadowColour);
        sh.Add(std::move(im), sl, su);
    }
    // The faint rim is keyed off; what stays fades into the ground's colour.
    KeyMode km;
    km.matte = groundColour;
    km.threshold = 0.18;
    out.WriteSheetSprite(file, fps, sh, km);
}

void WriteAthleteBox(Output& out, const std::string& path, double fps, const std::vector<Pose>& poses,
                     bool shadow, const AthleteBox& box) {
    const double scale = box.scale;
    Sheet sheet(1800);
    // extraUp is scaled with the body here: 40 at kSprintScale gives 209 pixels above the anchor.
    const int left = (int)(kAthleteLeft * scale), right = (int)(kAthleteRight * scale),
              up = (int)((kAthleteUp + box.extraUp) * scale), down = (int)(kAthleteDown * scale);
    // Only the hot spot moves, not the drawing. With behind = 10 it sits 20 pixels left of and 10
    // below the feet, so the figure appears right of and above it.
    const int bx = -2 * box.behind, by = box.behind;
    for (const Pose& p : poses) {
        Image im(left + right, up + down);
        DrawAthlete(im.Cr(), p, left, up, scale);
        sheet.Add(std::move(im), left + bx, up + by);
    }
    out.WriteSheetSprite(path + ".spr", fps, sheet);
    if (!shadow) return;
    Sheet sh(1800);
    const int sl = (int)(40 * scale), sr = (int)(170 * scale), su = (int)((48 + box.extraUp * 0.4) * scale), sd = 6;
    for (const Pose& p : poses) {
        Image im(sl + sr, su + sd);
        Pose flat = p;
        // Keeps under a third of the lift, so a body 50 pixels up casts its shadow as if 15 up;
        // the extra headroom above is cut to 0.4 to match.
        flat.lift *= 0.3;
        DrawShadow(im.Cr(), flat, sl, su, scale, box.shadowColour);
        sh.Add(std::move(im), sl + bx, su + by);
    }
    KeyMode km;
    km.matte = box.shadowColour;
    km.threshold = 0.5;
    out.WriteSheetSprite(path + "_Shad.spr", fps, sh, km);
}

// Frames at which a foot takes over the weight (near foot first, far second).
void StepCues(const std::vector<Pose>& cycle, int cues[2]) {
    cues[0] = cues[1] = -1;
    const int n = (int)cycle.size();
    auto support = [&](int i) {
        double low[2];
        // Adding n lets index -1 wrap to the last frame, so a change of foot across the loop's
        // seam is found at frame 0. A tie counts as the near foot.
        FootLows(cycle[(i + n) % n], low);
        return low[0] >= low[1] ? 0 : 1;
    };
    for (int i = 0; i < n; ++i)
        if (support(i) != support(i - 1)) cues[support(i)] = i;
}

std::vector<Pose> Blink(const Pose& p) {
    std::vector<Pose> v;
    for (double e : {1.0, 0.45, 0.0, 0.5}) {
        Pose b = p;
        b.eyes = e;
        v.push_back(b);
    }
    return v;
}

void WriteBlocksIdle(Output& out, const std::string& path, const std::vector<std::pair<double, Pose>>& keys) {
    std::vector<Pose> idleStart;
    // Dividing by 4 makes the five frames include both ends, from Crouch itself to StandSide
    // itself. The stop plays the same steps in reverse order.
    for (int i = 0; i < 5; ++i) idleStart.push_back(Lerp(Crouch(), StandSide(), i / 4.0));
    idleStart.push_back(FrontPose(MOOD_CALM, 0.2, 0.2, 0.2, 0.2));
    std::vector<Pose> idleStop;
    idleStop.push_back(FrontPose(MOOD_CALM, 0.2, 0.2, 0.2, 0.2));
    for (int i = 0; i < 5; ++i) idleStop.push_back(Lerp(StandSide(), Crouch(), i / 4.0));
    WriteAthlete(out, path + "_Start", 12, idleStart, false);
    // The keys should begin and end on the same front pose that closes _Start and opens _Stop, or
    // the figure jumps between the sprites.
    WriteAthlete(out, path + "_Cycle", 8, Tween(keys, 10), false);
    WriteAthlete(out, path + "_Stop", 12, idleStop, false);
}

}  // namespace assets
