/*
 * Runs one javelin contest from loading to the final result. The base class drives standing and
 * run-up and calls back here each tick, and TickEventState then takes an attempt through release,
 * flight and landing, or through an overstep or idle verdict, until a key press leads to
 * NextAttempt. OnAction fixes the whole throw at the moment of release, so the later phases only
 * play it out and store it. The phases share m_nState, the current animation with its frame,
 * m_bMoving and m_fSpeed. Init must validate the configuration before the track length and zone
 * are derived from it.
 */
#include "game/events/track/Javelin.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/TextOutDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/media/Sprite.h"
#include "game/contest/SportTable.h"

ENGINE_IMPLEMENT_CLASS(CJavelin, CContest)

namespace {
// Longest possible flight and the largest track, so that no damaged value
// makes an attempt wait for ever or puts the zone out of reach.
const float kMaxFlyingTimeFac = 2.0f;
// With 150 units to a tile this caps the track at 15000 units.
const int kMaxTrackTiles = 100;
}  // namespace

CJavelin::CJavelin()
    : m_anTryScore(), m_nVerdictTime(0), m_nTrackTiles(0), m_fTrackLen(0), m_fRange(0), m_fLandPos(0),
      m_fFlightTime(0), m_fThrowPos(0), m_nThrowLevel(0), m_nThrowFrame(0), m_fFlyingTimeFac(0),
      m_fRangeMultiplier(0), m_fRangePointMultiplier(0), m_fDispRangeMin(0), m_fDispRangeMax(0),
      m_pJavelin(nullptr), m_fJavelinFrame(0), m_apSurfaces(), m_apThrow(), m_apThrowShadow(), m_apIdle2(),
      m_apIdleShadow(), m_apIdleBlink(), m_pJavelinLand(nullptr), m_pTrackTiles(nullptr), m_pTrackMap(nullptr),
      m_apJavelinSounds() {
    m_nSport = CSportTable::SPORT_JAVELIN;
    // No gun: "up" goes straight to standing with the attempt live, and the
    // base's idle state is not used (the javelin has two of its own).
    m_States = {-1, STATE_STANDING, STATE_RUNUP, -1, -1};
    m_bNoGun = 1;
    m_bWaitFromMarks = 1;
    // The share of the gap between speed and level that MoveAlongTrack closes per call: from speed
    // 0 at level 4, the first call adds 0.01.
    m_fSpeedFollow = 0.0025f;
    m_fStartDistance = kStartDistance;
    m_bShowRanges = 1;
    m_nTrys = 3;
    // Starting as blinking lets the first overlay play at once instead of waiting for a chance
    // draw in TickEndOverlay.
    m_bBlinking = 1;
}

CJavelin::~CJavelin() {}

// Brings the values read by Init into range and logs each change. It has to run before m_fTrackLen
// is computed and the zone is placed, because both build on the corrected tile count.
void CJavelin::ValidateConfig() {
    char key[64];
    if (m_nTrackTiles < 1 || m_nTrackTiles > kMaxTrackTiles) {
        int v = m_nTrackTiles < 1 ? 1 : kMaxTrackTiles;
        LogWarning("%s %d is out of range, using %d\n", Key(key, sizeof key, "TrackTiles"), m_nTrackTiles, v);
        m_nTrackTiles = v;
    }
    // The test is written as a negated "in range" so that NaN, which fails every comparison, is
    // caught too. NaN and negative values become 0, while 3.5 or infinity becomes 2.
    if (!(m_fFlyingTimeFac >= 0.0f && m_fFlyingTimeFac <= kMaxFlyingTimeFac)) {
        float v = m_fFlyingTimeFac > kMaxFlyingTimeFac ? kMaxFlyingTimeFac : 0.0f;
        LogWarning("%s %g is out of range, using %g\n", Key(key, sizeof key, "FlyingTimeFac"),
                   static_cast<double>(m_fFlyingTimeFac), static_cast<double>(v));
        m_fFlyingTimeFac = v;
    }
    // Coordinates and points come from these: a non-finite value would make
    // every later conversion undefined.
    float* const apValues[] = {&m_fRangeMultiplier, &m_fRangePointMultiplier, &m_fDispRangeMin, &m_fDispRangeMax};
    const char* const aszNames[] = {"RangeMultiplier", "RangePointMultiplier", "DispRangeMin", "DispRangeMax"};
    // Only the first two entries, the multipliers, must also not be negative; the display limits
    // may be.
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(*apValues[i]) || (i < 2 && *apValues[i] < 0.0f)) {
            LogWarning("%s %g is out of range, using 0\n", Key(key, sizeof key, aszNames[i]),
                       static_cast<double>(*apValues[i]));
            *apValues[i] = 0.0f;
        }
}

// Returns 0 as soon as the base, a resource list or the display sprites fail to load. The zone and
// the numbers are read first, and loading starts only once the geometry is settled.
int CJavelin::Init(CContestHost* pGame) {
    if (!CRunUpEvent::Init(pGame)) return 0;
    char key[64];
    // Only RangeFrame01 takes part (the release frame is always 0); 02-08
    // are data without a use.
    m_Zone.Read(pGame, m_szPrefix, "Throw", 1);
    m_nTrackTiles = static_cast<int>(GetVarFloat(Key(key, sizeof key, "TrackTiles")));
    m_fFlyingTimeFac = GetVarFloat(Key(key, sizeof key, "FlyingTimeFac"));
    m_fRangeMultiplier = GetVarFloat(Key(key, sizeof key, "RangeMultiplier"));
    m_fRangePointMultiplier = GetVarFloat(Key(key, sizeof key, "RangePointMultiplier"));
    m_fDispRangeMin = GetVarFloat(Key(key, sizeof key, "DispRangeMin"));
    m_fDispRangeMax = GetVarFloat(Key(key, sizeof key, "DispRangeMax"));
    ValidateConfig();
    // 10 tiles, for example, give a track of 1500 units. MoveAlongTrack, LandPosition and the zone
    // all measure against this length.
    m_fTrackLen = static_cast<float>(m_nTrackTiles) * 150.0f;
    m_Zone.Place(m_fTrackLen);
    // The base's finish never comes: the run ends at the foul line (overstep)
    // or with the release.
    m_fFinish = FLT_MAX;
    m_fDistance = kStartDistance;

    // Each entry names its own destination slot, so the order of the rows need not match the
    // enums. Run, first idle and end poses go into the base's arrays, the rest into this class's
    // own.
    const Load aLoad[] = {
        {0.1f, "Data/Surfaces/Javelin/Track_01.tga", &m_apSurfaces[TRACK_01]},
        {-1.0f, "Data/Surfaces/Javelin/Track_02.tga", &m_apSurfaces[TRACK_02]},
        {-1.0f, "Data/Surfaces/Javelin/Start.tga", &m_apSurfaces[START]},
        {-1.0f, "Data/Surfaces/Javelin/Bunker.tga", &m_apSurfaces[BUNKER]},
        {0.2f, "Run_Start_S", &m_apRun[RUN_START_S]},
        {-1.0f, "Run_Start_M", &m_apRun[RUN_START_M]},
        {-1.0f, "Run_Stop_S", &m_apRun[RUN_STOP_S]},
        {-1.0f, "Run_Stop_M", &m_apRun[RUN_STOP_M]},
        {-1.0f, "Run_Cycle", &m_apRun[RUN_CYCLE]},
        {0.3f, "Throw_S", &m_apThrow[THROW_S]},
        {-1.0f, "Throw_M", &m_apThrow[THROW_M]},
        {-1.0f, "Look_Cycle", &m_apThrow[LOOK_CYCLE]},
        {-1.0f, "Look_Down", &m_apThrow[LOOK_DOWN]},
        {0.4f, "Run_Start_S_Shad", &m_apRunShadow[RUN_START_S]},
        {-1.0f, "Run_Start_M_Shad", &m_apRunShadow[RUN_START_M]},
        {-1.0f, "Run_Stop_S_Shad", &m_apRunShadow[RUN_STOP_S]},
        {-1.0f, "Run_Stop_M_Shad", &m_apRunShadow[RUN_STOP_M]},
        {0.5f, "Run_Cycle_Shad", &m_apRunShadow[RUN_CYCLE]},
        {-1.0f, "Throw_Shad_S", &m_apThrowShadow[THROW_S]},
        {-1.0f, "Throw_Shad_M", &m_apThrowShadow[THROW_M]},
        {-1.0f, "Look_Cycle_Shad", &m_apThrowShadow[LOOK_CYCLE]},
        {-1.0f, "Look_Down_Shad", &m_apThrowShadow[LOOK_DOWN]},
        {0.6f, "Javelin_Land", &m_pJavelinLand},
        {-1.0f, "Idle1_Start", &m_apIdle[IDLE_START]},
        {-1.0f, "Idle1_Stop", &m_apIdle[IDLE_STOP]},
        {0.7f, "Idle1_Cycle", &m_apIdle[IDLE_CYCLE]},
        {-1.0f, "Idle1_Blink", &m_apIdleBlink[0]},
        {-1.0f, "Idle2_Start", &m_apIdle2[IDLE_START]},
        {-1.0f, "Idle2_Stop", &m_apIdle2[IDLE_STOP]},
        {-1.0f, "Idle2_Cycle", &m_apIdle2[IDLE_CYCLE]},
        {-1.0f, "Idle2_Blink", &m_apIdleBlink[1]},
        {-1.0f, "Idle1_Start_Shad", &m_apIdleShadow[0][IDLE_START]},
        {-1.0f, "Idle1_Stop_Shad", &m_apIdleShadow[0][IDLE_STOP]},
        {-1.0f, "Idle1_Cycle_Shad", &m_apIdleShadow[0][IDLE_CYCLE]},
        {-1.0f, "Idle2_Start_Shad", &m_apIdleShadow[1][IDLE_START]},
        {-1.0f, "Idle2_Stop_Shad", &m_apIdleShadow[1][IDLE_STOP]},
        {-1.0f, "Idle2_Cycle_Shad", &m_apIdleShadow[1][IDLE_CYCLE]},
        {0.8f, "End_Happy", &m_apEnd[END_HAPPY]},
        {-1.0f, "End_Unhappy", &m_apEnd[END_UNHAPPY]},
        {-1.0f, "End_Happy_Blink", &m_apEnd[END_HAPPY_BLINK]},
        {-1.0f, "End_Unhappy_Blink", &m_apEnd[END_UNHAPPY_BLINK]},
        {-1.0f, "Track_Tiles", &m_pTrackTiles},
        {-1.0f, "Track", &m_pTrackMap},
    };
    if (!LoadResources(aLoad, sizeof aLoad / sizeof aLoad[0])) return 0;
    // The standing pose and its shadow are set as a pair, the same pair NextAttempt returns to for
    // each further attempt.
    m_pAnim = m_apRun[RUN_START_S];
    m_pShadow = m_apRunShadow[RUN_START_S];
    m_pEndAnim = nullptr;
    if (!LoadDisplaySprites()) return 0;
    const Load aSounds[] = {
        {0.9f, "Idle1", &m_apJavelinSounds[SND_IDLE1]},
        {-1.0f, "Idle2", &m_apJavelinSounds[SND_IDLE2]},
        {-1.0f, "Data/Sounds/Run/RUN_FStep.ogg", &m_apRunSounds[SND_FSTEP]},
        {-1.0f, "Data/Sounds/Run/RUN_FStep2.ogg", &m_apRunSounds[SND_FSTEP2]},
        {-1.0f, "Trespass", &m_apJavelinSounds[SND_TRESPASS]},
        {-1.0f, "Throw", &m_apJavelinSounds[SND_THROW]},
        {-1.0f, "Jav_Fly1", &m_apJavelinSounds[SND_FLY1]},
        {-1.0f, "Jav_Fly2", &m_apJavelinSounds[SND_FLY2]},
        {-1.0f, "Jav_Land1", &m_apJavelinSounds[SND_LAND1]},
        {-1.0f, "Jav_Land2", &m_apJavelinSounds[SND_LAND2]},
    };
    if (!LoadResources(aSounds, sizeof aSounds / sizeof aSounds[0])) return 0;
    ShowProgress(1.0f);
    PlaySound(m_apSounds[SND_AMB_N], CSoundDevice::PLAY_LOOP);
    m_nAmbChannel = -1;
    return 1;
}

// Turns the best stored range into the result and appends the tuning values before the base shuts
// down.
void CJavelin::Exit() {
    float best = m_afRange[0];
    for (int i = 1; i < TRY_SLOTS; ++i) best = m_afRange[i] > best ? m_afRange[i] : best;
    // Rounds to the nearest thousandth, so 62.5 becomes 62500. Voided attempts are stored as -1
    // and can't win over a real throw; if no range is above 0 the result is 0.
    m_nResult = best > 0.0f ? static_cast<int64_t>(std::floor(1000.0 * static_cast<double>(best) + 0.5)) : 0;
    // RangeFrame09-16 are not part of the javelin's data; the list keeps
    // them (as 0) because the upload's check data is built from it.
    static const Tuning kTuning[] = {
        {"Trys", 10.0f, 0, -1},
        {"DistanceAdd", 1000.0f, 0, -1},
        {"DistanceFac", 1000.0f, 0, -1},
        {"TrackTiles", 1000.0f, 0, -1},
        {"FlyingTimeFac", 1000.0f, 0, -1},
        {"RangePower%02d", 1000.0f, 1, 12},
        {"RangeFrame%02d", 1000.0f, 1, 16},
        {"BeginThrowZone", 100.0f, 0, -1},
        {"EndThrowZone", 100.0f, 0, -1},
        {"IdealThrowPoint", 100.0f, 0, -1},
        {"RangeMultiplierMin", 1000.0f, 0, -1},
        {"RangeMultiplierMax", 1000.0f, 0, -1},
        {"RangeMultiplier", 1000.0f, 0, -1},
        {"RangePointMultiplier", 1000.0f, 0, -1},
        {"RangeFactor%02d", 1000.0f, 1, 41},
        {"FMin%02d", 1000.0f, 1, LEVEL_COUNT},
        {"Pulse%02d", 1000.0f, 0, LEVEL_COUNT},
    };
    AppendTuning(kTuning, sizeof kTuning / sizeof kTuning[0]);
    // This is only an alias of a sprite the base releases, so it is dropped first and can't be
    // left dangling.
    m_pJavelin = nullptr;
    CRunUpEvent::Exit();
    LogOutcome("Javelin", "range", " mm", "attempts", m_nTry);
}

float CJavelin::ComputeRange() {
    // The mask keeps the draw within 0 to 32767 on platforms where rand() returns more bits.
    float r = m_Zone.RandomFactor(rand() & 0x7FFF);
    return m_Zone.Range(m_fThrowPos, m_nThrowLevel, m_nThrowFrame, r);
}

// Maps a range linearly onto the display scale, then adds the distance from the release point to
// the track's end, both doubled into pixels. With limits 100 and 500, a best range of 80 and a
// range of 40, the scaled part is 200; released 20 units before the end, the result is 2 * 300 + 2
// * 20 = 640.
float CJavelin::LandPosition(float fRange) const {
    // One rule for every range, 0 included, so a short throw lands next to a
    // zero one; without a positive best range the scale's minimum is used.
    float best = m_Zone.Best();
    float scaled = best > 0.0f ? (m_fDispRangeMax - m_fDispRangeMin) / best * fRange : 0.0f;
    return 2.0f * (m_fDispRangeMin + scaled) + 2.0f * (m_fTrackLen - m_fThrowPos);
}

// Takes the release. The base sees the command first, and the throw counts only in the full run
// cycle, so an action while standing, during the start animations or after an overstep changes
// nothing here.
void CJavelin::OnAction(CCommandExec::Tokenizer& cmd, CTextOutDevice* pOut) {
    CRunUpEvent::OnAction(cmd, pOut);
    if (m_nState != STATE_RUNUP || !m_pAnim || m_pAnim != m_apRun[RUN_CYCLE]) return;
    // No zone test here: a release before the zone is allowed and goes
    // nowhere; the overstep has been taken before a release past it.
    Switch(m_apThrow[THROW_M], m_apThrowShadow[THROW_M]);
    m_fThrowPos = LookAhead();
    m_nState = STATE_RELEASE;
    // The level is copied before it is lowered below, because both the range and the flight time
    // depend on the level at the release itself.
    m_nThrowLevel = m_nLevel;
    m_nThrowFrame = 0;
    m_fRange = ComputeRange();
    // A throw that goes nowhere stops the athlete at once instead of letting him brake to a stand.
    if (m_fRange == 0.0f) m_bMoving = 0;
    // LandPosition compares against the zone's best range, which is unscaled, so it must be called
    // before the multiplier is applied.
    m_fLandPos = LandPosition(m_fRange);
    m_fFlightTime = 0;
    m_fRange *= m_fRangeMultiplier;
    // The guard keeps the level from stepping below 0.
    if (m_nLevel > 0) --m_nLevel;
}

// Changes athlete and shadow together, since both are drawn with the same frame counter and must
// belong to the same movement.
void CJavelin::Switch(CSprite* pAnim, CSprite* pShadow) {
    SwitchTo(pAnim);
    m_pShadow = pShadow;
}

// Picks the pose from the current m_nScore, so the attempt's points must be added before the call.
// A negative ScoreHappy counts as 0, which makes every score a happy one.
CSprite* CJavelin::EndPose() const {
    char key[64];
    float happy = const_cast<CJavelin*>(this)->GetVarFloat(Key(key, sizeof key, "ScoreHappy"));
    return m_nScore >= static_cast<unsigned int>(happy > 0.0f ? happy : 0.0f) ? m_apEnd[END_HAPPY]
                                                                            : m_apEnd[END_UNHAPPY];
}

// Moves the athlete by one step per call; the step isn't scaled by time. While he runs freely it
// follows the level, and m_fSpeed only trails behind for the drawing and the later braking.
void CJavelin::MoveAlongTrack() {
    // After the release the step follows the braking speed, not the level
    // the release left behind.
    int braking = m_nState == STATE_RELEASE || m_nState == STATE_FLIGHT || m_nState == STATE_LANDING;
    float level = braking ? m_fSpeed : static_cast<float>(m_nLevel);
    float step = level * m_fDistanceFac + m_fDistanceAdd;
    // Stops before the step could carry him past the track's end. With 3.6 units left the left
    // side is 6, so a step of 2 (2 + 5 = 7) is no longer taken.
    if (2.0f * std::floor(m_fTrackLen - m_fDistance) < step + 5.0f) m_bMoving = 0;
    if (!m_bMoving) return;
    m_fDistance += step;
    // Skipped while braking, as it would pull the speed back towards the level while Brake lowers
    // it.
    if (!braking) m_fSpeed += (static_cast<float>(m_nLevel) - m_fSpeed) * m_fSpeedFollow;
}

void CJavelin::Brake(float fPerSecond, float dt) {
    if (!m_bMoving) return;
    m_fSpeed -= fPerSecond * dt;
    if (m_fSpeed <= 0.0f) {
        m_fSpeed = 0.0f;
        // Speed 0 alone wouldn't stop him, because m_fDistanceAdd is still part of every step.
        m_bMoving = 0;
    }
}

// Ends the attempt without a throw. Verdict 2 is logged as "idle", and the verdict state then
// stores the range as -1 and the score as 0.
void CJavelin::OnStandingTooLong() {
    StopExcitedCrowd();
    PlaySound(m_apSounds[SND_DEFAULTED]);
    m_nState = STATE_VERDICT;
    m_nVerdict = 2;
    m_bRunning = 0;
}

void CJavelin::MaybeIdle() {
    // Called by the base only while the athlete still stands (the tick that
    // starts the run-up or the verdict never starts an idle).
    char key[64];
    int which = -1;
    // The second idle is drawn for only when the first draw fails, so its effective chance is
    // lower than its configured one.
    if (Chance(Key(key, sizeof key, "Idle1Psb"))) which = 0;
    else if (Chance(Key(key, sizeof key, "Idle2Psb"))) which = 1;
    if (which < 0) return;
    CSprite* const* set = which == 0 ? m_apIdle : m_apIdle2;
    // TickIdle puts this state back once the stop animation has ended.
    m_nResumeState = m_nState;
    m_nState = which == 0 ? STATE_IDLE1 : STATE_IDLE2;
    Switch(set[IDLE_START], m_apIdleShadow[which][IDLE_START]);
    char lo[64], hi[64];
    snprintf(lo, sizeof lo, "Idle%dMin", which + 1);
    snprintf(hi, sizeof hi, "Idle%dMax", which + 1);
    int nLo = ToCoordinate(GetVarFloat(Key(key, sizeof key, lo)), 0, 1000);
    // Limits of 2 and 5 give 2, 3, 4 or 5, since both ends are included. The clamp to 0 to 1000
    // keeps the subtraction and the + 1 within int.
    int nHi = ToCoordinate(GetVarFloat(Key(key, sizeof key, hi)), 0, 1000);
    // A maximum below the minimum means the minimum.
    m_nIdleCycles = nHi <= nLo ? nLo : nLo + static_cast<int>(static_cast<unsigned>(rand()) % static_cast<unsigned>(nHi - nLo + 1));
    m_nIdleCount = 0;
    m_bIdle = 1;
}

// Handles the phases this event adds; standing and run-up fall through to the default and stay
// with the base.
void CJavelin::TickEventState(int64_t nElapsed, float dt, float fPrev) {
    switch (m_nState) {
    case STATE_OVERSTEP: TickOverstep(dt); break;
    case STATE_RELEASE: TickRelease(dt, fPrev); break;
    case STATE_FLIGHT: TickFlight(dt); break;
    case STATE_LANDING: TickLanding(dt, fPrev); break;
    case STATE_VERDICT:
        // The void result is written before TickDecided, which may call NextAttempt and advance
        // m_nTry; written afterwards it would land in the next attempt's slot. The index is
        // clamped so that surplus attempts share the last slot.
        m_afRange[m_nTry < TRY_SLOTS ? m_nTry : TRY_SLOTS - 1] = -1.0f;
        m_nScore = 0;
        m_nClock = 0;
        m_nPrevPress = 0;
        TickDecided(nElapsed);
        break;
    case STATE_DECIDED:
        // The javelin may still be playing when the athlete's landing animation ends, so it goes
        // on here.
        AdvanceJavelin(dt);
        TickDecided(nElapsed);
        break;
    case STATE_IDLE1: TickIdle(0, dt, fPrev); break;
    case STATE_IDLE2: TickIdle(1, dt, fPrev); break;
    default: break;
    }
}

// Lets the athlete run out after the foul line: run cycle, then the two stop animations, then the
// verdict. The frame rate comes from the current level, with the index limited to the table's last
// entry.
void CJavelin::TickOverstep(float dt) {
    unsigned int l = m_nLevel <= static_cast<unsigned>(LEVEL_COUNT) ? m_nLevel : static_cast<unsigned>(LEVEL_COUNT);
    m_fFrame += dt * m_afFps[l];
    if (m_pAnim == m_apRun[RUN_CYCLE]) {
        // The run cycle repeats until he is within 5 units of the track's end or has been stopped
        // elsewhere; only then does the stop begin.
        if (LookAhead() + 5.0f > m_fTrackLen) m_bMoving = 0;
        if (!m_bMoving) Switch(m_apRun[RUN_STOP_M], m_apRunShadow[RUN_STOP_M]);
        else if (AnimEnded()) m_fFrame = 0;
        return;
    }
    if (!AnimEnded()) {
        // Only the stop animations play to their end; any other one gives
        // way to the run cycle at once.
        if (m_pAnim != m_apRun[RUN_STOP_M] && m_pAnim != m_apRun[RUN_STOP_S]) SwitchTo(m_apRun[RUN_CYCLE]);
        return;
    }
    if (m_pAnim == m_apRun[RUN_STOP_M]) {
        SwitchTo(m_apRun[RUN_STOP_S]);
        m_fEndFrame = 0;
    } else if (m_pAnim == m_apRun[RUN_STOP_S]) {
        // Half a frame before the end still shows the last picture: with 20 frames, 19.5 falls on
        // frame 19.
        m_fFrame = static_cast<float>(m_pAnim->GetFrameCount()) - 0.5f;
        m_pEndAnim = EndPose();
        m_fEndFrame = 0;
        m_nState = STATE_VERDICT;
        m_nVerdict = 1;
    } else {
        SwitchTo(m_apRun[RUN_CYCLE]);
    }
}

// Plays the two parts of the throw one after the other while the athlete brakes, then hands over
// to the flight. The cue test gets the frame before and after the step, so a cue between two ticks
// isn't missed.
void CJavelin::TickRelease(float dt, float fPrev) {
    char key[64];
    m_bRunning = 0;
    Advance(dt);
    Brake(kBrakeRelease, dt);
    if (m_pAnim == m_apThrow[THROW_M] && IsCueCrossed(m_fFrame, fPrev, Key(key, sizeof key, "Snd_Throw")))
        PlaySound(m_apJavelinSounds[SND_THROW]);
    if (!AnimEnded()) return;
    if (m_pAnim == m_apThrow[THROW_M]) {
        Switch(m_apThrow[THROW_S], m_apThrowShadow[THROW_S]);
        PlaySound(m_apJavelinSounds[SND_FLY1]);
    } else {
        Switch(m_apThrow[LOOK_CYCLE], m_apThrowShadow[LOOK_CYCLE]);
        m_nState = STATE_FLIGHT;
    }
}

void CJavelin::TickFlight(float dt) {
    // The flight time counts from here, the release animation not included.
    Advance(dt);
    if (AnimEnded()) m_fFrame = 0;
    m_fFlightTime += dt;
    Brake(kBrakeRelease, dt);
    // A release at level 6 with a factor of 0.25 flies for 1.5 seconds. At level 0 or factor 0 the
    // landing begins on the first tick that takes any time.
    if (static_cast<float>(m_nThrowLevel) * m_fFlyingTimeFac < m_fFlightTime) {
        // He stops here even if some speed is left, and from now on the javelin's sprite is drawn
        // as well.
        m_bMoving = 0;
        Switch(m_apThrow[LOOK_DOWN], m_apThrowShadow[LOOK_DOWN]);
        m_pJavelin = m_pJavelinLand;
        m_fJavelinFrame = 0;
        m_nState = STATE_LANDING;
        PlaySound(m_apJavelinSounds[SND_FLY2]);
    }
}

// Does nothing until TickFlight has set the javelin.
void CJavelin::AdvanceJavelin(float dt) {
    if (!m_pJavelin) return;
    m_fJavelinFrame += m_pJavelin->GetFPS() * dt;
    // Once it has played the javelin stays stuck on its last frame.
    float hold = static_cast<float>(m_pJavelin->GetFrameCount()) - 0.5f;
    // 30 frames hold at 29.5. A sprite without frames would give -0.5, which is raised to 0.
    if (m_fJavelinFrame > hold) m_fJavelinFrame = hold > 0.0f ? hold : 0.0f;
}

// Ends with the athlete's animation, not the javelin's. Range, points, pose and reaction are
// settled in that one tick, so they can't be counted twice.
void CJavelin::TickLanding(float dt, float fPrev) {
    char key[64];
    Advance(dt);
    // The javelin comes down at twice its own rate while the athlete watches.
    AdvanceJavelin(dt);
    AdvanceJavelin(dt);
    Brake(kBrakeLanding, dt);
    // The cue is a frame of the athlete's Look_Down (the key says so).
    if (m_pJavelin && IsCueCrossed(m_fFrame, fPrev, Key(key, sizeof key, "Snd_Jav_Land")))
        PlaySound(m_apJavelinSounds[SND_LAND1]);
    if (!AnimEnded()) return;
    m_bMoving = 0;
    m_nState = STATE_DECIDED;
    m_fFrame = m_pAnim ? static_cast<float>(m_pAnim->GetFrameCount()) - 0.5f : 0.0f;
    // m_fRange has carried its multiplier since the release. A throw that went nowhere is stored
    // as 0 and so stays distinct from a voided -1.
    m_afRange[m_nTry < TRY_SLOTS ? m_nTry : TRY_SLOTS - 1] = m_fRange;
    // Fractions of a point are dropped: 12.5 points per metre at 80.25 m is 1003.125 and gives
    // 1003.
    double points = std::floor(static_cast<double>(m_fRangePointMultiplier) * static_cast<double>(m_fRange));
    // The cap is compared as a double before the cast, because converting a value too large for
    // unsigned int would be undefined.
    AddScore(points > 0.0 ? (points < SCORE_CAP ? static_cast<unsigned int>(points) : SCORE_CAP) : 0u);
    m_pEndAnim = EndPose();
    m_fEndFrame = 0;
    PlayRatingReaction();
}

// Shared by thrown and voided attempts. Elapsed time is summed in microseconds, so a delay of 2
// seconds ignores keys until 2000000 is reached.
void CJavelin::TickDecided(int64_t nElapsed) {
    m_nVerdictTime += nElapsed;
    if (static_cast<double>(m_nVerdictTime) < GetVarSeconds("g_ContestTryFinishDelay", kMaxDelaySeconds) * 1000000.0)
        return;
    m_bRunning = 0;
    if (HasKeyDown(0)) NextAttempt(0);
}

// Plays start, cycle and stop of the chosen idle, then restores the standing pose and the saved
// state.
void CJavelin::TickIdle(int nWhich, float dt, float fPrev) {
    char key[64], cue[32];
    CSprite* const* set = nWhich == 0 ? m_apIdle : m_apIdle2;
    CSprite* const* shadows = m_apIdleShadow[nWhich];
    Advance(dt);
    if (m_pAnim == set[IDLE_CYCLE] && m_pAnim) {
        snprintf(cue, sizeof cue, "Snd_Idle%d", nWhich + 1);
        if (IsLoopCueCrossed(m_fFrame, fPrev, Key(key, sizeof key, cue), m_pAnim->GetFrameCount()))
            PlaySound(m_apJavelinSounds[nWhich == 0 ? SND_IDLE1 : SND_IDLE2]);
    }
    // A loop, because one long tick can run past several animation ends.
    while (AnimEnded()) {
        if (m_pAnim == set[IDLE_START]) {
            Switch(set[IDLE_CYCLE], shadows[IDLE_CYCLE]);
            m_pEndAnim = m_apIdleBlink[nWhich];
            m_fEndFrame = 0;
        } else if (m_pAnim == set[IDLE_CYCLE] && m_nIdleCount < m_nIdleCycles && m_pAnim->GetFrameCount() > 0) {
            // The count covers repeats after the first pass, so m_nIdleCycles of 2 plays the cycle
            // three times and 0 plays it once. Subtracting the length keeps the surplus: frame 26
            // of 24 goes on at 2. A cycle without frames skips to the stop.
            ++m_nIdleCount;
            m_fFrame -= static_cast<float>(m_pAnim->GetFrameCount());
        } else if (m_pAnim == set[IDLE_CYCLE]) {
            Switch(set[IDLE_STOP], shadows[IDLE_STOP]);
            m_pEndAnim = nullptr;
        } else {
            Switch(m_apRun[RUN_START_S], m_apRunShadow[RUN_START_S]);
            m_pEndAnim = nullptr;
            m_nState = m_nResumeState;
            m_bIdle = 0;
            break;
        }
    }
}

// Replaces the normal phases during a blackout: the athlete runs out, stands for the verdict delay
// and waits for a key. The blackout flags are cleared on every tick and set again only by
// NextAttempt.
void CJavelin::TickBlackoutState(float dt) {
    m_bRunning = m_bBlackoutDone = m_bBlackoutEnabled = 0;
    m_nPrevPress = 0;
    CSprite* pStop = m_apRun[RUN_STOP_S];
    if (pStop && m_pAnim == pStop && m_fFrame >= static_cast<float>(pStop->GetFrameCount()) - 0.5f) {
        // Standing after the run-out: the verdict time runs, then a key.
        m_nVerdictTime += static_cast<int64_t>(std::lround(static_cast<double>(dt) * 1000000.0));
        if (static_cast<double>(m_nVerdictTime) > GetVarSeconds("g_ContestTryFinishDelay", kMaxDelaySeconds) * 1000000.0 &&
            HasKeyDown(0))
            NextAttempt(1);
        return;
    }
    Advance(dt);
    if (!AnimEnded()) return;
    if (m_pAnim == m_apRun[RUN_CYCLE]) {
        SwitchTo(m_apRun[RUN_STOP_M]);
        m_bMoving = 0;
    } else if (m_pAnim == m_apRun[RUN_STOP_M]) {
        SwitchTo(m_apRun[RUN_STOP_S]);
        m_fEndFrame = 0;
        m_pEndAnim = EndPose();
    } else if (m_pAnim == pStop) {
        // Parking on the last frame makes the test at the top true on the next tick, which starts
        // the waiting time.
        m_fFrame = static_cast<float>(pStop->GetFrameCount()) - 0.5f;
    } else {
        SwitchTo(pStop);
    }
}

void CJavelin::TickAlongTrack(int64_t, float dt) {
    // A position exactly on the zone's end is still valid. Leaving the run-up state also shuts out
    // a late release, as OnAction accepts one only there.
    if (m_nState == STATE_RUNUP && LookAhead() > m_Zone.End()) {
        m_bRunning = 0;
        m_nState = STATE_OVERSTEP;
        PlaySound(m_apJavelinSounds[SND_TRESPASS]);
    }
    TickEndOverlay(dt);
}

void CJavelin::TickEndOverlay(float dt) {
    // The overlay keeps its sprite: it plays, then its first frame stands
    // over the athlete until it plays again by chance.
    if (!m_pEndAnim) return;
    char key[64];
    if (m_bBlinking) {
        float prev = m_fEndFrame;
        m_fEndFrame += m_pEndAnim->GetFPS() * dt;
        if (IsCueCrossed(m_fEndFrame, prev, Key(key, sizeof key, "Snd_Blink"))) PlaySound(m_apSounds[SND_BLINK]);
    } else if (Chance(Key(key, sizeof key, "EndBlinkPsb"))) {
        m_bBlinking = 1;
    }
    if (m_fEndFrame >= static_cast<float>(m_pEndAnim->GetFrameCount())) {
        m_bBlinking = 0;
        m_fEndFrame = 0;
    }
}

// Closes the current attempt and either finishes the contest or sets up the next one. The score
// and the log line must come before m_nTry, m_nState and m_nScore change, since they describe the
// attempt just ended.
void CJavelin::NextAttempt(int bAfterBlackout) {
    int slot = m_nTry < TRY_SLOTS ? m_nTry : TRY_SLOTS - 1;
    m_anTryScore[slot] = m_nScore;
    // One line per attempt, so a scripted run can be judged attempt by attempt.
    if (CTextOutDevice* log = m_pGame ? m_pGame->GetContestLog() : nullptr) {
        static const char* const kVerdicts[] = {"invalid", "passed over", "idle"};
        // A blackout takes precedence over any verdict; outside the verdict state the attempt is
        // logged as thrown, even with range 0.
        const char* how = bAfterBlackout ? "blackout"
                          : m_nState == STATE_VERDICT && m_nVerdict >= 0 && m_nVerdict <= 2 ? kVerdicts[m_nVerdict]
                                                                                           : "thrown";
        log->Logf(CTextOutDevice::LEVEL_PROGRESS, "Javelin attempt %d: %s, range %.2f m, points %u\n", m_nTry + 1, how,
                  static_cast<double>(m_afRange[slot]), m_nScore);
    }
    ++m_nTry;
    m_pJavelin = nullptr;
    if (bAfterBlackout) {
        m_fPulse = 0;
        m_bBlackoutEnabled = m_bBlackoutDone = 1;
    }
    // The contest score is the best attempt, not the sum: 700, 0 and 820 give 820. Unused slots
    // hold 0 and don't matter.
    if (m_nTry >= m_nTrys) {
        // The last pose and its overlay stay for the results.
        m_nState = STATE_FINISHED;
        unsigned int best = 0;
        for (unsigned int s : m_anTryScore) best = s > best ? s : best;
        m_nScore = best;
        return;
    }
    ResetForNextAttempt();
    m_pEndAnim = nullptr;
    m_fEndFrame = 0;
    Switch(m_apRun[RUN_START_S], m_apRunShadow[RUN_START_S]);
    m_fJavelinFrame = 0;
    m_nLevel = 0;
    // Both clocks restart, otherwise the next verdict would accept a key without its delay.
    m_nWaitTime = m_nVerdictTime = 0;
    m_bMoving = 0;
    m_nScore = 0;
    m_fDistance = kStartDistance;
    m_fSpeed = 0;
    m_fIdleDelay = 1.0f;
    m_bAmbAPlayed = m_bAmbEPlayed = 0;
    m_nState = STATE_BEFORE;
    OnNewAttempt();
}
