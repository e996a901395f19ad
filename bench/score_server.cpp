// Load on the score server over loopback, beside an in-run baseline.
//  - BM_Upload/<store>/threads:N: N clients, each with its own account,
//    upload training sprints: the first request (account check, ticket)
//    and the second (check string, score stored), 40 uploads per client.
//    In every iteration the client also fetches the help page twice over
//    the same connection: the HTTP round trip with no store behind it.
//    Counters: requests per second (items_per_second), "upload_us" and
//    "baseline_us" (mean microseconds per request), "cost_vs_baseline"
//    (upload_us / baseline_us, the figure that carries across machines)
//    and "upload_p99_us". After the run the store must hold exactly one
//    score per upload, else the benchmark reports an error.
// The server hashes with the library's smallest cost (the real cost is a
// deliberate 0.1 s a login, which would measure nothing else). The
// PostgreSQL store runs on a throwaway server when its programs are
// installed (tests/game/upload/pg-throwaway.sh) and is skipped otherwise.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/upload/ScoreCheck.h"
#include "game/upload/UploadForm.h"
#include "tests/support/PgThrowaway.h"
#include "tools/score-server/PgStore.h"
#include "tools/score-server/ScoreServer.h"
#include "tools/score-server/SqliteStore.h"

namespace {

using Clock = std::chrono::steady_clock;
const int kUploadsPerClient = 40, kMaxClients = 8;

// One server with its store on loopback for the length of a benchmark.
struct Server {
    std::string szDir;
    std::unique_ptr<CScoreStore> pStore;
    std::unique_ptr<CScoreServer> pServer;
    std::thread thread;
    std::atomic<int> nPort{0};
    std::string szError;

    explicit Server(int bPg) {
        char tmpl[] = "/tmp/zanderly-bench-score-XXXXXX";
        szDir = mkdtemp(tmpl) ? tmpl : "";
        std::string szTarget = bPg ? CPgThrowaway::Get().NewDatabase() : szDir + "/scores.sqlite";
        if (szTarget.empty()) {
            szError = bPg ? CPgThrowaway::Get().Why() : "no temporary directory";
            return;
        }
        pStore.reset(bPg ? static_cast<CScoreStore*>(new CPgStore) : static_cast<CScoreStore*>(new CSqliteStore));
        if (!pStore->Open(szTarget, &szError)) return;
        CScoreServer::Config c;
        c.bFastHash = 1;
        c.nAddressLimit = 0;
        pServer.reset(new CScoreServer(pStore.get(), c));
        for (int i = 0; i < kMaxClients; ++i) {
            int bCreated = 0;
            pServer->HandleRegister("usr=bench" + std::to_string(i) + "&pwd=secret1", "127.0.0.1", &bCreated);
        }
        thread = std::thread([this] { pServer->Listen("127.0.0.1", 0, "", "", [this](int n) { nPort = n; }); });
        for (int i = 0; i < 2000 && !nPort; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!nPort) szError = "the server did not start";
    }
    ~Server() {
        if (pServer) pServer->Stop();
        if (thread.joinable()) thread.join();
        pServer.reset();
        pStore.reset();
        if (!szDir.empty()) {
            std::string szCmd = "rm -rf '" + szDir + "'";
            if (system(szCmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", szDir.c_str());
        }
    }
};

std::unique_ptr<Server> g_pServer;

// The check string the game builds for a training sprint of nPoints.
std::string Check(const std::string& szUser, const std::string& szTicket, unsigned nPoints) {
    CScoreCheck::Input in;
    in.szUser = szUser;
    in.szPassword = "secret1";
    in.szProductId = "ZANDERLY-MAXO";
    in.szTicket = szTicket;
    in.nTrainingPoints = 50;
    in.bTraining = 1;
    for (CScoreCheck::Sport& s : in.aSports) {
        s.nPoints = 0;
        s.nResult = 0;
    }
    in.aSports[2].aParams = {1, 2, 3};
    in.aSports[2].nPoints = nPoints;
    in.aSports[2].nResult = 10480000;
    return CScoreCheck::StaticScramble(CScoreCheck::StaticBuildPlain(in, rand));
}

// One upload of two requests; its status, 3 when stored.
int Upload(httplib::Client& cli, const std::string& szUser, unsigned nPoints, std::vector<double>* pLatencies) {
    std::string szScore = "SP" + std::to_string(nPoints);
    const char* szType = "application/x-www-form-urlencoded";
    Clock::time_point t0 = Clock::now();
    auto r1 = cli.Post("/upload.php", CUploadForm::StaticFirstBody(szUser, "secret1", szScore, "123456",
                                                                   "ZANDERLY-MAXO"), szType);
    Clock::time_point t1 = Clock::now();
    if (!r1 || r1->status != 200) return -1;
    CUploadForm::Answer a;
    CUploadForm::StaticParseAnswer(r1->body.data(), r1->body.size(), &a);
    if (a.nStatus != 0) return a.nStatus;
    std::string szBody = CUploadForm::StaticSecondBody(szUser, "secret1", szScore, Check(szUser, a.szTicket, nPoints));
    Clock::time_point t2 = Clock::now();
    auto r2 = cli.Post("/upload.php", szBody, szType);
    Clock::time_point t3 = Clock::now();
    if (!r2 || r2->status != 200) return -1;
    pLatencies->push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    pLatencies->push_back(std::chrono::duration<double, std::micro>(t3 - t2).count());
    CUploadForm::StaticParseAnswer(r2->body.data(), r2->body.size(), &a);
    return a.nStatus;
}

void BM_Upload(benchmark::State& state, int bPg) {
    if (state.thread_index() == 0) g_pServer.reset(new Server(bPg));
    // Every thread starts after the set-up of thread 0 (the benchmark
    // library holds them at the loop's start).
    std::string szUser = "bench" + std::to_string(state.thread_index());
    std::vector<double> aUpload, aBaseline;
    int64_t nStored = 0, nRequests = 0;
    std::unique_ptr<httplib::Client> pCli;
    for (auto _ : state) {
        if (!g_pServer || !g_pServer->szError.empty()) {
            state.SkipWithError(g_pServer ? g_pServer->szError.c_str() : "no server");
            break;
        }
        if (!pCli) {
            pCli.reset(new httplib::Client("127.0.0.1", g_pServer->nPort));
            pCli->set_keep_alive(true);
            pCli->set_tcp_nodelay(true);
        }
        int nStatus = Upload(*pCli, szUser, 1000 + static_cast<unsigned>(nStored % 500), &aUpload);
        if (nStatus != 3) {
            state.SkipWithError(("an upload was refused, status " + std::to_string(nStatus)).c_str());
            break;
        }
        ++nStored;
        for (int i = 0; i < 2; ++i) {
            Clock::time_point t0 = Clock::now();
            auto r = pCli->Get("/help.php");
            aBaseline.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
            if (!r || r->status != 200) state.SkipWithError("the help page failed");
        }
        nRequests += 4;
    }
    state.SetItemsProcessed(nRequests);
    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double d : v) s += d;
        return v.empty() ? 0.0 : s / static_cast<double>(v.size());
    };
    double up = mean(aUpload), base = mean(aBaseline);
    std::sort(aUpload.begin(), aUpload.end());
    using C = benchmark::Counter;
    state.counters["upload_us"] = C(up, C::kAvgThreads);
    state.counters["baseline_us"] = C(base, C::kAvgThreads);
    state.counters["cost_vs_baseline"] = C(base > 0 ? up / base : 0, C::kAvgThreads);
    state.counters["upload_p99_us"] =
        C(aUpload.empty() ? 0 : aUpload[std::min(aUpload.size() - 1, aUpload.size() * 99 / 100)], C::kAvgThreads);
    static std::atomic<int64_t> s_nStored{0};
    s_nStored += nStored;
    if (state.thread_index() == 0) {
        // Wait for the other clients' sums, then count what the store holds.
        for (int i = 0; i < 5000 && s_nStored < nStored * state.threads(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        int64_t nInStore = g_pServer && g_pServer->pStore ? g_pServer->pStore->CountScores() : -1;
        if (nInStore != s_nStored && g_pServer && g_pServer->szError.empty())
            state.SkipWithError("the store does not hold one score per upload");
        s_nStored = 0;
        g_pServer.reset();
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Upload, sqlite, 0)->Iterations(kUploadsPerClient)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_CAPTURE(BM_Upload, postgresql, 1)->Iterations(kUploadsPerClient)->Threads(1)->Threads(4)->UseRealTime();
