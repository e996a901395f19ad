// zanderly-score-server: the online highscore server the game uploads to.
//   zanderly-score-server [--db <file.sqlite>] [--pg <connection string>]
//                         [--host <address>] [--port <n>] [--port-file <file>]
//                         [--cert <pem> --key <pem>] [--object <path>]
//                         [--product <id>]... [--address-limit <n>] [--fast-hash]
// Without a certificate it serves plain HTTP, and then only on a loopback
// address. SIGINT and SIGTERM end it cleanly.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "tools/score-server/PgStore.h"
#include "tools/score-server/ScoreServer.h"
#include "tools/score-server/SqliteStore.h"

namespace {
int Usage() {
    fprintf(stderr,
            "usage: zanderly-score-server [--db file] [--pg conninfo] [--host addr] [--port n] [--port-file file]\n"
            "                             [--cert pem --key pem] [--object path] [--product id]...\n"
            "                             [--address-limit n] [--fast-hash]\n");
    // Exit status 2 marks a refused command line; failures to open the database or to listen
    // return 1.
    return 2;
}

int IsLoopback(const std::string& sz) { return sz == "127.0.0.1" || sz == "::1" || sz == "localhost"; }
}  // namespace

int main(int argc, char** argv) {
    std::string szDb = "zanderly-scores.sqlite", szPg, szHost = "127.0.0.1", szCert, szKey, szPortFile;
    int nPort = 8080;
    CScoreServer::Config config;
    int bProducts = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the value after the current option and moves i onto it, so the loop's own ++i then
        // steps past it. With "--port 9000" at i = 1, i becomes 2 and the loop goes on at 3. At
        // the end of argv it returns 0 and leaves i alone.
        auto next = [&](std::string* p) {
            if (i + 1 >= argc) return 0;
            *p = argv[++i];
            return 1;
        };
        std::string v;
        // Tested before next() runs, since this flag has no value and would otherwise swallow the
        // argument after it.
        if (a == "--fast-hash") {
            config.bFastHash = 1;
        } else if (!next(&v)) {
            return Usage();
        } else if (a == "--db") {
            szDb = v;
        } else if (a == "--pg") {
            szPg = v;
        } else if (a == "--host") {
            szHost = v;
        } else if (a == "--port") {
            nPort = atoi(v.c_str());
            if (nPort < 0 || nPort > 65535) return Usage();
        } else if (a == "--port-file") {
            szPortFile = v;
        } else if (a == "--cert") {
            szCert = v;
        } else if (a == "--key") {
            szKey = v;
        } else if (a == "--object") {
            if (v.empty() || v[0] != '/') return Usage();
            config.szObject = v;
        } else if (a == "--product") {
            // The first --product drops the list that Config came with; later ones add to it, so
            // two options leave exactly those two ids.
            if (!bProducts) config.aszProducts.clear();
            bProducts = 1;
            config.aszProducts.push_back(v);
        } else if (a == "--address-limit") {
            config.nAddressLimit = static_cast<unsigned>(atoi(v.c_str()));
        } else {
            return Usage();
        }
    }
    // Certificate and key go together: both or neither.
    if (szCert.empty() != szKey.empty()) return Usage();
    if (szCert.empty() && !IsLoopback(szHost)) {
        fprintf(stderr, "zanderly-score-server: plain HTTP is served on a loopback address only; give --cert and --key\n");
        return 2;
    }

    std::unique_ptr<CScoreStore> pStore;
    // --pg wins when --db is given as well; the target passed to Open follows the same test.
    if (!szPg.empty()) pStore = std::make_unique<CPgStore>();
    else pStore = std::make_unique<CSqliteStore>();
    std::string szError;
    if (!pStore->Open(szPg.empty() ? szDb : szPg, &szError)) {
        fprintf(stderr, "zanderly-score-server: could not open the database: %s\n", szError.c_str());
        return 1;
    }

    // The signals are taken by one thread that stops the server; the workers
    // never see them.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    // A new thread inherits the mask of its creator, so this has to come before any thread starts.
    // Blocking also keeps a signal pending until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    CScoreServer server(pStore.get(), config);
    std::thread waiter([&] {
        int nSig = 0;
        sigwait(&set, &nSig);
        server.Stop();
    });
    int bOk = server.Listen(szHost, nPort, szCert, szKey, [&](int nBound) {
        fprintf(stderr, "zanderly-score-server: listening on %s:%d (%s)\n", szHost.c_str(), nBound,
                szCert.empty() ? "http" : "https");
        if (!szPortFile.empty()) {
            // Written under a temporary name and then renamed, so a script polling for the port
            // file finds either no new file or the complete number, not a half-written one.
            std::string szTmp = szPortFile + ".tmp";
            FILE* f = fopen(szTmp.c_str(), "w");
            if (f) {
                fprintf(f, "%d\n", nBound);
                fclose(f);
                rename(szTmp.c_str(), szPortFile.c_str());
            }
        }
    });
    if (!bOk) {
        // The waiter still sits in sigwait when listening fails. This signal wakes it so that join
        // returns; destroying a joinable std::thread would call std::terminate.
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
        return 1;
    }
    // The waiter uses server and set by reference, so it must finish before they go out of scope.
    waiter.join();
    return 0;
}
