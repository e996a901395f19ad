/*
 * Packs drawn pictures into sheets and writes them under one root folder as TGA images with text
 * descriptions for sprites, fonts and tile maps. Pictures collect in a Sheet, Build places them
 * and fills one Frame per entry, and WriteSheetSprite passes the result to WriteTga and
 * WriteSprite. Text goes through WriteText, and both text and pixels end in WriteFile, which
 * creates folders and ends the program on failure. Sprites and fonts are also listed under the
 * current family, so the family has to be set before they are written.
 */
#include "tools/assets/Output.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace assets {

// Whole numbers keep one decimal and others get three: 12 gives "12.0", 12.5 gives "12.500".
std::string FormatNum(double v) {
    char b[64];
    if (v == std::floor(v))
        std::snprintf(b, sizeof b, "%.1f", v);
    else
        std::snprintf(b, sizeof b, "%.3f", v);
    return b;
}

void Sheet::Add(Image&& img, int hx, int hy) {
    m_aImages.push_back(std::move(img));
    m_aHot.emplace_back(hx, hy);
    m_aKind.push_back(0);
}

// Kind 1 marks the pair as a screen position, which Build turns into a hot spot once the picture's
// place in the sheet is known.
void Sheet::AddAt(Image&& img, int screenX, int screenY) {
    m_aImages.push_back(std::move(img));
    m_aHot.emplace_back(screenX, screenY);
    m_aKind.push_back(1);
}

// The 1x1 image only keeps the three vectors equally long; Build neither places nor draws it.
void Sheet::AddEmpty() {
    m_aImages.emplace_back(1, 1);
    m_aHot.emplace_back(0, 0);
    m_aKind.push_back(2);
}

// Fills rows from left to right, each as high as its tallest picture. The images are only copied
// into the sheet, and frames is emptied first.
Image Sheet::Build(std::vector<Frame>& frames, uint32_t background) {
    frames.clear();
    int x = 0, y = 0, rowH = 0, width = 0;
    for (size_t i = 0; i < m_aImages.size(); ++i) {
        Image& im = m_aImages[i];
        if (m_aKind[i] == 2) {
            // A default frame still takes its slot, because the drawing loop below looks up
            // frames[i] by image index.
            frames.push_back(Frame());
            continue;
        }
        // The x > 0 test lets a picture wider than m_nMax have a row to itself instead of wrapping
        // from an empty one.
        if (x > 0 && x + im.Width() > m_nMax) {
            x = 0;
            y += rowH + m_nGap;
            rowH = 0;
        }
        Frame f;
        f.x = x;
        f.y = y;
        f.w = im.Width();
        f.h = im.Height();
        f.hx = m_aHot[i].first;
        f.hy = m_aHot[i].second;
        if (m_aKind[i] == 1) {
            // Chosen so that f.x - f.hx gives the screen position back: at sheet x 112 and screen
            // x 620, hx is -508, and 112 + 508 = 620.
            f.hx = x - m_aHot[i].first;
            f.hy = y - m_aHot[i].second;
        }
        frames.push_back(f);
        x += im.Width() + m_nGap;
        rowH = std::max(rowH, im.Height());
        // The gap after the last picture of a row is not counted in the width.
        width = std::max(width, x - m_nGap);
    }
    int height = y + rowH;
    // A sheet with no pictures, or only empty entries, still becomes a valid 1x1 image.
    Image sheet(std::max(1, width), std::max(1, height));
    cairo_t* cr = sheet.Cr();
    // The gaps get the key colour as fully transparent: alpha 0.
    (void)background;
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    for (size_t i = 0; i < m_aImages.size(); ++i)
        if (m_aKind[i] != 2) sheet.Blit(m_aImages[i], frames[i].x, frames[i].y);
    return sheet;
}

Output::Output(std::string root) : m_szRoot(std::move(root)) {}

static void MakeDirs(const std::string& path) {
    // Cuts the path at each slash, so "a/b/c.tga" makes "a", then "a/b", and never the file name
    // itself. Starting at 1 skips the leading slash of an absolute path.
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/') {
            std::string d = path.substr(0, i);
            if (mkdir(d.c_str(), 0755) != 0 && errno != EEXIST) {
                std::fprintf(stderr, "zanderly-assets: cannot make %s: %s\n", d.c_str(),
                             std::strerror(errno));
                std::exit(1);
            }
        }
    }
}

void Output::WriteFile(const std::string& rel, const std::string& bytes) {
    std::string path = m_szRoot + "/" + rel;
    MakeDirs(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
        std::fprintf(stderr, "zanderly-assets: cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(f);
}

// Line ends come out as CR LF whatever the input had: existing CRs are dropped first, so "\r\n"
// does not turn into "\r\r\n".
void Output::WriteText(const std::string& rel, const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') out += '\r';
        out += c;
    }
    WriteFile(rel, out);
}

void Output::WriteTga(const std::string& rel, Image& img, const KeyMode& mode) {
    const int w = img.Width(), h = img.Height();
    std::string b(18, '\0');
    b[2] = 2;  // uncompressed true colour
    // Sizes are stored low byte first in 16 bits: 800 is 0x0320, written as 0x20, 0x03.
    b[12] = (char)(w & 0xFF);
    b[13] = (char)(w >> 8);
    b[14] = (char)(h & 0xFF);
    b[15] = (char)(h >> 8);
    b[16] = 24;
    b.reserve(18 + (size_t)w * h * 3);
    cairo_surface_flush(img.Surface());
    const unsigned char* d = cairo_image_surface_get_data(img.Surface());
    const int stride = cairo_image_surface_get_stride(img.Surface());
    const double mr = ((mode.matte >> 16) & 0xFF), mg = ((mode.matte >> 8) & 0xFF),
                 mb = (mode.matte & 0xFF);
    // Byte 17 of the header stays 0, which means a bottom-left origin, so the last row goes first.
    for (int y = h - 1; y >= 0; --y) {
        const unsigned char* row = d + (size_t)y * stride;
        for (int x = 0; x < w; ++x) {
            uint32_t p;
            std::memcpy(&p, row + x * 4, 4);
            double a = (p >> 24) / 255.0;
            uint32_t rgb;
            // The picture has no alpha channel, so pixels below the threshold become the key
            // colour; an opaque picture skips this and is blended with the matte throughout.
            if (!mode.opaque && a < mode.threshold) {
                rgb = mode.key;
            } else {
                // Premultiplied colour plus the uncovered share of the matte:
                // edges fade into the outline colour, never into the key.
                double r = ((p >> 16) & 0xFF) + (1 - a) * mr;
                // The colour is already multiplied by alpha, so only the matte is scaled: white at
                // alpha 128 over a matte value of 32 gives 128 + 0.498 * 32, rounded to 144.
                double g = ((p >> 8) & 0xFF) + (1 - a) * mg;
                double bl = (p & 0xFF) + (1 - a) * mb;
                rgb = ((uint32_t)std::min(255L, std::lround(r)) << 16) |
                      ((uint32_t)std::min(255L, std::lround(g)) << 8) |
                      (uint32_t)std::min(255L, std::lround(bl));
                // A drawn pixel that happens to equal the key would turn into a hole, so it is
                // moved by the smallest step: one bit of green, or of all three channels when the
                // key is black.
                if (rgb == mode.key) rgb ^= (mode.key == 0 ? 0x010101 : 0x000100);
                if (rgb == kKeyGreen) rgb = 0x00FE00;
            }
            // TGA stores blue, green, red.
            b += (char)(rgb & 0xFF);
            b += (char)((rgb >> 8) & 0xFF);
            b += (char)((rgb >> 16) & 0xFF);
        }
    }
    WriteFile(rel, b);
}

void Output::WriteSprite(const std::string& rel, double fps, const std::string& tga,
                         const std::vector<Frame>& frames) {
    // "Data/Surfaces/Loading/Bottle.spr" gives "Bottle". Without a slash, npos + 1 wraps to 0 and
    // the whole string is used.
    std::string name = rel.substr(rel.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    std::string s = "// Generated by zanderly-assets.\n";
    s += "sprite " + name + " " + FormatNum(fps) + "\n{\n";
    s += "  surface " + tga + "\n  {\n";
    char line[128];
    for (const Frame& f : frames) {
        std::snprintf(line, sizeof line, "    %d %d %d %d %d %d\n", f.x, f.y, f.w, f.h, f.hx, f.hy);
        s += line;
    }
    s += "  }\n}\n";
    WriteText(rel, s);
    m_mFamilies[m_szFamily].push_back(rel);
}

void Output::WriteSheetSprite(const std::string& rel, double fps, Sheet& sheet,
                              const KeyMode& mode) {
    std::vector<Frame> frames;
    Image img = sheet.Build(frames);
    // The image lies beside the sprite under the same name, with only the extension changed.
    std::string tga = rel.substr(0, rel.find_last_of('.')) + ".tga";
    WriteTga(tga, img, mode);
    WriteSprite(rel, fps, tga, frames);
}

void Output::WriteFont(const std::string& rel, int height, const std::string& tga,
                       const std::vector<Glyph>& glyphs) {
    std::string name = rel.substr(rel.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    std::string s = "// Generated by zanderly-assets: code (hex), x, y, width.\n";
    s += "font " + name + " " + std::to_string(height) + "\n{\n";
    s += "  surface " + tga + "\n  {\n";
    char line[128];
    for (const Glyph& g : glyphs) {
        std::snprintf(line, sizeof line, "    %02X %d %d %d\n", g.code, g.x, g.y, g.w);
        s += line;
    }
    s += "  }\n}\n";
    WriteText(rel, s);
    m_mFamilies[m_szFamily].push_back(rel);
}

// ids must hold at least w * h entries, row by row: with w = 40, the cell x = 3, y = 2 is entry
// 83. Unlike sprites and fonts, a map is not added to a family.
void Output::WriteTileMap(const std::string& rel, int w, int h, const std::vector<int>& ids) {
    std::string name = rel.substr(rel.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
    std::string s = "// Generated by zanderly-assets: one id per cell, row by row.\n";
    s += "tilemap " + name + " " + std::to_string(w) + " " + std::to_string(h) + "\n{\n";
    s += "  idlist\n  {\n";
    for (int y = 0; y < h; ++y) {
        s += "   ";
        for (int x = 0; x < w; ++x)
            s += " id " + std::to_string(y * w + x) + " " + std::to_string(ids[(size_t)y * w + x]);
        s += "\n";
    }
    s += "  }\n}\n";
    WriteText(rel, s);
}

}  // namespace assets
