// Grid path search: one CalcPath on a 64 x 64 open grid and on a 64 x 64
// maze, each beside a plain breadth-first search over the same grid as the
// in-run baseline. BM_AStarVsBfs_Maze times both inside each iteration;
// its counter "time_vs_bfs" is (search time) / (breadth-first time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

#include "engine/3d/AStar2D.h"

namespace {

const int kSize = 64;

std::vector<std::string> OpenGrid() { return std::vector<std::string>(kSize, std::string(kSize, '.')); }

// A serpentine maze: every other row is a wall with one gap, alternating
// between the right and the left end, so the path crosses the grid 32 times.
std::vector<std::string> Maze() {
    std::vector<std::string> g = OpenGrid();
    for (int y = 1; y < kSize; y += 2) {
        g[y] = std::string(kSize, '#');
        g[y][(y / 2) % 2 == 0 ? kSize - 1 : 0] = '.';
    }
    return g;
}

class CGrid : public CAStar2D {
public:
    explicit CGrid(std::vector<std::string> g) : m_g(std::move(g)) { Create(&m_g, kSize, kSize); }
    int IsPassable(unsigned long x, unsigned long y, unsigned long, unsigned long) override { return m_g[y][x] != '#'; }
    std::vector<std::string> m_g;
};

int Bfs(const std::vector<std::string>& g, int gx, int gy) {
    std::vector<int> dist(kSize * kSize, -1);
    std::deque<int> q;
    dist[0] = 0;
    q.push_back(0);
    static const int d[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    while (!q.empty()) {
        int c = q.front();
        q.pop_front();
        int x = c % kSize, y = c / kSize;
        if (x == gx && y == gy) return dist[c];
        for (auto& s : d) {
            int nx = x + s[0], ny = y + s[1];
            if (nx < 0 || ny < 0 || nx >= kSize || ny >= kSize || g[ny][nx] == '#' || dist[ny * kSize + nx] >= 0) continue;
            dist[ny * kSize + nx] = dist[c] + 1;
            q.push_back(ny * kSize + nx);
        }
    }
    return -1;
}

void RunAStar(benchmark::State& state, std::vector<std::string> grid, int bDiagonal) {
    CGrid s(std::move(grid));
    for (auto _ : state) {
        int r = s.CalcPath(0, 0, kSize - 1, kSize - 2, bDiagonal);
        benchmark::DoNotOptimize(r);
    }
    state.counters["path_len"] = s.GetPath()->GetCount();
}

void BM_AStar_Open(benchmark::State& s) { RunAStar(s, OpenGrid(), 0); }
void BM_AStar_OpenDiagonal(benchmark::State& s) { RunAStar(s, OpenGrid(), 1); }
void BM_AStar_Maze(benchmark::State& s) { RunAStar(s, Maze(), 0); }
void BM_Baseline_BfsOpen(benchmark::State& state) {
    auto g = OpenGrid();
    for (auto _ : state) benchmark::DoNotOptimize(Bfs(g, kSize - 1, kSize - 2));
}
void BM_Baseline_BfsMaze(benchmark::State& state) {
    auto g = Maze();
    for (auto _ : state) benchmark::DoNotOptimize(Bfs(g, kSize - 1, kSize - 2));
}

void BM_AStarVsBfs_Maze(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    CGrid s(Maze());
    double searchSec = 0, bfsSec = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(s.CalcPath(0, 0, kSize - 1, kSize - 2, 0));
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(Bfs(s.m_g, kSize - 1, kSize - 2));
        auto t2 = Clock::now();
        searchSec += std::chrono::duration<double>(t1 - t0).count();
        bfsSec += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["time_vs_bfs"] = bfsSec > 0 ? searchSec / bfsSec : 0;
}

}  // namespace

BENCHMARK(BM_AStarVsBfs_Maze);
BENCHMARK(BM_AStar_Open);
BENCHMARK(BM_AStar_OpenDiagonal);
BENCHMARK(BM_AStar_Maze);
BENCHMARK(BM_Baseline_BfsOpen);
BENCHMARK(BM_Baseline_BfsMaze);
