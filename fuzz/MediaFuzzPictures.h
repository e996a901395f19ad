// Two small pictures entered in the resource cache, so that fuzzed sprite and
// font descriptions can name "a.tga" and "b.tga" without a file system.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/media/Surface.h"

inline void FuzzEnterPictures() {
    // Kept for the whole run; held here as well so that the leak check at
    // exit (after the object table is gone) still sees them.
    static CSurface* s_apPictures[2] = {nullptr, nullptr};
    if (s_apPictures[0]) return;
    int i = 0;
    const struct { const char* name; uint16_t w, h; } pics[] = {{"a.tga", 64, 32}, {"b.tga", 8, 8}};
    for (auto& p : pics) {
        std::vector<uint8_t> v = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(p.w), uint8_t(p.w >> 8),
                                  uint8_t(p.h), uint8_t(p.h >> 8), 8, 0};
        v.resize(v.size() + size_t(p.w) * p.h, 0x55);
        s_apPictures[i] = CSurface::StaticCreateFromMemory(p.name, v.data(), v.size());
        if (!s_apPictures[i++]) __builtin_trap();
    }
}

// 1 when r lies inside the surface's bitmap.
inline bool FuzzRectInside(CSurface* s, int l, int t, int r, int b) {
    if (!s || !s->GetBitmap()) return false;
    return l >= 0 && t >= 0 && l <= r && t <= b && r <= int(s->GetBitmap()->GetWidth()) &&
           b <= int(s->GetBitmap()->GetHeight());
}
