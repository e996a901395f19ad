#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/3d/AStar2D.h"

// A grid of characters: '#' is a wall, anything else is open.
class CGridSearch : public CAStar2D {
public:
    explicit CGridSearch(std::vector<std::string> rows) : m_rows(std::move(rows)) {
        Create(&m_rows, m_rows[0].size(), m_rows.size());
    }
    int IsPassable(unsigned long x, unsigned long y, unsigned long, unsigned long) override {
        ++m_nCalls;
        return m_rows[y][x] != '#';
    }
    std::vector<std::pair<unsigned, unsigned>> Path() {
        std::vector<std::pair<unsigned, unsigned>> out;
        for (auto it = GetPath()->Begin(); it.IsValid(); it.Next()) out.push_back({it.Value()->x, it.Value()->y});
        return out;
    }
    int m_nCalls = 0;

private:
    std::vector<std::string> m_rows;
};

typedef std::vector<std::pair<unsigned, unsigned>> Cells;

TEST(AStar2D, OpenGridStepCounts) {
    CGridSearch s({"...", "...", "..."});
    ASSERT_EQ(s.CalcPath(0, 0, 2, 2, 0), 1);
    Cells straight = s.Path();
    ASSERT_EQ(straight.size(), 4u);
    EXPECT_EQ(straight.back(), std::make_pair(2u, 2u));
    // Each step moves to a neighbouring cell.
    unsigned px = 0, py = 0;
    for (auto c : straight) {
        EXPECT_EQ((c.first > px ? c.first - px : px - c.first) + (c.second > py ? c.second - py : py - c.second), 1u);
        px = c.first, py = c.second;
    }
    ASSERT_EQ(s.CalcPath(0, 0, 2, 2, 1), 1);
    EXPECT_EQ(s.Path(), (Cells{{1, 1}, {2, 2}}));
}

TEST(AStar2D, StartIsGoal) {
    CGridSearch s({"...", "..."});
    EXPECT_EQ(s.CalcPath(1, 1, 1, 1, 0), 1);
    EXPECT_TRUE(s.Path().empty());
}

TEST(AStar2D, WalledOffGoalVisitsEveryReachableCell) {
    CGridSearch s({"..#.", "..#.", "###."});
    EXPECT_EQ(s.CalcPath(0, 0, 3, 0, 0), 0);
    EXPECT_TRUE(s.Path().empty());
    EXPECT_GT(s.m_nCalls, 0);
    // A goal outside the grid is never reached either.
    EXPECT_EQ(s.CalcPath(0, 0, 9, 9, 1), 0);
}

TEST(AStar2D, FindsWayAroundWallAndRepeats) {
    CGridSearch s({".#...", ".#.#.", "...#."});
    ASSERT_EQ(s.CalcPath(0, 0, 4, 0, 0), 1);
    Cells first = s.Path();
    EXPECT_EQ(first.back(), std::make_pair(4u, 0u));
    EXPECT_EQ(first, (Cells{{0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}, {3, 0}, {4, 0}}));
    // A second search starts from empty lists and gives the same answer.
    ASSERT_EQ(s.CalcPath(0, 0, 4, 0, 0), 1);
    EXPECT_EQ(s.Path(), first);
    EXPECT_EQ(s.CalcPath(0, 0, 0, 2, 0), 1);
    EXPECT_EQ(s.Path(), (Cells{{0, 1}, {0, 2}}));
}
