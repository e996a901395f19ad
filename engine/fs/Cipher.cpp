#include "engine/fs/Cipher.h"

#include <cstdint>
#include <cstring>
#include <utility>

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

namespace {

// Out-of-place forms of the inverse steps, eight bytes at a time: every step
// is a byte-wise subtraction or a reversal, which 64-bit words do without
// carries between the lanes. Reading a whole enciphered file is several
// times faster this way than byte by byte.
inline uint64_t Load8(const unsigned char* p) {
    uint64_t v;
    memcpy(&v, p, 8);
    return v;
}

inline void Store8(unsigned char* p, uint64_t v) { memcpy(p, &v, 8); }

// Lane-wise x - y modulo 256.
inline uint64_t Sub8(uint64_t x, uint64_t y) {
    const uint64_t H = 0x8080808080808080ull;
    return ((x | H) - (y & ~H)) ^ ((x ^ ~y) & H);
}

void SubRampTo(unsigned char* __restrict q, const unsigned char* __restrict p, unsigned int n, unsigned int base) {
    // The ramp base + n + i repeats every 256 bytes.
    unsigned char ramp[256 + 8];
    unsigned char v = static_cast<unsigned char>(base + n);
    for (unsigned int k = 0; k < sizeof(ramp); ++k) ramp[k] = static_cast<unsigned char>(v + k);
    unsigned int i = 0;
    for (; i + 8 <= n; i += 8) Store8(q + i, Sub8(Load8(p + i), Load8(ramp + (i & 255))));
    for (; i < n; ++i) q[i] = static_cast<unsigned char>(p[i] - ramp[i & 255]);
}

void ReverseTo(unsigned char* __restrict q, const unsigned char* __restrict p, unsigned int n) {
    unsigned int i = 0;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    for (; i + 8 <= n; i += 8) Store8(q + i, __builtin_bswap64(Load8(p + n - 8 - i)));
#endif
    for (; i < n; ++i) q[i] = p[n - 1 - i];
}

void DifferenceTo(unsigned char* __restrict q, const unsigned char* __restrict p, unsigned int n) {
    if (n == 0) return;
    q[0] = p[0];
    unsigned int i = 1;
    for (; i + 8 <= n; i += 8) Store8(q + i, Sub8(Load8(p + i), Load8(p + i - 1)));
    for (; i < n; ++i) q[i] = static_cast<unsigned char>(p[i] - p[i - 1]);
}

}  // namespace

void CCipher::StaticDecipher(unsigned char* p, unsigned int n, const char* szReversedKey, unsigned int nKeyLen) {
    if (n > BLOCK_SIZE) {
        // Longer than any block the layer makes: the plain in-place form.
        SubRamp(p, n, ms_nConstant);
        for (unsigned int j = 0; j + 1 < nKeyLen; j += 2) {
            unsigned int s = static_cast<unsigned char>(szReversedKey[j]) % 3;
            unsigned int a = static_cast<unsigned char>(szReversedKey[j + 1]);
            if (s == 0) {
                Reverse(p, n);
            } else if (s == 1) {
                SubRamp(p, n, a);
            } else if (n > 1) {
                // From the top down, so every b[i - 1] is still the summed value.
                for (unsigned int i = n - 1; i >= 1; --i) p[i] = static_cast<unsigned char>(p[i] - p[i - 1]);
            }
        }
        return;
    }
    unsigned char scratch[BLOCK_SIZE];
    unsigned char* src = p;
    unsigned char* dst = scratch;
    SubRampTo(dst, src, n, ms_nConstant);
    std::swap(src, dst);
    for (unsigned int j = 0; j + 1 < nKeyLen; j += 2) {
        unsigned int s = static_cast<unsigned char>(szReversedKey[j]) % 3;
        unsigned int a = static_cast<unsigned char>(szReversedKey[j + 1]);
        if (s == 0)
            ReverseTo(dst, src, n);
        else if (s == 1)
            SubRampTo(dst, src, n, a);
        else
            DifferenceTo(dst, src, n);
        std::swap(src, dst);
    }
    if (src != p) memcpy(p, src, n);
}
