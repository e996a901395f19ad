// The real game uploads a training sprint from the results screen to a real
// zanderly-score-server on the loopback (a fresh SQLite file, a free port):
// the score is stored once, the dialog shows the server's page, a second
// Enter with the button disabled does nothing, a wrong password shows the
// server's message, and a server that is gone gives the clear message.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "SprintRun.h"
#include "tools/score-server/SqliteStore.h"

extern char** environ;

namespace {
using namespace sprint_e2e;

// The server binary on a free port, stopped with SIGTERM at the end.
class ServerProcess {
public:
    explicit ServerProcess(const std::string& szDir) : m_szDb(szDir + "/scores.sqlite") {
        std::string szPortFile = szDir + "/port";
        std::vector<std::string> args = {ZANDERLY_SCORE_SERVER, "--port", "0", "--port-file", szPortFile,
                                         "--db",                m_szDb,  "--fast-hash"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) m_pid = 0;
        for (int i = 0; m_pid && i < 1000 && m_nPort == 0; ++i) {
            m_nPort = atoi(ReadAll(szPortFile).c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~ServerProcess() { Stop(); }
    void Stop() {
        if (!m_pid) return;
        kill(m_pid, SIGTERM);
        int nStatus = 0;
        waitpid(m_pid, &nStatus, 0);
        m_pid = 0;
    }
    int64_t CountScores() const {
        CSqliteStore store;
        std::string szError;
        return store.Open(m_szDb, &szError) ? store.CountScores() : -1;
    }
    int m_nPort = 0;

private:
    std::string m_szDb;
    pid_t m_pid = 0;
};

// Sprint, given up at once (0 points, the tuning list is filled), then
// "Upload" on the results screen; returns the frame after the dialog opened.
int64_t ToUploadDialog(Script& s) {
    int64_t nUp = s.MenuToSprint("Bot") + kUpAfterStart;
    s.Key(nUp, "up");
    s.Key(nUp + 40, "escape");
    int64_t nResults = nUp + 42;
    // A click on "Upload" (Enter would start the sprint again).
    s.Line(nResults + 20, "mouse 400 565");
    s.Line(nResults + 22, "button 0 down");
    s.Line(nResults + 23, "button 0 up");
    return nResults + 25;
}

int64_t Type(Script& s, int64_t f, const std::string& sz) {
    for (char c : sz) s.Line(f++, std::string("text ") + c);
    return f + 1;
}

int Count(const std::string& szHay, const std::string& szNeedle) {
    int n = 0;
    for (size_t p = szHay.find(szNeedle); p != std::string::npos; p = szHay.find(szNeedle, p + 1)) ++n;
    return n;
}

class UploadE2E : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zanderly-uploadXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_szDir = tmpl;
        m_pServer.reset(new ServerProcess(m_szDir));
        ASSERT_GT(m_pServer->m_nPort, 0) << "the score server did not start";
        httplib::Client c("127.0.0.1", m_pServer->m_nPort);
        auto res = c.Post("/register.php", "usr=Anna&pwd=secret1", "application/x-www-form-urlencoded");
        ASSERT_TRUE(res);
        ASSERT_NE(res->body.find("Your account is ready"), std::string::npos);
    }
    void TearDown() override {
        m_pServer.reset();
        std::string cmd = "rm -rf '" + m_szDir + "'";
        ASSERT_EQ(system(cmd.c_str()), 0);
    }
    std::string Domain() const { return "set g_ServerDomain 127.0.0.1:" + std::to_string(m_pServer->m_nPort) + "\r\n"; }

    std::string m_szDir;
    std::unique_ptr<ServerProcess> m_pServer;
};

TEST_F(UploadE2E, UploadStoresTheScoreOnceAndShowsThePage) {
    GameRun run(Domain());
    ASSERT_TRUE(run.bOk) << run.szError;
    Script s;
    int64_t f = ToUploadDialog(s);
    s.Shot(f + 2, "dialog.png");
    f = Type(s, f + 4, "Anna");
    s.Key(f, "tab");
    f = Type(s, f + 2, "secret1");
    s.Key(f, "return");
    s.Shot(f + 4, "answer.png");
    s.Key(f + 8, "return");  // disabled now: nothing happens
    s.Key(f + 12, "escape");
    s.Shot(f + 16, "menu.png");
    ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();

    std::string szLog = run.Log();
    EXPECT_EQ(Count(szLog, "Upload answer: status 3, upload done."), 1) << szLog;
    EXPECT_EQ(Count(szLog, "Upload answer"), 1) << szLog;
    EXPECT_EQ(szLog.find("secret1"), std::string::npos);
    EXPECT_EQ(m_pServer->CountScores(), 1);
    Image dialog, answer, menu;
    ASSERT_TRUE(ReadPng(run.Path("dialog.png"), &dialog));
    ASSERT_TRUE(ReadPng(run.Path("answer.png"), &answer));
    ASSERT_TRUE(ReadPng(run.Path("menu.png"), &menu));
    // The answer area (x 161..638, y 106..319 on screen) filled with the page;
    // the dialog is gone on the main menu.
    EXPECT_GT(DiffCount(dialog, answer, 161, 106, 638, 319), 500);
    EXPECT_GT(DiffCount(answer, menu, 151, 39, 649, 561), 5000);
}

TEST_F(UploadE2E, WrongPasswordThenNoServer) {
    Script s;
    int64_t f = ToUploadDialog(s);
    f = Type(s, f + 4, "Anna");
    s.Key(f, "tab");
    f = Type(s, f + 2, "nope");
    s.Key(f, "return");
    s.Key(f + 10, "return");  // still enabled: a second try
    s.Key(f + 14, "escape");
    {
        GameRun run(Domain());
        ASSERT_TRUE(run.bOk) << run.szError;
        ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();
        EXPECT_EQ(Count(run.Log(), "Upload answer: status 1."), 2) << run.Log();
        EXPECT_EQ(m_pServer->CountScores(), 0);
    }
    std::string szDomain = Domain();
    m_pServer->Stop();
    GameRun run(szDomain);
    ASSERT_TRUE(run.bOk) << run.szError;
    ASSERT_EQ(run.Play(s.Text()), 0) << run.Log();
    EXPECT_EQ(Count(run.Log(), "Upload failed: No connection to the highscore server."), 2) << run.Log();
    EXPECT_EQ(Count(run.Log(), "Upload answer"), 0);
}
}  // namespace
