// The fonts and every sound, from the built archives.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/media/Bitmap.h"
#include "engine/media/Font.h"
#include "engine/media/Sound.h"
#include "engine/media/Surface.h"
#include "engine/media/Waveform.h"
#include "tests/assets/AssetFixture.h"

namespace {

// Every character code used inside the texts of the language table.
std::set<unsigned char> LanguageCharacters(const std::string& lng) {
    std::set<unsigned char> chars;
    // Only text inside braces is collected, so the names outside them add nothing: "a{Bc}d" yields
    // B and c. A counter rather than a flag keeps nested braces working.
    int depth = 0;
    for (unsigned char c : lng) {
        if (c == '{') {
            ++depth;
            continue;
        }
        if (c == '}') {
            --depth;
            continue;
        }
        // Control codes such as line breaks and tabs need no glyph. The loop variable is unsigned,
        // so 0xFC compares as 252 and passes; as a signed char it would be negative and every
        // umlaut would be dropped.
        if (depth > 0 && c >= 32) chars.insert(c);
    }
    return chars;
}

}  // namespace

TEST_F(AssetTest, FontsCoverTheLanguageTable) {
    std::string lng = Read("Data/Scripts/main.lng");
    std::set<unsigned char> chars;
    if (!lng.empty()) {
        chars = LanguageCharacters(lng);
    } else {
        // Without the table: the letters the German and English texts use.
        for (const char* s = "AaZz09 .,:;!?'\"-()%\xC4\xD6\xDC\xE4\xF6\xFC\xDF\xE9"; *s; ++s) chars.insert((unsigned char)*s);
    }
    ASSERT_GT(chars.size(), 40u);
    // 0xFC is the single-byte u umlaut. In UTF-8 the letter would arrive as the two bytes C3 BC,
    // and this code would be absent from the set.
    EXPECT_TRUE(chars.count(0xFC)) << "the table's umlaut arrived in Windows-1252";
    for (const char* name : {"Data/Fonts/IngNorm.fnt", "Data/Fonts/IngMsg.fnt"}) {
        SCOPED_TRACE(name);
        CFont* f = Load<CFont>(name);
        ASSERT_NE(nullptr, f);
        EXPECT_GE(f->GetHeight(), 20u);
        EXPECT_LE(f->GetHeight(), 64u);
        for (unsigned char c : chars) {
            CFont::FindChar fc;
            // Fatal, because the surface and rectangle read below are filled in by a successful
            // lookup.
            ASSERT_TRUE(f->FindCharacter(c, &fc)) << "no glyph for code " << (int)c;
            CBitmap* b = fc.pSurface->GetBitmap();
            // The rectangle's right and bottom are exclusive, so they may equal the bitmap's size.
            // A glyph in the last columns of a 256 pixel wide bitmap may have right == 256, but
            // not 257.
            EXPECT_TRUE(fc.rect.right > fc.rect.left && fc.rect.right <= (int)b->GetWidth() &&
                        fc.rect.bottom <= (int)b->GetHeight());
        }
        f->Release();
    }
    // The message font is the big one: captions and messages over the scene.
    CFont* norm = Load<CFont>("Data/Fonts/IngNorm.fnt");
    CFont* msg = Load<CFont>("Data/Fonts/IngMsg.fnt");
    ASSERT_TRUE(norm && msg);
    // The margin is strict: with a normal font of 20 pixels the message font needs at least 29.
    EXPECT_GT(msg->GetHeight(), norm->GetHeight() + 8);
    norm->Release();
    msg->Release();
    // The upload dialog's small fonts: one height, so that a page's lines
    // of plain, bold and link text line up.
    unsigned height = 0;
    for (const char* name : {"Data/Fonts/IngPage.fnt", "Data/Fonts/IngPageB.fnt", "Data/Fonts/IngLink.fnt"}) {
        SCOPED_TRACE(name);
        CFont* f = Load<CFont>(name);
        ASSERT_NE(nullptr, f);
        // Zero means no font measured yet. The first font sets the height and the other two are
        // held to it.
        if (!height) height = f->GetHeight();
        EXPECT_EQ(height, f->GetHeight());
        EXPECT_GE(f->GetHeight(), 12u);
        EXPECT_LE(f->GetHeight(), 24u);
        for (unsigned char c : chars) {
            CFont::FindChar fc;
            // The lookup alone matters here and fc is not read afterwards, so a missing glyph need
            // not end the test and all missing codes get reported.
            EXPECT_TRUE(f->FindCharacter(c, &fc)) << "no glyph for code " << (int)c;
        }
        f->Release();
    }
}

TEST_F(AssetTest, ScoreFontHasTheClockAndItsOwnKey) {
    // The score font keeps the surface's default key 0: black background,
    // no black inside a glyph's ink, and no green at all.
    CFont* f = Load<CFont>("Data/Fonts/IngScore.fnt");
    ASSERT_NE(nullptr, f);
    // Set by the first digit, then compared with the others.
    unsigned width = 0;
    for (const char* s = "0123456789:.-"; *s; ++s) {
        CFont::FindChar fc;
        ASSERT_TRUE(f->FindCharacter((unsigned char)*s, &fc)) << *s;
        unsigned w = (unsigned)(fc.rect.right - fc.rect.left);
        // Only digits must share a width; the colon, full stop and minus may be narrower.
        if (*s >= '0' && *s <= '9') {
            if (width == 0) width = w;
            EXPECT_EQ(width, w) << "digits of one width keep the clock still";
        }
        CBitmap* b = fc.pSurface->GetBitmap();
        int ink = 0;
        for (int y = fc.rect.top; y < fc.rect.bottom; ++y)
            for (int x = fc.rect.left; x < fc.rect.right; ++x) {
                // Pixels take three bytes each, and rows are one pitch apart, which can be more
                // than three times the width when rows are padded.
                const unsigned char* p = b->GetPixels() + (size_t)y * b->GetPitch() + (size_t)x * 3;
                // Only pure green is refused, the key colour of the sprites. Under key 0 such a
                // pixel would be drawn instead of left out.
                EXPECT_FALSE(p[0] == 0 && p[1] == 0xFF && p[2] == 0);
                // A pixel counts as ink when any of its channels is nonzero, since black is the
                // background here.
                ink += (p[0] | p[1] | p[2]) != 0;
            }
        // Even the full stop needs at least 11 inked pixels, so a blank cell with a valid
        // rectangle does not pass.
        EXPECT_GT(ink, 10) << *s;
    }
    f->Release();
}

namespace {

// One expected sound: its archive path, the inclusive range of its length in seconds, and whether
// its end must join its start without a click.
struct SoundCase {
    std::string name;
    double minSeconds, maxSeconds;
    bool loops;
};

// The list is kept by hand and the archives are not searched, so a new sound is checked only once
// it is named here. Sounds with limits of their own come first; the loops then add groups that
// share one range.
std::vector<SoundCase> Sounds() {
    std::vector<SoundCase> v = {{"Data/Sounds/UI/UI_Music.ogg", 30, 60, true},
                                {"Data/Sounds/UI/UI_Load.ogg", 0.1, 3, false},
                                {"Data/Sounds/UI/UI_Click.ogg", 0.01, 0.2, false},
                                {"Data/Sounds/UI/UI_Confirm.ogg", 0.1, 1, false},
                                {"Data/Sounds/All/AS_Amb-N.ogg", 4, 30, true},
                                {"Data/Sounds/Sprint/SP_Idle1.ogg", 0.3, 5, false}};
    for (const char* s : {"AS_Amb-A", "AS_Amb-E", "AS_Amb-S", "AS_Amb-RN", "AS_Amb-RG", "AS_Amb-RB", "AS_Bonus",
                          "AS_Defaulted", "AS_Blink", "AS_Trained", "AS_Medal"})
        v.push_back({std::string("Data/Sounds/All/") + s + ".ogg", 0.08, 10, false});
    for (const char* s : {"RUN_Ready", "RUN_Set", "RUN_Starter", "RUN_JumpStart", "RUN_Finish", "RUN_FStep", "RUN_FStep2"})
        v.push_back({std::string("Data/Sounds/Run/") + s + ".ogg", 0.05, 5, false});
    for (const char* s : {"HR_Jump", "HR_Land", "HR_Hurdle_Touch", "HR_Hurdle_Knock", "HR_Hurdle_Bounce1",
                          "HR_Hurdle_Bounce2"})
        v.push_back({std::string("Data/Sounds/Hurdle/") + s + ".ogg", 0.05, 3, false});
    for (const char* s : {"HA_Turn", "HA_Throw", "HA_Ham_Fly1", "HA_Ham_Fly2", "HA_Ham_Land", "HA_Fumble_Start",
                          "HA_Fumble_Hit", "HA_Fumble_Birds", "HA_IDLE1"})
        v.push_back({std::string("Data/Sounds/Hammer/") + s + ".ogg", 0.05, 5, false});
    for (const char* s : {"RS_FStep", "RS_Rope-N", "RS_Rope-F", "RS_Fall-S", "RS_Fall-I", "RS_IDLE1", "RS_IDLE2", "RS_BLess"})
        v.push_back({std::string("Data/Sounds/Rope/") + s + ".ogg", 0.05, 5, false});
    for (const char* s : {"WL_Red", "WL_Yellow", "WL_Green", "WL_Trans1", "WL_Trans2", "WL_Drop", "WL_Drop_Dumbbell",
                          "WL_Drop_Dumbbell2"})
        v.push_back({std::string("Data/Sounds/Weight/") + s + ".ogg", 0.2, 3, false});
    for (const char* s : {"JA_Idle1", "JA_Idle2", "JA_Trespass", "JA_Throw", "JA_Jav_Fly1", "JA_Jav_Fly2",
                          "JA_Jav_Land1", "JA_Jav_Land2"})
        v.push_back({std::string("Data/Sounds/Javelin/") + s + ".ogg", 0.05, 3, false});
    return v;
}

}  // namespace

TEST_F(AssetTest, SoundsDecodeAudibleAndUnclipped) {
    for (const SoundCase& c : Sounds()) {
        SCOPED_TRACE(c.name);
        CSound* s = Load<CSound>(c.name);
        ASSERT_NE(nullptr, s);
        CWaveform* w = s->GetWaveform();
        WAVEFORMATEX* fmt = w->GetWaveFormat();
        EXPECT_EQ(44100u, fmt->nSamplesPerSec);
        EXPECT_TRUE(fmt->nChannels == 1 || fmt->nChannels == 2);
        // The size in bytes after decoding, which sets both the length and the buffer below.
        unsigned bytes = CWaveform::StaticGetPCMSize(w->GetData(), s->GetFormat(), fmt, w->GetDataSize());
        // For 16-bit stereo at 44100 Hz a second takes 176400 bytes, so 352800 bytes last 2
        // seconds.
        double seconds = (double)bytes / fmt->nAvgBytesPerSec;
        EXPECT_GE(seconds, c.minSeconds);
        EXPECT_LE(seconds, c.maxSeconds);
        void* h = nullptr;
        // Opening yields the handle that the read and the close need, so a failure has to stop the
        // test here.
        ASSERT_EQ(1, CWaveform::StaticConvertOpen(w->GetData(), s->GetFormat(), fmt, w->GetDataSize(), &h));
        // Two bytes per sample, counted over all channels: stereo samples lie interleaved, left
        // then right.
        std::vector<int16_t> pcm(bytes / 2);
        unsigned got = CWaveform::StaticConvertRead(pcm.data(), s->GetFormat(), fmt, bytes, s->GetFormat(), h, 0);
        CWaveform::StaticConvertClose(s->GetFormat(), &h);
        // A short read would leave zeros at the end of the buffer, which lower the loudness and
        // falsify the loop check.
        EXPECT_EQ(bytes, got);
        double sum = 0;
        int peak = 0;
        for (int16_t v : pcm) {
            // Summed as double because three full-scale squares, about 1.07 billion each, already
            // exceed an int.
            sum += (double)v * v;
            peak = std::max(peak, std::abs((int)v));
        }
        // With no samples the divisor is 1 and the result 0, which fails the loudness check
        // instead of dividing by zero.
        double rms = std::sqrt(sum / std::max<size_t>(1, pcm.size()));
        EXPECT_GT(rms, 300.0) << "too quiet";
        EXPECT_LT(peak, 32000) << "clipped, or no headroom for the mixer";
        // The size guard also keeps the indexes below inside the buffer.
        if (c.loops && pcm.size() > 64) {
            // The end runs into the start: no step between last and first sample.
            int ch = fmt->nChannels;
            // Each channel is compared with itself. For 1000 stereo samples that is 998 with 0 and
            // 999 with 1.
            for (int k = 0; k < ch; ++k)
                EXPECT_LT(std::abs(pcm[pcm.size() - ch + k] - pcm[k]), 2500) << "click at the loop point";
        }
        s->Release();
    }
}

// The menu sounds play over the menu music: the click of a focus change and
// the confirm sound stay at least 4 dB under the music's peak.
TEST_F(AssetTest, MenuSoundsStayUnderTheMusic) {
    // The highest sample of a sound, 0 when it does not load or decode.
    auto peakOf = [](const std::string& name) {
        CSound* s = Load<CSound>(name);
        // Failure is reported as 0 because gtest's fatal assertions cannot be used in a function
        // that returns a value. The callers check for 0.
        if (!s) return 0;
        CWaveform* w = s->GetWaveform();
        WAVEFORMATEX* fmt = w->GetWaveFormat();
        unsigned bytes = CWaveform::StaticGetPCMSize(w->GetData(), s->GetFormat(), fmt, w->GetDataSize());
        void* h = nullptr;
        int peak = 0;
        if (CWaveform::StaticConvertOpen(w->GetData(), s->GetFormat(), fmt, w->GetDataSize(), &h) == 1) {
            std::vector<int16_t> pcm(bytes / 2);
            CWaveform::StaticConvertRead(pcm.data(), s->GetFormat(), fmt, bytes, s->GetFormat(), h, 0);
            CWaveform::StaticConvertClose(s->GetFormat(), &h);
            for (int16_t v : pcm) peak = std::max(peak, std::abs((int)v));
        }
        s->Release();
        return peak;
    };
    int music = peakOf("Data/Sounds/UI/UI_Music.ogg");
    ASSERT_GT(music, 0);
    for (const char* name : {"Data/Sounds/UI/UI_Click.ogg", "Data/Sounds/UI/UI_Confirm.ogg"}) {
        int peak = peakOf(name);
        // Silence or a failed load would pass the upper limit below, so it is caught here.
        EXPECT_GT(peak, 0) << name;
        // A factor of 0.63 is about -4 dB (20 x log10 0.63). With a music peak of 20000 the limit
        // is 12600.
        EXPECT_LT(peak, music * 0.63) << name;
    }
}
