/*
 * Runs the athlete from a run-up without a gun through take-off, flight and landing, or through a
 * voided attempt, and draws the scene. The run-up base drives standing, running and idling;
 * OnAction then picks flight, fault or overstep from the look-ahead point, and TickEventState
 * advances the chosen state. Flight ends in a landing that scores, while a fault, an overstep or
 * standing too long ends in the verdict state. Both endings meet in TickDecided, which waits for a
 * key and calls NextAttempt. The flight leaves the run-up distance alone and adds to a separate
 * athlete offset and camera offset, which OnDraw combines.
 */
#include "game/events/track/LongJump.h"

#include <cmath>
#include <cstdlib>

#include "engine/core/TextOutDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "engine/media/TileMap.h"
#include "game/contest/TextFormat.h"
#include "game/events/track/StripBand.h"

ENGINE_IMPLEMENT_CLASS(CLongJump, CContest)

namespace {
// Indexed by the JUMP_ enum, so the order must match it. The shadow table below uses the same
// index, and JumpShadowOf relies on that pairing.
const char* const kJumpNames[CLongJump::JUMP_COUNT] = {"Run_Fall", "Jump_Start", "Jump_Cycle", "Jump_Land"};
const char* const kJumpShadows[CLongJump::JUMP_COUNT] = {"Run_Fall_Shad", "Jump_Start_Shad", "Jump_Cycle_Shad",
                                                         "Jump_Land_Shad"};
// The order follows the SND_ enum of this class, not the run-up base's sound indices.
const char* const kJumpSounds[CLongJump::JUMP_SOUND_COUNT] = {"Trespass",         "Jump_Start",
                                                              "Jump_Cycle",       "Jump_Land",
                                                              "JumpFault_Start",  "JumpFault_Cycle",
                                                              "JumpFault_Land"};

// Seconds an animation plays once; 0 when it has no frames or no rate.
float Duration(const CSprite* p) {
    // The rate test is negated so that a NaN rate also gives 0 instead of reaching the division.
    if (!p || p->GetFrameCount() <= 0 || !(p->GetFPS() > 0.0f)) return 0.0f;
    // For example, 12 frames at 24 frames per second last 0.5 seconds.
    return static_cast<float>(p->GetFrameCount()) / p->GetFPS();
}

// The far and near sides repeat every 150 units, (300, -150) pixels; the
// display's bars repaint every row above 65 and from 535 on.
const CStripBand kSide(300, -150, 5, 65, 535);
}  // namespace

CLongJump::CLongJump()
    : m_nVerdictTime(0), m_anTryScore(), m_nJumpCycles(0), m_nTrackTiles(0), m_fFlightOffset(0), m_fCamera(0),
      m_fTakeoff(0), m_fRange(0), m_fLandPos(0), m_nJumpLevel(0), m_nTakeoffFrame(0), m_fFlightDuration(1.0f),
      m_fFlightTime(0), m_fFlightSpeed(0), m_fTrackLen(0), m_fRangeScale(0), m_fDispMin(0), m_fDispMax(0),
      m_bAmbAOnce(0), m_pTrack1(nullptr), m_pTrack2(nullptr), m_pStart(nullptr), m_pBunker(nullptr),
      m_pTrackTiles(nullptr), m_pTrackMap(nullptr), m_apJump(), m_apJumpShadow(), m_apEndShadow(),
      m_apJumpSounds() {
    // The two -1 entries are the marks and the false start, which are not entered without a gun
    // because TickIntro goes straight to standing. States not listed here, such as flight, fault
    // and landed, reach TickEventState through the last branch of the base's OnTick.
    m_States = {-1, STATE_STANDING, STATE_RUNUP, -1, STATE_IDLE};
    m_bNoGun = 1;
    // Each moving tick closes 0.5 percent of the gap between m_fSpeed and the level, so the
    // athlete drifts slowly across the screen as the rhythm improves.
    m_fSpeedFollow = 0.005f;
    m_szIdleSound = "Data/Sounds/Jump/JU_Idle1.ogg";
    m_bShowRanges = 1;
    m_nTrys = 3;
}

CLongJump::~CLongJump() {}

// Returns 0 at the first base or resource failure. The track length must be known before the zone
// is placed, and the run sprites must be loaded before the cycle's frame count is read.
int CLongJump::Init(CContestHost* pGame) {
    if (!CRunUpEvent::Init(pGame)) return 0;
    m_Zone.Read(pGame, "JU", "Jump", CTakeoffZone::FRAME_MAX);
    float tiles = GetVarFloat("g_JU_TrackTiles");
    m_nTrackTiles = static_cast<int>(tiles);
    // The zone lies before the track's end, and the view needs a track
    // longer than the zone and the start.
    if (!(tiles >= 2.0f && tiles <= 40.0f)) {
        m_nTrackTiles = 6;
        LogWarning("g_JU_TrackTiles %g is out of range, using %d\n", static_cast<double>(tiles), m_nTrackTiles);
    }
    // Six tiles give 6 * 150 - 10 = 890 units.
    m_fTrackLen = static_cast<float>(m_nTrackTiles) * 150.0f - 10.0f;
    m_Zone.Place(m_fTrackLen);
    // The run-up base's finish is the zone's end: reaching it without a
    // take-off is the overstep (TickPastFinish).
    m_fFinish = m_Zone.End();
    m_fRangeScale = GetVarFloat("g_JU_RangeMultiplier");
    m_fDispMin = GetVarFloat("g_JU_DispRangeMin");
    m_fDispMax = GetVarFloat("g_JU_DispRangeMax");
    // One non-finite bound clears both, so the display span becomes 0 and no NaN or infinity from
    // them enters the landing position.
    if (!std::isfinite(m_fDispMin) || !std::isfinite(m_fDispMax)) m_fDispMin = m_fDispMax = 0.0f;

    const Load aSurfaces[] = {{0.1f, "Data/Surfaces/Jump/Track_01.tga", &m_pTrack1},
                              {-1.0f, "Data/Surfaces/Jump/Track_02.tga", &m_pTrack2},
                              {-1.0f, "Data/Surfaces/Jump/Start.tga", &m_pStart},
                              {-1.0f, "Data/Surfaces/Jump/Bunker.tga", &m_pBunker}};
    if (!LoadResources(aSurfaces, 4)) return 0;
    if (!LoadRunUpSprites(0.2f, 0.4f, 0.6f, 0.7f)) return 0;
    for (int i = 0; i < JUMP_COUNT; ++i) {
        const Load l[] = {{-1.0f, kJumpNames[i], &m_apJump[i]}, {-1.0f, kJumpShadows[i], &m_apJumpShadow[i]}};
        if (!LoadResources(l, 2)) return 0;
    }
    const Load aEnd[] = {{-1.0f, "End_Happy_Shad", &m_apEndShadow[EXTRA_END_HAPPY]},
                         {-1.0f, "End_Unhappy_Shad", &m_apEndShadow[EXTRA_END_UNHAPPY]},
                         {0.8f, "Track_Tiles", &m_pTrackTiles},
                         {-1.0f, "Track", &m_pTrackMap}};
    if (!LoadResources(aEnd, 4)) return 0;
    if (!LoadDisplaySprites()) return 0;
    if (!LoadRunUpSounds(0.9f, -1.0f)) return 0;
    for (int i = 0; i < JUMP_SOUND_COUNT; ++i) {
        const Load l(-1.0f, kJumpSounds[i], &m_apJumpSounds[i]);
        if (!LoadResources(&l, 1)) return 0;
    }
    // The range table holds one entry per run-cycle frame; a longer cycle
    // would index past it.
    int frames = m_apRun[RUN_CYCLE]->GetFrameCount();
    if (frames > CTakeoffZone::FRAME_MAX) LogWarning("JU_Run_Cycle has %d frames, the range table 16\n", frames);
    // A longer cycle is cut to FRAME_MAX and an empty one counts as one frame, so the last index
    // used in OnAction is never negative.
    m_Zone.m_nFrames = frames < 1 ? 1 : frames > CTakeoffZone::FRAME_MAX ? CTakeoffZone::FRAME_MAX : frames;
    // The first attempt's athlete and track are drawn from the start.
    m_pAnim = m_apRun[RUN_START_S];
    m_pShadow = m_apRunShadow[RUN_START_S];
    m_pEndAnim = nullptr;
    m_fDistance = START_DISTANCE;
    PlaySound(m_apSounds[SND_AMB_N], CSoundDevice::PLAY_LOOP);
    m_nAmbChannel = -1;
    return 1;
}

void CLongJump::Exit() {
    // Voided attempts store -1, so this start value survives when no slot holds a better range.
    float best = -1.0f;
    for (float r : m_afRange) best = r > best ? r : best;
    // Rounds to the nearest thousandth: 7.8346 becomes 7835. If every slot holds -1 the result is
    // -1000.
    m_nResult = static_cast<int64_t>(std::floor(1000.0f * best + 0.5f));
    static const Tuning kTuning[] = {
        {"Trys", 10.0f, 0, -1},          {"DistanceAdd", 1000.0f, 0, -1},        {"DistanceFac", 1000.0f, 0, -1},
        {"TrackTiles", 10.0f, 0, -1},    {"RangePower%02d", 1000.0f, 1, 12},      {"RangeFrame%02d", 1000.0f, 1, 16},
        {"BeginJumpZone", 10.0f, 0, -1}, {"EndJumpZone", 10.0f, 0, -1},           {"IdealJumpPoint", 10.0f, 0, -1},
        {"RangeMultiplierMin", 1000.0f, 0, -1}, {"RangeMultiplierMax", 1000.0f, 0, -1},
        {"RangePointMultiplier", 1000.0f, 0, -1}, {"RangeFactor%02d", 1000.0f, 1, 41},
        {"FMin%02d", 1000.0f, 1, LEVEL_COUNT},   {"Pulse%02d", 1000.0f, 0, LEVEL_COUNT}};
    AppendTuning(kTuning, sizeof kTuning / sizeof kTuning[0]);
    CRunUpEvent::Exit();
    LogOutcome("Long jump", "range", " mm", "attempts", m_nTry);
}

float CLongJump::ComputeRange() {
    // The mask keeps the draw within 0 to 32767 on platforms whose RAND_MAX is larger.
    float r = m_Zone.RandomFactor(rand() & 0x7FFF);
    return m_Zone.Range(m_fTakeoff, m_nJumpLevel, m_nTakeoffFrame, r);
}

// Spreads m_fLandPos evenly over the time the start and cycle animations will really play, which
// is usually longer than m_fFlightDuration because a cycle is not cut short. It must predict the
// same number of cycles that TickFlight plays.
float CLongJump::FlightSpeed() const {
    // The flight plays Jump_Start once and Jump_Cycle until the flight time
    // is reached, checked at each cycle's end; nothing moves while landing.
    float start = Duration(m_apJump[JUMP_START]), cycle = Duration(m_apJump[JUMP_CYCLE]);
    // At least one cycle follows the start animation. With a start of 0.4 s, a cycle of 0.25 s and
    // a duration of 1 s, 0.6 / 0.25 rounds up to 3 cycles and the total is 1.15 s; a landing
    // distance of 460 then gives 400 units per second.
    int loops = 1;
    if (cycle > 0.0f && m_fFlightDuration - start > cycle)
        loops = static_cast<int>(std::ceil((m_fFlightDuration - start) / cycle));
    float total = start + static_cast<float>(loops) * cycle;
    // Without any playable frames there is no time to move in, so the speed is 0 rather than a
    // division by zero.
    if (!(total > 0.0f) || !std::isfinite(total)) return 0.0f;
    float v = m_fLandPos / total;
    return std::isfinite(v) ? v : 0.0f;
}

void CLongJump::OnAction(CCommandExec::Tokenizer& cmd, CTextOutDevice* pOut) {
    CContest::OnAction(cmd, pOut);
    // A take-off counts only in the full run cycle; the action is ignored during the start and
    // stop animations.
    if (m_nState != STATE_RUNUP || !m_pAnim || m_pAnim != m_apRun[RUN_CYCLE]) return;
    float p = LookAhead();
    int where = m_Zone.Where(p);
    if (where == CTakeoffZone::PAST) {
        Overstep();
        return;
    }
    // The fall needs SwitchJump, since its shadow is in the jump table and not in the run table.
    if (where == CTakeoffZone::BEFORE) {
        SwitchJump(m_apJump[JUMP_FALL]);
        m_bRunning = 0;
        m_nState = STATE_FAULT;
        return;
    }
    // Position, level and frame are captured first because ComputeRange reads them, and SwitchJump
    // below resets m_fFrame to 0.
    m_fTakeoff = p;
    m_nJumpLevel = m_nLevel;
    int last = m_Zone.m_nFrames - 1;
    int f = static_cast<int>(m_fFrame);
    m_nTakeoffFrame = f < 0 ? 0 : f > last ? last : f;
    m_fFlightTime = 0.0f;
    m_fFlightDuration = 1.0f;
    m_fRange = ComputeRange();
    float best = m_Zone.Best();
    SwitchJump(m_apJump[JUMP_START]);
    m_nState = STATE_FLIGHT;
    // Maps the range onto the display span and adds the track still ahead, so an early take-off
    // flies further on screen to the same mark. With a span of 100 to 400, best 8, range 6, track
    // 890 and take-off 860: 300 / 8 * 6 + 30 + 100 = 355. The test on best avoids dividing by
    // zero.
    if (best > 0.0f)
        m_fLandPos = (m_fDispMax - m_fDispMin) / best * m_fRange + (m_fTrackLen - m_fTakeoff) + m_fDispMin;
    else
        m_fLandPos = m_fDispMin;
    // The negated test turns a NaN into 0 as well as a negative distance.
    if (!(m_fLandPos > 0.0f)) m_fLandPos = 0.0f;
    m_fFlightSpeed = FlightSpeed();
    // Scaled last, because the landing position above is worked out from the unscaled range. From
    // here on m_fRange is the value shown, stored and scored.
    m_fRange *= m_fRangeScale;
}

CSprite* CLongJump::JumpShadowOf(CSprite* pAnim) {
    for (int i = 0; i < JUMP_COUNT; ++i)
        if (m_apJump[i] == pAnim) return m_apJumpShadow[i];
    // Run sprites are looked up by the base, which keeps the current shadow for a sprite it does
    // not know.
    return ShadowOf(pAnim);
}

// Used for the jump sprites in place of the base's SwitchTo, which would leave the previous
// animation's shadow in place. It does not touch m_bMoving.
void CLongJump::SwitchJump(CSprite* pAnim) {
    m_pAnim = pAnim;
    m_pShadow = JumpShadowOf(pAnim);
    m_fFrame = 0.0f;
}

// Leaves m_bMoving alone so that the athlete runs on until TickOverstep stops him. Its callers act
// only during the run-up, so the state change also keeps the sound from repeating within an
// attempt.
void CLongJump::Overstep() {
    m_bRunning = 0;
    m_nState = STATE_OVERSTEP;
    PlaySound(m_apJumpSounds[SND_TRESPASS]);
}

// Replaces the base's disqualification: waiting too long costs one attempt, not the contest.
// Verdict 2 tells TickDecided to leave the standing pose unadvanced.
void CLongJump::OnStandingTooLong() {
    StopExcitedCrowd();
    PlaySound(m_apSounds[SND_DEFAULTED]);
    m_nState = STATE_VERDICT;
    m_nVerdict = 2;
    m_bRunning = 0;
}

// Leaving the run-up state is also what ends the animation loop in the base's TickRunning, which
// calls this.
void CLongJump::TickPastFinish() { Overstep(); }

void CLongJump::HoldLastFrame() {
    // Half a frame below the count stays on the last frame while AnimEnded() remains false: 20
    // frames hold at 19.5.
    m_fFrame = m_pAnim && m_pAnim->GetFrameCount() > 0 ? static_cast<float>(m_pAnim->GetFrameCount()) - 0.5f : 0.0f;
}

void CLongJump::OnTick(int64_t nElapsed) {
    // Kept because the base's tick may change the state before the test below.
    int entry = m_nState;
    // The restless crowd sounds once in the whole contest.
    if (m_bAmbAOnce) m_bAmbAPlayed = 1;
    CRunUpEvent::OnTick(nElapsed);
    // TickGun clears m_bAmbAPlayed when a run starts, so the fact is kept in a second flag and
    // written back before the base's next tick.
    if (m_bAmbAPlayed) m_bAmbAOnce = 1;
    // TickIntro has just set the distance to the base's start distance, so this event's own start
    // is put back afterwards. Testing the state on entry also covers the tick in which the athlete
    // leaves STATE_BEFORE.
    if (entry == STATE_BEFORE) {
        m_fDistance = START_DISTANCE;
        m_fSpeed = m_fFlightOffset = m_fCamera = 0.0f;
        m_bAmbEPlayed = 0;
        m_nJumpCycles = 0;
    }
    // Past the zone's end without a take-off, whatever the animation.
    if (m_nState == STATE_RUNUP && m_Zone.Where(LookAhead()) == CTakeoffZone::PAST) Overstep();
}

void CLongJump::TickEventState(int64_t nElapsed, float dt, float fPrev) {
    switch (m_nState) {
        case STATE_FLIGHT:
            TickFlight(dt, fPrev);
            break;
        case STATE_OVERSTEP:
            TickOverstep(dt);
            break;
        case STATE_FAULT:
            TickFault(dt, fPrev);
            break;
        case STATE_VERDICT:
            // Slots past the end of the table share the last one. This must come before
            // TickDecided, which may move on to the next attempt; the score is cleared first for
            // the same reason, as NextAttempt records it.
            m_afRange[m_nTry < TRY_SLOTS ? m_nTry : TRY_SLOTS - 1] = -1.0f;
            m_nPrevPress = 0;
            m_nScore = 0;
            m_nClock = 0;
            TickDecided(nElapsed, dt);
            break;
        case STATE_LANDED:
            TickDecided(nElapsed, dt);
            break;
        default:
            break;
    }
}

void CLongJump::TickFlight(float dt, float fPrev) {
    // Clearing m_bMoving stops MoveAlongTrack from adding run-up distance to the flight from the
    // next tick on.
    m_bRunning = m_bMoving = 0;
    Advance(dt);
    m_fFlightTime += dt;
    if (m_pAnim == m_apJump[JUMP_LAND] && IsCueCrossed(m_fFrame, fPrev, "g_JU_Snd_Jump_Land"))
        PlaySound(m_apJumpSounds[SND_JUMP_LAND]);
    else if (m_pAnim == m_apJump[JUMP_CYCLE] && m_nJumpCycles == 0 && IsCueCrossed(m_fFrame, fPrev, "g_JU_Snd_Jump_Cycle"))
        PlaySound(m_apJumpSounds[SND_JUMP_CYCLE]);
    else if (m_pAnim == m_apJump[JUMP_START] && IsCueCrossed(m_fFrame, fPrev, "g_JU_Snd_Jump_Start"))
        PlaySound(m_apJumpSounds[SND_JUMP_START]);
    // The flight moves the athlete (or, once past the take-off, the view
    // towards the pit) by exactly the landing distance.
    float step = static_cast<float>(m_nLevel) * m_fDistanceFac + m_fDistanceAdd;
    // The last step is cut to what remains: with 355 to cover, 350 done and a step of 8, only 5 is
    // added. Rounding and uneven ticks therefore cannot carry the athlete past the landing
    // position.
    float left = m_fLandPos - (m_fFlightOffset + m_fCamera);
    float amount = dt * m_fFlightSpeed;
    if (amount > left) amount = left > 0.0f ? left : 0.0f;
    if (m_pAnim == m_apJump[JUMP_START]) {
        m_fFlightOffset += amount;
    } else if (m_pAnim == m_apJump[JUMP_CYCLE]) {
        // Whole units from the view to the track's end, the same measure OnDraw uses to place the
        // pit. The view moves until the pit is nearly in its final place, then the athlete moves
        // instead: with a step of 3 the view stops once 4 units or fewer are left.
        int ahead = static_cast<int>(std::floor(static_cast<float>(m_nTrackTiles) * 150.0f - (m_fDistance + m_fCamera)));
        if (2.0f * static_cast<float>(ahead % 800) > step + 5.0f)
            m_fCamera += amount;
        else
            m_fFlightOffset += amount;
    }
    // A loop, since one long tick can finish several animations. A cycle without frames must go on
    // to the landing, because subtracting 0 frames would repeat forever.
    while (m_nState == STATE_FLIGHT && AnimEnded()) {
        if (m_pAnim == m_apJump[JUMP_START]) {
            SwitchJump(m_apJump[JUMP_CYCLE]);
        } else if (m_pAnim == m_apJump[JUMP_CYCLE] && m_fFlightTime < m_fFlightDuration && m_pAnim->GetFrameCount() > 0) {
            ++m_nJumpCycles;
            // Subtracting instead of resetting keeps the time past the cycle's end, in line with
            // the duration FlightSpeed assumed.
            m_fFrame -= static_cast<float>(m_pAnim->GetFrameCount());
        } else if (m_pAnim == m_apJump[JUMP_CYCLE]) {
            ++m_nJumpCycles;
            SwitchJump(m_apJump[JUMP_LAND]);
        } else {
            int slot = m_nTry < TRY_SLOTS ? m_nTry : TRY_SLOTS - 1;
            m_nState = STATE_LANDED;
            m_afRange[slot] = m_fRange;
            float pts = GetVarFloat("g_JU_RangePointMultiplier") * m_fRange;
            // A negative or non-finite product scores 0, since converting it to unsigned would be
            // undefined. For example, 7.8 at 100 points per unit adds 780.
            AddScore(pts > 0.0f && std::isfinite(pts) ? static_cast<unsigned int>(pts) : 0u);
            PlayRatingReaction();
            // Read after AddScore, so the range points count towards the happy ending.
            int happy = m_nScore >= static_cast<unsigned int>(GetVarFloat("g_JU_ScoreHappy"));
            m_pAnim = m_apEnd[happy ? END_HAPPY : END_UNHAPPY];
            // The end shadows are in neither lookup table, so this one is set directly.
            m_pShadow = m_apEndShadow[happy ? EXTRA_END_HAPPY : EXTRA_END_UNHAPPY];
            m_fFrame = 0.0f;
        }
    }
}

void CLongJump::TickOverstep(float dt) {
    CSprite* cycle = m_apRun[RUN_CYCLE];
    // Only the run-out's own animations belong here: a start animation
    // (a restart just before the zone's end) goes straight into the cycle.
    if (m_pAnim != cycle && m_pAnim != m_apRun[RUN_STOP_M] && m_pAnim != m_apRun[RUN_STOP_S]) SwitchTo(cycle);
    // Levels above LEVEL_COUNT use the last rate, which keeps the index inside m_afFps.
    unsigned int l = m_nLevel <= static_cast<unsigned>(LEVEL_COUNT) ? m_nLevel : static_cast<unsigned>(LEVEL_COUNT);
    m_fFrame += dt * m_afFps[l];
    // The run goes on until the look-ahead point is more than 5 units past the track, beyond 895
    // for a length of 890. Clearing m_bMoving then lets the current cycle finish and the stop
    // animations follow.
    if (m_pAnim == cycle && LookAhead() - 5.0f > m_fTrackLen) m_bMoving = 0;
    while (m_nState == STATE_OVERSTEP && AnimEnded()) {
        if (m_pAnim == cycle && m_bMoving && cycle->GetFrameCount() > 0) {
            m_fFrame -= static_cast<float>(cycle->GetFrameCount());
        } else if (m_pAnim == cycle) {
            SwitchTo(m_apRun[RUN_STOP_M]);
        } else if (m_pAnim == m_apRun[RUN_STOP_M]) {
            SwitchTo(m_apRun[RUN_STOP_S]);
            m_fEndFrame = 0.0f;
        } else {
            m_nState = STATE_VERDICT;
            m_nVerdict = 1;
            HoldLastFrame();
        }
    }
}

void CLongJump::TickFault(float dt, float fPrev) {
    m_bMoving = m_bRunning = 0;
    Advance(dt);
    if (IsCueCrossed(m_fFrame, fPrev, "g_JU_Snd_JumpFault_Start"))
        PlaySound(m_apJumpSounds[SND_FAULT_START]);
    else if (IsCueCrossed(m_fFrame, fPrev, "g_JU_Snd_JumpFault_Land"))
        PlaySound(m_apJumpSounds[SND_FAULT_LAND]);
    if (AnimEnded()) {
        m_fRange = 0.0f;
        m_nState = STATE_VERDICT;
        m_nVerdict = 0;
        HoldLastFrame();
    }
}

void CLongJump::TickDecided(int64_t nElapsed, float dt) {
    // Verdict 2 skips this because the athlete never left his standing pose. Otherwise the
    // animation runs to its last frame and is held there.
    if (m_nVerdict != 2 && m_pAnim && m_pAnim->GetFrameCount() > 0) {
        float hold = static_cast<float>(m_pAnim->GetFrameCount()) - 0.5f;
        if (m_fFrame < hold) Advance(dt);
        if (m_fFrame >= hold) {
            m_fFrame = hold;
            // The blink overlay belongs to the end pose it was drawn for: it
            // waits until that pose stands, and a voided attempt's fall or
            // stop pose gets none.
            if (m_nState == STATE_LANDED && !m_bEndPose) {
                int happy = m_nScore >= static_cast<unsigned int>(GetVarFloat("g_JU_ScoreHappy"));
                m_pEndAnim = m_apEnd[happy ? END_HAPPY_BLINK : END_UNHAPPY_BLINK];
                m_fEndFrame = 0.0f;
                m_bEndPose = 1;
            }
        }
    }
    // Microseconds counted from the first tick in this state, not from the end of the animation. A
    // delay of 2 seconds needs more than 2000000 before a key is accepted.
    m_nVerdictTime += nElapsed;
    m_bRunning = 0;
    if (static_cast<double>(m_nVerdictTime) > GetVarFloat("g_ContestTryFinishDelay") * 1000000.0 && HasKeyDown(0))
        NextAttempt(0);
}

// Overrides the base's blackout, which would end in a final pose: the athlete is brought to a
// stop, then after the delay and a key press only this attempt is used up.
void CLongJump::TickBlackoutState(float dt) {
    m_bRunning = m_bBlackoutDone = m_bBlackoutEnabled = 0;
    m_nScore = 0;
    m_nClock = 0;
    m_nPrevPress = 0;
    CSprite* stop = m_apRun[RUN_STOP_S];
    // Matches the value HoldLastFrame sets, so from the next tick on the held pose counts the wait
    // instead of advancing again.
    if (m_pAnim == stop && stop && m_fFrame >= static_cast<float>(stop->GetFrameCount()) - 0.5f) {
        // The elapsed time arrives only in seconds, so it is turned back into whole microseconds:
        // 0.016 becomes 16000.
        m_nVerdictTime += static_cast<int64_t>(dt * 1000000.0f + 0.5f);
        if (static_cast<double>(m_nVerdictTime) > GetVarFloat("g_ContestTryFinishDelay") * 1000000.0 && HasKeyDown(0)) {
            m_bBlackoutEnabled = m_bBlackoutDone = 1;
            m_nPresses = 0;
            m_fPulse = 0.0f;
            NextAttempt(1);
        }
        return;
    }
    Advance(dt);
    while (AnimEnded()) {
        if (m_pAnim == m_apRun[RUN_CYCLE]) {
            SwitchTo(m_apRun[RUN_STOP_M]);
            m_bMoving = 0;
        } else if (m_pAnim == m_apRun[RUN_STOP_M]) {
            SwitchTo(stop);
            m_fEndFrame = 0.0f;
        } else if (m_pAnim == stop || !stop) {
            HoldLastFrame();
            break;
        } else {
            SwitchTo(stop);
        }
    }
}

void CLongJump::NextAttempt(int bAfterBlackout) {
    ResetForNextAttempt();
    int slot = m_nTry < TRY_SLOTS ? m_nTry : TRY_SLOTS - 1;
    // Stored under the old attempt number, before m_nTry advances and m_nScore is cleared for the
    // next run.
    m_anTryScore[slot] = m_nScore;
    ++m_nTry;
    if (bAfterBlackout) {
        m_pEndAnim = nullptr;
        m_fEndFrame = 0.0f;
    }
    // After the last attempt the best single score replaces the running one. The early return
    // leaves the athlete and view where they are for the final picture.
    if (m_nTry >= m_nTrys) {
        m_nState = STATE_FINISHED;
        unsigned int best = 0;
        for (unsigned int s : m_anTryScore) best = s > best ? s : best;
        m_nScore = best;
        return;
    }
    m_fDistance = START_DISTANCE;
    m_fSpeed = m_fFlightOffset = m_fCamera = 0.0f;
    m_fEndFrame = 0.0f;
    m_nLevel = 0;
    m_bMoving = 0;
    m_bAmbEPlayed = 0;
    m_nScore = 0;
    m_pEndAnim = nullptr;
    m_bEndPose = 0;
    m_nState = STATE_BEFORE;
    // A leftover verdict time would let the next attempt's result be skipped without its delay.
    m_nWaitTime = m_nVerdictTime = 0;
    // A verdict belongs to its attempt: a later landing must not read an
    // earlier attempt's "idle" and freeze its end pose.
    m_nVerdict = 0;
    m_fIdleDelay = 1.0f;
    SwitchTo(m_apRun[RUN_START_S]);
}

void CLongJump::OnDraw(const CApplication::Frame& frame) {
    CRenderDevice* r = GetRenderer();
    float view = m_fDistance + m_fCamera;
    int c = ToCoordinate(std::floor(view), -100000, 100000);
    int total = m_nTrackTiles * 150;
    if (r) {
        // The double remainder keeps m within 0 to 149 even for a negative position. When m wraps,
        // the jump of 150 units equals one strip repeat, so the track scrolls without a seam.
        int m = ((c % 150) + 150) % 150;
        // Far and near side copy by copy, in the order that decides the
        // row where the two meet.
        for (int i = 0; i < kSide.GetCopies(); ++i) {
            kSide.DrawCopy(r, m_pTrack1, 2 * m - 900, 365 - m, i);
            kSide.DrawCopy(r, m_pTrack2, 2 * m - 350, 485 - m, i);
        }
        if (m_fDistance < 400.0f && m_pStart) {
            int q = ((c % 800) + 800) % 800;
            r->DrawSurface(2 * q, 65 - q, m_pStart, CRenderDevice::DRAW_COLORKEY, nullptr);
        }
        if (view >= m_fTrackLen - 400.0f && m_pBunker) {
            // With 900 units in total and the view at 600, w is 300 and the pit is drawn at (-600,
            // 365); it reaches (0, 65) as the view arrives at the track's end.
            int w = ToCoordinate(std::floor(static_cast<float>(total) - view), -100000, 100000) % 800;
            r->DrawSurface(-2 * w, w + 65, m_pBunker, CRenderDevice::DRAW_COLORKEY, nullptr);
        }
    }
    int s = ToCoordinate(10.0f * m_fSpeed + m_fFlightOffset, -10000, 10000);
    // Each unit moves the athlete 2 pixels left and 1 down, along the track's slant. Speed 3 and
    // flight offset 20 give s = 50, hence (125, 440).
    int ax = 225 - 2 * s, ay = 390 + s;
    if (m_pAnim) {
        // The order matters: shadow, then the zone's tile map, then the athlete and the blink
        // overlay, so the markings do not cover him.
        DrawFrame(m_pShadow, m_fFrame, ax, ay);
        // The tile map is anchored to the take-off zone's end and moves 2 pixels across for 1
        // down, like the track. When the view is exactly there, it is drawn at (-270, 230).
        float zoneEnd = m_fTrackLen - m_Zone.m_fEndZone;
        if (r && m_pTrackMap && m_pTrackTiles)
            r->DrawTileMap(m_pTrackMap, m_pTrackTiles, ToCoordinate(std::floor(2.0f * view - 2.0f * zoneEnd + 190.0f - 460.0f), -100000, 100000),
                           ToCoordinate(std::floor(zoneEnd - view + 230.0f), -100000, 100000), 1, 84, -42, nullptr);
        DrawFrame(m_pAnim, m_fFrame, ax, ay);
        if (m_pEndAnim) DrawFrame(m_pEndAnim, m_fEndFrame, ax, ay);
    }
    CFont* fMsg = GetFont(CContestHost::FONT_MESSAGE);
    char buf[128];
    if (m_nState == STATE_BEFORE) {
        FormatText(buf, sizeof buf, FindText("game_try"), "d", m_nTry + 1);
        DrawRow(fMsg, buf, TXT_TRY, TEXT_CENTRED);
    } else if (m_nState == STATE_LANDED) {
        FormatText(buf, sizeof buf, FindText("game_range"), "f", static_cast<double>(m_fRange));
        DrawRow(fMsg, buf, TXT_TRY, TEXT_CENTRED);
    }
    CContest::OnDraw(frame);
}
