// The enciphered-file layer's transform and settings. An enciphered file is
// the magic D3 D0 CB B4, a header (the key, transformed as a block of its own
// length) and the content in independent blocks of BLOCK_SIZE bytes, each
// transformed with its own length. CFileSystem does the file handling; this
// class holds the key setting and the block transform shared by reader and
// writer. Main thread only (the key is a process-wide setting).
#pragma once

class CCipher {
public:
    enum : unsigned int { BLOCK_SIZE = 32768, MAGIC_SIZE = 4, MAX_KEY = 254 };
    static const unsigned char ms_abMagic[MAGIC_SIZE];
    // The fixed constant added to every byte after the key steps.
    static const unsigned char ms_nConstant;
    static const char* const ms_szDefaultKey;  // "Pelkor"

    // Sets the key used by files opened from now on. The key must be a non-empty
    // text of an even number (at most MAX_KEY) of ASCII characters; otherwise
    // it is refused and 0 returned. Null restores the default key.
    static int StaticSetKey(const char* szKey);
    static const char* StaticGetKey();

    // Transforms n bytes in place forward with key szKey (nKeyLen characters).
    static void StaticEncipher(unsigned char* p, unsigned int n, const char* szKey, unsigned int nKeyLen);
    // Undoes StaticEncipher; szReversedKey is the key with its characters reversed.
    static void StaticDecipher(unsigned char* p, unsigned int n, const char* szReversedKey, unsigned int nKeyLen);
    // Plain bytes nFrom to nFrom + nCount - 1 of an enciphered block of n
    // bytes, written to pDst straight from pSrc (which is not changed) in
    // one pass: every step of the inverse transform is a byte-wise
    // subtraction, a reversal or a difference of neighbours, so away from
    // the block's ends each plain byte is a fixed combination of a few
    // enciphered ones plus a ramp. The bytes next to the ends take the
    // step-by-step form on short windows; so does the whole block for keys
    // that are not StaticIsOnePassKey. A range outside the block is ignored.
    static void StaticDecipherRange(unsigned char* pDst, const unsigned char* pSrc, unsigned int n, unsigned int nFrom,
                                    unsigned int nCount, const char* szReversedKey, unsigned int nKeyLen);
    // 1 when the key's differences (at most MAX_FUSED_DIFFERENCES / 2 in
    // each direction) let StaticDecipherRange work in one pass; the default
    // key does.
    static int StaticIsOnePassKey(const char* szReversedKey, unsigned int nKeyLen);
    enum : unsigned int { MAX_FUSED_DIFFERENCES = 8 };
    static int StaticIsMagic(const unsigned char* p) {
        return p[0] == ms_abMagic[0] && p[1] == ms_abMagic[1] && p[2] == ms_abMagic[2] && p[3] == ms_abMagic[3];
    }
};
