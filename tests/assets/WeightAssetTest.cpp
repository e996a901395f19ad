// The weightlifting art as the event uses it: every animation drawn on the
// lifter's ground point, the blink patches lying exactly on the eyes of the
// poses they blink on, the seams between animations, the cue frames of
// data/Weight.cfg inside their sprites, and the bar where each phase holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/Bitmap.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "tests/assets/AssetFixture.h"

namespace {

const std::string kDir = "Data/Surfaces/Weight/";
const char* const kLifter[] = {"WL_Prolog", "WL_Start",  "WL_Red_Cycle", "WL_Trans1", "WL_Yellow_Cycle",
                               "WL_Trans2", "WL_Green_Cycle", "WL_Drop", "WL_Stop"};
constexpr uint32_t kSleeve = 0xD5DBE3;  // the bar's sleeves, a grey nothing else uses

uint32_t Pixel(CSprite* s, int frame, int x, int y) {
    CSprite::Frame* f = s->GetFrame((unsigned)frame);
    CBitmap* b = s->GetSurface(f->nSurface)->GetBitmap();
    const unsigned char* p = b->GetPixels() + (size_t)(f->rect.top + y) * b->GetPitch() + (size_t)(f->rect.left + x) * 3;
    return (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

int Width(CSprite* s, int f) { return s->GetFrame((unsigned)f)->rect.right - s->GetFrame((unsigned)f)->rect.left; }
int Height(CSprite* s, int f) { return s->GetFrame((unsigned)f)->rect.bottom - s->GetFrame((unsigned)f)->rect.top; }

// Pixels of two frames that lie on the same screen place (both drawn at
// their hot spots on one point) that differ; frame a's rectangle is walked.
long Differences(CSprite* a, int fa, CSprite* b, int fb) {
    CSprite::Frame *ra = a->GetFrame((unsigned)fa), *rb = b->GetFrame((unsigned)fb);
    long d = 0;
    for (int y = 0; y < Height(a, fa); ++y)
        for (int x = 0; x < Width(a, fa); ++x) {
            int bx = x - ra->nHotSpotX + rb->nHotSpotX, by = y - ra->nHotSpotY + rb->nHotSpotY;
            if (bx < 0 || by < 0 || bx >= Width(b, fb) || by >= Height(b, fb)) {
                ++d;
                continue;
            }
            d += Pixel(a, fa, x, y) != Pixel(b, fb, bx, by);
        }
    return d;
}

// Mean height of the bar's sleeves above the ground point, in pixels.
double BarHeight(CSprite* s, int f) {
    CSprite::Frame* r = s->GetFrame((unsigned)f);
    double sum = 0;
    long n = 0;
    for (int y = 0; y < Height(s, f); ++y)
        for (int x = 0; x < Width(s, f); ++x)
            if (Pixel(s, f, x, y) == kSleeve) {
                sum += r->nHotSpotY - y;
                ++n;
            }
    return n ? sum / n : -1000;
}

}  // namespace

class WeightAssetTest : public AssetTest {
protected:
    CSprite* Sprite(const std::string& name) {
        CSprite* s = Load<CSprite>(kDir + name + ".spr");
        if (s) m_held.push_back(s);
        return s;
    }
    void TearDown() override {
        for (CSprite* s : m_held) s->Release();
    }
    std::vector<CSprite*> m_held;
};

TEST_F(WeightAssetTest, EveryAnimationStandsOnTheGroundPoint) {
    CSprite* first = Sprite("WL_Start");
    ASSERT_NE(nullptr, first);
    const int hx = first->GetFrame(0)->nHotSpotX, hy = first->GetFrame(0)->nHotSpotY;
    for (const char* name : kLifter) {
        SCOPED_TRACE(name);
        CSprite* s = Sprite(name);
        ASSERT_NE(nullptr, s);
        ASSERT_GT(s->GetFrameCount(), 1);
        EXPECT_GT(s->GetFPS(), 0);
        for (int i = 0; i < s->GetFrameCount(); ++i) {
            EXPECT_EQ(hx, s->GetFrame((unsigned)i)->nHotSpotX) << "frame " << i;
            EXPECT_EQ(hy, s->GetFrame((unsigned)i)->nHotSpotY) << "frame " << i;
        }
    }
    // The three phase loops are judged at each loop's end, eight frames each.
    for (const char* loop : {"WL_Red_Cycle", "WL_Yellow_Cycle", "WL_Green_Cycle"}) EXPECT_EQ(8, Sprite(loop)->GetFrameCount());
    CSurface* bg = Load<CSurface>(kDir + "WL_Backgrd.tga");
    ASSERT_NE(nullptr, bg);
    EXPECT_EQ(800u, bg->GetBitmap()->GetWidth());
    EXPECT_EQ(470u, bg->GetBitmap()->GetHeight());
    bg->Release();
}

TEST_F(WeightAssetTest, BlinksLieOnTheEyesOfTheirPoses) {
    struct Case {
        const char* blink;
        const char* base;
        int frame;  // -1: the last
    } cases[] = {{"WL_Idle_Blink", "WL_Start", 0},  {"WL_Idle_Blink", "WL_Start", 3},
                 {"WL_Idle_Blink", "WL_Stop", -1},   {"WL_Idle_Blink", "WL_Prolog", -1},
                 {"WL_Idle_Blink2", "WL_Drop", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.blink) + " on " + c.base);
        CSprite *blink = Sprite(c.blink), *base = Sprite(c.base);
        ASSERT_TRUE(blink && base);
        ASSERT_EQ(4, blink->GetFrameCount());
        int f = c.frame < 0 ? base->GetFrameCount() - 1 : c.frame;
        // Resting on frame 0 shows the eyes as they are; frame 2 shuts them.
        EXPECT_EQ(0, Differences(blink, 0, base, f));
        EXPECT_GT(Differences(blink, 2, base, f), 20);
        EXPECT_LT(Width(blink, 0) * Height(blink, 0), 60 * 30) << "a patch over the eyes, not the whole figure";
    }
    const std::string cfg = "data/Weight.cfg";
    for (const char* cue : {"g_WL_Snd_Blink", "g_WL_Snd_Blink2"}) {
        double v = ConfigValue(cfg, cue, -1);
        EXPECT_TRUE(v >= 1 && v < 4) << cue << " must be a frame of the blink after its resting frame 0";
    }
}

TEST_F(WeightAssetTest, AnimationsMeetWhereThePhasesChange) {
    // The put-down ends in the ready pose (retry from the pull), and the
    // prolog ends where the ready loop begins.
    EXPECT_EQ(0, Differences(Sprite("WL_Stop"), Sprite("WL_Stop")->GetFrameCount() - 1, Sprite("WL_Start"), 0));
    EXPECT_EQ(0, Differences(Sprite("WL_Prolog"), Sprite("WL_Prolog")->GetFrameCount() - 1, Sprite("WL_Start"), 0));
    // The bar: on the floor in the pull, at the chest in the hold, over the
    // head in the push, and on the floor again after the lift and the drop.
    EXPECT_LT(BarHeight(Sprite("WL_Red_Cycle"), 0), 45);
    EXPECT_GT(BarHeight(Sprite("WL_Red_Cycle"), 4), BarHeight(Sprite("WL_Red_Cycle"), 0) + 4) << "the pull lifts it";
    double chest = BarHeight(Sprite("WL_Yellow_Cycle"), 0), overhead = BarHeight(Sprite("WL_Green_Cycle"), 0);
    EXPECT_GT(chest, 120);
    EXPECT_LT(chest, 180);
    EXPECT_GT(overhead, 225);
    CSprite* drop = Sprite("WL_Drop");
    EXPECT_LT(BarHeight(drop, drop->GetFrameCount() - 1), 45);
    EXPECT_GT(BarHeight(drop, 0), 225);
    EXPECT_LT(BarHeight(Sprite("WL_Stop"), 0), 45) << "the dropped bar is down when the crash sounds";
}
