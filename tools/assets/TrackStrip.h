// The isometric lane strip every track event draws under its athlete: lane
// lines, a start line, a checkered finish and distance boards on the far
// side, cut into 136 x 68 diamond tiles (identical tiles shared) and a tile
// map. The stadium's band carries the same lane lines, so the lanes go on
// where the map ends (the run-out past the finish). Also the soft-edged pixel
// helpers the track pictures are painted with.
#pragma once

#include "tools/assets/Output.h"

#include <string>

namespace assets {

// Smoothstep from e0 to e1.
double Smooth(double e0, double e1, double x);
// Coverage of a band centred on 0 with half width hw (pixels, 1 px soft edge).
double Band(double d, double hw);
// Writes one premultiplied pixel; callers flush the surface before and mark
// it dirty after their loops.
void PutPixel(Image& im, int x, int y, uint32_t rgb, double a);
// a modulo m in [0, m), also for negative a.
double Mod(double a, double m);
// A well-mixed 32-bit hash of two numbers (speckles, crowd seats).
uint32_t Hash(uint32_t a, uint32_t b);

struct TrackStrip {
    std::string tiles, map;    // file names of the tile sprite and the tile map
    double row = 0;            // map row the athlete's anchor runs along
    double startColumn = 0;    // column of the anchor at distance 0
    double finishColumn = 0;   // column of the anchor when the clock stops
    int metres = 0;            // race length: a board every 10 m from the start; 0 none
};
// Lanes of one row each, two lanes beyond the athlete's and one on the near
// side; the map reaches 13 columns beyond the start. The boards stand on the
// grass beyond the far kerb, 2.88 rows beyond the athlete's row.
void WriteTrackStrip(Output& out, const TrackStrip& strip);

}  // namespace assets
