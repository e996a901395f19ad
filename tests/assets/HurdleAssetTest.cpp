// The hurdle race's art and sounds against the rules its configuration and
// drawing rely on: a shadow for every run frame, cues inside their
// animations, a hurdle that stands and then falls, a jump long enough to
// carry a right take-off over the hurdle, a track that reaches the start,
// two bounce sounds that differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/media/Bitmap.h"
#include "engine/media/Sound.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "engine/media/TileMap.h"
#include "engine/media/Waveform.h"
#include "tests/assets/AssetFixture.h"

namespace {

const std::string kHr = "Data/Surfaces/Hurdle/", kCfg = "data/Hurdle.cfg";

// Rows of a frame that hold any visible (not key-green) pixel: top and bottom.
void InkRows(CSprite* s, int frame, int& top, int& bottom) {
    CSprite::Frame* f = s->GetFrame((unsigned)frame);
    CBitmap* b = s->GetSurface(f->nSurface)->GetBitmap();
    top = -1;
    bottom = -1;
    for (int y = f->rect.top; y < f->rect.bottom; ++y)
        for (int x = f->rect.left; x < f->rect.right; ++x) {
            const unsigned char* p = b->GetPixels() + (size_t)y * b->GetPitch() + (size_t)x * 3;
            if (p[0] == 0 && p[1] == 0xFF && p[2] == 0) continue;
            if (top < 0) top = y - f->rect.top;
            bottom = y - f->rect.top;
            break;
        }
}

// Height above the hot spot of the highest ink in the hot spot's column: the
// top of the board where the athlete's lane line crosses it.
int BoardHeightAtAnchor(CSprite* s) {
    CSprite::Frame* f = s->GetFrame(0);
    CBitmap* b = s->GetSurface(f->nSurface)->GetBitmap();
    int x = f->rect.left + f->nHotSpotX;
    for (int y = f->rect.top; y < f->rect.bottom; ++y) {
        const unsigned char* p = b->GetPixels() + (size_t)y * b->GetPitch() + (size_t)x * 3;
        if (!(p[0] == 0 && p[1] == 0xFF && p[2] == 0)) return f->nHotSpotY - (y - f->rect.top);
    }
    return 0;
}

}  // namespace

TEST_F(AssetTest, HurdleAnimationsFitTheRace) {
    auto count = [&](const std::string& n) {
        CSprite* s = Load<CSprite>(kHr + n + ".spr");
        if (!s) return -1;
        int c = s->GetFrameCount();
        s->Release();
        return c;
    };
    for (const char* a : {"HR_Run_Start_S", "HR_Run_Start_M", "HR_Run_Stop_S", "HR_Run_Stop_M", "HR_Run_Cycle", "HR_Jump"}) {
        EXPECT_GT(count(a), 0) << a;
        EXPECT_EQ(count(a), count(std::string(a) + "_Shad")) << a << ": a shadow for every frame";
    }
    for (const char* a : {"HR_Idle1_Start", "HR_Idle1_Cycle", "HR_Idle1_Stop"})
        EXPECT_LE(count(a), count("HR_Run_Start_S")) << a << " plays over HR_Run_Start_S's shadow";
    struct Cue {
        const char* key;
        const char* sprite;
    } cues[] = {{"g_HR_Snd_FStep", "HR_Run_Cycle"},  {"g_HR_Snd_FStep2", "HR_Run_Cycle"},
                {"g_HR_Snd_Jump", "HR_Jump"},        {"g_HR_Snd_Land", "HR_Jump"},
                {"g_HR_Snd_Idle1", "HR_Idle1_Cycle"}, {"g_HR_Snd_Blink", "HR_End_Happy_Blink"},
                {"g_HR_Snd_Blink", "HR_End_Unhappy_Blink"}};
    for (const Cue& c : cues) {
        double f = ConfigValue(kCfg, c.key, -1);
        EXPECT_TRUE(f >= 0 && f < count(c.sprite)) << c.key << " must be a frame of " << c.sprite;
    }
    EXPECT_LT(ConfigValue(kCfg, "g_HR_Snd_Jump", 0), ConfigValue(kCfg, "g_HR_Snd_Land", 0)) << "take-off before landing";
}

TEST_F(AssetTest, HurdleStandsThenFallsFlat) {
    CSprite* s = Load<CSprite>(kHr + "HR_Hurdle_Tiles.spr");
    ASSERT_NE(nullptr, s);
    ASSERT_GE(s->GetFrameCount(), 2) << "frame 0 standing, then at least one frame of the fall";
    EXPECT_GT(s->GetFPS(), 0.0f);
    // Every frame shares the anchor on the lane line, so the hurdle falls in place.
    for (int i = 1; i < s->GetFrameCount(); ++i) {
        EXPECT_EQ(s->GetFrame(0)->nHotSpotX, s->GetFrame((unsigned)i)->nHotSpotX);
        EXPECT_EQ(s->GetFrame(0)->nHotSpotY, s->GetFrame((unsigned)i)->nHotSpotY);
    }
    // Standing, the board reaches high above the anchor; lying, nothing does.
    int top0, bottom0, topN, bottomN;
    InkRows(s, 0, top0, bottom0);
    InkRows(s, s->GetFrameCount() - 1, topN, bottomN);
    int hy = s->GetFrame(0)->nHotSpotY;
    EXPECT_GT(hy - top0, 50) << "the standing board is about hip high";
    EXPECT_LT((hy - topN) * 10, (hy - top0) * 6) << "the fallen hurdle lies on the track";
    s->Release();
}

TEST_F(AssetTest, JumpCarriesARightTakeOffOverTheHurdle) {
    // A right take-off is at most DistanceJumpOK units before the judged
    // point, which lies 20 units before the hurdle. At top speed the jump
    // must cover that and come down past the board.
    CSprite* jump = Load<CSprite>(kHr + "HR_Jump.spr");
    ASSERT_NE(nullptr, jump);
    ASSERT_GT(jump->GetFPS(), 0.0f);
    double seconds = jump->GetFrameCount() / jump->GetFPS();
    double step = 12 * ConfigValue(kCfg, "g_HR_DistanceFac", 0) + ConfigValue(kCfg, "g_HR_DistanceAdd", 0);
    double travel = 50 * (step + ConfigValue(kCfg, "g_HR_DistanceAddJump", 0)) * seconds;
    EXPECT_GT(travel, ConfigValue(kCfg, "g_HR_DistanceJumpOK", 1e9) + 20);
    // The athlete is in the air in the middle frames: the lowest ink of the
    // apex frame lies well above the ground anchor, higher than the board.
    CSprite* hurdle = Load<CSprite>(kHr + "HR_Hurdle_Tiles.spr");
    ASSERT_NE(nullptr, hurdle);
    int board = BoardHeightAtAnchor(hurdle);
    EXPECT_GT(board, 50);
    int best = 0;
    for (int i = 0; i < jump->GetFrameCount(); ++i) {
        int top, bottom;
        InkRows(jump, i, top, bottom);
        best = std::max(best, jump->GetFrame((unsigned)i)->nHotSpotY - bottom);
    }
    EXPECT_GT(best, board) << "the trail foot passes over the board";
    jump->Release();
    hurdle->Release();
}

TEST_F(AssetTest, HurdleTrackReachesTheStart) {
    CTileMap* map = Load<CTileMap>(kHr + "HR_Track.tlm");
    CSprite* tiles = Load<CSprite>(kHr + "HR_Track_Tiles.spr");
    ASSERT_TRUE(map && tiles);
    // The anchor stands in column (292 + 4 x finish) / 136 at the start.
    double finish = ConfigValue(kCfg, "g_HR_FinishDistance", 0);
    ASSERT_GT(finish, 200);
    EXPECT_GT((double)map->GetWidth(), (292 + 4 * finish) / 136);
    for (unsigned y = 0; y < map->GetHeight(); ++y)
        for (unsigned x = 0; x < map->GetWidth(); ++x) EXPECT_LT(map->GetTileID(x, y), tiles->GetFrameCount());
    map->Release();
    tiles->Release();
}

TEST_F(AssetTest, HurdleBouncesDiffer) {
    // The bounce after a touch and after a knock are told apart by ear:
    // different lengths or clearly different content.
    std::vector<int16_t> pcm[2];
    const char* names[2] = {"Data/Sounds/Hurdle/HR_Hurdle_Bounce1.ogg", "Data/Sounds/Hurdle/HR_Hurdle_Bounce2.ogg"};
    for (int k = 0; k < 2; ++k) {
        CSound* s = Load<CSound>(names[k]);
        ASSERT_NE(nullptr, s) << names[k];
        CWaveform* w = s->GetWaveform();
        WAVEFORMATEX* fmt = w->GetWaveFormat();
        unsigned bytes = CWaveform::StaticGetPCMSize(w->GetData(), s->GetFormat(), fmt, w->GetDataSize());
        void* h = nullptr;
        ASSERT_EQ(1, CWaveform::StaticConvertOpen(w->GetData(), s->GetFormat(), fmt, w->GetDataSize(), &h));
        pcm[k].resize(bytes / 2);
        CWaveform::StaticConvertRead(pcm[k].data(), s->GetFormat(), fmt, bytes, s->GetFormat(), h, 0);
        CWaveform::StaticConvertClose(s->GetFormat(), &h);
        s->Release();
    }
    // Zero crossings per sample: the knock's bounce is much lower in pitch.
    auto crossings = [](const std::vector<int16_t>& v) {
        size_t n = 0;
        for (size_t i = 1; i < v.size(); ++i) n += (v[i - 1] < 0) != (v[i] < 0);
        return (double)n / std::max<size_t>(1, v.size());
    };
    EXPECT_GT(crossings(pcm[0]), crossings(pcm[1]) * 1.3);
    EXPECT_NE(pcm[0].size(), pcm[1].size());
}
