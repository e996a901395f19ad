// Screenshots in tests: reading the PNG files the engine writes and
// comparing regions of them. Needs libpng (PkgConfig::PNG).
#pragma once

#include <png.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

struct Image {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // 0xRRGGBB
    uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

inline bool ReadPng(const std::string& path, Image* out) {
    png_image img;
    memset(&img, 0, sizeof(img));
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
    img.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return false;
    out->w = static_cast<int>(img.width);
    out->h = static_cast<int>(img.height);
    out->px.resize(static_cast<size_t>(out->w) * out->h);
    for (size_t i = 0; i < out->px.size(); ++i)
        out->px[i] = static_cast<uint32_t>(buf[3 * i] << 16 | buf[3 * i + 1] << 8 | buf[3 * i + 2]);
    return true;
}

// Pixels that differ between two images inside [l, r) x [t, b).
inline int DiffCount(const Image& a, const Image& b, int l, int t, int r, int bt) {
    int n = 0;
    for (int y = t; y < bt; ++y)
        for (int x = l; x < r; ++x)
            if (a.At(x, y) != b.At(x, y)) ++n;
    return n;
}

// Pixels of one colour inside [l, r) x [t, b).
inline int CountColor(const Image& a, uint32_t rgb, int l, int t, int r, int bt) {
    int n = 0;
    for (int y = t; y < bt; ++y)
        for (int x = l; x < r; ++x)
            if (a.At(x, y) == rgb) ++n;
    return n;
}
