#include "engine/fs/FarcFormat.h"

#include <cstring>

const unsigned char CFarcFormat::ms_abMagic[4] = {'F', 'A', 'R', 'C'};

void CFarcFormat::StaticEncodeName(const char* szName, size_t n, unsigned char* pOut) {
    unsigned char prev = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(szName[i]);
        pOut[i] = static_cast<unsigned char>(i == 0 ? c - NAME_BIAS : c - prev);
        prev = c;
    }
}

void CFarcFormat::StaticDecodeName(const unsigned char* pIn, size_t n, char* szOut) {
    unsigned char prev = 0;
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(i == 0 ? pIn[0] + NAME_BIAS : prev + pIn[i]);
        szOut[i] = static_cast<char>(c);
        prev = c;
    }
}

int CFarcFormat::StaticIsStorablePath(const char* szPath) {
    if (!szPath || !*szPath) return 0;
    size_t n = strlen(szPath);
    if (n > MAX_PATH) return 0;
    // A drive letter ("c:") would make the path absolute on the platform the
    // archives come from; a colon is refused anywhere in the first component.
    const char* pComp = szPath;
    for (const char* p = szPath;; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '/' || c == 0) {
            size_t len = static_cast<size_t>(p - pComp);
            if (len == 0) return 0;  // leading "/", "//" or trailing "/"
            if (len == 1 && pComp[0] == '.') return 0;
            if (len == 2 && pComp[0] == '.' && pComp[1] == '.') return 0;
            if (len > MAX_NAME) return 0;
            if (c == 0) return 1;
            pComp = p + 1;
            continue;
        }
        if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return 0;
    }
}
