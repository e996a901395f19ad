// Checked number conversions for values that come from data: configuration
// variables, menu and script texts, tuning tables. Every one is defined for
// every input, so a hostile or mistyped value can only give a wrong number,
// never undefined behaviour.
#pragma once

#include <cstdint>

// f truncated toward zero like a cast, but NaN and infinities give 0 and
// values past the int range give INT_MIN or INT_MAX.
int EngineFloatToInt(double f);
// n clamped to the int range.
int EngineClampToInt(int64_t n);
// A decimal integer read the way atoi reads it (leading blanks, an optional
// sign, digits up to the first other character; 0 when there are none), with
// numbers past the int range clamped instead of undefined. Null gives 0.
int EngineParseInt(const char* sz);
