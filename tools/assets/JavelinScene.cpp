// Review picture of the javelin: four screens composed from the files the
// generator wrote, with the event's own drawing formulas (strips, start,
// runway end, zone marks, athlete, landed javelin): the start, the run-up
// into the zone, the release, and a landed 85 m throw with the athlete
// stopped at the foul line.
#include "tools/assets/Contact.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace assets {

namespace {

// pics[i] holds the picture of spr.surfaces[i], and the Sprite owns it.
struct Sprite {
    SprFile spr;
    std::vector<std::unique_ptr<Image>> pics;
};

// A description with no surfaces counts as a failure, because the scene reads surfaces[0] and
// pics[0] without checking.
bool LoadSprite(const std::string& root, const std::string& rel, Sprite& s) {
    if (!ReadDescription(root + "/" + rel, s.spr)) return false;
    for (auto& surf : s.spr.surfaces) {
        Image* im = nullptr;
        if (!ReadTga(root + "/" + surf.tga, im)) return false;
        s.pics.emplace_back(im);
    }
    return !s.spr.surfaces.empty();
}

// Draws one frame of a sheet with its corner at (x, y): the clip limits painting to the frame's
// size, and the whole sheet is shifted back by the frame's place in it. A frame at sheet x 100
// drawn at x 30 puts the sheet's left edge at -70. The save and restore keep the clip from cutting
// later drawing.
void Blit(cairo_t* cr, Image& pic, const Frame& f, double x, double y) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, f.w, f.h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, pic.Surface(), x - f.x, y - f.y);
    // The filter belongs to the source pattern, so it has to be set again after each new source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

void Picture(cairo_t* cr, Image& pic, double x, double y) {
    cairo_set_source_surface(cr, pic.Surface(), x, y);
    cairo_paint(cr);
}

// The tile map as CTileMap writes it: width, height, then the ids by row.
bool ReadMap(const std::string& path, int& w, int& h, std::vector<int>& ids) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    std::string tok;
    std::vector<std::string> t;
    while (ss >> tok) t.push_back(tok);
    // Width and height are the second and third tokens after "tilemap"; the one directly after it
    // is skipped.
    size_t at = 0;
    while (at < t.size() && t[at] != "tilemap") ++at;
    if (at + 3 >= t.size()) return false;
    w = std::atoi(t[at + 2].c_str());
    h = std::atoi(t[at + 3].c_str());
    // The value stands two tokens after "id". Negative ids are kept too, so that the count still
    // matches the grid.
    for (size_t i = at; i + 2 < t.size(); ++i)
        if (t[i] == "id") ids.push_back(std::atoi(t[i + 2].c_str()));
    // The exact count lets the caller index ids by row * w + column.
    return w > 0 && h > 0 && (int)ids.size() == w * h;
}

}  // namespace

bool WriteJavelinScene(const Output& out, const JavelinLayout& lay, const std::string& png) {
    const std::string r = out.Root(), d = "Data/Surfaces/Javelin/";
    Image *t1 = nullptr, *t2 = nullptr, *start = nullptr, *bunker = nullptr;
    if (!ReadTga(r + "/" + d + "Track_01.tga", t1) || !ReadTga(r + "/" + d + "Track_02.tga", t2) ||
        !ReadTga(r + "/" + d + "Start.tga", start) || !ReadTga(r + "/" + d + "Bunker.tga", bunker))
        return false;
    std::unique_ptr<Image> o1(t1), o2(t2), o3(start), o4(bunker);
    Sprite tiles, cycle, cycleShad, startS, startShad, throwM, throwShad, lookDown, lookShad, jav, happy;
    if (!LoadSprite(r, d + "JA_Track_Tiles.spr", tiles) || !LoadSprite(r, d + "JA_Run_Cycle.spr", cycle) ||
        !LoadSprite(r, d + "JA_Run_Cycle_Shad.spr", cycleShad) || !LoadSprite(r, d + "JA_Run_Start_S.spr", startS) ||
        !LoadSprite(r, d + "JA_Run_Start_S_Shad.spr", startShad) || !LoadSprite(r, d + "JA_Throw_M.spr", throwM) ||
        !LoadSprite(r, d + "JA_Throw_Shad_M.spr", throwShad) || !LoadSprite(r, d + "JA_Look_Down.spr", lookDown) ||
        !LoadSprite(r, d + "JA_Look_Down_Shad.spr", lookShad) || !LoadSprite(r, d + "JA_Javelin_Land.spr", jav) ||
        !LoadSprite(r, d + "JA_End_Happy.spr", happy))
        return false;
    int mw = 0, mh = 0;
    std::vector<int> ids;
    if (!ReadMap(r + "/" + d + "JA_Track.tlm", mw, mh, ids)) return false;
    // One track tile is 150 units, so 10 tiles give L = 1500; both zone edges are measured back
    // from that end.
    const double L = lay.trackTiles * 150, z1 = L - lay.endZone, ideal = L - lay.beginZone + lay.idealPoint;
    struct Shot {
        double dist, speed;
        Sprite *anim, *shad;
        int frame;
        double range;  // metres; < 0: no javelin
        // Track distance of the throw, read only when range >= 0.
        double release;
    };
    const double v = 6.0;
    // Speed draws the athlete 10 * v units further along the track, so the throw at ideal - 60
    // appears on the same track point as the standing athlete at ideal.
    std::vector<Shot> shots = {{42, 0, &startS, &startShad, 0, -1, 0},
                               {ideal - 150, v, &cycle, &cycleShad, 4, -1, 0},
                               {ideal - 10 * v, v, &throwM, &throwShad, 6, -1, 0},
                               {ideal, 0, &lookDown, &lookShad, 9, 85, ideal}};
    Image sheet(1600, 1200);
    cairo_t* cr = sheet.Cr();
    for (size_t k = 0; k < shots.size(); ++k) {
        const Shot& s = shots[k];
        Image scr(800, 600);
        cairo_t* sc = scr.Cr();
        SetColor(sc, 0x808080);
        cairo_paint(sc);
        // A unit of track is 2 px across and 1 px up, so 150 units equal the 300, -150 step
        // between strip copies. When m wraps from 149 to 0, each copy takes over its neighbour's
        // place without a jump.
        const int c = (int)std::floor(s.dist), m = c % 150;
        for (int i = 0; i < 5; ++i) {
            Picture(sc, *t1, 2 * m - 900 + 300 * i, 365 - m - 150 * i);
            Picture(sc, *t2, 2 * m - 350 + 300 * i, 485 - m - 150 * i);
        }
        // At 400 units the picture's left edge reaches x = 800, just off the screen.
        if (s.dist < 400) Picture(sc, *start, 2 * (c % 800), 65 - c % 800);
        if (s.dist >= L - 400) {
            int w = ((int)std::floor(L - s.dist)) % 800;
            Picture(sc, *bunker, -2 * w, w + 65);
        }
        const int sp = (int)std::floor(10 * s.speed);
        // Puts the frame's hot spot on the athlete's anchor: (180, 450) at rest, (60, 510) at
        // speed 6.
        auto at = [&](Sprite& spr, int f) {
            const Frame& fr = spr.spr.surfaces[0].frames[(size_t)f];
            Blit(sc, *spr.pics[0], fr, 2 * (90 - sp) - fr.hx, sp + 450 - fr.hy);
        };
        // The shadow goes down before the zone marks and the athlete after them, so the marks
        // cover only the shadow.
        at(*s.shad, s.frame);
        const Frame& f0 = tiles.spr.surfaces[0].frames[0];
        int x0 = (int)std::floor(2 * s.dist - 2 * z1 + 190 - 490), y0 = (int)std::floor(z1 - s.dist + 245);
        for (int rr = 0; rr < mh; ++rr)
            for (int cc = 0; cc < mw; ++cc) {
                int id = ids[(size_t)rr * mw + cc];
                if (id < 0) continue;
                const Frame& fr = tiles.spr.surfaces[0].frames[(size_t)id];
                // A column step of 84, -42 is 42 units along the track; the row step comes from
                // the size of frame 0, whichever frame is drawn.
                Blit(sc, *tiles.pics[0], fr, x0 + cc * 84 + rr * (f0.w - 84), y0 - 42 - 42 * cc + rr * (f0.h - 42));
            }
        at(*s.anim, s.frame);
        if (s.range >= 0) {
            at(happy, 0);
            const double best = lay.bestRaw;
            double raw = s.range / lay.rangeMultiplier;
            // Maps the raw range linearly onto dispMin..dispMax, then doubles units into pixels:
            // half of bestRaw lands midway between the two. The second term adds the track left
            // between release and L.
            double land = 2 * (lay.dispMin + (lay.dispMax - lay.dispMin) / best * raw) + 2 * (L - s.release);
            const Frame& fr = jav.spr.surfaces[0].frames.back();
            Blit(sc, *jav.pics[0], fr, std::floor(2 * (60 - sp) - land) + fr.hx, fr.hy + std::floor(s.speed) + 65);
        }
        // Fills a two by two grid: k = 3 goes to (800, 600). A fifth shot would start at y = 1200,
        // below the sheet.
        cairo_set_source_surface(cr, scr.Surface(), (k % 2) * 800, (k / 2) * 600);
        cairo_paint(cr);
    }
    return cairo_surface_write_to_png(sheet.Surface(), png.c_str()) == CAIRO_STATUS_SUCCESS;
}

}  // namespace assets
