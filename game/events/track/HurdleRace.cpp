#include "game/events/track/HurdleRace.h"

#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/core/TextOutDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/media/Sound.h"
#include "engine/media/Sprite.h"

ENGINE_IMPLEMENT_CLASS(CHurdleRace, CContest)

namespace {
// Judgement limits used when the configured ones are not in order.
const float kLate = 10.0f, kOK = 25.0f, kEarly = 50.0f;
// The 15-second rule of the wait after the gun, and the margin the start
// sequence must leave before it (ready 2 s, the gun, the longest idle).
const float kDefaultSeconds = 15.0f, kStartMargin = 5.0f;
// A knocked hurdle slows by a tenth a tick and stops below this speed.
const float kSlideStop = 0.01f;
}  // namespace

CHurdleRace::CHurdleRace()
    : m_bJumpOK(0), m_nOKStreak(0), m_nHurdles(0), m_aHurdles(nullptr), m_nJumpVerdict(JUMP_NONE),
      m_pHurdleSound(nullptr), m_pBackground(nullptr), m_pGrass(nullptr), m_pTrackTiles(nullptr),
      m_pTrackMap(nullptr), m_pHurdleSprite(nullptr), m_pJump(nullptr), m_pJumpShadow(nullptr), m_apHurdleSounds(),
      m_fDistanceAddJump(0), m_fJumpLate(kLate), m_fJumpOK(kOK), m_fJumpEarly(kEarly), m_fPassPos(0), m_nCleared(0),
      m_nTouched(0), m_nKnocked(0) {
    m_States = {STATE_MARKS, STATE_GUN, STATE_RUNNING, STATE_FALSESTART, STATE_IDLE};
    m_fFinishOffset = 0.0f;
    // The wait counts from the marks and is not reset at the gun; a runner
    // who slows down stops advancing at once.
    m_bWaitFromMarks = 1;
    m_bSlowingStops = 1;
    m_nFalseStartRow = TXT_DISQUALIFIED;
    m_szIdleSound = "Data/Sounds/Sprint/SP_Idle1.ogg";
    m_nTrackMapX = -400;
    m_nTrackMapY = 200;
    m_bShowTime = 1;
}

CHurdleRace::~CHurdleRace() { delete[] m_aHurdles; }

int CHurdleRace::AllocateHurdles() {
    float n = GetVarFloat("g_HR_NumHurdles");
    unsigned int count = 0;
    if (!(n >= 0.0f) || !std::isfinite(n)) {
        LogWarning("g_HR_NumHurdles is %g; 0 is used.\n", static_cast<double>(n));
    } else if (n > static_cast<float>(MAX_HURDLES)) {
        LogWarning("g_HR_NumHurdles is %g; %d is used.\n", static_cast<double>(n), MAX_HURDLES);
        count = MAX_HURDLES;
    } else {
        count = static_cast<unsigned int>(n);
    }
    m_nHurdles = 0;
    if (count == 0) return 1;
    m_aHurdles = new (std::nothrow) Hurdle[count];
    if (!m_aHurdles) return 0;
    m_nHurdles = count;
    PlaceHurdles();
    return 1;
}

void CHurdleRace::PlaceHurdles() {
    float first = GetVarFloat("g_HR_DistanceHurdle0"), step = GetVarFloat("g_HR_DistanceHurdles");
    for (unsigned int i = 0; i < m_nHurdles; ++i) {
        Hurdle& h = m_aHurdles[i];
        h.fPosition = first + static_cast<float>(i) * step;
        h.fFallFrame = h.fFallSpeed = h.fSlide = 0.0f;
        h.bDown = h.bPassed = h.bRewarded = 0;
        h.nBounce = SND_BOUNCE2;
    }
    m_fPassPos = 0.0f;
    m_nJumpVerdict = JUMP_NONE;
    m_bJumpOK = 0;
    m_nOKStreak = 0;
    m_pHurdleSound = nullptr;
    m_nCleared = m_nTouched = m_nKnocked = 0;
}

float CHurdleRace::LongestIdle() const {
    float t = 0.0f;
    for (int i = 0; i < IDLE_COUNT; ++i) {
        const CSprite* s = m_apIdle[i];
        if (!s || !(s->GetFPS() > 0.0f)) continue;
        float one = static_cast<float>(s->GetFrameCount()) / s->GetFPS();
        // The cycle loops up to IdleMax times after its first pass.
        t += i == IDLE_CYCLE ? one * (1.0f + std::max(0.0f, const_cast<CHurdleRace*>(this)->GetVarFloat("g_HR_IdleMax")))
                             : one;
    }
    return t;
}

void CHurdleRace::ValidateConfig() {
    m_fJumpLate = GetVarFloat("g_HR_DistanceJumpLate");
    m_fJumpOK = GetVarFloat("g_HR_DistanceJumpOK");
    m_fJumpEarly = GetVarFloat("g_HR_DistanceJumpEarly");
    if (!(m_fJumpLate < m_fJumpOK && m_fJumpOK < m_fJumpEarly)) {
        // Out of order, a band is empty or swapped: late jumps would count as right.
        LogWarning("g_HR_DistanceJumpLate, ...OK, ...Early are %g, %g, %g, not in order; %g, %g, %g are used.\n",
                   static_cast<double>(m_fJumpLate), static_cast<double>(m_fJumpOK), static_cast<double>(m_fJumpEarly),
                   static_cast<double>(kLate), static_cast<double>(kOK), static_cast<double>(kEarly));
        m_fJumpLate = kLate;
        m_fJumpOK = kOK;
        m_fJumpEarly = kEarly;
    }
    m_fDistanceAddJump = GetVarFloat("g_HR_DistanceAddJump");
    if (!(m_fDistanceAddJump >= 0.0f) || !std::isfinite(m_fDistanceAddJump)) {
        LogWarning("g_HR_DistanceAddJump is %g; 0 is used.\n", static_cast<double>(m_fDistanceAddJump));
        m_fDistanceAddJump = 0.0f;
    }
    if (m_pHurdleSprite && m_pHurdleSprite->GetFrameCount() < 2)
        LogWarning("HR_Hurdle_Tiles has %d frames; a touched hurdle shows no fall.\n",
                   m_pHurdleSprite->GetFrameCount());
    float start = 2.0f + GetVarFloat("g_HR_GoMaxTime") + LongestIdle() + kStartMargin;
    if (!(start < kDefaultSeconds))
        LogWarning("The start sequence may take %g s, near the %g s after which a runner is defaulted; "
                   "shorten g_HR_GoMaxTime or the idle loops.\n",
                   static_cast<double>(start), static_cast<double>(kDefaultSeconds));
}

int CHurdleRace::Init(CContestHost* pGame) {
    if (!CRunUpEvent::Init(pGame)) return 0;
    if (!AllocateHurdles()) {
        LogWarning("No memory for %g hurdles.\n", static_cast<double>(GetVarFloat("g_HR_NumHurdles")));
        return 0;
    }
    const Load aScene[] = {{0.1f, "Data/Surfaces/Run/Grass.tga", &m_pGrass},
                           {-1.0f, "Data/Surfaces/Run/Track.tga", &m_pBackground},
                           {0.2f, "Track_Tiles", &m_pTrackTiles},
                           {-1.0f, "Track", &m_pTrackMap},
                           {0.3f, "Hurdle_Tiles", &m_pHurdleSprite}};
    if (!LoadResources(aScene, sizeof aScene / sizeof aScene[0])) return 0;
    if (!LoadRunUpSprites(0.4f, 0.5f, 0.6f, 0.7f)) return 0;
    const Load aJump[] = {{-1.0f, "Jump", &m_pJump}, {-1.0f, "Jump_Shad", &m_pJumpShadow}};
    if (!LoadResources(aJump, 2)) return 0;
    ShowProgress(0.8f);
    if (!LoadDisplaySprites()) return 0;
    if (!LoadRunUpSounds(0.9f, -1.0f)) return 0;
    const Load aSounds[HURDLE_SOUND_COUNT] = {
        {0.9f, "Jump", &m_apHurdleSounds[SND_JUMP]},
        {-1.0f, "Land", &m_apHurdleSounds[SND_LAND]},
        {-1.0f, "Hurdle_Touch", &m_apHurdleSounds[SND_TOUCH]},
        {-1.0f, "Hurdle_Knock", &m_apHurdleSounds[SND_KNOCK]},
        {-1.0f, "Hurdle_Bounce1", &m_apHurdleSounds[SND_BOUNCE1]},
        {-1.0f, "Hurdle_Bounce2", &m_apHurdleSounds[SND_BOUNCE2]}};
    if (!LoadResources(aSounds, HURDLE_SOUND_COUNT)) return 0;
    ValidateConfig();
    PlaySound(m_apSounds[SND_AMB_N], CSoundDevice::PLAY_LOOP);
    m_nAmbChannel = -1;
    ShowProgress(1.0f);
    return 1;
}

void CHurdleRace::Exit() {
    delete[] m_aHurdles;
    m_aHurdles = nullptr;
    m_nHurdles = 0;
    m_pHurdleSound = nullptr;
    m_nResult = m_nClock;
    static const Tuning kTuning[] = {
        {"GoMinTime", 1000.0f, 0, -1},     {"GoMaxTime", 1000.0f, 0, -1},        {"DistanceAdd", 1000.0f, 0, -1},
        {"DistanceFac", 1000.0f, 0, -1},   {"DistanceAddJump", 1000.0f, 0, -1},  {"FinishDistance", 1.0f, 0, -1},
        {"NumHurdles", 1.0f, 0, -1},       {"DistanceHurdle0", 1.0f, 0, -1},     {"DistanceHurdles", 1.0f, 0, -1},
        {"HurdleBonus", 1.0f, 0, -1},      {"ThreeHurdleBonus", 1.0f, 0, -1},    {"DistanceJumpLate", 1.0f, 0, -1},
        {"DistanceJumpOK", 1.0f, 0, -1},   {"DistanceJumpEarly", 1.0f, 0, -1},   {"FMin%02d", 1000.0f, 1, LEVEL_COUNT},
        {"Pulse%02d", 1000.0f, 0, LEVEL_COUNT}};
    AppendTuning(kTuning, sizeof kTuning / sizeof kTuning[0]);
    CRunUpEvent::Exit();
    LogOutcome("Hurdle race", "time", " us", "false starts", m_nTry);
    if (CTextOutDevice* log = m_pGame ? m_pGame->GetContestLog() : nullptr)
        log->Logf(CTextOutDevice::LEVEL_PROGRESS, "Hurdles: cleared %d, touched %d, knocked %d\n", m_nCleared,
                  m_nTouched, m_nKnocked);
}

void CHurdleRace::OnNewAttempt() { PlaceHurdles(); }

void CHurdleRace::OnAction(CCommandExec::Tokenizer& cmd, CTextOutDevice* pOut) {
    CContest::OnAction(cmd, pOut);
    // Only a runner in his stride jumps: not in a false start's run-out
    // (which also plays the run cycle), not in a blackout, not past the line.
    float p = LookAhead();
    if (m_nState != STATE_RUNNING || !m_bRunning || m_pAnim != m_apRun[RUN_CYCLE] || !m_pJump || !(p < m_fFinish))
        return;
    m_pAnim = m_pJump;
    m_pShadow = m_pJumpShadow;
    m_fFrame = 0;
    m_nState = STATE_JUMP;
    m_nJumpVerdict = JUMP_NONE;
    Judge(p);
}

void CHurdleRace::Judge(float p) {
    for (unsigned int i = 0; i < m_nHurdles; ++i) {
        Hurdle& h = m_aHurdles[i];
        // A fallen or already passed hurdle takes no judgement, even when it
        // has slid ahead of the next standing one.
        float at = h.fPosition - kJudgeAhead;
        if (h.bDown || h.bPassed || at < p) continue;
        float d = at - p;
        if (d < m_fJumpLate) {
            m_nJumpVerdict = JUMP_LATE;
            m_bJumpOK = 0;
            m_nOKStreak = 0;
        } else if (d < m_fJumpOK) {
            m_nJumpVerdict = JUMP_RIGHT;
            // A second right jump at the same hurdle (possible when a jump
            // lands before it) earns nothing more.
            if (!h.bRewarded) {
                h.bRewarded = 1;
                m_bJumpOK = 1;
                ++m_nOKStreak;
            }
        } else if (d < m_fJumpEarly) {
            m_nJumpVerdict = JUMP_EARLY;
            m_bJumpOK = 0;
            m_nOKStreak = 0;
        } else {
            continue;  // not aimed at this one; the next ones are further away still
        }
        return;
    }
}

void CHurdleRace::TickEventState(int64_t nElapsed, float dt, float fPrev) {
    if (m_nState != STATE_JUMP) {
        CRunUpEvent::TickEventState(nElapsed, dt, fPrev);
        return;
    }
    m_fDistance += m_fDistanceAddJump;
    Advance(dt);
    if (IsCueCrossed(m_fFrame, fPrev, "g_HR_Snd_Jump")) PlaySound(m_apHurdleSounds[SND_JUMP]);
    if (IsCueCrossed(m_fFrame, fPrev, "g_HR_Snd_Land")) PlaySound(m_apHurdleSounds[SND_LAND]);
    if (AnimEnded()) {
        SwitchTo(m_apRun[RUN_CYCLE]);
        m_nState = STATE_RUNNING;
    }
}

void CHurdleRace::PassHurdle(Hurdle& h) {
    h.bPassed = 1;
    if (m_nJumpVerdict == JUMP_RIGHT) {
        ++m_nCleared;
    } else {
        int knocked = m_nJumpVerdict == JUMP_NONE;
        // The hurdle flies off with the speed the athlete had when he hit it.
        h.fSlide = 50.0f * (static_cast<float>(m_nLevel) * m_fDistanceFac + m_fDistanceAdd);
        if (knocked) {
            m_nLevel = m_nLevel > 2 ? m_nLevel - 2 : 0;
            m_nLevelHits = 0;
        }
        h.bDown = 1;
        float fps = m_pHurdleSprite ? m_pHurdleSprite->GetFPS() : 0.0f;
        h.fFallSpeed = fps > 0.0f ? fps : 1.0f;
        h.nBounce = knocked ? SND_BOUNCE2 : SND_BOUNCE1;
        m_pHurdleSound = m_apHurdleSounds[knocked ? SND_KNOCK : SND_TOUCH];
        PlaySound(m_pHurdleSound);
        ++(knocked ? m_nKnocked : m_nTouched);
        // Only right jumps build the streak; any other hurdle breaks it.
        m_nOKStreak = 0;
        m_bJumpOK = 0;
    }
    m_nJumpVerdict = JUMP_NONE;
}

void CHurdleRace::TickHurdles(float dt) {
    // The tested intervals join: this tick tests from where the last one
    // stopped, after every distance change of the tick, and only forward.
    float p0 = m_fPassPos;
    float p1 = m_bMoving ? LookAhead() : p0;
    if (p1 > p0) m_fPassPos = p1;
    int frames = m_pHurdleSprite ? m_pHurdleSprite->GetFrameCount() : 0;
    for (unsigned int i = 0; i < m_nHurdles; ++i) {
        Hurdle& h = m_aHurdles[i];
        float at = h.fPosition - kJudgeAhead;
        if (!h.bDown && !h.bPassed && p0 <= at && at < p1) PassHurdle(h);
        if (h.fFallSpeed > 0.0f) {
            h.fFallFrame += dt * h.fFallSpeed;
            if (h.fFallFrame >= static_cast<float>(frames)) {
                // The bounce follows this hurdle's own hit, whatever another
                // hurdle was hit by since.
                PlaySound(m_apHurdleSounds[h.nBounce]);
                m_pHurdleSound = nullptr;
                h.fFallFrame = frames > 0 ? static_cast<float>(frames) - 0.1f : 0.0f;
                h.fFallSpeed = 0.0f;
            }
        }
        if (h.fSlide > 0.0f) {
            h.fPosition += dt * h.fSlide;
            h.fSlide -= h.fSlide * 0.1f;
            if (h.fSlide < kSlideStop) h.fSlide = 0.0f;
        }
    }
}

void CHurdleRace::TickBonus() {
    if (!m_bJumpOK) return;
    m_bJumpOK = 0;
    float v = GetVarFloat(m_nOKStreak >= 3 ? "g_HR_ThreeHurdleBonus" : "g_HR_HurdleBonus");
    unsigned int points = v >= 1.0f && std::isfinite(v) ? static_cast<unsigned int>(std::min(v, 1.0e6f)) : 0u;
    AddScore(points);
    if (m_nOKStreak < 3) return;
    m_nOKStreak = 0;
    m_fBonusTimer = 1.0f;
    m_nBonusIndex = 3;
    m_anSIA[3] = points;
    PlaySound(m_apSounds[SND_BONUS]);
}

void CHurdleRace::TickAlongTrack(int64_t, float dt) {
    TickHurdles(dt);
    TickBonus();
}

void CHurdleRace::DrawBesideAthlete(int s, int bInFront) {
    // Hurdles behind the athlete (up the diagonal) before him, the ones
    // ahead of him over him.
    for (unsigned int i = 0; i < m_nHurdles; ++i) {
        const Hurdle& h = m_aHurdles[i];
        float fe = std::floor(h.fPosition - m_fDistance);
        if (!(fe > -2000.0f && fe < 2000.0f)) continue;  // far off the screen
        int e = static_cast<int>(fe);
        if ((e > s) != (bInFront != 0)) continue;
        DrawFrame(m_pHurdleSprite, h.fFallFrame, 2 * (225 - e), e + 359);
    }
}

void CHurdleRace::OnDraw(const CApplication::Frame& frame) {
    DrawTrackScene(m_pBackground, m_pGrass, m_pTrackTiles, m_pTrackMap);
    DrawStartTexts();
    CContest::OnDraw(frame);
}
