// The shell's screens: the backgrounds, the help pages, the award podium,
// the exit and pause screens, the item, mode and sport buttons in their
// three looks, and the window icon.
//
// The shell draws a frame at its rectangle's corner minus its hot spot, so
// frames are packed into sheets with hot spot = sheet position - screen
// position (assets/ui-buttons.txt has the screen rectangles). Item buttons
// are drawn without colour key: their corners are painted in the colour
// behind them (the black footer every screen shares, or the title panel).
#include "tools/assets/Athlete.h"
#include "tools/assets/Recipes.h"

#include <cmath>
#include <functional>

namespace assets {

namespace {

// Paints screen pictures and button sheets with cairo and hands them to Output, which writes them
// under this path. Scene painters such as Stadium, Board, Logo and Footer draw on a context passed
// in, while the Make functions own the images, give the frames their screen positions in a Sheet
// and choose the key mode. Later paint covers earlier paint, so a scene runs from the stadium
// through boards and figures to the footer. Random details come from generators seeded with fixed
// numbers, which lets the tied award picture be found by comparing two runs. MakeUi is the one
// entry point; the rest is local to this unit.
const std::string kUi = "Data/Surfaces/UI/";
// Footer paints with this colour and MakeItemButtons fills the corners of the bottom row's buttons
// with it. Both must use the same value, or each button shows as a rectangle on the footer.
constexpr uint32_t kFooter = 0x000000;
// The title backgrounds pass this as both the top and the bottom colour of their panel, so the
// panel is flat and one corner colour fits the buttons at three different heights.
constexpr uint32_t kTitlePanel = 0xFFF4D6;
// The first 4 rows from here are the coloured strip, so plain footer colour starts at y 532. The
// bottom buttons span y 540 to 590 and so never touch the strip.
constexpr int kFooterTop = 528;

// Besides the sky's gradient, the mood sets how far Stadium darkens its colours, whether clouds or
// stars are drawn and the tint of the floodlights.
enum SkyMood { SKY_DAY, SKY_KIDS, SKY_SUNSET, SKY_DUSK };

// The initial pair of colours is the one for SKY_DAY; the other moods replace both. The gradient
// runs to y 330, but Stadium covers everything from the front wall and the field down, so the
// bottom colour itself is not seen there.
void Sky(cairo_t* cr, SkyMood m) {
    uint32_t top = 0x3FA9F5, bottom = 0xC9F0FF;
    if (m == SKY_KIDS) top = 0x62C8FF, bottom = 0xFFF0FA;
    if (m == SKY_SUNSET) top = 0x6B4FC8, bottom = 0xFFB36B;
    if (m == SKY_DUSK) top = 0x2A2160, bottom = 0x6A5AB0;
    cairo_rectangle(cr, 0, 0, 800, 600);
    VGradient(cr, 0, 330, top, bottom);
    cairo_fill(cr);
}

// Fills the band with rows of spectators, each a shirt with a head on top. The random step in x
// decides how many spectators fit a row, so a change to one range shifts the random numbers of
// everyone after it.
void Crowd(cairo_t* cr, Rng& rng, double yTop, double yBottom, double dim) {
    static const uint32_t shirts[] = {pal::Red, pal::Blue, pal::Yellow, pal::Teal, pal::Pink,
                                      pal::Orange, pal::Purple, 0xFFFFFF};
    for (double y = yTop; y < yBottom; y += 12) {
        // Odd rows move 5 px right, half the smallest step, so heads do not line up in columns.
        // From yTop 128 the first row gives 128 / 12 = 10, even, offset 0; the next gives 140 / 12
        // = 11, odd, offset 5.
        double off = ((int)(y / 12) & 1) * 5;
        // Rows start at or left of the screen edge and run past 800, so no gap shows at the sides.
        // The step of at least 10 px keeps the 9 px shirts of neighbours apart.
        for (double x = -5 + off; x < 810; x += 10 + rng.Uniform(0, 2)) {
            double yy = y + rng.Uniform(-1, 1);
            RoundRect(cr, x - 4.5, yy + 2, 9, 8, 3);
            // The range 0 to 7 is tied to the eight entries of shirts; a change to the list needs
            // the same change here.
            SetColor(cr, Darken(shirts[rng.Int(0, 7)], dim));
            cairo_fill(cr);
            cairo_arc(cr, x, yy, 3.8, 0, 2 * M_PI);
            SetColor(cr, Darken(rng.Int(0, 3) == 0 ? 0x9A6040 : pal::Skin, dim));
            cairo_fill(cr);
        }
    }
}

// A stadium seen from the infield: stands with the crowd, floodlights, the
// field with mowing stripes and a curve of the running track.
void Stadium(cairo_t* cr, uint32_t seed, SkyMood m) {
    // One generator serves the clouds or stars first and the crowd afterwards. Adding a cloud
    // therefore also changes every spectator drawn later from the same seed.
    Rng rng(seed);
    Sky(cr, m);
    // The share by which the scenery is darkened. The sky has its own colours for each mood, and
    // the lamps and ink outlines are left undimmed so they stand out at dusk.
    double dim = m == SKY_DUSK ? 0.35 : (m == SKY_SUNSET ? 0.15 : 0);
    if (m != SKY_DUSK) {
        for (int i = 0; i < 5; ++i) Cloud(cr, rng.Uniform(40, 760), rng.Uniform(30, 110), rng.Uniform(12, 22));
    } else {
        for (int i = 0; i < 40; ++i) {
            // Star only lays down the path; the fill below paints it and clears it for the next
            // star.
            Star(cr, rng.Uniform(0, 800), rng.Uniform(0, 140), 2.2, 0.9, 4);
            SetColor(cr, 0xFFF6C0, 0.9);
            cairo_fill(cr);
        }
    }
    // Floodlight masts.
    for (int s = 0; s < 2; ++s) {
        double x = s ? 720 : 80;
        // The masts reach down to y 180, but the stand is painted after them and hides their feet
        // behind its roof line.
        cairo_rectangle(cr, x - 3, 40, 6, 140);
        SetColor(cr, Darken(0x8A8FA8, dim));
        cairo_fill(cr);
        RoundRect(cr, x - 28, 26, 56, 24, 4);
        FillStroke(cr, Darken(0xE8EAF2, dim), pal::Ink, 2.5);
        for (int i = 0; i < 4; ++i) {
            cairo_arc(cr, x - 19 + i * 12.5, 38, 4.5, 0, 2 * M_PI);
            SetColor(cr, m == SKY_DUSK ? 0xFFF6B0 : 0xFFFDE8);
            cairo_fill(cr);
        }
    }
    // The stand: a roof, tiers of crowd, a front wall with boards.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 150);
    // The control points at 118 are not reached: the curve peaks in the middle at (150 + 3 * 118 +
    // 3 * 118 + 150) / 8 = 126. The roof edge stroked further down repeats the same curve and must
    // change with it.
    cairo_curve_to(cr, 250, 118, 550, 118, 800, 150);
    cairo_line_to(cr, 800, 290);
    cairo_line_to(cr, 0, 290);
    cairo_close_path(cr);
    VGradient(cr, 120, 290, Darken(0x8E7CC3, dim), Darken(0x6A55A8, dim));
    cairo_fill(cr);
    // The crowd is drawn in straight rows from y 128, above the curved roof, and the clip trims it
    // to the stand. Without the matching restore everything painted later would be cut to this
    // shape too.
    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 156);
    cairo_curve_to(cr, 250, 124, 550, 124, 800, 156);
    cairo_line_to(cr, 800, 272);
    cairo_line_to(cr, 0, 272);
    cairo_close_path(cr);
    cairo_clip(cr);
    Crowd(cr, rng, 128, 272, dim);
    cairo_restore(cr);
    // Stroked after the crowd, 8 px wide and so 4 px to each side of the curve. The crowd's clip
    // starts 6 px below the curve, which leaves a thin line of the stand's own colour between
    // them.
    cairo_move_to(cr, 0, 150);
    cairo_curve_to(cr, 250, 118, 550, 118, 800, 150);
    SetColor(cr, Darken(0x4A3A6A, dim));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    // The wall spans y 268 to 294. It hides the straight lower edge of the crowd at 272 and that
    // of the stand at 290, and ends just where the field begins.
    cairo_rectangle(cr, 0, 268, 800, 26);
    SetColor(cr, Darken(pal::Blue, dim));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 268, 800, 3);
    SetColor(cr, pal::Ink);
    cairo_fill(cr);
    SetFont(cr, FACE_COMIC_BOLD, 17);
    const char* boards[] = {"ZANDERLY", "GO FOR GOLD", "ZANDERLY", "HOP HOP HOP"};
    for (int i = 0; i < 4; ++i)
        OutlinedText(cr, boards[i], 100 + i * 200, 288, 0.5, Darken(pal::Yellow, dim), pal::Ink, 1.4);
    // Field and track.
    cairo_rectangle(cr, 0, 294, 800, 306);
    SetColor(cr, Darken(pal::Grass, dim));
    cairo_fill(cr);
    cairo_new_path(cr);
    // The upper edge is straight, the lower one is a curve at y 372 on both sides and 348 in the
    // middle, so the track looks bent around the viewer.
    cairo_move_to(cr, 0, 300);
    cairo_line_to(cr, 800, 300);
    cairo_line_to(cr, 800, 372);
    cairo_curve_to(cr, 560, 340, 240, 340, 0, 372);
    cairo_close_path(cr);
    SetColor(cr, Darken(pal::Track, dim));
    cairo_fill(cr);
    for (int k = 1; k < 4; ++k) {
        // Each lane line is a blend between the track's straight upper edge (t = 0) and its curved
        // lower edge (t = 1). For k = 1 the ends lie at 300 + 72 / 4 = 318 and the control points
        // at 310. A change to the track's outline needs the same change here.
        double t = k / 4.0;
        cairo_move_to(cr, 0, 300 + 72 * t);
        cairo_curve_to(cr, 240, 300 + 40 * t, 560, 300 + 40 * t, 800, 300 + 72 * t);
        SetColor(cr, Darken(0xFFFFFF, dim), 0.85);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    for (int i = 0; i < 8; ++i) {
        cairo_new_path(cr);
        double x0 = i * 100;
        cairo_move_to(cr, x0 + 20, 600);
        cairo_line_to(cr, x0 + 70, 600);
        // The upper end of a mowing stripe is 40 px wide against 50 at the bottom, and shifts with
        // its distance from the middle: for x0 = 0 by -32 px, to x -7 to 33; for x0 = 400 not at
        // all.
        cairo_line_to(cr, x0 + 65 + (x0 - 400) * 0.08, 372);
        cairo_line_to(cr, x0 + 25 + (x0 - 400) * 0.08, 372);
        cairo_close_path(cr);
        SetColor(cr, Darken(Lighten(pal::Grass, 0.1), dim), 0.7);
        cairo_fill(cr);
    }
}

// Paints over whatever the scene has put below y 528, so scenes call it after anything that may
// reach down there.
void Footer(cairo_t* cr) {
    cairo_rectangle(cr, 0, kFooterTop, 800, 600 - kFooterTop);
    SetColor(cr, kFooter);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, kFooterTop, 800, 4);
    HGradient(cr, 0, 800, pal::Orange, pal::Pink);
    cairo_fill(cr);
}

// The word is centred on cx by its measured width, then set letter by letter so each can have its
// own height and colour; y is the baseline before the bobbing. Sizes follow the font size, except
// the shadow's offset and the KIDS tag, which are fixed in pixels.
void Logo(cairo_t* cr, double cx, double y, double size, bool kids) {
    SetFont(cr, FACE_COMIC_BOLD, size);
    const char* word = "Zanderly";
    double w = TextWidth(cr, word);
    double x = cx - w / 2;
    // Letters bob up and down and take turns in colour.
    static const uint32_t cols[] = {pal::Yellow, pal::Orange, pal::Pink, pal::Teal, pal::Yellow,
                                    pal::Orange, pal::Pink, pal::Teal};
    // cols holds one colour for each of the eight letters, so a longer word needs more entries or
    // the index runs past the array. Letters are taken byte by byte, which works for ASCII only.
    for (int i = 0; word[i]; ++i) {
        std::string ch(1, word[i]);
        // The swing is 6 % of the font size. At size 112 the second letter gets sin(1.3) * 6.72,
        // about 6.5 px; y grows downward, so it sits lower than the first.
        double dy = std::sin(i * 1.3) * size * 0.06;
        // The ink copy goes first, 4 px right and 5 px down, so the coloured letter covers most of
        // it and the rest reads as a shadow.
        OutlinedText(cr, ch, x + 4, y + dy + 5, 0, pal::Ink, pal::Ink, size * 0.09);
        OutlinedText(cr, ch, x, y + dy, 0, cols[i], pal::Ink, size * 0.075);
        x += TextWidth(cr, ch);
    }
    Star(cr, cx + w / 2 + size * 0.25, y - size * 0.62, size * 0.22, size * 0.1, 5, 0.2);
    FillStroke(cr, pal::Yellow, pal::Ink, 3);
    if (kids) {
        cairo_save(cr);
        cairo_translate(cr, cx + w / 2 - size * 0.2, y + size * 0.25);
        cairo_rotate(cr, -0.18);
        RoundRect(cr, -58, -22, 116, 40, 18);
        FillStroke(cr, pal::Pink, pal::Ink, 3);
        SetFont(cr, FACE_COMIC_BOLD, 28);
        OutlinedText(cr, "KIDS", 0, 9, 0.5, 0xFFFFFF, pal::Ink, 2.2);
        cairo_restore(cr);
    }
}

void Balloon(cairo_t* cr, double x, double y, uint32_t c) {
    // The string goes first and starts at y + 30. The body ends at y + 24 * 1.2 = y + 28.8 plus
    // half its outline, so it just covers the string's upper end.
    cairo_move_to(cr, x, y + 30);
    cairo_curve_to(cr, x - 8, y + 60, x + 8, y + 80, x - 2, y + 110);
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, 1, 1.2);
    cairo_arc(cr, 0, 0, 24, 0, 2 * M_PI);
    // The path keeps its stretched shape after the restore, but the pen is round again. Stroking
    // inside the scaled state would make the outline thicker at top and bottom than at the sides.
    cairo_restore(cr);
    FillStroke(cr, c, pal::Ink, 3);
    cairo_arc(cr, x - 8, y - 12, 6, 0, 2 * M_PI);
    SetColor(cr, 0xFFFFFF, 0.6);
    cairo_fill(cr);
}

// Builds one moment of a running stride from the phase phi in radians; 2 pi is a full cycle.
// Fields not set here keep the defaults of Pose, and several callers overwrite limbs afterwards
// for jumps and throws.
Pose RunPose(double phi, double lean) {
    Pose p;
    p.lean = lean;
    for (int i = 0; i < 2; ++i) {
        // The second leg runs half a cycle behind the first. At phi = 1.0 thigh 0 is 0.12 + 0.82 *
        // 0.84 = 0.81 and thigh 1 is 0.12 - 0.69 = -0.57.
        double f = phi + i * M_PI;
        p.thigh[i] = 0.12 + 0.82 * std::sin(f);
        // The knee bends further only while the cosine is positive and otherwise rests at -0.2.
        // The max is needed because pow of a negative base with the exponent 1.2 is not a number.
        // At phi = 1.0 knee 0 is about -0.55 and knee 1 stays at -0.2.
        p.knee[i] = -0.2 - 1.7 * std::pow(std::max(0.0, std::cos(f + 0.3)), 1.2);
        // The sign is opposite to that of the thigh with the same index, so arm and leg of one
        // side swing against each other.
        p.upper[i] = -0.05 - 0.95 * std::sin(f);
        p.elbow[i] = 1.45;
    }
    return p;
}

// Gives paint a fresh screen-sized image and writes it as a sprite with a single frame at screen
// position 0, 0. The image is moved into the sheet, so painting must be finished before that.
void Background(Output& out, const std::string& name, const std::function<void(cairo_t*)>& paint) {
    Image im(800, 600);
    paint(im.Cr());
    Sheet s;
    s.AddAt(std::move(im), 0, 0);
    out.WriteSheetSprite(kUi + name + ".spr", 0, s);
}

// A big rounded board, slightly see-through, behind tables and texts.
void Board(cairo_t* cr, double x, double y, double w, double h, double opacity = 0.55) {
    RoundRect(cr, x, y, w, h, 22);
    SetColor(cr, 0x2B1D3A, opacity);
    // The preserve variant keeps the path for the border stroked below; a plain fill would clear
    // it and leave nothing to stroke.
    cairo_fill_preserve(cr);
    SetColor(cr, 0xFFFFFF, 0.8);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// A key is an ink copy 6 px below its face. Pressed, the face moves down 4 px, so only 2 px of
// that side remain visible, and the label moves with it. Font size and baseline scale with the
// height h.
void KeyCap(cairo_t* cr, double x, double y, double w, double h, const std::string& label, bool down) {
    double d = down ? 4 : 0;
    RoundRect(cr, x, y + 6, w, h, 9);
    SetColor(cr, pal::Ink);
    cairo_fill(cr);
    RoundRect(cr, x, y + d, w, h, 9);
    VGradient(cr, y + d, y + d + h, down ? 0xFFE66B : 0xFFFFFF, down ? 0xFFC21F : 0xD8DCE8);
    cairo_fill_preserve(cr);
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    SetFont(cr, FACE_DEJAVU_BOLD, h * 0.42);
    OutlinedText(cr, label, x + w / 2, y + d + h * 0.64, 0.5, pal::Ink, pal::Ink, 0);
}

// Lines are centred on x 400 at a pitch of 33 px. From y0 = 420 four lines end on baseline 519; a
// fifth at 552 would fall into the footer.
void HelpText(cairo_t* cr, const std::vector<std::string>& lines, double y0) {
    SetFont(cr, FACE_COMIC_BOLD, 25);
    for (size_t i = 0; i < lines.size(); ++i)
        OutlinedText(cr, lines[i], 400, y0 + i * 33, 0.5, 0xFFFFFF, pal::Ink, 2.2, 2);
}

// Help pages: the shell fills y 389..538 with orange before the picture, so
// that band stays transparent except for its words.
void HelpPage(Output& out, int page) {
    Image im(800, 600);
    cairo_t* cr = im.Cr();
    // Adding the page number to the seed gives each help page a different crowd and sky.
    Stadium(cr, 0x4E1F00 + page, SKY_DAY);
    cairo_rectangle(cr, 0, 389, 800, 149);
    // Filling with CLEAR makes the pixels transparent instead of painting them. The operator must
    // go back to OVER at once, or later drawing would erase as well. Footer comes afterwards
    // because the cleared band reaches to y 538 and the footer starts at 528.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    Footer(cr);
    cairo_rectangle(cr, 0, 385, 800, 4);
    SetColor(cr, pal::Ink);
    cairo_fill(cr);
    // The page marker sits in the bottom corner of the orange band, above
    // the button that turns the page and clear of the centred help text.
    SetFont(cr, FACE_COMIC_BOLD, 20);
    char pg[32];
    // The total of 3 is fixed in the text and has to agree with the loop in MakeBackgrounds that
    // calls this for pages 1 to 3.
    std::snprintf(pg, sizeof pg, "%d / 3", page);
    // The alignment value 1 makes x the right end of the text, so the marker ends 16 px from the
    // screen edge whatever its width.
    OutlinedText(cr, pg, 784, 521, 1, 0xFFFFFF, pal::Ink, 2);
    if (page == 1) {
        Board(cr, 60, 75, 680, 290);
        SetFont(cr, FACE_COMIC_BOLD, 34);
        OutlinedText(cr, "Tap, tap, tap!", 400, 122, 0.5, pal::Yellow, pal::Ink, 3);
        KeyCap(cr, 120, 170, 84, 76, "\xE2\x86\x90", true);
        KeyCap(cr, 220, 170, 84, 76, "\xE2\x86\x92", false);
        for (int i = 0; i < 3; ++i) {
            Star(cr, 150 + i * 30, 275 + (i & 1) * 10, 9, 4, 5);
            FillStroke(cr, pal::Yellow, pal::Ink, 2);
        }
        Pose run = RunPose(1.0, 0.3);
        DrawAthlete(cr, run, 420, 330, 1.3);
        // Power bar sketch: the faster the taps, the more segments light up.
        for (int i = 0; i < 8; ++i) {
            // Top and height change by the same 12 px, so every segment stands on y 290: the first
            // is 40 high, the last 124.
            RoundRect(cr, 520 + i * 24, 250 - i * 12, 20, 40 + i * 12, 4);
            uint32_t c = i < 3 ? pal::Teal : (i < 6 ? pal::Yellow : pal::Red);
            FillStroke(cr, c, pal::Ink, 2.2);
        }
        HelpText(cr, {"Tap the two rhythm keys in turn", "to build up speed: keep the rhythm steady,",
                      "or the power bar drops again.", "Change the keys under Controls on the title."},
                 420);
    } else if (page == 2) {
        Board(cr, 60, 75, 680, 290);
        SetFont(cr, FACE_COMIC_BOLD, 34);
        OutlinedText(cr, "Timing is everything", 400, 122, 0.5, pal::Yellow, pal::Ink, 3);
        KeyCap(cr, 110, 190, 220, 70, "SPACE", true);
        // Heart with pulse line.
        cairo_save(cr);
        // The heart is drawn around its own origin; the pulse line below uses screen coordinates
        // and therefore needs the restore first.
        cairo_translate(cr, 560, 230);
        cairo_move_to(cr, 0, 30);
        cairo_curve_to(cr, -60, -10, -40, -60, 0, -30);
        cairo_curve_to(cr, 40, -60, 60, -10, 0, 30);
        FillStroke(cr, pal::Red, pal::Ink, 3.5);
        cairo_arc(cr, -16, -28, 7, 0, 2 * M_PI);
        SetColor(cr, 0xFFFFFF, 0.6);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_move_to(cr, 440, 320);
        // Each beat moves 14 + 6 + 6 + 6 = 32 px right and -22 + 34 - 12 = 0 px down, so the line
        // returns to y 320 after every beat and ends at x 632.
        for (int i = 0; i < 6; ++i) {
            cairo_rel_line_to(cr, 14, 0);
            cairo_rel_line_to(cr, 6, -22);
            cairo_rel_line_to(cr, 6, 34);
            cairo_rel_line_to(cr, 6, -12);
        }
        SetColor(cr, 0xFFFFFF);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        HelpText(cr, {"Press the action key at the right moment", "to clear a hurdle, take off or throw.",
                      "Watch your heart: run flat out for too long", "and your athlete runs out of breath!"},
                 420);
    } else {
        Board(cr, 40, 80, 720, 290);
        // names and keys are read with the same index, which plus one is also the number in the
        // circle. The sports table in MakeModeAndSportButtons lists the events in this order too;
        // keep the three in step.
        static const char* names[] = {"Rope skipping", "Weightlifting", "Sprint", "Hurdle race",
                                      "Long jump", "Javelin", "Hammer throw"};
        // Each event's keys as shipped: Up to start, the arrows to tap, and
        // Space for the four events with an action.
        static const char* keys[] = {"Up, \xE2\x86\x90 \xE2\x86\x92", "Up, \xE2\x86\x90 \xE2\x86\x92",
                                     "Up, \xE2\x86\x90 \xE2\x86\x92", "Up, \xE2\x86\x90 \xE2\x86\x92, Space",
                                     "Up, \xE2\x86\x90 \xE2\x86\x92, Space", "Up, \xE2\x86\x90 \xE2\x86\x92, Space",
                                     "Up, \xE2\x86\x90 \xE2\x86\x92, Space"};
        // Four events above, three below, every label inside the board; the
        // medals fill the free corner right of the last event, away from
        // its label.
        SetFont(cr, FACE_COMIC_BOLD, 21);
        for (int i = 0; i < 7; ++i) {
            // The upper row has centres at x 130, 310, 490 and 670. The lower one is shifted by
            // half a step, to 220, 400 and 580, so three events sit centred below four. Its key
            // texts have their baseline at 245 + 121 = 366, just inside the board's edge at 370.
            double x = 130 + (i % 4) * 180 + (i >= 4 ? 90 : 0), y = 110 + (i / 4) * 135;
            cairo_arc(cr, x, y + 35, 34, 0, 2 * M_PI);
            FillStroke(cr, i % 2 ? pal::Teal : pal::Orange, pal::Ink, 3);
            char n[4];
            std::snprintf(n, sizeof n, "%d", i + 1);
            SetFont(cr, FACE_COMIC_BOLD, 36);
            OutlinedText(cr, n, x, y + 48, 0.5, 0xFFFFFF, pal::Ink, 2.5);
            SetFont(cr, FACE_COMIC_BOLD, 21);
            OutlinedText(cr, names[i], x, y + 100, 0.5, 0xFFFFFF, pal::Ink, 2);
            SetFont(cr, FACE_DEJAVU_BOLD, 15);
            OutlinedText(cr, keys[i], x, y + 121, 0.5, 0xFFFFFF, pal::Ink, 1.6);
        }
        // Medals for the training.
        const uint32_t med[] = {pal::Bronze, pal::Silver, pal::Gold};
        for (int i = 0; i < 3; ++i) {
            cairo_arc(cr, 676 + i * 30, 314, 13, 0, 2 * M_PI);
            FillStroke(cr, med[i], pal::Ink, 2.5);
        }
        HelpText(cr, {"Seven events, played in this order.", "Train one event to win medals,",
                      "play all seven alone for the highscore,", "or take turns, up to eight players at one keyboard."},
                 420);
    }
    Sheet s;
    s.AddAt(std::move(im), 0, 0);
    out.WriteSheetSprite(kUi + "HELP_Bgrnd_P" + std::to_string(page) + "_Maxo.spr", 0, s);
}

// The steps share the floor line y 455 and touch each other: 255 + 80 = 335 and 335 + 130 = 465.
// Their tops lie at 380, 345 and 405, and AwardScene places each athlete 2 px below the top of his
// step, so a new height means moving the athlete too.
void Podium(cairo_t* cr) {
    struct Step {
        double x, h;
        uint32_t c;
        const char* n;
    };
    const Step steps[] = {{255, 75, pal::Silver, "2"}, {335, 110, pal::Gold, "1"}, {465, 50, pal::Bronze, "3"}};
    for (int i = 0; i < 3; ++i) {
        double w = i == 1 ? 130 : 80;
        double x = i == 2 ? 465 : (i == 1 ? 335 : 255);
        (void)steps[i].x;
        double top = 455 - steps[i].h;
        RoundRect(cr, x, top, w, steps[i].h, 6);
        VGradient(cr, top, 455, Lighten(steps[i].c, 0.3), steps[i].c);
        cairo_fill_preserve(cr);
        SetColor(cr, pal::Ink);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
        SetFont(cr, FACE_COMIC_BOLD, 44);
        OutlinedText(cr, steps[i].n, x + w / 2, top + 50, 0.5, 0xFFFFFF, pal::Ink, 3);
    }
}

// The two athletes beside the title's button panel. The shell scrolls its
// welcome line across the whole width from y 430, so their feet stay above
// that band.
void TitleAthletes(cairo_t* cr, const Pose& left, const Pose& right) {
    DrawAthlete(cr, left, 150, 420, 1.8);
    DrawAthlete(cr, right, 660, 420, 1.65);
}

// The award ceremony: stadium at dusk, spotlights, confetti, the podium with
// its three athletes; with bTie two champions share the top step.
void AwardScene(cairo_t* cr, bool bTie) {
    // Runs twice for MakeAwardTie, which compares the results pixel by pixel. Seeds and drawing
    // order must therefore not depend on bTie; otherwise the whole picture would count as changed.
    Stadium(cr, 18, SKY_DUSK);
    // Spotlights on the podium.
    for (int s = -1; s <= 1; s += 2) {
        // The beams cross: the one from the left at x 20 lands between x 380 and 560, the one from
        // the right at x 780 between 240 and 420. The footer later hides their lower edge.
        cairo_move_to(cr, 400 + s * 380, 60);
        cairo_line_to(cr, 400 + s * 20, 540);
        cairo_line_to(cr, 400 - s * 160, 540);
        cairo_close_path(cr);
        SetColor(cr, 0xFFF6C0, 0.25);
        cairo_fill(cr);
    }
    Rng rng(99);
    const uint32_t conf[] = {pal::Red, pal::Yellow, pal::Teal, pal::Pink, pal::Blue, pal::Orange};
    for (int i = 0; i < 90; ++i) {
        // Each piece turns around its own centre; saving and restoring keeps the moves and turns
        // from adding up from piece to piece.
        cairo_save(cr);
        cairo_translate(cr, rng.Uniform(0, 800), rng.Uniform(70, 440));
        cairo_rotate(cr, rng.Uniform(0, 3.1));
        cairo_rectangle(cr, -4, -2, 8, 4);
        SetColor(cr, conf[rng.Int(0, 5)]);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // The podium covers the confetti behind it, and the athletes come after it so that their feet
    // stand in front of the steps.
    Podium(cr);
    // Different athletes: the champion in the game's red, the others in
    // their own colours and numbers.
    const Kit second{pal::Teal, 0x2B3A8C, 23}, third{pal::Orange, 0x3B2A5A, 41}, twin{pal::Purple, 0x22524A, 12};
    if (bTie) {
        // Arm in arm: each raises the outer arm.
        DrawAthlete(cr, FrontPose(MOOD_JOY, 2.7, -0.2, 0.5, 1.2), 368, 347, 1.25, Kit());
        // The arm values are those of the first champion with the two sides swapped, and x 368 and
        // 432 lie evenly around 400, the middle of the top step.
        DrawAthlete(cr, FrontPose(MOOD_JOY, 0.5, 1.2, 2.7, -0.2), 432, 347, 1.25, twin);
    } else {
        DrawAthlete(cr, FrontPose(MOOD_JOY, 2.7, -0.2, 2.7, -0.2), 400, 347, 1.45, Kit());
    }
    DrawAthlete(cr, FrontPose(MOOD_JOY, 2.4, 0.4, 0.25, 0.3), 295, 382, 1.3, second);
    DrawAthlete(cr, FrontPose(MOOD_CALM, 0.3, 1.6, 0.3, 1.6), 505, 407, 1.25, third);
    Footer(cr);
}

// Two champions tied for gold: the part of the award picture that differs
// when two stand on the top step, cut from the tied scene, drawn by the
// shell over the award background.
void MakeAwardTie(Output& out) {
    Image one(800, 600), two(800, 600);
    AwardScene(one.Cr(), false);
    AwardScene(two.Cr(), true);
    // The box starts inside out, so the first differing pixel sets all four sides. Right and
    // bottom are exclusive, hence the + 1: a single difference at x 350 gives l = 350, r = 351 and
    // a width of 1.
    int l = 800, t = 600, r = 0, b = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (one.At(x, y) != two.At(x, y)) {
                l = std::min(l, x), t = std::min(t, y);
                r = std::max(r, x + 1), b = std::max(b, y + 1);
            }
    // If the scenes were equal the box would still be inside out and the size negative; a single
    // pixel at the corner keeps the image valid.
    if (r <= l) l = t = 0, r = b = 1;
    Image part(r - l, b - t);
    // The negative offset brings the box's corner to 0, 0 of the small image, whose edges cut off
    // the rest. AddAt then records l, t, so the piece lands where it was cut out.
    cairo_set_source_surface(part.Cr(), two.Surface(), -l, -t);
    cairo_paint(part.Cr());
    Sheet s;
    s.AddAt(std::move(part), l, t);
    KeyMode km;
    // The piece holds the background between the champions too. It has to cover the single
    // champion already in the picture, so no colour may count as see-through.
    km.opaque = true;
    out.WriteSheetSprite(kUi + "AWARD_Tie.spr", 0, s, km);
}

// The highlight of the table row just entered: a yellow frame around the
// row (keyed inside), drawn by the shell behind the row's texts.
void MakeRowMark(Output& out) {
    // 30 high, the row pitch: it stays clear of the rows above and below.
    Image im(624, 30);
    cairo_t* cr = im.Cr();
    // The outline is 3.5 px wide and reaches 1.75 px beyond this rectangle, which the 2 px margin
    // just holds.
    RoundRect(cr, 2, 2, 620, 26, 10);
    SetColor(cr, pal::Yellow, 0.22);
    cairo_fill_preserve(cr);
    SetColor(cr, pal::Yellow);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    Sheet s;
    s.Add(std::move(im), 0, 0);
    out.WriteSheetSprite(kUi + "HIGH_Mark.spr", 0, s);
}

// The training medal on the results screen: none, bronze, silver, gold, each
// on its ribbon (frame 0 an empty ring), keyed on green.
void MakeResultMedals(Output& out) {
    // The index is the frame number and the medal's rank, from 0 for none to 3 for gold, so the
    // order must not change.
    const uint32_t mc[4] = {0x6A5478, pal::Bronze, pal::Silver, pal::Gold};
    Sheet s;
    for (int m = 0; m < 4; ++m) {
        Image im(64, 84);
        cairo_t* cr = im.Cr();
        // The ribbon is drawn first so the medal covers its pointed lower end.
        if (m > 0) {
            cairo_move_to(cr, 18, 0);
            cairo_line_to(cr, 32, 30);
            cairo_line_to(cr, 46, 0);
            SetColor(cr, m == 3 ? pal::Blue : (m == 2 ? pal::Red : pal::Teal));
            cairo_set_line_width(cr, 12);
            cairo_stroke(cr);
        }
        cairo_arc(cr, 32, 56, 24, 0, 2 * M_PI);
        if (m == 0) {
            SetColor(cr, mc[0]);
            cairo_set_line_width(cr, 3);
            // A dash count of zero means a solid line.
            cairo_set_dash(cr, nullptr, 0, 0);
            cairo_stroke(cr);
        } else {
            VGradient(cr, 32, 80, Lighten(mc[m], 0.45), mc[m]);
            cairo_fill_preserve(cr);
            SetColor(cr, pal::Ink);
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
            Star(cr, 32, 56, 12, 5.4, 5);
            SetColor(cr, Lighten(mc[m], 0.6));
            cairo_fill(cr);
        }
        s.Add(std::move(im), 0, 0);
    }
    out.WriteSheetSprite(kUi + "HIGH_Medals.spr", 0, s);
}

// The name fields: a framed box lighter than the screen's red, with room for
// the text inside the 2-pixel border (outer 330 x 30, inner 326 x 26).
void MakeNameField(Output& out) {
    Image frame(330, 30);
    cairo_t* cr = frame.Cr();
    SetColor(cr, pal::Cream);
    cairo_paint(cr);
    // The half-pixel offset puts the 1 px line exactly on the outermost pixels. On whole
    // coordinates it would straddle two rows and come out blurred.
    cairo_rectangle(cr, 0.5, 0.5, 329, 29);
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    KeyMode km;
    km.opaque = true;
    out.WriteTga(kUi + "NAME_Frame.tga", frame, km);
    Image box(326, 26);
    cairo_t* c = box.Cr();
    VGradient(c, 0, 26, 0xB8384A, 0xD85A5E);
    // Paints the whole image with the gradient; no path is needed.
    cairo_paint(c);
    cairo_rectangle(c, 0, 0, 326, 3);
    SetColor(c, 0x7A1020, 0.6);
    cairo_fill(c);
    out.WriteTga(kUi + "NAME_Box.tga", box, km);
}

void MakeBackgrounds(Output& out) {
    Background(out, "MAIN_Bgrnd", [](cairo_t* cr) {
        Stadium(cr, 11, SKY_DAY);
        Logo(cr, 400, 150, 112, false);
        // The panel covers x 280 to 520 and y 185 to 380 and so encloses the Play, Highscores and
        // Help buttons, which span 300 to 500 and 200 to 365. Moving those in MakeItemButtons
        // means moving this panel in both title pictures.
        Panel(cr, 280, 185, 240, 195, 26, kTitlePanel, kTitlePanel, 4);
        TitleAthletes(cr, FrontPose(MOOD_JOY, 2.5, -0.2, 0.25, 0.3), RunPose(0.8, 0.3));
        Footer(cr);
    });
    Background(out, "MAIN_Bgrnd-K", [](cairo_t* cr) {
        Stadium(cr, 12, SKY_KIDS);
        // A rainbow over the stands.
        const uint32_t bow[] = {pal::Red, pal::Orange, pal::Yellow, pal::Grass, pal::Blue, pal::Purple};
        for (int i = 0; i < 6; ++i) {
            // With y growing downward, the angles from pi to 2 pi trace the upper half of the
            // circle. The radius shrinks by 12 per band, the same as the line width, so the bands
            // touch without overlapping.
            cairo_arc(cr, 400, 330, 390 - i * 12, M_PI, 2 * M_PI);
            SetColor(cr, bow[i], 0.55);
            cairo_set_line_width(cr, 12);
            cairo_stroke(cr);
        }
        Balloon(cr, 60, 220, pal::Pink);
        Balloon(cr, 740, 200, pal::Teal);
        Balloon(cr, 700, 300, pal::Yellow);
        Logo(cr, 400, 150, 112, true);
        Panel(cr, 280, 185, 240, 195, 26, kTitlePanel, kTitlePanel, 4);
        TitleAthletes(cr, FrontPose(MOOD_JOY, 2.8, -0.2, 2.8, -0.2), FrontPose(MOOD_JOY, 0.3, 0.2, 2.6, -0.4));
        Footer(cr);
    });
    Background(out, "HIGH_Bgrnd", [](cairo_t* cr) {
        // Behind the highscore rows and the player names (their numbers sit
        // left of the fields, from x 20): the panel reaches past them and is
        // nearly opaque, so neither the crowd nor the banner boards show
        // through the letters.
        Stadium(cr, 13, SKY_DAY);
        Board(cr, 6, 88, 788, 252, 0.9);
        for (int k = 0; k < 7; ++k) {
            // The lines lie at y 128, 158 and so on to 308, one near the foot of each 30 px row.
            // Pitch and the width of 620 match the frame that MakeRowMark draws around a row.
            cairo_rectangle(cr, 90, 100 + 30 * k + 28, 620, 1.5);
            SetColor(cr, 0xFFFFFF, 0.35);
            cairo_fill(cr);
        }
        Footer(cr);
    });
    for (int p = 1; p <= 3; ++p) HelpPage(out, p);
    Background(out, "SPORTS_Bgrnd", [](cairo_t* cr) {
        Stadium(cr, 14, SKY_DAY);
        // The board spans 25 to 775 and 88 to 372, a margin of at least 12 px around the sport
        // buttons laid out in sportRc.
        Board(cr, 25, 88, 750, 284);
        Footer(cr);
    });
    auto exitScreen = [](bool kids) {
        // kids is captured by value because the painter runs after exitScreen has returned.
        return [kids](cairo_t* cr) {
            Stadium(cr, kids ? 16 : 15, kids ? SKY_KIDS : SKY_SUNSET);
            if (kids) {
                Balloon(cr, 90, 160, pal::Red);
                Balloon(cr, 150, 120, pal::Yellow);
                Balloon(cr, 700, 150, pal::Blue);
                Balloon(cr, 640, 200, pal::Pink);
            } else {
                cairo_arc(cr, 400, 300, 110, M_PI, 2 * M_PI);
                SetColor(cr, 0xFFD86B, 0.6);
                cairo_fill(cr);
            }
            DrawAthlete(cr, FrontPose(MOOD_JOY, 2.6, -0.6, 0.25, 0.3), 400, 360, 2.6);
            // The farewell beside the waving athlete, in the sky right of his head.
            SetFont(cr, FACE_COMIC_BOLD, 46);
            OutlinedText(cr, kids ? "Bye bye!" : "See you soon!", 628, 104, 0.5, pal::Yellow, pal::Ink, 4, 3);
            Footer(cr);
        };
    };
    Background(out, "EXIT_Bgrnd", exitScreen(false));
    Background(out, "EXIT_Bgrnd-K", exitScreen(true));
    Background(out, "ESC_Bgrnd", [](cairo_t* cr) {
        Stadium(cr, 17, SKY_DUSK);
        Board(cr, 80, 100, 640, 300);
        // The pause sign, faint behind the text.
        RoundRect(cr, 330, 170, 50, 160, 12);
        RoundRect(cr, 420, 170, 50, 160, 12);
        SetColor(cr, 0xFFFFFF, 0.18);
        cairo_fill(cr);
        Footer(cr);
    });
    Background(out, "AWARD_Bgrnd", [](cairo_t* cr) { AwardScene(cr, false); });
    MakeAwardTie(out);
}

// Item button: a rounded pill on a rectangle filled with the colour behind.
Image ItemButton(int w, int h, const std::string& label, int look, uint32_t under) {
    // look is 0, 1 or 2 and matches the looks array of the caller: 0 is the plain button, 1 is
    // brighter with a white rim, 2 is pressed, with the face and label 2 px lower and no shadow.
    Image im(w, h);
    cairo_t* cr = im.Cr();
    SetColor(cr, under);
    cairo_paint(cr);
    double d = look == 2 ? 2 : 0;
    if (look != 2) {
        RoundRect(cr, 3, 6, w - 6, h - 8, (h - 8) / 2.0);
        // The shadow is lighter than the ground, since on the black footer a darker one could not
        // be seen.
        SetColor(cr, Lighten(under, 0.18));
        cairo_fill(cr);
    }
    uint32_t top = 0xFFC15A, bottom = 0xFF7A1A;
    if (look == 1) top = 0xFFF08A, bottom = 0xFFB81F;
    if (look == 2) top = 0xE8701A, bottom = 0xFFA040;
    Panel(cr, 3, 2 + d, w - 6, h - 8, (h - 8) / 2.0, top, bottom, 3);
    if (look == 1) {
        RoundRect(cr, 1.5, 0.5, w - 3, h - 5, (h - 5) / 2.0);
        SetColor(cr, 0xFFFFFF);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    SetFont(cr, FACE_COMIC_BOLD, 24);
    // The label is converted from code page 1252 here, while CardButton passes its label on
    // unchanged. Plain ASCII works in both; other letters need the encoding of the function they
    // go to.
    OutlinedText(cr, Utf8FromCp1252(label), w / 2.0, h / 2.0 + 6 + d, 0.5, 0xFFFFFF, pal::Ink, 2.4);
    return im;
}

// Screen rectangle in pixels with right and bottom exclusive: {300, 200, 500, 245} is 200 wide and
// 45 high.
struct Rect {
    int l, t, r, b;
};

void MakeItemButtons(Output& out) {
    struct Item {
        int frame;
        const char* label;
        Rect rc;
    };
    // Must stay sorted by frame, because the loop below can only fill gaps forward. Buttons may
    // share a rectangle, as the Next and Start entries do, since each has its own frame.
    const Item items[] = {
        {0, "Play", {300, 200, 500, 245}},          {1, "Highscores", {300, 260, 500, 305}},
        {2, "Help", {300, 320, 500, 365}},          {3, "Back", {20, 540, 200, 590}},
        {4, "Next", {600, 540, 780, 590}},          {5, "Start", {600, 540, 780, 590}},
        {6, "Continue", {600, 540, 780, 590}},      {7, "Yes, quit", {600, 540, 780, 590}},
        {8, "No", {20, 540, 200, 590}},             {9, "Play again", {600, 540, 780, 590}},
        {10, "Upload score", {310, 540, 490, 590}}, {11, "Main menu", {20, 540, 200, 590}},
        {12, "Continue", {600, 540, 780, 590}},     {13, "Next page", {600, 540, 780, 590}},
        {14, "Pause", {20, 540, 200, 590}},         {15, "Next page", {600, 540, 780, 590}},
        {16, "Resume", {600, 540, 780, 590}},       {17, "Main menu", {20, 540, 200, 590}},
        {18, "OK", {600, 540, 780, 590}},           {30, "Controls", {20, 540, 200, 590}},
        {31, "Reset keys", {310, 540, 490, 590}},   {100, "Exit", {600, 540, 780, 590}},
    };
    const char* looks[] = {"NM", "MO", "PR"};
    for (int look = 0; look < 3; ++look) {
        Sheet s(1024);
        // Counts the frames already in the sheet; empty ones fill the gaps so that a button's
        // place equals its frame number. After 18 the next free number is 19, so 11 empty frames
        // come before 30, and 68 between 31 and 100.
        int next = 0;
        for (const Item& it : items) {
            while (next < it.frame) s.AddEmpty(), ++next;
            // The three title buttons start at y 200, 260 and 320; the rest start at 540 in the
            // footer. A button placed elsewhere would need a further colour here.
            uint32_t under = it.rc.t < 400 ? kTitlePanel : kFooter;
            s.AddAt(ItemButton(it.rc.r - it.rc.l, it.rc.b - it.rc.t, it.label, look, under), it.rc.l, it.rc.t);
            ++next;
        }
        KeyMode km;
        km.opaque = true;
        out.WriteSheetSprite(kUi + "ALL_Btn_" + looks[look] + ".spr", 0, s, km);
    }
}

// Draws the face in shades of colour, then calls icon with the button's upper left corner as
// origin. The looks are numbered as in ItemButton, but the corners outside the rounded card stay
// unpainted.
Image CardButton(int w, int h, int look, uint32_t colour, const std::function<void(cairo_t*)>& icon,
                 const std::string& label, double fontSize) {
    Image im(w, h);
    cairo_t* cr = im.Cr();
    double d = look == 2 ? 3 : 0;
    if (look != 2) {
        RoundRect(cr, 4, 7, w - 8, h - 10, 16);
        SetColor(cr, pal::Ink, 0.9);
        cairo_fill(cr);
    }
    uint32_t top = Lighten(colour, 0.35), bottom = colour;
    if (look == 1) top = Lighten(colour, 0.6), bottom = Lighten(colour, 0.2);
    if (look == 2) top = Darken(colour, 0.15), bottom = Lighten(colour, 0.1);
    Panel(cr, 4, 3 + d, w - 8, h - 10, 16, top, bottom, 3.5);
    if (look == 1) {
        RoundRect(cr, 2, 1, w - 4, h - 6, 18);
        SetColor(cr, pal::Yellow);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    }
    cairo_save(cr);
    // Moves the icon down together with the pressed face, so painters need not know the look.
    cairo_translate(cr, 0, d);
    icon(cr);
    SetFont(cr, FACE_COMIC_BOLD, fontSize);
    OutlinedText(cr, label, w / 2.0, h - 16 + d, 0.5, 0xFFFFFF, pal::Ink, 2.2);
    cairo_restore(cr);
    return im;
}

void Barbell(cairo_t* cr, double x0, double x1, double y) {
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_move_to(cr, x0, y);
    cairo_line_to(cr, x1, y);
    SetColor(cr, 0xD0D4DE);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    for (double x : {x0 + 4, x1 - 12}) {
        RoundRect(cr, x, y - 13, 8, 26, 2);
        FillStroke(cr, pal::Purple, pal::Ink, 2);
    }
}

void MakeModeAndSportButtons(Output& out) {
    const char* looks[] = {"NM", "MO", "PR"};
    // heads is the number of faces on the icon; 0 draws the stopwatch instead.
    struct Mode {
        const char* label;
        uint32_t c;
        int heads;
    };
    const Mode modes[] = {{"Training", pal::Teal, 0}, {"Single player", pal::Blue, 1}, {"Multiplayer", pal::Purple, 3}};
    const Rect modeRc[] = {{250, 110, 550, 170}, {250, 190, 550, 250}, {250, 270, 550, 330}};
    for (int look = 0; look < 3; ++look) {
        Sheet s(1024);
        for (int i = 0; i < 3; ++i) {
            const Mode& m = modes[i];
            int w = modeRc[i].r - modeRc[i].l, h = modeRc[i].b - modeRc[i].t;
            // Capturing by reference works because CardButton calls the painter before it returns;
            // a painter kept for later would need copies.
            Image im = CardButton(w, h, look, m.c, [&](cairo_t* cr) {
                if (m.heads == 0) {  // a stopwatch
                    cairo_arc(cr, 34, 27, 15, 0, 2 * M_PI);
                    FillStroke(cr, 0xFFFFFF, pal::Ink, 3);
                    cairo_move_to(cr, 34, 27);
                    cairo_line_to(cr, 34, 17);
                    cairo_move_to(cr, 34, 27);
                    cairo_line_to(cr, 41, 30);
                    SetColor(cr, pal::Red);
                    cairo_set_line_width(cr, 2.5);
                    cairo_stroke(cr);
                    RoundRect(cr, 30, 6, 8, 6, 2);
                    FillStroke(cr, pal::Yellow, pal::Ink, 2);
                } else {
                    for (int k = 0; k < m.heads; ++k) {
                        // The faces are centred on x 34 at a distance of 17: one lies at 34, three
                        // at 17, 34 and 51 with the middle one 3 px higher. Dividing by 2.0 keeps
                        // an even number centred as well.
                        double x = 34 + (k - (m.heads - 1) / 2.0) * 17, y = 27 - (k == 1 ? 3 : 0);
                        cairo_arc(cr, x, y, 11, 0, 2 * M_PI);
                        FillStroke(cr, pal::Skin, pal::Ink, 2.5);
                        // Filling closes the open arc with a straight line, which leaves a cap of
                        // hair over the upper part of the head.
                        cairo_arc(cr, x, y - 3, 11, M_PI * 1.05, M_PI * 1.95);
                        SetColor(cr, 0x7A3E1C);
                        cairo_fill(cr);
                        cairo_arc(cr, x - 4, y + 1, 1.6, 0, 2 * M_PI);
                        // cairo joins the two arcs with a line at eye height. It encloses no area,
                        // so the fill shows just two dots; a stroke would show the line.
                        cairo_arc(cr, x + 4, y + 1, 1.6, 0, 2 * M_PI);
                        SetColor(cr, pal::Ink);
                        cairo_fill(cr);
                    }
                }
            }, "", 1);
            cairo_t* cr = im.Cr();
            SetFont(cr, FACE_COMIC_BOLD, 30);
            // The label is set here, 20 px right of the middle to leave room for the icon, and
            // moves 3 px when pressed, as far as CardButton moves the face.
            OutlinedText(cr, m.label, w / 2.0 + 20, h / 2.0 + 8 + (look == 2 ? 3 : 0), 0.5, 0xFFFFFF, pal::Ink, 2.6);
            s.AddAt(std::move(im), modeRc[i].l, modeRc[i].t);
        }
        out.WriteSheetSprite(kUi + "GAME_Btn_" + std::string(looks[look]) + ".spr", 0, s);
    }

    struct Sport {
        const char* label;
        uint32_t c;
    };
    // The index links this table with sportRc and with the cases of the icon painter, so an event
    // has to be moved in all three.
    const Sport sports[] = {{"Rope skipping", pal::Pink},  {"Weightlifting", pal::Purple}, {"Sprint", pal::Orange},
                            {"Hurdle race", pal::Blue},    {"Long jump", pal::Yellow},     {"Javelin", pal::Teal},
                            {"Hammer throw", pal::Red}};
    const Rect sportRc[] = {{40, 100, 190, 220},  {230, 100, 380, 220}, {420, 100, 570, 220}, {610, 100, 760, 220},
                            {135, 240, 285, 360}, {325, 240, 475, 360}, {515, 240, 665, 360}};
    auto icon = [](int i) {
        // Returns a painter that holds its own copy of i, as the parameter is gone by the time
        // CardButton calls it.
        return [i](cairo_t* cr) {
            // Coordinates are relative to the 150 x 120 button: cx is its middle and gy the ground
            // line, above the label's baseline at 120 - 16 = 104.
            const double cx = 75, gy = 92, k = 0.62;
            switch (i) {
            case 0: {
                cairo_save(cr);
                cairo_translate(cr, cx, gy - 10);
                cairo_scale(cr, 1, 1);
                cairo_move_to(cr, -24, -48);
                cairo_curve_to(cr, -44, 10, 44, 10, 24, -48);
                SetColor(cr, pal::Ink);
                cairo_set_line_width(cr, 5);
                // Keeps the path so the white line can follow the same curve on top of the ink.
                // The curve's lowest point is at gy - 14.5, level with the athlete's anchor, and
                // he is drawn afterwards, in front of the rope.
                cairo_stroke_preserve(cr);
                SetColor(cr, 0xFFFFFF);
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
                cairo_restore(cr);
                DrawAthlete(cr, FrontPose(MOOD_JOY, 1.0, 0.3, 1.0, 0.3), cx, gy - 14, k);
                break;
            }
            case 1:
                DrawAthlete(cr, FrontPose(MOOD_FOCUS, 2.75, -0.2, 2.75, -0.2), cx, gy, k);
                // Comes after the athlete so that the bar lies over his hands.
                Barbell(cr, cx - 42, cx + 42, gy - 72);
                break;
            case 2: DrawAthlete(cr, RunPose(1.2, 0.3), cx, gy, k * 1.05); break;
            case 3: {
                cairo_move_to(cr, cx - 14, gy);
                cairo_line_to(cr, cx - 14, gy - 30);
                cairo_move_to(cr, cx + 14, gy);
                cairo_line_to(cr, cx + 14, gy - 30);
                SetColor(cr, pal::Ink);
                cairo_set_line_width(cr, 3);
                cairo_stroke(cr);
                RoundRect(cr, cx - 20, gy - 36, 40, 9, 2);
                FillStroke(cr, 0xFFFFFF, pal::Ink, 2.5);
                // The legs are overwritten below, so this phase decides just the arms: about -1.0
                // for the first and 0.9 for the second.
                Pose p = RunPose(1.57, 0.5);
                p.thigh[0] = 1.6;
                p.knee[0] = -0.2;
                p.thigh[1] = -0.7;
                p.knee[1] = -1.5;
                p.lift = 26;
                DrawAthlete(cr, p, cx, gy, k);
                break;
            }
            case 4: {
                cairo_save(cr);
                cairo_translate(cr, cx, gy);
                // Stretches the circle of radius 13 to 39 px across each half. The restore comes
                // before the outline, so the line keeps an even width.
                cairo_scale(cr, 3, 1);
                cairo_arc(cr, 0, 0, 13, 0, 2 * M_PI);
                cairo_restore(cr);
                FillStroke(cr, 0xF3D27A, pal::Ink, 2);
                Pose p = RunPose(0.4, 0.2);
                p.thigh[0] = p.thigh[1] = 1.5;
                p.knee[0] = p.knee[1] = -0.3;
                p.upper[0] = p.upper[1] = 2.2;
                p.lift = 28;
                p.mood = MOOD_JOY;
                DrawAthlete(cr, p, cx + 6, gy, k);
                break;
            }
            case 5: {
                Pose p = RunPose(2.0, 0.05);
                // Replaces the first arm alone; the legs and the other arm stay as the running
                // pose set them.
                p.upper[0] = -2.3;
                p.elbow[0] = 0.1;
                DrawAthlete(cr, p, cx + 4, gy, k);
                cairo_move_to(cr, cx + 48, gy - 66);
                cairo_line_to(cr, cx - 34, gy - 92);
                SetColor(cr, pal::Ink);
                cairo_set_line_width(cr, 5);
                cairo_stroke(cr);
                cairo_move_to(cr, cx + 48, gy - 66);
                cairo_line_to(cr, cx - 34, gy - 92);
                SetColor(cr, pal::Yellow);
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
                break;
            }
            default: {
                DrawAthlete(cr, FrontPose(MOOD_FOCUS, 1.5, 0.0, 1.5, 0.0), cx - 8, gy, k);
                cairo_move_to(cr, cx + 8, gy - 48);
                cairo_line_to(cr, cx + 44, gy - 62);
                SetColor(cr, pal::Ink);
                cairo_set_line_width(cr, 2.5);
                cairo_stroke(cr);
                // The wire ends at cx + 44, gy - 62, inside the ball's radius of 10, so the ball
                // drawn over it hides the end.
                cairo_arc(cr, cx + 48, gy - 64, 10, 0, 2 * M_PI);
                FillStroke(cr, 0x505868, pal::Ink, 2.5);
                cairo_arc(cr, cx + 45, gy - 67, 3, 0, 2 * M_PI);
                SetColor(cr, 0xFFFFFF, 0.6);
                cairo_fill(cr);
                break;
            }
            }
        };
    };
    for (int look = 0; look < 3; ++look) {
        Sheet s(1100);
        for (int i = 0; i < 7; ++i) {
            int w = sportRc[i].r - sportRc[i].l, h = sportRc[i].b - sportRc[i].t;
            s.AddAt(CardButton(w, h, look, sports[i].c, icon(i), sports[i].label, 19), sportRc[i].l, sportRc[i].t);
        }
        out.WriteSheetSprite(kUi + "SPORTS_Btn_" + std::string(looks[look]) + ".spr", 0, s);
    }
}

void MakeIcon(Output& out) {
    // Square and opaque: a window icon has no colour key.
    Image im(64, 64);
    cairo_t* cr = im.Cr();
    cairo_rectangle(cr, 0, 0, 64, 64);
    VGradient(cr, 0, 64, pal::Orange, pal::Red);
    cairo_fill(cr);
    // A faint star behind the letter; it has to be filled before the text goes on top.
    Star(cr, 32, 34, 30, 13, 5);
    SetColor(cr, 0xFFFFFF, 0.25);
    cairo_fill(cr);
    SetFont(cr, FACE_COMIC_BOLD, 50);
    OutlinedText(cr, "Z", 32, 50, 0.5, pal::Yellow, pal::Ink, 3);
    KeyMode km;
    km.opaque = true;
    out.WriteTga(kUi + "Icon.tga", im, km);
}

// The upload dialog's header, 498 x 57: the logo on a warm band, a few
// stars, and the dialog's purpose. Opaque: it is drawn without a key.
void MakeUploadHeader(Output& out) {
    Image im(498, 57);
    cairo_t* cr = im.Cr();
    cairo_rectangle(cr, 0, 0, 498, 57);
    VGradient(cr, 0, 57, pal::Orange, pal::Red);
    cairo_fill(cr);
    Rng rng(1030);
    for (int i = 0; i < 9; ++i) {
        // Centres run across the full width, so stars may be cut off at the sides. Those hanging
        // below y 53 are covered by the ink line drawn next.
        Star(cr, rng.Uniform(0, 498), rng.Uniform(4, 53), rng.Uniform(5, 11), 3, 5, rng.Uniform(0, 1));
        SetColor(cr, 0xFFFFFF, 0.22);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, 53, 498, 4);
    SetColor(cr, pal::Ink);
    cairo_fill(cr);
    Logo(cr, 110, 40, 34, false);
    SetFont(cr, FACE_COMIC_BOLD, 24);
    // Aligned by its right end at x 478, 20 px from the edge, so a longer text grows left toward
    // the logo.
    OutlinedText(cr, "Online-Highscore", 478, 38, 1, 0xFFFFFF, pal::Ink, 2.2, 2);
    KeyMode km;
    km.opaque = true;
    out.WriteTga(kUi + "UploadHeader.tga", im, km);
}

}  // namespace

// Sets the family before the first file is written. The steps below share nothing but out: each
// builds its own images and sheets and writes them before it returns.
void MakeUi(Output& out) {
    out.SetFamily("ui");
    MakeBackgrounds(out);
    MakeItemButtons(out);
    MakeModeAndSportButtons(out);
    MakeRowMark(out);
    MakeResultMedals(out);
    MakeNameField(out);
    MakeIcon(out);
    MakeUploadHeader(out);
}

}  // namespace assets
