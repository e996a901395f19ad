/*
 * Wraps a cairo surface and its context in Image and offers colour mixing, a seeded random
 * generator, and shape, gradient and text helpers that draw on any cairo context. RoundRect and
 * Star only add to the current path, the gradient helpers only set the source, and the caller or a
 * helper such as FillStroke or Panel then paints. Text needs SetFont first, because measuring and
 * drawing both use the font held by the context. Font faces are loaded on first use into one cache
 * shared by the whole process, which ShutdownFonts releases.
 */
#include "tools/assets/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace assets {

static double Ch(uint32_t c, int shift) { return ((c >> shift) & 0xFF) / 255.0; }

// Each channel is blended on its own and rounded: black and white at t = 0.5 give 127.5, hence 128
// and 0x808080. Keep t within 0..1, because a result outside 0..255 would spill into the
// neighbouring channels.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
    uint32_t r = 0;
    for (int s = 0; s <= 16; s += 8) {
        double v = Ch(a, s) * (1 - t) + Ch(b, s) * t;
        r |= (uint32_t)std::lround(v * 255.0) << s;
    }
    return r;
}
uint32_t Lighten(uint32_t c, double t) { return Mix(c, 0xFFFFFF, t); }
uint32_t Darken(uint32_t c, double t) { return Mix(c, 0x000000, t); }

Image::Image(int w, int h) : m_nW(w), m_nH(h) {
    // A new ARGB32 surface starts fully transparent, so whatever a recipe leaves undrawn stays
    // see-through.
    m_pSurf = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    m_pCr = cairo_create(m_pSurf);
    cairo_set_antialias(m_pCr, CAIRO_ANTIALIAS_GOOD);
    cairo_set_line_join(m_pCr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_pCr, CAIRO_LINE_CAP_ROUND);
}

Image::Image(Image&& o) noexcept : m_nW(o.m_nW), m_nH(o.m_nH), m_pSurf(o.m_pSurf), m_pCr(o.m_pCr) {
    // The moved-from image gives up both handles, so its destructor releases nothing and it can no
    // longer be drawn on.
    o.m_pSurf = nullptr;
    o.m_pCr = nullptr;
}

Image::~Image() {
    if (m_pCr) cairo_destroy(m_pCr);
    if (m_pSurf) cairo_surface_destroy(m_pSurf);
}

uint32_t Image::At(int x, int y) {
    // Flushing makes cairo finish pending drawing before the pixel memory is read directly. x and
    // y must lie inside the picture.
    cairo_surface_flush(m_pSurf);
    const unsigned char* d = cairo_image_surface_get_data(m_pSurf);
    int stride = cairo_image_surface_get_stride(m_pSurf);
    uint32_t v;
    // Rows are found by stride, which may exceed four bytes times the width.
    std::memcpy(&v, d + (size_t)y * stride + (size_t)x * 4, 4);
    return v;
}

void Image::Blit(Image& src, int x, int y) {
    // The save and restore keep the caller's source colour or pattern; the clip and transform in
    // force still apply to the copy.
    cairo_save(m_pCr);
    cairo_set_source_surface(m_pCr, src.Surface(), x, y);
    cairo_paint(m_pCr);
    cairo_restore(m_pCr);
}

uint32_t Rng::Next() {
    // The shifts and XORs never turn a non-zero state into zero, and zero would repeat forever;
    // that is why the constructor replaces a zero seed with 1.
    m_n ^= m_n << 13;
    m_n ^= m_n >> 17;
    m_n ^= m_n << 5;
    return m_n;
}
double Rng::Uniform(double a, double b) { return a + (b - a) * (Next() / 4294967296.0); }
// b must not be less than a. Int(1, 6) takes the remainder by 6, giving 0..5, and adds 1.
int Rng::Int(int a, int b) { return a + (int)(Next() % (uint32_t)(b - a + 1)); }

void SetColor(cairo_t* cr, uint32_t rgb, double a) {
    cairo_set_source_rgba(cr, Ch(rgb, 16), Ch(rgb, 8), Ch(rgb, 0), a);
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // The radius is held to half the shorter side so that the corner arcs cannot cross: a 40 by 20
    // box asked for 15 gets 10.
    r = std::min(r, std::min(w, h) / 2);
    // A fresh sub-path stops cairo from joining the first arc to an earlier point, so several
    // shapes can be gathered before one fill.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void FillStroke(cairo_t* cr, uint32_t fill, uint32_t line, double width) {
    SetColor(cr, fill);
    if (width > 0) {
        // The path is kept for the stroke, which is centred on the edge and so covers half its
        // width of the fill.
        cairo_fill_preserve(cr);
        SetColor(cr, line);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

static void Gradient(cairo_t* cr, cairo_pattern_t* p, uint32_t c0, uint32_t c1) {
    cairo_pattern_add_color_stop_rgb(p, 0, Ch(c0, 16), Ch(c0, 8), Ch(c0, 0));
    cairo_pattern_add_color_stop_rgb(p, 1, Ch(c1, 16), Ch(c1, 8), Ch(c1, 0));
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern after cairo_set_source, so only the
    // creator's reference is dropped here.
    cairo_pattern_destroy(p);
}

void VGradient(cairo_t* cr, double y0, double y1, uint32_t c0, uint32_t c1) {
    Gradient(cr, cairo_pattern_create_linear(0, y0, 0, y1), c0, c1);
}
void HGradient(cairo_t* cr, double x0, double x1, uint32_t c0, uint32_t c1) {
    Gradient(cr, cairo_pattern_create_linear(x0, 0, x1, 0), c0, c1);
}

void Star(cairo_t* cr, double cx, double cy, double r0, double r1, int points, double rot) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Subtracting a quarter turn points the first tip straight up. Tips at r0 alternate with
        // notches at r1; five points make ten corners 36 degrees apart.
        double a = rot - M_PI / 2 + i * M_PI / points;
        double r = (i & 1) ? r1 : r0;
        if (i == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void Cloud(cairo_t* cr, double cx, double cy, double s) {
    static const double k[][3] = {{-1.1, 0.15, 0.55}, {-0.45, -0.25, 0.75}, {0.35, -0.35, 0.8},
                                  {1.05, 0.05, 0.6},  {0.0, 0.25, 0.6}};
    cairo_new_path(cr);
    for (auto& c : k) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx + c[0] * s, cy + c[1] * s, c[2] * s, 0, 2 * M_PI);
    }
    // With the winding rule the overlapping circles fill as one body; even-odd would punch holes
    // where two overlap. The rule stays set on the context afterwards.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    SetColor(cr, 0xFFFFFF, 0.95);
    cairo_fill(cr);
}

void Panel(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t top,
           uint32_t bottom, double line) {
    RoundRect(cr, x, y, w, h, r);
    VGradient(cr, y, y + h, top, bottom);
    cairo_fill_preserve(cr);
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    // The shine: a soft white band over the upper third.
    cairo_save(cr);
    // The band is inset by one and a half line widths so that it stays clear of the ink outline,
    // and its radius shrinks to follow the corner.
    RoundRect(cr, x + line * 1.5, y + line * 1.5, w - line * 3, h * 0.42, std::max(1.0, r - line));
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.05);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

namespace {
// Both arrays are indexed by the FontFace value, so their size, and the loop in ShutdownFonts,
// must grow with that enum.
struct FaceCache {
    FT_Library lib = nullptr;
    cairo_font_face_t* faces[5] = {};
    FT_Face ft[5] = {};
};
FaceCache g_Faces;

const char* FacePath(FontFace f) {
    switch (f) {
    case FACE_COMIC_BOLD: return "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";
    case FACE_COMIC_REGULAR: return "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf";
    case FACE_DEJAVU_BOLD: return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    case FACE_DEJAVU_SANS: return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    case FACE_DEJAVU_MONO_BOLD: return "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
    }
    return "";
}
}  // namespace

void SetFont(cairo_t* cr, FontFace face, double size) {
    if (!g_Faces.lib && FT_Init_FreeType(&g_Faces.lib) != 0) {
        std::fprintf(stderr, "zanderly-assets: FreeType did not start\n");
        std::exit(1);
    }
    if (!g_Faces.faces[face]) {
        if (FT_New_Face(g_Faces.lib, FacePath(face), 0, &g_Faces.ft[face]) != 0) {
            std::fprintf(stderr, "zanderly-assets: font %s is missing (install fonts-comic-neue "
                                 "and fonts-dejavu-core)\n", FacePath(face));
            std::exit(1);
        }
        // The cairo face goes on using the FreeType face beneath it, so ft[face] must stay open as
        // long as cairo may draw with it.
        g_Faces.faces[face] = cairo_ft_font_face_create_for_ft_face(g_Faces.ft[face], 0);
    }
    cairo_set_font_face(cr, g_Faces.faces[face]);
    cairo_set_font_size(cr, size);
    // Hinting off: glyph shapes then depend on the outlines only, not on the
    // hinter's version, and the output stays the same from build to build.
    cairo_font_options_t* o = cairo_font_options_create();
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
}

void ShutdownFonts() {
    for (int i = 0; i < 5; ++i) {
        if (g_Faces.faces[i]) cairo_font_face_destroy(g_Faces.faces[i]);
        // An emptied slot makes a later SetFont load the face again, and a second shutdown finds
        // nothing to release.
        g_Faces.faces[i] = nullptr;
    }
    // The FT faces are owned by cairo's face once created; cairo keeps them
    // alive in its cache, so the library is left to process exit.
}

static const uint16_t kHi[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

unsigned UnicodeFromCp1252(unsigned char c) {
    // Only 0x80 to 0x9F differ from Unicode, so the table is indexed from 0x80; the other bytes
    // are their own code points.
    if (c >= 0x80 && c < 0xA0) return kHi[c - 0x80];
    return c;
}

bool HasGlyph(FontFace face, unsigned unicode) {
    Image probe(1, 1);
    // SetFont is called here to make sure the FreeType face is loaded before it is queried; the
    // one-pixel picture merely supplies a context.
    SetFont(probe.Cr(), face, 10);
    return unicode != 0 && FT_Get_Char_Index(g_Faces.ft[face], unicode) != 0;
}

std::string Utf8FromCp1252(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        unsigned u = UnicodeFromCp1252(c);
        // Bytes without a character are dropped, so the output can hold fewer characters than the
        // input.
        if (u == 0) continue;
        if (u < 0x80) {
            out += (char)u;
        } else if (u < 0x800) {
            // Two-byte form: 0xFC becomes 0xC3 0xBC.
            out += (char)(0xC0 | (u >> 6));
            out += (char)(0x80 | (u & 0x3F));
        } else {
            // Three-byte form: 0x80 maps to U+20AC and becomes 0xE2 0x82 0xAC.
            out += (char)(0xE0 | (u >> 12));
            out += (char)(0x80 | ((u >> 6) & 0x3F));
            out += (char)(0x80 | (u & 0x3F));
        }
    }
    return out;
}

double TextWidth(cairo_t* cr, const std::string& utf8) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, utf8.c_str(), &e);
    // The advance is how far the pen moves, so trailing spaces count, unlike in the ink width.
    return e.x_advance;
}

void OutlinedText(cairo_t* cr, const std::string& utf8, double x, double y, double align,
                  uint32_t fill, uint32_t line, double outline, double shadow) {
    double w = TextWidth(cr, utf8);
    // Text 100 wide at x = 400 with align 0.5 starts at 350.
    double x0 = x - w * align;
    cairo_save(cr);
    if (shadow > 0) {
        cairo_move_to(cr, x0 + shadow, y + shadow);
        cairo_text_path(cr, utf8.c_str());
        if (outline > 0) {
            cairo_set_line_width(cr, outline * 2);
            SetColor(cr, line, 0.45);
            cairo_stroke_preserve(cr);
        }
        SetColor(cr, line, 0.45);
        cairo_fill(cr);
    }
    cairo_move_to(cr, x0, y);
    cairo_text_path(cr, utf8.c_str());
    if (outline > 0) {
        // The stroke is centred on the glyph edge and the fill then covers its inner half, so
        // doubling the width leaves the requested outline outside.
        cairo_set_line_width(cr, outline * 2);
        SetColor(cr, line);
        cairo_stroke_preserve(cr);
    }
    SetColor(cr, fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace assets
