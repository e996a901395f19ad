#include "engine/core/NumberUtil.h"

#include <cctype>
#include <climits>
#include <cmath>

int EngineFloatToInt(double f) {
    if (!std::isfinite(f)) return 0;
    // Compared as doubles, which hold every int exactly: anything at or past
    // the limits cannot be cast.
    if (f >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (f <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(f);
}

int EngineClampToInt(int64_t n) {
    if (n > INT_MAX) return INT_MAX;
    if (n < INT_MIN) return INT_MIN;
    return static_cast<int>(n);
}

namespace {

// Digits from sz on, clamped once past the int range; *ppEnd is where they
// stop. No digit at all leaves *ppEnd at sz.
int64_t ReadDigits(const char* sz, const char** ppEnd) {
    const char* p = sz;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v') ++p;
    bool neg = false;
    if (*p == '+' || *p == '-') neg = *p++ == '-';
    const char* digits = p;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        if (v <= int64_t(INT_MAX) + 1) v = v * 10 + (*p - '0');
    if (p == digits) {
        *ppEnd = sz;
        return 0;
    }
    *ppEnd = p;
    return neg ? -v : v;
}

}  // namespace

int EngineParseInt(const char* sz) {
    if (!sz) return 0;
    const char* end;
    return EngineClampToInt(ReadDigits(sz, &end));
}
