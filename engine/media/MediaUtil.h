// Helpers shared by the media loaders: number words as the description files
// write them, and the parts of the description syntax that sprites and fonts
// share:
//
//   <keyword> <name> <value> {
//       surface <picture.tga> { <entries> ... }
//       ...
//   }
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/TArray.h"
#include "engine/fs/Script.h"

class CFileSystem;
class CSurfaceCacher;
class CSurface;

class CMediaUtil {
public:
    // One picture of a description, as StaticNextPicture reads it.
    struct Picture {
        CScript::Block entries;  // the text between the picture's braces
        int nSlot;               // its index in the caller's surface array
        int64_t nWidth;          // its bitmap's size in pixels (0 without one)
        int64_t nHeight;
    };

    // A decimal integer from the word's leading sign and digits ("12," is 12,
    // a word without digits is 0); saturates at the int range.
    static int StaticParseInt(const char* sz);
    // An unsigned hexadecimal number, with or without "0x"; saturates at
    // 0xFFFFFFFF.
    static unsigned StaticParseHex(const char* sz);
    // A decimal number with optional sign, fraction and exponent, read the same
    // whatever the process locale; 0 for a word without digits.
    static float StaticParseFloat(const char* sz);

    // Loads (or shares) the picture szName as a CSurface resource. Returns a
    // new reference, or null when it does not load or the cached resource of
    // that name is not a surface.
    static CSurface* StaticLoadSurface(CFileSystem* pFS, const char* szName);

    // Copies description text held in memory into *pScript. 0 for null text
    // or text longer than CScript::MAX_SCRIPT_BYTES.
    static int StaticInitScript(CScript* pScript, const char* pText, size_t nLength);
    // Reads the opening "<keyword> <name> <value> {" (keyword without case):
    // the value word goes to szValue (nSize bytes), the block to *pMain.
    // 0 when the keyword differs or a part is missing.
    static int StaticParseHeader(CScript* pScript, const char* szKeyword, char* szValue, unsigned nSize,
                                 CScript::Block* pMain);
    // Reads on to the next "surface <picture> { ... }" of pMain (other words
    // are skipped), loads the picture and appends it (a new reference) to
    // *papSurfaces. 1 with *pOut filled; 0 at the end of pMain; -1 when the
    // entry is cut short, the picture does not load or *papSurfaces already
    // holds nMaxSurfaces.
    static int StaticNextPicture(CFileSystem* pFS, CScript* pScript, CScript::Block* pMain,
                                 CTArray<CSurface*>* papSurfaces, int nMaxSurfaces, Picture* pOut);
    // Releases every surface of *papSurfaces and empties it.
    static void StaticReleaseSurfaces(CTArray<CSurface*>* papSurfaces);
    // Sets the key on every surface (shared surfaces change for all users).
    static void StaticSetColorKey(const CTArray<CSurface*>& apSurfaces, unsigned long nKey);
    // PreCacheSurface for every surface, in order; nothing without a device.
    static void StaticPreCache(const CTArray<CSurface*>& apSurfaces, CSurfaceCacher* pDevice);
};
