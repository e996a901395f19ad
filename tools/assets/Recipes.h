// The asset families of the generator: one recipe file each.
#pragma once

#include "tools/assets/Output.h"

namespace assets {

// Track geometry that the sprint's drawing formulas and its configuration fix.
struct TrackLayout {
    double finishDistance = 1700;  // g_SP_FinishDistance
    double hurdleFinish = 1760;     // g_HR_FinishDistance
};

void MakeFonts(Output& out);
void MakeUi(Output& out);
void MakeLoading(Output& out);
void MakeDisplay(Output& out);
void MakeSprint(Output& out, const TrackLayout& layout);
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
void MakeWeight(Output& out);
void MakeWeightSounds(Output& out);

}  // namespace assets
