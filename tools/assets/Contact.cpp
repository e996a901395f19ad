/*
 * Reads generated sprites, fonts, pictures and sounds back from the output folder and draws them
 * onto PNG sheets for checking by eye. Descriptions are split into tokens and parsed into surfaces
 * and frames, each surface's TGA becomes an Image, and DrawFrame copies single frames out of it.
 * On top of that sit a sheet of every frame in a family, mock-ups of the sprint and of the menu
 * screens, and a waveform sheet. The files must therefore be written before these functions run.
 * The mock-ups address frames by fixed index, so they depend on the frame order in the sprites.
 */
#include "tools/assets/Contact.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace assets {

namespace {

// A file that cannot be opened gives an empty string; ReadDescription and ReadTga turn that into
// false through their size checks.
std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Blanks and round brackets both separate tokens and are dropped, so "(1 2)" yields "1" and "2".
// Braces do not separate: they must stand apart from their neighbours to become tokens of their
// own.
std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> t;
    std::string cur;
    bool comment = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (comment) {
            if (c == '\n') comment = false;
            continue;
        }
        // A comment starts only where a token would start, so a double slash inside a token, as in
        // "a//b", stays part of it.
        if (cur.empty() && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            comment = true;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(' || c == ')') {
            if (!cur.empty()) t.push_back(cur), cur.clear();
        } else {
            cur += c;
        }
    }
    // The last token may end with the text, without a separator after it.
    if (!cur.empty()) t.push_back(cur);
    return t;
}

}  // namespace

// Expects the keyword, one token that is passed over, a number (the line height for a font, the
// frame rate for a sprite) and an opening brace, followed by the surface blocks. On false, out may
// already be partly filled.
bool ReadDescription(const std::string& path, SprFile& out) {
    std::vector<std::string> t = Tokens(Slurp(path));
    if (t.size() < 4) return false;
    bool font = t[0] == "font";
    if (!font && t[0] != "sprite") return false;
    if (font)
        out.height = std::atoi(t[2].c_str());
    else
        out.fps = std::atof(t[2].c_str());
    size_t i = 3;
    if (t[i++] != "{") return false;
    while (i < t.size() && t[i] == "surface") {
        SprSurface s;
        s.tga = t[i + 1];
        i += 2;
        if (i >= t.size() || t[i++] != "{") return false;
        while (i < t.size() && t[i] != "}") {
            Frame f;
            // A font frame has four tokens: the character code in hex, then x, y and width. With a
            // font height of 24, "41 10 20 12" gives hy = 65 and a 12 by 24 cell at 10, 20. The
            // code is kept in hy, where FontLine and FontLeft look for it.
            if (font) {
                if (i + 4 > t.size()) return false;
                f.hy = (int)std::strtoul(t[i].c_str(), nullptr, 16);
                f.x = std::atoi(t[i + 1].c_str());
                f.y = std::atoi(t[i + 2].c_str());
                f.w = std::atoi(t[i + 3].c_str());
                f.h = out.height;
                i += 4;
            } else {
                // A sprite frame needs six decimal tokens; a list cut short is refused rather than
                // read past its end.
                if (i + 6 > t.size()) return false;
                f.x = std::atoi(t[i].c_str());
                f.y = std::atoi(t[i + 1].c_str());
                f.w = std::atoi(t[i + 2].c_str());
                f.h = std::atoi(t[i + 3].c_str());
                f.hx = std::atoi(t[i + 4].c_str());
                f.hy = std::atoi(t[i + 5].c_str());
                i += 6;
            }
            s.frames.push_back(f);
        }
        // Steps over the brace that closes the surface block.
        ++i;
        out.surfaces.push_back(s);
    }
    return !out.surfaces.empty();
}

// The picture is allocated only once all checks have passed, so on false out is untouched; on true
// the caller owns it and must delete it.
bool ReadTga(const std::string& path, Image*& out, uint32_t key) {
    std::string b = Slurp(path);
    // Accepts only uncompressed true-colour data (type 2) at 24 bits per pixel, after a header of
    // 18 bytes.
    if (b.size() < 18 || b[2] != 2 || (unsigned char)b[16] != 24) return false;
    int w = (unsigned char)b[12] | ((unsigned char)b[13] << 8);
    int h = (unsigned char)b[14] | ((unsigned char)b[15] << 8);
    // Byte 0 gives the length of the optional ID field that sits between the header and the
    // pixels.
    size_t off = 18 + (unsigned char)b[0];
    if (b.size() < off + (size_t)w * h * 3) return false;
    out = new Image(w, h);
    cairo_surface_flush(out->Surface());
    unsigned char* d = cairo_image_surface_get_data(out->Surface());
    int stride = cairo_image_surface_get_stride(out->Surface());
    for (int y = 0; y < h; ++y) {
        // Rows are taken as stored from the bottom up: for a height of 100, row 0 of the picture
        // comes from row 99 of the file.
        const unsigned char* src = (const unsigned char*)b.data() + off + (size_t)(h - 1 - y) * w * 3;
        for (int x = 0; x < w; ++x) {
            // The file stores blue, green, red, so the first byte lands in the lowest bits and the
            // sum reads 0xRRGGBB, the same form as key.
            uint32_t rgb = src[x * 3] | (src[x * 3 + 1] << 8) | (src[x * 3 + 2] << 16);
            // The key colour becomes fully transparent. All other pixels are opaque, so their
            // premultiplied value equals the plain colour.
            uint32_t v = rgb == key ? 0 : (0xFF000000u | rgb);
            std::memcpy(d + (size_t)y * stride + x * 4, &v, 4);
        }
    }
    // Cairo must be told that the pixels were changed behind its back, or it may go on using stale
    // contents.
    cairo_surface_mark_dirty(out->Surface());
    return true;
}

namespace {

void Checker(cairo_t* cr, double x, double y, double w, double h) {
    for (int j = 0; j * 8 < h; ++j)
        for (int i = 0; i * 8 < w; ++i) {
            // The last column and row are cut to the area: a width of 20 gives cells of 8, 8 and
            // 4.
            cairo_rectangle(cr, x + i * 8, y + j * 8, std::min(8.0, w - i * 8), std::min(8.0, h - j * 8));
            SetColor(cr, ((i + j) & 1) ? 0xD8D8D8 : 0xF4F4F4);
            cairo_fill(cr);
        }
}

// pics[i] is the picture of spr.surfaces[i]; Load fills both in the same order, and the pointers
// free the pictures.
struct Loaded {
    SprFile spr;
    std::vector<std::unique_ptr<Image>> pics;
};

bool Load(const std::string& root, const std::string& rel, Loaded& l) {
    if (!ReadDescription(root + "/" + rel, l.spr)) return false;
    // Black is the transparent colour for paths containing "IngScore"; the rest use the green key.
    uint32_t key = rel.find("IngScore") != std::string::npos ? 0 : kKeyGreen;
    for (auto& s : l.spr.surfaces) {
        Image* im = nullptr;
        if (!ReadTga(root + "/" + s.tga, im, key)) return false;
        // Ownership passes to l at once, so pictures already read are freed with it if a later one
        // fails.
        l.pics.emplace_back(im);
    }
    return true;
}

void DrawFrame(cairo_t* cr, Image& pic, const Frame& f, double x, double y) {
    cairo_save(cr);
    // The clip limits painting to the frame's own rectangle, since the source is the entire
    // surface with its neighbouring frames.
    cairo_rectangle(cr, x, y, f.w, f.h);
    cairo_clip(cr);
    // Shifts the surface so that the frame's corner lands on x, y: a frame at f.x = 64 drawn at x
    // = 100 puts the surface's left edge at 36.
    cairo_set_source_surface(cr, pic.Surface(), x - f.x, y - f.y);
    // Nearest-pixel sampling keeps frames sharp and stops neighbouring frames from bleeding in
    // when the context is scaled. It must follow the source call, as it changes that very pattern.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace

bool WriteContactSheet(const Output& out, const std::string& family, const std::string& png) {
    auto it = out.Families().find(family);
    if (it == out.Families().end()) return false;
    const int sheetW = 1600;
    // First pass: layout height.
    std::vector<Loaded> all(it->second.size());
    // A cairo surface cannot grow, so this pass only records positions and adds up y; drawing
    // starts once the height is known.
    int y = 10;
    struct Placed {
        size_t item;
        size_t surf, frame;
        int x, y;
    };
    std::vector<Placed> placed;
    std::vector<std::pair<int, std::string>> labels;
    for (size_t n = 0; n < it->second.size(); ++n) {
        if (!Load(out.Root(), it->second[n], all[n])) {
            std::fprintf(stderr, "contact: cannot read %s\n", it->second[n].c_str());
            // An unreadable file is reported and left off the sheet, but its slot in all remains,
            // so the item indices stay right.
            continue;
        }
        char head[256];
        size_t frames = 0;
        for (auto& s : all[n].spr.surfaces) frames += s.frames.size();
        std::snprintf(head, sizeof head, "%s  (%zu frames, %.1f fps)", it->second[n].c_str(), frames,
                      all[n].spr.fps);
        labels.emplace_back(y, head);
        y += 22;
        // Only fonts set a height when parsed, so a positive one tells the two kinds apart.
        bool font = all[n].spr.height > 0;
        int x = 10, rowH = 0;
        for (size_t s = 0; s < all[n].spr.surfaces.size(); ++s) {
            for (size_t f = 0; f < all[n].spr.surfaces[s].frames.size(); ++f) {
                const Frame& fr = all[n].spr.surfaces[s].frames[f];
                // Large sprite frames are shown at half size: 1000 by 400 takes 500 by 200. The
                // drawing pass repeats this formula, and the two must agree or frames will
                // overlap.
                double k = (!font && (fr.w > 800 || fr.h > 700)) ? 0.5 : 1.0;
                int w = (int)(fr.w * k), h = (int)(fr.h * k);
                // Starts a new row below the tallest item of the current one when the frame would
                // cross the right margin.
                if (x + w > sheetW - 10) {
                    x = 10;
                    y += rowH + 6;
                    rowH = 0;
                }
                placed.push_back({n, s, f, x, y});
                x += w + (font ? 2 : 6);
                // The 14 extra pixels leave room for the frame number written under each sprite
                // frame.
                rowH = std::max(rowH, h + (font ? 0 : 14));
            }
        }
        y += rowH + 16;
    }
    Image sheet(sheetW, y + 10);
    cairo_t* cr = sheet.Cr();
    SetColor(cr, 0x404048);
    cairo_paint(cr);
    SetFont(cr, FACE_DEJAVU_SANS, 13);
    for (auto& l : labels) OutlinedText(cr, l.second, 10, l.first + 15, 0, 0xFFFFFF, 0, 0);
    for (auto& p : placed) {
        Loaded& l = all[p.item];
        const Frame& fr = l.spr.surfaces[p.surf].frames[p.frame];
        bool font = l.spr.height > 0;
        double k = (!font && (fr.w > 800 || fr.h > 700)) ? 0.5 : 1.0;
        Checker(cr, p.x, p.y, fr.w * k, fr.h * k);
        cairo_save(cr);
        // Moving first and scaling second lets the frame and its hot spot be drawn in the frame's
        // own pixels from 0, 0.
        cairo_translate(cr, p.x, p.y);
        cairo_scale(cr, k, k);
        DrawFrame(cr, *l.pics[p.surf], fr, 0, 0);
        if (!font) {
            // Hot spot cross where it is an anchor inside the frame.
            if (fr.hx >= 0 && fr.hx <= fr.w && fr.hy >= 0 && fr.hy <= fr.h && fr.w < 400) {
                cairo_move_to(cr, fr.hx - 4, fr.hy);
                cairo_line_to(cr, fr.hx + 4, fr.hy);
                cairo_move_to(cr, fr.hx, fr.hy - 4);
                cairo_line_to(cr, fr.hx, fr.hy + 4);
                SetColor(cr, 0x0000FF);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            }
        }
        cairo_restore(cr);
        if (!font) {
            SetFont(cr, FACE_DEJAVU_SANS, 10);
            char num[32];
            std::snprintf(num, sizeof num, "%zu", p.frame);
            OutlinedText(cr, num, p.x, p.y + fr.h * k + 11, 0, 0xFFFF80, 0, 0);
            // Puts back the size set before the loop.
            SetFont(cr, FACE_DEJAVU_SANS, 13);
        }
    }
    return cairo_surface_write_to_png(sheet.Surface(), png.c_str()) == CAIRO_STATUS_SUCCESS;
}

namespace {
void FontLine(cairo_t* cr, Loaded& font, const std::string& text, double cx, double y);
// FontLine centres its text, so the width is summed here and half of it added to x; FontLine takes
// the same half off again and the text starts at x. Characters the font lacks add nothing in
// either place.
void FontLeft(cairo_t* cr, Loaded& font, const std::string& text, double x, double y) {
    double w = 0;
    for (unsigned char ch : text)
        for (auto& f : font.spr.surfaces[0].frames)
            if ((unsigned)f.hy == ch) {
                w += f.w;
                break;
            }
    FontLine(cr, font, text, x + w / 2, y);
}

// The contest display over a scene, laid out as the game draws it.
bool DrawHud(cairo_t* sc, const std::string& r, int lit, int rate, int medal, bool keys) {
    // Each of these sprites and fonts is required, and one that cannot be read makes the function
    // return false before anything is drawn. Head.tga, further down, is simply left out when
    // unreadable.
    Loaded dt, db, pb, hearts, medals, score, norm, msg, sk;
    const std::string ui = "Data/Surfaces/UI/";
    if (!Load(r, "Data/Surfaces/Sprint/SP_Display_T.spr", dt) || !Load(r, ui + "Display_B.spr", db) ||
        !Load(r, ui + "Powerbar.spr", pb) || !Load(r, ui + "Hearts.spr", hearts) ||
        !Load(r, ui + "UI_Medals.spr", medals) || !Load(r, "Data/Fonts/IngScore.fnt", score) ||
        !Load(r, "Data/Fonts/IngNorm.fnt", norm) || !Load(r, "Data/Fonts/IngMsg.fnt", msg) ||
        !Load(r, "Data/Surfaces/Sprint/SP_Keys.spr", sk))
        return false;
    // For these sprites the hot spot holds the screen position of the frame, so it is passed as
    // the place to draw.
    auto inPlace = [&](Loaded& l, int i) {
        const Frame& f = l.spr.surfaces[0].frames[i];
        DrawFrame(sc, *l.pics[0], f, f.hx, f.hy);
    };
    // Full-width bands given as top, height and colour; the last one ends at 535 + 65 = 600, the
    // bottom of the screen.
    const struct {
        int y, h;
        uint32_t c;
    } bars[] = {{0, 20, 0}, {20, 27, 0x5D2200}, {47, 15, 0x963802}, {62, 3, 0x5D2200}, {535, 65, 0}};
    for (auto& b : bars) {
        cairo_rectangle(sc, 0, b.y, 800, b.h);
        SetColor(sc, b.c);
        cairo_fill(sc);
    }
    for (size_t i = 0; i < dt.spr.surfaces[0].frames.size(); ++i) inPlace(dt, (int)i);
    FontLeft(sc, score, "00:12.34", 11, 26);
    FontLeft(sc, score, "004250", 605, 26);
    for (size_t i = 0; i < db.spr.surfaces[0].frames.size(); ++i) inPlace(db, (int)i);
    // 0xFC is a single Windows-1252 byte. It is compared directly with the font's character codes,
    // so the text must not be turned into UTF-8 first.
    FontLeft(sc, norm, "J\xFCrgen", 100, 554);
    Image* head = nullptr;
    if (ReadTga(r + "/" + ui + "Head.tga", head)) {
        cairo_set_source_surface(sc, head->Surface(), 0, 518);
        cairo_paint(sc);
        // ReadTga handed over ownership. The context keeps its own reference to the surface it
        // last painted from, so deleting the Image here is fine.
        delete head;
    }
    // Odd and even values of lit pick between the two frames.
    inPlace(hearts, lit & 1);
    FontLeft(sc, norm, "142", 740, 554);
    inPlace(medals, medal);
    for (int i = 0; i < std::max(lit, rate); ++i) {
        int x = 247 + 30 * i;
        // Segments stand 30 pixels apart in three groups: 0 to 3 (x 247 to 337) use frame 0, 4 to
        // 7 frame 1, and the rest frame 2. Those from lit up to rate take the frame three further
        // on, so with lit 8 and rate 10 segments 8 and 9 use frame 5.
        int g = x < 367 ? 0 : x < 487 ? 1 : 2;
        const Frame& f = pb.spr.surfaces[0].frames[i < lit ? g : g + 3];
        DrawFrame(sc, *pb.pics[0], f, x, 554);
    }
    if (keys) {
        inPlace(sk, 5);
        FontLine(sc, msg, "Sprint", 400, 90);
    }
    return true;
}
}  // namespace

bool WriteSprintScene(const Output& out, const TrackLayout& lay, const std::string& png) {
    const std::string& r = out.Root();
    Image *track = nullptr, *grass = nullptr;
    if (!ReadTga(r + "/Data/Surfaces/Run/Track.tga", track) ||
        !ReadTga(r + "/Data/Surfaces/Run/Grass.tga", grass))
        return false;
    // From here on the pictures are freed on every way out, including the early returns below.
    std::unique_ptr<Image> t1(track), t2(grass);
    Loaded tiles, cycle, shadow, start, startShad, endHappy, stopS;
    const std::string d = "Data/Surfaces/Sprint/";
    if (!Load(r, d + "SP_Track_Tiles.spr", tiles) || !Load(r, d + "SP_Run_Cycle.spr", cycle) ||
        !Load(r, d + "SP_Run_Cycle_Shad.spr", shadow) || !Load(r, d + "SP_Run_Start_S.spr", start) ||
        !Load(r, d + "SP_Run_Start_S_Shad.spr", startShad) || !Load(r, d + "SP_End_Happy.spr", endHappy) ||
        !Load(r, d + "SP_Run_Stop_S.spr", stopS))
        return false;
    std::vector<std::string> tl = Tokens(Slurp(r + "/" + d + "SP_Track.tlm"));
    // Tokens 2 and 3 are used as the number of columns and rows of the tile map.
    int mw = std::atoi(tl[2].c_str()), mh = std::atoi(tl[3].c_str());
    std::vector<int> ids;
    // The number is the second token after "id"; the one between them is skipped. The ids are
    // collected row by row, in file order.
    for (size_t i = 0; i < tl.size(); ++i)
        if (tl[i] == "id" && i + 2 < tl.size()) ids.push_back(std::atoi(tl[i + 2].c_str()));
    const double F = lay.finishDistance, fin = F - 50;
    struct Shot {
        double dist, speed;
        Loaded *anim, *shad;
        int frame;
        bool end;
    };
    // Four moments of one run: the start, half way, shortly before the finish and after it. Each
    // gives distance, speed, runner, shadow, frame index and whether the end sprite is added.
    std::vector<Shot> shots = {{0, 0, &start, &startShad, 0, false},
                               {F * 0.5, 8, &cycle, &shadow, 3, false},
                               {fin - 10 * 12, 12, &cycle, &shadow, 7, false},
                               {fin + 200, 0, &stopS, &stopS, 7, true}};
    Image sheet(1600, 1200);
    cairo_t* cr = sheet.Cr();
    for (size_t k = 0; k < shots.size(); ++k) {
        Image scr(800, 600);
        cairo_t* sc = scr.Cr();
        SetColor(sc, 0x808080);
        cairo_paint(sc);
        cairo_set_source_surface(sc, track->Surface(), 0, 65);
        cairo_paint(sc);
        const Shot& s = shots[k];
        // The ground pattern repeats every 145 units of distance.
        int m = ((int)std::floor(s.dist)) % 145;
        for (int i = 0; i < 4; ++i) {
            // One unit of distance moves the grass 2 pixels right and 1 up. After 145 units that
            // is 290 and 145, exactly the offset between two copies, so the wrap of m does not
            // show.
            cairo_set_source_surface(sc, grass->Surface(), 2 * m - 940 + 290 * i, 385 - m - 145 * i);
            cairo_paint(sc);
        }
        // Speed sets the runner back along the same diagonal: at 12, sp is 120 and the hot spot
        // lands at x = 210, y = 479, against 450 and 359 at rest.
        int sp = (int)(s.speed * 10);
        auto drawAt = [&](Loaded& l, int f) {
            const Frame& fr = l.spr.surfaces[0].frames[f];
            DrawFrame(sc, *l.pics[0], fr, 2 * (225 - sp) - fr.hx, sp + 359 - fr.hy);
        };
        // The stopping shot names stopS as its own shadow to say that it has none. Shadows are
        // drawn before the tiles and the runner after them, so the tiles cover the shadow and the
        // runner stays on top.
        if (s.shad != &stopS) drawAt(*s.shad, s.frame);
        const Frame& f0 = tiles.spr.surfaces[0].frames[0];
        // The map moves with distance at the same 2 to 1 slope as the grass, so the two stay
        // locked together; at the finish distance its origin is -288, 230.
        int x0 = (int)std::floor(2 * (s.dist - F) + 172 - 460), y0 = (int)std::floor((F - s.dist) + 230);
        for (int rr = 0; rr < mh; ++rr)
            for (int c = 0; c < mw; ++c) {
                int id = ids[(size_t)rr * mw + c];
                // A negative id marks an empty cell.
                if (id < 0) continue;
                const Frame& fr = tiles.spr.surfaces[0].frames[id];
                // Each column goes 68 pixels right and 34 up. Rows step by what is left of the
                // first tile's size, so all tiles are expected to share that size.
                DrawFrame(sc, *tiles.pics[0], fr, x0 + c * 68 + rr * (f0.w - 68), y0 - 34 - 34 * c + rr * (f0.h - 34));
            }
        drawAt(*s.anim, s.frame);
        if (s.end) drawAt(endHappy, 6);
        // The display is drawn last, over the scene. The shot number also picks the medal frame,
        // and only the first shot shows the keys.
        if (!DrawHud(sc, r, (int)s.speed, (int)s.speed + 2, (int)k, k == 0)) return false;
        cairo_save(cr);
        // Lays the shots out two by two: number 3 goes to 800, 600.
        cairo_set_source_surface(cr, scr.Surface(), (k % 2) * 800, (k / 2) * 600);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    return cairo_surface_write_to_png(sheet.Surface(), png.c_str()) == CAIRO_STATUS_SUCCESS;
}

namespace {

// Draws one line of text with a baked font, centred on cx (as the game's
// DrawText does with its centring flag).
void FontLine(cairo_t* cr, Loaded& font, const std::string& text, double cx, double y) {
    // Gives null for a character the font lacks. Both loops below then skip it, so it takes no
    // width and the line stays centred.
    auto find = [&](unsigned char c) -> const Frame* {
        for (auto& f : font.spr.surfaces[0].frames)
            if ((unsigned)f.hy == c) return &f;
        return nullptr;
    };
    double w = 0;
    for (unsigned char c : text)
        if (const Frame* f = find(c)) w += f->w;
    double x = cx - w / 2;
    for (unsigned char c : text) {
        const Frame* f = find(c);
        if (!f) continue;
        Frame g = *f;
        g.hy = 0;
        // A space moves the pen but is not painted.
        if (c != ' ') DrawFrame(cr, *font.pics[0], g, x, y);
        x += f->w;
    }
}

}  // namespace

bool WriteShellScreens(const Output& out, const std::string& png) {
    const std::string r = out.Root(), ui = "Data/Surfaces/UI/";
    Loaded msg, norm;
    if (!Load(r, "Data/Fonts/IngMsg.fnt", msg) || !Load(r, "Data/Fonts/IngNorm.fnt", norm)) return false;
    // One row describes one menu screen. The items are frame indices into the ALL_Btn sprites, and
    // only buttons may be null; captions and scrollers use an empty string for none.
    struct Screen {
        const char* bg;
        const char* caption;
        const char* buttons;  // mode or sport sprite, or null
        std::vector<int> items;
        const char* scroller;
    };
    std::vector<Screen> screens = {
        {"MAIN_Bgrnd", "", nullptr, {0, 1, 2, 100}, "Welcome to Zanderly!"},
        {"HIGH_Bgrnd", "Choose a mode", "GAME_Btn", {3}, "Training"},
        {"SPORTS_Bgrnd", "Choose a sport", "SPORTS_Btn", {5, 3}, "Sprint"},
        {"HELP_Bgrnd_P1_Maxo", "", nullptr, {13, 3}, ""},
        {"AWARD_Bgrnd", "", nullptr, {18}, ""},
        {"MAIN_Bgrnd-K", "", nullptr, {0, 1, 2, 100}, "Hello kids!"},
    };
    Image sheet(1600, 1800);
    for (size_t k = 0; k < screens.size(); ++k) {
        const Screen& s = screens[k];
        Image scr(800, 600);
        cairo_t* cr = scr.Cr();
        SetColor(cr, 0xC40109);
        cairo_paint(cr);
        if (std::string(s.bg).find("HELP") == 0) {
            cairo_rectangle(cr, 0, 389, 800, 149);
            SetColor(cr, 0xE74605);
            cairo_fill(cr);
        }
        Loaded bg;
        if (!Load(r, ui + s.bg + ".spr", bg)) return false;
        // Here the place on screen is the frame's position on its surface less the hot spot: x 300
        // with hx 100 lands at 200. Frames of zero width are placeholders and are skipped.
        auto drawShell = [&](Loaded& l, int i) {
            const Frame& f = l.spr.surfaces[0].frames[i];
            if (f.w == 0) return;
            DrawFrame(cr, *l.pics[0], f, f.x - f.hx, f.y - f.hy);
        };
        drawShell(bg, 0);
        if (s.buttons) {
            Loaded nm, mo;
            if (!Load(r, ui + s.buttons + "_NM.spr", nm) || !Load(r, ui + s.buttons + "_MO.spr", mo)) return false;
            // Button 1 is taken from the _MO sprite to show the highlighted look beside the normal
            // ones; both sprites must list their frames in the same order.
            for (size_t i = 0; i < nm.spr.surfaces[0].frames.size(); ++i) drawShell(i == 1 ? mo : nm, (int)i);
        }
        if (std::string(s.bg) == "AWARD_Bgrnd") {
            // The black bars go over the background, so this has to come after drawShell(bg, 0).
            cairo_rectangle(cr, 0, 0, 800, 65);
            cairo_rectangle(cr, 0, 535, 800, 65);
            SetColor(cr, 0);
            cairo_fill(cr);
            FontLine(cr, msg, "The champion", 400, 80);
            FontLine(cr, norm, "J\xFCrgen Jumper  5230", 400, 470);
        }
        if (*s.caption) FontLine(cr, msg, s.caption, 400, 15);
        if (*s.scroller) FontLine(cr, msg, s.scroller, 400, 430);
        if (std::string(s.bg) == "HIGH_Bgrnd" && !s.buttons) {}
        Loaded btnNm, btnMo;
        if (!Load(r, ui + "ALL_Btn_NM.spr", btnNm) || !Load(r, ui + "ALL_Btn_MO.spr", btnMo)) return false;
        // The first item listed is drawn highlighted, the others normal.
        for (size_t i = 0; i < s.items.size(); ++i) drawShell(i == 0 ? btnMo : btnNm, s.items[i]);
        cairo_save(sheet.Cr());
        // Two screens to a row: number 5 goes to 800, 1200, filling the 1800 pixel sheet.
        cairo_set_source_surface(sheet.Cr(), scr.Surface(), (k % 2) * 800, (k / 2) * 600);
        cairo_paint(sheet.Cr());
        cairo_restore(sheet.Cr());
    }
    return cairo_surface_write_to_png(sheet.Surface(), png.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool WriteSoundSheet(const Output& out, const std::string& png) {
    // Each sound as min/max columns over its length, one strip per file, so
    // envelopes, loops and levels can be read at a glance.
    const std::vector<std::string>& files = out.Sounds();
    const int w = 1500, strip = 70;
    // Each sound takes 92 pixels in height: 16 for the label, 70 for the strip and 6 below it. The
    // steps added to y in the loop must match this sum.
    Image sheet(w + 20, (int)files.size() * (strip + 22) + 10);
    cairo_t* cr = sheet.Cr();
    SetColor(cr, 0x303038);
    cairo_paint(cr);
    int y = 8;
    for (const std::string& rel : files) {
        OggVorbis_File vf;
        std::string path = out.Root() + "/" + rel;
        if (ov_fopen(path.c_str(), &vf) != 0) return false;
        vorbis_info* vi = ov_info(&vf, -1);
        std::vector<float> mono;
        float** pcm;
        int bit;
        long n;
        // Reading stops at the end of the stream or at the first error, as both return a value
        // that is not positive. Channels are averaged into one.
        while ((n = ov_read_float(&vf, &pcm, 4096, &bit)) > 0)
            for (long i = 0; i < n; ++i) {
                float s = 0;
                for (int c = 0; c < vi->channels; ++c) s += pcm[c][i];
                mono.push_back(s / vi->channels);
            }
        double secs = (double)mono.size() / vi->rate;
        // vi points into the decoder's state, so the rate and channel count are read before
        // ov_clear frees it.
        int channels = vi->channels;
        ov_clear(&vf);
        char label[256];
        std::snprintf(label, sizeof label, "%s  %.2f s  %d ch", rel.c_str(), secs, channels);
        SetFont(cr, FACE_DEJAVU_SANS, 12);
        OutlinedText(cr, label, 10, y + 12, 0, 0xFFFFFF, 0, 0);
        y += 16;
        // Ten seconds fill the strip; longer sounds are squeezed.
        double perPx = std::max(1.0, std::max(secs, 10.0) * 44100 / w);
        cairo_rectangle(cr, 10, y, w, strip);
        SetColor(cr, 0x181820);
        cairo_fill(cr);
        for (int x = 0; x < w; ++x) {
            size_t a = (size_t)(x * perPx), b = std::min(mono.size(), (size_t)((x + 1) * perPx));
            // A sound of up to ten seconds uses 294 samples per column, so three seconds fill 450
            // columns and the rest of the strip stays empty.
            if (a >= mono.size()) break;
            // Starting both at zero ties every column to the centre line, even when all its
            // samples lie on one side.
            float lo = 0, hi = 0;
            for (size_t i = a; i < b; ++i) lo = std::min(lo, mono[i]), hi = std::max(hi, mono[i]);
            // Full scale reaches half the strip each way: a column from -0.5 to 0.5 starts 17.5
            // pixels above the centre and is 35 tall. Silence still gets one pixel.
            cairo_rectangle(cr, 10 + x, y + strip / 2.0 - hi * strip / 2, 1, std::max(1.0, (double)(hi - lo) * strip / 2));
            // Columns that come within 0.01 of full scale turn red, which makes very loud spots
            // stand out.
            SetColor(cr, hi > 0.99f || lo < -0.99f ? 0xFF4040 : 0x7FD0FF);
            cairo_fill(cr);
        }
        y += strip + 6;
    }
    return cairo_surface_write_to_png(sheet.Surface(), png.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace assets
