// The real Zanderly-Maxo plays the weightlifting from the sport menu to the
// results and the highscore file: a steady lift that goes to the chest and
// overhead, and a lift dropped at the chest. Screenshots are checked at the
// bar's sleeves (a grey only the barbell has in the middle of the screen).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/sprint/SprintRun.h"
#include "tests/e2e/sprint/TappingBot.h"

using namespace sprint_e2e;

namespace {

constexpr int kFinished = 1, kDropped = 3;
constexpr uint32_t kSleeve = 0xD5DBE3;
constexpr int64_t kProlog = 80;  // frames from Up to the lifter ready at the bar

// Title -> training -> name -> the second event; the frame the contest starts.
int64_t MenuToWeights(Script& s) {
    s.Key(4, "return");
    s.Key(10, "return");
    int64_t f = 14;
    for (const char* p = "Wanda"; *p; ++p) s.Line(f++, std::string("text ") + *p);
    s.Key(f + 2, "return");
    s.Key(f + 6, "down");  // rope skipping -> weightlifting
    s.Key(f + 10, "return");
    return f + 11;
}

struct Result {
    int state = -1, kg = -1;
    long long time = -1;
    unsigned points = 0;
};

Result Parse(const std::string& log) {
    Result r;
    size_t p = log.rfind("Weightlifting over:");
    if (p != std::string::npos)
        sscanf(log.c_str() + p, "Weightlifting over: state %d, time %lld us, points %u, kg %d", &r.state, &r.time,
               &r.points, &r.kg);
    return r;
}

// Where the bar is in a shot: 0 on the floor, 1 at the chest, 2 overhead,
// -1 not seen. The lifter's ground point is (400, 480).
int BarPlace(const Image& im) {
    int floor = CountColor(im, kSleeve, 230, 430, 570, 466), chest = CountColor(im, kSleeve, 230, 300, 570, 380),
        over = CountColor(im, kSleeve, 230, 190, 570, 270);
    if (over > 50 && over > chest) return 2;
    if (chest > 50 && chest > floor) return 1;
    if (floor > 50) return 0;
    return -1;
}

void Tap(Script& s, int64_t nFrom, int64_t nTo, double fRate) {
    CTappingBot::Settings st;
    st.nTimestep = kTimestep;
    st.fRate = fRate;
    CTappingBot bot(st);
    std::string lines;
    bot.Write(nFrom * kTimestep, nTo * kTimestep, &lines);
    s.Append(lines);
}

}  // namespace

TEST(WeightE2E, ASteadyLiftGoesOverheadToTheResultsAndTheTable) {
    GameRun run;
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t ready = MenuToWeights(s) + kUpAfterStart;
    s.Key(ready, "up");
    ready += kProlog;
    // Eight a second for six seconds: to the chest, overhead, then easing off.
    Tap(s, ready, ready + 300, 8);
    const int kShots = 18;
    for (int i = 0; i < kShots; ++i) s.Shot(ready + 25 * i, "lift" + std::to_string(i) + ".png");
    s.Key(ready + 25 * kShots + 120, "return");  // after the exit delay
    s.Shot(ready + 25 * kShots + 150, "results.png");
    ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();

    Result r = Parse(run.Log());
    EXPECT_EQ(r.state, kFinished) << run.Log();
    EXPECT_GT(r.time, 5000000);
    EXPECT_LT(r.time, 12000000);
    EXPECT_GT(r.points, 1500u);
    EXPECT_GE(r.kg, 172);
    // The bar starts on the floor, goes to the chest, overhead, and lands on
    // the floor again, in that order.
    std::vector<int> places;
    for (int i = 0; i < kShots; ++i) {
        Image im;
        ASSERT_TRUE(ReadPng(run.Path("lift" + std::to_string(i) + ".png"), &im)) << i;
        int p = BarPlace(im);
        // A shot in the middle of a transition shows the bar on its way.
        if (p >= 0 && (places.empty() || places.back() != p)) places.push_back(p);
    }
    EXPECT_EQ(places, (std::vector<int>{0, 1, 2, 0}));
    Image results;
    ASSERT_TRUE(ReadPng(run.Path("results.png"), &results));
    EXPECT_EQ(BarPlace(results), -1) << "the results screen, not the platform";
    std::vector<std::pair<std::string, unsigned>> table;
    ASSERT_TRUE(run.SportTable(1, &table));
    bool entered = false;
    for (auto& e : table) entered = entered || (e.first == "Wanda" && e.second == r.points);
    EXPECT_TRUE(entered) << "the lift is in the weightlifting table";
}

TEST(WeightE2E, ABarDroppedAtTheChestScoresNothing) {
    GameRun run;
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t ready = MenuToWeights(s) + kUpAfterStart;
    s.Key(ready, "up");
    ready += kProlog;
    // 3.5 a second takes the bar to the chest but cannot push it; then the
    // lifter stops and the bar falls.
    Tap(s, ready, ready + 250, 3.5);
    for (int i = 0; i < 16; ++i) s.Shot(ready + 150 + 25 * i, "drop" + std::to_string(i) + ".png");
    s.Key(ready + 620, "return");
    ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();

    Result r = Parse(run.Log());
    EXPECT_EQ(r.state, kDropped) << run.Log();
    EXPECT_EQ(r.points, 0u);
    EXPECT_EQ(r.time, 0);
    EXPECT_EQ(r.kg, 0);
    std::vector<int> places;
    for (int i = 0; i < 16; ++i) {
        Image im;
        ASSERT_TRUE(ReadPng(run.Path("drop" + std::to_string(i) + ".png"), &im)) << i;
        int p = BarPlace(im);
        if (p >= 0 && (places.empty() || places.back() != p)) places.push_back(p);
    }
    ASSERT_GE(places.size(), 2u);
    EXPECT_EQ(places[places.size() - 2], 1) << "held at the chest";
    EXPECT_EQ(places.back(), 0) << "then on the floor";
    std::vector<std::pair<std::string, unsigned>> table;
    ASSERT_TRUE(run.SportTable(1, &table));
    for (auto& e : table) EXPECT_NE(e.first, "Wanda") << "a dropped lift is not a highscore";
}
