// The loading screens of CKelvadon and the contest life cycle: creating a
// contest by class behind the contest loading screen, and taking it down
// again with its results handed to the current player.
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/Class.h"
#include "engine/core/TextOutDevice.h"
#include "engine/core/Timer.h"
#include "engine/devices/RenderDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/media/Sound.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "game/contest/Contest.h"
#include "game/shell/Kelvadon.h"

namespace {

const unsigned long kClearColor = 0xFFC40109;

template <class T>
void ReleaseRes(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}

}  // namespace

void CKelvadon::LeaveContest() {
    if (m_pSoundDevice) m_pSoundDevice->StopSound(CSoundDevice::CHANNEL_ALL, 0);
    CContest* p = m_pContest;
    m_pContest = nullptr;
    p->Exit();
    int i = SportIndex(p->GetClass());
    Player& pl = m_aPlayers[m_nCurrentPlayer];
    if (i >= 0) {
        pl.m_anPoints[i] = static_cast<int32_t>(p->m_nScore);
        pl.SetParams(i, p->m_anParams);
        pl.m_anResults[i] = p->m_nResult;
    }
    delete p;
    if (m_pRenderDevice) m_pRenderDevice->FlushSurfaces();
    ShowMouseCursor(1);
}

void CKelvadon::BeginContest(CClass* pClass) {
    ShowMouseCursor(0);
    if (m_pRenderDevice) m_pRenderDevice->FlushSurfaces();
    if (m_pSoundDevice && m_pMusicStream) m_pSoundDevice->StopStream(m_pMusicStream, 1);
    LoadLoadingScreen();
    DrawLoadingScreen(0.0f, 1);

    CContest* p = pClass ? static_cast<CContest*>(CObject::StaticConstructObject(pClass)) : nullptr;
    int ok = p && p->IsKindOf(&CContest::ms_Class) ? p->Init(this) : 0;
    if (!ok) {
        CTextOutDevice* pOut = m_pTextOut ? m_pTextOut : m_pLog;
        if (pOut) pOut->Log(CTextOutDevice::LEVEL_ERROR, "Init contest failed!\n");
        // The failed contest gives back what its Init loaded right away.
        if (p && p->IsKindOf(&CContest::ms_Class)) {
            p->Exit();
            delete p;
        } else if (p) {
            p->Release();
        }
        FreeLoadingScreen();
        ShowMouseCursor(1);
        // Nothing ran, so the menus go on with their music (stopped above
        // for the loading screen), and the player learns why nothing began.
        PlayMusic();
        SetState(STATE_MENU);
        ShowNotice("notice_event_not_ready");
        return;
    }
    FreeLoadingScreen();
    m_pContest = p;
    m_nState = STATE_CONTEST;
    ResetScroller();
}

int CKelvadon::LoadLoadingScreen() {
    if (!m_pFileSys) return 0;
    m_pLoadingBackground =
        static_cast<CSurface*>(LoadResource(&CSurface::ms_Class, "Data/Surfaces/Loading/LOAD_Backgrd.tga"));
    if (!m_pLoadingBackground) return 0;
    if (m_pRenderDevice) m_pLoadingBackground->PreCache(m_pRenderDevice);
    if (!(m_pLoading = LoadSprite("Data/Surfaces/Loading/Loading.spr", 1))) return 0;
    if (!(m_pBottle = LoadSprite("Data/Surfaces/Loading/Bottle.spr", 1))) return 0;
    m_pLoadingSound = static_cast<CSound*>(LoadResource(&CSound::ms_Class, "Data/Sounds/UI/UI_Load.ogg"));
    if (!m_pLoadingSound) return 0;
    if (GetVarFloat("g_LoadingSoundLoop") != 0.0f && m_pSoundDevice)
        m_nLoadingChannel =
            m_pSoundDevice->PlaySoundA(CSoundDevice::CHANNEL_ANY, m_pLoadingSound, CSoundDevice::PLAY_LOOP);
    return 1;
}

void CKelvadon::FreeLoadingScreen() {
    if (GetVarFloat("g_LoadingSoundLoop") != 0.0f && m_pSoundDevice && m_nLoadingChannel >= 0)
        m_pSoundDevice->StopSound(m_nLoadingChannel, 0);
    m_nLoadingChannel = -1;
    ReleaseRes(m_pLoadingSound);
    ReleaseRes(m_pBottle);
    ReleaseRes(m_pLoading);
    ReleaseRes(m_pLoadingBackground);
}

void CKelvadon::DrawLoadingScreen(float fProgress, int bContest) {
    CRenderDevice* rd = m_pRenderDevice;
    if (!bContest) {
        if (!rd) return;
        rd->Clear(0, rd->ColorToBBColor(kClearColor), 0.0f, 0);
        rd->BeginScene();
        DrawSpriteFrames(m_pPreLoading, CRenderDevice::DRAW_COLORKEY);
        const char* sz = FindText("loading");
        if (sz && m_pFontMessage) {
            RECT rc = {static_cast<int32_t>(GetVarFloat("g_PreLoadingTextRectLeft")),
                       static_cast<int32_t>(GetVarFloat("g_PreLoadingTextRectTop")),
                       static_cast<int32_t>(GetVarFloat("g_PreLoadingTextRectRight")),
                       static_cast<int32_t>(GetVarFloat("g_PreLoadingTextRectBottom"))};
            rd->DrawText(sz, static_cast<unsigned>(strlen(sz)), m_pFontMessage, &rc,
                         CRenderDevice::TEXT_SINGLELINE | CRenderDevice::TEXT_VCENTER | CRenderDevice::TEXT_CENTER,
                         nullptr);
        }
        rd->EndScene();
        rd->Present();
        return;
    }
    ms_nLoadingToggle = !ms_nLoadingToggle;
    if (rd) {
        rd->Clear(0, rd->ColorToBBColor(0xFF000000), 0.0f, 0);
        rd->BeginScene();
        rd->DrawRect(0, 65, 800, 412, rd->ColorToBBColor(0xFFE2E2E2));
        if (m_pLoadingBackground) rd->DrawSurface(0, 477, m_pLoadingBackground, 0, nullptr);
        if (m_pLoading && ms_nLoadingToggle < m_pLoading->GetFrameCount())
            DrawSpriteFrame(m_pLoading, ms_nLoadingToggle, CRenderDevice::DRAW_COLORKEY);
        if (m_pBottle && m_pBottle->GetFrameCount() > 0) {
            if (fProgress < 0.0f) fProgress = 0.0f;
            if (fProgress > 1.0f) fProgress = 1.0f;
            int nFrame = static_cast<int>(static_cast<float>(m_pBottle->GetFrameCount() - 1) * fProgress);
            DrawSpriteFrame(m_pBottle, nFrame, CRenderDevice::DRAW_COLORKEY);
        }
        rd->EndScene();
        rd->Present();
    }
    if (GetVarFloat("g_LoadingSoundLoop") == 0.0f && !ms_nLoadingToggle && m_pSoundDevice && m_pLoadingSound)
        m_pSoundDevice->PlaySoundA(CSoundDevice::CHANNEL_ANY, m_pLoadingSound, 0);
    // The pause lets the animation be seen; a reproducible run (fixed-step
    // clock) does not wait on the wall clock.
    // A window close or SIGTERM while a contest loads ends the program after
    // its Init, without further pauses.
    if (rd && !(m_pTimer && m_pTimer->GetFixedStep() > 0) && !PollQuit())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// A frame's position is the top-left corner of its rectangle: the shell's
// pictures are laid out in screen coordinates, so a frame lands where it was
// cut from (minus its hot spot, which the shell's sprites leave at 0).
void CKelvadon::DrawSpriteFrame(CSprite* pSprite, int i, unsigned nFlags) {
    if (!pSprite || !m_pRenderDevice || i < 0 || i >= pSprite->GetFrameCount()) return;
    CSprite::Frame* f = pSprite->GetFrame(static_cast<unsigned>(i));
    if (static_cast<int>(f->nSurface) >= pSprite->GetSurfaceCount()) return;
    RECT rc = f->rect;
    m_pRenderDevice->DrawSurface(rc.left - f->nHotSpotX, rc.top - f->nHotSpotY, pSprite->GetSurface(f->nSurface),
                                 nFlags, &rc);
}

void CKelvadon::DrawSpriteFrameAt(CSprite* pSprite, int i, int x, int y, unsigned nFlags) {
    if (!pSprite || !m_pRenderDevice || i < 0 || i >= pSprite->GetFrameCount()) return;
    CSprite::Frame* f = pSprite->GetFrame(static_cast<unsigned>(i));
    if (static_cast<int>(f->nSurface) >= pSprite->GetSurfaceCount()) return;
    RECT rc = f->rect;
    m_pRenderDevice->DrawSurface(x - f->nHotSpotX, y - f->nHotSpotY, pSprite->GetSurface(f->nSurface), nFlags, &rc);
}

void CKelvadon::DrawSpriteFrames(CSprite* pSprite, unsigned nFlags) {
    if (!pSprite) return;
    for (int i = 0; i < pSprite->GetFrameCount(); ++i) DrawSpriteFrame(pSprite, i, nFlags);
}
