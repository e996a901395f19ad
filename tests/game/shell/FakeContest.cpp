/*
 * Contests with no play in them, which count what the shell does to them in the shared journal
 * g_j. Init works out the sport index from the object's class, and Exit builds the result and the
 * one parameter on that index, so Init has to run first. The values differ by sport, which lets a
 * test see whose results ended up where. A test resets g_j and calls UseFakeSports before it
 * starts a contest.
 */
#include "tests/game/shell/FakeContest.h"

#include "game/shell/Kelvadon.h"

Journal g_j;

CFakeContest::~CFakeContest() {
    ++g_j.nDestroyed;
    // Only a destructor that runs between the two writes of bInTick in OnTick sets this flag.
    if (g_j.bInTick) g_j.bDestroyedInTick = 1;
}

int CFakeContest::Init(CContestHost* pGame) {
    m_pGame = pGame;
    ++g_j.nInits;
    m_nSport = CKelvadon::SportIndex(GetClass());
    CKelvadon* pShell = dynamic_cast<CKelvadon*>(pGame);
    // Sport 3 played by slot 2 scores 42. A host that is no CKelvadon counts as slot 0.
    m_nScore = static_cast<unsigned>(10 * (m_nSport + 1) + (pShell ? pShell->GetCurrentPlayer() : 0));
    return g_j.bFailInit ? 0 : 1;
}

void CFakeContest::Exit() {
    ++g_j.nExits;
    m_nResult = 1000 + m_nSport;
    // CTArray<int>'s Append(count) and Append(element) need telling apart.
    int (CTArray<int>::*pfnAppend)(const int&) = &CTArray<int>::Append;
    (m_anParams.*pfnAppend)(m_nSport);
}

void CFakeContest::OnTick(int64_t) {
    g_j.bInTick = 1;
    if (g_j.bEndFromTick) {
        // Cleared first, so one set flag gives one request and later ticks do nothing.
        g_j.bEndFromTick = 0;
        m_pGame->RequestShellState(m_pGame->GetGameMode() == CContestHost::MODE_TRAINING ? 1 : 2);
        m_nScore = 77;  // still its own object after asking to leave
    }
    g_j.bInTick = 0;
}

void CFakeContest::OnAction(CCommandExec::Tokenizer&, CTextOutDevice*) { ++g_j.nActions; }

ENGINE_IMPLEMENT_CLASS(CFakeContest, CContest)
ENGINE_IMPLEMENT_CLASS(CFakeSport0, CFakeContest)
ENGINE_IMPLEMENT_CLASS(CFakeSport1, CFakeContest)
ENGINE_IMPLEMENT_CLASS(CFakeSport2, CFakeContest)
ENGINE_IMPLEMENT_CLASS(CFakeSport3, CFakeContest)
ENGINE_IMPLEMENT_CLASS(CFakeSport4, CFakeContest)
ENGINE_IMPLEMENT_CLASS(CFakeSport5, CFakeContest)
ENGINE_IMPLEMENT_CLASS(CFakeSport6, CFakeContest)

void UseFakeSports() {
    CClass* a[CKelvadon::SPORT_COUNT] = {&CFakeSport0::ms_Class, &CFakeSport1::ms_Class, &CFakeSport2::ms_Class,
                                         &CFakeSport3::ms_Class, &CFakeSport4::ms_Class, &CFakeSport5::ms_Class,
                                         &CFakeSport6::ms_Class};
    CKelvadon::StaticSetSportClasses(a);
}
