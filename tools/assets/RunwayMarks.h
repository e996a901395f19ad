// The marks on the runway of an event with a take-off or throwing zone,
// painted as a tile map over the scrolling strips: the zone as a lighter
// lane up to its end, the ideal point as a yellow bar across the runway with
// an arrow at each edge, and a tick every 100 units of the run-up. The tiles
// are 168 x 84 diamonds, identical ones shared; the event draws the map with
// the steps 84, -42 from the zone's end.
#pragma once

#include "tools/assets/Output.h"

#include <string>

namespace assets {

struct RunwayMarks {
    std::string tiles, map;  // file names of the tile sprite and the tile map
    // Tile (c, r) pixel (px, py) lies at X = zoneEnd + offset - 42c - px / 4
    // + py / 2 along the track and u = 53 + 84r + py + px / 2 across it.
    double zoneEnd = 0, offset = 0;
    double zoneStart = 0;  // the lighter lane from here on
    double ideal = 0;      // the bar's track position
    double stopAt = 0;     // nothing is marked beyond this position
    double lastX = 0;      // the map reaches back to here (the view's far edge behind the start)
    double lane0 = 0, lane1 = 0, anchor = 0;  // the runway's edge lines and the athlete's line (u)
    double tickGap = 20;   // the ticks leave this much of u clear either side of the anchor
    double barHalf = 14, barWidth = 4;  // the ideal bar's half length and line width (pixels)
    uint32_t zone = 0;     // the zone's colour
    // Tiles tell zone pixels apart by their colour (true) or by their position
    // (false) when identical tiles are shared.
    bool zoneKeyByColour = false;
};
void WriteRunwayMarks(Output& out, const RunwayMarks& marks);

}  // namespace assets
