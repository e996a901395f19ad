// Every picture, sprite and tile map the shell, the contest display and the
// sprint ask for, loaded from the built archives with the engine's loaders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/media/Bitmap.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "engine/media/TileMap.h"
#include "tests/assets/AssetFixture.h"

namespace {

// Loads sprites, pictures and a tile map through the fixture and holds their frames and pixels to
// the rules the drawing depends on. Sprites() builds a table of names, frame counts and key use;
// the first test walks it and hands each loaded sprite to CheckPixels, which reads colours through
// Pixel and NearGreen. The later tests load a few assets of their own and compare them with screen
// rectangles, with one another and with frame numbers from the event configuration. What a test
// loads it releases itself once its checks are done.
const std::string kUi = "Data/Surfaces/UI/", kSp = "Data/Surfaces/Sprint/", kHr = "Data/Surfaces/Hurdle/",
                  kJa = "Data/Surfaces/Javelin/";

// 24-bit pixel at x, y as 0xRRGGBB (the generator writes 24-bit pictures).
uint32_t Pixel(CBitmap* b, int x, int y) {
    // Rows lie GetPitch() bytes apart, which need not be three times the width, and each pixel is
    // stored blue, green, red. The bytes 3B D9 FF therefore give 0xFFD93B. Nothing is checked
    // here: the caller must pass a 24-bit picture and a position inside it.
    const unsigned char* p = b->GetPixels() + (size_t)y * b->GetPitch() + (size_t)x * 3;
    return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

// The exact key colour is let through, since it is simply not drawn; only its close neighbours
// count. 0x28D728 (40, 215, 40) is still near green, while 0x29D728 is not, because its red is 41.
bool NearGreen(uint32_t c) {
    int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    return c != 0x00FF00 && r <= 40 && g >= 215 && b <= 40;
}

struct SpriteCase {
    std::string name;
    int frames;  // exact count, or -1 for "at least one"
    bool keyed;  // drawn with the green colour key (false: drawn opaque)
};

// A sprite is covered by the first test only if it is listed here, so a new one needs an entry
// with its full archive path. An exact frame count belongs where code or configuration picks
// frames by number; -1 merely asks that the sprite is not empty.
std::vector<SpriteCase> Sprites() {
    std::vector<SpriteCase> v = {
        {"Data/Surfaces/Loading/PreLoading.spr", -1, true},
        {"Data/Surfaces/Loading/Loading.spr", 2, true},
        {"Data/Surfaces/Loading/Bottle.spr", -1, true},
        {kUi + "Display_B.spr", -1, false},
        {kUi + "Powerbar.spr", 6, false},
        {kUi + "Hearts.spr", 2, false},
        {kUi + "UI_Medals.spr", 4, false},
        {kUi + "AWARD_Tie.spr", 1, true},
        {kUi + "HIGH_Mark.spr", 1, true},
        {kUi + "HIGH_Medals.spr", 4, true},
        {kUi + "GAME_Btn_NM.spr", 3, true},
        {kUi + "SPORTS_Btn_NM.spr", 7, true},
        {kUi + "ALL_Btn_NM.spr", 101, false},
        {kSp + "SP_Display_T.spr", -1, false},
        {kSp + "SP_Keys.spr", -1, true},
        {kSp + "SP_Track_Tiles.spr", -1, true},
    };
    // The NM look of these three button sprites is in the list above. The frame counts 3, 7 and
    // 101 must stay the same in all three looks, so a change to one has to be made in both places.
    for (const char* look : {"MO", "PR"}) {
        v.push_back({kUi + "GAME_Btn_" + look + ".spr", 3, true});
        v.push_back({kUi + "SPORTS_Btn_" + look + ".spr", 7, true});
        v.push_back({kUi + "ALL_Btn_" + look + ".spr", 101, false});
    }
    for (const char* bg : {"MAIN_Bgrnd", "MAIN_Bgrnd-K", "HIGH_Bgrnd", "HELP_Bgrnd_P1_Maxo", "HELP_Bgrnd_P2_Maxo",
                           "HELP_Bgrnd_P3_Maxo", "SPORTS_Bgrnd", "EXIT_Bgrnd", "EXIT_Bgrnd-K", "ESC_Bgrnd",
                           "AWARD_Bgrnd"})
        v.push_back({kUi + bg + ".spr", -1, true});
    // Each name yields two entries, the athlete and his shadow: SP_Run_Cycle gives
    // SP_Run_Cycle.spr and SP_Run_Cycle_Shad.spr.
    for (const char* a : {"SP_Run_Start_S", "SP_Run_Start_M", "SP_Run_Stop_S", "SP_Run_Stop_M", "SP_Run_Cycle"}) {
        v.push_back({kSp + a + ".spr", -1, true});
        v.push_back({kSp + a + "_Shad.spr", -1, true});
    }
    for (const char* a : {"SP_Idle1_Start", "SP_Idle1_Cycle", "SP_Idle1_Stop", "SP_End_Happy", "SP_End_Happy_Blink",
                          "SP_End_Unhappy", "SP_End_Unhappy_Blink"})
        v.push_back({kSp + a + ".spr", -1, true});
    v.push_back({kHr + "HR_Display_T.spr", -1, false});
    v.push_back({kHr + "HR_Keys.spr", -1, true});
    v.push_back({kHr + "HR_Track_Tiles.spr", -1, true});
    v.push_back({kHr + "HR_Hurdle_Tiles.spr", -1, true});
    for (const char* a : {"HR_Run_Start_S", "HR_Run_Start_M", "HR_Run_Stop_S", "HR_Run_Stop_M", "HR_Run_Cycle", "HR_Jump"}) {
        v.push_back({kHr + a + ".spr", -1, true});
        v.push_back({kHr + a + "_Shad.spr", -1, true});
    }
    for (const char* a : {"HR_Idle1_Start", "HR_Idle1_Cycle", "HR_Idle1_Stop", "HR_End_Happy", "HR_End_Happy_Blink",
                          "HR_End_Unhappy", "HR_End_Unhappy_Blink"})
        v.push_back({kHr + a + ".spr", -1, true});
    v.push_back({"Data/Surfaces/Hammer/HA_Display_T.spr", -1, false});
    v.push_back({"Data/Surfaces/Hammer/HA_Cycle.spr", 8, true});
    // The folder has to be wrapped in a std::string here, because a literal and the const char*
    // loop variable cannot be joined with +.
    for (const char* a : {"HA_Start", "HA_Stop", "HA_Throw", "HA_Look_Cycle", "HA_Look_Down", "HA_Fall", "HA_Hammer_Land",
                          "HA_Idle_Blink", "HA_Idle1_Start", "HA_Idle1_Stop", "HA_Idle1_Cycle", "HA_Idle1_Blink",
                          "HA_Keys"})
        v.push_back({std::string("Data/Surfaces/Hammer/") + a + ".spr", -1, true});
    for (const char* a : {"Idle1_Start", "Idle1_Stop", "Idle1_Cycle", "Idle1_Blink", "Idle2_Start", "Idle2_Stop",
                          "Idle2_Cycle", "Idle2_Blink", "BLess_Start", "BLess_Cycle", "BLess_Stop", "Rope_Start",
                          "Idle_Blink", "Rope_Stop", "Rope_Cycle", "Rope_Fast", "Rope_Fall", "Rope_Fall_Blink", "Keys"})
        v.push_back({std::string("Data/Surfaces/Rope/RS_") + a + ".spr", -1, true});
    v.push_back({"Data/Surfaces/Rope/RS_Display_T.spr", -1, false});
    const std::string wl = "Data/Surfaces/Weight/";
    for (const char* a : {"WL_Prolog", "WL_Start", "WL_Red_Cycle", "WL_Green_Cycle", "WL_Yellow_Cycle", "WL_Drop",
                          "WL_Stop", "WL_Trans1", "WL_Trans2", "WL_Idle_Blink", "WL_Idle_Blink2", "WL_Keys"})
        v.push_back({wl + a + ".spr", -1, true});
    v.push_back({wl + "WL_Display_T.spr", -1, false});
    v.push_back({kJa + "JA_Display_T.spr", -1, false});
    v.push_back({kJa + "JA_Keys.spr", -1, true});
    v.push_back({kJa + "JA_Track_Tiles.spr", -1, true});
    v.push_back({kJa + "JA_Javelin_Land.spr", -1, true});
    for (const char* a : {"JA_Run_Start_S", "JA_Run_Start_M", "JA_Run_Stop_S", "JA_Run_Stop_M", "JA_Run_Cycle",
                          "JA_Look_Cycle", "JA_Look_Down", "JA_Idle1_Start", "JA_Idle1_Stop", "JA_Idle1_Cycle",
                          "JA_Idle2_Start", "JA_Idle2_Stop", "JA_Idle2_Cycle"}) {
        v.push_back({kJa + a + ".spr", -1, true});
        v.push_back({kJa + a + "_Shad.spr", -1, true});
    }
    // The throw shadows carry _Shad before the size letter, as in JA_Throw_Shad_S, so the loop
    // above, which appends _Shad at the end, cannot produce them and they are listed by hand.
    for (const char* a : {"JA_Throw_S", "JA_Throw_M", "JA_Throw_Shad_S", "JA_Throw_Shad_M", "JA_Idle1_Blink",
                          "JA_Idle2_Blink", "JA_End_Happy", "JA_End_Happy_Blink", "JA_End_Unhappy",
                          "JA_End_Unhappy_Blink"})
        v.push_back({kJa + a + ".spr", -1, true});
    return v;
}

// Frames lie inside their pictures; opaque sprites hold no key colour inside
// a frame; no visible pixel anywhere is a near-green left by blending an
// edge with the key.
void CheckPixels(CSprite* s, const SpriteCase& c) {
    // Remembers the surfaces already scanned, so that one returned under several indices is read
    // pixel by pixel only once.
    std::set<CSurface*> seen;
    for (int i = 0; i < s->GetFrameCount(); ++i) {
        CSprite::Frame* f = s->GetFrame((unsigned)i);
        // Has to come before the GetSurface call below, which uses this number as its index.
        ASSERT_LT((int)f->nSurface, s->GetSurfaceCount()) << c.name << " frame " << i;
        CBitmap* b = s->GetSurface(f->nSurface)->GetBitmap();
        // Pixel steps three bytes per pixel, so any other format would make it read wrong colours
        // or run past a row.
        ASSERT_EQ(CBitmap::FORMAT_R8G8B8, b->GetFormat()) << c.name;
        const RECT& r = f->rect;
        // Right and bottom are exclusive and may equal the picture's width and height. Left may
        // equal right, which lets through the empty frames that some button sprites contain on
        // purpose.
        ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom &&
                    r.right <= (int)b->GetWidth() && r.bottom <= (int)b->GetHeight())
            << c.name << " frame " << i << " lies outside its picture";
        // Keyed sprites may hold pure green inside their frames, so they skip this scan. The
        // near-green scan further down still applies to them.
        if (c.keyed) continue;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                ASSERT_NE(0x00FF00u, Pixel(b, x, y)) << c.name << " frame " << i << " is drawn without key";
    }
    // Goes over whole surfaces rather than frames, so pixels between or outside the frames are
    // looked at too. A failed ASSERT leaves only this helper; the calling test still releases the
    // sprite and goes on with the next one.
    for (int i = 0; i < s->GetSurfaceCount(); ++i) {
        CBitmap* b = s->GetSurface((unsigned)i)->GetBitmap();
        if (!seen.insert(s->GetSurface((unsigned)i)).second) continue;
        for (unsigned y = 0; y < b->GetHeight(); ++y)
            for (unsigned x = 0; x < b->GetWidth(); ++x)
                ASSERT_FALSE(NearGreen(Pixel(b, (int)x, (int)y)))
                    << c.name << ": pixel " << x << "," << y << " is blended with the key colour";
    }
}

}  // namespace

TEST_F(AssetTest, EverySpriteLoadsWithTheFramesTheGameUses) {
    for (const SpriteCase& c : Sprites()) {
        // Puts the sprite's name into every failure reported in this round, including those raised
        // inside CheckPixels.
        SCOPED_TRACE(c.name);
        CSprite* s = Load<CSprite>(c.name);
        ASSERT_NE(nullptr, s);
        // EXPECT rather than ASSERT, so a wrong count is reported and the pixels are still
        // checked.
        if (c.frames >= 0)
            EXPECT_EQ(c.frames, s->GetFrameCount());
        else
            EXPECT_GT(s->GetFrameCount(), 0);
        CheckPixels(s, c);
        s->Release();
    }
}

TEST_F(AssetTest, ShellFramesLandOnTheirScreenRectangles) {
    // The shell draws a frame at its rectangle's corner minus its hot spot.
    struct Case {
        std::string sprite;
        // The rectangle expected on screen, with r and b exclusive: 300, 200, 500, 245 is a button
        // 200 wide and 45 high.
        int frame, l, t, r, b;
    } cases[] = {{kUi + "ALL_Btn_NM.spr", 0, 300, 200, 500, 245},   {kUi + "ALL_Btn_PR.spr", 3, 20, 540, 200, 590},
                 {kUi + "ALL_Btn_MO.spr", 100, 600, 540, 780, 590}, {kUi + "ALL_Btn_NM.spr", 10, 310, 540, 490, 590},
                 {kUi + "GAME_Btn_MO.spr", 2, 250, 270, 550, 330},  {kUi + "SPORTS_Btn_PR.spr", 6, 515, 240, 665, 360},
                 {kUi + "MAIN_Bgrnd.spr", 0, 0, 0, 800, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sprite + " frame " + std::to_string(c.frame));
        CSprite* s = Load<CSprite>(c.sprite);
        ASSERT_NE(nullptr, s);
        // Guards the GetFrame call below against an index past the end.
        ASSERT_LT(c.frame, s->GetFrameCount());
        CSprite::Frame* f = s->GetFrame((unsigned)c.frame);
        // The hot spot is what moves a frame from its place in the picture to its place on screen.
        // For frame 3 of ALL_Btn_PR the left edge minus the hot spot must be 20, and the two size
        // checks below ask for 180 by 50.
        EXPECT_EQ(c.l, f->rect.left - f->nHotSpotX);
        EXPECT_EQ(c.t, f->rect.top - f->nHotSpotY);
        EXPECT_EQ(c.r - c.l, f->rect.right - f->rect.left);
        EXPECT_EQ(c.b - c.t, f->rect.bottom - f->rect.top);
        s->Release();
    }
    // Frames the menus do not name are empty, so nothing is drawn for them.
    CSprite* s = Load<CSprite>(kUi + "ALL_Btn_NM.spr");
    ASSERT_NE(nullptr, s);
    // Number 50 lies within the 101 frames, so the frame exists but has no width. Keeping such
    // gaps lets the other frames keep their numbers.
    CSprite::Frame* unused = s->GetFrame(50);
    EXPECT_EQ(unused->rect.left, unused->rect.right);
    s->Release();
}

TEST_F(AssetTest, AthleteAnimationsFitTheSprint) {
    // Loads, counts and releases in one call, so no sprite stays held between the comparisons. A
    // sprite that fails to load gives -1.
    auto count = [&](const std::string& n) {
        CSprite* s = Load<CSprite>(kSp + n + ".spr");
        if (!s) return -1;
        int c = s->GetFrameCount();
        s->Release();
        return c;
    };
    for (const char* a : {"SP_Run_Start_S", "SP_Run_Start_M", "SP_Run_Stop_S", "SP_Run_Stop_M", "SP_Run_Cycle"})
        EXPECT_EQ(count(a), count(std::string(a) + "_Shad")) << a << ": a shadow for every frame";
    // The idle animations play while SP_Run_Start_S's shadow is shown with
    // the idle frame number, so none may be longer.
    for (const char* a : {"SP_Idle1_Start", "SP_Idle1_Cycle", "SP_Idle1_Stop"})
        EXPECT_LE(count(a), count("SP_Run_Start_S")) << a;
    const std::string cfg = "data/Sprint.cfg";
    int cycle = count("SP_Run_Cycle");
    for (const char* cue : {"g_SP_Snd_FStep", "g_SP_Snd_FStep2"}) {
        // The value is kept as a double and the cycle length is exclusive: with 12 frames, 11
        // passes and 12 fails.
        double f = ConfigValue(cfg, cue, 0);
        EXPECT_TRUE(f >= 0 && f < cycle) << cue << " must be a frame of SP_Run_Cycle";
    }
    EXPECT_LT(ConfigValue(cfg, "g_SP_Snd_Idle1", 0), count("SP_Idle1_Cycle"));
    EXPECT_LT(ConfigValue(cfg, "g_SP_Snd_Blink", 0), count("SP_End_Happy_Blink"));
    // Anchors: every athlete frame of one sprite shares its hot spot, so the
    // feet stay on the track while the frames change.
    CSprite* run = Load<CSprite>(kSp + "SP_Run_Cycle.spr");
    ASSERT_NE(nullptr, run);
    // Comparing each frame with frame 0 is enough to show that all are equal. A hot spot that
    // differed in one frame would make the runner twitch sideways or up and down.
    for (int i = 1; i < run->GetFrameCount(); ++i) {
        EXPECT_EQ(run->GetFrame(0)->nHotSpotX, run->GetFrame((unsigned)i)->nHotSpotX);
        EXPECT_EQ(run->GetFrame(0)->nHotSpotY, run->GetFrame((unsigned)i)->nHotSpotY);
    }
    run->Release();
}

TEST_F(AssetTest, RunCycleLoopsWithoutAJump) {
    // The change from the last frame back to the first is no bigger than the
    // largest change between neighbouring frames.
    CSprite* s = Load<CSprite>(kSp + "SP_Run_Cycle.spr");
    ASSERT_NE(nullptr, s);
    int n = s->GetFrameCount();
    // Four frames give at least three neighbouring steps to measure the jump back to the start
    // against.
    ASSERT_GE(n, 4);
    // Counts the positions where one frame has the key colour and the other does not, so it
    // measures a change of outline and ignores colours that change inside the figure. Both frames
    // are walked from their own corners with the size of frame a, so b has to be at least as
    // large.
    auto diff = [&](int a, int b) {
        CSprite::Frame *fa = s->GetFrame((unsigned)a), *fb = s->GetFrame((unsigned)b);
        CBitmap* ba = s->GetSurface(fa->nSurface)->GetBitmap();
        CBitmap* bb = s->GetSurface(fb->nSurface)->GetBitmap();
        long d = 0;
        int w = fa->rect.right - fa->rect.left, h = fa->rect.bottom - fa->rect.top;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                d += (Pixel(ba, fa->rect.left + x, fa->rect.top + y) == 0x00FF00) !=
                     (Pixel(bb, fb->rect.left + x, fb->rect.top + y) == 0x00FF00);
        return d;
    };
    long worst = 0;
    // Stops one short of the last frame, because the step from there back to frame 0 is the one
    // under test.
    for (int i = 0; i + 1 < n; ++i) worst = std::max(worst, diff(i, i + 1));
    long wrap = diff(n - 1, 0);
    // A last frame with the same outline as the first would give 0 and make the run appear to
    // pause at every round.
    EXPECT_GT(wrap, 0);
    // Half as much again as the largest step is still accepted. The division is on whole numbers:
    // a worst step of 201 allows a wrap of up to 301.
    EXPECT_LE(wrap, worst * 3 / 2);
    s->Release();
}

TEST_F(AssetTest, PicturesAndTrackMapLoad) {
    for (const char* n : {"Data/Surfaces/UI/Head.tga", "Data/Surfaces/Run/Track.tga", "Data/Surfaces/Run/Grass.tga",
                          "Data/Surfaces/Loading/LOAD_Backgrd.tga", "Data/Surfaces/UI/Icon.tga",
                          "Data/Surfaces/UI/NAME_Frame.tga", "Data/Surfaces/UI/NAME_Box.tga"}) {
        CSurface* s = Load<CSurface>(n);
        ASSERT_NE(nullptr, s) << n;
        EXPECT_GT(s->GetBitmap()->GetWidth(), 0u) << n;
        s->Release();
    }
    // The sprint draws the band four times, 290 pixels apart, and the
    // background from y 65 across the screen (that the two paint every scene
    // pixel is checked on the composed scene).
    CSurface* grass = Load<CSurface>("Data/Surfaces/Run/Grass.tga");
    CSurface* track = Load<CSurface>("Data/Surfaces/Run/Track.tga");
    ASSERT_TRUE(grass && track);
    // 870 is three steps of 290, the distance from the first copy of the band to the fourth.
    EXPECT_GE(grass->GetBitmap()->GetWidth(), 870u);
    // Must match exactly, as the background spans the 800 pixels of the screen in one piece.
    EXPECT_EQ(800u, track->GetBitmap()->GetWidth());
    grass->Release();
    CSurface* header = Load<CSurface>("Data/Surfaces/UI/UploadHeader.tga");
    ASSERT_NE(nullptr, header);
    EXPECT_EQ(498u, header->GetBitmap()->GetWidth());
    EXPECT_EQ(57u, header->GetBitmap()->GetHeight());
    header->Release();
    track->Release();

    CTileMap* map = Load<CTileMap>(kSp + "SP_Track.tlm");
    CSprite* tiles = Load<CSprite>(kSp + "SP_Track_Tiles.spr");
    ASSERT_TRUE(map && tiles);
    CSprite::Frame* f0 = tiles->GetFrame(0);
    EXPECT_EQ(136, f0->rect.right - f0->rect.left);  // the steps 68, -34 need 136 x 68 tiles
    EXPECT_EQ(68, f0->rect.bottom - f0->rect.top);
    // The map reaches from the finish to beyond the start, which lies
    // 2 x g_SP_FinishDistance pixels up the track.
    double finish = ConfigValue("data/Sprint.cfg", "g_SP_FinishDistance", 1700);
    // Twice the distance divided by the 68 pixel step is the distance divided by 34. A distance of
    // 1700 means 3400 pixels or 50 steps, so the map needs at least 51 columns.
    EXPECT_GT((double)map->GetWidth(), finish / 34.0);
    int used = 0;
    for (unsigned y = 0; y < map->GetHeight(); ++y)
        for (unsigned x = 0; x < map->GetWidth(); ++x) {
            // A negative ID stands for an empty cell in this count: it passes the upper limit
            // below and adds nothing to used.
            int id = map->GetTileID(x, y);
            EXPECT_LT(id, tiles->GetFrameCount());
            used += id >= 0;
        }
    // An average over the whole map, more than four filled cells per column: 51 columns need at
    // least 205. It does not look at columns one by one.
    EXPECT_GT(used, (int)map->GetWidth() * 4);  // lane lines along the whole map
    map->Release();
    tiles->Release();
}

TEST_F(AssetTest, RopeCuesLieInsideTheirAnimations) {
    const std::string dir = "Data/Surfaces/Rope/", cfg = "data/rope.cfg";
    struct Cue {
        const char* key;
        // Without folder and extension, which are added on loading. Several cues may name the same
        // sprite, and each must fit that sprite's own length.
        const char* sprite;
    } cues[] = {{"g_RS_Snd_FStep_Normal", "RS_Rope_Cycle"}, {"g_RS_Snd_RopeN", "RS_Rope_Cycle"},
                {"g_RS_Snd_FStep_Fast", "RS_Rope_Fast"},    {"g_RS_Snd_RopeF", "RS_Rope_Fast"},
                {"g_RS_Snd_FallS", "RS_Rope_Fall"},         {"g_RS_Snd_FallI", "RS_Rope_Fall"},
                {"g_RS_Snd_Idle1", "RS_Idle1_Cycle"},       {"g_RS_Snd_Idle2", "RS_Idle2_Cycle"},
                {"g_RS_Snd_BLess", "RS_BLess_Cycle"},       {"g_RS_Snd_Blink", "RS_Idle_Blink"}};
    for (const Cue& c : cues) {
        CSprite* s = Load<CSprite>(dir + c.sprite + ".spr");
        ASSERT_NE(nullptr, s) << c.sprite;
        // Frame 0 is a valid cue, so -1 is passed here instead of 0: if that value comes back, the
        // range check below fails.
        double f = ConfigValue(cfg, c.key, -1);
        EXPECT_TRUE(f >= 0 && f < s->GetFrameCount()) << c.key << " must be a frame of " << c.sprite;
        s->Release();
    }
    // Drawn in place over the athlete: every blink lies inside the frames it covers.
    for (const char* pair : {"RS_Idle_Blink RS_Rope_Start", "RS_Rope_Fall_Blink RS_Rope_Fall"}) {
        // The pair is split at its space, the blink first and the animation under it second:
        // "RS_Idle_Blink RS_Rope_Start" loads RS_Idle_Blink into b and RS_Rope_Start into a.
        std::string p = pair;
        CSprite* b = Load<CSprite>(dir + p.substr(0, p.find(' ')) + ".spr");
        CSprite* a = Load<CSprite>(dir + p.substr(p.find(' ') + 1) + ".spr");
        ASSERT_TRUE(a && b) << pair;
        CSprite::Frame* fb = b->GetFrame(0);
        CSprite::Frame* fa = a->GetFrame((unsigned)a->GetFrameCount() - 1);
        EXPECT_GE(fb->nHotSpotX, fa->nHotSpotX) << pair;
        EXPECT_GE(fb->nHotSpotY, fa->nHotSpotY) << pair;
        EXPECT_LE(fb->nHotSpotX + fb->rect.right - fb->rect.left, fa->nHotSpotX + fa->rect.right - fa->rect.left) << pair;
        a->Release();
        b->Release();
    }
}
