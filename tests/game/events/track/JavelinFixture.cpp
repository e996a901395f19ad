/*
 * Builds a javelin contest on a fake host and plays it tick by tick. The constructor merges the
 * configuration, writes the resource files and, unless told not to, runs Init; bReady stays false
 * when one of these steps fails and has to be checked first. After that an attempt goes through
 * ToStanding, RunUp and ToVerdict, and Continue leads to the next one. The waiting loops watch
 * m_nState and also have a tick limit, so a contest that gets stuck ends in a failed check and not
 * in a hang. The bots play one such attempt but keep their own press time.
 */
#include "tests/game/events/track/JavelinFixture.h"

#include <cstdlib>

#include "engine/devices/InputDevice.h"

namespace javelin_test {

CTestJavelin::CTestJavelin(const std::string& extra, bool bInit, bool bKids) {
    ReadShippedConfig("global.cfg", vars);
    ReadShippedConfig("Javelin.cfg", vars);
    if (bKids) ReadShippedConfig("kids.cfg", vars);
    kids = bKids ? 1 : 0;
    // No idle animations, so runs repeat exactly.
    vars["g_JA_Idle1Psb"] = vars["g_JA_Idle2Psb"] = 0;
    // Read last, so that a test's lines win over the shipped files and over the two idle zeros
    // just set.
    ReadConfigText(extra, vars);
    if (!host.UseFiles() || !host.WriteRunUpFiles("Javelin", "JA", 12, 15.0f, "Data/Sounds/Javelin/JA_Idle1.ogg"))
        return;
    const std::string d = "Data/Surfaces/Javelin/";
    struct Spr {
        const char* name;
        int frames;
        float fps;
    } sprites[] = {{"JA_Run_Start_S", 10, 15}, {"JA_Run_Start_M", 6, 15},   {"JA_Run_Stop_M", 6, 15},
                   {"JA_Run_Stop_S", 8, 12},   {"JA_Throw_M", 8, 16},       {"JA_Throw_S", 7, 14},
                   {"JA_Look_Cycle", 8, 8},    {"JA_Look_Down", 10, 12},    {"JA_Idle1_Start", 4, 10},
                   {"JA_Idle1_Stop", 4, 10},   {"JA_Idle1_Cycle", 10, 9},   {"JA_Idle2_Start", 4, 10},
                   {"JA_Idle2_Stop", 4, 10},   {"JA_Idle2_Cycle", 8, 8},    {"JA_Idle1_Blink", 4, 12},
                   {"JA_Idle2_Blink", 4, 12},  {"JA_End_Happy", 10, 10},    {"JA_End_Unhappy", 9, 8},
                   {"JA_Javelin_Land", 10, 16}};
    bool ok = true;
    for (const Spr& s : sprites) {
        ok = ok && host.WriteSprite(d + s.name + ".spr", s.frames, s.fps);
        // Shadow names are derived by adding _Shad: JA_Look_Down gives JA_Look_Down_Shad.spr. The
        // throw is left out because its size letter comes after Shad, and those two files are
        // written after the loop.
        std::string n = s.name;
        if (n.find("Blink") == std::string::npos && n.find("End") == std::string::npos &&
            n.find("Javelin_Land") == std::string::npos && n.find("Throw") == std::string::npos)
            ok = ok && host.WriteSprite(d + n + "_Shad.spr", s.frames, s.fps);
    }
    ok = ok && host.WriteSprite(d + "JA_Throw_Shad_M.spr", 8, 16) && host.WriteSprite(d + "JA_Throw_Shad_S.spr", 7, 14);
    for (const char* t : {"Track_01", "Track_02", "Start", "Bunker"}) ok = ok && host.WriteSurface(d + t + ".tga");
    for (const char* s : {"Idle1", "Idle2", "Trespass", "Throw", "Jav_Fly1", "Jav_Fly2", "Jav_Land1", "Jav_Land2"})
        ok = ok && host.WriteSound(std::string("Data/Sounds/Javelin/JA_") + s + ".ogg");
    if (!ok) return;
    // With bInit false the contest counts as ready once the files exist, and the test calls Init
    // itself.
    bReady = !bInit || Init(&host) == 1;
    m_fBlackoutPulse = 1000.0f;
    Arm();
}

void CTestJavelin::ToStanding() {
    for (int i = 0; i < 200 && m_nState == STATE_BEFORE; ++i) {
        input.Push(CInputDevice::EVENT_KEYDOWN, KEY_UP);
        Tick();
    }
}

void CTestJavelin::Step(int64_t nInterval) {
    Tick();
    if (nInterval > 0) TapDue(m_nNextPress, [&] { return nInterval; });
}

void CTestJavelin::Throw() { Action(); }

void CTestJavelin::RunUp(int64_t nInterval, float fReleaseBefore, int nMaxTicks) {
    m_nNextPress = -1;
    for (int i = 0; i < nMaxTicks; ++i) {
        if (m_nState != STATE_STANDING && m_nState != STATE_RUNUP) return;
        // With fReleaseBefore 18 the throw comes in the first pass that finds 18 units or less to
        // the foul line, so the real gap can be a little smaller. The tick that follows already
        // runs in the new state.
        if (fReleaseBefore >= 0 && m_nState == STATE_RUNUP && FoulLine() - LookAhead() <= fReleaseBefore) Throw();
        Step(nInterval);
    }
}

void CTestJavelin::ToVerdict(int nMaxTicks) {
    for (int i = 0; i < nMaxTicks && m_nState != STATE_DECIDED && m_nState != STATE_VERDICT; ++i) Tick();
}

void CTestJavelin::Continue() {
    for (int i = 0; i < 1000 && m_nState != STATE_BEFORE && m_nState != STATE_FINISHED; ++i) {
        input.Push(CInputDevice::EVENT_KEYDOWN, 57);
        Tick();
    }
}

std::unique_ptr<CTestJavelin> MakeJavelin(const std::string& extra, bool bInit, bool bKids) {
    return std::unique_ptr<CTestJavelin>(new CTestJavelin(extra, bInit, bKids));
}

BotResult RunBot(double fRate, double fJitter, float fBefore, unsigned int nSeed, const std::string& extra,
                 bool bKids) {
    auto cp = MakeJavelin(extra, true, bKids);
    CTestJavelin& c = *cp;
    BotResult r = {-1, 0, 0, 0};
    if (!c.bReady) return r;
    c.ToStanding();
    srand(nSeed);
    CBotJitter jitter(nSeed, fJitter);
    int64_t next = -1;
    for (int i = 0; i < 3000 && (c.m_nState == CJavelin::STATE_STANDING || c.m_nState == CJavelin::STATE_RUNUP); ++i) {
        if (fBefore >= 0 && c.m_nState == CJavelin::STATE_RUNUP && c.FoulLine() - c.P() <= fBefore) {
            // Taken before Throw, because the release lowers m_nLevel by one.
            r.nLevel = c.m_nLevel;
            c.Throw();
        }
        c.Tick();
        // The interval is worked out anew for each press: a rate of 9 gives 1e6 / 9, about 111111
        // us, times the jitter factor.
        c.TapDue(next, [&] { return (int64_t)(1e6 / fRate * jitter()); });
    }
    c.ToVerdict();
    r.nState = c.m_nState;
    r.fRange = c.m_afRange[0];
    c.Tick();  // a voided attempt's points go in its first tick
    r.nPoints = c.m_nScore;
    return r;
}

BotResult RunLevelZeroBot(double fRate, float fStopBefore) {
    auto cp = MakeJavelin();
    CTestJavelin& c = *cp;
    BotResult r = {-1, 0, 0, 0};
    if (!c.bReady) return r;
    c.ToStanding();
    int64_t next = -1;
    bool tapping = true;
    for (int i = 0; i < 3000 && (c.m_nState == CJavelin::STATE_STANDING || c.m_nState == CJavelin::STATE_RUNUP); ++i) {
        // Tapping stops for good here; the level then falls by itself until the next line releases
        // at 0.
        if (c.m_nState == CJavelin::STATE_RUNUP && c.FoulLine() - c.P() <= fStopBefore) tapping = false;
        if (!tapping && c.m_nLevel == 0 && c.m_nState == CJavelin::STATE_RUNUP) c.Throw();
        c.Tick();
        if (tapping) c.TapDue(next, [&] { return (int64_t)(1e6 / fRate); });
    }
    r.nLevel = c.m_nThrowLevel;
    c.ToVerdict();
    r.nState = c.m_nState;
    r.fRange = c.m_afRange[0];
    c.Tick();
    r.nPoints = c.m_nScore;
    return r;
}

}  // namespace javelin_test
