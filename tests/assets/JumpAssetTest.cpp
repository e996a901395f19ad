// The long jump's pictures, sprites, tile map and sounds from the built
// archives: every file the event loads, shadows for every animation, the
// cue frames inside their animations, the run cycle within the range
// table, the idle animations no longer than the start (whose shadow they
// keep), and sounds that decode, are audible and leave headroom.
#include <gtest/gtest.h>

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

// Holds the folder and the start of the file name, so the tables below list bare names:
// "Run_Cycle" becomes Data/Surfaces/Jump/JU_Run_Cycle.spr.
const std::string kJu = "Data/Surfaces/Jump/JU_";
// Each of these needs a second sprite, named with "_Shad" at the end, that has the same number of
// frames.
const char* const kShadowed[] = {"Run_Start_S", "Run_Start_M", "Run_Stop_S", "Run_Stop_M", "Run_Cycle",
                                 "Run_Fall",    "Jump_Start",  "Jump_Cycle", "Jump_Land",  "End_Happy", "End_Unhappy"};
// These only have to load and hold at least one frame; no shadow is looked up for them.
const char* const kPlain[] = {"Idle1_Start", "Idle1_Stop", "Idle1_Cycle", "End_Happy_Blink", "End_Unhappy_Blink",
                              "Display_T",   "Keys",       "Track_Tiles"};

}  // namespace

class JumpAssets : public AssetTest {
protected:
    // Loads a sprite just to count its frames and releases it again. A sprite that does not load
    // gives -1, which no cue frame can be below and which never equals the count of a loaded
    // animation.
    static int Frames(const std::string& name) {
        CSprite* s = Load<CSprite>(kJu + name + ".spr");
        if (!s) return -1;
        int n = s->GetFrameCount();
        s->Release();
        return n;
    }
};

TEST_F(JumpAssets, LongJumpSpritesLoadWithShadows) {
    for (const char* a : kShadowed) {
        SCOPED_TRACE(a);
        CSprite* s = Load<CSprite>(kJu + a + ".spr");
        ASSERT_NE(nullptr, s);
        ASSERT_GT(s->GetFrameCount(), 0);
        for (int i = 0; i < s->GetFrameCount(); ++i) {
            CSprite::Frame* f = s->GetFrame((unsigned)i);
            // A frame names the surface it lies on, so its rectangle is measured against that
            // bitmap and not against the first one.
            CBitmap* b = s->GetSurface(f->nSurface)->GetBitmap();
            EXPECT_LE(f->rect.right, (int)b->GetWidth());
            EXPECT_LE(f->rect.bottom, (int)b->GetHeight());
            // One hot spot for every frame, so the feet stay put.
            EXPECT_EQ(s->GetFrame(0)->nHotSpotX, f->nHotSpotX);
            EXPECT_EQ(s->GetFrame(0)->nHotSpotY, f->nHotSpotY);
        }
        s->Release();
        // A missing shadow counts as -1 and fails here too, because the animation itself is known
        // to have frames.
        EXPECT_EQ(Frames(a), Frames(std::string(a) + "_Shad")) << "a shadow for every frame";
    }
    for (const char* a : kPlain) EXPECT_GT(Frames(a), 0) << a;
}

TEST_F(JumpAssets, LongJumpCuesAndTablesFitTheAnimations) {
    const std::string cfg = "data/Jump.cfg";
    int cycle = Frames("Run_Cycle");
    // A run cycle that failed to load passes this line with -1, but then fails both cue checks
    // below.
    EXPECT_LE(cycle, 16) << "the frame table holds 16 run-cycle frames";
    for (const char* cue : {"g_JU_Snd_FStep", "g_JU_Snd_FStep2"}) {
        // The default of -1 turns a missing key into a failure. Frames count from 0, so a cycle of
        // 12 frames accepts cues 0 to 11; a cue of 12 would lie past the last frame.
        double f = ConfigValue(cfg, cue, -1);
        EXPECT_TRUE(f >= 0 && f < cycle) << cue;
    }
    const struct {
        const char *key, *sprite;
    } cues[] = {{"g_JU_Snd_Jump_Start", "Jump_Start"},          {"g_JU_Snd_Jump_Cycle", "Jump_Cycle"},
                {"g_JU_Snd_Jump_Land", "Jump_Land"},            {"g_JU_Snd_JumpFault_Start", "Run_Fall"},
                {"g_JU_Snd_JumpFault_Land", "Run_Fall"},        {"g_JU_Snd_Idle1", "Idle1_Cycle"},
                {"g_JU_Snd_Blink", "End_Happy_Blink"}};
    for (const auto& c : cues) {
        // Each cue is measured against the animation it is paired with, so shortening one of these
        // sprites can break its key in the configuration.
        double f = ConfigValue(cfg, c.key, -1);
        EXPECT_TRUE(f >= 0 && f < Frames(c.sprite)) << c.key;
    }
    // The start's shadow has as many frames as the start itself, so a longer idle animation would
    // run past the last shadow frame.
    for (const char* a : {"Idle1_Start", "Idle1_Cycle", "Idle1_Stop"}) EXPECT_LE(Frames(a), Frames("Run_Start_S")) << a;
    // Every key the event reads is in the file, with a number.
    for (const char* k : {"g_JU_Trys", "g_JU_TrackTiles", "g_JU_BeginJumpZone", "g_JU_EndJumpZone",
                          "g_JU_IdealJumpPoint", "g_JU_RangeMultiplier", "g_JU_RangePointMultiplier",
                          "g_JU_DispRangeMin", "g_JU_DispRangeMax", "g_JU_RangeFactor41", "g_JU_RangeFrame16",
                          "g_JU_RangePower12", "g_JU_Fps00", "g_JU_ScoreHappy", "g_JU_EndBlinkPsb"})
        EXPECT_FALSE(std::isnan(ConfigValue(cfg, k, NAN))) << k;
}

TEST_F(JumpAssets, LongJumpTrackPicturesAndMapLoad) {
    for (const char* n : {"Track_01", "Track_02", "Start", "Bunker"}) {
        // These pictures lack the JU_ prefix, so the path is written out instead of using kJu.
        CSurface* s = Load<CSurface>(std::string("Data/Surfaces/Jump/") + n + ".tga");
        ASSERT_NE(nullptr, s) << n;
        s->Release();
    }
    // The strips are drawn 300 pixels apart along the diagonal: wide enough
    // to leave no gap in any scroll position.
    CSurface* far = Load<CSurface>("Data/Surfaces/Jump/Track_01.tga");
    CSurface* nearSide = Load<CSurface>("Data/Surfaces/Jump/Track_02.tga");
    ASSERT_TRUE(far && nearSide);
    // Three of the 300 pixel steps. The far strip is checked for its width, the near one for its
    // height.
    EXPECT_GE(far->GetBitmap()->GetWidth(), 900u);
    EXPECT_GE(nearSide->GetBitmap()->GetHeight(), 560u);
    far->Release();
    nearSide->Release();
    CTileMap* map = Load<CTileMap>(kJu + "Track.tlm");
    CSprite* tiles = Load<CSprite>(kJu + "Track_Tiles.spr");
    ASSERT_TRUE(map && tiles);
    CSprite::Frame* f0 = tiles->GetFrame(0);
    // A tile is twice the step in each direction: 2 x 84 wide and 2 x 42 high.
    EXPECT_EQ(168, f0->rect.right - f0->rect.left);  // the steps 84, -42
    EXPECT_EQ(84, f0->rect.bottom - f0->rect.top);
    int used = 0;
    for (unsigned y = 0; y < map->GetHeight(); ++y)
        for (unsigned x = 0; x < map->GetWidth(); ++x) {
            // A negative number marks a cell without a tile. It passes the upper limit and is left
            // out of the count.
            int id = map->GetTileID(x, y);
            EXPECT_LT(id, tiles->GetFrameCount());
            used += id >= 0;
        }
    // Without this a map of nothing but empty cells would pass.
    EXPECT_GT(used, 10);
    map->Release();
    tiles->Release();
}

TEST_F(JumpAssets, LongJumpSoundsDecodeAudibleAndUnclipped) {
    for (const char* n : {"JU_Idle1", "JU_Trespass", "JU_Jump_Start", "JU_Jump_Cycle", "JU_Jump_Land",
                          "JU_JumpFault_Start", "JU_JumpFault_Cycle", "JU_JumpFault_Land"}) {
        SCOPED_TRACE(n);
        CSound* s = Load<CSound>(std::string("Data/Sounds/Jump/") + n + ".ogg");
        ASSERT_NE(nullptr, s);
        CWaveform* w = s->GetWaveform();
        WAVEFORMATEX* fmt = w->GetWaveFormat();
        unsigned bytes = CWaveform::StaticGetPCMSize(w->GetData(), s->GetFormat(), fmt, w->GetDataSize());
        // Decoded bytes divided by bytes per second; both limits below are exclusive.
        double seconds = (double)bytes / fmt->nAvgBytesPerSec;
        EXPECT_GT(seconds, 0.1);
        EXPECT_LT(seconds, 3.0);
        void* h = nullptr;
        ASSERT_EQ(1, CWaveform::StaticConvertOpen(w->GetData(), s->GetFormat(), fmt, w->GetDataSize(), &h));
        // The buffer starts as zeros, so a read that delivers nothing ends as silence and fails
        // the loudness check.
        std::vector<int16_t> pcm(bytes / 2);
        CWaveform::StaticConvertRead(pcm.data(), s->GetFormat(), fmt, bytes, s->GetFormat(), h, 0);
        CWaveform::StaticConvertClose(s->GetFormat(), &h);
        double sum = 0;
        int peak = 0;
        for (int16_t v : pcm) {
            sum += (double)v * v;
            // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
            peak = std::max(peak, std::abs((int)v));
        }
        // The root mean square over all samples of all channels. A short loud click in a long
        // silence can still fail it, as the silence pulls the mean down.
        EXPECT_GT(std::sqrt(sum / std::max<size_t>(1, pcm.size())), 300.0) << "too quiet";
        // Full scale is 32767, so this leaves a little headroom and also catches samples stuck at
        // the limit.
        EXPECT_LT(peak, 32000) << "clipped";
        s->Release();
    }
}
