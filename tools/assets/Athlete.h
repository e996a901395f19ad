// The athlete: one cartoon character with a small rig (pelvis, torso, head,
// two arms and two legs with knees, elbows and feet). A pose is a set of
// joint angles; animations are key poses with in-betweens interpolated.
// Side view faces left (the run direction on the isometric track); the front
// view is used for the end poses and the menu art.
#pragma once

#include "tools/assets/Canvas.h"
#include "tools/assets/Output.h"

#include <functional>
#include <string>

#include <vector>

namespace assets {

enum Mood { MOOD_FOCUS, MOOD_JOY, MOOD_SAD, MOOD_CALM, MOOD_YAWN };

// Angles in radians. Side view: measured from straight down, positive swings
// toward the facing direction (forward). Index 0 is the near limb, 1 the far.
struct Pose {
    double lean = 0;      // torso forward lean
    double hipX = 0;      // pelvis offset from the anchor, pixels (forward positive)
    double lift = 0;      // extra pelvis height above the grounded height (flight)
    double thigh[2] = {0, 0};
    double knee[2] = {0, 0};   // shin relative to thigh, negative bends backward
    double foot[2] = {0, 0};   // foot relative to the shin's perpendicular
    double upper[2] = {0, 0};  // upper arm from straight down, forward positive
    double elbow[2] = {0, 0};  // forearm relative, forward positive
    double headTilt = 0;       // forward positive
    double eyes = 1;           // 1 open, 0 shut
    double mood = MOOD_FOCUS;  // rounded when drawn
    double crouch = 0;         // front view only: knees bend (0..1)
    double front = 0;          // 0 side view, 1 front view
    double bounce = 0;         // front view: body offset up, pixels
};

Pose Lerp(const Pose& a, const Pose& b, double t);
// A front-view pose: upper-arm and elbow angles of the left and the right
// arm, with the given mood and eye opening.
Pose FrontPose(int mood, double armL, double elbowL, double armR, double elbowR, double eyes = 1);
// Key poses at times (in frames); gives n frames sampled at 0 .. n-1. When
// loop is set the last key wraps to the first.
std::vector<Pose> Tween(const std::vector<std::pair<double, Pose>>& keys, int n);

// Where the pose's feet are with the pelvis at the origin (side view): the
// lowest point of each foot, for grounding and step cues.
void FootLows(const Pose& p, double out[2]);

// Shoulder and hand of each arm with the anchor at the origin, at scale 1
// (side view facing left, or the front view), for props held in the hands.
void ArmPoints(const Pose& p, double shoulder[2][2], double hand[2][2]);
// Front view at scale 1 with the anchor at the origin: where the hands are
// (hands[i] = x, y of the left (0) and right (1) hand), and the centre of
// the eyes with the head's radius.
void FrontHands(const Pose& p, double hands[2][2]);
void FrontEyes(const Pose& p, double* x, double* y, double* r);

// What the athlete wears: shirt and shorts colours and the bib number.
struct Kit {
    uint32_t shirt = pal::Red;
    uint32_t shorts = pal::Blue;
    int bib = 7;
};

// Draws the athlete with the ground anchor (between the feet) at x, y.
// When silhouette is set, everything is filled with colour (for shadows).
void DrawAthlete(cairo_t* cr, const Pose& p, double x, double y, double scale,
                 bool silhouette = false, uint32_t colour = 0);
// The same in another kit (the podium's three athletes, rivals).
void DrawAthlete(cairo_t* cr, const Pose& p, double x, double y, double scale, const Kit& kit);

// Draws the pose as a flattened shadow cast on the ground behind the
// athlete, anchor at x, y.
void DrawShadow(cairo_t* cr, const Pose& p, double x, double y, double scale, uint32_t colour);

// Bounding box of the drawn athlete around the anchor, for frame sizes.
// (at scale 1; the sprint draws at kSprintScale).
constexpr int kAthleteLeft = 70, kAthleteRight = 70, kAthleteUp = 132, kAthleteDown = 8;
constexpr double kSprintScale = 1.22;

// Shared poses (side view unless named front). RunPose: a stride at phase
// phi (radians, one stride per 2 pi), amplitude amp (1 = full sprint) and
// torso lean.
Pose RunPose(double phi, double amp, double lean);
Pose Crouch();  // in the blocks
Pose Drive();   // the first push out of the blocks
Pose Marks();   // "on your marks": kneeling in the blocks
Pose Set();     // "set": hips up
// Run_Start_S of every track event: standing, down into the blocks (frames
// 1 to kMarksFrame), hips up (to kSetFrame), the drive and the first strides.
constexpr int kMarksFrame = 3, kSetFrame = 5;
std::vector<Pose> StartFromBlocks();
Pose StandSide(int mood = MOOD_CALM);
// The front view with the arms behind the back, which every end pose covers.
Pose FrontBase();
std::vector<Pose> Range(int n, const std::function<Pose(int)>& f);
// Four frames of a blink on pose p: open, half, shut (frame 2), half.
std::vector<Pose> Blink(const Pose& p);

// Writes path + ".spr" (frames 170 x 170 at scale 1, hot spot on the ground
// point) and, when shadow is set, path + "_Shad.spr" cast in shadowColour.
// extraUp pixels of room above the athlete are for poses in the air. Shadows
// have a soft edge blended into groundColour, the colour they are cast on.
constexpr uint32_t kTrackShadow = 0x8A3322;
void WriteAthlete(Output& out, const std::string& path, double fps, const std::vector<Pose>& poses,
                  bool shadow, double scale = kSprintScale, uint32_t shadowColour = kTrackShadow,
                  int extraUp = 0, uint32_t groundColour = pal::Track);
// Writes only the shadow sprite (file is the whole name): for animations
// whose shadow is cast from other poses than the drawn ones (a jump's
// shadow stays on the ground).
void WriteShadow(Output& out, const std::string& file, double fps, const std::vector<Pose>& poses,
                 double scale = kSprintScale, uint32_t shadowColour = kTrackShadow,
                 uint32_t groundColour = pal::Track);
// The athlete with room for a lifted body (extraUp pixels above the head at
// scale 1, for flight poses) and the figure drawn `behind` track units behind
// the hot spot (two pixels right and one up per unit): events whose drawing
// anchor runs ahead of the feet put the feet back where they are. The
// shadow of a lifted pose stays near the ground under it.
struct AthleteBox {
    double scale = kSprintScale;
    uint32_t shadowColour = kTrackShadow;
    int extraUp = 0;
    int behind = 0;  // track units
};
void WriteAthleteBox(Output& out, const std::string& path, double fps, const std::vector<Pose>& poses,
                     bool shadow, const AthleteBox& box);
// The idle in the blocks: path + "_Start" stands up (5 frames, then the
// front view), "_Cycle" tweens keys over 10 frames (front view, starting and
// ending at rest), "_Stop" crouches back into the blocks.
void WriteBlocksIdle(Output& out, const std::string& path, const std::vector<std::pair<double, Pose>>& keys);
// Frames of a looping cycle at which a foot takes over the weight (cues[0]
// near foot, cues[1] far foot; -1 when it never does).
void StepCues(const std::vector<Pose>& cycle, int cues[2]);

}  // namespace assets
