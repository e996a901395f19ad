/*
 * Tests the grid path search in CAStar2D, first on small maps with paths worked out by hand, then
 * against RefSearch, a simple search with linear lists. CGridSearch supplies the map through
 * IsPassable, which CalcPath calls back for the cells it tries, and CRecordingSearch also logs
 * those calls. The last test compares result, path and call order, so the direction order and tie
 * rule in RefSearch must match the engine's.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/3d/AStar2D.h"

// A grid of characters: '#' is a wall, anything else is open.
class CGridSearch : public CAStar2D {
public:
    // Create is called in the body because m_rows is filled by then. The first row sets the width,
    // so at least one row is needed and all must be equally long.
    explicit CGridSearch(std::vector<std::string> rows) : m_rows(std::move(rows)) {
        Create(&m_rows, m_rows[0].size(), m_rows.size());
    }
    // There is no range check, so this relies on the search asking only for cells inside the size
    // given to Create.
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
        // The smaller coordinate is taken from the larger because an unsigned difference would
        // wrap. A sum of 1 rules out diagonals and standing still.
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

namespace {
// The search written the plain way, with linear scans of the open and closed
// lists: the cell table must give exactly its paths and visiting order.
struct RefSearch {
    struct Node {
        unsigned x, y, g;
        int f;
        int parent;  // index into nodes, -1 for the start
    };
    const std::vector<std::string>& rows;
    std::vector<Node> nodes;
    std::vector<int> open, closed;  // indices into nodes; open sorted by f, ties in arrival order
    std::vector<std::array<unsigned, 4>> calls;

    // Squared distance, not a step count: from (0, 0) to (2, 2) it is 4 + 4 = 8, though four
    // straight steps do. It can overrate the way left, so a found path need not be the shortest.
    int Estimate(unsigned x, unsigned y, unsigned gx, unsigned gy) const {
        long dx = long(gx) - long(x), dy = long(gy) - long(y);
        return int(dx * dx + dy * dy);
    }
    // The <= passes entries with an equal f, so a newcomer goes behind them: a new 5 in 3, 5, 5, 8
    // lands at index 3.
    void Insert(int i) {
        size_t p = 0;
        while (p < open.size() && nodes[open[p]].f <= nodes[i].f) ++p;
        open.insert(open.begin() + long(p), i);
    }
    // calls is not cleared here, so each comparison needs a fresh RefSearch.
    int Run(unsigned sx, unsigned sy, unsigned gx, unsigned gy, int diag, Cells* path) {
        unsigned w = unsigned(rows[0].size()), h = unsigned(rows.size());
        nodes = {{sx, sy, 0, Estimate(sx, sy, gx, gy), -1}};
        open = {0};
        closed.clear();
        // Straight moves come first so that the loop can stop at 4 without diagonals.
        static const int dirs[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
        while (!open.empty()) {
            int n = open.front();
            open.erase(open.begin());
            if (nodes[n].x == gx && nodes[n].y == gy) {
                path->clear();
                // Inserting at the front turns the walk back through the parents into
                // start-to-goal order. The start, with parent -1, is left out, so a start that is
                // the goal gives an empty path.
                for (int p = n; nodes[p].parent >= 0; p = nodes[p].parent) path->insert(path->begin(), {nodes[p].x, nodes[p].y});
                return 1;
            }
            for (int d = 0; d < (diag ? 8 : 4); ++d) {
                // A step of -1 from 0 wraps to the largest unsigned value, so the one >= test
                // catches both edges.
                unsigned nx = nodes[n].x + unsigned(dirs[d][0]), ny = nodes[n].y + unsigned(dirs[d][1]);
                if (nx >= w || ny >= h) continue;
                calls.push_back({nx, ny, nodes[n].x, nodes[n].y});
                if (rows[ny][nx] == '#') continue;
                unsigned g = nodes[n].g + 1;
                int found = -1;
                bool inOpen = false;
                size_t at = 0;
                for (size_t k = 0; k < open.size() && found < 0; ++k)
                    if (nodes[open[k]].x == nx && nodes[open[k]].y == ny) found = open[k], inOpen = true, at = k;
                for (size_t k = 0; k < closed.size() && found < 0; ++k)
                    if (nodes[closed[k]].x == nx && nodes[closed[k]].y == ny) found = closed[k], at = k;
                // Only a strictly shorter way changes a known cell. A closed cell can then return
                // to the open list, as the estimate may have closed it too early.
                if (found >= 0 && g >= nodes[found].g) continue;
                if (found < 0) {
                    found = int(nodes.size());
                    nodes.push_back({nx, ny, 0, 0, -1});
                } else if (inOpen) {
                    open.erase(open.begin() + long(at));
                } else {
                    closed.erase(closed.begin() + long(at));
                }
                nodes[found].parent = n;
                nodes[found].g = g;
                nodes[found].f = int(g) + Estimate(nx, ny, gx, gy);
                Insert(found);
            }
            closed.push_back(n);
        }
        path->clear();
        return 0;
    }
};

class CRecordingSearch : public CGridSearch {
public:
    using CGridSearch::CGridSearch;
    int IsPassable(unsigned long x, unsigned long y, unsigned long fx, unsigned long fy) override {
        calls.push_back({unsigned(x), unsigned(y), unsigned(fx), unsigned(fy)});
        return CGridSearch::IsPassable(x, y, fx, fy);
    }
    std::vector<std::array<unsigned, 4>> calls;
};

std::vector<std::string> RandomGrid(unsigned w, unsigned h, int nWallPercent, unsigned nSeed) {
    std::vector<std::string> g(h, std::string(w, '.'));
    for (auto& row : g)
        for (char& c : row) {
            // Unsigned overflow wraps, so a seed gives the same grid on every run.
            nSeed = nSeed * 1103515245u + 12345u;
            if (int((nSeed >> 16) % 100) < nWallPercent) c = '#';
        }
    // The start must be open; the goal may still fall on a wall, and then both searches have to
    // fail.
    g[0][0] = '.';
    return g;
}
}  // namespace

TEST(AStar2D, CellTableGivesThePlainSearchsPathsAndOrder) {
    std::vector<std::string> serpentine(16, std::string(16, '.'));
    for (unsigned y = 1; y < 16; y += 2) {
        serpentine[y] = std::string(16, '#');
        // Gaps alternate between the right and left ends, forcing a full sweep of the open rows 0
        // to 12: without diagonals the way to (15, 14) takes 7 * 15 + 14 = 119 steps.
        serpentine[y][(y / 2) % 2 == 0 ? 15 : 0] = '.';
    }
    struct Case {
        std::vector<std::string> grid;
        unsigned gx, gy;
    };
    std::vector<Case> cases = {
        {serpentine, 15, 14},
        {RandomGrid(20, 20, 0, 1), 19, 19},
        {RandomGrid(20, 13, 25, 2), 19, 12},
        {RandomGrid(31, 17, 35, 3), 30, 0},
        {RandomGrid(9, 40, 45, 4), 8, 39},
        {RandomGrid(1, 12, 10, 5), 0, 11},
        // Walled off or outside: every reachable cell is visited in the same order.
        {{"..#.", "..#.", "###."}, 3, 0},
        {RandomGrid(12, 12, 20, 6), 50, 50},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        for (int diag = 0; diag < 2; ++diag) {
            RefSearch ref{cases[i].grid, {}, {}, {}, {}};
            Cells want;
            int wantResult = ref.Run(0, 0, cases[i].gx, cases[i].gy, diag, &want);
            CRecordingSearch s(cases[i].grid);
            // Twice: the second search must start from a clean table.
            for (int round = 0; round < 2; ++round) {
                s.calls.clear();
                EXPECT_EQ(s.CalcPath(0, 0, cases[i].gx, cases[i].gy, diag), wantResult) << "case " << i << " diag " << diag;
                EXPECT_EQ(s.Path(), want) << "case " << i << " diag " << diag;
                EXPECT_EQ(s.calls, ref.calls) << "case " << i << " diag " << diag << ": cells tried in another order";
            }
        }
    }
}
