// Review pictures: every sprite and font of a family on one PNG, and the
// sprint scene composed with the event's own drawing formulas. They read back
// the files the generator wrote, so they also show what the game will load.
#pragma once

#include "tools/assets/Output.h"
#include "tools/assets/Recipes.h"

#include <string>
#include <vector>

namespace assets {

struct SprSurface {
    std::string tga;
    std::vector<Frame> frames;
};
struct SprFile {
    double fps = 0;
    int height = 0;  // fonts only
    std::vector<SprSurface> surfaces;
};

// Parses a .spr or .fnt written by the generator (font frames: x, y, width,
// with the code in hy). Returns false when unreadable.
bool ReadDescription(const std::string& path, SprFile& out);
// Loads a 24-bit TGA; pixels of the key colour become transparent.
bool ReadTga(const std::string& path, Image*& out, uint32_t key = kKeyGreen);

bool WriteContactSheet(const Output& out, const std::string& family, const std::string& png);
// Title, mode, sport, help, award and kids title screens as the shell lays them out.
bool WriteShellScreens(const Output& out, const std::string& png);
// Every sound's waveform on one sheet.
bool WriteSoundSheet(const Output& out, const std::string& png);
bool WriteSprintScene(const Output& out, const TrackLayout& lay, const std::string& png);

}  // namespace assets
