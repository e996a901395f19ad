#include "tests/game/weight/WeightFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace weight_test {

bool WriteLiftFiles(CFakeHost& host) {
    // Frames and rates as the generator draws them (tools/assets/Weight.cpp).
    const struct {
        const char* name;
        int frames;
        float fps;
    } sprites[] = {{"Prolog", 12, 8}, {"Start", 6, 6},       {"Red_Cycle", 8, 10}, {"Green_Cycle", 8, 9},
                   {"Yellow_Cycle", 8, 9}, {"Drop", 8, 12},   {"Stop", 10, 10},     {"Trans1", 11, 12},
                   {"Trans2", 10, 12}, {"Idle_Blink", 4, 10}, {"Idle_Blink2", 4, 10}, {"Display_T", 5, 0},
                   {"Keys", 16, 3}};
    bool ok = host.WriteContestFiles() && host.WriteSurface("Data/Surfaces/Weight/WL_Backgrd.tga");
    // Once a write fails, ok stays false and the remaining writes are skipped.
    for (const auto& s : sprites)
        ok = ok && host.WriteSprite(std::string("Data/Surfaces/Weight/WL_") + s.name + ".spr", s.frames, s.fps);
    for (const char* s : {"Red", "Green", "Yellow", "Trans1", "Trans2", "Drop", "Drop_Dumbbell", "Drop_Dumbbell2"})
        ok = ok && host.WriteSound(std::string("Data/Sounds/Weight/WL_") + s + ".ogg");
    return ok;
}

bool LoadShippedConfig(CFakeHost& host) {
    const char* src = std::getenv("ZANDERLY_SOURCE_DIR");
    std::string root = src ? src : ".";
    int files = 0;
    for (const char* f : {"/assets/data/global.cfg", "/assets/data/Weight.cfg"}) {
        std::ifstream in(root + f);
        if (!in) continue;
        ++files;
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string set, key, value;
            // Only lines of the form "set key value" count; comments and blank lines fall through.
            if (!(ls >> set >> key >> value) || set != "set") continue;
            char* end = nullptr;
            float v = std::strtof(value.c_str(), &end);
            // strtof leaves end at the start when it finds no number, so text values are not
            // stored.
            if (end != value.c_str()) host.vars[key] = v;
        }
    }
    // One unreadable file is enough to answer false.
    return files == 2;
}

void Step(CTestLift& c) {
    c.Tick();
    CApplication::Frame frame;
    frame.nTime = c.now;
    frame.fElapsed = 0.02f;
    c.OnDraw(frame);
    // 20000 matches the 0.02 s above in microseconds, and the clock moves only after the draw.
    c.now += 20000;
}

void Press(CTestLift& c) {
    CCommandExec::Tokenizer tok("+rhythm");
    c.OnRhythm(tok, nullptr);
}

}  // namespace weight_test
