/*
 * Turns a sprite description into surface references and one flat list of frames. Both loaders
 * clear the old content, fill a CScript and hand it to Parse, which reads the header, then takes
 * each picture in turn and reads its frame entries. A failed parse returns 0 and leaves what it
 * has gathered in the arrays until Exit runs.
 */
#include "engine/media/Sprite.h"

#include "engine/fs/Script.h"
#include "engine/media/MediaUtil.h"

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
    CScript script;
    if (!CMediaUtil::StaticInitScript(&script, pText, nLength)) return 0;
    return Parse(pFS, &script);
}

void CSprite::Exit() {
    m_aFrames.Free();
    CMediaUtil::StaticReleaseSurfaces(&m_apSurfaces);
}

int CSprite::Parse(CFileSystem* pFS, CScript* pScript) {
    char szTok[CScript::MAX_TOKEN];
    CScript::Block main;
    if (!CMediaUtil::StaticParseHeader(pScript, "sprite", szTok, sizeof(szTok), &main)) return 0;
    m_fFPS = CMediaUtil::StaticParseFloat(szTok);

    CMediaUtil::Picture pic;
    int nRead;
    while ((nRead = CMediaUtil::StaticNextPicture(pFS, pScript, &main, &m_apSurfaces, SPRITE_MAX_SURFACES, &pic)) > 0) {
        CScript::Block& frames = pic.entries;
        // Entries are groups of six integers: running out before a group's first number ends the
        // picture normally, running out inside a group fails the load.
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
            // The 64-bit sums cannot overflow: left 2147483647 plus width 1 gives 2147483648,
            // which still compares correctly with the picture's width.
            if (l < 0 || t < 0 || w < 0 || h < 0 || l + w > pic.nWidth || t + h > pic.nHeight) return 0;
            if (m_aFrames.GetCount() >= SPRITE_MAX_FRAMES) return 0;
            // Grow geometrically: the array's own step would make long frame
            // lists quadratic.
            if (m_aFrames.GetCount() == m_aFrames.GetCapacity() &&
                !m_aFrames.Reserve(m_aFrames.GetCapacity() < 16 ? 16 : m_aFrames.GetCapacity() * 2))
                return 0;
            Frame f;
            f.nSurface = static_cast<uint16_t>(pic.nSlot);
            f.rect.left = an[0];
            f.rect.top = an[1];
            // Sizes become exclusive edges: 10 20 32 16 is stored as left 10, top 20, right 42,
            // bottom 36.
            f.rect.right = an[0] + an[2];
            f.rect.bottom = an[1] + an[3];
            f.nHotSpotX = an[4];
            f.nHotSpotY = an[5];
            if (m_aFrames.Append(f) < 0) return 0;
        }
    }
    if (nRead < 0) return 0;
    // A description without pictures fails, but one whose pictures list no frames loads.
    return m_apSurfaces.GetCount() > 0 ? 1 : 0;
}

void CSprite::SetColorKey(unsigned long nKey) { CMediaUtil::StaticSetColorKey(m_apSurfaces, nKey); }

void CSprite::PreCache(CSurfaceCacher* pDevice) { CMediaUtil::StaticPreCache(m_apSurfaces, pDevice); }

CSprite* CSprite::StaticCreateFromMemory(const char* szName, const char* pText, size_t nLength, CFileSystem* pFS) {
    return StaticCreateNamed<CSprite>(szName, StaticGetClass(),
                                      [&](CSprite* p) { return p->InitFromMemory(pFS, pText, nLength); });
}
