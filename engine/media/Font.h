// CFont: a bitmap font described by a .fnt text file that names pictures
// (shared CSurface resources, one reference each) and gives, per character
// code, the glyph's place and width in one of them; all glyphs have the
// font's height. Glyphs sit in 4096 buckets on the low 12 bits of the code,
// each new entry pushed at its bucket's head, so a code defined twice
// resolves to its last definition. Lookup allocates nothing.
//
//   font <name> <height> {
//       surface <picture.tga> { <hex code> <x> <y> <width> ... }
//       ...
//   }
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Rect.h"
#include "engine/core/Resource.h"
#include "engine/core/TArray.h"

class CSurface;
class CSurfaceCacher;
class CScript;

class CFont : public CResource {
    ENGINE_DECLARE_CLASS(CFont)

public:
    // What FindCharacter gives for a code.
    struct FindChar {
        CSurface* pSurface;  // picture holding the glyph (not a new reference)
        RECT rect;           // x, y, x + width, y + font height
    };

    struct Glyph {
        uint32_t nCode;
        uint16_t nSurface;
        uint16_t nX;
        uint16_t nY;
        uint16_t nWidth;
        Glyph* pNext;
    };

    enum { FONT_BUCKETS = 4096, FONT_MAX_GLYPHS = 65536, FONT_MAX_SURFACES = 65536 };

    CFont();
    ~CFont() override;

    // Fills *pOut and returns 1 when the font has a glyph for nCode; else 0
    // and *pOut is left untouched.
    int FindCharacter(unsigned nCode, FindChar* pOut) const;
    // Glyph height in pixels.
    unsigned GetHeight() const { return static_cast<unsigned>(m_nHeight); }
    int GetSurfaceCount() const { return m_apSurfaces.GetCount(); }
    // No range check. Not a new reference.
    CSurface* GetSurface(unsigned i) { return m_apSurfaces[static_cast<int>(i)]; }
    // Sets the key (a back-buffer pixel value) on every surface of the font.
    void SetColorKey(unsigned nKey);
    // PreCacheSurface for every surface, in order.
    void PreCache(CSurfaceCacher* pDevice);

    // Parses .fnt text held in memory; pictures resolve as for CSprite.
    // 1 on success; on failure the caller releases the font.
    int InitFromMemory(CFileSystem* pFS, const char* pText, size_t nLength);
    // A font from .fnt text, entered in the resource cache under szName.
    static CFont* StaticCreateFromMemory(const char* szName, const char* pText, size_t nLength,
                                         CFileSystem* pFS);

protected:
    int Init(CFileSystem* pFS, const char* szFileName, void* pParam) override;
    void Exit() override;
    int Parse(CFileSystem* pFS, CScript* pScript);

    int m_nHeight;
    CTArray<CSurface*> m_apSurfaces;
    Glyph* m_apGlyphs[FONT_BUCKETS];
    int m_nGlyphCount;
};
