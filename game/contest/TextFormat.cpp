/*
 * Checks a text's printf conversions against a list of letters before passing it to vsnprintf, and
 * otherwise copies the text unformatted.
 */
#include "game/contest/TextFormat.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Walks both strings together: "%5.1f" against "f" skips the 5 and the .1, then matches f.
int IsFormatSafe(const char* szFormat, const char* szExpected) {
    if (!szFormat || !szExpected) return 0;
    const char* e = szExpected;
    for (const char* p = szFormat; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && strchr("-+ #0", *p)) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        // A text ending inside a conversion stops here, before ++p could pass the terminator.
        if (!*p || *p != *e) return 0;
        ++e;
    }
    // Letters left over mean too few conversions.
    return *e == 0;
}

char* FormatText(char* szOut, size_t nSize, const char* szFormat, const char* szExpected, ...) {
    if (!szOut || nSize == 0) return szOut;
    szOut[0] = 0;
    if (!szFormat) return szOut;
    if (!IsFormatSafe(szFormat, szExpected)) {
        snprintf(szOut, nSize, "%s", szFormat);
        return szOut;
    }
    va_list args;
    va_start(args, szExpected);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    vsnprintf(szOut, nSize, szFormat, args);
#pragma GCC diagnostic pop
    va_end(args);
    return szOut;
}
