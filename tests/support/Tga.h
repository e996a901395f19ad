// Uncompressed true-colour TGA files written in memory, so that tests and
// benchmarks need no committed pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// A w x h TGA of nBits 24 or 32 (alpha 255) with bottom-up rows, whose pixel
// (x, y) is rgb(x, y) as 0xRRGGBB.
inline std::vector<uint8_t> MakeTga(int w, int h, int nBits, const std::function<uint32_t(int, int)>& rgb) {
    std::vector<uint8_t> t(18, 0);
    t[2] = 2;
    t[12] = static_cast<uint8_t>(w);
    t[13] = static_cast<uint8_t>(w >> 8);
    t[14] = static_cast<uint8_t>(h);
    t[15] = static_cast<uint8_t>(h >> 8);
    t[16] = static_cast<uint8_t>(nBits);
    t.reserve(t.size() + static_cast<size_t>(w) * h * (nBits / 8));
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            uint32_t c = rgb(x, y);
            t.push_back(static_cast<uint8_t>(c));
            t.push_back(static_cast<uint8_t>(c >> 8));
            t.push_back(static_cast<uint8_t>(c >> 16));
            if (nBits == 32) t.push_back(0xFF);
        }
    return t;
}

inline std::vector<uint8_t> MakeTga24(int w, int h, const std::function<uint32_t(int, int)>& rgb) {
    return MakeTga(w, h, 24, rgb);
}

inline std::vector<uint8_t> MakeTga32(int w, int h, const std::function<uint32_t(int, int)>& rgb) {
    return MakeTga(w, h, 32, rgb);
}
