/*
 * Implements the part of a contest that all events share: setup and teardown, command dispatch,
 * and the per-tick update that decides when the attempt is over and when to leave. Init takes the
 * host and loads the shared resources, and Exit gives them back and settles the figures the shell
 * reads. In between, rhythm commands stamp presses with the attempt clock, and OnTick moves that
 * clock, settles the state, reads key and mouse releases and finally passes the elapsed time to
 * EvaluateRhythm. Leaving is only requested from the host; the object never destroys itself.
 */
#include "game/contest/Contest.h"

#include <cstring>

#include "engine/core/Config.h"
#include "engine/core/StringUtil.h"
#include "engine/devices/InputDevice.h"
#include "game/contest/SportTable.h"

ENGINE_IMPLEMENT_CLASS(CContest, CObject)

int CContest::ms_nPrevGroup = -1;
float CContest::ms_fKeyHelpPos = 0.0f;

namespace {
// Entry i is loaded into m_apSounds[i], so the order here must match the SND_ constants in the
// header.
const char* const kSharedSounds[CContest::SOUND_COUNT] = {
    "Data/Sounds/All/AS_Amb-N.ogg",  "Data/Sounds/All/AS_Amb-A.ogg",     "Data/Sounds/All/AS_Amb-E.ogg",
    "Data/Sounds/All/AS_Amb-S.ogg",  "Data/Sounds/All/AS_Amb-RN.ogg",    "Data/Sounds/All/AS_Amb-RG.ogg",
    "Data/Sounds/All/AS_Amb-RB.ogg", "Data/Sounds/All/AS_Bonus.ogg",     "Data/Sounds/All/AS_Defaulted.ogg",
    "Data/Sounds/All/AS_Blink.ogg",  "Data/Sounds/All/AS_Trained.ogg",   "Data/Sounds/All/AS_Medal.ogg"};
}  // namespace

// The clocks start at -3, which counts as not armed, so neither moves until it has been raised to
// 0. m_bBlackoutDone starts at 1, so a blackout is final at once unless an event clears the flag
// first.
CContest::CContest()
    : m_pGame(nullptr), m_nSport(-1), m_szPrefix(""), m_fMaxTime(60.0f), m_nState(STATE_BEFORE), m_bRunning(0), m_bBlackoutEnabled(1), m_bBlackoutDone(1),
      m_bVerdictDone(0), m_bIdle(0), m_nEndTime(-1), m_nVerdict(0), m_pDisplayT(nullptr), m_pDisplayB(nullptr),
      m_pPowerbar(nullptr), m_pHearts(nullptr), m_pMedals(nullptr), m_pKeys(nullptr), m_pHead(nullptr),
      m_fHeadOffset(100.0f), m_szRating(nullptr), m_szDisqualifiedNote(nullptr), m_szBlackoutNote(nullptr),
      m_szVerdictNote(nullptr), m_bShowTime(0), m_bShowRanges(0), m_apSounds(), m_nAmbChannel(-1),
      m_bAmbAPlayed(0), m_bAmbEPlayed(0), m_afFMin(), m_anSMin(), m_anSMax(), m_afFPen(), m_afTDwn(), m_anScore(),
      m_fScoreDiffFac(0), m_nScoreFair(0), m_nScoreGood(0), m_anSIA(), m_afSIATime(), m_afSIATimer(),
      m_fBonusTimer(0), m_nBonusIndex(-1), m_nFall(0), m_nLevelHits(0), m_nDropTimer(0), m_afTxtY(), m_afPulse(),
      m_fPulseAcc(0), m_fPulseDec(0), m_fPulseRate(0), m_fScoreRateMax(0), m_bPulseHeld(0), m_fPulse(0), m_fBlackoutPulse(0), m_fHeartPhase(0), m_fRate(0),
      m_nPresses(0), m_nLevel(0), m_afRange(), m_nClock(-3), m_nPhaseClock(-3), m_bKeyHelp(1), m_nPrevPress(0),
      m_nLastPress(0), m_nScore(0), m_anParams(64), m_nResult(0), m_fExitDelay(0), m_aOwned(), m_afFMinKept() {
    for (float& r : m_afRange) r = -1.0f;
}

// Releases no resources itself, so Exit has to run before destruction.
CContest::~CContest() {}

int CContest::Init(CContestHost* pGame) {
    m_pGame = pGame;
    // An index already set by the event wins; the class lookup is only for those that left it at
    // -1.
    if (m_nSport < 0) m_nSport = CSportTable::IndexOf(GetClass());
    const CSportTable::Sport* pSport = CSportTable::Get(m_nSport);
    m_szPrefix = pSport ? pSport->szPrefix : "";
    const Load aShared[] = {{-1.0f, "Data/Surfaces/UI/Display_B.spr", &m_pDisplayB},
                            {-1.0f, "Data/Surfaces/UI/Powerbar.spr", &m_pPowerbar},
                            {-1.0f, "Data/Surfaces/UI/Hearts.spr", &m_pHearts},
                            {-1.0f, "Data/Surfaces/UI/UI_Medals.spr", &m_pMedals},
                            {-1.0f, "Data/Surfaces/UI/Head.tga", &m_pHead}};
    if (!LoadResources(aShared, sizeof aShared / sizeof aShared[0])) return 0;
    for (int i = 0; i < SOUND_COUNT; ++i) {
        Load l(-1.0f, kSharedSounds[i], &m_apSounds[i]);
        if (!LoadResources(&l, 1)) return 0;
    }
    m_fExitDelay = GetVarSeconds("g_ContestExitDelay", kMaxDelaySeconds);
    // Training raises the pulse an athlete can bear: a configured 200 with a multiplier of 1.1
    // gives a threshold of 220.
    m_fBlackoutPulse = GetVarFloat("g_TrainBlackoutPulse") * GetTrainingMultiplier();
    return 1;
}

float CContest::GetVarSeconds(const char* szName, float fMax) {
    return CConfig::StaticClampSeconds(GetVarFloat(szName), fMax);
}

// A negative result, such as -1, becomes 0, and a score of 10000000 becomes 9999999.
void CContest::Exit() {
    ReleaseOwned();
    if (m_nResult < 0) m_nResult = 0;
    if (m_nScore > SCORE_CAP) m_nScore = SCORE_CAP;
    AppendBaseParams();
}

// Presses before the clock is armed are dropped. The stamp is the clock as of the last tick, so
// two presses within one step get the same time.
void CContest::OnRhythm(CCommandExec::Tokenizer&, CTextOutDevice*) {
    if (m_nClock < 0) return;
    m_nLastPress = m_nClock;
    ++m_nPresses;
}

void CContest::OnAction(CCommandExec::Tokenizer&, CTextOutDevice*) {}

int CContest::ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pList) {
    static const char* const aszNames[] = {"+rhythm", "+rhythmleft", "+rhythmright", "+action", "+start"};
    // A query for completions runs nothing. Without an argument it lists every name, otherwise
    // those that match the typed prefix. The entries are string literals, so the receiver must not
    // free or change them.
    if (pList) {
        for (const char* szName : aszNames)
            if (tok.GetArgumentCount() == 0 || EngineStrIPrefix(tok.GetArgument(0), szName))
                pList->Append(const_cast<char*>(szName));
        return 0;
    }
    if (tok.GetArgumentCount() < 1) return 0;
    const char* szCmd = tok.GetArgument(0);
    if (EngineStrICmp(szCmd, "+rhythm") == 0 || EngineStrICmp(szCmd, "+rhythmleft") == 0 ||
        EngineStrICmp(szCmd, "+rhythmright") == 0) {
        OnRhythm(tok, pOut);
        return 1;
    }
    if (EngineStrICmp(szCmd, "+start") == 0) return 1;
    if (EngineStrICmp(tok.GetArgument(0), "+action") == 0) {
        OnAction(tok, pOut);
        return 1;
    }
    return 0;
}

// The upper bound comes first and is excluded: with fHigh 5 and fLow 3, x = 3 gives 1 and x = 5
// gives 0. Successive position intervals therefore share no value, and a cue on a boundary fires
// once.
int CContest::IsInRange(float fHigh, float fLow, float x) { return fLow <= x && x < fHigh ? 1 : 0; }

int CContest::IsCueCrossed(float fPos, float fPrevPos, const char* szKey) {
    return IsInRange(fPos, fPrevPos, GetVarFloat(szKey));
}

int CContest::IsFinalState() const {
    return m_nState == STATE_FINISHED || (m_nState == STATE_BLACKOUT && m_bBlackoutDone) ||
           (m_nState == STATE_VERDICT && m_bVerdictDone) || m_nState == STATE_DISQUALIFIED;
}

void CContest::OnTick(int64_t nElapsed) {
    if (m_bRunning && m_nClock >= 0 && m_nState != STATE_FINISHED && m_nState != STATE_DISQUALIFIED)
        m_nClock += nElapsed;
    if (m_fPulse >= m_fBlackoutPulse && m_bBlackoutEnabled && GetGameMode() != CContestHost::MODE_MULTIPLAYER) {
        m_nState = STATE_BLACKOUT;
        // A blackout that cuts into an idle animation must not leave the
        // rhythm paused for the rest of the contest.
        m_bIdle = 0;
    }
    // Latched once, so the exit delay counts from the first final tick. It follows the blackout
    // check so that a blackout begun in this tick is stamped now.
    if (IsFinalState() && m_nEndTime == -1) m_nEndTime = GetRealTime();
    if (m_nState == STATE_DISQUALIFIED) m_nScore = 0;
    if (m_nPhaseClock >= 0 && m_nState == STATE_BEFORE) m_nPhaseClock += nElapsed;

    bool leave = false;
    if (CInputDevice* in = GetInput()) {
        int64_t now = GetRealTime();
        // The host's time is in microseconds: a delay of 2 seconds needs a difference above
        // 2000000. An unset end time of -1 never passes.
        bool delayOver = m_nEndTime > 0 && static_cast<double>(now - m_nEndTime) > m_fExitDelay * 1000000.0;
        for (auto it = in->BeginEvents(); it.IsValid(); it.Next()) {
            const CInputDevice::Event& e = it.Value();
            if (e.nType == CInputDevice::EVENT_KEYUP) {
                // In a final state any released key leaves, Escape included, and the score stands.
                // Before that only Escape leaves, without a delay and at the cost of the score.
                if (IsFinalState()) {
                    if (delayOver) leave = true;
                } else if (e.nValue == KEY_ESCAPE) {
                    m_nScore = 0;
                    leave = true;
                }
            } else if (e.nType == CInputDevice::EVENT_MOUSEUP) {
                // Unlike IsFinalState, this omits the verdict state, so a finished verdict is left
                // by key only.
                bool mouseFinal = m_nState == STATE_FINISHED || (m_nState == STATE_BLACKOUT && m_bBlackoutDone) ||
                                  m_nState == STATE_DISQUALIFIED;
                if (mouseFinal && delayOver) leave = true;
            }
        }
    }
    if (leave) {
        if (m_pGame)
            m_pGame->RequestShellState(GetGameMode() == CContestHost::MODE_TRAINING ? CContestHost::SHELL_RESULTS
                                                                                  : CContestHost::SHELL_PRELIMINARY);
        // Skips EvaluateRhythm, so no points are added after Escape has zeroed the score.
        return;
    }
    if (!m_bRunning || m_bIdle) return;
    EvaluateRhythm(nElapsed);
}
