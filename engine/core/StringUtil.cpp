/*
 * Copies and compares C strings without depending on the locale. The comparisons fold A to Z
 * through LowerAscii and return the difference of the first unequal bytes, taken as unsigned, so
 * bytes above 127 sort after ASCII.
 */
#include "engine/core/StringUtil.h"

#include <cstdlib>
#include <cstring>

static inline int LowerAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

char* EngineStrDup(const char* sz) {
    if (!sz) return nullptr;
    size_t n = strlen(sz) + 1;
    char* p = static_cast<char*>(malloc(n));
    if (p) memcpy(p, sz, n);
    return p;
}

int EngineStrCopy(char* szBuf, size_t nSize, const char* sz) {
    if (!szBuf || nSize == 0 || !sz) return 0;
    size_t n = strlen(sz);
    // Leaves room for the terminator: "abcdef" into 4 bytes becomes "abc".
    if (n > nSize - 1) n = nSize - 1;
    memcpy(szBuf, sz, n);
    szBuf[n] = 0;
    return 1;
}

int EngineStrICmp(const char* a, const char* b) {
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    for (;; ++a, ++b) {
        int ca = LowerAscii(static_cast<unsigned char>(*a));
        int cb = LowerAscii(static_cast<unsigned char>(*b));
        // Also stops at a shared terminator; "ab" against "ABC" gives 0 - 99 = -99.
        if (ca != cb || !ca) return ca - cb;
    }
}

int EngineStrNICmp(const char* a, const char* b, size_t n) {
    if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
    for (; n; --n, ++a, ++b) {
        int ca = LowerAscii(static_cast<unsigned char>(*a));
        int cb = LowerAscii(static_cast<unsigned char>(*b));
        if (ca != cb || !ca) return ca - cb;
    }
    return 0;
}

int EngineStrIPrefix(const char* szPrefix, const char* sz) {
    if (!szPrefix || !sz) return 0;
    // A shorter sz fails at its terminator, and an empty prefix matches everything.
    return EngineStrNICmp(szPrefix, sz, strlen(szPrefix)) == 0;
}
