// Runs engine_demo with a script under the dummy drivers and checks what it
// drew (screenshots) and wrote (log).
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/fs/FarcWriter.h"
#include "tests/engine/sound/OggTone.h"
#include "tests/support/TextFile.h"
#include "tests/support/Tga.h"

namespace {

// CR LF text, as the engine reads configuration and descriptions.
std::string Crlf(const std::vector<std::string>& lines) {
    std::string s;
    // The last line gets its CR LF too: "a" and "b" give "a\r\nb\r\n".
    for (auto& l : lines) s += l + "\r\n";
    return s;
}

// A decoded picture, three bytes a pixel in the order red, green, blue, with no padding between
// rows.
struct Png {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    // Gives 0xRRGGBB. In an 800 pixel wide picture (100, 185) starts at byte (185 * 800 + 100) * 3
    // = 444300. Nothing checks the range, so x and y must lie inside the picture.
    uint32_t At(int x, int y) const {
        const uint8_t* p = px.data() + (y * w + x) * 3;
        return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
    }
    // Counts exact matches only; the right and bottom edges are excluded, so an empty rectangle
    // gives 0.
    int Count(int l, int t, int r, int b, uint32_t c) const {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += At(x, y) == c;
        return n;
    }
};

// Returns false if the file is missing or cannot be decoded; w and h are set only on success.
bool ReadPng(const std::string& path, Png* out) {
    png_image img;
    memset(&img, 0, sizeof(img));
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. An 800 x 600 picture then needs 1440000 bytes.
    img.format = PNG_FORMAT_RGB;
    out->px.resize(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, out->px.data(), 0, nullptr)) return false;
    out->w = static_cast<int>(img.width);
    out->h = static_cast<int>(img.height);
    return true;
}

// Written as 0xRRGGBB to compare with At; kBackground is the colour DrawFunc clears to.
const uint32_t kBackground = 0x000040, kRed = 0xFF0000, kBlue = 0x0000FF, kYellow = 0xFFFF00, kWhite = 0xFFFFFF;

// Gives each test its own directory with a freshly built archive. The tests add demo.cfg and
// input.txt themselves before calling RunDemo.
class EngineDemo : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/zdemoXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        CFarcWriter farc;
        // A failed ASSERT leaves only the lambda, so SetUp carries on, but the fatal failure is
        // recorded and GoogleTest then skips the test body.
        auto add = [&](const char* name, const std::vector<uint8_t>& data) {
            ASSERT_TRUE(farc.AddFile(name, data.data(), data.size())) << name;
        };
        auto addText = [&](const char* name, const std::string& s) {
            ASSERT_TRUE(farc.AddFile(name, s.data(), s.size())) << name;
        };
        // a red square in a green (transparent) frame, anchored at its bottom centre
        add("demo/sprite.tga", MakeTga24(32, 32, [](int x, int y) {
                return (x >= 8 && x < 24 && y >= 8 && y < 24) ? kRed : 0x00FF00u;
            }));
        // The frame is 32 x 32 from the image's corner, with its hot spot at 16, 31.
        addText("demo/sprite.spr", Crlf({"sprite demo 10 {", "surface demo/sprite.tga { 0 0 32 32 16 31 }", "}"}));
        add("demo/tiles.tga", MakeTga24(40, 20, [](int x, int) { return x < 20 ? kBlue : kYellow; }));
        addText("demo/tiles.spr", Crlf({"sprite tiles 10 {", "surface demo/tiles.tga { 0 0 20 20 0 0  20 0 20 20 0 0 }", "}"}));
        // Three cells in one row: ids a and b pick frames 0 and 1 of the tile sprite, and -1
        // leaves a hole.
        addText("demo/map.tlm", Crlf({"tilemap demo 3 1 {", "idlist { id a 0 id b 1 id c -1 }", "}"}));
        // block glyphs for 0x20..0x7E: 6 x 12 white in an 8 x 16 cell
        add("demo/font.tga", MakeTga24(8 * 95, 16, [](int x, int y) {
                return (x % 8 < 6 && y >= 2 && y < 14) ? kWhite : 0x00FF00u;
            }));
        std::string glyphs;
        for (int c = 0x20; c < 0x7F; ++c) {
            char g[32];
            // Each entry gives the character in hex and its cell's x: "A" (0x41) becomes " 41 264
            // 0 8", as (65 - 32) * 8 = 264.
            snprintf(g, sizeof(g), " %X %d 0 8", c, (c - 0x20) * 8);
            glyphs += g;
        }
        addText("demo/font.fnt", Crlf({"font demo 16 {", "surface demo/font.tga {" + glyphs + " }", "}"}));
        add("demo/beep.ogg", EncodeOggTone(1, 22050, 4410, 880.0f));
        add("demo/music.ogg", EncodeOggTone(2, 44100, 44100, 220.0f));
        ASSERT_TRUE(farc.WriteFile((m_dir + "/demo.arc").c_str()));
    }
    void TearDown() override {
        // A failed test keeps its directory, so the log and screenshots can be looked at.
        if (::testing::Test::HasFailure()) {
            fprintf(stderr, "kept %s for inspection\n", m_dir.c_str());
            return;
        }
        std::string cmd = "rm -rf '" + m_dir + "'";
        if (system(cmd.c_str()) != 0) {}
    }
    // Runs the demo in its directory; the exit status.
    int RunDemo(const std::string& args) {
        // The cd makes the relative names in the configuration, script and log resolve in the
        // test's directory. A run that hangs is ended after 120 seconds and then gives a nonzero
        // status.
        std::string cmd = "cd '" + m_dir + "' && timeout 120 '" ENGINE_DEMO_PATH "' " + args + " >demo-out.txt 2>&1";
        int st = system(cmd.c_str());
        // -1 stands for a shell that did not exit normally, which no expected status matches.
        return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::string m_dir;
};

}  // namespace

TEST_F(EngineDemo, ScriptedRunDrawsMovesTypesAndQuits) {
    WriteAll(m_dir + "/demo.cfg", Crlf({"set g_RenderDevice CRenderDeviceSDL", "set g_InputDevice CInputDeviceSDL",
                                        "set g_SoundDevice CSoundDeviceSDL", "set r_Width 800", "set r_Height 600",
                                        "set r_BitDepth 32", "set s_Channels 4", "bind right demo_right",
                                        "bind space demo_beep", "bind f1 demo_console"}));
    WriteAll(m_dir + "/input.txt",
              "# first frames as they start\n"
              "2 cmd screenshot shot1.png\n"
              "3 key right down\n"
              "4 key right up\n"
              "5 text Hi\n"
              "7 cmd screenshot shot2.png\n"
              "8 key space down\n"
              "9 key space up\n"
              "10 key f1 down\n"
              "11 key f1 up\n"
              "12 text demo_hello\n"
              "13 key return down\n"
              "14 key return up\n"
              "16 cmd screenshot shot3.png\n");
    // The script has no quit command, so status 0 also requires the run to end by itself after
    // playback.
    ASSERT_EQ(RunDemo("-seed:1 -timestep:20000 -play:input.txt"), 0) << ReadAll(m_dir + "/demo-out.txt")
                                                                      << ReadAll(m_dir + "/EngineDemo-Log.txt");

    std::string log = ReadAll(m_dir + "/EngineDemo-Log.txt");
    for (const char* want : {"Creating render device \"CRenderDeviceSDL\"...", "Render device: CRenderDeviceSDL",
                             "Input device: CInputDeviceSDL", "Demo: music stream on channel ",
                             "Screenshot written to \"shot1.png\".", "Demo: sprite moved to 200.",
                             "Demo: beep on channel ", "Demo: hello from the console.", "Engine demo ended (0)."})
        EXPECT_NE(log.find(want), std::string::npos) << want << "\n" << log;
    // Covers both the music and the beep, which log their channel in the same words.
    EXPECT_EQ(log.find("channel -1"), std::string::npos) << log;
    EXPECT_EQ(log.find("Demo: sprite moved to 300."), std::string::npos) << "one press, one move";

    Png s1, s2, s3;
    ASSERT_TRUE(ReadPng(m_dir + "/shot1.png", &s1));
    ASSERT_TRUE(ReadPng(m_dir + "/shot2.png", &s2));
    ASSERT_TRUE(ReadPng(m_dir + "/shot3.png", &s3));
    ASSERT_EQ(s1.w, 800);
    ASSERT_EQ(s1.h, 600);
    // sprite: drawn at its hot spot, green frame transparent
    EXPECT_EQ(s1.At(100, 185), kRed);
    // Pixel 2, 2 of the sprite's frame, whose corner is at 84, 169: green in the image, so the
    // background must show through.
    EXPECT_EQ(s1.At(86, 171), kBackground);
    EXPECT_EQ(s1.At(200, 185), kBackground);
    EXPECT_EQ(s2.At(200, 185), kRed);
    EXPECT_EQ(s2.At(100, 185), kBackground);
    // tile map: blue, yellow, a hole
    for (const Png* s : {&s1, &s2}) {
        // The map starts at 400, 300 with 20 pixel tiles, so these three points lie in the middle
        // of its three cells.
        EXPECT_EQ(s->At(410, 310), kBlue);
        EXPECT_EQ(s->At(430, 310), kYellow);
        EXPECT_EQ(s->At(450, 310), kBackground);
    }
    // text: the first glyph's block, and the margin between glyphs
    EXPECT_EQ(s1.At(12, 18), kWhite);
    // The first cell spans x 10 to 17 and its block only 10 to 15.
    EXPECT_EQ(s1.At(17, 18), kBackground);
    // the edit field shows what was typed, the console what it was given
    int edit1 = s1.Count(10, 560, 300, 580, kWhite), edit2 = s2.Count(10, 560, 300, 580, kWhite);
    // "Hi" adds two blocks of 72 pixels; the bound of 72 allows for one block's worth of
    // difference.
    EXPECT_GE(edit2 - edit1, 2 * 6 * 12 - 6 * 12) << edit1 << " " << edit2;
    // This area lies inside the console's rectangle and below the tile map, so it stays free of
    // white while the console is closed.
    EXPECT_EQ(s2.Count(0, 400, 800, 550, kWhite), 0);
    // Every glyph is a full block, even the space, so this asks for more than ten characters.
    EXPECT_GT(s3.Count(0, 400, 800, 550, kWhite), 10 * 6 * 12);
}

TEST_F(EngineDemo, MissingDeviceStopsTheStartCleanly) {
    // CSurface is named where an input device belongs, which must make the start fail.
    WriteAll(m_dir + "/demo.cfg", Crlf({"set g_RenderDevice CRenderDeviceSDL", "set g_InputDevice CSurface",
                                        "set r_Width 800", "set r_Height 600"}));
    // Should the start succeed after all, this ends the run at once with a status other than the
    // expected 1.
    WriteAll(m_dir + "/input.txt", "1 cmd quit\n");
    EXPECT_EQ(RunDemo("-play:input.txt"), 1);
    std::string log = ReadAll(m_dir + "/EngineDemo-Log.txt");
    EXPECT_NE(log.find("Could not find valid input device class."), std::string::npos) << log;
    EXPECT_NE(ReadAll(m_dir + "/demo-out.txt").find("Application could not be initialized."), std::string::npos);
}
