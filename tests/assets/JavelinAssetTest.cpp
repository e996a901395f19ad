// The javelin's art against the rules its configuration and drawing rely
// on: a shadow for every frame of every animation that has one, cues inside
// their animations, end overlays that start and end on the pose they stand
// in, head blinks that fit every frame of their idle cycles, end overlays
// that cover the poses they are drawn over, and a javelin that comes down
// and sticks where the sector's scale expects its tip.
#include <gtest/gtest.h>

#include <string>

#include "engine/media/Bitmap.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "tests/assets/AssetFixture.h"

namespace {

const std::string kJa = "Data/Surfaces/Javelin/", kCfg = "data/Javelin.cfg";

// 0xRRGGBB of a frame's pixel at (x, y) relative to the frame's hot spot;
// -1 outside the frame or on the key colour.
long Ink(CSprite* s, int frame, int x, int y) {
    CSprite::Frame* f = s->GetFrame((unsigned)frame);
    int px = f->rect.left + f->nHotSpotX + x, py = f->rect.top + f->nHotSpotY + y;
    if (px < f->rect.left || px >= f->rect.right || py < f->rect.top || py >= f->rect.bottom) return -1;
    CBitmap* b = s->GetSurface(f->nSurface)->GetBitmap();
    const unsigned char* p = b->GetPixels() + (size_t)py * b->GetPitch() + (size_t)px * 3;
    long c = (long)p[2] << 16 | (long)p[1] << 8 | p[0];
    return c == 0x00FF00 ? -1 : c;
}

struct Box {
    int l, t, r, b;  // relative to the hot spot
};
Box Extent(CSprite* s, int frame) {
    CSprite::Frame* f = s->GetFrame((unsigned)frame);
    return {-f->nHotSpotX, -f->nHotSpotY, f->rect.right - f->rect.left - f->nHotSpotX,
            f->rect.bottom - f->rect.top - f->nHotSpotY};
}

class JavelinArt : public AssetTest {
protected:
    CSprite* Sprite(const std::string& n) {
        CSprite* s = Load<CSprite>(kJa + n + ".spr");
        if (s) m_held.push_back(s);
        return s;
    }
    int Count(const std::string& n) {
        CSprite* s = Sprite(n);
        return s ? s->GetFrameCount() : -1;
    }
    void TearDown() override {
        for (CSprite* s : m_held) s->Release();
    }
    std::vector<CSprite*> m_held;
};

}  // namespace

TEST_F(JavelinArt, ShadowsAndCuesFitTheirAnimations) {
    struct Pair {
        const char *anim, *shadow;
    } pairs[] = {{"JA_Run_Start_S", "JA_Run_Start_S_Shad"}, {"JA_Run_Start_M", "JA_Run_Start_M_Shad"},
                 {"JA_Run_Stop_S", "JA_Run_Stop_S_Shad"},   {"JA_Run_Stop_M", "JA_Run_Stop_M_Shad"},
                 {"JA_Run_Cycle", "JA_Run_Cycle_Shad"},     {"JA_Throw_M", "JA_Throw_Shad_M"},
                 {"JA_Throw_S", "JA_Throw_Shad_S"},         {"JA_Look_Cycle", "JA_Look_Cycle_Shad"},
                 {"JA_Look_Down", "JA_Look_Down_Shad"},     {"JA_Idle1_Start", "JA_Idle1_Start_Shad"},
                 {"JA_Idle1_Cycle", "JA_Idle1_Cycle_Shad"}, {"JA_Idle1_Stop", "JA_Idle1_Stop_Shad"},
                 {"JA_Idle2_Start", "JA_Idle2_Start_Shad"}, {"JA_Idle2_Cycle", "JA_Idle2_Cycle_Shad"},
                 {"JA_Idle2_Stop", "JA_Idle2_Stop_Shad"}};
    for (const Pair& p : pairs) {
        EXPECT_GT(Count(p.anim), 0) << p.anim;
        EXPECT_EQ(Count(p.anim), Count(p.shadow)) << p.anim << ": a shadow for every frame";
        EXPECT_GT(Sprite(p.anim)->GetFPS(), 0.0f) << p.anim << " must end";
    }
    struct Cue {
        const char *key, *sprite;
    } cues[] = {{"g_JA_Snd_FStep", "JA_Run_Cycle"},     {"g_JA_Snd_FStep2", "JA_Run_Cycle"},
                {"g_JA_Snd_Throw", "JA_Throw_M"},       {"g_JA_Snd_Jav_Land", "JA_Look_Down"},
                {"g_JA_Snd_Idle1", "JA_Idle1_Cycle"},   {"g_JA_Snd_Idle2", "JA_Idle2_Cycle"},
                {"g_JA_Snd_Blink", "JA_End_Happy"},     {"g_JA_Snd_Blink", "JA_End_Unhappy"},
                {"g_JA_Snd_Blink", "JA_Idle1_Blink"},   {"g_JA_Snd_Blink", "JA_Idle2_Blink"}};
    for (const Cue& c : cues) {
        double f = ConfigValue(kCfg, c.key, -1);
        EXPECT_TRUE(f >= 0 && f < Count(c.sprite)) << c.key << " must be a frame of " << c.sprite;
    }
}

TEST_F(JavelinArt, EndOverlaysStandOnTheirFirstFrameAndCoverThePosesBelow) {
    // Between plays the overlay's first frame stands, so each play ends on
    // it; and it is drawn over the last frame of Look_Down (after a throw)
    // or of Run_Stop_S (after an overstep), which it must hide.
    for (const char* end : {"JA_End_Happy", "JA_End_Unhappy"}) {
        CSprite* e = Sprite(end);
        ASSERT_NE(nullptr, e);
        int n = e->GetFrameCount(), differ = 0, ink = 0;
        Box b = Extent(e, 0);
        for (int y = b.t; y < b.b; ++y)
            for (int x = b.l; x < b.r; ++x) {
                long a = Ink(e, 0, x, y), z = Ink(e, n - 1, x, y);
                ink += a >= 0;
                differ += (a >= 0) != (z >= 0);
            }
        EXPECT_LT(differ * 50, ink) << end << ": the last frame is the first one's pose";
        for (const char* below : {"JA_Look_Down", "JA_Run_Stop_S"}) {
            CSprite* s = Sprite(below);
            ASSERT_NE(nullptr, s);
            int last = s->GetFrameCount() - 1, shown = 0, visible = 0;
            Box u = Extent(s, last);
            for (int y = u.t; y < u.b; ++y)
                for (int x = u.l; x < u.r; ++x) {
                    if (Ink(s, last, x, y) < 0) continue;
                    ++visible;
                    shown += Ink(e, 0, x, y) < 0;
                }
            EXPECT_GT(visible, 500) << below;
            EXPECT_LT(shown * 100, visible) << below << " shows beside " << end;
        }
    }
}

TEST_F(JavelinArt, HeadBlinksFitEveryFrameOfTheirIdleCycles) {
    for (int k = 1; k <= 2; ++k) {
        std::string n = "JA_Idle" + std::to_string(k);
        CSprite* blink = Sprite(n + "_Blink");
        CSprite* cycle = Sprite(n + "_Cycle");
        ASSERT_TRUE(blink && cycle) << n;
        ASSERT_EQ(4, blink->GetFrameCount());
        Box b = Extent(blink, 0);
        for (int f = 0; f < cycle->GetFrameCount(); ++f) {
            int same = 0, ink = 0;
            for (int y = b.t; y < b.b; ++y)
                for (int x = b.l; x < b.r; ++x) {
                    long a = Ink(blink, 0, x, y);
                    if (a < 0) continue;
                    ++ink;
                    same += Ink(cycle, f, x, y) == a;
                }
            EXPECT_GT(ink, 300) << n;
            EXPECT_GT(same * 100, ink * 97) << n << " frame " << f << ": the head moved under its blink";
        }
        // The eyes shut on the cue frame: the blink's frames differ.
        int shut = (int)ConfigValue(kCfg, "g_JA_Snd_Blink", 2), differ = 0;
        for (int y = b.t; y < b.b; ++y)
            for (int x = b.l; x < b.r; ++x) differ += Ink(blink, 0, x, y) != Ink(blink, shut, x, y);
        EXPECT_GT(differ, 20) << n;
    }
}

TEST_F(JavelinArt, TheJavelinComesDownAndSticksAtItsTip) {
    CSprite* j = Sprite("JA_Javelin_Land");
    ASSERT_NE(nullptr, j);
    int n = j->GetFrameCount();
    ASSERT_GE(n, 4);
    EXPECT_GT(j->GetFPS(), 0.0f);
    // The drawing adds the hot spot to the position: every frame shares one
    // so the stuck javelin does not jump, and the lowest ink (the stuck
    // point) of the last frame is below the first frame's, which is still
    // in the air.
    auto lowest = [&](int f) {
        Box b = Extent(j, f);
        for (int y = b.b - 1; y >= b.t; --y)
            for (int x = b.l; x < b.r; ++x)
                if (Ink(j, f, x, y) >= 0) return y;
        return b.t - 1;
    };
    for (int f = 1; f < n; ++f) {
        EXPECT_EQ(j->GetFrame(0)->nHotSpotX, j->GetFrame((unsigned)f)->nHotSpotX);
        EXPECT_EQ(j->GetFrame(0)->nHotSpotY, j->GetFrame((unsigned)f)->nHotSpotY);
    }
    EXPECT_GT(lowest(n - 1), lowest(0) + 100);
    EXPECT_EQ(lowest(n - 1), lowest(n - 2)) << "it stays stuck";
}
