#include "GameBots.h"

#include <cstdio>
#include <cstring>
#include <regex>

using sprint_e2e::Script;

namespace wholegame {

namespace {

// Frames between two rhythm presses: 4.2, 6.25 and 10 presses a second.
const int kInterval[SKILL_COUNT] = {12, 8, 5};

// Left and Right in turn every nInterval frames over [nFrom, nTo).
void Tap(Script& s, int64_t nFrom, int64_t nTo, int nInterval) {
    int side = 0;
    for (int64_t t = nFrom; t < nTo; t += nInterval, side ^= 1) s.Key(t, side ? "right" : "left");
}

int64_t Frames(double fSeconds) { return static_cast<int64_t>(fSeconds * 50.0 + 0.5); }

// A finished contest is left by any key after its exit delay; the standings
// screen ignores the rhythm keys. So a turn ends with three seconds of
// taps from nFrom: whichever comes after the delay leaves, the rest do
// nothing. Returns the frame after them.
int64_t Leave(Script& s, int64_t nFrom) {
    Tap(s, nFrom, nFrom + 150, 10);
    return nFrom + 150;
}

// Up after the intro delay (70 frames after the start, as in every event),
// then the rope turns until its 30 s are up; the taps go on past the end
// and leave the finished contest.
int64_t Rope(Script& s, Skill k, int64_t nStart, const Delays& d) {
    int64_t up = nStart + d.nUp;
    s.Key(up, "up");
    int64_t end = up + 10 + Frames(36) + d.nLate;
    Tap(s, up + 10, end, kInterval[k]);
    return Leave(s, end);
}

// Up, 80 frames to stand at the bar, six seconds of tapping to the chest
// and overhead (or a drop for a pace too slow to push), then a key once the
// longest lift (10 s) and the exit delay have passed.
int64_t Weights(Script& s, Skill k, int64_t nStart, const Delays& d) {
    int64_t up = nStart + d.nUp, ready = up + 80;
    s.Key(up, "up");
    Tap(s, ready, ready + 300, kInterval[k]);
    return Leave(s, ready + 640 + d.nLate);
}

// Up, the gun 176 frames later (fixed start delay), a reaction of 0.3 s,
// and tapping until well past the slowest finish (20 s at 4 a second).
int64_t Sprint(Script& s, Skill k, int64_t nStart, const Delays& d) {
    int64_t up = nStart + d.nUp, gun = up + 176;
    s.Key(up, "up");
    int64_t end = gun + Frames(26) + d.nLate;
    Tap(s, gun + 15, end, kInterval[k]);
    return Leave(s, end);
}

// Space before each of the ten hurdles, in frames after the gun, found for
// each pace by trying every frame around the next hurdle with the earlier
// jumps fixed (the jumps change the runner's speed).
const int kHurdleJumps[SKILL_COUNT][10] = {
    {372, 455, 540, 625, 710, 795, 880, 965, 1050, 1135},
    {279, 335, 394, 453, 512, 571, 630, 689, 748, 807},
    {292, 343, 395, 446, 498, 550, 602, 654, 706, 758},
};

int64_t Hurdles(Script& s, Skill k, int64_t nStart, const Delays& d) {
    int64_t up = nStart + d.nUp, gun = up + 176;
    s.Key(up, "up");
    int64_t end = gun + Frames(28) + d.nLate;
    Tap(s, gun + 15, end, kInterval[k]);
    for (int j : kHurdleJumps[k]) s.Key(gun + j, "space");
    return Leave(s, end);
}

// Space at the board, in frames after Up, for each pace: the middle of the
// window of valid jumps measured with these taps (docs/long-jump-tuning.md).
const int kTakeoff[SKILL_COUNT] = {400, 304, 268};

// Three attempts, a rest of 5 s before the second and third so the pulse
// falls back; Enter after each judged attempt and its delay.
int64_t LongJump(Script& s, Skill k, int64_t nStart, const Delays& d) {
    int64_t u = nStart + d.nUp;
    for (int a = 0; a < 3; ++a) {
        if (a) u += 250;
        s.Key(u, "up");
        Tap(s, u + 10, u + kTakeoff[k], kInterval[k]);
        s.Key(u + kTakeoff[k], "space");
        int64_t next = u + 470 + (kTakeoff[k] > 280 ? kTakeoff[k] - 280 : 0) + d.nLate;
        s.Key(next, "return");
        u = next + d.nUp + 10;
    }
    return Leave(s, u + 100 + d.nLate);
}

// Release points in frames after Up for each pace (the javelin's zone is
// further down its runway than the long jump's board).
const int kRelease[SKILL_COUNT] = {506, 382, 332};

// Three attempts like the long jump's, with Space to go on after each
// decided throw and a rest before the second and third, so the pulse falls
// back (three run-ups in a row black an untrained athlete out).
int64_t Javelin(Script& s, Skill k, int64_t nStart, const Delays& d) {
    int64_t u = nStart + d.nUp;
    for (int a = 0; a < 3; ++a) {
        if (a) u += 250;
        s.Key(u, "up");
        Tap(s, u + 10, u + kRelease[k], kInterval[k]);
        s.Key(u + kRelease[k], "space");
        int64_t next = u + kRelease[k] + 420 + d.nLate;
        s.Key(next, "space");
        u = next + d.nUp + 10;
    }
    return Leave(s, u + 100 + d.nLate);
}

// Space in the turn, in frames after Up, for each pace: the release frame
// that threw furthest when tried frame by frame.
const int kHammerRelease[SKILL_COUNT] = {180, 204, 178};

// Three tries: Up, tapping, the release, and two keys once the range has
// stood for the finish delay.
int64_t Hammer(Script& s, Skill k, int64_t nStart, const Delays& d) {
    int64_t t = nStart + d.nUp;
    for (int a = 0; a < 3; ++a) {
        s.Key(t, "up");
        Tap(s, t + 10, t + kHammerRelease[k], kInterval[k]);
        s.Key(t + kHammerRelease[k], "space");
        int64_t r = t + kHammerRelease[k];
        s.Key(r + 330 + d.nLate, "return");
        s.Key(r + 370 + d.nLate, "return");
        t = r + 390 + d.nLate + d.nUp;
    }
    return Leave(s, t + 100 + d.nLate);
}

const EventBot kBots[SPORT_COUNT] = {
    {"Rope skipping", &Rope}, {"Weightlifting", &Weights}, {"Sprint", &Sprint}, {"Hurdle race", &Hurdles},
    {"Long jump", &LongJump}, {"Javelin", &Javelin},        {"Hammer", &Hammer},
};

}  // namespace

// An intro delay of 1 s is 50 frames, the kids' 1.5 s 75; the kids wait
// half a second longer for every result (exit 2 s, attempts 3 s).
const Delays kNormalDelays = {70, 0};
const Delays kKidsDelays = {95, 60};

const char* const kGameCfg =
    "set g_HR_GoMinTime 1.5\r\n"
    "set g_HR_GoMaxTime 1.5\r\n"
    "set g_HR_IdlePsb 0\r\n"
    "set g_JU_IdlePsb 0\r\n"
    "set g_JA_Idle1Psb 0\r\n"
    "set g_JA_Idle2Psb 0\r\n"
    "set g_HA_Idle1Psb 0\r\n"
    "set g_RS_Idle1Psb 0\r\n"
    "set g_RS_Idle2Psb 0\r\n";

const char* SkillName(Skill k) {
    static const char* const aszNames[SKILL_COUNT] = {"weak", "middling", "strong"};
    return k >= 0 && k < SKILL_COUNT ? aszNames[k] : "?";
}

const EventBot& Bot(int nSport) { return kBots[nSport]; }

bool AllEventsPlayable() {
    for (const EventBot& b : kBots)
        if (!b.pfnTurn) return false;
    return true;
}

std::vector<TurnOutcome> ParseOutcomes(const std::string& log) {
    std::vector<TurnOutcome> out;
    static const std::regex re("([A-Za-z ]+) over: state (-?[0-9]+),[^\\n]*points ([0-9]+)");
    for (std::sregex_iterator it(log.begin(), log.end(), re), end; it != end; ++it) {
        std::string name = (*it)[1];
        // The line may follow a time stamp or a level tag.
        for (const EventBot& b : kBots)
            if (name.size() >= strlen(b.szOutcome) && name.compare(name.size() - strlen(b.szOutcome), std::string::npos, b.szOutcome) == 0)
                name = b.szOutcome;
        out.push_back({name, std::stoi((*it)[2]), static_cast<unsigned>(std::stoul((*it)[3]))});
    }
    return out;
}

std::vector<std::string> LinesStartingWith(const std::string& log, const std::string& szPrefix) {
    std::vector<std::string> out;
    size_t p = 0;
    while (p < log.size()) {
        size_t e = log.find('\n', p);
        if (e == std::string::npos) e = log.size();
        std::string line = log.substr(p, e - p);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.compare(0, szPrefix.size(), szPrefix) == 0) out.push_back(line);
        p = e + 1;
    }
    return out;
}

}  // namespace wholegame
