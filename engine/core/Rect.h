// RECT and POINT: the rectangle and point of every drawing operation, in
// pixels. Right and bottom are exclusive, so width = right - left.
#pragma once

#include <cstdint>

struct RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct POINT {
    int32_t x;
    int32_t y;
};
