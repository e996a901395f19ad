// The sprint: the athlete's animations and shadows, the stadium (Stadium.cpp)
// and the isometric track strip with its distance boards.
//
// Screen geometry the sprint's drawing fixes (see the event's OnDraw):
// - the athlete's anchor is at (450 - 2s, 359 + s), s = speed x 10, so he runs
//   along the diagonal u = y + x / 2 = 584, toward the lower left;
// - the band (Grass.tga) is drawn four times at (2m - 940 + 290i, 385 - m - 145i),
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
    // A sprinter leans well into the run; the stop straightens him up.
    auto startM = Range(6, [&](int i) { return RunPose(M_PI + step * i, 1.0, 0.55 - i * 0.025); });
    auto cycle = Range(12, [&](int i) { return RunPose(step * i, 1.0, 0.42); });
    auto stopM = Range(6, [&](int i) { return RunPose(step * i, 1.0 - i * 0.09, 0.42 - i * 0.055); });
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
    std::vector<std::pair<double, Pose>> yawn = {
        {0, FrontPose(MOOD_CALM, 0.2, 0.2, 0.2, 0.2)},
        {3, FrontPose(MOOD_YAWN, 2.75, -0.35, 2.75, -0.35, 0.0)},
        {6, FrontPose(MOOD_YAWN, 2.95, -0.2, 2.95, -0.2, 0.0)},
        {9, FrontPose(MOOD_CALM, 0.25, 0.2, 0.25, 0.2)},
    };
    WriteBlocksIdle(out, kDir + "SP_Idle1", yawn);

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
    strip.metres = 100;
    WriteTrackStrip(out, strip);
}

}  // namespace

void MakeSprint(Output& out, const TrackLayout& layout) {
    int cues[2];
    MakeAthlete(out, cues);
    out.SetFamily("track");
    MakeStadium(out);
    MakeTrack(out, layout);
    std::printf("zanderly-assets: SP_Run_Cycle step cues: near foot frame %d, far foot frame %d\n",
                cues[0], cues[1]);
}

}  // namespace assets
