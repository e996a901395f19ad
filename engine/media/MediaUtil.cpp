/*
 * Supplies what the loaders of text descriptions have in common: number parsing, the walk through
 * header and picture blocks, and handling of the surface list. A loader calls StaticParseHeader
 * once for the main block, then StaticNextPicture until it returns 0 or less, reading the entries
 * of each picture in between. References gained on the way belong to the loader's surface array,
 * and StaticReleaseSurfaces gives them back. The number parsers stop at the first character that
 * does not fit and clamp large values instead of wrapping.
 */
#include "engine/media/MediaUtil.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/core/Resource.h"
#include "engine/core/StringUtil.h"
#include "engine/media/Surface.h"
#include "engine/media/SurfaceCacher.h"

// Text without leading digits gives 0, and "12px" gives 12, so a malformed number cannot be told
// from a real one by the result.
int CMediaUtil::StaticParseInt(const char* sz) {
    if (!sz) return 0;
    bool bNeg = false;
    if (*sz == '-' || *sz == '+') bNeg = *sz++ == '-';
    int64_t v = 0;
    for (; *sz >= '0' && *sz <= '9'; ++sz) {
        v = v * 10 + (*sz - '0');
        // Clamping in the loop keeps the 64-bit value from overflowing however many digits follow.
        // The limit is one above INT_MAX so that "-2147483648" comes out exactly; the positive
        // side is cut back at the return.
        if (v > static_cast<int64_t>(INT_MAX) + 1) v = static_cast<int64_t>(INT_MAX) + 1;
    }
    if (bNeg) return static_cast<int>(-v);
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

// The 0x prefix is optional: "41" and "0x41" both give 65. More than eight significant digits
// saturate at 0xFFFFFFFF.
unsigned CMediaUtil::StaticParseHex(const char* sz) {
    if (!sz) return 0;
    if (sz[0] == '0' && (sz[1] == 'x' || sz[1] == 'X')) sz += 2;
    uint64_t v = 0;
    for (;; ++sz) {
        int d;
        if (*sz >= '0' && *sz <= '9') d = *sz - '0';
        else if (*sz >= 'a' && *sz <= 'f') d = *sz - 'a' + 10;
        else if (*sz >= 'A' && *sz <= 'F') d = *sz - 'A' + 10;
        else break;
        v = v * 16 + d;
        if (v > UINT32_MAX) v = UINT32_MAX;
    }
    return static_cast<unsigned>(v);
}

float CMediaUtil::StaticParseFloat(const char* sz) {
    if (!sz) return 0.0f;
    bool bNeg = false;
    if (*sz == '-' || *sz == '+') bNeg = *sz++ == '-';
    double v = 0.0;
    for (; *sz >= '0' && *sz <= '9'; ++sz) v = v * 10.0 + (*sz - '0');
    if (*sz == '.') {
        // The weight f shrinks tenfold per digit, so "0.25" adds 2 * 0.1 and 5 * 0.01.
        double f = 0.1;
        for (++sz; *sz >= '0' && *sz <= '9'; ++sz, f *= 0.1) v += (*sz - '0') * f;
    }
    if (*sz == 'e' || *sz == 'E') {
        const char* p = sz + 1;
        bool bNegExp = false;
        if (*p == '-' || *p == '+') bNegExp = *p++ == '-';
        int e = 0;
        // Further exponent digits are skipped once e reaches 1000, which bounds it at 9999 and
        // keeps the int from overflowing. "1.5e2" multiplies 1.5 by 100.
        for (; *p >= '0' && *p <= '9'; ++p)
            if (e < 1000) e = e * 10 + (*p - '0');
        v *= std::pow(10.0, bNegExp ? -e : e);
    }
    // Keeps the magnitude inside the range of a float, whose maximum is about 3.4e38, before the
    // cast. The sign is applied afterwards, so negative values stop at -3.0e38.
    if (v > 3.0e38) v = 3.0e38;
    return static_cast<float>(bNeg ? -v : v);
}

// The caller owns the reference that comes with a non-null result. On a type mismatch it is
// released here, so a null result leaves nothing to clean up.
CSurface* CMediaUtil::StaticLoadSurface(CFileSystem* pFS, const char* szName) {
    CResource* r = CResource::StaticConstructResource(CSurface::StaticGetClass(), pFS, szName, nullptr);
    if (!r) return nullptr;
    // The cache hands back whatever resource carries the name; a description
    // that names a sprite or font as its picture must not be taken for one.
    if (!r->IsKindOf(CSurface::StaticGetClass())) {
        r->Release();
        return nullptr;
    }
    return static_cast<CSurface*>(r);
}

int CMediaUtil::StaticInitScript(CScript* pScript, const char* pText, size_t nLength) {
    // Checked before the narrowing, so that a huge length cannot wrap into a
    // short one.
    if (!pText || nLength > CScript::MAX_SCRIPT_BYTES) return 0;
    return pScript->InitFromMemory(pText, static_cast<unsigned>(nLength));
}

// The words share one buffer, each overwriting the last: for "font small 16 { ... }" szValue ends
// up as "16" and the name is dropped. A separator must stand before the brace, because "16{" would
// be read as one word and the block search would start behind the brace.
int CMediaUtil::StaticParseHeader(CScript* pScript, const char* szKeyword, char* szValue, unsigned nSize,
                                  CScript::Block* pMain) {
    CScript::Block all;
    pScript->GetInitialBlock(&all);
    if (!pScript->GetNextToken(szValue, nSize, &all) || EngineStrICmp(szValue, szKeyword) != 0) return 0;
    if (!pScript->GetNextToken(szValue, nSize, &all)) return 0;
    if (!pScript->GetNextToken(szValue, nSize, &all)) return 0;
    return pScript->GetNextBlock(pMain, &all);
}

int CMediaUtil::StaticNextPicture(CFileSystem* pFS, CScript* pScript, CScript::Block* pMain,
                                  CTArray<CSurface*>* papSurfaces, int nMaxSurfaces, Picture* pOut) {
    char szTok[CScript::MAX_TOKEN];
    while (pScript->GetNextToken(szTok, sizeof(szTok), pMain)) {
        // Words other than the keyword are passed over, so unknown text between pictures does not
        // stop the walk.
        if (EngineStrICmp(szTok, "surface") != 0) continue;
        if (!pScript->GetNextToken(szTok, sizeof(szTok), pMain)) return -1;
        // Tested before loading, so at this point there is no reference to give back.
        if (papSurfaces->GetCount() >= nMaxSurfaces) return -1;
        CSurface* pSurface = StaticLoadSurface(pFS, szTok);
        if (!pSurface) return -1;
        // Once appended, the reference belongs to the array. A missing block further down
        // therefore returns -1 without a Release, and the surface goes when the loader empties its
        // list.
        const int nSlot = papSurfaces->Append(pSurface);
        if (nSlot < 0) {
            pSurface->Release();
            return -1;
        }
        // The size, not the bitmap: a shared surface may have given its
        // pixels up to the render device already.
        pOut->nSlot = nSlot;
        pOut->nWidth = pSurface->GetWidth();
        pOut->nHeight = pSurface->GetHeight();
        // Moves pMain past the closing brace, so the next call continues with the following
        // picture and does not read these entries as words.
        return pScript->GetNextBlock(&pOut->entries, pMain) ? 1 : -1;
    }
    return 0;
}

void CMediaUtil::StaticReleaseSurfaces(CTArray<CSurface*>* papSurfaces) {
    // Released per slot: a picture named twice fills two slots and holds two references.
    for (int i = 0; i < papSurfaces->GetCount(); ++i)
        if ((*papSurfaces)[i]) (*papSurfaces)[i]->Release();
    papSurfaces->Free();
}

void CMediaUtil::StaticSetColorKey(const CTArray<CSurface*>& apSurfaces, unsigned long nKey) {
    for (int i = 0; i < apSurfaces.GetCount(); ++i) apSurfaces[i]->SetColorKey(nKey);
}

void CMediaUtil::StaticPreCache(const CTArray<CSurface*>& apSurfaces, CSurfaceCacher* pDevice) {
    // Without a device there is nowhere to upload to, and the call does nothing.
    if (!pDevice) return;
    for (int i = 0; i < apSurfaces.GetCount(); ++i) pDevice->PreCacheSurface(apSurfaces[i]);
}
