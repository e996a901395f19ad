/*
 * Runs the hammer throw, in which the speed level and the frame of the turn at the moment of
 * release set the range. OnTick drives the state machine in TickState: waiting, standing, wind-up
 * and turning, then throw, flight and landing, or else a fumble or a time-up verdict. OnAction
 * only records a release; TickTurning acts on it when the turn is complete. Blinks and the landing
 * marker keep their own positions and run beside the main animation. EndTry either starts the next
 * try or closes the contest with the best score.
 */
#include "game/events/stationary/Shotput.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/devices/RenderDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "game/contest/SportTable.h"
#include "game/contest/TextFormat.h"

ENGINE_IMPLEMENT_CLASS(CShotput, CContest)

namespace {

// Indexed by the SPR_ values, as is kSpriteProgress in Init, so a new sprite needs its entry at
// the same place in each.
const char* const kSpriteNames[CShotput::SPR_COUNT] = {
    "Start",        "Cycle",       "Stop",          "Throw",         "Look_Cycle", "Look_Down",     "Fall",
    "Hammer_Land",  "Idle_Blink",  "Idle1_Start",   "Idle1_Stop",    "Idle1_Cycle", "Idle1_Blink"};
const char* const kSoundNames[CShotput::HA_SOUND_COUNT] = {
    "Turn", "Throw", "Ham_Fly1", "Ham_Fly2", "Ham_Land", "Fumble_Start", "Fumble_Hit", "Fumble_Birds", "IDLE1"};

constexpr float kMicro = 0.000001f;

// The table of a release level: red for 1-4, yellow for 5-8, green for 9-12.
const float* FrameTable(const CShotput& c, unsigned int nLevel) {
    if (nLevel <= 4) return c.m_afRangeFrameRed;
    if (nLevel <= 8) return c.m_afRangeFrameYellow;
    return c.m_afRangeFrameGreen;
}

}  // namespace

CShotput::CShotput()
    : m_pAnim(nullptr), m_fAnimPos(0), m_pOverlay(nullptr), m_fOverlayPos(0), m_pMarker(nullptr),
      m_fMarkerPos(0), m_nIdleWanted(0), m_nIdleDone(0), m_bTurningBegun(0), m_bReleaseRequested(0),
      m_fReleaseFrame(0), m_nReleaseLevel(0), m_fRange(0), m_fShownRange(0), m_nStandingTime(0),
      m_nFlightTime(0), m_nTryEndTime(0), m_nTry(0), m_anTryPoints(), m_afRangePower(), m_afRangeFrameRed(),
      m_afRangeFrameYellow(), m_afRangeFrameGreen(), m_afFps(), m_nTrys(1), m_pBackground(nullptr),
      m_apSprites(), m_apHaSounds() {
    // The hammer row of the sport table is the one that names CShotput and carries the prefix HA.
    m_nSport = CSportTable::SPORT_HAMMER;
    m_bShowRanges = 1;
}

CShotput::~CShotput() {}

// Reads the configuration first and the pictures and sounds after it; the first resource that
// fails to load ends Init with 0. Odd configuration values only cause a warning, because the
// methods that use them fall back to something workable.
int CShotput::Init(CContestHost* pGame) {
    if (!CContest::Init(pGame)) return 0;
    char key[64];
    ReadTables(m_szPrefix);
    ReadTextRows(m_szPrefix);
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        snprintf(key, sizeof key, "g_HA_RangePower%02d", i + 1);
        m_afRangePower[i] = GetVarFloat(key);
    }
    float* apTables[3] = {m_afRangeFrameRed, m_afRangeFrameYellow, m_afRangeFrameGreen};
    const char* const aszTables[3] = {"Red", "Yellow", "Green"};
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < FRAME_SLOTS; ++i) {
            // Key numbers start at 1 and slots at 0: g_HA_RangeFrameRed01 is slot 0, used for a
            // release during frame 0.
            snprintf(key, sizeof key, "g_HA_RangeFrame%s%02d", aszTables[t], i + 1);
            apTables[t][i] = GetVarFloat(key);
        }
    ReadFps(m_afFps);
    ApplyTraining();
    ApplyKidsMode();
    KeepFMin();
    m_nTrys = ReadTrys();
    ReadMaxTime();
    float fac = GetVarFloat("g_HA_ThrowFPSFac");
    // Written as !(fac > 0) so that a NaN is reported as well. ThrowFpsFac makes the same test and
    // then returns 1.
    if (!(fac > 0.0f) || !std::isfinite(fac)) LogWarning("g_HA_ThrowFPSFac is %g; 1 is used.\n", (double)fac);
    if (!(MaxRange() > 0.0f)) LogWarning("The hammer's range tables allow no throw; the marker stays at the circle.\n");
    // -1 marks a try without a valid range, which keeps it apart from real ranges when Exit looks
    // for the best.
    for (int i = 0; i < TRY_SLOTS; ++i) m_afRange[i] = -1.0f;

    ShowProgress(0.1f);
    const Load bg(-1.0f, "Backgrd", &m_pBackground);
    if (!LoadResources(&bg, 1)) return 0;
    static const float kSpriteProgress[SPR_COUNT] = {0.2f, -1, -1, 0.3f, -1, -1, 0.4f, -1, 0.5f, -1, -1, -1, -1};
    for (int i = 0; i < SPR_COUNT; ++i) {
        const Load l(kSpriteProgress[i], kSpriteNames[i], &m_apSprites[i]);
        if (!LoadResources(&l, 1)) return 0;
    }
    ShowProgress(0.6f);
    if (!LoadDisplaySprites()) return 0;
    static const float kSoundProgress[HA_SOUND_COUNT] = {0.7f, -1, -1, -1, 0.8f, -1, -1, -1, 0.9f};
    for (int i = 0; i < HA_SOUND_COUNT; ++i) {
        const Load l(kSoundProgress[i], kSoundNames[i], &m_apHaSounds[i]);
        if (!LoadResources(&l, 1)) return 0;
    }
    // The release frame indexes the frame tables: a longer turn is clamped.
    if (FrameCount(m_apSprites[SPR_CYCLE]) > FRAME_SLOTS)
        LogWarning("HA_Cycle has %d frames; releases past frame %d count as frame %d.\n",
                   FrameCount(m_apSprites[SPR_CYCLE]), FRAME_SLOTS - 1, FRAME_SLOTS - 1);
    PlaySound(m_apSounds[SND_AMB_N], CSoundDevice::PLAY_LOOP);
    SetAnim(SPR_START);
    return 1;
}

void CShotput::Exit() {
    m_pAnim = m_pOverlay = m_pMarker = nullptr;
    float best = -1.0f;
    for (int i = 0; i < TRY_SLOTS; ++i) best = m_afRange[i] > best ? m_afRange[i] : best;
    // Rounds the best range to thousandths: 2.3456 gives 2346. When no try had a valid range the
    // result is -1000.
    m_nResult = static_cast<int64_t>(std::floor(static_cast<double>(best) * 1000.0 + 0.5));
    static const Tuning kTuning[] = {
        {"Trys", 10.0f, 0, -1},          {"HitCycleFrame", 1.0f, 0, -1},
        {"FlyingTimeFac", 1000.0f, 0, -1}, {"ThrowFPSFac", 1000.0f, 0, -1},
        {"RangePower%02d", 1000.0f, 1, 12}, {"RangeFrameRed%02d", 1.0f, 1, 11},
        {"RangeFrameYellow%02d", 1.0f, 1, 11}, {"RangeFrameGreen%02d", 1.0f, 1, 11},
        {"RangeMultiplierMin", 1000.0f, 0, -1}, {"RangeMultiplierMax", 1000.0f, 0, -1},
        {"RangePointMultiplier", 1.0f, 0, -1}, {"FMin%02d", 1000.0f, 1, LEVEL_COUNT},
        {"Pulse%02d", 1000.0f, 0, LEVEL_COUNT}};
    AppendTuning(kTuning, sizeof kTuning / sizeof kTuning[0]);
    CContest::Exit();
    LogOutcome("Hammer", "range", " mm", "tries", m_nTry);
}

// Upper bound used to scale the marker. The largest power and the largest frame value are searched
// separately and may belong to different levels, so the bound can lie above what a single throw
// reaches. With powers up to 2, frame values up to 30 and a multiplier of 1.1 it is 66. Tables
// that allow no throw, or an overflow, give 0.
float CShotput::MaxRange() {
    float power = 0.0f, frame = 0.0f;
    for (float p : m_afRangePower) power = p > power ? p : power;
    for (const float* t : {m_afRangeFrameRed, m_afRangeFrameYellow, m_afRangeFrameGreen})
        for (int i = 0; i < FRAME_SLOTS; ++i) frame = t[i] > frame ? t[i] : frame;
    float r = GetVarFloat("g_HA_RangeMultiplierMax") * frame * power;
    return std::isfinite(r) && r > 0.0f ? r : 0.0f;
}

// Range of the recorded release: a random multiplier times the power of the level times the table
// value of the frame. A release at level 6 and position 4.7 uses m_afRangePower[5] and slot 4 of
// the yellow table; with 1.5, 20 and a multiplier of 1 the range is 30. A result of 0 is what
// TickTurning takes as a fumble. Each call draws a new random number.
float CShotput::RangeFactor() {
    unsigned int level = m_nReleaseLevel;
    if (level < 1) return 0.0f;
    if (level > LEVEL_COUNT) level = LEVEL_COUNT;
    int f = ToCoordinate(std::floor(m_fReleaseFrame), 0, FRAME_SLOTS - 1);
    float lo = GetVarFloat("g_HA_RangeMultiplierMin"), hi = GetVarFloat("g_HA_RangeMultiplierMax");
    float r = RandomBetween(lo, hi);
    float range = r * m_afRangePower[level - 1] * FrameTable(*this, level)[f];
    return std::isfinite(range) ? range : 0.0f;
}

// Maps 0 to MaxRange linearly onto the display limits. With limits 20 and 220 and a maximum of
// 100, a range of 50 gives 20 + 50 * 200 / 100 = 120. The negated tests also send a NaN to the
// lower limit.
float CShotput::ShownRange(float fRange) {
    float lo = GetVarFloat("g_HA_DispRangeMin"), hi = GetVarFloat("g_HA_DispRangeMax");
    float max = MaxRange();
    if (!(max > 0.0f) || !(fRange > 0.0f)) return lo;
    float v = lo + fRange * (hi - lo) / max;
    return std::isfinite(v) ? v : lo;
}

void CShotput::OnAction(CCommandExec::Tokenizer& cmd, CTextOutDevice* pOut) {
    CContest::OnAction(cmd, pOut);
    // A release counts only in a running turn at level 1 or more. The throw animation is later
    // speeded by this level, so a 0 here would leave it standing still.
    if (!IsAnim(SPR_CYCLE) || m_nState != STATE_TURNING || m_nLevel == 0) return;
    // Several presses in one turn: the last one counts.
    m_fReleaseFrame = m_fAnimPos;
    m_nReleaseLevel = m_nLevel;
    m_bReleaseRequested = 1;
    m_fShownRange = ShownRange(RangeFactor());
}

int CShotput::FrameCount(const CSprite* pSprite) const { return pSprite ? pSprite->GetFrameCount() : 0; }

float CShotput::FrameFps(const CSprite* pSprite) const {
    float f = pSprite ? pSprite->GetFPS() : 0.0f;
    // A sprite without a frame rate would never end: play it at 10 frames a second.
    return f > 0.0f && std::isfinite(f) ? f : 10.0f;
}

float CShotput::ThrowFpsFac() {
    float f = GetVarFloat("g_HA_ThrowFPSFac");
    return f > 0.0f && std::isfinite(f) ? f : 1.0f;
}

// A cue set to zero or less borrows the frame of g_HA_Snd_Ham_Fly2, so that its sound still has a
// frame to play at.
const char* CShotput::CueKey(const char* szKey) {
    return GetVarFloat(szKey) > 0.0f ? szKey : "g_HA_Snd_Ham_Fly2";
}

void CShotput::SetAnim(int nSprite) {
    m_pAnim = m_apSprites[nSprite];
    m_fAnimPos = 0.0f;
}

void CShotput::StartOverlay(int nSprite) {
    m_pOverlay = m_apSprites[nSprite];
    m_fOverlayPos = 0.0f;
}

int CShotput::Advance(float s, float fScale) {
    int n = FrameCount(m_pAnim);
    if (n <= 0) return 1;
    m_fAnimPos += s * FrameFps(m_pAnim) * fScale;
    return m_fAnimPos >= static_cast<float>(n);
}

// Half a frame before the end lies inside the last frame, 19.5 for 20 frames. TickState and
// TickBlackout also compare against this position to tell that the stop animation has finished.
void CShotput::HoldLastFrame() {
    int n = FrameCount(m_pAnim);
    m_fAnimPos = n > 0 ? static_cast<float>(n) - 0.5f : 0.0f;
}

// Clearing m_bRunning also keeps the time limit in TickState from judging the same try twice.
void CShotput::JudgeTry(int nVerdict) {
    m_nState = STATE_VERDICT;
    m_nVerdict = nVerdict;
    m_bRunning = 0;
}

// nElapsed is in microseconds and s in seconds. TickState goes first, so an overlay or marker it
// starts already moves in the same tick.
void CShotput::OnTick(int64_t nElapsed) {
    const float s = static_cast<float>(nElapsed) * kMicro;
    if (m_nClock >= 0 && m_nLevel == 0) m_nStandingTime += nElapsed;
    TickState(nElapsed, s);
    TickOverlays(s);
    CContest::OnTick(nElapsed);
}

void CShotput::TickState(int64_t nElapsed, float s) {
    // A try that runs too long ends as time up, whatever the thrower does.
    if (m_bRunning && HasReachedMaxTime() && m_nState >= STATE_STANDING && m_nState <= STATE_STOPPING) {
        PlaySound(m_apSounds[SND_DEFAULTED]);
        // A thrower already coming to a stop carries on from the current frame instead of starting
        // the animation over.
        if (!IsAnim(SPR_STOP)) SetAnim(SPR_STOP);
        JudgeTry(2);
    }
    switch (m_nState) {
        case STATE_BEFORE:
            // StartTry does not clear the flight time, so it is done here before each throw.
            m_nFlightTime = 0;
            // m_nStandingTime serves twice: here for the intro delay and, set back to 0, for the
            // limits while standing.
            if (m_nClock >= 0 && m_nStandingTime > static_cast<int64_t>(GetVarSeconds("g_ContestIntroDelay", 60) * 1e6f) &&
                HasKeyDown(KEY_UP)) {
                SetAnim(SPR_START);
                m_nState = STATE_STANDING;
                m_bRunning = 1;
                m_bKeyHelp = 0;
                m_nStandingTime = 0;
            }
            break;
        case STATE_STANDING:
            // Limits are in microseconds: the ambient sound comes after 10 seconds without
            // turning, time up after 15.
            if (m_nStandingTime > 10000000 && !m_bAmbAPlayed) {
                PlaySound(m_apSounds[SND_AMB_A]);
                m_bAmbAPlayed = 1;
            }
            if (m_nStandingTime > 15000000) {
                PlaySound(m_apSounds[SND_DEFAULTED]);
                JudgeTry(2);
                // Leaving here keeps the code below from replacing the verdict with a wind-up or
                // an idle.
                break;
            }
            // The first press starts the wind-up even before the level rises. m_nPresses is not
            // cleared until the next try, so after a stop m_bTurningBegun lets only a level above
            // 0 start the turning again.
            if (m_nLevel > 0 || (m_nPresses > 0 && !m_bTurningBegun)) {
                m_bTurningBegun = 1;
                m_nState = STATE_WINDUP;
                SetAnim(SPR_START);
                m_nStandingTime = 0;
                break;
            }
            if (!m_pOverlay && Chance("g_HA_Idle0BlinkPsb")) StartOverlay(SPR_IDLE_BLINK);
            if (Chance("g_HA_Idle1Psb")) {
                m_nState = STATE_LONG_IDLE;
                SetAnim(SPR_IDLE1_START);
                // Gives 0 to 3 repeats, so the idle cycle plays one to four times: TickLongIdle
                // compares before it counts.
                m_nIdleWanted = rand() % 4;
                m_nIdleDone = 0;
                m_bIdle = 1;
            }
            break;
        case STATE_WINDUP:
            if (Advance(s)) {
                m_nState = STATE_TURNING;
                SetAnim(SPR_CYCLE);
            }
            break;
        case STATE_TURNING:
            TickTurning(s);
            break;
        case STATE_STOPPING:
            if (Advance(s)) {
                m_nState = STATE_STANDING;
                SetAnim(SPR_START);
            }
            break;
        case STATE_THROW: {
            float prev = m_fAnimPos;
            // The release level, not the level now: a thrower who stopped
            // tapping after the press would otherwise never finish the throw.
            int ended = Advance(s, ThrowFpsFac() * static_cast<float>(m_nReleaseLevel));
            if (IsCueCrossed(m_fAnimPos, prev, "g_HA_Snd_Ham_Fly1")) PlaySound(m_apHaSounds[SND_HAM_FLY1]);
            if (ended) {
                m_nState = STATE_FLIGHT;
                SetAnim(SPR_LOOK_CYCLE);
            }
            break;
        }
        case STATE_FUMBLE: {
            float prev = m_fAnimPos;
            int ended = Advance(s);
            if (IsCueCrossed(m_fAnimPos, prev, "g_HA_Snd_Fumble_Start")) PlaySound(m_apHaSounds[SND_FUMBLE_START]);
            if (IsCueCrossed(m_fAnimPos, prev, "g_HA_Snd_Fumble_Hit")) PlaySound(m_apHaSounds[SND_FUMBLE_HIT]);
            if (IsCueCrossed(m_fAnimPos, prev, "g_HA_Snd_AmbS")) PlaySound(m_apSounds[SND_AMB_S]);
            if (ended) {
                HoldLastFrame();
                PlaySound(m_apHaSounds[SND_FUMBLE_BIRDS]);
                JudgeTry(0);
            }
            break;
        }
        case STATE_FLIGHT:
            m_nFlightTime += nElapsed;
            // The flight time is checked only when the look cycle ends, so the cycle is not cut
            // short. A factor of 0.25 at level 8 asks for 2 seconds; with a cycle of 1.2 seconds
            // the landing begins after about 2.4.
            if (Advance(s)) {
                int n = FrameCount(m_pAnim);
                m_fAnimPos = n > 0 ? std::fmod(m_fAnimPos, static_cast<float>(n)) : 0.0f;
                double flight = GetVarFloat("g_HA_FlyingTimeFac") * static_cast<double>(m_nReleaseLevel) * 1e6;
                if (static_cast<double>(m_nFlightTime) > flight) {
                    m_nState = STATE_LANDING;
                    SetAnim(SPR_LOOK_DOWN);
                    m_pMarker = m_apSprites[SPR_HAMMER_LAND];
                    m_fMarkerPos = 0.0f;
                }
            }
            break;
        case STATE_LANDING: {
            float prev = m_fAnimPos;
            int ended = Advance(s);
            if (IsCueCrossed(m_fAnimPos, prev, "g_HA_Snd_Ham_Fly2")) PlaySound(m_apHaSounds[SND_HAM_FLY2]);
            if (ended) {
                HoldLastFrame();
                m_nState = STATE_TRY_OVER;
                float pts = GetVarFloat("g_HA_RangePointMultiplier") * m_fRange;
                // Clamped before the cast, since a negative or too large float has no defined
                // unsigned value.
                AddScore(static_cast<unsigned int>(ToCoordinate(pts, 0, static_cast<int>(SCORE_CAP))));
                m_afRange[m_nTry] = m_fRange;
                PlayRatingReaction();
            }
            break;
        }
        case STATE_LONG_IDLE:
            TickLongIdle(s);
            break;
        case STATE_VERDICT:
            // Repeated in every tick of the verdict, so the try ends with no range and no points.
            m_afRange[m_nTry] = -1.0f;
            m_nScore = 0;
            m_nClock = 0;
            m_nPrevPress = 0;
            // The position test stops the advance once the last frame is held; otherwise the
            // animation would run on past its end.
            if (IsAnim(SPR_STOP) && m_fAnimPos < FrameCount(m_pAnim) - 0.5f && Advance(s)) HoldLastFrame();
            [[fallthrough]];
        case STATE_TRY_OVER:
            m_nTryEndTime += nElapsed;
            // Both are needed: the delay must be over and a key down, so a try is not skipped by a
            // key still held from the throw.
            if (m_nTryEndTime > static_cast<int64_t>(GetVarSeconds("g_ContestTryFinishDelay", 60) * 1e6f) &&
                HasKeyDown(0))
                EndTry();
            break;
        case STATE_BLACKOUT:
            TickBlackout(nElapsed, s);
            break;
        default:
            break;
    }
}

// Moves the turn at the speed of the current level instead of the sprite's own rate, and decides
// only when a turn is complete: a requested release comes first, then a level of 0 stops the
// thrower, and otherwise the next turn follows. A press at frame 5 of 16 therefore waits for the
// remaining frames.
void CShotput::TickTurning(float s) {
    if (m_nLevel > 8 && !m_bAmbEPlayed) {
        m_nAmbChannel = PlaySound(m_apSounds[SND_AMB_E]);
        m_bAmbEPlayed = 1;
    }
    int n = FrameCount(m_pAnim);
    float prev = m_fAnimPos;
    m_fAnimPos += s * m_afFps[m_nLevel > LEVEL_COUNT ? static_cast<unsigned int>(LEVEL_COUNT) : m_nLevel];
    // Tested before the position is wrapped below, while it may still lie past the last frame.
    if (IsLoopCueCrossed(m_fAnimPos, prev, "g_HA_Snd_Turn", n)) PlaySound(m_apHaSounds[SND_TURN]);
    if (n > 0 && m_fAnimPos < static_cast<float>(n)) return;
    m_fAnimPos = n > 0 ? std::fmod(m_fAnimPos, static_cast<float>(n)) : 0.0f;
    if (m_bReleaseRequested) {
        // Ends the time limit for this try: TickState applies it only while m_bRunning is set.
        m_bRunning = 0;
        m_fRange = RangeFactor();
        m_nState = m_fRange > 0.0f ? STATE_THROW : STATE_FUMBLE;
        SetAnim(m_fRange > 0.0f ? SPR_THROW : SPR_FALL);
        PlaySound(m_apHaSounds[SND_THROW]);
    } else if (m_nLevel == 0) {
        m_nState = STATE_STOPPING;
        SetAnim(SPR_STOP);
    }
}

void CShotput::TickLongIdle(float s) {
    float prev = m_fAnimPos;
    int ended = Advance(s);
    if (IsAnim(SPR_IDLE1_START)) {
        if (!ended) return;
        SetAnim(SPR_IDLE1_CYCLE);
        if (!m_pOverlay && ChancePerCycle("g_HA_Idle1BlinkPsb")) StartOverlay(SPR_IDLE1_BLINK);
    } else if (IsAnim(SPR_IDLE1_CYCLE)) {
        if (IsCueCrossed(m_fAnimPos, prev, "g_HA_Snd_Idle1")) PlaySound(m_apHaSounds[SND_IDLE1]);
        if (!ended) return;
        // With m_nIdleWanted at 0 the first cycle leads straight to the stop animation; with 3 the
        // fourth does.
        if (m_nIdleDone >= m_nIdleWanted) {
            SetAnim(SPR_IDLE1_STOP);
            return;
        }
        ++m_nIdleDone;
        int n = FrameCount(m_pAnim);
        m_fAnimPos = n > 0 ? std::fmod(m_fAnimPos, static_cast<float>(n)) : 0.0f;
        if (!m_pOverlay && ChancePerCycle("g_HA_Idle1BlinkPsb")) StartOverlay(SPR_IDLE1_BLINK);
    } else if (ended) {
        m_nState = STATE_STANDING;
        SetAnim(SPR_START);
        m_bIdle = 0;
    }
}

// Brings the thrower to rest in stages, one after another: the turn plays to its end, the stop
// animation plays and is held, and only then does the delay before the end of the try begin to
// count. Each stage returns early, and the sprite and its position show which one is due.
void CShotput::TickBlackout(int64_t nElapsed, float s) {
    m_bRunning = 0;
    m_bBlackoutDone = 0;
    m_bBlackoutEnabled = 0;
    m_nPrevPress = 0;
    m_bIdle = 0;
    if (IsAnim(SPR_CYCLE)) {
        int n = FrameCount(m_pAnim);
        m_fAnimPos += s * m_afFps[m_nLevel > LEVEL_COUNT ? static_cast<unsigned int>(LEVEL_COUNT) : m_nLevel];
        if (n > 0 && m_fAnimPos < static_cast<float>(n)) return;
        SetAnim(SPR_STOP);
        StartOverlay(SPR_IDLE_BLINK);
        return;
    }
    if (!IsAnim(SPR_STOP)) {
        SetAnim(SPR_STOP);
        StartOverlay(SPR_IDLE_BLINK);
        return;
    }
    if (m_fAnimPos < FrameCount(m_pAnim) - 0.5f) {
        if (Advance(s)) HoldLastFrame();
        return;
    }
    m_nTryEndTime += nElapsed;
    if (m_nTryEndTime <= static_cast<int64_t>(GetVarSeconds("g_ContestTryFinishDelay", 60) * 1e6f)) return;
    m_nEndTime = -1;
    if (HasKeyDown(0)) {
        // Both flags were cleared at the top of this tick. StartTry sets them again, but EndTry
        // does not call it after the last try.
        m_bBlackoutEnabled = 1;
        m_bBlackoutDone = 1;
        EndTry();
    }
}

void CShotput::TickOverlays(float s) {
    if (m_pOverlay) {
        float prev = m_fOverlayPos;
        m_fOverlayPos += s * FrameFps(m_pOverlay);
        if (IsCueCrossed(m_fOverlayPos, prev, CueKey("g_HA_Snd_Blink"))) PlaySound(m_apSounds[SND_BLINK]);
        // Clearing the pointer is what allows the next blink, since the idle code starts one only
        // when no overlay is showing.
        if (m_fOverlayPos >= static_cast<float>(FrameCount(m_pOverlay))) m_pOverlay = nullptr;
    }
    if (m_pMarker) {
        float prev = m_fMarkerPos;
        int n = FrameCount(m_pMarker);
        // Unlike an overlay, the marker stays on its last frame and is removed by StartTry. With
        // no frames the limit is -0.5 and nothing moves.
        if (m_fMarkerPos < n - 0.5f) {
            m_fMarkerPos += s * FrameFps(m_pMarker);
            if (IsCueCrossed(m_fMarkerPos, prev, CueKey("g_HA_Snd_Ham_Land"))) PlaySound(m_apHaSounds[SND_HAM_LAND]);
            if (m_fMarkerPos >= n - 0.5f) m_fMarkerPos = n > 0 ? n - 0.5f : 0.0f;
        }
    }
}

// Stores the points of this try and moves on. After the last one the score becomes the best of all
// tries, not their sum: 0, 540 and 410 points give 540.
void CShotput::EndTry() {
    if (m_nTry >= 0 && m_nTry < TRY_SLOTS) m_anTryPoints[m_nTry] = m_nScore;
    ++m_nTry;
    if (m_nTry < m_nTrys) {
        StartTry();
        return;
    }
    unsigned int best = 0;
    for (int i = 0; i < m_nTrys && i < TRY_SLOTS; ++i) best = m_anTryPoints[i] > best ? m_anTryPoints[i] : best;
    m_nState = STATE_FINISHED;
    m_nScore = best;
}

// Puts back everything that belongs to a single try; m_anTryPoints and m_afRange stay, as EndTry
// and Exit need them. A level or press count left over would make the standing state begin the
// wind-up at once.
void CShotput::StartTry() {
    m_nStandingTime = 0;
    m_nTryEndTime = 0;
    m_nState = STATE_BEFORE;
    SetAnim(SPR_START);
    m_pMarker = nullptr;
    m_pOverlay = nullptr;
    m_bRunning = 0;
    m_bTurningBegun = 0;
    m_bReleaseRequested = 0;
    m_nReleaseLevel = 0;
    m_nLevel = 0;
    m_nScore = 0;
    m_fPulse = 0.0f;
    m_bBlackoutEnabled = 1;
    m_bBlackoutDone = 1;
    m_bAmbAPlayed = 0;
    m_bAmbEPlayed = 0;
    StopExcitedCrowd();
    ResetForNextAttempt();
    m_nPresses = 0;
    // Each try has its own clock for the maximum try time.
    if (m_nClock > 0) m_nClock = 0;
}

// Draws from back to front: background, thrower, blink, marker and text, with the base class last,
// on top.
void CShotput::OnDraw(const CApplication::Frame& frame) {
    CRenderDevice* r = GetRenderer();
    if (r && m_pBackground) r->DrawSurface(0, 65, m_pBackground, 0, nullptr);
    DrawFrame(m_pAnim, m_fAnimPos, ATHLETE_X, ATHLETE_Y);
    DrawFrame(m_pOverlay, m_fOverlayPos, ATHLETE_X, ATHLETE_Y);
    // A longer throw lies further left: a shown range of 100 puts the marker at x 20.
    if (m_pMarker) DrawFrame(m_pMarker, m_fMarkerPos, ToCoordinate(120.0f - m_fShownRange, -2000, 2000), 65);
    CFont* font = GetFont(CContestHost::FONT_MESSAGE);
    char buf[64];
    const char* fmt = nullptr;
    if (m_nState == STATE_BEFORE && (fmt = FindText("game_try")) != nullptr) {
        // m_nTry counts from 0, the text from 1. A text whose conversions do not fit is shown
        // unformatted.
        FormatText(buf, sizeof buf, fmt, "d", m_nTry + 1);
        DrawRow(font, buf, TXT_TRY, TEXT_CENTRED);
    } else if (m_nState == STATE_TRY_OVER && (fmt = FindText("game_range")) != nullptr) {
        FormatText(buf, sizeof buf, fmt, "f", static_cast<double>(m_fRange));
        DrawRow(font, buf, TXT_RANGETIME, TEXT_CENTRED);
    }
    CContest::OnDraw(frame);
}
