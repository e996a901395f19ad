#include "game/contest/Contest.h"

#include <cstring>

#include "engine/core/StringUtil.h"

ENGINE_IMPLEMENT_CLASS(CContest, CObject)

CContest::CContest()
    : m_pGame(nullptr), m_nState(0), m_bRunning(0), m_bBlackoutEnabled(1), m_bBlackoutDone(1), m_bVerdictDone(0),
      m_bIdle(0), m_nEndTime(-1), m_nVerdict(0), m_pDisplayT(nullptr), m_pDisplayB(nullptr), m_pPowerbar(nullptr),
      m_pHearts(nullptr), m_pMedals(nullptr), m_pKeys(nullptr), m_pHead(nullptr), m_fHeadOffset(100.0f),
      m_szRating(nullptr), m_szDisqualifiedNote(nullptr), m_szBlackoutNote(nullptr), m_szVerdictNote(nullptr),
      m_bShowTime(0), m_bShowRanges(0), m_apSounds(), m_nAmbChannel(-1), m_bAmbAPlayed(0), m_bAmbEPlayed(0),
      m_afTxtY(), m_afPulse(), m_fPulseAcc(0), m_fPulseDec(0), m_fPulse(0), m_fBlackoutPulse(0), m_fHeartPhase(0),
      m_fRate(0), m_nPresses(0), m_nLevel(0), m_afRange(), m_nClock(-3), m_nPhaseClock(-3), m_bKeyHelp(1),
      m_nPrevPress(0), m_nLastPress(0), m_nScore(0), m_anParams(64), m_nResult(0), m_fExitDelay(0) {}

CContest::~CContest() {}

int CContest::Init(CKelvadon* pGame) {
    m_pGame = pGame;
    return 1;
}

void CContest::Exit() {
    if (m_nResult < 0) m_nResult = 0;
}

void CContest::OnTick(int64_t) {}

void CContest::OnDraw(const CApplication::Frame&) {
    if (m_nClock < 0) ++m_nClock;
    if (m_nPhaseClock < 0) ++m_nPhaseClock;
}

void CContest::OnRhythm(CCommandExec::Tokenizer&, CTextOutDevice*) {
    if (m_nClock >= 0) {
        m_nLastPress = m_nClock;
        ++m_nPresses;
    }
}

void CContest::OnAction(CCommandExec::Tokenizer&, CTextOutDevice*) {}

int CContest::Execute(const char* szCmd, CTextOutDevice* pOut, CTList<char*>* pList) {
    CCommandExec::Tokenizer tok(szCmd ? szCmd : "");
    static const char* const aszNames[] = {"+rhythm", "+action"};
    if (pList) {
        for (const char* szName : aszNames)
            if (tok.GetArgumentCount() == 0 || EngineStrIPrefix(tok.GetArgument(0), szName))
                pList->Append(const_cast<char*>(szName));
        return 0;
    }
    if (tok.GetArgumentCount() < 1) return 0;
    if (EngineStrICmp(tok.GetArgument(0), "+rhythm") == 0) {
        OnRhythm(tok, pOut);
        return 1;
    }
    if (EngineStrICmp(tok.GetArgument(0), "+action") == 0) {
        OnAction(tok, pOut);
        return 1;
    }
    return 0;
}

int CContest::IsInRange(float fHigh, float fLow, float x) { return fLow <= x && x < fHigh ? 1 : 0; }
