/*
 * Paints a running track as an isometric tile map: lane lines, a start line, a checkered finish
 * and optional distance boards. WriteTrackStrip draws the boards first, then computes every pixel
 * of every cell from its position on the whole map, so lines run unbroken across tile borders.
 * Identical tiles are stored once and empty cells get none. The small helpers at the top supply
 * soft edges, wrapping and raw pixel writes, and the stadium painting uses them too.
 */
#include "tools/assets/TrackStrip.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace assets {

// Eases from 0 at e0 to 1 at e1, clamped outside; e0 and e1 must differ, as their difference is
// the divisor.
double Smooth(double e0, double e1, double x) {
    double t = std::min(1.0, std::max(0.0, (x - e0) / (e1 - e0)));
    return t * t * (3 - 2 * t);
}

// Coverage of a line of half width hw at distance d from its middle, with a soft edge one pixel
// wide: for hw 2.2 it is 1 up to 1.7 and 0 from 2.7.
double Band(double d, double hw) { return 1.0 - Smooth(hw - 0.5, hw + 0.5, std::fabs(d)); }

// Overwrites one pixel without blending or a bounds check. Colours are premultiplied as Cairo's
// ARGB32 wants: white at a = 0.5 stores 128 in all four channels. Callers flush the surface before
// a run of writes and mark it dirty afterwards.
void PutPixel(Image& im, int x, int y, uint32_t rgb, double a) {
    unsigned char* d = cairo_image_surface_get_data(im.Surface());
    int stride = cairo_image_surface_get_stride(im.Surface());
    uint32_t A = (uint32_t)std::lround(a * 255);
    uint32_t r = (uint32_t)std::lround(((rgb >> 16) & 0xFF) * a);
    uint32_t g = (uint32_t)std::lround(((rgb >> 8) & 0xFF) * a);
    uint32_t b = (uint32_t)std::lround((rgb & 0xFF) * a);
    uint32_t v = (A << 24) | (r << 16) | (g << 8) | b;
    std::memcpy(d + (size_t)y * stride + (size_t)x * 4, &v, 4);
}

// Remainder in 0 to m even for negative a, where fmod alone keeps the sign: Mod(-1, 290) is 289.
double Mod(double a, double m) { return std::fmod(std::fmod(a, m) + m, m); }

uint32_t Hash(uint32_t a, uint32_t b) {
    // Unsigned arithmetic wraps, so a pair gives the same value on every run; the shifts carry
    // high bits down, which multiplying cannot do.
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0xC2B2AE3Du;
    return h ^ (h >> 13);
}

namespace {

// A distance board drawn in map pixels: (x0, y0) is its picture's corner.
struct Board {
    double x0, y0;
    // Borrowed from boardPics, which must outlive the board and not grow meanwhile.
    Image* im;
};

constexpr double kBoardRowsBeyond = 2.88;
// The ground point is the spot in the picture, midway between the posts, that is laid on the
// board's map position.
constexpr int kBoardW = 70, kBoardH = 48, kBoardGroundX = 35, kBoardGroundY = 42;
// What shows around a board: the grass between the stands and the far kerb.
constexpr uint32_t kBoardGrass = 0x63C046;

// A white board with the distance on two posts, its face along the run
// direction (sheared like the advertising boards).
void DrawBoard(Image& im, int metres) {
    // From here the origin is the ground point and up is negative y. The shear lifts a point by
    // half its x, so the right post, at x = 15, stands 7.5 pixels higher than the middle.
    cairo_t* cr = im.Cr();
    cairo_translate(cr, kBoardGroundX, kBoardGroundY);
    cairo_matrix_t m;
    cairo_matrix_init(&m, 1, -0.5, 0, 1, 0, 0);
    cairo_transform(cr, &m);
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, side * 15, 0);
        cairo_line_to(cr, side * 15, -10);
    }
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 4.2);
    cairo_stroke(cr);
    // A narrower light stroke over the ink one leaves an outline of 1.1 pixels on either side.
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, side * 15, -0.5);
        cairo_line_to(cr, side * 15, -10);
    }
    SetColor(cr, 0xC9D3DE);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    RoundRect(cr, -24, -29, 48, 20, 3);
    FillStroke(cr, 0xFFFFFF, pal::Ink, 2);
    char label[16];
    std::snprintf(label, sizeof label, "%d m", metres);
    SetFont(cr, FACE_COMIC_BOLD, 14);
    OutlinedText(cr, label, 0, -13.5, 0.5, pal::Blue, pal::Blue, 0);
}

}  // namespace

void WriteTrackStrip(Output& out, const TrackStrip& strip) {
    // Cell (c, r) of a map drawn with steps 68, -34 has its centre at
    // (68 + 68 (c + r), 34 (r - c)) from the map's origin; pixel (X, Y) lies
    // in row ((X - 68) / 68 + Y / 34) / 2 and column ((X - 68) / 68 - Y / 34) / 2.
    const double cStart = strip.startColumn - 0.42;
    const double cFinish = strip.finishColumn;
    const int width = (int)std::ceil(strip.startColumn) + 13, height = 9;
    // The five lane lines lie one row apart from rFirst to rLast; for row 6.824 that is 4.324 to
    // 8.324.
    const double rFirst = strip.row - 2.5, rLast = strip.row + 1.5;
    // Pixels between neighbouring rows or columns measured at right angles to their lines, about
    // 60.8; it turns row and column differences into the distances Band expects.
    const double pxPerUnit = 1.0 / std::sqrt(1.0 / (136.0 * 136.0) + 1.0 / (68.0 * 68.0));

    // Distance boards every 10 m between the start and the finish, measured
    // from where the clock starts and stops.
    std::vector<Image> boardPics;
    std::vector<Board> boards;
    const double rBoard = strip.row - kBoardRowsBeyond;
    // The finish itself gets no board: 100 metres give 10 to 90, and 0 gives none.
    for (int d = 10; strip.metres > 0 && d < strip.metres; d += 10) {
        boardPics.emplace_back(kBoardW, kBoardH);
        DrawBoard(boardPics.back(), d);
    }
    // A separate loop, because pointers taken while boardPics was still growing would dangle after
    // a reallocation.
    for (size_t i = 0; i < boardPics.size(); ++i) {
        double d = 10.0 * (double)(i + 1);
        double c = strip.startColumn + (strip.finishColumn - strip.startColumn) * d / strip.metres;
        double gx = 68 + 68 * (c + rBoard), gy = 34 * (rBoard - c);
        cairo_surface_flush(boardPics[i].Surface());
        // Whole-pixel corners let boardAt copy board pixels one to one, without resampling.
        boards.push_back({std::floor(gx) - kBoardGroundX, std::floor(gy) - kBoardGroundY, &boardPics[i]});
    }
    // Premultiplied board pixel at map pixel (X, Y), 0 where there is none.
    auto boardAt = [&](double X, double Y) -> uint32_t {
        for (Board& b : boards) {
            // floor rather than a plain cast, which would round -0.5 to 0 and let a point just
            // outside the picture in.
            int bx = (int)std::floor(X - b.x0), by = (int)std::floor(Y - b.y0);
            if (bx >= 0 && by >= 0 && bx < kBoardW && by < kBoardH) return b.im->At(bx, by);
        }
        return 0;
    };

    std::vector<Image> tiles;
    std::map<std::string, int> seen;
    // -1 marks a cell without a tile.
    std::vector<int> ids((size_t)width * height, -1);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            Image im(136, 68);
            cairo_set_operator(im.Cr(), CAIRO_OPERATOR_CLEAR);
            cairo_paint(im.Cr());
            cairo_surface_flush(im.Surface());
            bool any = false;
            for (int py = 0; py < 68; ++py) {
                for (int px = 0; px < 136; ++px) {
                    double cx = px + 0.5, cy = py + 0.5;
                    // Keeps to the cell's diamond. Pixel centres never fall exactly on its edge,
                    // so each map pixel belongs to one cell only.
                    if (std::fabs(cx - 68) / 68 + std::fabs(cy - 34) / 34 >= 1) continue;
                    double X = 68.0 * c + 68.0 * r + cx, Y = -34 - 34.0 * c + 34.0 * r + cy;
                    // Inverts the cell formula: the centre of cell (3, 7) is X = 748, Y = 136,
                    // which gives row (10 + 4) / 2 = 7 and column (10 - 4) / 2 = 3.
                    double rc = ((X - 68) / 68 + Y / 34) / 2, cc = ((X - 68) / 68 - Y / 34) / 2;
                    // Boards come before the lines and hide them; a pixel value of 0 falls through
                    // to the lines.
                    if (uint32_t b = boardAt(X - 0.5, Y - 0.5)) {
                        // On the grass: resolved against it here, since the
                        // tiles' own matte is the track colour.
                        double ba = (b >> 24) / 255.0;
                        if (ba < 0.35) continue;
                        uint32_t rgb = 0;
                        for (int k = 0; k < 3; ++k) {
                            double v = ((b >> (8 * k)) & 0xFF) + (1 - ba) * ((kBoardGrass >> (8 * k)) & 0xFF);
                            rgb |= (uint32_t)std::min(255L, std::lround(v)) << (8 * k);
                        }
                        PutPixel(im, px, py, rgb, 1.0);
                        any = true;
                        continue;
                    }
                    double a = 0;
                    // Taking the maximum keeps crossing lines from adding up to more than full
                    // coverage.
                    for (int k = 0; k <= 4; ++k) a = std::max(a, Band((rc - (rFirst + k)) * pxPerUnit, 2.2));
                    if (rc > rFirst && rc < rLast) {
                        a = std::max(a, Band((cc - cStart) * pxPerUnit, 3.0));
                        double fd = (cc - cFinish) * pxPerUnit;
                        if (std::fabs(fd) < 9) {
                            // The finish: a checkered band between two white lines.
                            double along = (rc - rFirst) * pxPerUnit;
                            // Squares of 6 pixels, three across the band. At along = 7, fd = -4
                            // the indices 1 and 0 sum to odd, so it is dark: nothing is painted
                            // and the track shows through.
                            bool dark = ((int)std::floor(along / 6) + (int)std::floor((fd + 9) / 6)) & 1;
                            a = std::max(a, dark ? 0.0 : 1.0);
                            a = std::max(a, Band(std::fabs(fd) - 8, 1.2));
                        }
                    }
                    if (a <= 0.01) continue;
                    PutPixel(im, px, py, 0xFFFFFF, a);
                    any = true;
                }
            }
            cairo_surface_mark_dirty(im.Surface());
            if (!any) continue;
            // The key is the tile's complete pixel data, copied before the image is moved away
            // below.
            std::string key((const char*)cairo_image_surface_get_data(im.Surface()),
                            (size_t)cairo_image_surface_get_stride(im.Surface()) * 68);
            auto it = seen.find(key);
            if (it == seen.end()) {
                // The size before push_back is the index the new tile is about to get.
                it = seen.emplace(key, (int)tiles.size()).first;
                tiles.push_back(std::move(im));
            }
            ids[(size_t)r * width + c] = it->second;
        }
    }
    Sheet sheet(1088);
    // Added in index order, since ids refers to tiles by that position.
    for (Image& t : tiles) sheet.Add(std::move(t), 0, 0);
    KeyMode km;
    km.matte = pal::Track;
    km.threshold = 0.45;
    out.WriteSheetSprite(strip.tiles, 0, sheet, km);
    out.WriteTileMap(strip.map, width, height, ids);
}

}  // namespace assets
