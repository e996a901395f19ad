// Helpers shared by the media loaders: number words as the description files
// write them, and the resource-cache lookups behind the from-memory loaders.
#pragma once

class CFileSystem;
class CResource;
class CSurface;

class CMediaUtil {
public:
    // A decimal integer from the word's leading sign and digits ("12," is 12,
    // a word without digits is 0); saturates at the int range.
    static int StaticParseInt(const char* sz);
    // An unsigned hexadecimal number, with or without "0x"; saturates at
    // 0xFFFFFFFF.
    static unsigned StaticParseHex(const char* sz);
    // A decimal number with optional sign, fraction and exponent, read the same
    // whatever the process locale; 0 for a word without digits.
    static float StaticParseFloat(const char* sz);

    // The live resource entered under szName (names compare without case), or
    // null. Not a new reference.
    static CResource* StaticFindResource(const char* szName);
    // Loads (or shares) the picture szName as a CSurface resource. Returns a
    // new reference, or null when it does not load or the cached resource of
    // that name is not a surface.
    static CSurface* StaticLoadSurface(CFileSystem* pFS, const char* szName);
};
