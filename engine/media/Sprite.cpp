#include "engine/media/Sprite.h"

#include "engine/core/StringUtil.h"
#include "engine/devices/RenderDevice.h"
#include "engine/fs/Script.h"
#include "engine/media/MediaUtil.h"
#include "engine/media/Surface.h"

ENGINE_IMPLEMENT_CLASS(CSprite, CResource)

CSprite::CSprite() : m_fFPS(0.0f) {}

CSprite::~CSprite() { Exit(); }

int CSprite::Init(CFileSystem* pFS, const char* szFileName, void* /*pParam*/) {
    Exit();
    CScript script;
    if (!script.Init(pFS, szFileName)) return 0;
    return Parse(pFS, &script);
}

int CSprite::InitFromMemory(CFileSystem* pFS, const char* pText, size_t nLength) {
    Exit();
    if (!pText || nLength > CScript::MAX_SCRIPT_BYTES) return 0;
    CScript script;
    if (!script.InitFromMemory(pText, static_cast<unsigned>(nLength))) return 0;
    return Parse(pFS, &script);
}

void CSprite::Exit() {
    m_aFrames.Free();
    for (int i = 0; i < m_apSurfaces.GetCount(); ++i)
        if (m_apSurfaces[i]) m_apSurfaces[i]->Release();
    m_apSurfaces.Free();
}

int CSprite::Parse(CFileSystem* pFS, CScript* pScript) {
    char szTok[CScript::MAX_TOKEN];
    CScript::Block all, main;
    pScript->GetInitialBlock(&all);
    if (!pScript->GetNextToken(szTok, sizeof(szTok), &all) || EngineStrICmp(szTok, "sprite") != 0) return 0;
    if (!pScript->GetNextToken(szTok, sizeof(szTok), &all)) return 0;
    if (!pScript->GetNextToken(szTok, sizeof(szTok), &all)) return 0;
    m_fFPS = CMediaUtil::StaticParseFloat(szTok);
    if (!pScript->GetNextBlock(&main, &all)) return 0;

    while (pScript->GetNextToken(szTok, sizeof(szTok), &main)) {
        if (EngineStrICmp(szTok, "surface") != 0) continue;
        if (!pScript->GetNextToken(szTok, sizeof(szTok), &main)) return 0;
        if (m_apSurfaces.GetCount() >= SPRITE_MAX_SURFACES) return 0;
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

        CScript::Block frames;
        if (!pScript->GetNextBlock(&frames, &main)) return 0;
        while (pScript->GetNextToken(szTok, sizeof(szTok), &frames)) {
            int an[6];
            an[0] = CMediaUtil::StaticParseInt(szTok);
            for (int k = 1; k < 6; ++k) {
                if (!pScript->GetNextToken(szTok, sizeof(szTok), &frames)) return 0;
                an[k] = CMediaUtil::StaticParseInt(szTok);
            }
            // A rectangle must lie inside its picture: the device and every
            // caller use it as a source rectangle without further checks.
            const int64_t l = an[0], t = an[1], w = an[2], h = an[3];
            if (l < 0 || t < 0 || w < 0 || h < 0 || l + w > nPicW || t + h > nPicH) return 0;
            if (m_aFrames.GetCount() >= SPRITE_MAX_FRAMES) return 0;
            // Grow geometrically: the array's own step would make long frame
            // lists quadratic.
            if (m_aFrames.GetCount() == m_aFrames.GetCapacity() &&
                !m_aFrames.Reserve(m_aFrames.GetCapacity() < 16 ? 16 : m_aFrames.GetCapacity() * 2))
                return 0;
            Frame f;
            f.nSurface = static_cast<uint16_t>(nSlot);
            f.rect.left = an[0];
            f.rect.top = an[1];
            f.rect.right = an[0] + an[2];
            f.rect.bottom = an[1] + an[3];
            f.nHotSpotX = an[4];
            f.nHotSpotY = an[5];
            if (m_aFrames.Append(f) < 0) return 0;
        }
    }
    return m_apSurfaces.GetCount() > 0 ? 1 : 0;
}

void CSprite::SetColorKey(unsigned long nKey) {
    for (int i = 0; i < m_apSurfaces.GetCount(); ++i) m_apSurfaces[i]->SetColorKey(nKey);
}

void CSprite::PreCache(CRenderDevice* pDevice) {
    if (!pDevice) return;
    for (int i = 0; i < m_apSurfaces.GetCount(); ++i) pDevice->PreCacheSurface(m_apSurfaces[i]);
}

CSprite* CSprite::StaticCreateFromMemory(const char* szName, const char* pText, size_t nLength, CFileSystem* pFS) {
    if (!szName) return nullptr;
    if (CResource* r = CMediaUtil::StaticFindResource(szName)) {
        if (!r->IsKindOf(StaticGetClass())) return nullptr;
        r->AddRef();
        return static_cast<CSprite*>(r);
    }
    CSprite* p = static_cast<CSprite*>(StaticConstructObject(StaticGetClass()));
    if (!p) return nullptr;
    if (!p->InitFromMemory(pFS, pText, nLength)) {
        p->Release();
        return nullptr;
    }
    p->m_szFileName = EngineStrDup(szName);
    return p;
}
