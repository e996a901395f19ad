/*
 * Builds a bitmap font from its text description and answers glyph lookups from a hash table. Both
 * loading paths empty the font, prepare a script and hand it to Parse, which collects pictures in
 * m_apSurfaces and links glyphs that refer to them by slot number. The slots must therefore keep
 * their order as long as the glyphs exist. When Parse fails it leaves what it has gathered so far,
 * and Exit, also run by the destructor, releases it.
 */
#include "engine/media/Font.h"

#include <cstring>
#include <new>

#include "engine/fs/Script.h"
#include "engine/media/MediaUtil.h"

ENGINE_IMPLEMENT_CLASS(CFont, CResource)

CFont::CFont() : m_nHeight(0), m_nGlyphCount(0) { memset(m_apGlyphs, 0, sizeof(m_apGlyphs)); }

CFont::~CFont() { Exit(); }

int CFont::Init(CFileSystem* pFS, const char* szFileName, void* /*pParam*/) {
    Exit();
    CScript script;
    if (!script.Init(pFS, szFileName)) return 0;
    return Parse(pFS, &script);
}

int CFont::InitFromMemory(CFileSystem* pFS, const char* pText, size_t nLength) {
    Exit();
    CScript script;
    if (!CMediaUtil::StaticInitScript(&script, pText, nLength)) return 0;
    return Parse(pFS, &script);
}

// Gives back one reference per picture slot, then frees the chains. The next pointer is read
// before its glyph is deleted, and clearing the heads lets the font be loaded again or Exit run
// twice.
void CFont::Exit() {
    CMediaUtil::StaticReleaseSurfaces(&m_apSurfaces);
    for (int b = 0; b < FONT_BUCKETS; ++b) {
        Glyph* g = m_apGlyphs[b];
        while (g) {
            Glyph* n = g->pNext;
            delete g;
            g = n;
        }
        m_apGlyphs[b] = nullptr;
    }
    m_nGlyphCount = 0;
}

int CFont::Parse(CFileSystem* pFS, CScript* pScript) {
    char szTok[CScript::MAX_TOKEN];
    CScript::Block main;
    if (!CMediaUtil::StaticParseHeader(pScript, "font", szTok, sizeof(szTok), &main)) return 0;
    // StaticParseHeader leaves the last header word in szTok, which for a font is the height.
    m_nHeight = CMediaUtil::StaticParseInt(szTok);
    if (m_nHeight < 0) return 0;

    CMediaUtil::Picture pic;
    int nRead;
    while ((nRead = CMediaUtil::StaticNextPicture(pFS, pScript, &main, &m_apSurfaces, FONT_MAX_SURFACES, &pic)) > 0) {
        CScript::Block& glyphs = pic.entries;
        // An entry is four words. The block may end cleanly before a code, but running out among
        // the three numbers fails the whole font.
        while (pScript->GetNextToken(szTok, sizeof(szTok), &glyphs)) {
            unsigned nCode = CMediaUtil::StaticParseHex(szTok);
            int an[3];
            for (int k = 0; k < 3; ++k) {
                if (!pScript->GetNextToken(szTok, sizeof(szTok), &glyphs)) return 0;
                an[k] = CMediaUtil::StaticParseInt(szTok);
            }
            // Glyph rectangles are drawn without further checks: each must lie
            // inside its picture (which also keeps x, y and width in 16 bits).
            const int64_t x = an[0], y = an[1], w = an[2];
            // The sums are done in 64 bits, so values near INT_MAX cannot wrap past the test. With
            // height 16 in a picture 256 high, y = 240 fits and 241 is refused.
            if (x < 0 || y < 0 || w < 0 || x + w > pic.nWidth || y + m_nHeight > pic.nHeight) return 0;
            if (m_nGlyphCount >= FONT_MAX_GLYPHS) return 0;
            Glyph* g = new (std::nothrow) Glyph;
            if (!g) return 0;
            g->nCode = nCode;
            // Fits in 16 bits because FONT_MAX_SURFACES holds slots to 65535.
            g->nSurface = static_cast<uint16_t>(pic.nSlot);
            g->nX = static_cast<uint16_t>(x);
            g->nY = static_cast<uint16_t>(y);
            g->nWidth = static_cast<uint16_t>(w);
            // The mask works as a modulo because FONT_BUCKETS is a power of two. Codes 0x41 and
            // 0x1041 share bucket 0x41, so FindCharacter has to compare the full code.
            Glyph*& head = m_apGlyphs[nCode & (FONT_BUCKETS - 1)];
            g->pNext = head;
            head = g;
            ++m_nGlyphCount;
        }
    }
    if (nRead < 0) return 0;
    // A font needs at least one picture, but may have no glyphs.
    return m_apSurfaces.GetCount() > 0 ? 1 : 0;
}

int CFont::FindCharacter(unsigned nCode, FindChar* pOut) const {
    for (const Glyph* g = m_apGlyphs[nCode & (FONT_BUCKETS - 1)]; g; g = g->pNext) {
        if (g->nCode != nCode) continue;
        // A null pOut turns the call into a plain test for the character.
        if (pOut) {
            pOut->pSurface = m_apSurfaces[g->nSurface];
            pOut->rect.left = g->nX;
            pOut->rect.top = g->nY;
            pOut->rect.right = g->nX + g->nWidth;
            pOut->rect.bottom = g->nY + m_nHeight;
        }
        return 1;
    }
    return 0;
}

// The pictures are shared, so the key also applies to other resources that use the same surface.
void CFont::SetColorKey(unsigned nKey) { CMediaUtil::StaticSetColorKey(m_apSurfaces, nKey); }

void CFont::PreCache(CSurfaceCacher* pDevice) { CMediaUtil::StaticPreCache(m_apSurfaces, pDevice); }

CFont* CFont::StaticCreateFromMemory(const char* szName, const char* pText, size_t nLength, CFileSystem* pFS) {
    return StaticCreateNamed<CFont>(szName, StaticGetClass(),
                                    [&](CFont* p) { return p->InitFromMemory(pFS, pText, nLength); });
}
