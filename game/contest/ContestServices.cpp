// The services CContest offers its events: the resource loader and the
// release of what it loaded, input and chance tests, random values, frame
// drawing, configuration checks, the tuning list and the outcome line.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/NumberUtil.h"
#include "engine/core/Resource.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/media/Sound.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "engine/media/TileMap.h"
#include "game/contest/Contest.h"
#include "game/contest/SportTable.h"

namespace {

const unsigned long kGreen = 0x00FF00;

CClass* ClassOfKind(int nKind) {
    switch (nKind) {
        case CContest::RES_SPRITE: return CSprite::StaticGetClass();
        case CContest::RES_SURFACE: return CSurface::StaticGetClass();
        case CContest::RES_TILEMAP: return CTileMap::StaticGetClass();
        case CContest::RES_SOUND: return CSound::StaticGetClass();
        default: return nullptr;
    }
}

// The slot keeps the type the table entry was made with, so it is written
// and cleared through that type.
void StoreInSlot(int nKind, void* pSlot, CResource* p) {
    if (!pSlot) return;
    switch (nKind) {
        case CContest::RES_SPRITE: *static_cast<CSprite**>(pSlot) = static_cast<CSprite*>(p); break;
        case CContest::RES_SURFACE: *static_cast<CSurface**>(pSlot) = static_cast<CSurface*>(p); break;
        case CContest::RES_TILEMAP: *static_cast<CTileMap**>(pSlot) = static_cast<CTileMap*>(p); break;
        case CContest::RES_SOUND: *static_cast<CSound**>(pSlot) = static_cast<CSound*>(p); break;
        default: break;
    }
}

}  // namespace

void CContest::LogWarning(const char* szFormat, ...) {
    CTextOutDevice* pLog = m_pGame ? m_pGame->GetContestLog() : nullptr;
    if (!pLog) return;
    char buf[512];
    va_list args;
    va_start(args, szFormat);
    vsnprintf(buf, sizeof buf, szFormat, args);
    va_end(args);
    pLog->Log(CTextOutDevice::LEVEL_WARNING, buf);
}

CResource* CContest::LoadOwned(int nKind, const char* szPath, void* pSlot) {
    CClass* pClass = ClassOfKind(nKind);
    CFileSystem* fs = GetFileSystem();
    CResource* p = pClass && szPath ? CResource::StaticConstructResource(pClass, fs, szPath, nullptr) : nullptr;
    if (p && !p->IsKindOf(pClass)) {
        p->Release();
        p = nullptr;
    }
    if (!p) {
        LogWarning("Could not load \"%s\".\n", szPath ? szPath : "");
        return nullptr;
    }
    CRenderDevice* r = GetRenderer();
    if (nKind == RES_SPRITE && r) {
        static_cast<CSprite*>(p)->SetColorKey(r->ColorToBBColor(kGreen));
        static_cast<CSprite*>(p)->PreCache(r);
    } else if (nKind == RES_SURFACE && r) {
        static_cast<CSurface*>(p)->SetColorKey(r->ColorToBBColor(kGreen));
        static_cast<CSurface*>(p)->PreCache(r);
    } else if (nKind == RES_SOUND) {
        if (CSoundDevice* d = GetSounds()) d->PreCacheSound(CSoundDevice::CHANNEL_ANY, static_cast<CSound*>(p));
    }
    Owned o = {p, nKind, pSlot};
    m_aOwned.Append(o);
    StoreInSlot(nKind, pSlot, p);
    return p;
}

void CContest::ReleaseOwned() {
    // Only owned resources are released; pointers that alias one of them
    // (the current animation, its shadow, a sound last played) are the
    // event's to clear, and are never released a second time.
    for (int i = m_aOwned.GetCount() - 1; i >= 0; --i) {
        StoreInSlot(m_aOwned[i].nKind, m_aOwned[i].pSlot, nullptr);
        m_aOwned[i].pRes->Release();
    }
    m_aOwned.RemoveAll();
}

CSprite* CContest::LoadSprite(const char* szName) {
    return static_cast<CSprite*>(LoadOwned(RES_SPRITE, szName, nullptr));
}
CSurface* CContest::LoadSurface(const char* szName) {
    return static_cast<CSurface*>(LoadOwned(RES_SURFACE, szName, nullptr));
}
CTileMap* CContest::LoadTileMap(const char* szName) {
    return static_cast<CTileMap*>(LoadOwned(RES_TILEMAP, szName, nullptr));
}
CSound* CContest::LoadSound(const char* szName) { return static_cast<CSound*>(LoadOwned(RES_SOUND, szName, nullptr)); }

int CContest::ResolvePath(char* szBuf, unsigned int nSize, int nKind, const char* szName) const {
    if (!szBuf || !nSize || !szName) return 0;
    int n;
    if (strchr(szName, '/')) {
        n = snprintf(szBuf, nSize, "%s", szName);
    } else {
        const CSportTable::Sport* s = CSportTable::Get(m_nSport);
        const char* folder = s ? s->szFolder : "";
        static const char* const kExt[] = {"spr", "tga", "tlm", "ogg"};
        if (nKind < RES_SPRITE || nKind > RES_SOUND) return 0;
        n = snprintf(szBuf, nSize, "Data/%s/%s/%s_%s.%s", nKind == RES_SOUND ? "Sounds" : "Surfaces", folder,
                     m_szPrefix, szName, kExt[nKind]);
    }
    return n > 0 && static_cast<unsigned int>(n) < nSize;
}

int CContest::LoadResources(const Load* pTable, unsigned int nCount) {
    char path[256];
    for (unsigned int i = 0; i < nCount; ++i) {
        const Load& l = pTable[i];
        if (l.fProgress >= 0.0f) ShowProgress(l.fProgress);
        if (!ResolvePath(path, sizeof path, l.nKind, l.szName)) {
            LogWarning("Could not load \"%s\".\n", l.szName ? l.szName : "");
            return 0;
        }
        if (!LoadOwned(l.nKind, path, l.pSlot)) return 0;
    }
    return 1;
}

int CContest::LoadDisplaySprites() {
    const Load a[] = {{-1.0f, "Display_T", &m_pDisplayT}, {-1.0f, "Keys", &m_pKeys}};
    return LoadResources(a, 2);
}

int CContest::PlaySound(CSound* pSound, unsigned int nFlags) {
    CSoundDevice* d = GetSounds();
    if (!pSound || !d) return -1;
    return d->PlaySoundA(CSoundDevice::CHANNEL_ANY, pSound, nFlags);
}

int CContest::HasKeyDown(unsigned int nCode) {
    CInputDevice* in = GetInput();
    if (!in) return 0;
    for (auto it = in->BeginEvents(); it.IsValid(); it.Next()) {
        const CInputDevice::Event& e = it.Value();
        if (e.nType != CInputDevice::EVENT_KEYDOWN) continue;
        unsigned nKey = static_cast<unsigned>(e.nValue);
        if (nCode == 0 || (nCode == KEY_START ? (m_pGame ? m_pGame->IsStartKey(nKey) : nKey == KEY_START) : nKey == nCode))
            return 1;
    }
    return 0;
}

int CContest::ChanceOf(float fPsb, float fScale) {
    // A missing key reads 0 (never); a huge value would give a divisor of
    // 0, which the C library turns into a crash.
    if (!(fPsb > 0.0f)) return 0;
    float q = std::floor(fScale / fPsb);
    int n = q >= 1.0f && q < 2147483647.0f ? static_cast<int>(q) : 1;
    return rand() % n == 0;
}

int CContest::Chance(const char* szKey) { return ChanceOf(GetVarFloat(szKey), 5000.0f); }
int CContest::ChancePerCycle(const char* szKey) { return ChanceOf(GetVarFloat(szKey), 100.0f); }

float CContest::RandomBetween(float fLow, float fHigh) {
    // The tuning assumes 15-bit random numbers (0 to 32767); the C library's
    // own range is far larger here, which would push values out by a factor
    // of up to 65536.
    return fLow + (fHigh - fLow) * static_cast<float>(rand() & 0x7FFF) * (1.0f / 32767.0f);
}

int CContest::FrameIndex(const CSprite* pSprite, float fFrame) {
    if (!pSprite || pSprite->GetFrameCount() <= 0) return -1;
    int n = pSprite->GetFrameCount();
    if (!(fFrame >= 0.0f)) return 0;
    if (fFrame >= static_cast<float>(n)) return n - 1;
    int f = static_cast<int>(fFrame);
    return f < n ? f : n - 1;
}

void CContest::DrawFrame(CSprite* pSprite, float fFrame, int x, int y) {
    CRenderDevice* r = GetRenderer();
    int f = FrameIndex(pSprite, fFrame);
    if (!r || f < 0) return;
    CSprite::Frame* fr = pSprite->GetFrame(static_cast<unsigned>(f));
    if (!fr) return;
    r->DrawSurface(x - fr->nHotSpotX, y - fr->nHotSpotY, pSprite->GetSurface(fr->nSurface),
                   CRenderDevice::DRAW_COLORKEY, &fr->rect);
}

int CContest::IsLoopCueCrossed(float fPos, float fPrevPos, const char* szKey, int nCount) {
    float cue = GetVarFloat(szKey);
    if (IsInRange(fPos, fPrevPos, cue)) return 1;
    // The position runs past the end before it is wrapped: the cue of the
    // next pass lies one loop further on.
    return nCount > 0 && IsInRange(fPos, fPrevPos, cue + static_cast<float>(nCount));
}

void CContest::ReadFps(float afFps[LEVEL_COUNT + 1]) {
    char key[64];
    for (int l = 0; l <= LEVEL_COUNT; ++l) {
        snprintf(key, sizeof key, "g_%s_Fps%02d", m_szPrefix, l);
        float v = GetVarFloat(key);
        if (!(v > 0.0f) || !std::isfinite(v)) {
            // At 0 an animation that has to end never would, and the state
            // waiting for it could never be left.
            LogWarning("%s is %g; 1.0 is used.\n", key, static_cast<double>(v));
            v = 1.0f;
        } else if (v > kMaxFps) {
            // Far above any drawn rate; a huge one would step the frame
            // position past what float can count back down in a loop.
            LogWarning("%s is %g; %g is used.\n", key, static_cast<double>(v), static_cast<double>(kMaxFps));
            v = kMaxFps;
        }
        afFps[l] = v;
    }
}

int CContest::RandomIdleLoops() {
    char key[64];
    snprintf(key, sizeof key, "g_%s_IdleMin", m_szPrefix);
    float fLo = GetVarFloat(key);
    snprintf(key, sizeof key, "g_%s_IdleMax", m_szPrefix);
    float fHi = GetVarFloat(key);
    int lo = ToCoordinate(fLo, 0, 1000), hi = ToCoordinate(fHi, 0, 1000);
    // A maximum below the minimum would make the span wrap to billions of
    // loops (or divide by zero): it means the minimum.
    if (hi < lo) return lo;
    return lo + static_cast<int>(static_cast<unsigned>(rand()) % static_cast<unsigned>(hi - lo + 1));
}

int CContest::ReadTrys() {
    char key[64];
    snprintf(key, sizeof key, "g_%s_Trys", m_szPrefix);
    float v = GetVarFloat(key);
    int n = ToCoordinate(v, 1, TRY_SLOTS);
    if (!(v >= 1.0f && v < static_cast<float>(TRY_SLOTS + 1)))
        LogWarning("%s is %g; %d is used (1 to %d attempts).\n", key, static_cast<double>(v), n, TRY_SLOTS);
    return n;
}

int CContest::ToCoordinate(float fValue, int nLow, int nHigh) {
    if (!std::isfinite(fValue)) return nLow <= 0 && 0 <= nHigh ? 0 : nLow;
    if (fValue <= static_cast<float>(nLow)) return nLow;
    if (fValue >= static_cast<float>(nHigh)) return nHigh;
    int v = static_cast<int>(fValue);
    return v < nLow ? nLow : v > nHigh ? nHigh : v;
}

void CContest::ReadMaxTime() {
    char key[64];
    snprintf(key, sizeof key, "g_%s_MaxTime", m_szPrefix);
    float v = GetVarFloat(key);
    m_fMaxTime = v > 0.0f && std::isfinite(v) ? v : 60.0f;
}

int CContest::HasReachedMaxTime() const {
    return m_nClock >= 0 && static_cast<double>(m_nClock) >= static_cast<double>(m_fMaxTime) * 1000000.0;
}

void CContest::AddScore(unsigned int nPoints) {
    m_nScore = nPoints >= SCORE_CAP || m_nScore >= SCORE_CAP - nPoints ? SCORE_CAP : m_nScore + nPoints;
}

void CContest::AppendTuning(const Tuning* pList, unsigned int nCount) {
    char key[96], name[64];
    for (unsigned int i = 0; i < nCount; ++i) {
        const Tuning& t = pList[i];
        int first = t.nLast >= t.nFirst ? t.nFirst : 0, last = t.nLast >= t.nFirst ? t.nLast : 0;
        for (int k = first; k <= last; ++k) {
            if (t.nLast >= t.nFirst) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
                snprintf(name, sizeof name, t.szKey, k);
#pragma GCC diagnostic pop
            } else {
                snprintf(name, sizeof name, "%s", t.szKey);
            }
            if (strncmp(name, "g_", 2) == 0) snprintf(key, sizeof key, "%s", name);
            else snprintf(key, sizeof key, "g_%s_%s", m_szPrefix, name);
            m_anParams.Append(EngineFloatToInt(std::floor(static_cast<double>(GetVarFloat(key)) * t.fFactor + 0.5)));
        }
    }
}

void CContest::LogOutcome(const char* szEvent, const char* szResult, const char* szUnit, const char* szCount,
                          int nCount) {
    CTextOutDevice* pLog = m_pGame ? m_pGame->GetContestLog() : nullptr;
    if (!pLog) return;
    pLog->Logf(CTextOutDevice::LEVEL_PROGRESS, "%s over: state %d, %s %lld%s, points %u, %s %d\n", szEvent, m_nState,
               szResult, static_cast<long long>(m_nResult), szUnit, m_nScore, szCount, nCount);
}

void CContest::KeepFMin() { memcpy(m_afFMinKept, m_afFMin, sizeof m_afFMin); }

void CContest::StopExcitedCrowd() {
    CSoundDevice* d = GetSounds();
    // The channel may have been reused for another sound since: it is only
    // stopped while the excited crowd is still playing somewhere, and once.
    if (d && m_nAmbChannel >= 0 && m_apSounds[SND_AMB_E] && d->IsPlaying(m_apSounds[SND_AMB_E]) &&
        d->IsPlaying(m_nAmbChannel))
        d->StopSound(m_nAmbChannel, 0);
    m_nAmbChannel = -1;
}

void CContest::ResetForNextAttempt() {
    memcpy(m_afFMin, m_afFMinKept, sizeof m_afFMin);
    m_nPresses = 0;
    m_fRate = 0.0f;
    m_nPrevPress = m_nLastPress = 0;
    m_nLevelHits = 0;
    m_nDropTimer = 0;
    for (float& t : m_afSIATimer) t = 0.0f;
    if (m_nClock > 0) m_nClock = 0;
    m_nEndTime = -1;
    m_bIdle = 0;
    m_nAmbChannel = -1;
}
