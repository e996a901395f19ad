// Builds TGA files in memory for the media tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

struct TgaBytes {
    std::vector<uint8_t> v;

    // The 18-byte header; the image descriptor is 0 (bottom-up rows).
    TgaBytes(uint8_t nType, uint16_t nWidth, uint16_t nHeight, uint8_t nDepth, uint8_t nMapType = 0,
             uint16_t nMapLength = 0, uint8_t nMapBits = 0, uint8_t nIDLength = 0) {
        v = {nIDLength, nMapType, nType, 0, 0, uint8_t(nMapLength), uint8_t(nMapLength >> 8), nMapBits,
             0, 0, 0, 0, uint8_t(nWidth), uint8_t(nWidth >> 8), uint8_t(nHeight), uint8_t(nHeight >> 8),
             nDepth, 0};
    }
    TgaBytes& Add(std::initializer_list<int> bytes) {
        for (int b : bytes) v.push_back(static_cast<uint8_t>(b));
        return *this;
    }
    TgaBytes& Fill(size_t n, uint8_t b) {
        v.insert(v.end(), n, b);
        return *this;
    }
    const void* data() const { return v.data(); }
    size_t size() const { return v.size(); }
};
