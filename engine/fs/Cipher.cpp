#include "engine/fs/Cipher.h"

#include <cstdint>
#include <cstring>
#include <new>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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

namespace {

// The inverse transform of a block of n bytes, away from the block's ends:
// out[i] = (p causal and q anticausal neighbour differences of the
// enciphered bytes)[j] + nAdd + nSlope * i (mod 256), where j = i, or
// n - 1 - i when the steps reverse the block an odd number of times.
struct FusedPlan {
    int bReversed;
    unsigned int nCausal;      // y[j] = x[j] - x[j - 1], in the enciphered bytes' order
    unsigned int nAnticausal;  // y[j] = x[j] - x[j + 1]
    unsigned char nAdd;
    unsigned char nSlope;
};

// Rows this close to either end read beyond the block in the formula above
// and come from the step-by-step form on two short windows instead.
const unsigned int kEdgeWindow = 2 * CCipher::MAX_FUSED_DIFFERENCES + 2;
// Smaller blocks (the last one of a file, the header) are done whole.
const unsigned int kMinFusedBlock = 4 * kEdgeWindow;

// The ramp the steps add, a + s * i, followed through them as a linear
// function of the current position; 0 when the key has too many differences.
int MakePlan(FusedPlan* pPlan, unsigned int n, const char* szReversedKey, unsigned int nKeyLen) {
    unsigned int nAdd = 0, nSlope = 0, nDiffs[2] = {0, 0};
    int r = 0;
    auto subRamp = [&](unsigned int nBase) {
        nAdd -= nBase + n;
        nSlope -= 1;
    };
    subRamp(CCipher::ms_nConstant);
    for (unsigned int j = 0; j + 1 < nKeyLen; j += 2) {
        unsigned int s = static_cast<unsigned char>(szReversedKey[j]) % 3;
        if (s == 0) {
            nAdd += nSlope * (n - 1);
            nSlope = 0u - nSlope;
            r ^= 1;
        } else if (s == 1) {
            subRamp(static_cast<unsigned char>(szReversedKey[j + 1]));
        } else {
            nAdd = nSlope;
            nSlope = 0;
            ++nDiffs[r];
        }
    }
    if (nDiffs[0] > CCipher::MAX_FUSED_DIFFERENCES / 2 || nDiffs[1] > CCipher::MAX_FUSED_DIFFERENCES / 2) return 0;
    pPlan->bReversed = r;
    pPlan->nCausal = nDiffs[0];
    pPlan->nAnticausal = nDiffs[1];
    pPlan->nAdd = static_cast<unsigned char>(nAdd);
    pPlan->nSlope = static_cast<unsigned char>(nSlope);
    return 1;
}

// The plain rows [0, W) and [n - W, n): the steps run on copies of the two
// ends. A difference spoils the row next to a window's inner edge only, and
// at most MAX_FUSED_DIFFERENCES rows are spoilt, so the outer ones asked for
// stay exact.
void DecipherEnds(unsigned char* pLeft, unsigned char* pRight, const unsigned char* pSrc, unsigned int n,
                  const char* szReversedKey, unsigned int nKeyLen) {
    const unsigned int W = kEdgeWindow;
    memcpy(pLeft, pSrc, W);
    memcpy(pRight, pSrc + n - W, W);
    auto subRamp = [&](unsigned int nBase) {
        unsigned char v = static_cast<unsigned char>(nBase + n);
        for (unsigned int k = 0; k < W; ++k) {
            pLeft[k] = static_cast<unsigned char>(pLeft[k] - (v + k));
            pRight[k] = static_cast<unsigned char>(pRight[k] - (v + n - W + k));
        }
    };
    subRamp(CCipher::ms_nConstant);
    for (unsigned int j = 0; j + 1 < nKeyLen; j += 2) {
        unsigned int s = static_cast<unsigned char>(szReversedKey[j]) % 3;
        if (s == 0) {
            unsigned char t[kEdgeWindow];
            for (unsigned int k = 0; k < W; ++k) t[k] = pLeft[W - 1 - k];
            for (unsigned int k = 0; k < W; ++k) pLeft[k] = pRight[W - 1 - k];
            memcpy(pRight, t, W);
        } else if (s == 1) {
            subRamp(static_cast<unsigned char>(szReversedKey[j + 1]));
        } else {
            for (unsigned int k = W - 1; k >= 1; --k) {
                pLeft[k] = static_cast<unsigned char>(pLeft[k] - pLeft[k - 1]);
                pRight[k] = static_cast<unsigned char>(pRight[k] - pRight[k - 1]);
            }
        }
    }
}

// The neighbour differences at enciphered position j, for one byte
// (T = unsigned char) or sixteen consecutive ones (T = a vector). P and Q
// are compile-time counts, so the cascade stays in registers.
typedef unsigned char Vec16 __attribute__((vector_size(16)));
// The sixteen bytes in reverse order. Baseline x86-64 has no byte shuffle,
// and compilers lower a generic one a byte or a word at a time; four SSE2
// steps do it: the dwords reversed, the words in each swapped, then the
// bytes in each word.
inline Vec16 ReverseBytes(Vec16 v) {
#if defined(__SSE2__)
    __m128i x;
    memcpy(&x, &v, 16);
    x = _mm_shuffle_epi32(x, _MM_SHUFFLE(0, 1, 2, 3));
    x = _mm_shufflelo_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
    x = _mm_shufflehi_epi16(x, _MM_SHUFFLE(2, 3, 0, 1));
    x = _mm_or_si128(_mm_slli_epi16(x, 8), _mm_srli_epi16(x, 8));
    memcpy(&v, &x, 16);
    return v;
#else
    return __builtin_shufflevector(v, v, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
#endif
}

template <unsigned P, unsigned Q, class T>
inline T Band(const unsigned char* pSrc, unsigned int j) {
    T v[P + Q + 1];
    for (unsigned int u = 0; u <= P + Q; ++u) memcpy(&v[u], pSrc + j - P + u, sizeof(T));
    for (unsigned int k = 0; k < P; ++k)
        for (unsigned int u = P + Q; u > k; --u) v[u] = static_cast<T>(v[u] - v[u - 1]);
    for (unsigned int k = 0; k < Q; ++k)
        for (unsigned int u = P; u < P + Q - k; ++u) v[u] = static_cast<T>(v[u] - v[u + 1]);
    return v[P];
}

// Plain rows [a, b) of the block's inside into pOut (row a first).
template <unsigned P, unsigned Q, bool REVERSED>
void DecipherInside(unsigned char* pOut, const unsigned char* pSrc, unsigned int n, unsigned int a, unsigned int b,
                    unsigned char nAdd, unsigned char nSlope) {
    unsigned int i = a;
    if (b - a >= 64) {
        // The ramp repeats every 256 rows; 16 more entries serve a vector at any row.
        unsigned char ramp[256 + 16];
        for (unsigned int k = 0; k < sizeof(ramp); ++k) ramp[k] = static_cast<unsigned char>(nAdd + nSlope * k);
        for (; i + 16 <= b; i += 16) {
            Vec16 r, v = Band<P, Q, Vec16>(pSrc, REVERSED ? n - 16 - i : i);
            if (REVERSED) v = ReverseBytes(v);
            memcpy(&r, ramp + (i & 255), 16);
            v += r;
            memcpy(pOut + (i - a), &v, 16);
        }
    }
    for (; i < b; ++i)
        pOut[i - a] =
            static_cast<unsigned char>(Band<P, Q, unsigned char>(pSrc, REVERSED ? n - 1 - i : i) + nAdd + nSlope * i);
}

typedef void (*InsideFunc)(unsigned char*, const unsigned char*, unsigned int, unsigned int, unsigned int,
                           unsigned char, unsigned char);
#define ZANDERLY_INSIDE_Q(P, Q) \
    { DecipherInside<P, Q, false>, DecipherInside<P, Q, true> }
#define ZANDERLY_INSIDE_P(P)                                                                                \
    {                                                                                                       \
        ZANDERLY_INSIDE_Q(P, 0), ZANDERLY_INSIDE_Q(P, 1), ZANDERLY_INSIDE_Q(P, 2), ZANDERLY_INSIDE_Q(P, 3), \
            ZANDERLY_INSIDE_Q(P, 4)                                                                         \
    }
// Indexed by the causal and the anticausal count (each up to 4) and the reversal.
const InsideFunc kInside[5][5][2] = {ZANDERLY_INSIDE_P(0), ZANDERLY_INSIDE_P(1), ZANDERLY_INSIDE_P(2),
                                     ZANDERLY_INSIDE_P(3), ZANDERLY_INSIDE_P(4)};
#undef ZANDERLY_INSIDE_P
#undef ZANDERLY_INSIDE_Q

}  // namespace

int CCipher::StaticIsOnePassKey(const char* szReversedKey, unsigned int nKeyLen) {
    FusedPlan plan;
    return MakePlan(&plan, BLOCK_SIZE, szReversedKey, nKeyLen);
}

void CCipher::StaticDecipherRange(unsigned char* pDst, const unsigned char* pSrc, unsigned int n, unsigned int nFrom,
                                  unsigned int nCount, const char* szReversedKey, unsigned int nKeyLen) {
    if (nCount == 0 || nFrom >= n || nCount > n - nFrom) return;
    FusedPlan plan;
    if (n < kMinFusedBlock || n > BLOCK_SIZE || !MakePlan(&plan, n, szReversedKey, nKeyLen)) {
        // Step by step over the whole block, then the range is taken out.
        unsigned char small[kMinFusedBlock];
        unsigned char* p = n <= sizeof(small) ? small : new (std::nothrow) unsigned char[n];
        if (!p) return;
        memcpy(p, pSrc, n);
        StaticDecipher(p, n, szReversedKey, nKeyLen);
        memcpy(pDst, p + nFrom, nCount);
        if (p != small) delete[] p;
        return;
    }
    const unsigned int d = plan.nCausal + plan.nAnticausal;
    const unsigned int nEnd = nFrom + nCount;
    if (nFrom < d || nEnd > n - d) {
        unsigned char left[kEdgeWindow], right[kEdgeWindow];
        DecipherEnds(left, right, pSrc, n, szReversedKey, nKeyLen);
        for (unsigned int i = nFrom; i < nEnd && i < d; ++i) pDst[i - nFrom] = left[i];
        for (unsigned int i = nFrom > n - d ? nFrom : n - d; i < nEnd; ++i)
            pDst[i - nFrom] = right[i - (n - kEdgeWindow)];
    }
    unsigned int a = nFrom > d ? nFrom : d;
    unsigned int b = nEnd < n - d ? nEnd : n - d;
    if (a < b)
        kInside[plan.nCausal][plan.nAnticausal][plan.bReversed](pDst + (a - nFrom), pSrc, n, a, b, plan.nAdd,
                                                                plan.nSlope);
}
