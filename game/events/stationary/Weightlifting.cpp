#include "game/events/stationary/Weightlifting.h"

#include <cstdio>

#include "engine/devices/RenderDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/media/Sprite.h"
#include "game/contest/SportTable.h"
#include "game/contest/TextFormat.h"

ENGINE_IMPLEMENT_CLASS(CWeightlifting, CContest)

namespace {
const int64_t kCrowdWait = 10000000;    // the crowd grows restless
const int64_t kDefaultWait = 15000000;  // the lifter is defaulted
const char* const kCycleKeys[] = {"g_WL_Snd_Red_Cycles", "g_WL_Snd_Yellow_Cycles", "g_WL_Snd_Green_Cycles"};
}  // namespace

CWeightlifting::CWeightlifting()
    : m_pAnim(nullptr), m_pOverlay(nullptr), m_fAnimPos(0), m_fOverlayPos(0), m_nRedCycles(0), m_nYellowCycles(0),
      m_nGreenCycles(0), m_nStandingTime(0), m_bDropSoundPlayed(0), m_bStopSoundPlayed(0), m_bOverlayPlaying(1),
      m_pBackground(nullptr), m_apAnims(), m_apLiftSounds(), m_afFps(), m_nPhaseReached(PHASE_NONE), m_nPeakLevel(0),
      m_bFailed(0), m_nWeightRow(150) {
    m_nSport = CSportTable::SPORT_WEIGHT;
    m_bShowTime = 1;
    // A dropped bar is final at once: the score is taken away as it falls.
    m_bVerdictDone = 1;
    m_nVerdict = VERDICT_DROPPED;
    // Every blackout plays the put-down first; until it has, state 2 is not
    // final (not even in the tick the blackout begins).
    m_bBlackoutDone = 0;
}

CWeightlifting::~CWeightlifting() {}

int CWeightlifting::Init(CContestHost* pGame) {
    if (!CContest::Init(pGame)) return 0;
    ReadTables(m_szPrefix);
    ReadFps(m_afFps);
    ApplyTraining();
    ApplyKidsMode();
    KeepFMin();
    ReadTextRows(m_szPrefix);
    ReadMaxTime();
    m_nWeightRow = ToCoordinate(GetVarFloat("g_WL_TxtYWeight"), 0, 600);
    for (const char* key : kCycleKeys)
        if (!(GetVarFloat(key) >= 1.0f)) LogWarning("%s is %g; the sound never plays.\n", key, static_cast<double>(GetVarFloat(key)));

    const Load aFiles[] = {{0.1f, "Backgrd", &m_pBackground},
                           {0.2f, "Prolog", &m_apAnims[ANIM_PROLOG]},
                           {-1.0f, "Start", &m_apAnims[ANIM_START]},
                           {0.3f, "Red_Cycle", &m_apAnims[ANIM_RED]},
                           {-1.0f, "Green_Cycle", &m_apAnims[ANIM_GREEN]},
                           {-1.0f, "Yellow_Cycle", &m_apAnims[ANIM_YELLOW]},
                           {0.4f, "Drop", &m_apAnims[ANIM_DROP]},
                           {-1.0f, "Stop", &m_apAnims[ANIM_STOP]},
                           {0.5f, "Trans1", &m_apAnims[ANIM_TRANS1]},
                           {-1.0f, "Trans2", &m_apAnims[ANIM_TRANS2]},
                           {0.6f, "Idle_Blink", &m_apAnims[ANIM_BLINK]},
                           {-1.0f, "Idle_Blink2", &m_apAnims[ANIM_BLINK2]},
                           {0.8f, "Red", &m_apLiftSounds[SND_RED]},
                           {-1.0f, "Green", &m_apLiftSounds[SND_GREEN]},
                           {-1.0f, "Yellow", &m_apLiftSounds[SND_YELLOW]},
                           {-1.0f, "Trans1", &m_apLiftSounds[SND_TRANS1]},
                           {0.9f, "Trans2", &m_apLiftSounds[SND_TRANS2]},
                           {-1.0f, "Drop", &m_apLiftSounds[SND_DROP]},
                           {-1.0f, "Drop_Dumbbell", &m_apLiftSounds[SND_DUMBBELL]},
                           {-1.0f, "Drop_Dumbbell2", &m_apLiftSounds[SND_DUMBBELL2]}};
    if (!LoadResources(aFiles, 12)) return 0;
    ShowProgress(0.7f);
    if (!LoadDisplaySprites()) return 0;
    if (!LoadResources(aFiles + 12, sizeof aFiles / sizeof aFiles[0] - 12)) return 0;
    const struct {
        const char* szKey;
        int nAnim;
    } aCues[] = {{"g_WL_Snd_Blink", ANIM_BLINK}, {"g_WL_Snd_Blink2", ANIM_BLINK2}};
    for (const auto& c : aCues) {
        CSprite* s = m_apAnims[c.nAnim];
        const char* key = c.szKey;
        float v = GetVarFloat(key);
        if (!(v >= 0.0f && v < static_cast<float>(s->GetFrameCount())))
            LogWarning("%s is %g, outside the blink's %d frames; the blink is silent.\n", key, static_cast<double>(v),
                       s->GetFrameCount());
    }
    SwitchTo(ANIM_PROLOG);
    PlaySound(m_apSounds[SND_AMB_N], CSoundDevice::PLAY_LOOP);
    m_nAmbChannel = -1;
    return 1;
}

void CWeightlifting::Exit() {
    m_pAnim = m_pOverlay = nullptr;
    // Only a completed lift has a time; every other end (a drop, a default,
    // a blackout, giving up with Escape) has none.
    m_nResult = m_nState == STATE_FINISHED && !m_bFailed ? m_nClock : 0;
    static const Tuning kTuning[] = {{"FMin%02d", 1000.0f, 1, LEVEL_COUNT}, {"Pulse%02d", 1000.0f, 0, LEVEL_COUNT}};
    AppendTuning(kTuning, sizeof kTuning / sizeof kTuning[0]);
    int weight = GetWeight();
    CContest::Exit();
    LogOutcome("Weightlifting", "time", " us", "kg", weight);
}

int CWeightlifting::GetWeight() {
    if (m_bFailed || m_nState == STATE_BLACKOUT || m_nState == STATE_DISQUALIFIED) return 0;
    float w = 0.0f;
    if (m_nPhaseReached == PHASE_RED) w = GetVarFloat("g_WL_Weight_Red");
    else if (m_nPhaseReached == PHASE_YELLOW) w = GetVarFloat("g_WL_Weight_Yellow");
    else if (m_nPhaseReached == PHASE_GREEN) {
        w = GetVarFloat("g_WL_Weight_Green");
        if (m_nPeakLevel > 9) w += static_cast<float>(m_nPeakLevel - 9) * GetVarFloat("g_WL_Weight_Level");
    }
    return ToCoordinate(w, 0, 9999);
}

void CWeightlifting::SwitchTo(int nAnim) {
    m_pAnim = m_apAnims[nAnim];
    m_fAnimPos = 0.0f;
}

int CWeightlifting::AnimFrames() const { return m_pAnim ? m_pAnim->GetFrameCount() : 0; }

int CWeightlifting::Advance(float dt, float fFps) {
    if (AnimFrames() <= 0) return 1;
    m_fAnimPos += dt * (fFps < 0.0f ? m_pAnim->GetFPS() : fFps);
    return m_fAnimPos >= static_cast<float>(AnimFrames());
}

void CWeightlifting::HoldLastFrame() { m_fAnimPos = AnimFrames() > 0 ? static_cast<float>(AnimFrames()) - 0.5f : 0.0f; }

float CWeightlifting::LevelFps() const {
    return m_afFps[m_nLevel <= static_cast<unsigned>(LEVEL_COUNT) ? m_nLevel : static_cast<unsigned>(LEVEL_COUNT)];
}

void CWeightlifting::PlayLift(int nSound) { PlaySound(m_apLiftSounds[nSound]); }

void CWeightlifting::PhaseSound(const char* szKey, int nCycles, int nSound) {
    // A count of 0 (or a missing key) would divide by zero.
    float every = GetVarFloat(szKey);
    if (!(every >= 1.0f) || every > 1000000.0f) return;
    if (nCycles % static_cast<int>(every) == 0) PlayLift(nSound);
}

void CWeightlifting::TryBlink(int nAnim, const char* szPsb) {
    if (m_pOverlay || !Chance(szPsb)) return;
    m_pOverlay = m_apAnims[nAnim];
    m_fOverlayPos = 0.0f;
    // Being assigned is the blink's chance: it starts at once.
    m_bOverlayPlaying = 1;
}

void CWeightlifting::DropBar() {
    m_nState = STATE_VERDICT;
    SwitchTo(ANIM_STOP);
    m_pOverlay = nullptr;
    m_bRunning = 0;
    m_bFailed = 1;
    // The points go with the bar, before the crowd reacts to them, so the
    // crowd groans and leaving early cannot keep the rhythm points.
    m_nScore = 0;
    m_szVerdictNote = nullptr;
    PlayLift(SND_DUMBBELL2);
    PlayRatingReaction();
}

void CWeightlifting::TickReady(float dt) {
    if (Advance(dt) && AnimFrames() > 0) m_fAnimPos -= static_cast<float>(AnimFrames());
    TryBlink(ANIM_BLINK, "g_WL_BlinkPsb");
    if (m_nLevel > 0) {
        // A lifter who has got going is not defaulted in the same tick.
        m_nState = STATE_RED;
        SwitchTo(ANIM_RED);
        m_pOverlay = nullptr;
        PlayLift(SND_RED);
        m_nRedCycles = m_nYellowCycles = m_nGreenCycles = 0;
        m_nStandingTime = 0;
        m_nPhaseReached = PHASE_RED;
        return;
    }
    if (m_nStandingTime > kCrowdWait && !m_bAmbAPlayed) {
        m_bAmbAPlayed = 1;
        PlaySound(m_apSounds[SND_AMB_A]);
    }
    if (m_nStandingTime > kDefaultWait || HasReachedMaxTime()) {
        PlaySound(m_apSounds[SND_DEFAULTED]);
        m_bRunning = 0;
        m_bFailed = 1;
        m_nState = STATE_DISQUALIFIED;
    }
}

void CWeightlifting::TickBlackout(float dt) {
    m_bRunning = 0;
    m_nScore = 0;
    m_nClock = 0;
    m_bFailed = 1;
    m_pOverlay = nullptr;
    // Once the sequence has played it stays played: the held frame must not
    // make the state final and not final by turns.
    if (m_bBlackoutDone) {
        HoldLastFrame();
        return;
    }
    CSprite* pDrop = m_apAnims[ANIM_DROP];
    CSprite* pStop = m_apAnims[ANIM_STOP];
    if (m_pAnim == pDrop || m_pAnim == pStop) {
        if (!Advance(dt)) return;
        if (m_pAnim == pDrop && !m_bDropSoundPlayed) {
            m_bDropSoundPlayed = 1;
            PlayLift(SND_DUMBBELL);
        } else if (m_pAnim == pStop && !m_bStopSoundPlayed) {
            m_bStopSoundPlayed = 1;
            PlayLift(SND_DUMBBELL2);
        }
        m_bBlackoutDone = 1;
        HoldLastFrame();
        return;
    }
    if (!Advance(dt)) return;
    // A bar overhead comes down in front; any other is put down where it is.
    bool overhead = m_pAnim == m_apAnims[ANIM_TRANS2] || m_pAnim == m_apAnims[ANIM_GREEN];
    if (overhead && m_nLevel > 8) {
        PlaySound(m_apSounds[SND_AMB_S]);
        PlayLift(SND_DROP);
    }
    SwitchTo(overhead ? ANIM_DROP : ANIM_STOP);
}

void CWeightlifting::TickOverlay(float dt) {
    if (!m_pOverlay) return;
    bool second = m_pOverlay == m_apAnims[ANIM_BLINK2];
    if (m_bOverlayPlaying) {
        float prev = m_fOverlayPos;
        m_fOverlayPos += dt * m_pOverlay->GetFPS();
        if (IsCueCrossed(m_fOverlayPos, prev, second ? "g_WL_Snd_Blink2" : "g_WL_Snd_Blink"))
            PlaySound(m_apSounds[SND_BLINK]);
    } else if (Chance(second ? "g_WL_Blink2Psb" : "g_WL_BlinkPsb")) {
        m_bOverlayPlaying = 1;
    }
    if (m_fOverlayPos >= static_cast<float>(m_pOverlay->GetFrameCount())) {
        m_bOverlayPlaying = 0;
        m_fOverlayPos = 0.0f;
    }
}

void CWeightlifting::OnTick(int64_t nElapsed) {
    float dt = static_cast<float>(nElapsed) * 0.000001f;
    if (m_nClock >= 0 && m_nLevel == 0) m_nStandingTime += nElapsed;
    switch (m_nState) {
        case STATE_BEFORE:
            if (static_cast<double>(m_nStandingTime) >
                    GetVarSeconds("g_ContestIntroDelay", kMaxDelaySeconds) * 1000000.0 &&
                HasKeyDown(KEY_UP)) {
                m_nState = STATE_PROLOG;
                m_nStandingTime = 0;
                SwitchTo(ANIM_PROLOG);
            }
            break;
        case STATE_PROLOG:
            if (Advance(dt)) {
                m_pOverlay = m_apAnims[ANIM_BLINK];
                m_fOverlayPos = 0.0f;
                m_nState = STATE_READY;
                SwitchTo(ANIM_START);
                // Presses while stepping up are not a rate to start from.
                m_nPresses = 0;
                m_bRunning = 1;
                m_bKeyHelp = 0;
            }
            break;
        case STATE_READY:
            TickReady(dt);
            break;
        case STATE_RED:
            if (HasReachedMaxTime()) {
                DropBar();
                break;
            }
            while (m_nState == STATE_RED && Advance(dt, LevelFps()) && AnimFrames() > 0) {
                dt = 0.0f;
                m_fAnimPos -= static_cast<float>(AnimFrames());
                ++m_nRedCycles;
                if (m_nLevel > 4) {
                    m_nState = STATE_TO_CHEST;
                    SwitchTo(ANIM_TRANS1);
                    PlayLift(SND_TRANS1);
                } else if (m_nLevel == 0) {
                    m_nState = STATE_GIVE_UP;
                    SwitchTo(ANIM_STOP);
                    m_bRunning = 0;
                } else {
                    PhaseSound(kCycleKeys[0], m_nRedCycles, SND_RED);
                }
            }
            break;
        case STATE_TO_CHEST:
            if (Advance(dt)) {
                m_nState = STATE_YELLOW;
                SwitchTo(ANIM_YELLOW);
                PlayLift(SND_YELLOW);
                m_nRedCycles = m_nYellowCycles = m_nGreenCycles = 0;
                m_nPhaseReached = PHASE_YELLOW;
            }
            break;
        case STATE_YELLOW:
            if (HasReachedMaxTime()) {
                DropBar();
                break;
            }
            while (m_nState == STATE_YELLOW && Advance(dt, LevelFps()) && AnimFrames() > 0) {
                dt = 0.0f;
                m_fAnimPos -= static_cast<float>(AnimFrames());
                ++m_nYellowCycles;
                if (m_nLevel > 8) {
                    m_nState = STATE_OVERHEAD;
                    SwitchTo(ANIM_TRANS2);
                    if (!m_bAmbEPlayed) {
                        m_bAmbEPlayed = 1;
                        m_nAmbChannel = PlaySound(m_apSounds[SND_AMB_E]);
                    }
                    PlayLift(SND_TRANS2);
                } else if (m_nLevel <= 4) {
                    DropBar();
                } else {
                    PhaseSound(kCycleKeys[1], m_nYellowCycles, SND_YELLOW);
                }
            }
            break;
        case STATE_OVERHEAD:
            if (m_nLevel > m_nPeakLevel) m_nPeakLevel = m_nLevel;
            if (Advance(dt)) {
                m_nState = STATE_GREEN;
                SwitchTo(ANIM_GREEN);
                PlayLift(SND_GREEN);
                m_nRedCycles = m_nYellowCycles = m_nGreenCycles = 0;
                m_nPhaseReached = PHASE_GREEN;
            }
            break;
        case STATE_GREEN: {
            if (m_nLevel > m_nPeakLevel) m_nPeakLevel = m_nLevel;
            // Below level 9 the lift is over: the level and the clock stand.
            // So does a lift that has been overhead for the longest time.
            bool over = m_nLevel <= 8 || HasReachedMaxTime();
            if (over) m_bRunning = 0;
            while (m_nState == STATE_GREEN && Advance(dt, LevelFps()) && AnimFrames() > 0) {
                dt = 0.0f;
                m_fAnimPos -= static_cast<float>(AnimFrames());
                ++m_nGreenCycles;
                if (over) {
                    m_nState = STATE_PUT_DOWN;
                    SwitchTo(ANIM_DROP);
                    PlaySound(m_apSounds[SND_AMB_S]);
                    PlayLift(SND_DROP);
                } else {
                    PhaseSound(kCycleKeys[2], m_nGreenCycles, SND_GREEN);
                }
            }
            break;
        }
        case STATE_PUT_DOWN:
            if (Advance(dt)) {
                m_pOverlay = nullptr;
                m_nState = STATE_FINISHED;
                HoldLastFrame();
                PlayLift(SND_DUMBBELL);
                PlayRatingReaction();
            }
            break;
        case STATE_GIVE_UP:
            if (Advance(dt)) {
                m_nState = STATE_READY;
                SwitchTo(ANIM_START);
                m_pOverlay = nullptr;
                m_bRunning = 1;
                // The wait for the next try starts when he stands ready again.
                m_nStandingTime = 0;
            }
            break;
        case STATE_VERDICT:
            if (m_fAnimPos < static_cast<float>(AnimFrames()) - 0.5f) {
                if (Advance(dt)) HoldLastFrame();
            } else {
                // Blinks only on the pose they were drawn for, once the bar is down.
                TryBlink(ANIM_BLINK, "g_WL_BlinkPsb");
            }
            break;
        case STATE_FINISHED:
            TryBlink(ANIM_BLINK2, "g_WL_Blink2Psb");
            break;
        case STATE_BLACKOUT:
            TickBlackout(dt);
            break;
        default:
            break;
    }
    TickOverlay(dt);
    CContest::OnTick(nElapsed);
}

void CWeightlifting::OnDraw(const CApplication::Frame& frame) {
    if (CRenderDevice* r = GetRenderer())
        if (m_pBackground) r->DrawSurface(0, 65, m_pBackground, 0, nullptr);
    DrawFrame(m_pAnim, m_fAnimPos, ANCHOR_X, ANCHOR_Y);
    if (m_pOverlay) DrawFrame(m_pOverlay, m_fOverlayPos, ANCHOR_X, ANCHOR_Y);
    int weight = (m_nState >= STATE_RED || m_nState == STATE_FINISHED) ? GetWeight() : 0;
    const char* fmt = FindText("game_weight_format");
    if (weight > 0 && fmt) {
        char buf[64];
        FormatText(buf, sizeof buf, fmt, "d", weight);
        DrawTextAt(GetFont(CContestHost::FONT_MESSAGE), buf, 0, m_nWeightRow, 800, 600, TEXT_CENTRED);
    }
    CContest::OnDraw(frame);
}
