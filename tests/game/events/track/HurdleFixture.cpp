#include "tests/game/events/track/HurdleFixture.h"

#include <cstdlib>

#include "engine/devices/InputDevice.h"

namespace hurdle_test {

CTestHurdle::CTestHurdle(const std::string& extra, bool bInit) {
    ReadShippedConfig("global.cfg", vars);
    ReadShippedConfig("Hurdle.cfg", vars);
    // A fixed gun and no idle animations, so runs repeat exactly.
    vars["g_HR_GoMinTime"] = vars["g_HR_GoMaxTime"] = 1.5f;
    vars["g_HR_IdlePsb"] = 0;
    // Read last, so a test's own lines win over the shipped values and the fixed ones above.
    ReadConfigText(extra, vars);
    if (!host.UseFiles() || !host.WriteRunUpFiles("Hurdle", "HR", 12, 15.0f, "Data/Sounds/Sprint/SP_Idle1.ogg"))
        return;
    const std::string d = "Data/Surfaces/Hurdle/HR_";
    bool ok = host.WriteSprite(d + "Run_Start_S.spr", 10, 15.0f) && host.WriteSprite(d + "Run_Start_M.spr", 6, 15.0f) &&
              host.WriteSprite(d + "Run_Stop_M.spr", 6, 15.0f) && host.WriteSprite(d + "Run_Stop_S.spr", 8, 12.0f) &&
              host.WriteSprite(d + "Hurdle_Tiles.spr", 7, 24.0f) && host.WriteSprite(d + "Track_Tiles.spr", 2, 0) &&
              host.WriteSprite(d + "Jump.spr", 10, 20.0f) && host.WriteSprite(d + "Jump_Shad.spr", 10, 20.0f) &&
              host.WriteSprite(d + "Display_T.spr", 1, 0) && host.WriteSprite(d + "Keys.spr", 4, 3.0f);
    for (const char* s : {"Jump", "Land", "Hurdle_Touch", "Hurdle_Knock", "Hurdle_Bounce1", "Hurdle_Bounce2"})
        ok = ok && host.WriteSound(std::string("Data/Sounds/Hurdle/HR_") + s + ".ogg");
    if (!ok) return;
    // With bInit false, bReady only means that the files were written.
    bReady = !bInit || Init(&host) == 1;
    m_fBlackoutPulse = 1000.0f;
    Arm();
}

void CTestHurdle::ToGun() {
    // Both loops are bounded, so a race that gets stuck returns here short of STATE_GUN instead of
    // hanging the test.
    for (int i = 0; i < 200 && m_nState == STATE_BEFORE; ++i) {
        input.Push(CInputDevice::EVENT_KEYDOWN, KEY_UP);
        Tick();
    }
    for (int i = 0; i < 400 && m_nState != STATE_GUN; ++i) Tick();
}

void CTestHurdle::Step(int64_t nInterval) {
    Tick();
    if (nInterval > 0) TapDue(m_nNextPress, [&] { return nInterval; });
}

void CTestHurdle::RunOut(int nMaxTicks) {
    for (int i = 0; i < nMaxTicks && !IsFinalState(); ++i) Tick();
}

void CTestHurdle::Jump() { Action(); }

std::unique_ptr<CTestHurdle> MakeHurdle(const std::string& extra, bool bInit) {
    return std::unique_ptr<CTestHurdle>(new CTestHurdle(extra, bInit));
}

BotResult RunBot(double fRate, double fJitter, double fJumpAt, unsigned int nSeed, const std::string& extra) {
    auto cp = MakeHurdle(extra);
    CTestHurdle& c = *cp;
    // State -1 marks a race that could not be set up.
    BotResult r = {-1, 0, 0, 0, 0, 0};
    if (!c.bReady) return r;
    c.ToGun();
    srand(nSeed);
    CBotJitter jitter(nSeed, fJitter);
    int64_t next = -1;
    // At 50 ticks a second, 3000 ticks cap the run at 60 seconds.
    for (int i = 0; i < 3000 && !c.IsFinalState(); ++i) {
        c.Tick();
        // At 9 taps a second the interval is about 111111 us before the jitter factor.
        c.TapDue(next, [&] { return (int64_t)(1e6 / fRate * jitter()); });
        if (fJumpAt >= 0 && c.m_nState == CHurdleRace::STATE_RUNNING) {
            float p = c.m_fDistance + 10 * c.m_fSpeed;
            for (unsigned h = 0; h < c.m_nHurdles; ++h) {
                const CHurdleRace::Hurdle& hu = c.m_aHurdles[h];
                float d = hu.fPosition - CHurdleRace::kJudgeAhead - p;
                // Fallen, passed or already reached hurdles are skipped, so the jump is aimed at
                // the first one still to come.
                if (hu.bDown || hu.bPassed || d < 0) continue;
                // With fJumpAt 20, d = 21 waits and d = 19 jumps.
                if (d < fJumpAt) c.Jump();
                break;
            }
        }
    }
    // Exit sets m_nResult from the clock, so it must precede the reads below.
    c.Exit();
    r.nState = c.m_nState;
    r.fSeconds = c.m_nResult / 1e6;
    r.nPoints = c.m_nScore;
    r.nCleared = c.m_nCleared;
    r.nTouched = c.m_nTouched;
    r.nKnocked = c.m_nKnocked;
    return r;
}

}  // namespace hurdle_test
