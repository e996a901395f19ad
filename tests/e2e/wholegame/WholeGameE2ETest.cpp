// Whole games of the real Zanderly-Maxo under the dummy drivers: single
// player through every event at three bot skills (whose points are the
// balance table of docs/balance.md), three players taking turns, and the
// kids edition. Judged by the log's outcome, standings and champion lines,
// the highscore files and screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "GameBots.h"
#include "engine/core/TextOutDevice.h"
#include "engine/fs/FileSystem.h"
#include "game/highscore/Highscores.h"

using namespace sprint_e2e;
using namespace wholegame;

namespace {

// The default total table (g_Highscore01..07 of data/global.cfg).
const unsigned kDefaultTotals[7] = {3500, 3000, 2500, 2000, 1500, 1000, 500};

// Place (1 to 7) a total would take in the default table, 8 for none.
int DefaultRank(unsigned nTotal) {
    for (int i = 0; i < 7; ++i)
        if (nTotal > kDefaultTotals[i]) return i + 1;
    return 8;
}

// The highscore store of a run's directory; false when it cannot be read.
bool LoadStore(const GameRun& run, const char* szFile, CHighscores* pOut) {
    static std::mutex s_lock;
    std::lock_guard<std::mutex> guard(s_lock);
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return false;
    CTextOutDeviceNull quiet;
    CFileSystem fs;
    std::string dir = run.Path("");
    if (fs.Init(dir.c_str(), &quiet) != 1) return false;
    int ok = pOut->Load(&fs, szFile, &quiet);
    fs.Exit();
    return chdir(cwd) == 0 && ok == 1;
}

// Title -> mode choice, nDown steps down the modes (0 training, 1 single
// player, 2 multiplayer) -> names. Returns the next free frame.
int64_t MenuToNames(Script& s, int nDown) {
    s.Shot(2, "title.png");
    s.Key(4, "return");
    for (int i = 0; i < nDown; ++i) s.Key(8 + 4 * i, "down");
    int64_t f = 8 + 4 * nDown;
    s.Key(f, "return");
    return f + 4;
}

int64_t Type(Script& s, int64_t f, const char* szText) {
    for (const char* p = szText; *p; ++p) s.Line(f++, std::string("text ") + *p);
    return f;
}

// From the results screen of a single-player game back to the title:
// Escape goes to the sport choice, and each Escape after it one screen back.
int64_t BackToTitle(Script& s, int64_t f) {
    for (int i = 0; i < 4; ++i, f += 6) s.Key(f, "escape");
    s.Shot(f + 4, "title_again.png");
    return f + 6;
}

struct SingleGame {
    SingleGame(Skill k, const char* szPlayer, bool bKidsEdition = false)
        : skill(k), szName(szPlayer), bKids(bKidsEdition) {}
    Skill skill;
    const char* szName;
    bool bKids;
    int nExit = -1;
    std::string log;
    std::vector<TurnOutcome> outcomes;
    unsigned nTotal = 0;
    int nTableRank = -1;  // place of the game in the total table of the file
    bool bStoreRead = false;
    int nTitleDiff = -1;  // pixels where the title differs from the first one
    int nResultsVsTitle = -1;
};

void PlaySingle(SingleGame& g) {
    GameRun run(kGameCfg);
    if (!run.bOk) return;
    const Delays& d = g.bKids ? kKidsDelays : kNormalDelays;
    Script s;
    int64_t f = Type(s, MenuToNames(s, 1), g.szName);
    s.Key(f + 2, "return");  // single player starts with the first event
    int64_t start = f + 3;
    for (int i = 0; i < SPORT_COUNT; ++i) {
        int64_t end = Bot(i).pfnTurn(s, g.skill, start, d);
        s.Shot(end + 10, "standings" + std::to_string(i) + ".png");
        s.Key(end + 20, "return");  // the standings -> the next event, after the last the results
        start = end + 21;
    }
    s.Shot(start + 30, "results.png");
    BackToTitle(s, start + 40);
    std::vector<std::string> args;
    if (g.bKids) args.push_back("-kids");
    g.nExit = run.Play(s.Text(), args);
    g.log = run.Log();
    g.outcomes = ParseOutcomes(g.log);
    CHighscores h;
    g.bStoreRead = LoadStore(run, g.bKids ? "Zanderly-K.hsc" : "Zanderly.hsc", &h);
    for (const TurnOutcome& o : g.outcomes) g.nTotal += o.nPoints;
    for (int i = 0; g.bStoreRead && i < CHighscores::PLACE_COUNT; ++i) {
        const CHighscores::Entry* e = h.GetTotalEntry(i);
        if (e && g.nTableRank < 0 && e->szName == std::string(g.szName) && e->nScore == g.nTotal) g.nTableRank = i + 1;
    }
    Image title, again, results;
    if (ReadPng(run.Path("title.png"), &title) && ReadPng(run.Path("title_again.png"), &again) &&
        ReadPng(run.Path("results.png"), &results)) {
        g.nTitleDiff = DiffCount(title, again, 0, 60, 800, 420);
        g.nResultsVsTitle = DiffCount(title, results, 0, 60, 800, 420);
    }
    if (g.bKids && Exists(run.Path("Zanderly.hsc"))) g.nTableRank = -2;
}

void ExpectWholeGame(const SingleGame& g) {
    SCOPED_TRACE(std::string(SkillName(g.skill)) + (g.bKids ? ", kids edition" : ""));
    EXPECT_EQ(g.nExit, 0);
    EXPECT_EQ(g.log.find("Init contest failed!"), std::string::npos);
    ASSERT_EQ(g.outcomes.size(), static_cast<size_t>(SPORT_COUNT)) << g.log;
    for (int i = 0; i < SPORT_COUNT; ++i) EXPECT_EQ(g.outcomes[i].szEvent, Bot(i).szOutcome) << "sport-index order";
    // The standings after every event, each with the points so far.
    std::vector<std::string> standings = LinesStartingWith(g.log, std::string("Standings of ") + g.szName + ":");
    ASSERT_EQ(standings.size(), static_cast<size_t>(SPORT_COUNT)) << g.log;
    std::string last = standings.back().substr(standings.back().find(':') + 1), expected;
    for (const TurnOutcome& o : g.outcomes) expected += " " + std::to_string(o.nPoints);
    EXPECT_EQ(last, expected);
    // The total went into the total table of the edition's file, and the
    // results screen and the way back to the title were shown.
    EXPECT_TRUE(g.bStoreRead);
    EXPECT_GE(g.nTableRank, 1) << "total " << g.nTotal;
    EXPECT_GT(g.nResultsVsTitle, 800 * 360 / 10) << "the results screen";
    EXPECT_EQ(g.nTitleDiff, 0) << "back on the title";
}

}  // namespace

// Three single-player games, one per bot skill: each plays all seven events
// in order with the standings after each, enters its total, shows the
// results and goes back to the title. Their points are the balance table:
// every event and the total rank the skills in order, and the strong
// total is among the default table's top five. With ZANDERLY_BALANCE_DOC
// set to a file name the table is written there as docs/balance.md.
TEST(WholeGameE2E, SinglePlayerGamesAtThreeSkillsAndTheBalanceTable) {
    if (!AllEventsPlayable()) GTEST_SKIP() << "an event has no bot yet";
    std::vector<SingleGame> games = {{WEAK, "Wes"}, {MIDDLING, "Mo"}, {STRONG, "Sam"}};
    std::vector<std::thread> threads;
    for (SingleGame& g : games) threads.emplace_back([&g] { PlaySingle(g); });
    for (std::thread& t : threads) t.join();
    for (const SingleGame& g : games) ExpectWholeGame(g);
    for (const SingleGame& g : games)
        if (g.outcomes.size() != static_cast<size_t>(SPORT_COUNT)) return;

    std::string table = "| Event |";
    for (const SingleGame& g : games) table += std::string(" ") + SkillName(g.skill) + " |";
    table += "\n|---|---|---|---|\n";
    for (int i = 0; i < SPORT_COUNT; ++i) {
        table += std::string("| ") + Bot(i).szOutcome + " |";
        for (const SingleGame& g : games) table += " " + std::to_string(g.outcomes[i].nPoints) + " |";
        table += "\n";
        EXPECT_GT(games[2].outcomes[i].nPoints, games[1].outcomes[i].nPoints) << Bot(i).szOutcome;
        EXPECT_GT(games[1].outcomes[i].nPoints, games[0].outcomes[i].nPoints) << Bot(i).szOutcome;
    }
    table += "| **Total** |";
    for (const SingleGame& g : games) table += " **" + std::to_string(g.nTotal) + "** |";
    table += "\n| Place in the default total table |";
    for (const SingleGame& g : games) table += " " + std::to_string(DefaultRank(g.nTotal)) + " |";
    table += "\n";
    printf("%s", table.c_str());
    EXPECT_GT(games[2].nTotal, games[1].nTotal);
    EXPECT_GT(games[1].nTotal, games[0].nTotal);
    EXPECT_LE(DefaultRank(games[2].nTotal), 5);
    if (const char* szDoc = getenv("ZANDERLY_BALANCE_DOC")) {
        std::string doc = ReadAll(std::string(ZANDERLY_SOURCE_DIR) + "/docs/balance.md");
        const std::string begin = "<!-- table -->\n", end = "<!-- end of table -->\n";
        size_t a = doc.find(begin), b = doc.find(end);
        if (a != std::string::npos && b != std::string::npos && b > a)
            doc = doc.substr(0, a + begin.size()) + table + doc.substr(b);
        else
            doc += begin + table + end;
        WriteAll(szDoc, doc);
    }
}

// Three players at three skills take turns at every event: the standings
// after each turn and each event, the final standings with the strongest
// on top, the champion's text on the award screen, and back to the menu.
TEST(WholeGameE2E, ThreePlayersTakeTurnsAndTheStrongestIsChampion) {
    if (!AllEventsPlayable()) GTEST_SKIP() << "an event has no bot yet";
    GameRun run(kGameCfg);
    ASSERT_TRUE(run.bOk) << run.szError;
    const char* const aszNames[3] = {"Mo", "Sam", "Wes"};
    const Skill aSkills[3] = {MIDDLING, STRONG, WEAK};
    Script s;
    int64_t f = MenuToNames(s, 2);
    for (int p = 0; p < 3; ++p) {
        f = Type(s, f, aszNames[p]);
        s.Key(f + 1, "tab");
        f += 4;
    }
    s.Key(f, "return");
    int64_t start = f + 1;
    for (int i = 0; i < SPORT_COUNT; ++i) {
        for (int p = 0; p < 3; ++p) {
            int64_t end = Bot(i).pfnTurn(s, aSkills[p], start, kNormalDelays);
            s.Key(end + 20, "return");  // the turn's standings -> the next player
            start = end + 21;
        }
        s.Key(start + 20, "return");  // the event's overall standings -> the next event, or the award
        start += 21;
    }
    s.Shot(start + 30, "award.png");
    s.Key(start + 40, "return");
    s.Shot(start + 60, "menu.png");
    ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();
    std::string log = run.Log();
    EXPECT_EQ(log.find("Init contest failed!"), std::string::npos);
    std::vector<TurnOutcome> outcomes = ParseOutcomes(log);
    ASSERT_EQ(outcomes.size(), static_cast<size_t>(3 * SPORT_COUNT)) << log;
    unsigned anTotal[3] = {0, 0, 0};
    for (size_t i = 0; i < outcomes.size(); ++i) {
        EXPECT_EQ(outcomes[i].szEvent, Bot(static_cast<int>(i / 3)).szOutcome);
        anTotal[i % 3] += outcomes[i].nPoints;
    }
    EXPECT_GT(anTotal[1], anTotal[0]);
    EXPECT_GT(anTotal[0], anTotal[2]);
    // (players x 7) + 7 standings screens: one per turn, one per event.
    std::vector<std::string> standings = LinesStartingWith(log, "Standings (");
    ASSERT_EQ(standings.size(), static_cast<size_t>(3 * SPORT_COUNT + SPORT_COUNT)) << log;
    // After the first turn of the first event one line has points, two "-".
    EXPECT_EQ(standings[0], "Standings (after the turn, sport 0): 1. Mo " + std::to_string(outcomes[0].nPoints) +
                                "; 2. Sam -; 3. Wes -;");
    char sz[256];
    snprintf(sz, sizeof sz, "Standings (final, sport 6): 1. Sam %u; 2. Mo %u; 3. Wes %u;", anTotal[1], anTotal[0],
             anTotal[2]);
    EXPECT_EQ(standings.back(), sz);
    std::vector<std::string> champions = LinesStartingWith(log, "Champions (");
    ASSERT_EQ(champions.size(), 1u) << log;
    EXPECT_EQ(champions[0], "Champions (1): And the champion is... Sam");
    // The award screen, then Enter: the mode choice.
    Image award, menu;
    ASSERT_TRUE(ReadPng(run.Path("award.png"), &award));
    ASSERT_TRUE(ReadPng(run.Path("menu.png"), &menu));
    EXPECT_GT(CountColor(award, 0x000000, 0, 0, 800, 65), 800 * 65 * 9 / 10) << "the award's black bands";
    EXPECT_GT(DiffCount(award, menu, 0, 60, 800, 420), 800 * 360 / 10);
}

// The kids edition plays all seven events with its own values and delays,
// and its total goes into its own file only.
TEST(WholeGameE2E, KidsEditionPlaysAllSeven) {
    if (!AllEventsPlayable()) GTEST_SKIP() << "an event has no bot yet";
    SingleGame g(MIDDLING, "Kim", true);
    PlaySingle(g);
    ExpectWholeGame(g);
    EXPECT_NE(g.nTableRank, -2) << "the normal edition's file was written";
    EXPECT_GT(g.nTotal, 0u);
}

// Training points come from rope-skipping training and are kept in the
// highscore file: an athlete one point short of bronze who skips well earns
// it, and the next start of the game reads it back.
TEST(WholeGameE2E, RopeTrainingEarnsAPointThatTheFileKeeps) {
    GameRun run(kGameCfg);
    ASSERT_TRUE(run.bOk) << run.szError;
    ASSERT_TRUE(run.WriteTraining(4));
    Script s;
    int64_t f = Type(s, MenuToNames(s, 0), "Tia");
    s.Key(f + 2, "return");  // training: the sport choice, rope skipping first
    s.Key(f + 8, "return");
    int64_t end = Bot(0).pfnTurn(s, MIDDLING, f + 9, kNormalDelays);
    s.Line(end + 30, "cmd quit");
    ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();
    std::vector<TurnOutcome> outcomes = ParseOutcomes(run.Log());
    ASSERT_EQ(outcomes.size(), 1u) << run.Log();
    EXPECT_GE(outcomes[0].nPoints, 300u) << "g_TrainIncrementScoreNoMedal";
    CHighscores h;
    ASSERT_TRUE(LoadStore(run, "Zanderly.hsc", &h));
    EXPECT_EQ(h.GetTrainingPoints(), 5) << "bronze (g_TrainThresholdBronze)";
}
