// End-to-end sprints: the real program walks from the title into a training
// sprint, a tapping bot presses the rhythm keys, and the outcome is judged by
// what the game shows and writes: its log, its highscore file and screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SprintRun.h"
#include "TappingBot.h"

using namespace sprint_e2e;

namespace {

// Contest states as the log reports them.
constexpr int kFinished = 1, kBlackout = 2, kDisqualified = 4, kRunning = 102;

// Screen places of the contest display and of the results screen.
struct Box {
    int l, t, r, b;
};
constexpr Box kTimeBox = {8, 24, 150, 52};     // attempt clock
constexpr Box kScoreBox = {600, 24, 716, 52};  // points
// Text rows of data/Sprint.cfg, all above the athlete: the note and the
// start messages share one row.
constexpr Box kRowDisqualified = {0, 86, 800, 140};
constexpr Box kRowNote = {0, 146, 800, 190};
constexpr Box kRowBonus = {0, 146, 800, 190};
constexpr Box kRowBlackout = {0, 86, 800, 140};
constexpr Box kScoreLine = {0, 375, 800, 425};  // results: "You scored %d points."

int Diff(const Image& a, const Image& b, const Box& x) { return DiffCount(a, b, x.l, x.t, x.r, x.b); }

int64_t Frames(double fSeconds) { return static_cast<int64_t>(fSeconds * 1e6 / kTimestep + 0.5); }
int64_t Micros(int64_t nFrame) { return nFrame * kTimestep; }

// Starts the attempt of a contest that began at nStart; returns the gun's frame.
int64_t StartAttempt(Script& s, int64_t nStart) {
    int64_t up = nStart + kUpAfterStart;
    s.Key(up, "up");
    return up + kGunAfterUp;
}

// Presses from fFrom to fTo seconds after the gun.
void Tap(Script& s, int64_t nGun, double fRate, double fFrom, double fTo, double fJitter = 0, unsigned nSeed = 1) {
    CTappingBot::Settings st;
    st.nTimestep = kTimestep;
    st.fRate = fRate;
    st.fJitter = fJitter;
    st.nSeed = nSeed;
    CTappingBot bot(st);
    std::string lines;
    bot.Write(Micros(nGun) + static_cast<int64_t>(fFrom * 1e6), Micros(nGun) + static_cast<int64_t>(fTo * 1e6), &lines);
    s.Append(lines);
}

int RankOf(const std::vector<std::pair<std::string, unsigned>>& table, const std::string& name, unsigned points) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].first == name && table[i].second == points) return static_cast<int>(i);
    return -1;
}

// Rating class of the points by the sprint's own limits (g_SP_ScoreFair and
// g_SP_ScoreGood of the shipped configuration).
const char* Rating(unsigned points) {
    static float fFair = -1, fGood = -1;
    if (fFair < 0) {
        std::string cfg = ReadAll(std::string(getenv("ZANDERLY_SOURCE_DIR") ? getenv("ZANDERLY_SOURCE_DIR") : ".") +
                                   "/assets/data/Sprint.cfg");
        auto value = [&](const char* key) {
            size_t p = cfg.find(std::string("set ") + key + " ");
            return p == std::string::npos ? 0.0f : std::strtof(cfg.c_str() + p + 5 + strlen(key), nullptr);
        };
        fFair = value("g_SP_ScoreFair");
        fGood = value("g_SP_ScoreGood");
    }
    return points > fGood ? "good" : points > fFair ? "fair" : "bad";
}

}  // namespace

// Steady tappers at several rates and one fast but uneven one; the table of
// rate -> time, points and rating goes into the test output.
TEST(SprintE2E, RateTable) {
    struct Tapper {
        Tapper(const char* n, double r, double j) : szName(n), fRate(r), fJitter(j) {}
        const char* szName;
        double fRate, fJitter;
        Outcome out;
        int nRank = -2;
        Image results;
        bool bResultsShot = false;
        int nExit = -1;
    };
    std::vector<Tapper> tappers = {{"steady 3/s", 3, 0},        {"steady 4/s", 4, 0}, {"steady 5.5/s", 5.5, 0},
                                   {"steady 7/s", 7, 0},        {"steady 8/s", 8, 0}, {"steady 9/s", 9, 0},
                                   {"steady 12/s", 12, 0}, {"steady 15/s", 15, 0},
                                   {"uneven 9/s +-40%", 9, 0.4}};
    std::vector<std::thread> threads;
    for (Tapper& t : tappers) {
        threads.emplace_back([&t] {
            GameRun run;
            if (!run.bOk) return;
            Script s;
            int64_t gun = StartAttempt(s, s.MenuToSprint("Bot"));
            // A reaction of 0.3 s to the gun; the taps go on into the results
            // screen, where the rhythm keys do nothing.
            Tap(s, gun, t.fRate, 0.3, 38.0, t.fJitter, 5);
            s.Shot(gun + Frames(40), "results.png");
            t.nExit = run.Play(s.Text());
            t.out = ParseOutcome(run.Log());
            std::vector<std::pair<std::string, unsigned>> table;
            if (run.SprintTable(&table)) t.nRank = RankOf(table, "Bot", t.out.nPoints);
            t.bResultsShot = ReadPng(run.Path("results.png"), &t.results);
        });
    }
    for (std::thread& th : threads) th.join();

    printf("[ table ] %-18s %9s %7s %7s %s\n", "tapper", "time s", "points", "rating", "state");
    for (const Tapper& t : tappers) {
        printf("[ table ] %-18s %9.2f %7u %7s %d\n", t.szName, t.out.nTime / 1e6, t.out.nPoints, Rating(t.out.nPoints),
               t.out.nState);
        EXPECT_EQ(t.nExit, 0) << t.szName;
        ASSERT_TRUE(t.out.bFound) << t.szName << ": no outcome in the log";
        EXPECT_TRUE(t.bResultsShot) << t.szName;
        // Points of 500 or more beat the last default entry of the table.
        if (t.out.nPoints > 500) {
            EXPECT_GE(t.nRank, 0) << t.szName << ": not in the highscore file";
        }
    }
    // Each results screen shows its own points.
    for (size_t i = 0; i < tappers.size(); ++i)
        for (size_t j = i + 1; j < tappers.size(); ++j)
            if (tappers[i].bResultsShot && tappers[j].bResultsShot &&
                tappers[i].out.nPoints != tappers[j].out.nPoints) {
                EXPECT_GT(Diff(tappers[i].results, tappers[j].results, kScoreLine), 20)
                    << tappers[i].szName << " / " << tappers[j].szName;
            }
    std::map<double, const Outcome*> steady;
    for (const Tapper& t : tappers)
        if (t.fJitter == 0) steady[t.fRate] = &t.out;
    // Four a second is enough to finish; seven to eight is clearly faster.
    for (double r : {4.0, 5.5, 7.0, 8.0}) {
        EXPECT_EQ(steady[r]->nState, kFinished) << r;
        EXPECT_GT(steady[r]->nTime, 0) << r;
    }
    EXPECT_LT(steady[7.0]->nTime, steady[4.0]->nTime * 8 / 10);
    EXPECT_LT(steady[5.5]->nTime, steady[4.0]->nTime);
    EXPECT_LT(steady[7.0]->nTime, steady[5.5]->nTime);
    EXPECT_LE(steady[8.0]->nTime, steady[7.0]->nTime);
    EXPECT_GT(steady[8.0]->nPoints, steady[4.0]->nPoints);
    EXPECT_GT(steady[9.0]->nPoints, steady[8.0]->nPoints);
    // Hammering unevenly is not simply best: at the same mean rate the
    // points reward keeping to the level's rate.
    // Hammering far faster than the top level earns no more than the top of
    // the default table (3500).
    for (double r : {12.0, 15.0}) EXPECT_LE(steady[r]->nPoints, 3500u) << r;
    const Outcome& uneven = tappers.back().out;
    EXPECT_LT(uneven.nPoints, steady[9.0]->nPoints * 95 / 100);
}

// Escape during a run ends it with 0 points; Enter on the results screen
// runs the sprint again, and a clean run lands its time in the display and
// its points in the results screen and the highscore file.
TEST(SprintE2E, EscapeGivesNothingThenACleanSprintIsEntered) {
    // A long exit delay keeps the final display up after the taps stop.
    GameRun run("set g_ContestExitDelay 9\r\n");
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t gun = StartAttempt(s, s.MenuToSprint("Bot"));
    Tap(s, gun, 7, 0.3, 3.0);
    s.Key(gun + Frames(3.2), "escape");
    int64_t results1 = gun + Frames(3.2) + 1;
    s.Shot(results1 + 25, "results_escape.png");
    s.Key(results1 + 30, "return");  // the same sport again
    int64_t start2 = results1 + 31;
    s.Shot(start2 + 40, "before.png");
    gun = StartAttempt(s, start2);
    Tap(s, gun, 7, 0.3, 17.0);
    s.Shot(gun + Frames(19), "final1.png");
    s.Shot(gun + Frames(20), "final2.png");
    s.Key(gun + Frames(28), "return");  // after the exit delay
    s.Shot(gun + Frames(29), "results.png");
    ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();

    std::vector<Outcome> all;
    ParseOutcome(run.Log(), &all);
    ASSERT_EQ(all.size(), 2u) << run.Log();
    EXPECT_EQ(all[0].nState, kRunning) << "left while running";
    EXPECT_EQ(all[0].nPoints, 0u);
    const Outcome& clean = all[1];
    EXPECT_EQ(clean.nState, kFinished);
    EXPECT_EQ(clean.nFalseStarts, 0);
    EXPECT_GT(clean.nTime, 5000000);
    EXPECT_LT(clean.nTime, 17000000);
    EXPECT_GT(clean.nPoints, 500u);

    std::vector<std::pair<std::string, unsigned>> table;
    ASSERT_TRUE(run.SprintTable(&table));
    int rank = RankOf(table, "Bot", clean.nPoints);
    ASSERT_GE(rank, 0) << "the clean run is in the sprint's table";
    for (const auto& e : table) EXPECT_NE(e.second, 0u) << "0 points never enter";

    Image before, final1, final2, res0, res1;
    ASSERT_TRUE(ReadPng(run.Path("before.png"), &before));
    ASSERT_TRUE(ReadPng(run.Path("final1.png"), &final1));
    ASSERT_TRUE(ReadPng(run.Path("final2.png"), &final2));
    ASSERT_TRUE(ReadPng(run.Path("results_escape.png"), &res0));
    ASSERT_TRUE(ReadPng(run.Path("results.png"), &res1));
    // The clock stopped at the finish and shows a time; the points are up.
    EXPECT_GT(Diff(before, final1, kTimeBox), 50) << "the time is shown";
    EXPECT_EQ(Diff(final1, final2, kTimeBox), 0) << "the clock stands still after the finish";
    EXPECT_GT(Diff(before, final1, kScoreBox), 50);
    // Results: the score line changed from 0 to the points; the table rows
    // above the new entry are unchanged, its own row is new.
    EXPECT_GT(Diff(res0, res1, kScoreLine), 100);
    for (int k = 0; k < rank; ++k) EXPECT_EQ(Diff(res0, res1, {100, 100 + 30 * k, 700, 128 + 30 * k}), 0) << k;
    EXPECT_GT(Diff(res0, res1, {100, 100 + 30 * rank, 700, 128 + 30 * rank}), 50);
}

// With a single attempt the first false start disqualifies, and the
// display says why.
TEST(SprintE2E, FalseStartWithOneTryDisqualifies) {
    GameRun run("set g_SP_Trys 1\r\nset g_ContestExitDelay 9\r\n");
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t up = s.MenuToSprint("Bot") + kUpAfterStart;
    s.Key(up, "up");
    s.Key(up + 50, "left");  // during "ready"
    // The athlete runs a few steps and stops (about 3 s), then stands for
    // g_ContestTryFinishDelay (2 s) before a key continues.
    s.Shot(up + 250, "stopped.png");
    s.Key(up + 360, "space");
    s.Shot(up + 400, "disqualified.png");
    s.Key(up + 900, "return");
    s.Shot(up + 910, "results.png");
    ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();
    Outcome o = ParseOutcome(run.Log());
    ASSERT_TRUE(o.bFound) << run.Log();
    EXPECT_EQ(o.nState, kDisqualified);
    EXPECT_EQ(o.nPoints, 0u);
    EXPECT_EQ(o.nFalseStarts, 1);

    Image stopped, disq;
    ASSERT_TRUE(ReadPng(run.Path("stopped.png"), &stopped));
    ASSERT_TRUE(ReadPng(run.Path("disqualified.png"), &disq));
    // The athlete holds his last frame, so only the texts differ:
    // "Disqualified!" appears, and the note "False start." stands where the
    // start message stood.
    EXPECT_GT(Diff(stopped, disq, kRowDisqualified), 200) << "game_disqualified";
    EXPECT_EQ(Diff(stopped, disq, kRowNote), 0) << "the note game_jump_the_gun";
    EXPECT_EQ(Diff(stopped, disq, {0, 140, 800, 146}), 0) << "nothing else moves";
    EXPECT_EQ(Diff(stopped, disq, {0, 190, 800, 530}), 0) << "nothing else moves";
}

// A press during an idle animation before the gun is a false start too, as
// soon as the athlete is back on his marks. The idle chance is forced to
// every step so that the animation starts with the countdown.
TEST(SprintE2E, PressDuringAnIdleAnimationIsAFalseStart) {
    GameRun run(
        "set g_SP_Trys 1\r\nset g_SP_IdlePsb 5000\r\nset g_SP_IdleMin 1\r\nset g_SP_IdleMax 1\r\n"
        "set g_ContestExitDelay 9\r\n");
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t up = s.MenuToSprint("Bot") + kUpAfterStart;
    s.Shot(up - 2, "marks.png");
    s.Key(up, "up");
    s.Shot(up + 40, "idle.png");
    s.Key(up + 45, "left");  // while he stretches
    s.Shot(up + 100, "still_idle.png");
    // The idle plays about 3.5 s, the false-start run and stop about 3 s,
    // then he stands 2 s before a key continues.
    for (int64_t f = up + 500; f < up + 700; f += 25) s.Key(f, "space");
    ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();
    Outcome o = ParseOutcome(run.Log());
    ASSERT_TRUE(o.bFound) << run.Log();
    EXPECT_EQ(o.nState, kDisqualified);
    EXPECT_EQ(o.nFalseStarts, 1);
    Image marks, idle, still;
    ASSERT_TRUE(ReadPng(run.Path("marks.png"), &marks));
    ASSERT_TRUE(ReadPng(run.Path("idle.png"), &idle));
    ASSERT_TRUE(ReadPng(run.Path("still_idle.png"), &still));
    EXPECT_GT(Diff(marks, idle, {360, 200, 540, 380}), 300) << "the idle animation plays";
    // A false start would send him off at once, running a few steps down
    // the track; instead the track stands still while he stretches.
    EXPECT_GT(Diff(marks, still, {360, 200, 540, 380}), 300) << "still in the idle";
    EXPECT_EQ(Diff(marks, still, {0, 390, 800, 530}), 0) << "the track has not moved";
}

// Once "Ready" is called no idle animation starts, and one that plays goes
// straight back to the blocks: with an idle forced at every chance the gun
// still fires 5 s after "up" (1 s to the call, the idle's way back 0.5 s,
// 1 s to "Set", the gun's 2.5 s), so taps from 5.1 s on are a clean start.
TEST(SprintE2E, TheGunDoesNotWaitForAnIdleAnimation) {
    GameRun run(
        "set g_SP_Trys 1\r\nset g_SP_IdlePsb 5000\r\nset g_SP_IdleMin 3\r\nset g_SP_IdleMax 3\r\n"
        "set g_SP_GoMinTime 2.5\r\nset g_SP_GoMaxTime 2.5\r\nset g_ContestExitDelay 1\r\n");
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t up = s.MenuToSprint("Bot") + kUpAfterStart;
    s.Key(up, "up");
    Tap(s, up, 7, 5.1, 25.0);
    ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();
    Outcome o = ParseOutcome(run.Log());
    ASSERT_TRUE(o.bFound) << run.Log();
    EXPECT_EQ(o.nFalseStarts, 0);
    EXPECT_EQ(o.nState, kFinished);
}

// Three attempts: two false starts, each followed by a fresh start, then a
// valid run that finishes.
TEST(SprintE2E, TwoFalseStartsThenAValidRun) {
    GameRun run("set g_SP_Trys 3\r\n");
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t up = s.MenuToSprint("Bot") + kUpAfterStart;
    s.Key(up, "up");
    s.Key(up + 50, "right");  // during "ready"
    s.Key(up + 360, "space");
    up += 420;  // back in the intro: the intro delay again
    s.Shot(up - 5, "try2.png");
    s.Key(up, "up");
    s.Key(up + 120, "left");  // during "set"
    s.Key(up + 430, "space");
    up += 490;
    s.Shot(up - 5, "try3.png");
    s.Key(up, "up");
    int64_t gun = up + kGunAfterUp;
    Tap(s, gun, 7, 0.3, 40.0);
    ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();
    Outcome o = ParseOutcome(run.Log());
    ASSERT_TRUE(o.bFound) << run.Log();
    EXPECT_EQ(o.nState, kFinished);
    EXPECT_EQ(o.nFalseStarts, 2);
    EXPECT_GT(o.nPoints, 500u);
    EXPECT_GT(o.nTime, 5000000);
    // The attempt number is shown before the second and third attempts.
    Image t2, t3;
    ASSERT_TRUE(ReadPng(run.Path("try2.png"), &t2));
    ASSERT_TRUE(ReadPng(run.Path("try3.png"), &t3));
    EXPECT_GT(Diff(t2, t3, kRowBonus), 20) << "\"Try 2\" becomes \"Try 3\"";
}

// An athlete who never taps after the gun is disqualified after 15 s; the
// clock shows the time waited.
TEST(SprintE2E, NoTappingAfterTheGunDefaults) {
    GameRun run("set g_ContestExitDelay 9\r\n");
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t gun = StartAttempt(s, s.MenuToSprint("Bot"));
    s.Shot(gun - 20, "set.png");
    s.Shot(gun + Frames(14), "waiting.png");
    s.Shot(gun + Frames(16), "defaulted.png");
    s.Key(gun + Frames(26), "space");
    ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();
    Outcome o = ParseOutcome(run.Log());
    ASSERT_TRUE(o.bFound) << run.Log();
    EXPECT_EQ(o.nState, kDisqualified);
    EXPECT_EQ(o.nPoints, 0u);
    EXPECT_NEAR(o.nTime / 1e6, 15.0, 0.05) << "the clock shows the wait";
    Image set, waiting, defaulted;
    ASSERT_TRUE(ReadPng(run.Path("set.png"), &set));
    ASSERT_TRUE(ReadPng(run.Path("waiting.png"), &waiting));
    ASSERT_TRUE(ReadPng(run.Path("defaulted.png"), &defaulted));
    EXPECT_GT(Diff(set, waiting, kTimeBox), 50) << "the clock runs while he waits";
    EXPECT_GT(Diff(waiting, defaulted, kRowDisqualified), 200) << "game_disqualified";
    EXPECT_EQ(Diff(waiting, defaulted, kRowNote), 0) << "no note";
}

// An athlete who stops tapping mid-race slows down level by level, comes to
// a stop short of the line and, standing at level 0, is disqualified 15 s
// later; the clock ran all the while.
TEST(SprintE2E, StoppingMidRaceEndsInADefault) {
    GameRun run("set g_ContestExitDelay 9\r\n");
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t gun = StartAttempt(s, s.MenuToSprint("Bot"));
    Tap(s, gun, 7, 0.3, 4.0);
    s.Shot(gun + Frames(15), "stopped1.png");
    s.Shot(gun + Frames(16), "stopped2.png");
    s.Key(gun + Frames(40), "space");
    ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();
    Outcome o = ParseOutcome(run.Log());
    ASSERT_TRUE(o.bFound) << run.Log();
    EXPECT_EQ(o.nState, kDisqualified) << "he must not glide to the finish";
    EXPECT_EQ(o.nPoints, 0u);
    EXPECT_GT(o.nTime, 19000000) << "15 s of standing after the run and the stop";
    Image a, b;
    ASSERT_TRUE(ReadPng(run.Path("stopped1.png"), &a));
    ASSERT_TRUE(ReadPng(run.Path("stopped2.png"), &b));
    EXPECT_EQ(Diff(a, b, {0, 65, 800, 530}), 0) << "standing still: neither he nor the track moves";
    EXPECT_GT(Diff(a, b, kTimeBox), 50) << "while the clock runs";
}

// A blackout forced by a low blackout pulse: time and points become 0 and
// the display says so.
TEST(SprintE2E, BlackoutZeroesTimeAndPoints) {
    GameRun run("set g_TrainBlackoutPulse 1\r\nset g_ContestExitDelay 9\r\n");
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t gun = StartAttempt(s, s.MenuToSprint("Bot"));
    s.Shot(gun - 20, "set.png");
    // The taps stop before the exit delay has passed, so the blackout
    // display stays until Return.
    Tap(s, gun, 7, 0.3, 8.0);
    s.Shot(gun + Frames(12), "blackout.png");
    s.Key(gun + Frames(18), "return");
    ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();
    std::vector<Outcome> all;
    Outcome o = ParseOutcome(run.Log(), &all);
    ASSERT_EQ(all.size(), 1u) << run.Log();
    EXPECT_EQ(o.nState, kBlackout);
    EXPECT_EQ(o.nTime, 0);
    EXPECT_EQ(o.nPoints, 0u);
    std::vector<std::pair<std::string, unsigned>> table;
    ASSERT_TRUE(run.SprintTable(&table));
    EXPECT_EQ(RankOf(table, "Bot", 0), -1);
    Image set, black;
    ASSERT_TRUE(ReadPng(run.Path("set.png"), &set));
    ASSERT_TRUE(ReadPng(run.Path("blackout.png"), &black));
    EXPECT_EQ(Diff(set, black, kTimeBox), 0) << "00:00.00 again";
    EXPECT_EQ(Diff(set, black, kScoreBox), 0) << "000000 again";
    EXPECT_GT(Diff(set, black, kRowBlackout), 200) << "game_blackout";
}

// The pulse: with the blackout pulse in the display's units (6.5 = 195 beats
// a minute) and small training increments, a long run at the top level
// blacks out an untrained athlete, while one with a silver medal's training
// keeps below the limit and finishes. Both start slowly (4 a second for 8 s)
// and then tap 10 a second to the line.
TEST(SprintE2E, LongTopSpeedRunBlacksOutOnlyTheUntrained) {
    const char* szPulse =
        "set g_TrainBlackoutPulse 6.5\r\n"
        "set g_TrainIncrementSilver 0.01\r\n"
        "set g_TrainIncrementBronze 0.02\r\n"
        "set g_TrainIncrementNoMedal 0.04\r\n";
    struct Athlete {
        int nTraining;
        Outcome out;
        bool bWritten = false;
    } athletes[] = {{0, {}}, {10, {}}};
    std::vector<std::thread> threads;
    for (Athlete& a : athletes) {
        threads.emplace_back([&a, szPulse] {
            GameRun run(szPulse);
            if (!run.bOk || !(a.bWritten = run.WriteTraining(a.nTraining))) return;
            Script s;
            int64_t gun = StartAttempt(s, s.MenuToSprint("Bot"));
            Tap(s, gun, 4, 0.3, 8.0);
            Tap(s, gun, 10, 8.0, 30.0);
            run.Play(s.Text());
            a.out = ParseOutcome(run.Log());
        });
    }
    for (std::thread& th : threads) th.join();
    for (const Athlete& a : athletes) {
        ASSERT_TRUE(a.bWritten);
        ASSERT_TRUE(a.out.bFound) << a.nTraining;
        printf("[ table ] long run, %2d training points: state %d, time %.2f s, points %u\n", a.nTraining, a.out.nState,
               a.out.nTime / 1e6, a.out.nPoints);
    }
    EXPECT_EQ(athletes[0].out.nState, kBlackout) << "untrained";
    EXPECT_EQ(athletes[1].out.nState, kFinished) << "silver";
    EXPECT_GT(athletes[1].out.nPoints, 0u);
}
