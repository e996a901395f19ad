// The real Zanderly-Maxo plays the javelin from the sport menu to the
// results and the highscore file: three attempts (a release at the ideal
// point, an overstep, an early release), and a player who never starts.
// Screenshots are checked at pixels only the javelin's drawing gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/e2e/sprint/SprintRun.h"

using namespace sprint_e2e;

namespace {

// No idle animations, so the frames of the script are known.
const char* const kJavelinCfg = "set g_JA_Idle1Psb 0\r\nset g_JA_Idle2Psb 0\r\n";

// The generator's colours: the javelin's white shaft and the throwing
// zone's tint on the runway.
const uint32_t kShaft = 0xF4F1E8, kZone = 0xE8785C;

// Title -> training -> name -> the sixth event; the frame the contest starts.
int64_t MenuToJavelin(Script& s) {
    s.Key(4, "return");
    s.Key(10, "return");
    int64_t f = 14;
    for (const char* p = "Jana"; *p; ++p) s.Line(f++, std::string("text ") + *p);
    s.Key(f + 2, "return");
    for (int i = 0; i < 5; ++i) s.Key(f + 6 + 4 * i, "down");  // rope ... long jump, javelin
    s.Key(f + 30, "return");
    return f + 31;
}

struct Result {
    int state = -1, attempts = -1;
    long long range = -1;
    unsigned points = 0;
};

Result Parse(const std::string& log) {
    Result r;
    size_t p = log.rfind("Javelin over:");
    if (p != std::string::npos)
        sscanf(log.c_str() + p, "Javelin over: state %d, range %lld mm, points %u, attempts %d", &r.state, &r.range,
               &r.points, &r.attempts);
    return r;
}

// Taps Left and Right in turn every 5 frames (10 a second) over [from, to).
void Tap(Script& s, int64_t from, int64_t to) {
    int side = 0;
    for (int64_t t = from; t < to; t += 5, side ^= 1) s.Key(t, side ? "right" : "left");
}

// Frames after "up" at which 10 taps a second bring the look-ahead point 18
// and 45 units before the foul line (measured on the contest object with
// the shipped data), and how long a thrown attempt takes to be decided.
constexpr int64_t kIdeal = 332, kEarly = 325, kDecided = 250, kTryDelay = 110;

}  // namespace

TEST(JavelinE2E, ThreeAttemptsReachResultsAndHighscores) {
    GameRun run(kJavelinCfg);
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t u1 = MenuToJavelin(s) + kUpAfterStart;
    s.Key(u1, "up");
    s.Shot(u1 + 5, "start.png");
    Tap(s, u1 + 10, u1 + kIdeal);
    s.Key(u1 + kIdeal, "space");
    s.Shot(u1 + kIdeal + 120, "flight.png");
    s.Shot(u1 + kIdeal + kDecided + 20, "landed.png");
    int64_t next = u1 + kIdeal + kDecided + kTryDelay;
    s.Key(next, "space");
    // The second attempt runs past the foul line.
    int64_t u2 = next + 80;
    s.Key(u2, "up");
    Tap(s, u2 + 10, u2 + 345);
    s.Shot(u2 + 460, "passed.png");
    next = u2 + 560;
    s.Key(next, "space");
    // A rest at the start before the last run-up, so the pulse falls back
    // (it only moves once the athlete stands there).
    int64_t u3 = next + 80, rest = 250;
    s.Key(u3, "up");
    Tap(s, u3 + rest + 10, u3 + rest + kEarly);
    s.Key(u3 + rest + kEarly, "space");
    next = u3 + rest + kEarly + kDecided + kTryDelay;
    s.Key(next, "space");
    s.Shot(next + 30, "end.png");
    s.Key(next + 120, "return");
    s.Key(next + 180, "escape");
    ASSERT_EQ(0, run.Play(s.Text()));
    Result r = Parse(run.Log());
    ASSERT_EQ(1, r.state) << run.Log();
    EXPECT_EQ(3, r.attempts);
    // The best throw counts: about 90 m, within the data's limit.
    EXPECT_GT(r.range, 84000);
    EXPECT_LT(r.range, 92500);
    EXPECT_GT(r.points, 2500u);
    EXPECT_LT(r.points, 3700u) << "about a good sprint's points";
    EXPECT_EQ(std::string::npos, run.Log().find("Init contest failed!"));
    std::vector<std::pair<std::string, unsigned>> table;
    ASSERT_TRUE(run.SportTable(5, &table));
    bool listed = false;
    for (auto& e : table) listed = listed || (e.first == "Jana" && e.second == r.points);
    EXPECT_TRUE(listed) << "the score reached the javelin's training table";
    Image start, flight, landed, passed, end;
    ASSERT_TRUE(ReadPng(run.Path("start.png"), &start));
    ASSERT_TRUE(ReadPng(run.Path("flight.png"), &flight));
    ASSERT_TRUE(ReadPng(run.Path("landed.png"), &landed));
    ASSERT_TRUE(ReadPng(run.Path("passed.png"), &passed));
    ASSERT_TRUE(ReadPng(run.Path("end.png"), &end));
    // At the start the javelin is carried at the athlete's side of the
    // screen and the zone is far away; near the foul line the zone's tint
    // lies on the runway.
    EXPECT_GT(CountColor(start, kShaft, 100, 250, 300, 450), 3);
    EXPECT_EQ(0, CountColor(start, kZone, 0, 65, 800, 535));
    EXPECT_GT(CountColor(flight, kZone, 0, 65, 800, 535), 500);
    // In the flight nobody holds it and it is not yet down; once landed it
    // sticks in the sector on the infield, above and left of the runway.
    EXPECT_EQ(0, CountColor(flight, kShaft, 0, 65, 800, 535));
    EXPECT_GT(CountColor(landed, kShaft, 0, 120, 560, 340), 3);
    // After the overstep no javelin lies out there, and the athlete has run
    // past the zone: the runway beyond the foul line is on the screen.
    EXPECT_EQ(0, CountColor(passed, kShaft, 0, 120, 560, 340));
    EXPECT_NE(std::string::npos, run.Log().find("Javelin attempt 2: passed over"));
    EXPECT_NE(std::string::npos, run.Log().find("Javelin attempt 3: thrown"));
}

TEST(JavelinE2E, APlayerWhoNeverStartsScoresNothing) {
    GameRun run(kJavelinCfg);
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t f = MenuToJavelin(s) + kUpAfterStart;
    // Each time: "up", then 15 s standing (the crowd, then defaulted), the
    // delay and a key for the next attempt.
    for (int k = 0; k < 3; ++k) {
        s.Key(f, "up");
        s.Shot(f + 760, "idle" + std::to_string(k) + ".png");
        f += 750 + kTryDelay + 10;
        s.Key(f, "space");
        f += 80;
    }
    s.Key(f + 100, "return");
    s.Key(f + 160, "escape");
    ASSERT_EQ(0, run.Play(s.Text()));
    Result r = Parse(run.Log());
    EXPECT_EQ(1, r.state) << run.Log();
    EXPECT_EQ(3, r.attempts);
    EXPECT_EQ(0, r.range);
    EXPECT_EQ(0u, r.points);
    Image idle;
    ASSERT_TRUE(ReadPng(run.Path("idle0.png"), &idle));
    EXPECT_GT(CountColor(idle, kShaft, 100, 250, 300, 450), 3) << "still at the start with the javelin";
}
