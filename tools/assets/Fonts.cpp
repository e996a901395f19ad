// The bitmap fonts. Each glyph is baked into a cell of the font's
// height and of the glyph's advance (plus the outline), in rows of one
// picture. The normal and message fonts are keyed on pure green; the score
// font keeps the engine's default key of 0, so its background is black.
#include "tools/assets/Recipes.h"

#include <cmath>

namespace assets {

namespace {

struct FontStyle {
    const char* name;
    FontFace face;
    double size;      // em size in pixels
    double outline;   // ink outline width in pixels (0: none)
    uint32_t top, bottom;  // fill gradient
    uint32_t line;
    uint32_t key;     // transparent colour of the picture
    int extraSpacing; // pixels added to every advance
};

void BakeFont(Output& out, const FontStyle& st) {
    Image probe(4, 4);
    cairo_t* pc = probe.Cr();
    SetFont(pc, st.face, st.size);
    cairo_font_extents_t fe;
    cairo_font_extents(pc, &fe);
    const int pad = (int)std::ceil(st.outline) + 1;
    const int height = (int)std::ceil(fe.ascent + fe.descent) + 2 * pad;
    const double baseline = pad + fe.ascent;

    struct Cell {
        unsigned code;
        int w;
        std::string utf8;
    };
    std::vector<Cell> cells;
    for (unsigned c = 32; c <= 255; ++c) {
        unsigned u = UnicodeFromCp1252((unsigned char)c);
        if (u == 0 || c == 0x7F || (c != 0xA0 && !HasGlyph(st.face, u))) continue;
        if (c == 0xA0) u = 0x20;  // no-break space draws as a space
        std::string s = Utf8FromCp1252(std::string(1, (char)c));
        if (c == 0xA0) s = " ";
        double adv = TextWidth(pc, s);
        // The outline may reach a pixel or two into the neighbour's cell; the
        // glyphs then sit as close as the face's own spacing.
        int w = (int)std::lround(adv + st.outline) + st.extraSpacing;
        if (c == 32 || c == 0xA0) w = (int)std::lround(adv) + st.extraSpacing;
        cells.push_back({c, std::max(2, w), s});
    }

    const int sheetW = 512;
    int x = 0, y = 0;
    std::vector<Output::Glyph> glyphs;
    for (const Cell& c : cells) {
        if (x + c.w > sheetW) {
            x = 0;
            y += height + 1;
        }
        glyphs.push_back({c.code, x, y, c.w});
        x += c.w + 1;
    }
    Image sheet(sheetW, y + height);
    cairo_t* cr = sheet.Cr();
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    SetFont(cr, st.face, st.size);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Output::Glyph& g = glyphs[i];
        if (cells[i].code == 32 || cells[i].code == 0xA0) continue;
        cairo_save(cr);
        cairo_rectangle(cr, g.x, g.y, g.w, height);
        cairo_clip(cr);
        cairo_move_to(cr, g.x + st.outline * 0.9, g.y + baseline);
        cairo_text_path(cr, cells[i].utf8.c_str());
        if (st.outline > 0) {
            SetColor(cr, st.line);
            cairo_set_line_width(cr, st.outline * 2);
            cairo_stroke_preserve(cr);
        }
        VGradient(cr, g.y + pad + fe.ascent * 0.15, g.y + baseline, st.top, st.bottom);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    KeyMode km;
    km.key = st.key;
    km.matte = st.outline > 0 ? st.line : 0x000000;
    km.threshold = st.outline > 0 ? 0.4 : 0.3;
    std::string base = std::string("Data/Fonts/") + st.name;
    out.WriteTga(base + ".tga", sheet, km);
    out.WriteFont(base + ".fnt", height, base + ".tga", glyphs);
}

}  // namespace

void MakeFonts(Output& out) {
    out.SetFamily("fonts");
    // Body text: names, tables, the head-up display. A thin ink outline keeps
    // it readable on the red name fields and on the black bottom bar alike.
    BakeFont(out, {"IngNorm", FACE_COMIC_BOLD, 23, 1.6, 0xFFFFFF, 0xFFF1C4, pal::Ink, kKeyGreen, 0});
    // Captions, scroller and event messages: big, warm, thickly outlined.
    BakeFont(out, {"IngMsg", FACE_COMIC_BOLD, 38, 3.2, 0xFFF36B, 0xFF9A1F, pal::Ink, kKeyGreen, 0});
    // The top display's clock and score: bright digits on black, keyed on black.
    // The upload dialog's texts and the server's pages on light ground:
    // plain, bold and the links' dark blue.
    BakeFont(out, {"IngPage", FACE_DEJAVU_SANS, 14, 0, 0x1A1A1A, 0x1A1A1A, 0x000000, kKeyGreen, 0});
    BakeFont(out, {"IngPageB", FACE_DEJAVU_BOLD, 14, 0, 0x1A1A1A, 0x1A1A1A, 0x000000, kKeyGreen, 0});
    BakeFont(out, {"IngLink", FACE_DEJAVU_SANS, 14, 0, 0x0000C0, 0x0000C0, 0x000000, kKeyGreen, 0});
    BakeFont(out, {"IngScore", FACE_DEJAVU_MONO_BOLD, 25, 0, 0xFFF7B0, 0xFFC61A, 0x000000, 0x000000, 0});
}

}  // namespace assets
