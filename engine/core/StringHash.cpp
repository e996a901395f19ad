/*
 * Folds characters left to right modulo 2^32; null and empty both give 0, and "ab" gives 97 * 31 +
 * 98 = 3105.
 */
#include "engine/core/StringHash.h"

uint32_t StringHashA(const char* sz) {
    uint32_t h = 0;
    if (!sz) return 0;
    for (; *sz; ++sz) h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*sz)));
    return h;
}

uint32_t StringHashW(const unsigned short* sz) {
    uint32_t h = 0;
    if (!sz) return 0;
    for (; *sz; ++sz) h = h * 31u + static_cast<uint32_t>(*sz);
    return h;
}
