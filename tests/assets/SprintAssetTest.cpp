// The sprint's art against what its drawing relies on: the grass copies that
// the event cuts down overlap with the same pixels, the start pose changes
// on the marks and at "Set", and the texts of the display stay clear of the
// athlete wherever he can stand when they show.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/media/Bitmap.h"
#include "engine/media/Font.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "tests/assets/AssetFixture.h"

namespace {

// Measures the sprint's pictures pixel by pixel, with the key colour deciding what counts as
// drawn. InkOnScreen turns a frame and an anchor into the box its visible pixels fill, Differing
// compares two outlines, and Text and TextWidth fetch a message and its length in pixels. The
// display test brings these together: it gathers the athlete's boxes for each moment of the event
// and holds the text boxes against them. The remaining tests read grass, shadow and podium pixels
// directly.
const std::string kSp = "Data/Surfaces/Sprint/SP_", kCfg = "data/Sprint.cfg";

// Bytes are in blue, green, red order. The match is exact, so a pixel even slightly off the key
// counts as ink.
bool IsKey(const unsigned char* p) { return p[0] == 0 && p[1] == 0xFF && p[2] == 0; }

struct Box {
    // Starts inside out, so the first Add replaces all four sides: min(1 << 20, 10) is 10.
    // Starting from zeros would drag every box to the screen's corner. r and b are exclusive.
    int l = 1 << 20, t = 1 << 20, r = -(1 << 20), b = -(1 << 20);
    bool Empty() const { return r <= l || b <= t; }
    void Add(const Box& o) {
        // A box without area can still have coordinates, and these would stretch the result.
        if (o.Empty()) return;
        l = std::min(l, o.l), t = std::min(t, o.t), r = std::max(r, o.r), b = std::max(b, o.b);
    }
    // Strict comparisons, so boxes that only touch do not overlap: a text starting at y 65 is
    // clear of a display ending at 65.
    bool Overlaps(const Box& o) const { return !Empty() && !o.Empty() && l < o.r && o.l < r && t < o.b && o.t < b; }
};

// The ink of a frame on screen when it is drawn at the anchor (x, y).
Box InkOnScreen(CSprite* s, int frame, int x, int y) {
    CSprite::Frame* f = s->GetFrame((unsigned)frame);
    CBitmap* bm = s->GetSurface(f->nSurface)->GetBitmap();
    Box box;
    for (int py = f->rect.top; py < f->rect.bottom; ++py)
        for (int px = f->rect.left; px < f->rect.right; ++px) {
            if (IsKey(bm->GetPixels() + (size_t)py * bm->GetPitch() + (size_t)px * 3)) continue;
            // The frame's corner goes to the anchor minus the hot spot. With anchor 450, hot spot
            // 60 and a pixel 10 columns into the frame, sx is 400. A frame without ink leaves the
            // box empty.
            int sx = x - f->nHotSpotX + (px - f->rect.left), sy = y - f->nHotSpotY + (py - f->rect.top);
            box.Add(Box{sx, sy, sx + 1, sy + 1});
        }
    return box;
}

// Only a switch between key and ink counts; a shirt changing colour adds nothing. The frames are
// aligned at their corners, not their hot spots, and a's size is used for both.
int Differing(CSprite* s, int a, int b) {
    CSprite::Frame* fa = s->GetFrame((unsigned)a);
    CSprite::Frame* fb = s->GetFrame((unsigned)b);
    CBitmap* ba = s->GetSurface(fa->nSurface)->GetBitmap();
    CBitmap* bb = s->GetSurface(fb->nSurface)->GetBitmap();
    int n = 0;
    for (int y = 0; y < fa->rect.bottom - fa->rect.top; ++y)
        for (int x = 0; x < fa->rect.right - fa->rect.left; ++x) {
            const unsigned char* pa = ba->GetPixels() + (size_t)(fa->rect.top + y) * ba->GetPitch() + (size_t)(fa->rect.left + x) * 3;
            const unsigned char* pb = bb->GetPixels() + (size_t)(fb->rect.top + y) * bb->GetPitch() + (size_t)(fb->rect.left + x) * 3;
            if (IsKey(pa) != IsKey(pb)) ++n;
        }
    return n;
}

int TextWidth(CFont* f, const std::string& text) {
    int w = 0;
    // The unsigned type keeps codes above 127 from turning negative. Characters the font does not
    // have add no width.
    for (unsigned char c : text) {
        CFont::FindChar fc;
        if (f->FindCharacter(c, &fc)) w += fc.rect.right - fc.rect.left;
    }
    return w;
}

// The text of a key in the English language table.
std::string Text(const std::string& lng, const std::string& key) {
    // The newline and the " {" pin down the whole key, so a longer key that merely starts or ends
    // with the same letters is not taken. An unknown key comes back as its own text.
    size_t at = lng.find("\n" + key + " {");
    if (at == std::string::npos) return key;
    // The 3 covers the newline, the space and the brace, so a line game_go {Go} yields "Go".
    at += key.size() + 3;
    return lng.substr(at, lng.find('}', at) - at);
}

}  // namespace

TEST_F(AssetTest, GrassCopiesOverlapWithTheSamePixels) {
    // The event draws only the first 290 columns of every copy but the last:
    // beyond them the next copy, 290 right and 145 up, must show the same.
    CSurface* grass = Load<CSurface>("Data/Surfaces/Run/Grass.tga");
    ASSERT_NE(nullptr, grass);
    CBitmap* b = grass->GetBitmap();
    int w = (int)b->GetWidth(), h = (int)b->GetHeight(), bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 290; x < w; ++x) {
            const unsigned char* p = b->GetPixels() + (size_t)y * b->GetPitch() + (size_t)x * 3;
            // The next copy has no row this far down, so nothing would cover what is cut off here;
            // it has to be key colour already.
            if (y + 145 >= h) {
                bad += !IsKey(p);
                continue;
            }
            // The next copy sits 290 right and 145 up, so pixel (300, 10) of this one falls on its
            // pixel (10, 155).
            const unsigned char* q = b->GetPixels() + (size_t)(y + 145) * b->GetPitch() + (size_t)(x - 290) * 3;
            bad += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
        }
    EXPECT_EQ(0, bad);
    grass->Release();
}

TEST_F(AssetTest, TheAthleteKneelsOnTheMarksAndRaisesHisHipsAtSet) {
    CSprite* start = Load<CSprite>(kSp + "Run_Start_S.spr");
    ASSERT_NE(nullptr, start);
    int marks = (int)ConfigValue(kCfg, "g_SP_MarksFrame", 0), set = (int)ConfigValue(kCfg, "g_SP_SetFrame", 0);
    ASSERT_LT(set, start->GetFrameCount());
    // Together with the check above this also keeps marks below the frame count, ahead of the
    // GetFrame calls that use both.
    ASSERT_LT(marks, set);
    EXPECT_GT(Differing(start, 0, marks), 400) << "going to the marks shows a change";
    EXPECT_GT(Differing(start, marks, set), 150) << "\"Set\" shows a change";
    Box stand = InkOnScreen(start, 0, 450, 359), kneel = InkOnScreen(start, marks, 450, 359);
    // y grows downwards, so a larger top means a lower head. Both boxes use the same anchor, which
    // makes their tops comparable.
    EXPECT_GT(kneel.t, stand.t + 30) << "down in the blocks";
    start->Release();
}

TEST_F(AssetTest, DisplayTextsStayClearOfTheAthlete) {
    std::string lng = Read("Data/Scripts/main.lng");
    ASSERT_FALSE(lng.empty());
    CFont* font = Load<CFont>("Data/Fonts/IngMsg.fnt");
    ASSERT_NE(nullptr, font);
    // Each moment: the rows it shows, their texts, the athlete's sprites then
    // and the largest look-ahead offset s (the anchor is at (450 - 2s, 359 + s)).
    struct Moment {
        const char* what;
        // Configuration keys that give each row's y. Every text of the moment is tried in every
        // one of its rows.
        std::vector<const char*> rows;
        std::vector<std::string> texts;
        std::vector<const char*> sprites;
        int sMax;
    };
    std::vector<std::string> ratings;
    // Builds nine keys, game_rating_bad00 to game_rating_good02.
    for (const char* c : {"bad", "fair", "good"})
        for (int i = 0; i < 3; ++i) ratings.push_back(Text(lng, std::string("game_rating_") + c + "0" + std::to_string(i)));
    ratings.push_back(Text(lng, "game_score"));
    ratings.push_back("9999 points");
    const std::vector<Moment> moments = {
        {"intro", {"g_SP_TxtYSport", "g_SP_TxtYName", "g_SP_TxtYTry"},
         {Text(lng, "menu_sports_sprint"), "Wolfgang Amadeus", "Attempt 3"},
         {"Run_Start_S", "Idle1_Start", "Idle1_Cycle", "Idle1_Stop"}, 0},
        {"start and race", {"g_SP_TxtYBonus"},
         {Text(lng, "game_ready"), Text(lng, "game_set"), Text(lng, "game_go"), Text(lng, "game_jump_the_gun"),
          "200 " + Text(lng, "game_bonus0"), "200 " + Text(lng, "game_bonus1"), "200 " + Text(lng, "game_bonus2")},
         {"Run_Start_S", "Run_Start_M", "Run_Cycle", "Run_Stop_M", "Run_Stop_S"}, 120},
        {"finished", {"g_SP_TxtYFinished", "g_SP_TxtYRangeTime", "g_SP_TxtYResult"}, ratings,
         {"Run_Stop_S", "End_Happy", "End_Happy_Blink", "End_Unhappy", "End_Unhappy_Blink"}, 120},
        {"disqualified and blackout", {"g_SP_TxtYDisqualified", "g_SP_TxtYBlackout", "g_SP_TxtYResult"},
         {Text(lng, "game_disqualified"), Text(lng, "game_blackout"), Text(lng, "game_jump_the_gun")},
         {"Run_Start_S", "Run_Stop_M", "Run_Stop_S", "End_Unhappy"}, 120},
    };
    const Box topDisplay{0, 0, 800, 65}, bottomDisplay{0, 535, 800, 600};
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        Box athlete;
        for (const char* name : m.sprites) {
            CSprite* s = Load<CSprite>(kSp + name + ".spr");
            ASSERT_NE(nullptr, s) << name;
            for (int f = 0; f < s->GetFrameCount(); ++f)
                for (int sv : {0, m.sMax}) athlete.Add(InkOnScreen(s, f, 450 - 2 * sv, 359 + sv));
            s->Release();
        }
        for (const char* row : m.rows) {
            int y = (int)ConfigValue(kCfg, row, -1);
            for (const std::string& t : m.texts) {
                int w = TextWidth(font, t);
                EXPECT_LE(w, 800) << "one line: " << t;
                // Centred on x 400. The extra 1 makes up for the halving of odd widths: 101 gives
                // 350 to 451. An even width comes out one pixel wider than the text.
                Box text{400 - w / 2, y, 400 + w / 2 + 1, y + (int)font->GetHeight()};
                EXPECT_FALSE(text.Overlaps(athlete)) << row << " " << y << " \"" << t << "\" meets the athlete at y "
                                                     << athlete.t;
                EXPECT_FALSE(text.Overlaps(topDisplay) || text.Overlaps(bottomDisplay)) << row << " " << t;
            }
        }
    }
    font->Release();
}

TEST_F(AssetTest, ShadowsHaveASoftEdge) {
    // A shadow's rim fades into the track: most of its outermost pixels lie
    // between the shadow's own colour and the track's, none is a hard cut.
    for (const char* name : {"Run_Cycle_Shad", "Run_Start_S_Shad"}) {
        CSprite* s = Load<CSprite>(kSp + name + ".spr");
        ASSERT_NE(nullptr, s) << name;
        CSprite::Frame* f = s->GetFrame(0);
        CBitmap* bm = s->GetSurface(f->nSurface)->GetBitmap();
        auto at = [&](int x, int y) { return bm->GetPixels() + (size_t)y * bm->GetPitch() + (size_t)x * 3; };
        int rim = 0, soft = 0;
        // Holds darkness, 255 minus the channel, so larger means darker. The order is blue, green,
        // red like the pixels; n counts the inner pixels.
        long core[3] = {0, 0, 0}, n = 0;
        // Leaves out the frame's outermost pixels, so that the four neighbours read below are
        // still inside it.
        for (int y = f->rect.top + 1; y + 1 < f->rect.bottom; ++y)
            for (int x = f->rect.left + 1; x + 1 < f->rect.right; ++x) {
                if (IsKey(at(x, y))) continue;
                bool edge = IsKey(at(x - 1, y)) || IsKey(at(x + 1, y)) || IsKey(at(x, y - 1)) || IsKey(at(x, y + 1));
                if (!edge) {
                    // The maximum is taken per channel, so the three values may come from
                    // different pixels.
                    for (int k = 0; k < 3; ++k) core[k] = std::max<long>(core[k], 255 - at(x, y)[k]);
                    ++n;
                }
            }
        ASSERT_GT(n, 100) << name;
        // The darkest core colour, and how many rim pixels are clearly lighter.
        for (int y = f->rect.top + 1; y + 1 < f->rect.bottom; ++y)
            for (int x = f->rect.left + 1; x + 1 < f->rect.right; ++x) {
                const unsigned char* p = at(x, y);
                if (IsKey(p)) continue;
                if (!(IsKey(at(x - 1, y)) || IsKey(at(x + 1, y)) || IsKey(at(x, y - 1)) || IsKey(at(x, y + 1)))) continue;
                ++rim;
                // Red or green has to be more than 20 lighter than the core. With a core red
                // darkness of 150, a pixel counts once its darkness is below 130, a red above 125.
                soft += (255 - p[2]) < core[2] - 20 || (255 - p[1]) < core[1] - 20;
            }
        ASSERT_GT(rim, 20) << name;
        // More than eight tenths in whole numbers: of 200 rim pixels at least 161 must be soft.
        EXPECT_GT(soft * 10, rim * 8) << name << ": " << soft << " of " << rim << " rim pixels lighter than the core";
        s->Release();
    }
}

TEST_F(AssetTest, PodiumAthletesWearTheirOwnKit) {
    // The award screen's three athletes (champion in the middle, second on
    // the left, third on the right, where the screen's art puts them): the
    // commonest colour on each one's chest is his shirt, and no two match.
    CSprite* award = Load<CSprite>("Data/Surfaces/UI/AWARD_Bgrnd.spr");
    ASSERT_NE(nullptr, award);
    CSprite::Frame* f = award->GetFrame(0);
    CBitmap* bm = award->GetSurface(f->nSurface)->GetBitmap();
    struct Spot {
        // The chest window runs from 80 to 56 units above y and 12 to either side of x, times the
        // scale. For the champion that is rows 231 to 264 and columns 382 to 416.
        double x, y, scale;
    } spots[] = {{400, 347, 1.45}, {295, 382, 1.3}, {505, 407, 1.25}};
    std::vector<uint32_t> shirts;
    for (const Spot& sp : spots) {
        std::vector<std::pair<uint32_t, int>> counts;
        for (int y = (int)(sp.y - 80 * sp.scale); y < (int)(sp.y - 56 * sp.scale); ++y)
            for (int x = (int)(sp.x - 12 * sp.scale); x < (int)(sp.x + 12 * sp.scale); ++x) {
                // Adding the hot spot turns a screen position back into one in the picture.
                const unsigned char* p = bm->GetPixels() + (size_t)(y + f->nHotSpotY) * bm->GetPitch() +
                                         (size_t)(x + f->nHotSpotX) * 3;
                uint32_t c = (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
                auto it = std::find_if(counts.begin(), counts.end(), [c](const std::pair<uint32_t, int>& e) { return e.first == c; });
                if (it == counts.end()) counts.push_back({c, 1});
                else ++it->second;
            }
        auto best = std::max_element(counts.begin(), counts.end(),
                                     [](const std::pair<uint32_t, int>& a, const std::pair<uint32_t, int>& b) { return a.second < b.second; });
        // max_element returns the end for an empty list, which must not be read below. Of equally
        // common colours the first one met wins.
        ASSERT_NE(counts.end(), best);
        shirts.push_back(best->first);
    }
    EXPECT_NE(shirts[0], shirts[1]);
    EXPECT_NE(shirts[0], shirts[2]);
    EXPECT_NE(shirts[1], shirts[2]);
    award->Release();
}
