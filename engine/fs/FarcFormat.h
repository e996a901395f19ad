// The FARC archive format, shared by the engine's reader (CFarc) and the
// packer (CFarcWriter, the farc tool). All integers are 32-bit little-endian:
//
//   header           "FARC", directory count D, file count F
//   directory table  D x { name length L, L coded bytes, parent index (-1 root) }
//   file table       F x { name length L, L coded bytes, directory index (-1 root),
//                          unpacked size, packed size, offset of the packed data }
//   data             one zlib stream (RFC 1950) per file, packed size bytes long
//
// Names are stored delta-coded: byte 0 is the first character minus NAME_BIAS,
// every further byte the difference to the previous character (mod 256).
// Names hold no separators; full paths join the parent chain with "/".
#pragma once

#include <cstddef>
#include <cstdint>

class CFarcFormat {
public:
    static const unsigned char ms_abMagic[4];  // "FARC"

    enum : unsigned char { NAME_BIAS = 0x5A };
    enum : unsigned int {
        HEADER_SIZE = 12,
        DIR_RECORD_MIN = 8,     // length + parent, empty name
        FILE_RECORD_TAIL = 16,  // directory, unpacked, packed, offset
        FILE_RECORD_MIN = 20,   // length + tail, empty name
        // Limits on untrusted archives: a longer name or path, or more
        // records, makes the archive unreadable rather than a huge allocation.
        MAX_NAME = 1023,
        MAX_PATH = 1023,
        MAX_RECORDS = 1u << 20,
        // Bytes of path text kept for one archive (directories and files).
        MAX_PATH_BYTES = 64u << 20,
        // Deflate cannot expand data more than about 1032 to 1; a record that
        // claims more than this per packed byte (plus a small allowance for
        // tiny streams) is damaged, and its size is not trusted for buffers.
        MAX_INFLATE_RATIO = 1040,
        INFLATE_ALLOWANCE = 1024
    };

    // Codes n characters of szName into pOut (n bytes).
    static void StaticEncodeName(const char* szName, size_t n, unsigned char* pOut);
    // Decodes n stored bytes into szOut (n characters, not terminated).
    static void StaticDecodeName(const unsigned char* pIn, size_t n, char* szOut);

    // 1 when szPath can be stored and extracted safely: not empty, at most
    // MAX_PATH characters, relative ("/" separated, no leading "/", no
    // drive letter), no empty, "." or ".." component, no backslash and no
    // control character.
    static int StaticIsStorablePath(const char* szPath);

    static uint32_t StaticGetU32(const unsigned char* p) {
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }
    static void StaticPutU32(unsigned char* p, uint32_t v) {
        p[0] = static_cast<unsigned char>(v);
        p[1] = static_cast<unsigned char>(v >> 8);
        p[2] = static_cast<unsigned char>(v >> 16);
        p[3] = static_cast<unsigned char>(v >> 24);
    }
};
