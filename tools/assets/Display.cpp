// The contest display. Its sprites are drawn "in place": a frame's hot spot
// is its screen position. Without colour key (display bars, power bar,
// hearts, medals) a frame is an opaque rectangle, so its corners are painted
// in the colour of the bar behind it.
//
// Screen layout the display code fixes: top bars y 0..65 (black, 0x5D2200,
// 0x963802, 0x5D2200), time text at (11, 26), score text at (605, 26); bottom
// bar y 535..600 black, player name at (100, 554) up to x 240, power bar
// segments at (247 + 30 i, 554), pulse number at (740, 554), head picture at
// (0, 518) sliding up from below.
#include "tools/assets/Athlete.h"
#include "tools/assets/Recipes.h"

#include <cmath>
#include <vector>

namespace assets {

namespace {

const std::string kUi = "Data/Surfaces/UI/";

void TopBars(cairo_t* cr, double x0, double y0, double w) {
    // The top bars as the display draws them, shifted into a frame at (x0, y0).
    const struct {
        double y, h;
        uint32_t c;
    } bars[] = {{0, 20, 0x000000}, {20, 27, 0x5D2200}, {47, 15, 0x963802}, {62, 3, 0x5D2200}};
    for (auto& b : bars) {
        cairo_rectangle(cr, 0, b.y - y0, w, b.h);
        SetColor(cr, b.c);
        cairo_fill(cr);
    }
    (void)x0;
}

// An inset panel: dark glass with a light rim.
void Inset(cairo_t* cr, double x, double y, double w, double h, double r) {
    RoundRect(cr, x, y, w, h, r);
    VGradient(cr, y, y + h, 0x1A1024, 0x3A2440);
    cairo_fill_preserve(cr);
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    RoundRect(cr, x + 2.5, y + 2.5, w - 5, h - 5, r - 2);
    SetColor(cr, 0xFFB36B, 0.55);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

}  // namespace

void MakeTopDisplay(Output& out, const std::string& path, const char* title) {
    Sheet s;
    KeyMode km;
    km.opaque = true;
    {  // Time panel behind "00:00.00".
        Image im(152, 40);
        cairo_t* cr = im.Cr();
        TopBars(cr, 4, 22, 152);
        Inset(cr, 1, 1, 150, 38, 9);
        s.Add(std::move(im), 4, 22);
    }
    {  // Event badge in the middle.
        Image im(200, 40);
        cairo_t* cr = im.Cr();
        TopBars(cr, 300, 22, 200);
        Panel(cr, 2, 2, 196, 36, 16, pal::Yellow, pal::Orange, 2.5);
        SetFont(cr, FACE_COMIC_BOLD, 22);
        OutlinedText(cr, title, 100, 28, 0.5, 0xFFFFFF, pal::Ink, 2.2);
        s.Add(std::move(im), 300, 22);
    }
    {  // Score panel behind "000000".
        Image im(120, 40);
        cairo_t* cr = im.Cr();
        TopBars(cr, 598, 22, 120);
        Inset(cr, 1, 1, 118, 38, 9);
        s.Add(std::move(im), 598, 22);
    }
    {  // Labels beside the panels.
        Image im(70, 24);
        cairo_t* cr = im.Cr();
        TopBars(cr, 160, 24, 70);
        SetFont(cr, FACE_COMIC_BOLD, 18);
        OutlinedText(cr, "TIME", 4, 18, 0, pal::Yellow, pal::Ink, 1.6);
        s.Add(std::move(im), 160, 24);
        Image im2(80, 24);
        cairo_t* c2 = im2.Cr();
        TopBars(c2, 518, 24, 80);
        SetFont(c2, FACE_COMIC_BOLD, 18);
        OutlinedText(c2, "SCORE", 76, 18, 1, pal::Yellow, pal::Ink, 1.6);
        s.Add(std::move(im2), 518, 24);
    }
    out.WriteSheetSprite(path, 0, s, km);
}

void MakeRangeDisplay(Output& out, const std::string& path, const char* title) {
    // The three attempts' ranges are drawn at x 11, 185 and 360 ("00.00"),
    // the score at 605: a numbered panel for each attempt, the badge
    // between the last one and the score.
    Sheet s;
    KeyMode km;
    km.opaque = true;
    const int xs[3] = {4, 178, 353};
    for (int i = 0; i < 3; ++i) {
        Image im(150, 40);
        cairo_t* cr = im.Cr();
        TopBars(cr, xs[i], 22, 150);
        Inset(cr, 1, 1, 112, 38, 9);
        cairo_arc(cr, 132, 20, 13, 0, 2 * M_PI);
        FillStroke(cr, pal::Yellow, pal::Ink, 2.2);
        SetFont(cr, FACE_COMIC_BOLD, 16);
        OutlinedText(cr, std::to_string(i + 1), 132, 26, 0.5, pal::Ink, pal::Ink, 0);
        s.Add(std::move(im), xs[i], 22);
    }
    {
        Image im(92, 40);
        cairo_t* cr = im.Cr();
        TopBars(cr, 506, 22, 92);
        Panel(cr, 2, 4, 88, 32, 14, pal::Yellow, pal::Orange, 2.2);
        SetFont(cr, FACE_COMIC_BOLD, 15);
        OutlinedText(cr, title, 46, 25, 0.5, 0xFFFFFF, pal::Ink, 1.8);
        s.Add(std::move(im), 506, 22);
    }
    {
        Image im(120, 40);
        cairo_t* cr = im.Cr();
        TopBars(cr, 598, 22, 120);
        Inset(cr, 1, 1, 118, 38, 9);
        s.Add(std::move(im), 598, 22);
    }
    {
        Image im(80, 24);
        cairo_t* cr = im.Cr();
        TopBars(cr, 718, 24, 80);
        SetFont(cr, FACE_COMIC_BOLD, 18);
        OutlinedText(cr, "SCORE", 4, 18, 0, pal::Yellow, pal::Ink, 1.6);
        s.Add(std::move(im), 718, 24);
    }
    out.WriteSheetSprite(path, 0, s, km);
}

namespace {

void MakeBottomDisplay(Output& out) {
    KeyMode km;
    km.opaque = true;
    km.matte = 0;
    Sheet s;
    {  // Name plate.
        Image im(146, 44);
        Inset(im.Cr(), 1, 1, 144, 42, 10);
        s.Add(std::move(im), 96, 549);
    }
    {  // Power bar trough: twelve slots, three colour groups.
        Image im(372, 40);
        cairo_t* cr = im.Cr();
        Inset(cr, 1, 1, 370, 38, 10);
        for (int i = 0; i < 12; ++i) {
            RoundRect(cr, 247 + 30 * i - 242, 554 - 549, 27, 30, 5);
            SetColor(cr, 0x120A18);
            cairo_fill(cr);
        }
        s.Add(std::move(im), 242, 549);
    }
    {  // Pulse plate with "bpm".
        Image im(64, 44);
        cairo_t* cr = im.Cr();
        Inset(cr, 1, 1, 62, 42, 10);
        s.Add(std::move(im), 735, 549);
    }
    out.WriteSheetSprite(kUi + "Display_B.spr", 0, s, km);

    // Power bar segments: lit in three colour groups, then the lighter
    // "rate" look of the same groups.
    Sheet pb;
    const uint32_t groups[3] = {0x2ED06B, pal::Yellow, pal::Red};
    for (int look = 0; look < 2; ++look) {
        for (int g = 0; g < 3; ++g) {
            Image im(27, 30);
            cairo_t* cr = im.Cr();
            SetColor(cr, 0x120A18);
            cairo_paint(cr);
            uint32_t c = look ? Mix(groups[g], 0xFFFFFF, 0.55) : groups[g];
            RoundRect(cr, 1, 1, 25, 28, 5);
            VGradient(cr, 1, 29, Lighten(c, 0.35), c);
            cairo_fill_preserve(cr);
            SetColor(cr, look ? Darken(c, 0.3) : pal::Ink);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            RoundRect(cr, 4, 3, 19, 8, 3);
            SetColor(cr, 0xFFFFFF, look ? 0.3 : 0.45);
            cairo_fill(cr);
            pb.Add(std::move(im), 0, 0);
        }
    }
    out.WriteSheetSprite(kUi + "Powerbar.spr", 0, pb, km);

    // The heart in two beats.
    Sheet hearts;
    for (int f = 0; f < 2; ++f) {
        Image im(46, 44);
        cairo_t* cr = im.Cr();
        SetColor(cr, 0);
        cairo_paint(cr);
        double k = f ? 1.12 : 0.92;
        cairo_translate(cr, 23, 22);
        cairo_scale(cr, k, k);
        cairo_move_to(cr, 0, 16);
        cairo_curve_to(cr, -30, -4, -18, -30, 0, -12);
        cairo_curve_to(cr, 18, -30, 30, -4, 0, 16);
        cairo_close_path(cr);
        VGradient(cr, -24, 16, 0xFF6B7A, pal::Red);
        cairo_fill_preserve(cr);
        SetColor(cr, pal::Ink);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_arc(cr, -8, -10, 4, 0, 2 * M_PI);
        SetColor(cr, 0xFFFFFF, 0.7);
        cairo_fill(cr);
        hearts.Add(std::move(im), 688, 549);
    }
    out.WriteSheetSprite(kUi + "Hearts.spr", 2, hearts, km);

    // Training medals: none (an empty socket), bronze, silver, gold.
    Sheet medals;
    const uint32_t mc[4] = {0x3A2440, pal::Bronze, pal::Silver, pal::Gold};
    // Each frame carries its label right of the medal (x 676 to 732, short
    // of the pulse plate), so the slot is named wherever a medal is shown.
    const char* const labels[4] = {"MEDAL", "BRONZE", "SILVER", "GOLD"};
    for (int m = 0; m < 4; ++m) {
        Image im(100, 46);
        cairo_t* cr = im.Cr();
        SetColor(cr, 0);
        cairo_paint(cr);
        SetFont(cr, FACE_COMIC_BOLD, 14);
        OutlinedText(cr, labels[m], 73, 33, 0.5, m ? Lighten(mc[m], 0.2) : 0xB8A8C8, pal::Ink, 1.5);
        if (m > 0) {
            cairo_move_to(cr, 14, 0);
            cairo_line_to(cr, 22, 14);
            cairo_line_to(cr, 30, 0);
            SetColor(cr, m == 3 ? pal::Blue : (m == 2 ? pal::Red : pal::Teal));
            cairo_set_line_width(cr, 7);
            cairo_stroke(cr);
        }
        cairo_arc(cr, 22, 28, 16, 0, 2 * M_PI);
        if (m == 0) {
            FillStroke(cr, mc[0], 0x6A5478, 2);
        } else {
            VGradient(cr, 12, 44, Lighten(mc[m], 0.45), mc[m]);
            cairo_fill_preserve(cr);
            SetColor(cr, pal::Ink);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            Star(cr, 22, 28, 8, 3.6, 5);
            SetColor(cr, Lighten(mc[m], 0.6));
            cairo_fill(cr);
        }
        medals.Add(std::move(im), 632, 548);
    }
    out.WriteSheetSprite(kUi + "UI_Medals.spr", 0, medals, km);
}

void MakeHead(Output& out) {
    // The portrait that slides into the bottom left corner: a round badge
    // with the athlete's face, keyed on green.
    Image im(96, 82);
    cairo_t* cr = im.Cr();
    cairo_arc(cr, 48, 45, 35, 0, 2 * M_PI);
    VGradient(cr, 10, 80, pal::Sky, pal::Blue);
    cairo_fill_preserve(cr);
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_arc(cr, 48, 45, 33.5, 0, 2 * M_PI);
    cairo_clip(cr);
    Pose p;
    p.front = 1;
    p.mood = MOOD_JOY;
    p.upper[0] = p.upper[1] = 0.2;
    DrawAthlete(cr, p, 48, 226, 1.7);
    cairo_restore(cr);
    cairo_arc(cr, 48, 45, 35, 0, 2 * M_PI);
    SetColor(cr, pal::Yellow);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    out.WriteTga(kUi + "Head.tga", im);
}

void Arrow(cairo_t* cr, double cx, double cy, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, -13);
    cairo_line_to(cr, 12, 1);
    cairo_line_to(cr, 5, 1);
    cairo_line_to(cr, 5, 12);
    cairo_line_to(cr, -5, 12);
    cairo_line_to(cr, -5, 1);
    cairo_line_to(cr, -12, 1);
    cairo_close_path(cr);
    SetColor(cr, pal::Ink);
    cairo_fill(cr);
    cairo_restore(cr);
}

void Key(cairo_t* cr, double x, double y, double angle, bool down) {
    double d = down ? 4 : 0;
    RoundRect(cr, x, y + 5, 54, 50, 9);
    SetColor(cr, pal::Ink);
    cairo_fill(cr);
    RoundRect(cr, x, y + d, 54, 50, 9);
    VGradient(cr, y + d, y + 50 + d, down ? 0xFFF08A : 0xFFFFFF, down ? 0xFFB81F : 0xCDD2E0);
    cairo_fill_preserve(cr);
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Arrow(cr, x + 27, y + 25 + d, angle);
    if (down) {
        for (int i = 0; i < 3; ++i) {
            double a = -M_PI / 2 + (i - 1) * 0.6;
            cairo_move_to(cr, x + 27 + 34 * std::cos(a), y + 2 + 34 * std::sin(a));
            cairo_line_to(cr, x + 27 + 44 * std::cos(a), y + 2 + 44 * std::sin(a));
        }
        SetColor(cr, pal::Yellow);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    }
}

// The wide action key with its label, pressed or not.
void SpaceKey(cairo_t* cr, double x, double y, bool down) {
    double d = down ? 4 : 0;
    RoundRect(cr, x, y + 5, 150, 44, 9);
    SetColor(cr, pal::Ink);
    cairo_fill(cr);
    RoundRect(cr, x, y + d, 150, 44, 9);
    VGradient(cr, y + d, y + 44 + d, down ? 0xFFF08A : 0xFFFFFF, down ? 0xFFB81F : 0xCDD2E0);
    cairo_fill_preserve(cr);
    SetColor(cr, pal::Ink);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    SetFont(cr, FACE_COMIC_BOLD, 20);
    OutlinedText(cr, "SPACE", x + 75, y + 29 + d, 0.5, pal::Ink, pal::Ink, 0);
    if (down) {
        // Motion marks at both ends: the key is being hit.
        for (int sgn = -1; sgn <= 1; sgn += 2)
            for (int i = -1; i <= 1; ++i) {
                double x0 = x + 75 + sgn * 82, yy = y + 24 + d + i * 11;
                cairo_move_to(cr, x0, yy);
                cairo_line_to(cr, x0 + sgn * 12, yy + i * 4);
            }
        SetColor(cr, pal::Orange);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
    }
}

}  // namespace

void MakeKeyHelp(Output& out, const std::string& path, const char* action) {
    // Press Up to start, then tap Left and Right in turn, then (for the
    // events with an action) Space at the right moment.
    Sheet s;
    struct Step {
        int up, left, right, space;  // 0 off, 1 shown, 2 pressed
        const char* text;
    };
    std::vector<Step> steps = {{1, 0, 0, 0, "Press Up to start"}, {2, 0, 0, 0, "Press Up to start"},
                               {2, 0, 0, 0, "Press Up to start"}, {1, 0, 0, 0, "Press Up to start"},
                               {0, 2, 1, 0, "then tap Left, Right..."}, {0, 1, 2, 0, "then tap Left, Right..."},
                               {0, 2, 1, 0, "then tap Left, Right..."}, {0, 1, 2, 0, "then tap Left, Right..."}};
    if (action)
        for (int k : {1, 2, 2, 1}) steps.push_back({0, 0, 0, k, action});
    for (const Step& st : steps) {
        Image im(300, 130);
        cairo_t* cr = im.Cr();
        RoundRect(cr, 4, 4, 292, 122, 20);
        FillStroke(cr, pal::Cream, pal::Ink, 3.5);
        if (st.up) Key(cr, 123, 18, 0, st.up == 2);
        if (st.left) Key(cr, 80, 18, -M_PI / 2, st.left == 2);
        if (st.right) Key(cr, 166, 18, M_PI / 2, st.right == 2);
        if (st.space) SpaceKey(cr, 75, 22, st.space == 2);
        SetFont(cr, FACE_COMIC_BOLD, 22);
        OutlinedText(cr, st.text, 150, 110, 0.5, pal::Ink, pal::Ink, 0);
        s.Add(std::move(im), 250, 380);
    }
    out.WriteSheetSprite(path, 3, s);
}

void WriteRangeDisplay(Output& out, const std::string& path, const char* title) {
    Sheet s;
    KeyMode km;
    km.opaque = true;
    // The ranges are written at x = 11, 185 and 360, the score at 605.
    for (int x : {4, 178, 353}) {
        Image im(150, 40);
        cairo_t* cr = im.Cr();
        TopBars(cr, x, 22, 150);
        Inset(cr, 1, 1, 148, 38, 9);
        s.Add(std::move(im), x, 22);
    }
    {
        Image im(88, 36);
        cairo_t* cr = im.Cr();
        TopBars(cr, 508, 24, 88);
        Panel(cr, 2, 2, 84, 32, 14, pal::Yellow, pal::Orange, 2.5);
        // The event's full name; a long one is set smaller to stay inside
        // the badge.
        SetFont(cr, FACE_COMIC_BOLD, 17);
        double w = TextWidth(cr, title);
        if (w > 76) SetFont(cr, FACE_COMIC_BOLD, 17 * 76 / w);
        OutlinedText(cr, title, 44, 24, 0.5, 0xFFFFFF, pal::Ink, 2.0);
        s.Add(std::move(im), 508, 24);
    }
    {
        Image im(120, 40);
        cairo_t* cr = im.Cr();
        TopBars(cr, 598, 22, 120);
        Inset(cr, 1, 1, 118, 38, 9);
        s.Add(std::move(im), 598, 22);
    }
    out.WriteSheetSprite(path, 0, s, km);
}

void MakeDisplay(Output& out) {
    out.SetFamily("display");
    MakeTopDisplay(out, "Data/Surfaces/Sprint/SP_Display_T.spr", "Sprint");
    MakeBottomDisplay(out);
    MakeHead(out);
    MakeKeyHelp(out, "Data/Surfaces/Sprint/SP_Keys.spr", nullptr);
}

}  // namespace assets
