#include "engine/media/Font.h"

#include <cstring>
#include <new>

#include "engine/core/StringUtil.h"
#include "engine/devices/RenderDevice.h"
#include "engine/fs/Script.h"
#include "engine/media/MediaUtil.h"
#include "engine/media/Surface.h"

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
    if (!pText || nLength > CScript::MAX_SCRIPT_BYTES) return 0;
    CScript script;
    if (!script.InitFromMemory(pText, static_cast<unsigned>(nLength))) return 0;
    return Parse(pFS, &script);
}

void CFont::Exit() {
    for (int i = 0; i < m_apSurfaces.GetCount(); ++i)
        if (m_apSurfaces[i]) m_apSurfaces[i]->Release();
    m_apSurfaces.Free();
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
    CScript::Block all, main;
    pScript->GetInitialBlock(&all);
    if (!pScript->GetNextToken(szTok, sizeof(szTok), &all) || EngineStrICmp(szTok, "font") != 0) return 0;
    if (!pScript->GetNextToken(szTok, sizeof(szTok), &all)) return 0;
    if (!pScript->GetNextToken(szTok, sizeof(szTok), &all)) return 0;
    m_nHeight = CMediaUtil::StaticParseInt(szTok);
    if (m_nHeight < 0) return 0;
    if (!pScript->GetNextBlock(&main, &all)) return 0;

    while (pScript->GetNextToken(szTok, sizeof(szTok), &main)) {
        if (EngineStrICmp(szTok, "surface") != 0) continue;
        if (!pScript->GetNextToken(szTok, sizeof(szTok), &main)) return 0;
        if (m_apSurfaces.GetCount() >= FONT_MAX_SURFACES) return 0;
        CSurface* pSurface = CMediaUtil::StaticLoadSurface(pFS, szTok);
        if (!pSurface) return 0;
        int nSlot = m_apSurfaces.Append(pSurface);
        if (nSlot < 0) {
            pSurface->Release();
            return 0;
        }
        const CBitmap* pBitmap = pSurface->GetBitmap();
        const int64_t nPicW = pBitmap ? pBitmap->GetWidth() : 0;
        const int64_t nPicH = pBitmap ? pBitmap->GetHeight() : 0;

        CScript::Block glyphs;
        if (!pScript->GetNextBlock(&glyphs, &main)) return 0;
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
            if (x < 0 || y < 0 || w < 0 || x + w > nPicW || y + m_nHeight > nPicH) return 0;
            if (m_nGlyphCount >= FONT_MAX_GLYPHS) return 0;
            Glyph* g = new (std::nothrow) Glyph;
            if (!g) return 0;
            g->nCode = nCode;
            g->nSurface = static_cast<uint16_t>(nSlot);
            g->nX = static_cast<uint16_t>(x);
            g->nY = static_cast<uint16_t>(y);
            g->nWidth = static_cast<uint16_t>(w);
            Glyph*& head = m_apGlyphs[nCode & (FONT_BUCKETS - 1)];
            g->pNext = head;
            head = g;
            ++m_nGlyphCount;
        }
    }
    return m_apSurfaces.GetCount() > 0 ? 1 : 0;
}

int CFont::FindCharacter(unsigned nCode, FindChar* pOut) const {
    for (const Glyph* g = m_apGlyphs[nCode & (FONT_BUCKETS - 1)]; g; g = g->pNext) {
        if (g->nCode != nCode) continue;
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

void CFont::SetColorKey(unsigned nKey) {
    for (int i = 0; i < m_apSurfaces.GetCount(); ++i) m_apSurfaces[i]->SetColorKey(nKey);
}

void CFont::PreCache(CRenderDevice* pDevice) {
    if (!pDevice) return;
    for (int i = 0; i < m_apSurfaces.GetCount(); ++i) pDevice->PreCacheSurface(m_apSurfaces[i]);
}

CFont* CFont::StaticCreateFromMemory(const char* szName, const char* pText, size_t nLength, CFileSystem* pFS) {
    if (!szName) return nullptr;
    if (CResource* r = CMediaUtil::StaticFindResource(szName)) {
        if (!r->IsKindOf(StaticGetClass())) return nullptr;
        r->AddRef();
        return static_cast<CFont*>(r);
    }
    CFont* p = static_cast<CFont*>(StaticConstructObject(StaticGetClass()));
    if (!p) return nullptr;
    if (!p->InitFromMemory(pFS, pText, nLength)) {
        p->Release();
        return nullptr;
    }
    p->m_szFileName = EngineStrDup(szName);
    return p;
}
