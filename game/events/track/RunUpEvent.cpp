#include "game/events/track/RunUpEvent.h"

#include <cstdio>

#include "engine/core/NumberUtil.h"
#include "engine/devices/SoundDevice.h"
#include "engine/media/Sound.h"
#include "engine/media/Sprite.h"

namespace {
const char* const kRunNames[CRunUpEvent::RUN_COUNT] = {"Run_Start_S", "Run_Start_M", "Run_Stop_S", "Run_Stop_M",
                                                       "Run_Cycle"};
const char* const kShadowNames[CRunUpEvent::RUN_COUNT] = {"Run_Start_S_Shad", "Run_Start_M_Shad", "Run_Stop_S_Shad",
                                                          "Run_Stop_M_Shad", "Run_Cycle_Shad"};
const char* const kIdleNames[CRunUpEvent::IDLE_COUNT] = {"Idle1_Start", "Idle1_Stop", "Idle1_Cycle"};
const char* const kEndNames[CRunUpEvent::END_COUNT] = {"End_Happy", "End_Happy_Blink", "End_Unhappy",
                                                       "End_Unhappy_Blink"};
const char* const kRunSounds[CRunUpEvent::RUN_SOUND_COUNT] = {
    nullptr,                             "Data/Sounds/Run/RUN_Ready.ogg",     "Data/Sounds/Run/RUN_Set.ogg",
    "Data/Sounds/Run/RUN_Starter.ogg",   "Data/Sounds/Run/RUN_JumpStart.ogg", "Data/Sounds/Run/RUN_Finish.ogg",
    "Data/Sounds/Run/RUN_FStep.ogg",     "Data/Sounds/Run/RUN_FStep2.ogg"};
const int64_t kCrowdWait = 10000000;    // the crowd grows restless
const int64_t kDefaultWait = 15000000;  // the athlete is defaulted
}  // namespace

CRunUpEvent::CRunUpEvent()
    : m_States{100, 101, 102, 103, 104}, m_fFinishOffset(0), m_bWaitFromMarks(0), m_bSlowingStops(0), m_bNoGun(0),
      m_fSpeedFollow(0.03f), m_fStartDistance(0), m_nFalseStartRow(TXT_BONUS), m_szIdleSound(nullptr), m_nTrackMapX(-460),
      m_nTrackMapY(230), m_pAnim(nullptr), m_pEndAnim(nullptr), m_pShadow(nullptr), m_fFrame(0), m_fEndFrame(0),
      m_nWaitTime(0), m_nRestartTime(0), m_fReadyTime(2.0f), m_fGoTime(0), m_fIdleDelay(1.0f), m_fDistance(0),
      m_fSpeed(0), m_bMoving(0), m_bBlinking(1), m_bReadyPlayed(0), m_bSetPlayed(0), m_bEndPose(0), m_bCountdown(0),
      m_nIdleCycles(0), m_nIdleCount(0), m_nResumeState(0), m_fDistanceAdd(0), m_fDistanceFac(0), m_fFinish(0),
      m_nFinishCycles(0), m_nTrys(0), m_nTry(0), m_fMarksFrame(0), m_fSetFrame(0), m_apRun(), m_apRunShadow(), m_apIdle(), m_apEnd(), m_apRunSounds(),
      m_afFps() {}

CRunUpEvent::~CRunUpEvent() {}

const char* CRunUpEvent::Key(char* szBuf, unsigned int nSize, const char* szName) const {
    snprintf(szBuf, nSize, "g_%s_%s", m_szPrefix, szName);
    return szBuf;
}

void CRunUpEvent::DrawGoTime() {
    char key[64];
    float lo = GetVarSeconds(Key(key, sizeof key, "GoMinTime"), kMaxDelaySeconds);
    m_fGoTime = RandomBetween(lo, GetVarSeconds(Key(key, sizeof key, "GoMaxTime"), kMaxDelaySeconds));
}

int CRunUpEvent::Init(CContestHost* pGame) {
    if (!CContest::Init(pGame)) return 0;
    char key[64];
    ReadTables(m_szPrefix);
    ReadFps(m_afFps);
    ApplyTraining();
    ApplyKidsMode();
    KeepFMin();
    ReadTextRows(m_szPrefix);
    m_fDistanceAdd = GetVarFloat(Key(key, sizeof key, "DistanceAdd"));
    m_fDistanceFac = GetVarFloat(Key(key, sizeof key, "DistanceFac"));
    m_fFinish = GetVarFloat(Key(key, sizeof key, "FinishDistance")) - m_fFinishOffset;
    m_nTrys = ReadTrys();
    if (!m_bNoGun) DrawGoTime();
    m_fReadyTime = 2.0f;
    return 1;
}

int CRunUpEvent::LoadRunUpSprites(float fRun, float fShadow, float fIdle, float fEnd) {
    for (int i = 0; i < RUN_COUNT; ++i) {
        Load l(i == 0 ? fRun : -1.0f, kRunNames[i], &m_apRun[i]);
        if (!LoadResources(&l, 1)) return 0;
    }
    for (int i = 0; i < RUN_COUNT; ++i) {
        Load l(i == 0 ? fShadow : -1.0f, kShadowNames[i], &m_apRunShadow[i]);
        if (!LoadResources(&l, 1)) return 0;
    }
    for (int i = 0; i < IDLE_COUNT; ++i) {
        Load l(i == 0 ? fIdle : -1.0f, kIdleNames[i], &m_apIdle[i]);
        if (!LoadResources(&l, 1)) return 0;
    }
    for (int i = 0; i < END_COUNT; ++i) {
        Load l(i == 0 ? fEnd : -1.0f, kEndNames[i], &m_apEnd[i]);
        if (!LoadResources(&l, 1)) return 0;
    }
    m_pAnim = m_apRun[RUN_START_S];
    m_pEndAnim = nullptr;
    m_pShadow = m_apRunShadow[RUN_START_S];
    ReadStartFrames();
    return 1;
}

void CRunUpEvent::ReadStartFrames() {
    char key[64];
    int n = m_apRun[RUN_START_S] ? m_apRun[RUN_START_S]->GetFrameCount() : 0;
    int last = n > 0 ? n - 1 : 0;
    int marks = ToCoordinate(GetVarFloat(Key(key, sizeof key, "MarksFrame")), 0, last);
    int set = ToCoordinate(GetVarFloat(Key(key, sizeof key, "SetFrame")), 0, last);
    // The hips come up from the marks pose, never back down to it.
    if (set < marks) {
        LogWarning("%s is below the marks frame %d; %d is used.\n", Key(key, sizeof key, "SetFrame"), marks, marks);
        set = marks;
    }
    m_fMarksFrame = static_cast<float>(marks);
    m_fSetFrame = static_cast<float>(set);
}

// On the marks the athlete crouches into the blocks (up to the marks frame)
// and at "Set" raises his hips (up to the set frame), then holds still.
void CRunUpEvent::MoveToStartPose(float dt) {
    if (m_pAnim != m_apRun[RUN_START_S]) return;
    float target = m_fReadyTime > 0 ? m_fMarksFrame : m_fSetFrame;
    if (m_fFrame < target) {
        Advance(dt);
        if (m_fFrame > target) m_fFrame = target;
    }
}

int CRunUpEvent::LoadRunUpSounds(float fFirst, float fFinish) {
    for (int i = 0; i < RUN_SOUND_COUNT; ++i) {
        // Without a gun there are no start calls and no finish line.
        if (m_bNoGun && i >= SND_READY && i <= SND_FINISH) continue;
        const char* name = i == SND_IDLE1 ? m_szIdleSound : kRunSounds[i];
        Load l(i == SND_IDLE1 ? fFirst : i == SND_FINISH ? fFinish : -1.0f, name, &m_apRunSounds[i]);
        if (!LoadResources(&l, 1)) return 0;
    }
    return 1;
}

void CRunUpEvent::Exit() {
    // The aliases point into the owned sprites, which the base releases.
    m_pAnim = m_pShadow = m_pEndAnim = nullptr;
    CContest::Exit();
}

CSprite* CRunUpEvent::ShadowOf(CSprite* pAnim) {
    for (int i = 0; i < RUN_COUNT; ++i)
        if (m_apRun[i] == pAnim) return m_apRunShadow[i];
    return m_pShadow;
}

void CRunUpEvent::SwitchTo(CSprite* pAnim) {
    m_pAnim = pAnim;
    m_pShadow = ShadowOf(pAnim);
    m_fFrame = 0;
    // Standing still is standing still, whichever way the athlete got there.
    if (pAnim && pAnim == m_apRun[RUN_STOP_S]) m_bMoving = 0;
}

void CRunUpEvent::Advance(float dt) {
    if (m_pAnim) m_fFrame += m_pAnim->GetFPS() * dt;
}

// An animation without frames counts as ended at once; the callers switch
// away from it, so no loop spins on it.
int CRunUpEvent::AnimEnded() const {
    return !m_pAnim || m_fFrame >= static_cast<float>(m_pAnim->GetFrameCount());
}

int CRunUpEvent::IsHappy() const {
    char key[64];
    float fHappy = const_cast<CRunUpEvent*>(this)->GetVarFloat(Key(key, sizeof key, "ScoreHappy"));
    return static_cast<double>(m_nScore) >= static_cast<double>(fHappy);
}

void CRunUpEvent::CountWait(int64_t nElapsed) {
    // Only the player's own waiting counts: not the countdown before the
    // gun and not an idle animation the game chose.
    if (m_nClock < 0 || m_nLevel != 0 || m_bIdle || m_bCountdown) return;
    if (!m_bWaitFromMarks && m_nState == m_States.nMarks) return;
    m_nWaitTime += nElapsed;
}

void CRunUpEvent::Countdown(float dt) {
    m_fReadyTime -= dt;
    if (m_fReadyTime <= 0) m_fGoTime -= dt;
    if (m_fReadyTime > 0) {
        if (m_fReadyTime <= 1.0f && !m_bReadyPlayed) {
            m_bReadyPlayed = 1;
            PlaySound(m_apRunSounds[SND_READY]);
        }
    } else if (!m_bSetPlayed) {
        m_bSetPlayed = 1;
        PlaySound(m_apRunSounds[SND_SET]);
    }
}

void CRunUpEvent::MaybeIdle() {
    char key[64];
    if (!m_apIdle[IDLE_START] || !Chance(Key(key, sizeof key, "IdlePsb"))) return;
    m_nResumeState = m_nState;
    m_nState = m_States.nIdle;
    m_pAnim = m_apIdle[IDLE_START];
    m_fFrame = 0;
    m_nIdleCycles = RandomIdleLoops();
    m_nIdleCount = 0;
    m_bIdle = 1;
}

// "Ready" is due while an idle animation plays: the athlete goes back to his
// position at once, and the call waits until he is there.
void CRunUpEvent::CutIdleShort() {
    if (m_pAnim == m_apIdle[IDLE_START] || m_pAnim == m_apIdle[IDLE_CYCLE]) {
        m_pAnim = m_apIdle[IDLE_STOP];
        m_fFrame = 0;
    }
}

void CRunUpEvent::TickIntro() {
    m_fDistance = m_fStartDistance;
    m_fSpeed = 0;
    m_bEndPose = 0;
    m_szDisqualifiedNote = nullptr;
    if (static_cast<double>(m_nWaitTime) < GetVarSeconds("g_ContestIntroDelay", kMaxDelaySeconds) * 1000000.0 ||
        m_nClock < 0 ||
        !HasKeyDown(KEY_UP))
        return;
    m_nPresses = 0;
    m_nWaitTime = 0;
    if (m_bNoGun) {
        m_nState = m_States.nGun;
        m_bRunning = 1;
        m_bKeyHelp = 0;
    } else {
        m_nState = m_States.nMarks;
        m_bCountdown = 1;
    }
}

void CRunUpEvent::TickMarks(float dt) {
    Countdown(dt);
    MoveToStartPose(dt);
    if (m_nPresses != 0) {
        m_nState = m_States.nFalseStart;
        m_bRunning = 0;
        m_bCountdown = 0;
        // The run-out goes on from the pose in the blocks, not from standing.
        if (m_pAnim != m_apRun[RUN_START_S]) SwitchTo(m_apRun[RUN_START_S]);
        if (m_fFrame < m_fSetFrame) m_fFrame = m_fSetFrame;
        m_szDisqualifiedNote = FindText("game_jump_the_gun");
        PlaySound(m_apRunSounds[SND_JUMPSTART]);
        return;
    }
    if (m_fReadyTime <= 0 && m_fGoTime <= 0) {
        m_fReadyTime = 2.0f;
        DrawGoTime();
        m_nState = m_States.nGun;
        m_bRunning = 1;
        m_bCountdown = 0;
        if (!m_bWaitFromMarks) m_nWaitTime = 0;
        PlaySound(m_apRunSounds[SND_STARTER]);
        return;
    }
    // Once "Ready" is called the athlete stays in position: an idle may
    // start only before it.
    if (m_fReadyTime > 1.0f) MaybeIdle();
}

void CRunUpEvent::OnStandingTooLong() {
    PlaySound(m_apSounds[SND_DEFAULTED]);
    m_nState = STATE_DISQUALIFIED;
    m_bRunning = 0;
}

void CRunUpEvent::TickGun(float dt) {
    m_fIdleDelay -= dt;
    if (m_nWaitTime >= kCrowdWait && !m_bAmbAPlayed) {
        m_bAmbAPlayed = 1;
        StopExcitedCrowd();
        PlaySound(m_apSounds[SND_AMB_A]);
    }
    // A player who has got going is not defaulted in the same tick.
    if (m_nLevel > 0) {
        m_nState = m_States.nRunning;
        // Out of the blocks from the set pose, not from standing.
        float from = m_pAnim == m_apRun[RUN_START_S] ? m_fFrame : 0.0f;
        SwitchTo(m_apRun[RUN_START_S]);
        m_fFrame = from;
        m_bAmbAPlayed = 0;
        if (m_bWaitFromMarks) m_nWaitTime = 0;
        return;
    }
    if (m_nWaitTime >= kDefaultWait) {
        OnStandingTooLong();
        return;
    }
    if (m_fIdleDelay < 0) MaybeIdle();
}

void CRunUpEvent::TickPastFinish() {
    // Each event may set its own run-out; without one (or with a value not
    // above 0) it runs the sprint's.
    char key[64];
    float cycles = GetVarFloat(Key(key, sizeof key, "FinishRunCycles"));
    if (!(cycles > 0.0f)) cycles = GetVarFloat("g_SP_FinishRunCycles");
    if (m_pAnim == m_apRun[RUN_CYCLE] && m_nFinishCycles < EngineFloatToInt(cycles)) {
        ++m_nFinishCycles;
        m_fFrame = 0;
        PlayRatingReaction();
    } else if (!RunOutStep(0)) {
        EnterEndPose();
    }
}

void CRunUpEvent::EnterEndPose() {
    m_nState = STATE_FINISHED;
    m_fEndFrame = 0;
    m_bEndPose = 1;
    m_fFrame = m_pAnim ? static_cast<float>(m_pAnim->GetFrameCount()) - 0.5f : 0.0f;
    m_pEndAnim = IsHappy() ? m_apEnd[END_HAPPY] : m_apEnd[END_UNHAPPY];
}

void CRunUpEvent::TickRunning(float dt, float fPrev) {
    char key[64];
    m_fFrame += dt * m_afFps[m_nLevel <= static_cast<unsigned>(LEVEL_COUNT) ? m_nLevel : static_cast<unsigned>(LEVEL_COUNT)];
    if (m_pAnim == m_apRun[RUN_CYCLE]) {
        int n = m_pAnim->GetFrameCount();
        if (IsLoopCueCrossed(m_fFrame, fPrev, Key(key, sizeof key, "Snd_FStep"), n))
            PlaySound(m_apRunSounds[SND_FSTEP]);
        if (IsLoopCueCrossed(m_fFrame, fPrev, Key(key, sizeof key, "Snd_FStep2"), n))
            PlaySound(m_apRunSounds[SND_FSTEP2]);
    }
    if (m_nLevel > 8 && !m_bAmbEPlayed) {
        m_bAmbEPlayed = 1;
        StopExcitedCrowd();
        m_nAmbChannel = PlaySound(m_apSounds[SND_AMB_E]);
    }
    while (m_nState == m_States.nRunning && AnimEnded()) {
        if (LookAhead() >= m_fFinish) {
            TickPastFinish();
            continue;
        }
        if (m_pAnim == m_apRun[RUN_STOP_M]) {
            SwitchTo(m_apRun[RUN_STOP_S]);
        } else if (m_pAnim == m_apRun[RUN_STOP_S]) {
            SwitchTo(m_apRun[RUN_START_S]);
            m_nWaitTime = 0;
            m_nState = m_States.nGun;
            if (m_bSlowingStops) m_bMoving = 0;
        } else if (m_nLevel == 0) {
            SwitchTo(m_apRun[RUN_STOP_M]);
            if (m_bSlowingStops) m_bMoving = 0;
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
    }
}

void CRunUpEvent::TickFalseStart(int64_t nElapsed) {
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

int CRunUpEvent::RunOutStep(int bStartMoving) {
    if (m_pAnim == m_apRun[RUN_START_S]) {
        SwitchTo(m_apRun[RUN_START_M]);
        if (bStartMoving) m_bMoving = 1;
    } else if (m_pAnim == m_apRun[RUN_START_M]) {
        SwitchTo(m_apRun[RUN_CYCLE]);
    } else if (m_pAnim == m_apRun[RUN_CYCLE]) {
        SwitchTo(m_apRun[RUN_STOP_M]);
    } else if (m_pAnim == m_apRun[RUN_STOP_M]) {
        SwitchTo(m_apRun[RUN_STOP_S]);
    } else {
        return 0;
    }
    return 1;
}

void CRunUpEvent::StandAfterFalseStart(int64_t nElapsed) {
    m_fFrame = m_pAnim ? static_cast<float>(m_pAnim->GetFrameCount()) - 0.5f : 0.0f;
    m_nRestartTime += nElapsed;
    // One key press continues, however many the tick holds: a second one
    // must not use up a second attempt.
    if (static_cast<double>(m_nRestartTime) <= GetVarSeconds("g_ContestTryFinishDelay", kMaxDelaySeconds) * 1000000.0 || !HasKeyDown(0))
        return;
    ResetForNextAttempt();
    ++m_nTry;
    if (m_nTry < m_nTrys) {
        m_fReadyTime = 2.0f;
        DrawGoTime();
        m_fIdleDelay = 1.0f;
        m_nState = STATE_BEFORE;
        m_nWaitTime = m_nRestartTime = 0;
        m_bReadyPlayed = m_bSetPlayed = 0;
        m_bKeyHelp = 0;
        // Back to the blocks for the next start, not standing in the stop pose.
        SwitchTo(m_apRun[RUN_START_S]);
        OnNewAttempt();
    } else {
        m_nState = STATE_DISQUALIFIED;
        m_szDisqualifiedNote = FindText("game_jump_the_gun");
    }
}

void CRunUpEvent::TickIdle(float dt, float fPrev) {
    char key[64];
    if (m_bCountdown) {
        // The countdown stops at the "Ready" call until the athlete is back
        // in position (idles start on the marks only before that call).
        m_fReadyTime -= dt;
        if (m_fReadyTime <= 1.0f) {
            m_fReadyTime = 1.0f;
            CutIdleShort();
        }
    }
    Advance(dt);
    if (m_pAnim == m_apIdle[IDLE_CYCLE] &&
        IsLoopCueCrossed(m_fFrame, fPrev, Key(key, sizeof key, "Snd_Idle1"), m_pAnim->GetFrameCount()))
        PlaySound(m_apRunSounds[SND_IDLE1]);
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
            // Back in the blocks: kneeling before "Set", hips up after it.
            m_fFrame = m_nState == m_States.nMarks && m_fReadyTime > 0 ? m_fMarksFrame : m_fSetFrame;
            m_bIdle = 0;
            break;
        }
    }
}

void CRunUpEvent::TickFinished(float dt) {
    m_bAmbEPlayed = 0;
    if (!m_pAnim) return;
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

void CRunUpEvent::TickBlackout() {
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
            m_fEndFrame = 0;
            m_pEndAnim = IsHappy() ? m_apEnd[END_HAPPY] : m_apEnd[END_UNHAPPY];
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

void CRunUpEvent::TickEndPose(float dt) {
    if (!m_pEndAnim || !m_bEndPose) return;
    char key[64];
    if (m_bBlinking) {
        float prevEnd = m_fEndFrame;
        m_fEndFrame += m_pEndAnim->GetFPS() * dt;
        if (IsCueCrossed(m_fEndFrame, prevEnd, Key(key, sizeof key, "Snd_Blink"))) PlaySound(m_apSounds[SND_BLINK]);
    } else if (Chance(Key(key, sizeof key, "EndBlinkPsb"))) {
        m_bBlinking = 1;
    }
    if (m_fEndFrame >= static_cast<float>(m_pEndAnim->GetFrameCount())) {
        m_bBlinking = 0;
        m_pEndAnim = IsHappy() ? m_apEnd[END_HAPPY_BLINK] : m_apEnd[END_UNHAPPY_BLINK];
        m_fEndFrame = 0;
    }
}

void CRunUpEvent::TickEventState(int64_t, float, float) {}

void CRunUpEvent::MoveAlongTrack() {
    if (!m_bMoving) return;
    m_fDistance += static_cast<float>(m_nLevel) * m_fDistanceFac + m_fDistanceAdd;
    m_fSpeed += (static_cast<float>(m_nLevel) - m_fSpeed) * m_fSpeedFollow;
}

void CRunUpEvent::TickBlackoutState(float dt) {
    Advance(dt);
    TickBlackout();
}

void CRunUpEvent::OnTick(int64_t nElapsed) {
    float dt = static_cast<float>(nElapsed) * 0.000001f;
    float fPrev = m_fFrame;
    CountWait(nElapsed);
    MoveAlongTrack();

    int s = m_nState;
    if (s == STATE_BEFORE) TickIntro();
    else if (s == m_States.nMarks) TickMarks(dt);
    else if (s == m_States.nGun) TickGun(dt);
    else if (s == m_States.nRunning) TickRunning(dt, fPrev);
    else if (s == m_States.nFalseStart) TickFalseStart(nElapsed);
    else if (s == m_States.nIdle) TickIdle(dt, fPrev);
    else if (s == STATE_FINISHED) TickFinished(dt);
    else if (s == STATE_BLACKOUT) {
        TickBlackoutState(dt);
    } else {
        TickEventState(nElapsed, dt, fPrev);
    }

    if (!m_bNoGun && m_bRunning && LookAhead() >= m_fFinish) {
        PlaySound(m_apRunSounds[SND_FINISH]);
        m_bRunning = 0;
    }
    TickAlongTrack(nElapsed, dt);
    TickEndPose(dt);
    // Crouched in the blocks after the gun, the athlete has not yet moved.
    m_bPulseHeld = m_nState == m_States.nGun && !m_bMoving && m_fDistance == 0.0f;
    CContest::OnTick(nElapsed);
}
