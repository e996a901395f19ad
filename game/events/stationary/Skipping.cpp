#include "game/events/stationary/Skipping.h"

#include <cmath>

#include "engine/devices/RenderDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/media/Sound.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "game/contest/SportTable.h"

ENGINE_IMPLEMENT_CLASS(CSkipping, CContest)

namespace {
// Configuration counts of breathless cycles beyond this are taken as this.
const int kMaxBreathlessCycles = 100;
}  // namespace

CSkipping::CSkipping()
    : m_pAnim(nullptr), m_pOverlay(nullptr), m_fAnimPos(0), m_fOverlayPos(-1.0f), m_afFps(), m_nRepeatsWanted(0),
      m_nRepeatsDone(0), m_bFastReached(0), m_bStarted(0), m_bTrainingAwarded(0), m_nStandingTime(0),
      m_nFastTime(0), m_pBackground(nullptr), m_apSprites(), m_apRopeSounds(), m_nBLessCntY(0), m_nBLessCntR(0),
      m_fBLessDecY(0), m_fBLessDecR(0), m_fBLessVelY(0), m_fBLessVelR(0), m_fIdle1Psb(0), m_fIdle2Psb(0),
      m_fIdle1BlinkPsb(0), m_fIdle2BlinkPsb(0), m_fIdle0BlinkPsb(0), m_fFallBlinkPsb(0), m_bFell(0),
      m_nTrainingSound(-1) {
    m_nSport = CSportTable::SPORT_ROPE;
    m_bShowTime = 1;
}

CSkipping::~CSkipping() {}

int CSkipping::Init(CContestHost* pGame) {
    if (!CContest::Init(pGame)) return 0;
    ReadTables(m_szPrefix);
    // A negative count of saves would never reach 0: endless saves.
    if (m_nFall < 0) {
        LogWarning("g_RS_Fall is %d; 0 is used.\n", m_nFall);
        m_nFall = 0;
    }
    ReadTextRows(m_szPrefix);
    ReadFps(m_afFps);
    ApplyTraining();
    ApplyKidsMode();
    KeepFMin();
    auto count = [&](const char* szKey) {
        float v = GetVarFloat(szKey);
        int n = ToCoordinate(v, 0, kMaxBreathlessCycles);
        if (!(v >= 0.0f && v <= static_cast<float>(kMaxBreathlessCycles)))
            LogWarning("%s is %g; %d is used.\n", szKey, static_cast<double>(v), n);
        return n;
    };
    auto rate = [&](const char* szKey) {
        float v = GetVarFloat(szKey);
        if (v > 0.0f && std::isfinite(v)) return v;
        LogWarning("%s is %g; 1.0 is used.\n", szKey, static_cast<double>(v));
        return 1.0f;
    };
    auto slowing = [&](const char* szKey) {
        float v = GetVarFloat(szKey);
        if (v >= 0.0f && std::isfinite(v)) return v;
        LogWarning("%s is %g; 0 is used.\n", szKey, static_cast<double>(v));
        return 0.0f;
    };
    m_nBLessCntY = count("g_RS_BLessCntY");
    m_nBLessCntR = count("g_RS_BLessCntR");
    m_fBLessDecY = slowing("g_RS_BLessDecY");
    m_fBLessDecR = slowing("g_RS_BLessDecR");
    m_fBLessVelY = rate("g_RS_BLessVelY");
    m_fBLessVelR = rate("g_RS_BLessVelR");
    m_fIdle1Psb = GetVarFloat("g_RS_Idle1Psb");
    m_fIdle2Psb = GetVarFloat("g_RS_Idle2Psb");
    m_fIdle1BlinkPsb = GetVarFloat("g_RS_Idle1BlinkPsb");
    m_fIdle2BlinkPsb = GetVarFloat("g_RS_Idle2BlinkPsb");
    m_fIdle0BlinkPsb = GetVarFloat("g_RS_Idle0BlinkPsb");
    m_fFallBlinkPsb = GetVarFloat("g_RS_FallBlinkPsb");
    ReadMaxTime();
    m_bBlackoutEnabled = 0;

    CSprite** sp = m_apSprites;
    CSound** so = m_apRopeSounds;
    const Load aFiles[] = {{0.1f, "Backgrd", &m_pBackground},
                           {0.2f, "Idle1_Start", &sp[SPR_IDLE1_START]},
                           {-1.0f, "Idle1_Stop", &sp[SPR_IDLE1_STOP]},
                           {-1.0f, "Idle1_Cycle", &sp[SPR_IDLE1_CYCLE]},
                           {-1.0f, "Idle1_Blink", &sp[SPR_IDLE1_BLINK]},
                           {0.3f, "Idle2_Start", &sp[SPR_IDLE2_START]},
                           {-1.0f, "Idle2_Stop", &sp[SPR_IDLE2_STOP]},
                           {-1.0f, "Idle2_Cycle", &sp[SPR_IDLE2_CYCLE]},
                           {-1.0f, "Idle2_Blink", &sp[SPR_IDLE2_BLINK]},
                           {0.4f, "BLess_Start", &sp[SPR_BLESS_START]},
                           {-1.0f, "BLess_Cycle", &sp[SPR_BLESS_CYCLE]},
                           {-1.0f, "BLess_Stop", &sp[SPR_BLESS_STOP]},
                           {0.5f, "Rope_Start", &sp[SPR_ROPE_START]},
                           {-1.0f, "Idle_Blink", &sp[SPR_IDLE_BLINK]},
                           {-1.0f, "Rope_Stop", &sp[SPR_ROPE_STOP]},
                           {0.6f, "Rope_Cycle", &sp[SPR_ROPE_CYCLE]},
                           {-1.0f, "Rope_Fast", &sp[SPR_ROPE_FAST]},
                           {0.7f, "Rope_Fall", &sp[SPR_ROPE_FALL]},
                           {-1.0f, "Rope_Fall_Blink", &sp[SPR_ROPE_FALL_BLINK]},
                           {0.8f, "Display_T", &m_pDisplayT},
                           {-1.0f, "Keys", &m_pKeys},
                           {0.9f, "FStep", &so[RS_FSTEP]},
                           {-1.0f, "Rope-N", &so[RS_ROPE_N]},
                           {-1.0f, "Rope-F", &so[RS_ROPE_F]},
                           {-1.0f, "Fall-S", &so[RS_FALL_S]},
                           {-1.0f, "Fall-I", &so[RS_FALL_I]},
                           {-1.0f, "IDLE1", &so[RS_IDLE1]},
                           {-1.0f, "IDLE2", &so[RS_IDLE2]},
                           {-1.0f, "BLess", &so[RS_BLESS]}};
    if (!LoadResources(aFiles, sizeof aFiles / sizeof aFiles[0])) return 0;
    ShowProgress(1.0f);
    SetAnim(SPR_ROPE_START);
    PlaySound(m_apSounds[SND_AMB_N], CSoundDevice::PLAY_LOOP);
    return 1;
}

void CSkipping::Exit() {
    // The aliases point into the owned sprites, which the base releases.
    m_pAnim = m_pOverlay = nullptr;
    m_fOverlayPos = -1.0f;
    m_nResult = m_nClock;
    static const Tuning kTuning[] = {{"TGreenSave", 100.0f, 0, -1},
                                     {"FMin%02d", 1000.0f, 1, LEVEL_COUNT},
                                     {"Pulse%02d", 1000.0f, 0, LEVEL_COUNT}};
    AppendTuning(kTuning, sizeof kTuning / sizeof kTuning[0]);
    CContest::Exit();
    LogOutcome("Rope skipping", "time", " us", "falls", m_bFell);
}

void CSkipping::OnDraw(const CApplication::Frame& frame) {
    if (CRenderDevice* r = GetRenderer()) {
        if (m_pBackground) r->DrawSurface(0, 65, m_pBackground, 0, nullptr);
        int f = FrameIndex(m_pAnim, m_fAnimPos);
        if (f >= 0) DrawInPlace(m_pAnim, f, CRenderDevice::DRAW_COLORKEY);
        f = m_fOverlayPos >= 0.0f ? FrameIndex(m_pOverlay, m_fOverlayPos) : -1;
        if (f >= 0) DrawInPlace(m_pOverlay, f, CRenderDevice::DRAW_COLORKEY);
    }
    CContest::OnDraw(frame);
}

void CSkipping::SetAnim(int nSprite) {
    m_pAnim = m_apSprites[nSprite];
    m_fAnimPos = 0;
}

int CSkipping::FrameCount(const CSprite* pSprite) const { return pSprite ? pSprite->GetFrameCount() : 0; }

// An animation without frames counts as ended at once.
int CSkipping::AdvanceOnce(float s) {
    int n = FrameCount(m_pAnim);
    if (n <= 0) return 1;
    m_fAnimPos += m_pAnim->GetFPS() * s;
    return m_fAnimPos >= static_cast<float>(n);
}

int CSkipping::AdvanceLoop(float fFrames, const char* szCue1, int nSound1, const char* szCue2, int nSound2) {
    int n = FrameCount(m_pAnim);
    if (n <= 0) return 1;
    float prev = m_fAnimPos;
    m_fAnimPos += fFrames;
    if (szCue1 && IsLoopCueCrossed(m_fAnimPos, prev, szCue1, n)) PlayRope(nSound1);
    if (szCue2 && IsLoopCueCrossed(m_fAnimPos, prev, szCue2, n)) PlayRope(nSound2);
    if (m_fAnimPos < static_cast<float>(n)) return 0;
    m_fAnimPos = std::fmod(m_fAnimPos, static_cast<float>(n));
    return 1;
}

void CSkipping::PlayRope(int nSound) {
    if (nSound >= 0 && nSound < RS_SOUND_COUNT) PlaySound(m_apRopeSounds[nSound]);
}

void CSkipping::StartOverlay(int nSprite) {
    m_pOverlay = m_apSprites[nSprite];
    m_fOverlayPos = 0.0f;
}

void CSkipping::EnterReady(int bResetStanding) {
    m_nState = STATE_READY;
    SetAnim(SPR_ROPE_START);
    m_bIdle = 0;
    // Standing after a run starts afresh, so the breathless pause itself
    // never counts toward the 15 s.
    if (bResetStanding) m_nStandingTime = 0;
}

void CSkipping::StartRun() {
    m_bStarted = 1;
    m_pOverlay = nullptr;
    m_fOverlayPos = -1.0f;
    m_nState = STATE_START;
    SetAnim(SPR_ROPE_START);
    m_nStandingTime = 0;
    // The clock measures the time skipped: it starts with the first skip.
    m_bRunning = 1;
}

void CSkipping::StartBreathless(int nWanted) {
    SetAnim(SPR_BLESS_START);
    m_nRepeatsWanted = nWanted;
    m_nRepeatsDone = 0;
}

void CSkipping::Finish() {
    m_nState = STATE_FINISHED;
    m_bRunning = 0;
    m_pOverlay = nullptr;
    m_fOverlayPos = -1.0f;
}

int CSkipping::IsTimeUp() const { return m_bStarted && HasReachedMaxTime(); }

void CSkipping::AwardTraining() {
    if (m_bTrainingAwarded || GetGameMode() != CContestHost::MODE_TRAINING || !m_pGame) return;
    static const char* const kKeys[4] = {"g_TrainIncrementScoreNoMedal", "g_TrainIncrementScoreBronze",
                                         "g_TrainIncrementScoreSilver", "g_TrainIncrementScoreGold"};
    int m = GetTrainingMedal();
    float need = GetVarFloat(kKeys[m < 0 ? 0 : m > 3 ? 3 : m]);
    // A missing value (0) would hand out a point for nothing.
    if (!(need >= 1.0f) || static_cast<double>(m_nScore) < std::floor(static_cast<double>(need))) return;
    m_bTrainingAwarded = 1;
    int p = m_pGame->AddTrainingPoint();
    int medal = p == static_cast<int>(GetVarFloat("g_TrainThresholdGold")) ||
                p == static_cast<int>(GetVarFloat("g_TrainThresholdSilver")) ||
                p == static_cast<int>(GetVarFloat("g_TrainThresholdBronze"));
    m_nTrainingSound = medal ? SND_MEDAL : SND_TRAINED;
    PlaySound(m_apSounds[m_nTrainingSound]);
}

void CSkipping::OnTick(int64_t nElapsed) {
    const float s = static_cast<float>(nElapsed) / 1000000.0f;
    // An idle animation is the game's choice, not the player's waiting.
    if (m_nClock >= 0 && m_nLevel == 0 && !m_bIdle) m_nStandingTime += nElapsed;
    AwardTraining();
    switch (m_nState) {
        case STATE_BEFORE:
            if (m_nClock >= 0 && static_cast<double>(m_nStandingTime) > GetVarFloat("g_ContestIntroDelay") * 1e6 &&
                HasKeyDown(KEY_UP))
                EnterReady(1);
            break;
        case STATE_READY: TickReady(); break;
        case STATE_START:
            if (IsTimeUp()) {
                m_nState = STATE_STOP;
                SetAnim(SPR_ROPE_STOP);
            } else if (AdvanceOnce(s)) {
                m_nState = STATE_SKIPPING;
                SetAnim(SPR_ROPE_CYCLE);
            }
            break;
        case STATE_SKIPPING: TickSkipping(s); break;
        case STATE_FAST: TickFast(nElapsed, s); break;
        case STATE_FALL: TickFall(s); break;
        case STATE_STOP: TickStop(s); break;
        case STATE_FINISHED: TickFinished(s); break;
        case STATE_BREATHLESS: TickBreathless(s); break;
        case STATE_IDLE1:
            TickIdle(s, SPR_IDLE1_START, SPR_IDLE1_CYCLE, SPR_IDLE1_STOP, SPR_IDLE1_BLINK, "g_RS_Snd_Idle1", RS_IDLE1,
                     m_fIdle1BlinkPsb);
            break;
        case STATE_IDLE2:
            TickIdle(s, SPR_IDLE2_START, SPR_IDLE2_CYCLE, SPR_IDLE2_STOP, SPR_IDLE2_BLINK, "g_RS_Snd_Idle2", RS_IDLE2,
                     m_fIdle2BlinkPsb);
            break;
        default: break;
    }
    TickOverlay(s);
    CContest::OnTick(nElapsed);
}
