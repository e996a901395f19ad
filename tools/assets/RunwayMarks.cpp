/*
 * Renders a grid of cells, eight rows high, each into its own 168 x 84 image: first the zone and
 * the ticks pixel by pixel, then the shapes of the ideal point through cairo. What went into a
 * cell is also recorded in a key, and a cell whose key was met before reuses that tile. The
 * distinct tiles are written as one sheet sprite and the ids as a tile map, where -1 marks a cell
 * with nothing in it.
 */
#include "tools/assets/RunwayMarks.h"

#include "tools/assets/TrackStrip.h"

#include <cmath>
#include <map>
#include <vector>

namespace assets {

void WriteRunwayMarks(Output& out, const RunwayMarks& m) {
    const double x0 = m.zoneEnd + m.offset;
    // One column covers 42 units of track: with x0 - lastX = 430 the quotient 10.24 rounds up to
    // 11, and the extra column makes 12.
    const int width = (int)std::ceil((x0 - m.lastX) / 42) + 1, height = 8;
    std::vector<Image> tiles;
    // Tiles with the same coverage (and the same bar pieces) are one tile.
    std::map<std::string, int> seen;
    std::vector<int> ids((size_t)width * height, -1);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            Image im(168, 84);
            std::string key(168 * 84, '\0');
            bool any = false;
            cairo_set_operator(im.Cr(), CAIRO_OPERATOR_CLEAR);
            cairo_paint(im.Cr());
            cairo_surface_flush(im.Surface());
            for (int py = 0; py < 84; ++py)
                for (int px = 0; px < 168; ++px) {
                    double cx = px + 0.5, cy = py + 0.5;
                    // Keeps the diamond only. The corner pixel gives 83.5 / 84 + 41.5 / 42, about
                    // 1.98, and is skipped.
                    if (std::fabs(cx - 84) / 84 + std::fabs(cy - 42) / 42 >= 1) continue;
                    // At the tile's centre (84, 42) the pixel terms of X cancel, so X = x0 - 42c
                    // and u = 137 + 84r.
                    double X = x0 - 42.0 * c - cx / 4 + cy / 2, u = 53 + 84.0 * r + cy + cx / 2;
                    if (u < m.lane0 + 3 || u > m.lane1 - 3 || X > m.stopAt) continue;
                    double a = 0;
                    uint32_t col = 0xFFFFFF;
                    if (X >= m.zoneStart) {
                        a = 1;
                        col = Mix(m.zone, 0xFFFFFF, Band((X - m.zoneStart) * 2.24, 2.2));
                    }
                    if (X > 0 && X < m.zoneStart - 20) {
                        // Band's argument is 0 where X is 50, 150, 250 and so on, halfway between
                        // the hundreds.
                        double tick = Band(Mod(X, 100) * 2.24 - 112, 1.4) *
                                      (std::fabs(u - m.anchor) > m.tickGap ? 1.0 : 0.0);
                        if (tick > a) {
                            a = tick;
                            col = 0xFFFFFF;
                        }
                    }
                    if (a <= 0.01) continue;
                    PutPixel(im, px, py, col, a);
                    bool inZone = m.zoneKeyByColour ? col == m.zone : X >= m.zoneStart;
                    // 0 is left for empty pixels. An opaque pixel stores 101 outside the zone and
                    // 202 inside, so the two never match.
                    key[(size_t)py * 168 + px] = (char)(1 + (int)std::lround(a * 100) + (inZone ? 101 : 0));
                    any = true;
                }
            cairo_surface_mark_dirty(im.Surface());
            // The ideal point on top: a yellow bar with an arrow on each edge.
            cairo_t* cr = im.Cr();
            for (double side : {m.lane0 + 8, m.lane1 - 8, 0.0}) {
                double u = side ? side : m.anchor;
                // Tile pixel of (ideal, u): solve the two relations above.
                double A = u - 53 - 84.0 * r, B = m.ideal - m.zoneEnd - m.offset + 42.0 * c;
                double px = A - 2 * B, py = (A + 2 * B) / 2;
                // The margin of 40 pixels keeps shapes centred in a neighbouring tile that reach
                // into this one.
                if (px < -40 || px > 208 || py < -40 || py > 124) continue;
                if (side == 0.0) {
                    // Across the runway: the u direction is (1, 1) on screen.
                    cairo_move_to(cr, px - m.barHalf, py - m.barHalf);
                    cairo_line_to(cr, px + m.barHalf, py + m.barHalf);
                    SetColor(cr, pal::Yellow);
                    cairo_set_line_width(cr, m.barWidth);
                    cairo_stroke(cr);
                } else {
                    cairo_move_to(cr, px + 8, py - 4);
                    cairo_line_to(cr, px - 6, py + 3);
                    cairo_line_to(cr, px + 4, py + 8);
                    cairo_close_path(cr);
                    FillStroke(cr, pal::Yellow, pal::Ink, 1.5);
                }
                any = true;
                // The cell's own coordinates make the key unique, so a tile with a piece of the
                // bar or an arrow is not shared.
                key += "i" + std::to_string(c) + "," + std::to_string(r);
            }
            if (!any) continue;
            auto it = seen.find(key);
            if (it == seen.end()) {
                // The id is the tile count before the push, which is the index the new tile gets.
                it = seen.emplace(key, (int)tiles.size()).first;
                tiles.push_back(std::move(im));
            }
            ids[(size_t)r * width + c] = it->second;
        }
    }
    Sheet sheet(1344);
    for (Image& t : tiles) sheet.Add(std::move(t), 0, 0);
    KeyMode km;
    km.matte = pal::Track;
    km.threshold = 0.45;
    out.WriteSheetSprite(m.tiles, 0, sheet, km);
    out.WriteTileMap(m.map, width, height, ids);
}

}  // namespace assets
