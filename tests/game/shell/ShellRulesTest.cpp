// The shell's pure rules: command line, standings ranking, champions, and
// the guard on language texts used as formats.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shell/CommandLine.h"
#include "game/shell/Standings.h"

// The switch for kids must match as a whole word, in capitals or not, so "-kidsmode" does nothing.
// Of several "-c:" the last one counts, and an empty one brings back the default name. A blank
// inside an argument stays part of the file name.
TEST(CommandLine, KidsAndConfigurationFile) {
    struct Case {
        std::vector<std::string> args;
        int bKids;
        std::string cfg;
    } cases[] = {
        {{}, 0, "Zanderly.cfg"},
        {{"-kids"}, 1, "Zanderly.cfg"},
        {{"-seed:3", "-KiDs"}, 1, "Zanderly.cfg"},
        {{"-kidsmode"}, 0, "Zanderly.cfg"},
        {{"-c:"}, 0, "Zanderly.cfg"},
        {{"-C:my.cfg"}, 0, "my.cfg"},
        {{"-c:a.cfg", "-c:dir/b c.cfg"}, 0, "dir/b c.cfg"},
        {{"-c:a.cfg", "-c:"}, 0, "Zanderly.cfg"},
    };
    for (auto& c : cases) {
        std::vector<std::string> args = c.args;
        std::vector<char*> argv;
        static char szProg[] = "Zanderly-Maxo";
        argv.push_back(szProg);
        // The pointers lead into the strings of args, which must not change or go away before the
        // parser has run.
        for (auto& a : args) argv.push_back(&a[0]);
        GameCommandLine r;
        ParseGameCommandLine(static_cast<int>(argv.size()), argv.data(), &r);
        EXPECT_EQ(r.bKids, c.bKids) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(std::string(r.szConfigFile), c.cfg) << (c.args.empty() ? "" : c.args[0]);
    }
}

namespace {

struct Row {
    int nSlot, nRank, nValue, bShow;
};

// Slots up to nShownUpTo have played and show their value, the later ones a dash; -1 shows the
// values of all slots.
std::vector<Row> Build(std::vector<int32_t> values, int nShownUpTo) {
    Standings::Line lines[Standings::MAX_PLAYERS];
    int n = Standings::Build(values.data(), static_cast<int>(values.size()), nShownUpTo, lines);
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i) rows.push_back({lines[i].nSlot, lines[i].nRank, lines[i].nValue, lines[i].bShowValue});
    return rows;
}

// EXPECT_EQ compares the rows with this and prints a mismatch with the operator below. Both stand
// in the namespace of Row, where the lookup from inside the library finds them.
bool operator==(const Row& a, const Row& b) {
    return a.nSlot == b.nSlot && a.nRank == b.nRank && a.nValue == b.nValue && a.bShow == b.bShow;
}

std::ostream& operator<<(std::ostream& o, const Row& r) {
    return o << "{slot " << r.nSlot << " rank " << r.nRank << " value " << r.nValue << (r.bShow ? "" : " -") << "}";
}

}  // namespace

TEST(Standings, CompetitionRankingInSlotOrderForTies) {
    // Slots 1 and 2 share rank 1, so 50 comes third and 20 fourth.
    EXPECT_EQ(Build({50, 80, 80, 20}, -1),
              (std::vector<Row>{{1, 1, 80, 1}, {2, 1, 80, 1}, {0, 3, 50, 1}, {3, 4, 20, 1}}));
    EXPECT_EQ(Build({10, 10, 10}, -1), (std::vector<Row>{{0, 1, 10, 1}, {1, 1, 10, 1}, {2, 1, 10, 1}}));
    // Two equal at the top: the next different value is third.
    EXPECT_EQ(Build({30, 30, 5}, -1), (std::vector<Row>{{0, 1, 30, 1}, {1, 1, 30, 1}, {2, 3, 5, 1}}));
}

// Equal zeros of waiting players are not a tie: in the first case slots 1 and 2 get ranks 2 and 3.
// A zero that was played is listed ahead of them.
TEST(Standings, PlayersStillToPlayShowADashAndRanksOfTheirOwn) {
    // After the first of three turns: one line with points, two with "-".
    EXPECT_EQ(Build({70, 0, 0}, 0), (std::vector<Row>{{0, 1, 70, 1}, {1, 2, 0, 0}, {2, 3, 0, 0}}));
    // A played 0 keeps its value; the players after it still show "-".
    EXPECT_EQ(Build({0, 40, 0, 0}, 1), (std::vector<Row>{{1, 1, 40, 1}, {0, 2, 0, 1}, {2, 3, 0, 0}, {3, 4, 0, 0}}));
}

TEST(Standings, ValuesBelowZeroAreNotListed) {
    // The dropped slot takes no rank, and slot 1 keeps its own number.
    EXPECT_EQ(Build({-5, 7}, -1), (std::vector<Row>{{1, 1, 7, 1}}));
    EXPECT_TRUE(Build({}, -1).empty());
}

// Equal best totals give several champions, and totals of 0 count too, so a game in which nobody
// scored makes everyone champion.
TEST(Standings, ChampionsAreTheBestTotalsInSlotOrder) {
    struct Case {
        std::vector<int32_t> totals;
        std::vector<int> champions;
    } cases[] = {
        {{300, 500, 200}, {1}},
        {{500, 100, 500}, {0, 2}},
        {{90, 90, 90, 10}, {0, 1, 2}},
        {{0, 0}, {0, 1}},
        {{-7, -3}, {}},  // the best total is at least -1: nobody reaches it
        {{}, {}},
    };
    for (auto& c : cases) {
        int out[Standings::MAX_PLAYERS];
        int n = Standings::FindChampions(c.totals.data(), static_cast<int>(c.totals.size()), out);
        // FindChampions returns how many slots it wrote, and only that part of out is compared;
        // the rest is never set.
        EXPECT_EQ(std::vector<int>(out, out + n), c.champions);
    }
}
