// The loading screens: the splash shown while the game starts (over the red
// clear colour, "loading" text in y 520..580), and the contest loading screen:
// a two-frame picture of the whole area above y 477 (a warm-up track under
// the sky, the jogging athlete, "Warming up..." in the middle), which covers
// the grey fill and the black band the screen starts with, a bottle that
// fills with the progress over it, and a picture strip from y 477 down.
#include "tools/assets/Athlete.h"
#include "tools/assets/Recipes.h"

#include <cmath>

namespace assets {

namespace {

const std::string kDir = "Data/Surfaces/Loading/";

Pose Jog(double phi) {
    Pose p;
    p.lean = 0.15;
    p.mood = MOOD_JOY;
    for (int i = 0; i < 2; ++i) {
        double f = phi + i * M_PI;
        p.thigh[i] = 0.1 + 0.55 * std::sin(f);
        p.knee[i] = -0.3 - 1.3 * std::max(0.0, std::cos(f + 0.3));
        p.upper[i] = -0.6 * std::sin(f);
        p.elbow[i] = 1.5;
    }
    return p;
}

void MakePreLoading(Output& out) {
    Image im(800, 600);
    cairo_t* cr = im.Cr();
    cairo_pattern_t* p = cairo_pattern_create_radial(400, 260, 40, 400, 260, 560);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.55, 0.15);
    cairo_pattern_add_color_stop_rgb(p, 1, 0xC4 / 255.0, 0x01 / 255.0, 0x09 / 255.0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // Sun rays.
    for (int i = 0; i < 16; ++i) {
        double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
        cairo_move_to(cr, 400, 260);
        cairo_line_to(cr, 400 + 900 * std::cos(a0), 260 + 900 * std::sin(a0));
        cairo_line_to(cr, 400 + 900 * std::cos(a1), 260 + 900 * std::sin(a1));
        cairo_close_path(cr);
        SetColor(cr, 0xFFE08A, 0.16);
        cairo_fill(cr);
    }
    SetFont(cr, FACE_COMIC_BOLD, 120);
    OutlinedText(cr, "Zanderly", 404, 206, 0.5, pal::Ink, pal::Ink, 10);
    OutlinedText(cr, "Zanderly", 400, 200, 0.5, pal::Yellow, pal::Ink, 8);
    SetFont(cr, FACE_COMIC_BOLD, 30);
    OutlinedText(cr, "Seven events. One hero. Go for gold!", 400, 262, 0.5, 0xFFFFFF, pal::Ink, 3);
    Pose cheer;
    cheer.front = 1;
    cheer.mood = MOOD_JOY;
    cheer.upper[0] = cheer.upper[1] = 2.7;
    cheer.elbow[0] = cheer.elbow[1] = -0.2;
    DrawAthlete(cr, cheer, 400, 500, 1.7);
    // A dark ribbon behind the "loading" text.
    RoundRect(cr, 180, 518, 440, 64, 32);
    FillStroke(cr, 0x5A0A10, pal::Ink, 3);
    Sheet s;
    s.AddAt(std::move(im), 0, 0);
    KeyMode km;
    km.opaque = true;
    out.WriteSheetSprite(kDir + "PreLoading.spr", 0, s, km);
}

void MakeContestLoading(Output& out) {
    // The strip under the grey area: the edge of a track, drawn without key.
    Image strip(800, 123);
    cairo_t* cr = strip.Cr();
    cairo_rectangle(cr, 0, 0, 800, 123);
    SetColor(cr, pal::Grass);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 28, 800, 70);
    SetColor(cr, pal::Track);
    cairo_fill(cr);
    for (int k = 0; k < 3; ++k) {
        cairo_rectangle(cr, 0, 30 + k * 33, 800, 3);
        SetColor(cr, 0xFFFFFF);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, 0, 800, 6);
    SetColor(cr, pal::Ink);
    cairo_fill(cr);
    for (int i = 0; i < 20; ++i) {
        cairo_rectangle(cr, i * 40 + 10, 6, 20, 14);
        SetColor(cr, i % 2 ? pal::Yellow : pal::Blue);
        cairo_fill(cr);
    }
    KeyMode opaque;
    opaque.opaque = true;
    out.WriteTga(kDir + "LOAD_Backgrd.tga", strip, opaque);

    // Two frames that alternate on every loading step: jogging on the spot
    // in front of the warm-up scene, which fills everything above the strip.
    Sheet anim;
    for (int f = 0; f < 2; ++f) {
        Image im(800, 477);
        cairo_t* c = im.Cr();
        cairo_rectangle(c, 0, 0, 800, 300);
        VGradient(c, 0, 300, pal::Sky, pal::SkyLight);
        cairo_fill(c);
        // Far stands: a dark band with rows of spectators.
        cairo_rectangle(c, 0, 210, 800, 90);
        SetColor(c, 0x4A3A6A);
        cairo_fill(c);
        Rng rng(41);
        const uint32_t shirts[] = {pal::Red, pal::Yellow, pal::Teal, pal::Pink, pal::Blue, pal::Orange, pal::White};
        for (int row = 0; row < 4; ++row)
            for (int x = 6 + row * 5; x < 800; x += 14) {
                cairo_arc(c, x, 224 + row * 20, 5, 0, 2 * M_PI);
                SetColor(c, shirts[rng.Int(0, 6)]);
                cairo_fill(c);
            }
        cairo_rectangle(c, 0, 300, 800, 177);
        VGradient(c, 300, 477, pal::GrassDark, pal::Grass);
        cairo_fill(c);
        cairo_rectangle(c, 0, 330, 800, 110);
        SetColor(c, pal::Track);
        cairo_fill(c);
        for (int k = 0; k < 4; ++k) {
            cairo_rectangle(c, 0, 332 + k * 35, 800, 3);
            SetColor(c, 0xFFFFFF);
            cairo_fill(c);
        }
        cairo_save(c);
        cairo_translate(c, 400, 418);
        cairo_scale(c, 3.2, 0.7);
        cairo_arc(c, 0, 0, 30, 0, 2 * M_PI);
        cairo_restore(c);
        SetColor(c, pal::TrackDark);
        cairo_fill(c);
        DrawAthlete(c, Jog(f * M_PI + 0.6), 400, 418, 2.3);
        // The text on a ribbon in the middle, under the athlete's feet.
        RoundRect(c, 250, 428, 300, 44, 22);
        FillStroke(c, 0x5A0A10, pal::Ink, 3);
        SetFont(c, FACE_COMIC_BOLD, 28);
        OutlinedText(c, "Warming up...", 400, 460, 0.5, 0xFFFFFF, pal::Ink, 3);
        anim.AddAt(std::move(im), 0, 0);
    }
    out.WriteSheetSprite(kDir + "Loading.spr", 2, anim);

    // The bottle: empty on frame 0, full on the last.
    Sheet bottle;
    const int frames = 11;
    for (int f = 0; f < frames; ++f) {
        Image im(110, 230);
        cairo_t* c = im.Cr();
        auto shape = [&]() {
            cairo_new_path(c);
            cairo_move_to(c, 42, 14);
            cairo_line_to(c, 68, 14);
            cairo_line_to(c, 68, 48);
            cairo_curve_to(c, 96, 62, 98, 80, 98, 100);
            cairo_line_to(c, 98, 205);
            cairo_curve_to(c, 98, 218, 90, 224, 78, 224);
            cairo_line_to(c, 32, 224);
            cairo_curve_to(c, 20, 224, 12, 218, 12, 205);
            cairo_line_to(c, 12, 100);
            cairo_curve_to(c, 12, 80, 14, 62, 42, 48);
            cairo_close_path(c);
        };
        shape();
        SetColor(c, 0xF2FBFF);
        cairo_fill(c);
        double level = 222 - (222 - 60) * f / (double)(frames - 1);
        cairo_save(c);
        shape();
        cairo_clip(c);
        cairo_rectangle(c, 0, level, 110, 240);
        VGradient(c, level, 224, 0x6FD3FF, 0x1E7FE0);
        cairo_fill(c);
        // A wave on the surface and a few bubbles.
        cairo_move_to(c, 0, level);
        for (int x = 0; x <= 110; x += 10) cairo_line_to(c, x, level + 3 * std::sin(x * 0.2 + f));
        SetColor(c, 0xFFFFFF, 0.7);
        cairo_set_line_width(c, 2);
        cairo_stroke(c);
        for (int b = 0; b < 4 && level < 210; ++b) {
            double by = level + 12 + ((b * 37 + f * 13) % std::max(8, (int)(222 - level - 10)));
            cairo_arc(c, 30 + b * 17, by, 3, 0, 2 * M_PI);
            SetColor(c, 0xFFFFFF, 0.6);
            cairo_fill(c);
        }
        cairo_restore(c);
        cairo_rectangle(c, 20, 110, 70, 50);
        SetColor(c, pal::Orange);
        cairo_fill_preserve(c);
        SetColor(c, pal::Ink);
        cairo_set_line_width(c, 2);
        cairo_stroke(c);
        SetFont(c, FACE_COMIC_BOLD, 20);
        OutlinedText(c, "ZAP!", 55, 143, 0.5, 0xFFFFFF, pal::Ink, 2);
        shape();
        SetColor(c, pal::Ink);
        cairo_set_line_width(c, 4);
        cairo_stroke(c);
        RoundRect(c, 38, 2, 34, 16, 4);
        FillStroke(c, pal::Red, pal::Ink, 3);
        cairo_move_to(c, 24, 100);
        cairo_line_to(c, 24, 200);
        SetColor(c, 0xFFFFFF, 0.7);
        cairo_set_line_width(c, 5);
        cairo_stroke(c);
        bottle.AddAt(std::move(im), 620, 180);
    }
    out.WriteSheetSprite(kDir + "Bottle.spr", 0, bottle);
}

}  // namespace

void MakeLoading(Output& out) {
    out.SetFamily("loading");
    MakePreLoading(out);
    MakeContestLoading(out);
}

}  // namespace assets
