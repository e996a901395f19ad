// The stadium of the track events: the fixed background with what is far
// away (sky, floodlights, the stand roof) and the scrolling band with what
// the runner passes (the stands with the crowd, the advertising boards, the
// grass, the track with its kerbs and lane lines).
//
// The band (Grass.tga) is drawn four times at (2m - 940 + 290i, 385 - m - 145i),
// m = distance mod 145, so it slides along the run direction at track speed.
// Its picture coordinates (lx, ly) map to screen u = y + x / 2 = ly + lx / 2 - 85
// (constant across the run direction) and s = lx / 2 - ly (along it); painting
// as a function of (s mod 290, u) makes the copies meet seamlessly. The band
// covers every scene pixel from the roof's edge down, so the background
// (Track.tga at (0, 65), no colour key) only needs the top rows where the sky
// and the roof show.
#include "tools/assets/Recipes.h"
#include "tools/assets/TrackStrip.h"

#include <cmath>
#include <cstring>
#include <functional>

namespace assets {

namespace {

// Band rows along u (screen pixels), from the back of the stand to the near grass.
constexpr double kURoofTop = 182, kUBandTop = 214, kUTiersTop = 222, kUWallTop = 322, kUWallBottom = 352,
                 kUKerbFar = 400, kUKerbNear = 700, kUBandBottom = 948;
// The track strip's first lane line, two and a half rows beyond the athlete's
// row 6.824, with map row r at u = 120 + 68 r for both events' map origins.
constexpr double kULaneFirst = 120 + 68 * (6.824 - 2.5);
constexpr double kTier = 13, kPeriod = 290, kAisleEvery = 145, kAisleHalf = 6;
constexpr uint32_t kUnderRoof = 0x3A2E58, kTierTop = 0x8E7CC3, kTierBottom = 0x6A55A8, kTierEdge = 0x5A4890,
                   kRoof = 0x4A3A6A, kRoofEdge = 0xC8C4DC;
// The band's height: its last 145 rows must stay clear beyond column 290
// (the copies' overlap), so the bottom edge lies above u = H - 85.
constexpr int kBandW = 870, kBandH = 1040;

uint32_t GrassAt(double s) {
    // Mowing stripes across the run, every 145 pixels of s.
    return Mod(s, kPeriod) < 145 ? Mix(pal::Grass, Lighten(pal::Grass, 0.12), 0.8) : pal::Grass;
}

// Lane lines at the rows of the track strip (u = 120 + 68 r for map row r),
// with the strip's half width: where the strip's tiles end, the band goes on
// with the same lines.
double LaneCoverage(double u) {
    double a = 0;
    for (int k = 0; k <= 4; ++k) a = std::max(a, Band((u - kULaneFirst - 68.0 * k) * 0.894427, 2.2));
    return a;
}

uint32_t StandAt(double s, double u) {
    double t = (u - kUTiersTop) / (kUWallTop - kUTiersTop);
    uint32_t c = Mix(kTierTop, kTierBottom, t);
    double inTier = Mod(u - kUTiersTop, kTier);
    c = Mix(c, kTierEdge, Band(inTier - 10, 1.2));
    // Aisles of stairs up the stand, where nobody sits; s + u is constant
    // along a screen column.
    double aisle = Mod(s + u, kAisleEvery) - kAisleEvery / 2;
    double steps = Band(Mod(u - kUTiersTop, kTier / 2) - 2, 0.8);
    uint32_t stair = Mix(0xB8B0D0, 0x9890B8, steps);
    return Mix(c, stair, Band(aisle, kAisleHalf));
}

uint32_t WallAt(double s, double u) {
    // Two boards per repeat, with a dark gap and ink edges along the top and bottom.
    double ph = Mod(s + u, kPeriod / 2);
    uint32_t c = Mod(s + u, kPeriod) < kPeriod / 2 ? pal::Blue : 0xF4F0FF;
    c = Mix(c, pal::Ink, Band(ph - 1, 2.5));
    c = Mix(c, pal::Ink, std::max(Band(u - (kUWallTop + 1.5), 1.5), Band(u - (kUWallBottom - 2), 2)));
    return c;
}

uint32_t BandAt(double s, double u) {
    if (u < kUTiersTop) return Mix(kUnderRoof, Darken(kTierTop, 0.25), Smooth(kUTiersTop - 4, kUTiersTop, u));
    if (u < kUWallTop) return StandAt(s, u);
    if (u < kUWallBottom) return WallAt(s, u);
    if (u < kUKerbFar - 5 || u >= kUKerbNear + 5) return GrassAt(s);
    uint32_t c = Mix(pal::Track, 0xFFFFFF, LaneCoverage(u));
    double kerb = std::max(Band(u - (kUKerbFar - 1), 4), Band(u - (kUKerbNear + 1), 4));
    uint32_t kc = Mod(s, 72.5) < 36.25 ? 0xFFFFFF : 0xE8E2D8;
    c = Mix(c, kc, kerb);
    double edge = std::max(Band(u - (kUKerbFar - 5.5), 1.0), Band(u - (kUKerbNear + 5.5), 1.0));
    return Mix(c, pal::GrassDark, edge * 0.8);
}

// Calls f at every repeat of the band that can reach into the picture.
void AtRepeats(double lx, double ly, const std::function<void(double, double)>& f) {
    for (int k = -4; k <= 4; ++k) f(lx + kPeriod * k, ly - 145.0 * k);
}

void Crowd(cairo_t* cr, Rng& rng) {
    static const uint32_t shirts[] = {pal::Red, pal::Blue, pal::Yellow, pal::Teal, pal::Pink,
                                      pal::Orange, pal::Purple, 0xFFFFFF};
    static const uint32_t hair[] = {0x3A2414, 0x7A3E1C, 0xE8C060, 0x1E1E1E, 0xB04A20};
    const int perRow = 26;
    for (double u = kUTiersTop + 8; u < kUWallTop - 10; u += kTier) {
        for (int i = 0; i < perRow; ++i) {
            double lx = (i + 0.5) * kPeriod / perRow + rng.Uniform(-1.5, 1.5);
            double ly = u + 85 - lx / 2 + rng.Uniform(-1.0, 1.0);
            uint32_t sc = shirts[rng.Int(0, 7)], skin = rng.Int(0, 3) == 0 ? 0x9A6040 : pal::Skin;
            uint32_t hc = hair[rng.Int(0, 4)];
            bool wave = rng.Int(0, 7) == 0;
            if (std::fabs(Mod(lx - 85, kAisleEvery) - kAisleEvery / 2) < kAisleHalf + 4) continue;
            AtRepeats(lx, ly, [&](double x, double y) {
                RoundRect(cr, x - 5, y + 2, 10, 9, 3);
                SetColor(cr, sc);
                cairo_fill(cr);
                cairo_arc(cr, x, y, 4.2, 0, 2 * M_PI);
                SetColor(cr, skin);
                cairo_fill(cr);
                cairo_arc(cr, x, y - 1.8, 4.3, M_PI, 2 * M_PI);
                SetColor(cr, hc);
                cairo_fill(cr);
                if (wave) {
                    cairo_move_to(cr, x + 4, y + 4);
                    cairo_line_to(cr, x + 8, y - 5);
                    SetColor(cr, pal::Skin);
                    cairo_set_line_width(cr, 2.2);
                    cairo_stroke(cr);
                }
            });
        }
    }
}

void BoardLettering(cairo_t* cr) {
    // One text per board, sheared along the run direction like the boards.
    SetFont(cr, FACE_COMIC_BOLD, 19);
    const char* texts[2] = {"ZANDERLY", "GO GO GO!"};
    const uint32_t fills[2] = {pal::Yellow, pal::Red};
    const uint32_t lines[2] = {pal::Ink, pal::Ink};
    const double u = kUWallBottom - 8;
    for (int b = 0; b < 2; ++b) {
        // The board's middle: s + u = lx - 85 at a quarter and three quarters
        // of the repeat.
        double lx = 85 + kPeriod / 4 + b * kPeriod / 2, ly = u + 85 - lx / 2;
        AtRepeats(lx, ly, [&](double x, double y) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_matrix_t m;
            cairo_matrix_init(&m, 1, -0.5, 0, 1, 0, 0);
            cairo_transform(cr, &m);
            OutlinedText(cr, texts[b], 0, 0, 0.5, fills[b], lines[b], 1.5);
            cairo_restore(cr);
        });
    }
}

void Tufts(cairo_t* cr, Rng& rng) {
    for (int i = 0; i < 90; ++i) {
        double lx = rng.Uniform(0, kPeriod);
        double u = rng.Uniform(0, 1) < 0.3 ? rng.Uniform(kUWallBottom + 6, kUKerbFar - 12)
                                           : rng.Uniform(kUKerbNear + 12, kUBandBottom - 40);
        double ly = u + 85 - lx / 2;
        AtRepeats(lx, ly, [&](double x, double y) {
            cairo_move_to(cr, x - 3, y + 2);
            cairo_line_to(cr, x - 1, y - 4);
            cairo_move_to(cr, x, y + 2);
            cairo_line_to(cr, x + 1, y - 5);
            cairo_move_to(cr, x + 3, y + 2);
            cairo_line_to(cr, x + 3.5, y - 3);
            SetColor(cr, pal::GrassDark);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        });
    }
    for (int i = 0; i < 140; ++i) {
        double lx = rng.Uniform(0, kPeriod);
        double u = rng.Uniform(kUKerbFar + 8, kUKerbNear - 8);
        if (LaneCoverage(u) > 0 || LaneCoverage(u - 2) > 0 || LaneCoverage(u + 2) > 0) continue;
        double ly = u + 85 - lx / 2;
        uint32_t c = (i & 1) ? Lighten(pal::Track, 0.12) : pal::TrackDark;
        AtRepeats(lx, ly, [&](double x, double y) {
            cairo_arc(cr, x, y, 1.1, 0, 2 * M_PI);
            SetColor(cr, c, 0.7);
            cairo_fill(cr);
        });
    }
}

void MakeBand(Output& out) {
    Image im(kBandW, kBandH);
    cairo_set_operator(im.Cr(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(im.Cr());
    cairo_set_operator(im.Cr(), CAIRO_OPERATOR_OVER);
    cairo_surface_flush(im.Surface());
    for (int y = 0; y < kBandH; ++y) {
        for (int x = 0; x < kBandW; ++x) {
            double lx = x + 0.5, ly = y + 0.5;
            double u = ly + lx / 2 - 85, s = lx / 2 - ly;
            if (u < kUBandTop - 0.5 || u > kUBandBottom + 0.5) continue;
            double a = Smooth(kUBandTop - 0.5, kUBandTop + 0.5, u) *
                       (1 - Smooth(kUBandBottom - 0.5, kUBandBottom + 0.5, u));
            PutPixel(im, x, y, BandAt(s, u), a);
        }
    }
    cairo_surface_mark_dirty(im.Surface());
    Rng rng(0x5EED0002);
    Crowd(im.Cr(), rng);
    BoardLettering(im.Cr());
    Rng tufts(0x5EED0001);
    Tufts(im.Cr(), tufts);
    // Shapes drawn at every repeat can still differ by a rounding step from
    // copy to copy; copying the first repeat over the others makes the
    // overlapping copies the game cuts down show exactly the same pixels.
    cairo_surface_flush(im.Surface());
    unsigned char* d = cairo_image_surface_get_data(im.Surface());
    const int stride = cairo_image_surface_get_stride(im.Surface());
    for (int x = (int)kPeriod; x < kBandW; ++x)
        for (int y = 0; y + 145 < kBandH; ++y)
            std::memcpy(d + (size_t)y * stride + (size_t)x * 4, d + (size_t)(y + 145) * stride + (size_t)(x - kPeriod) * 4, 4);
    cairo_surface_mark_dirty(im.Surface());
    // The band's only edge on screen is its top, against the roof's shadow.
    KeyMode km;
    km.matte = kUnderRoof;
    km.threshold = 0.5;
    out.WriteTga("Data/Surfaces/Run/Grass.tga", im, km);
}

void Floodlight(cairo_t* cr, double x, double base, double top) {
    // A lattice mast from the roof up to a bank of lamps.
    cairo_move_to(cr, x - 4, base);
    cairo_line_to(cr, x - 1.5, top + 10);
    cairo_line_to(cr, x + 1.5, top + 10);
    cairo_line_to(cr, x + 4, base);
    cairo_close_path(cr);
    FillStroke(cr, 0x9AA0B8, pal::Ink, 1.6);
    for (double y = base - 8; y > top + 14; y -= 9) {
        cairo_move_to(cr, x - 3, y);
        cairo_line_to(cr, x + 3, y - 6);
    }
    SetColor(cr, pal::Ink, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, x, top + 6, 26, 0, 2 * M_PI);
    cairo_pattern_t* glow = cairo_pattern_create_radial(x, top + 6, 4, x, top + 6, 26);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.85, 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 0.85, 0);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    RoundRect(cr, x - 16, top - 3, 32, 18, 3);
    FillStroke(cr, 0x5A5F78, pal::Ink, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) {
            cairo_arc(cr, x - 10.5 + c * 7, top + 2 + r * 7, 2.6, 0, 2 * M_PI);
            SetColor(cr, 0xFFFBD8);
            cairo_fill(cr);
        }
}

void MakeBackground(Output& out) {
    // Drawn at (0, 65) without colour key; picture y = screen y - 65. Its
    // rows reach just below where the band's top edge meets the left edge of
    // the screen, the band covers everything further down.
    const int W = 800, oy = 65, H = (int)kUBandTop + 6 - oy;
    Image im(W, H);
    cairo_t* cr = im.Cr();
    cairo_translate(cr, 0, -oy);
    auto diag = [&](double u0, double u1) {  // region u0 <= y + x/2 < u1
        cairo_new_path(cr);
        cairo_move_to(cr, -10, u0 + 5);
        cairo_line_to(cr, 810, u0 - 405);
        cairo_line_to(cr, 810, u1 - 405);
        cairo_line_to(cr, -10, u1 + 5);
        cairo_close_path(cr);
    };
    cairo_rectangle(cr, 0, oy, W, H);
    VGradient(cr, oy, oy + 150, pal::Sky, pal::SkyLight);
    cairo_fill(cr);
    Cloud(cr, 70, 92, 11);
    Cloud(cr, 215, 74, 8);
    Floodlight(cr, 48, kURoofTop - 24, 78);
    Floodlight(cr, 172, kURoofTop - 86, 68);
    // The roof: a light front edge, the roof face with its ribs, and the dark
    // underside the band's stand begins in.
    diag(kURoofTop, kURoofTop + 6);
    SetColor(cr, kRoofEdge);
    cairo_fill(cr);
    diag(kURoofTop + 6, kUBandTop - 8);
    SetColor(cr, kRoof);
    cairo_fill(cr);
    for (double x = -40; x < 820; x += 36) {
        double u = kURoofTop + 6;
        cairo_move_to(cr, x, u - x / 2);
        cairo_line_to(cr, x + 10, kUBandTop - 8 - (x + 10) / 2);
    }
    SetColor(cr, Darken(kRoof, 0.3));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    diag(kURoofTop, kURoofTop + 1.5);
    SetColor(cr, pal::Ink);
    cairo_fill(cr);
    diag(kUBandTop - 8, 2000);
    SetColor(cr, kUnderRoof);
    cairo_fill(cr);
    KeyMode km;
    km.opaque = true;
    out.WriteTga("Data/Surfaces/Run/Track.tga", im, km);
}

}  // namespace

void MakeStadium(Output& out) {
    MakeBackground(out);
    MakeBand(out);
}

}  // namespace assets
