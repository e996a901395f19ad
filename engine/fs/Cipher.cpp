#include "engine/fs/Cipher.h"

#include <cstring>

const unsigned char CCipher::ms_abMagic[CCipher::MAGIC_SIZE] = {0xD3, 0xD0, 0xCB, 0xB4};
// Any byte works as long as reader and writer agree; files written by the
// engine depend on it, so it never changes.
const unsigned char CCipher::ms_nConstant = 0x3B;
const char* const CCipher::ms_szDefaultKey = "Pelkor";

static char s_szKey[CCipher::MAX_KEY + 1] = "Pelkor";

int CCipher::StaticSetKey(const char* szKey) {
    if (!szKey) szKey = ms_szDefaultKey;
    size_t n = strlen(szKey);
    if (n == 0 || n > MAX_KEY || (n & 1)) return 0;
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(szKey[i]) >= 128) return 0;
    memcpy(s_szKey, szKey, n + 1);
    return 1;
}

const char* CCipher::StaticGetKey() { return s_szKey; }

static void Reverse(unsigned char* p, unsigned int n) {
    if (n < 2) return;
    for (unsigned int i = 0, j = n - 1; i < j; ++i, --j) {
        unsigned char t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
}

// b[i] += base + n + i, all modulo 256; n is folded in once.
static void AddRamp(unsigned char* p, unsigned int n, unsigned int base) {
    unsigned char v = static_cast<unsigned char>(base + n);
    for (unsigned int i = 0; i < n; ++i, ++v) p[i] = static_cast<unsigned char>(p[i] + v);
}

static void SubRamp(unsigned char* p, unsigned int n, unsigned int base) {
    unsigned char v = static_cast<unsigned char>(base + n);
    for (unsigned int i = 0; i < n; ++i, ++v) p[i] = static_cast<unsigned char>(p[i] - v);
}

void CCipher::StaticEncipher(unsigned char* p, unsigned int n, const char* szKey, unsigned int nKeyLen) {
    for (unsigned int j = 0; j + 1 < nKeyLen; j += 2) {
        unsigned int s = static_cast<unsigned char>(szKey[j + 1]) % 3;
        unsigned int a = static_cast<unsigned char>(szKey[j]);
        if (s == 0) {
            Reverse(p, n);
        } else if (s == 1) {
            AddRamp(p, n, a);
        } else {
            for (unsigned int i = 1; i < n; ++i) p[i] = static_cast<unsigned char>(p[i] + p[i - 1]);
        }
    }
    AddRamp(p, n, ms_nConstant);
}

void CCipher::StaticDecipher(unsigned char* p, unsigned int n, const char* szReversedKey, unsigned int nKeyLen) {
    SubRamp(p, n, ms_nConstant);
    for (unsigned int j = 0; j + 1 < nKeyLen; j += 2) {
        unsigned int s = static_cast<unsigned char>(szReversedKey[j]) % 3;
        unsigned int a = static_cast<unsigned char>(szReversedKey[j + 1]);
        if (s == 0) {
            Reverse(p, n);
        } else if (s == 1) {
            SubRamp(p, n, a);
        } else if (n > 1) {
            // Undo the running sum from the top down so every b[i - 1] is
            // still the summed value the forward step left there.
            for (unsigned int i = n - 1; i >= 1; --i) p[i] = static_cast<unsigned char>(p[i] - p[i - 1]);
        }
    }
}
