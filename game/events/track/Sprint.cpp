#include "game/events/track/Sprint.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/TextOutDevice.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/media/Sound.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "engine/media/TileMap.h"
#include "game/shell/Kelvadon.h"
#include "game/shell/TextFormat.h"

ENGINE_IMPLEMENT_CLASS(CSprint, CContest)

namespace {
const char* const kRunNames[CSprint::RUN_COUNT] = {"SP_Run_Start_S", "SP_Run_Start_M", "SP_Run_Stop_S",
                                                   "SP_Run_Stop_M", "SP_Run_Cycle"};
const char* const kIdleNames[CSprint::IDLE_COUNT] = {"SP_Idle1_Start", "SP_Idle1_Stop", "SP_Idle1_Cycle"};
const char* const kEndNames[CSprint::END_COUNT] = {"SP_End_Happy", "SP_End_Happy_Blink", "SP_End_Unhappy",
                                                   "SP_End_Unhappy_Blink"};
const char* const kSoundNames[CSprint::SPRINT_SOUND_COUNT] = {
    "Data/Sounds/Sprint/SP_Idle1.ogg",    "Data/Sounds/Run/RUN_Ready.ogg",  "Data/Sounds/Run/RUN_Set.ogg",
    "Data/Sounds/Run/RUN_Starter.ogg",    "Data/Sounds/Run/RUN_JumpStart.ogg", "Data/Sounds/Run/RUN_Finish.ogg",
    "Data/Sounds/Run/RUN_FStep.ogg",      "Data/Sounds/Run/RUN_FStep2.ogg"};

int Milli(float v) { return static_cast<int>(std::floor(v * 1000.0f + 0.5f)); }

void SpritePath(char* buf, size_t n, const char* szName) {
    snprintf(buf, n, "Data/Surfaces/Sprint/%s.spr", szName);
}
}  // namespace

CSprint::CSprint()
    : m_pAnim(nullptr), m_pEndAnim(nullptr), m_pShadow(nullptr), m_fFrame(0), m_fEndFrame(0), m_nWaitTime(0),
      m_nRestartTime(0), m_fReadyTime(2.0f), m_fGoTime(0), m_fIdleDelay(1.0f), m_fDistance(0), m_fSpeed(0),
      m_bMoving(0), m_bBlinking(1), m_bReadyPlayed(0), m_bSetPlayed(0), m_bEndPose(0), m_bCountdown(0),
      m_nIdleCycles(0), m_nIdleCount(0), m_nResumeState(0), m_fDistanceAdd(0), m_fDistanceFac(0), m_fFinish(0),
      m_nFinishCycles(0), m_nTrys(0), m_nTry(0), m_pBackground(nullptr), m_pGrass(nullptr), m_pTrackTiles(nullptr),
      m_pTrackMap(nullptr), m_apRun(), m_apRunShadow(), m_apIdle(), m_apEnd(), m_apSprintSounds(), m_afFps() {
    m_bShowTime = 1;
}

CSprint::~CSprint() {}

float CSprint::RandomGoTime() {
    float lo = GetVarFloat("g_SP_GoMinTime"), hi = GetVarFloat("g_SP_GoMaxTime");
    // The tuning assumes 15-bit random numbers (0 to 32767); the C library's
    // own range is far larger here, which would push the gun out for hours.
    return lo + (hi - lo) * static_cast<float>(rand() & 0x7FFF) * (1.0f / 32767.0f);
}

int CSprint::Chance(const char* szKey) {
    float p = GetVarFloat(szKey);
    if (p <= 0.0f) return 0;
    int n = static_cast<int>(5000.0f / p);
    if (n < 1) n = 1;
    return rand() % n == 0;
}

int CSprint::HasKeyDown(unsigned int nCode) {
    CInputDevice* in = GetInput();
    if (!in) return 0;
    for (auto it = in->BeginEvents(); it.IsValid(); it.Next()) {
        const CInputDevice::Event& e = it.Value();
        if (e.nType == CInputDevice::EVENT_KEYDOWN && (nCode == 0 || static_cast<unsigned>(e.nValue) == nCode))
            return 1;
    }
    return 0;
}

int CSprint::Init(CKelvadon* pGame) {
    if (!CContest::Init(pGame)) return 0;
    ReadTables("SP");
    char key[64];
    for (int l = 0; l <= LEVEL_COUNT; ++l) {
        snprintf(key, sizeof key, "g_SP_Fps%02d", l);
        m_afFps[l] = GetVarFloat(key);
    }
    ApplyTraining();
    ApplyKidsMode();
    ReadTextRows("SP");
    m_fDistanceAdd = GetVarFloat("g_SP_DistanceAdd");
    m_fDistanceFac = GetVarFloat("g_SP_DistanceFac");
    m_fFinish = GetVarFloat("g_SP_FinishDistance") - 50.0f;
    m_nTrys = static_cast<int>(GetVarFloat("g_SP_Trys"));
    m_fGoTime = RandomGoTime();
    m_fReadyTime = 2.0f;

    char path[128];
    if (pGame) pGame->DrawLoadingScreen(0.1f, 1);
    if (!(m_pGrass = LoadSurface("Data/Surfaces/Run/Grass.tga"))) return 0;
    if (!(m_pBackground = LoadSurface("Data/Surfaces/Run/Track.tga"))) return 0;
    if (pGame) pGame->DrawLoadingScreen(0.2f, 1);
    if (!(m_pTrackTiles = LoadSprite("Data/Surfaces/Sprint/SP_Track_Tiles.spr"))) return 0;
    CFileSystem* fs = GetFileSystem();
    m_pTrackMap = static_cast<CTileMap*>(
        CResource::StaticConstructResource(CTileMap::StaticGetClass(), fs, "Data/Surfaces/Sprint/SP_Track.tlm", nullptr));
    if (!m_pTrackMap) return 0;
    if (pGame) pGame->DrawLoadingScreen(0.3f, 1);
    for (int i = 0; i < RUN_COUNT; ++i) {
        SpritePath(path, sizeof path, kRunNames[i]);
        if (!(m_apRun[i] = LoadSprite(path))) return 0;
    }
    if (pGame) pGame->DrawLoadingScreen(0.4f, 1);
    for (int i = 0; i < RUN_COUNT; ++i) {
        char name[64];
        snprintf(name, sizeof name, "%s_Shad", kRunNames[i]);
        SpritePath(path, sizeof path, name);
        if (!(m_apRunShadow[i] = LoadSprite(path))) return 0;
    }
    if (pGame) pGame->DrawLoadingScreen(0.5f, 1);
    for (int i = 0; i < IDLE_COUNT; ++i) {
        SpritePath(path, sizeof path, kIdleNames[i]);
        if (!(m_apIdle[i] = LoadSprite(path))) return 0;
    }
    if (pGame) pGame->DrawLoadingScreen(0.6f, 1);
    for (int i = 0; i < END_COUNT; ++i) {
        SpritePath(path, sizeof path, kEndNames[i]);
        if (!(m_apEnd[i] = LoadSprite(path))) return 0;
    }
    m_pAnim = m_apRun[RUN_START_S];
    m_pEndAnim = nullptr;
    m_pShadow = m_apRunShadow[RUN_START_S];
    if (pGame) pGame->DrawLoadingScreen(0.7f, 1);
    if (!(m_pDisplayT = LoadSprite("Data/Surfaces/Sprint/SP_Display_T.spr"))) return 0;
    if (!(m_pKeys = LoadSprite("Data/Surfaces/Sprint/SP_Keys.spr"))) return 0;
    for (int i = 0; i < SPRINT_SOUND_COUNT; ++i) {
        if (i == SND_IDLE1 && pGame) pGame->DrawLoadingScreen(0.8f, 1);
        if (i == SND_FINISH && pGame) pGame->DrawLoadingScreen(0.9f, 1);
        if (!(m_apSprintSounds[i] = LoadSound(kSoundNames[i]))) return 0;
    }
    PlaySound(m_apSounds[SND_AMB_N], CSoundDevice::PLAY_LOOP);
    m_nAmbChannel = -1;
    return 1;
}

void CSprint::Exit() {
    ReleaseRes(m_pBackground);
    ReleaseRes(m_pGrass);
    ReleaseRes(m_pTrackTiles);
    ReleaseRes(m_pTrackMap);
    for (CSprite*& s : m_apRun) ReleaseRes(s);
    for (CSprite*& s : m_apRunShadow) ReleaseRes(s);
    for (CSprite*& s : m_apIdle) ReleaseRes(s);
    for (CSprite*& s : m_apEnd) ReleaseRes(s);
    for (CSound*& s : m_apSprintSounds) ReleaseRes(s);
    m_pAnim = m_pShadow = m_pEndAnim = nullptr;
    m_nResult = m_nClock;
    static const char* const kKeys[] = {"g_SP_GoMinTime", "g_SP_GoMaxTime", "g_SP_DistanceAdd", "g_SP_DistanceFac",
                                        "g_SP_FinishDistance"};
    for (const char* k : kKeys) m_anParams.Append(Milli(GetVarFloat(k)));
    char key[64];
    for (int k = 1; k <= LEVEL_COUNT; ++k) {
        snprintf(key, sizeof key, "g_SP_FMin%02d", k);
        m_anParams.Append(Milli(GetVarFloat(key)));
    }
    for (int l = 0; l <= LEVEL_COUNT; ++l) {
        snprintf(key, sizeof key, "g_SP_Pulse%02d", l);
        m_anParams.Append(Milli(GetVarFloat(key)));
    }
    CContest::Exit();
    // The outcome in the log, so a replayed or scripted run can be judged
    // without reading the screen.
    if (m_pGame && m_pGame->GetLog())
        m_pGame->GetLog()->Logf(CTextOutDevice::LEVEL_PROGRESS,
                                "Sprint over: state %d, time %lld us, points %u, false starts %d\n", m_nState,
                                static_cast<long long>(m_nResult), m_nScore, m_nTry);
}

CSprite* CSprint::ShadowOf(CSprite* pAnim) {
    for (int i = 0; i < RUN_COUNT; ++i)
        if (m_apRun[i] == pAnim) return m_apRunShadow[i];
    return m_pShadow;
}

void CSprint::SwitchTo(CSprite* pAnim) {
    m_pAnim = pAnim;
    m_pShadow = ShadowOf(pAnim);
    m_fFrame = 0;
}

void CSprint::Advance(float dt) {
    if (m_pAnim) m_fFrame += m_pAnim->GetFPS() * dt;
}

// An animation without frames counts as ended at once; the callers switch
// away from it, so no loop spins on it.
int CSprint::AnimEnded() const { return !m_pAnim || m_fFrame >= static_cast<float>(m_pAnim->GetFrameCount()); }

void CSprint::Countdown(float dt) {
    m_fReadyTime -= dt;
    if (m_fReadyTime <= 0) m_fGoTime -= dt;
    if (m_fReadyTime > 0) {
        if (m_fReadyTime <= 1.0f && !m_bReadyPlayed) {
            m_bReadyPlayed = 1;
            PlaySound(m_apSprintSounds[SND_READY]);
        }
    } else if (!m_bSetPlayed) {
        m_bSetPlayed = 1;
        PlaySound(m_apSprintSounds[SND_SET]);
    }
}

void CSprint::MaybeIdle() {
    if (!m_apIdle[IDLE_START] || !Chance("g_SP_IdlePsb")) return;
    m_nResumeState = m_nState;
    m_nState = STATE_IDLE;
    m_pAnim = m_apIdle[IDLE_START];
    m_fFrame = 0;
    unsigned lo = static_cast<unsigned>(GetVarFloat("g_SP_IdleMin"));
    unsigned hi = static_cast<unsigned>(GetVarFloat("g_SP_IdleMax"));
    unsigned span = hi - lo + 1u;
    m_nIdleCycles = static_cast<int>(lo + (span ? static_cast<unsigned>(rand()) % span : 0u));
    m_nIdleCount = 0;
    m_bIdle = 1;
}

void CSprint::TickRunning(float dt, float fPrev) {
    m_fFrame += dt * m_afFps[m_nLevel <= static_cast<unsigned>(LEVEL_COUNT) ? m_nLevel : static_cast<unsigned>(LEVEL_COUNT)];
    if (m_pAnim == m_apRun[RUN_CYCLE]) {
        if (IsCueCrossed(m_fFrame, fPrev, "g_SP_Snd_FStep")) PlaySound(m_apSprintSounds[SND_FSTEP]);
        if (IsCueCrossed(m_fFrame, fPrev, "g_SP_Snd_FStep2")) PlaySound(m_apSprintSounds[SND_FSTEP2]);
    }
    if (m_nLevel > 8 && !m_bAmbEPlayed) {
        m_bAmbEPlayed = 1;
        m_nAmbChannel = PlaySound(m_apSounds[SND_AMB_E]);
    }
    while (m_nState == STATE_RUNNING && AnimEnded()) {
        if (m_fDistance + 10.0f * m_fSpeed < m_fFinish) {
            if (m_pAnim == m_apRun[RUN_STOP_M]) {
                SwitchTo(m_apRun[RUN_STOP_S]);
                m_bMoving = 0;
            } else if (m_pAnim == m_apRun[RUN_STOP_S]) {
                SwitchTo(m_apRun[RUN_START_S]);
                m_nWaitTime = 0;
                m_nState = STATE_GUN;
            } else if (m_nLevel == 0) {
                SwitchTo(m_apRun[RUN_STOP_M]);
            } else if (m_pAnim == m_apRun[RUN_START_M]) {
                SwitchTo(m_apRun[RUN_CYCLE]);
            } else if (m_pAnim == m_apRun[RUN_START_S]) {
                SwitchTo(m_apRun[RUN_START_M]);
                m_bMoving = 1;
            } else if (m_pAnim == m_apRun[RUN_CYCLE] && m_pAnim->GetFrameCount() > 0) {
                m_fFrame -= static_cast<float>(m_pAnim->GetFrameCount());
            } else {
                SwitchTo(m_apRun[RUN_CYCLE]);
                if (!m_pAnim || m_pAnim->GetFrameCount() == 0) break;
            }
            continue;
        }
        if (m_pAnim == m_apRun[RUN_CYCLE] && m_nFinishCycles < static_cast<int>(GetVarFloat("g_SP_FinishRunCycles"))) {
            ++m_nFinishCycles;
            m_fFrame = 0;
            PlayRatingReaction();
        } else if (!RunOutStep(0)) {
            // Run_Stop_S ended: the result stands.
            m_nState = STATE_FINISHED;
            m_fEndFrame = 0;
            m_bEndPose = 1;
            m_fFrame = m_pAnim ? static_cast<float>(m_pAnim->GetFrameCount()) - 0.5f : 0.0f;
            m_pEndAnim = m_nScore >= static_cast<unsigned>(GetVarFloat("g_SP_ScoreHappy")) ? m_apEnd[END_HAPPY]
                                                                                           : m_apEnd[END_UNHAPPY];
        }
    }
}

void CSprint::TickFalseStart(int64_t nElapsed) {
    // Once Run_Stop_S has ended its last frame is held at count - 0.5; that
    // hold must not be advanced again, or the standing time would only grow
    // in the ticks where the held frame happened to pass the end once more.
    CSprite* pStop = m_apRun[RUN_STOP_S];
    if (pStop && m_pAnim == pStop && m_fFrame >= static_cast<float>(pStop->GetFrameCount()) - 0.5f) {
        StandAfterFalseStart(nElapsed);
        return;
    }
    Advance(static_cast<float>(nElapsed) * 0.000001f);
    while (AnimEnded()) {
        if (!RunOutStep(1)) {
            StandAfterFalseStart(nElapsed);
            break;
        }
    }
}

int CSprint::RunOutStep(int bStartMoving) {
    if (m_pAnim == m_apRun[RUN_START_S]) {
        SwitchTo(m_apRun[RUN_START_M]);
        if (bStartMoving) m_bMoving = 1;
    } else if (m_pAnim == m_apRun[RUN_START_M]) {
        SwitchTo(m_apRun[RUN_CYCLE]);
    } else if (m_pAnim == m_apRun[RUN_CYCLE]) {
        SwitchTo(m_apRun[RUN_STOP_M]);
    } else if (m_pAnim == m_apRun[RUN_STOP_M]) {
        SwitchTo(m_apRun[RUN_STOP_S]);
        m_bMoving = 0;
    } else {
        return 0;
    }
    return 1;
}

void CSprint::StandAfterFalseStart(int64_t nElapsed) {
    m_fFrame = m_pAnim ? static_cast<float>(m_pAnim->GetFrameCount()) - 0.5f : 0.0f;
    m_nRestartTime += nElapsed;
    // One key press continues, however many the tick holds: a second one
    // must not use up a second attempt.
    if (static_cast<double>(m_nRestartTime) <= GetVarFloat("g_ContestTryFinishDelay") * 1000000.0 || !HasKeyDown(0))
        return;
    ReadFMin("SP");
    ++m_nTry;
    if (m_nTry < m_nTrys) {
        m_fReadyTime = 2.0f;
        m_fGoTime = RandomGoTime();
        m_fIdleDelay = 1.0f;
        m_nState = STATE_BEFORE;
        m_nWaitTime = m_nRestartTime = 0;
        m_bReadyPlayed = m_bSetPlayed = 0;
        m_bKeyHelp = 0;
        // Back to the blocks for the next start, not standing in the stop pose.
        SwitchTo(m_apRun[RUN_START_S]);
    } else {
        m_nState = STATE_DISQUALIFIED;
        m_szDisqualifiedNote = FindText("game_jump_the_gun");
    }
}

void CSprint::TickIdle(float dt, float fPrev) {
    if (m_bCountdown) Countdown(dt);
    Advance(dt);
    if (m_pAnim == m_apIdle[IDLE_CYCLE] && IsCueCrossed(m_fFrame, fPrev, "g_SP_Snd_Idle1"))
        PlaySound(m_apSprintSounds[SND_IDLE1]);
    while (AnimEnded()) {
        if (m_pAnim == m_apIdle[IDLE_START]) {
            m_pAnim = m_apIdle[IDLE_CYCLE];
            m_fFrame = 0;
        } else if (m_pAnim == m_apIdle[IDLE_CYCLE] && m_nIdleCount < m_nIdleCycles && m_pAnim->GetFrameCount() > 0) {
            ++m_nIdleCount;
            m_fFrame -= static_cast<float>(m_pAnim->GetFrameCount());
        } else if (m_pAnim == m_apIdle[IDLE_CYCLE]) {
            m_pAnim = m_apIdle[IDLE_STOP];
            m_fFrame = 0;
        } else {
            m_nState = m_nResumeState;
            SwitchTo(m_apRun[RUN_START_S]);
            m_bIdle = 0;
            break;
        }
    }
}

void CSprint::TickBlackout() {
    m_bRunning = 0;
    // Once the sequence has played, it stays played: clearing the flag every
    // tick would let the final state flicker while the last frame is held.
    if (!m_bEndPose) m_bBlackoutDone = 0;
    m_nScore = 0;
    m_nClock = 0;
    if (m_bEndPose) return;
    while (AnimEnded() || (m_pAnim != m_apRun[RUN_CYCLE] && m_pAnim != m_apRun[RUN_STOP_M] &&
                           m_pAnim != m_apRun[RUN_STOP_S])) {
        if (m_pAnim == m_apRun[RUN_CYCLE]) {
            SwitchTo(m_apRun[RUN_STOP_M]);
        } else if (m_pAnim == m_apRun[RUN_STOP_M]) {
            SwitchTo(m_apRun[RUN_STOP_S]);
            m_bMoving = 0;
            m_fEndFrame = 0;
            m_pEndAnim = m_nScore < static_cast<unsigned>(GetVarFloat("g_SP_ScoreHappy")) ? m_apEnd[END_UNHAPPY]
                                                                                         : m_apEnd[END_HAPPY];
        } else if (m_pAnim == m_apRun[RUN_STOP_S]) {
            m_bBlackoutDone = 1;
            m_bEndPose = 1;
            m_fFrame = m_pAnim ? static_cast<float>(m_pAnim->GetFrameCount()) - 0.5f : 0.0f;
            break;
        } else {
            SwitchTo(m_apRun[RUN_STOP_M]);
            m_fEndFrame = 0;
        }
    }
}

void CSprint::OnTick(int64_t nElapsed) {
    float dt = static_cast<float>(nElapsed) * 0.000001f;
    float fPrev = m_fFrame;
    if (m_nClock >= 0 && m_nLevel == 0 && m_nState != STATE_MARKS) m_nWaitTime += nElapsed;
    if (m_bMoving) {
        m_fDistance += static_cast<float>(m_nLevel) * m_fDistanceFac + m_fDistanceAdd;
        m_fSpeed += (static_cast<float>(m_nLevel) - m_fSpeed) * 0.03f;
    }

    switch (m_nState) {
        case STATE_BEFORE:
            m_fDistance = m_fSpeed = 0;
            m_bEndPose = 0;
            m_szDisqualifiedNote = nullptr;
            if (static_cast<double>(m_nWaitTime) >= GetVarFloat("g_ContestIntroDelay") * 1000000.0 && m_nClock >= 0 &&
                HasKeyDown(KEY_UP)) {
                m_nState = STATE_MARKS;
                m_nPresses = 0;
                m_bCountdown = 1;
                m_nWaitTime = 0;
            }
            break;
        case STATE_MARKS:
            Countdown(dt);
            if (m_nPresses != 0) {
                m_nState = STATE_FALSESTART;
                m_bRunning = 0;
                SwitchTo(m_apRun[RUN_START_S]);
                m_szDisqualifiedNote = FindText("game_jump_the_gun");
                PlaySound(m_apSprintSounds[SND_JUMPSTART]);
                break;
            }
            if (m_fReadyTime <= 0 && m_fGoTime <= 0) {
                m_fReadyTime = 2.0f;
                m_fGoTime = RandomGoTime();
                m_nState = STATE_GUN;
                m_bRunning = 1;
                m_bCountdown = 0;
                m_nWaitTime = 0;
                PlaySound(m_apSprintSounds[SND_STARTER]);
                break;
            }
            if (m_fReadyTime > 0) MaybeIdle();
            break;
        case STATE_GUN:
            m_fIdleDelay -= dt;
            if (m_nWaitTime >= 10000000 && !m_bAmbAPlayed) {
                m_bAmbAPlayed = 1;
                PlaySound(m_apSounds[SND_AMB_A]);
            }
            if (m_nWaitTime >= 15000000) {
                PlaySound(m_apSounds[SND_DEFAULTED]);
                m_nState = STATE_DISQUALIFIED;
                m_bRunning = 0;
                break;
            }
            if (m_nLevel > 0) {
                m_nState = STATE_RUNNING;
                SwitchTo(m_apRun[RUN_START_S]);
                m_bAmbAPlayed = 0;
                break;
            }
            if (m_fIdleDelay < 0) MaybeIdle();
            break;
        case STATE_RUNNING:
            TickRunning(dt, fPrev);
            break;
        case STATE_FALSESTART:
            TickFalseStart(nElapsed);
            break;
        case STATE_IDLE:
            TickIdle(dt, fPrev);
            break;
        case STATE_FINISHED:
            m_bAmbEPlayed = 0;
            if (m_pAnim) {
                float hold = static_cast<float>(m_pAnim->GetFrameCount()) - 0.5f;
                if (m_fFrame < hold) {
                    m_bMoving = 0;
                    Advance(dt);
                    if (m_fFrame >= hold) {
                        m_fFrame = hold;
                        m_bEndPose = 1;
                    }
                }
            }
            break;
        case STATE_BLACKOUT:
            Advance(dt);
            TickBlackout();
            break;
        default:
            break;
    }

    if (m_bRunning && m_fDistance + 10.0f * m_fSpeed >= m_fFinish) {
        PlaySound(m_apSprintSounds[SND_FINISH]);
        m_bRunning = 0;
    }

    if (m_pEndAnim && m_bEndPose) {
        if (m_bBlinking) {
            float prevEnd = m_fEndFrame;
            m_fEndFrame += m_pEndAnim->GetFPS() * dt;
            if (IsCueCrossed(m_fEndFrame, prevEnd, "g_SP_Snd_Blink")) PlaySound(m_apSounds[SND_BLINK]);
        } else if (Chance("g_SP_EndBlinkPsb")) {
            m_bBlinking = 1;
        }
        if (m_fEndFrame >= static_cast<float>(m_pEndAnim->GetFrameCount())) {
            m_bBlinking = 0;
            m_pEndAnim = m_nScore >= static_cast<unsigned>(GetVarFloat("g_SP_ScoreHappy")) ? m_apEnd[END_HAPPY_BLINK]
                                                                                          : m_apEnd[END_UNHAPPY_BLINK];
            m_fEndFrame = 0;
        }
    }
    CContest::OnTick(nElapsed);
}

void CSprint::DrawAt(CSprite* pSprite, float fFrame, int x, int y) {
    CRenderDevice* r = GetRenderer();
    if (!r || !pSprite || pSprite->GetFrameCount() <= 0) return;
    int f = static_cast<int>(fFrame);
    // An idle animation keeps the run's shadow, which may have fewer frames.
    if (f >= pSprite->GetFrameCount()) f = pSprite->GetFrameCount() - 1;
    if (f < 0) f = 0;
    CSprite::Frame* fr = pSprite->GetFrame(static_cast<unsigned>(f));
    r->DrawSurface(x - fr->nHotSpotX, y - fr->nHotSpotY, pSprite->GetSurface(fr->nSurface),
                   CRenderDevice::DRAW_COLORKEY, &fr->rect);
}

void CSprint::OnDraw(const CApplication::Frame& frame) {
    CRenderDevice* r = GetRenderer();
    int s = static_cast<int>(m_fSpeed * 10.0f);
    if (r) {
        if (m_pBackground) r->DrawSurface(0, 65, m_pBackground, 0, nullptr);
        int m = static_cast<int>(m_fDistance) % 145;
        if (m_pGrass)
            for (int i = 0; i < 4; ++i)
                r->DrawSurface(2 * m - 940 + 290 * i, 385 - m - 145 * i, m_pGrass, CRenderDevice::DRAW_COLORKEY, nullptr);
    }
    int ax = 2 * (225 - s), ay = s + 359;
    if (m_pAnim) {
        DrawAt(m_pShadow, m_fFrame, ax, ay);
        if (r && m_pTrackMap && m_pTrackTiles)
            r->DrawTileMap(m_pTrackMap, m_pTrackTiles, static_cast<int>(2.0f * (m_fDistance - m_fFinish) + 172.0f - 460.0f),
                           static_cast<int>((m_fFinish - m_fDistance) + 230.0f), 1, 68, -34, nullptr);
        DrawAt(m_pAnim, m_fFrame, ax, ay);
    }
    if (m_pEndAnim) DrawAt(m_pEndAnim, m_fEndFrame, ax, ay);

    CFont* fMsg = GetFont(1);
    const char* text = nullptr;
    if (m_nState == STATE_FALSESTART) text = FindText("game_jump_the_gun");
    else if (m_nState == STATE_DISQUALIFIED) text = nullptr;
    else if (m_bRunning && m_nClock <= 1000000) text = FindText("game_go");
    else if (m_fReadyTime <= 0) text = FindText("game_set");
    else if (m_fReadyTime <= 1.0f) text = FindText("game_ready");
    if (text) DrawRow(fMsg, text, TXT_BONUS, 74);
    if (m_nTry > 0 && m_nState == STATE_BEFORE) {
        const char* fmt = FindText("game_try");
        if (fmt) {
            char buf[128];
            FormatText(buf, sizeof buf, fmt, "d", m_nTry + 1);
            DrawRow(fMsg, buf, TXT_TRY, 74);
        }
    }
    CContest::OnDraw(frame);
}
