// 32-bit string hashes h = h * 31 + c used by the configuration and the
// language tables (4096 buckets). The narrow form takes each character as a
// signed 8-bit value, so bytes above 127 contribute negative amounts.
#pragma once

#include <cstdint>

uint32_t StringHashA(const char* sz);
uint32_t StringHashW(const unsigned short* sz);
