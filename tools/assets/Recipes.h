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
// The javelin's geometry, read from data/Javelin.cfg: the track length, the
// throwing zone and the screen scale of the range, so that the zone marks,
// the foul line and the sector's distance lines lie where the event draws
// the athlete and the landed javelin.
struct JavelinLayout {
    double trackTiles = 7;       // g_JA_TrackTiles
    double beginZone = 100;      // g_JA_BeginThrowZone, counted back from the track end
    double endZone = 12;         // g_JA_EndThrowZone: the foul line
    double idealPoint = 70;      // g_JA_IdealThrowPoint, counted on from the zone start
    double dispMin = -120;       // g_JA_DispRangeMin
    double dispMax = 61;         // g_JA_DispRangeMax
    double bestRaw = 98;         // largest range before g_JA_RangeMultiplier
    double rangeMultiplier = 1;  // g_JA_RangeMultiplier
};
// Bunker.tga's picture column where a javelin thrown this far sticks.
double JavelinLandColumn(const JavelinLayout& lay, double metres);
// Four javelin screens composed with the event's drawing formulas (review).
bool WriteJavelinScene(const Output& out, const JavelinLayout& lay, const std::string& png);

// The layouts from the events' configuration files; a missing file or key
// and values out of range keep the defaults. ReadFinishDistance takes the
// last number after key (between 200 and 100000) as the finish distance.
void ReadFinishDistance(const char* path, const char* key, double& finish);
void ReadJumpLayout(const char* path, JumpLayout& layout);
void ReadJavelinLayout(const char* path, JavelinLayout& layout);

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
void MakeJavelin(Output& out, const JavelinLayout& layout);
void MakeJavelinSounds(Output& out);

// Shared display pieces of every event: the top display with the event's
// badge, and the key help (Up, Left/Right, and the action key with its line
// when action is set).
void MakeTopDisplay(Output& out, const std::string& path, const char* title);
// The same for the events with three attempts: a panel for each attempt's
// range (drawn at x 11, 185, 360) and the badge beside the score.
void MakeRangeDisplay(Output& out, const std::string& path, const char* title);
void MakeKeyHelp(Output& out, const std::string& path, const char* action);
void MakeHammer(Output& out);

// The top display of an event that shows three attempt ranges: three range
// panels, a badge with the event's name and the score panel, drawn in place.
void WriteRangeDisplay(Output& out, const std::string& path, const char* title);
void MakeRopeSounds(Output& out);
void MakeJump(Output& out, const JumpLayout& layout);
void MakeJumpSounds(Output& out);
void MakeWeight(Output& out);
void MakeWeightSounds(Output& out);

}  // namespace assets
