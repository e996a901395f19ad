// The asset families of the generator: one recipe file each.
#pragma once

#include "tools/assets/Output.h"

namespace assets {

// Track geometry that the sprint's drawing formulas and its configuration fix.
struct TrackLayout {
    double finishDistance = 1700;  // g_SP_FinishDistance
};

void MakeFonts(Output& out);
void MakeUi(Output& out);
void MakeLoading(Output& out);
void MakeDisplay(Output& out);
void MakeSprint(Output& out, const TrackLayout& layout);
void MakeSounds(Output& out);

}  // namespace assets
