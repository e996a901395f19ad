#include "tests/game/events/stationary/WeightFixture.h"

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
    for (const auto& s : sprites)
        ok = ok && host.WriteSprite(std::string("Data/Surfaces/Weight/WL_") + s.name + ".spr", s.frames, s.fps);
    for (const char* s : {"Red", "Green", "Yellow", "Trans1", "Trans2", "Drop", "Drop_Dumbbell", "Drop_Dumbbell2"})
        ok = ok && host.WriteSound(std::string("Data/Sounds/Weight/WL_") + s + ".ogg");
    return ok;
}

bool LoadShippedConfig(CFakeHost& host) {
    bool ok = ReadShippedConfig("global.cfg", host.vars);
    return ReadShippedConfig("Weight.cfg", host.vars) && ok;
}

void Step(CTestLift& c) {
    c.Tick();
    CApplication::Frame frame;
    frame.nTime = c.now;
    frame.fElapsed = 0.02f;
    c.OnDraw(frame);
    c.now += 20000;
}

void Press(CTestLift& c) { c.Rhythm(); }

}  // namespace weight_test
