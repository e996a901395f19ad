// The asset families of the generator: one recipe file each.
#pragma once

#include "tools/assets/Output.h"

namespace assets {

// Track geometry that the sprint's drawing formulas and its configuration fix.
struct TrackLayout {
    double finishDistance = 1700;  // g_SP_FinishDistance
    double hurdleFinish = 1760;     // g_HR_FinishDistance
};

// The long jump's geometry, read from data/Jump.cfg: the track length, the
// take-off zone and the screen scale of the range, so that the zone, the
// board and the pit's distance boards lie where the event puts the athlete.
struct JumpLayout {
    double trackTiles = 6;    // g_JU_TrackTiles
    double beginZone = 80;    // g_JU_BeginJumpZone, counted back from the track end
    double endZone = 12;      // g_JU_EndJumpZone
    double idealPoint = 58;   // g_JU_IdealJumpPoint, counted on from the zone start
    double dispMin = -12;     // g_JU_DispRangeMin: flight end of a zero range past the track end
    double dispMax = 78;      // g_JU_DispRangeMax: the same for the largest range
    double bestShown = 9.0;   // the largest range the display can show, metres
};

void MakeFonts(Output& out);
void MakeUi(Output& out);
void MakeLoading(Output& out);
void MakeDisplay(Output& out);
void MakeSprint(Output& out, const TrackLayout& layout);
// The track events' shared stadium: Data/Surfaces/Run/Track.tga (sky, roof,
// floodlights) and Data/Surfaces/Run/Grass.tga (the band that scrolls).
void MakeStadium(Output& out);
void MakeRope(Output& out);
void MakeSounds(Output& out);
void MakeHurdle(Output& out, const TrackLayout& layout);
void MakeHurdleSounds(Output& out);

// Shared display pieces of every event: the top display with the event's
// badge, and the key help (Up, Left/Right, and the action key with its line
// when action is set).
void MakeTopDisplay(Output& out, const std::string& path, const char* title);
void MakeKeyHelp(Output& out, const std::string& path, const char* action);
void MakeHammer(Output& out);

// The top display of an event that shows three attempt ranges: three range
// panels, a badge with the event's name and the score panel, drawn in place.
void WriteRangeDisplay(Output& out, const std::string& path, const char* title);
void MakeRopeSounds(Output& out);
// Reads the jump's layout from its configuration; values out of range keep
// the defaults.
void ReadJumpLayout(const char* path, JumpLayout& layout);
void MakeJump(Output& out, const JumpLayout& layout);
void MakeJumpSounds(Output& out);
void MakeWeight(Output& out);
void MakeWeightSounds(Output& out);

}  // namespace assets
