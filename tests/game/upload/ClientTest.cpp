// The upload client against servers on the loopback: the real score server
// for a whole upload, and hostile ones (huge, malformed, failing, slow).
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "game/upload/UploadClient.h"
#include "tests/support/TempDirTest.h"
#include "tools/score-server/ScoreServer.h"
#include "tools/score-server/SqliteStore.h"

namespace {
// Drives CUploadClient through its asynchronous cycle: Start launches an upload, Wait polls until
// a result arrives, and the test checks the error, the status and bDone. MakeRequest builds a
// request whose score text and check data agree, so a test spoils just the part it is about. One
// test runs the real CScoreServer over a SQLite store in a thread; others use HostileServer, whose
// paths each answer wrongly in one way, or a closed port. Servers must be listening before Start
// and are stopped and joined before their objects go.
CUploadClient::Result Wait(CUploadClient& c) {
    CUploadClient::Result r;
    // Gives up after 6000 polls of 5 ms, about 30 seconds, so a hanging client fails the test
    // instead of blocking it. On that path the caller gets whatever r holds without a finished
    // poll.
    for (int i = 0; i < 6000 && !c.Poll(&r); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return r;
}

CUploadClient::Request MakeRequest(int nPort, const char* szPath = "/upload.php") {
    CUploadClient::Request rq;
    rq.szDomain = "127.0.0.1:" + std::to_string(nPort);
    rq.szObject = szPath;
    rq.szAgent = "Zanderly/1.00";
    rq.szProductId = "ZANDERLY-MAXO";
    rq.szUser = "Anna";
    rq.szPassword = "secret1";
    rq.szScore = "SP1500";
    rq.check.nTrainingPoints = 0;
    rq.check.bTraining = 1;
    for (CScoreCheck::Sport& s : rq.check.aSports) {
        s.nPoints = 0;
        s.nResult = 0;
    }
    // Sport 2 belongs to the SP prefix. Its 1500 points must equal the number in SP1500, because
    // the score server compares the score text with the decoded check string.
    rq.check.aSports[2].aParams = {4, 5, 6};
    rq.check.aSports[2].nPoints = 1500;
    rq.check.aSports[2].nResult = 10500000;
    return rq;
}

// A server with fixed behaviour per path, on a free loopback port.
class HostileServer {
public:
    HostileServer() {
        m_server.Post("/huge", [](const httplib::Request&, httplib::Response& res) {
            // The status line is valid, so just the size can make this fail: the x's alone exceed
            // MAX_ANSWER by 10 bytes.
            res.set_content("client=3\ntaw=" + std::string(CUploadClient::MAX_ANSWER + 10, 'x'), "text/plain");
        });
        m_server.Post("/error", [](const httplib::Request&, httplib::Response& res) {
            // The body claims success with client=3; the HTTP status 500 has to win over it.
            res.status = 500;
            res.set_content("client=3\n", "text/plain");
        });
        m_server.Post("/nostatus", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("taw=hello\n", "text/plain");
        });
        m_server.Post("/badticket", [](const httplib::Request&, httplib::Response& res) {
            // Status 0 promises a ticket, but five digits are too few: the ticket check refuses
            // even fifteen.
            res.set_content("client=0\nsid=12345\r\n", "text/plain");
        });
        m_server.Post("/refused", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("client=2\ntaw=go away\r\n", "text/plain");
        });
        m_server.Post("/chunked", [](const httplib::Request&, httplib::Response& res) {
            // Chunked sending carries no Content-Length, so the client has to collect the body
            // piece by piece. The lengths 9 and 13 are the exact byte counts of the two lines.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                sink.write("client=1\n", 9);
                sink.write("haw=<p>x</p>\n", 13);
                sink.done();
                return true;
            });
        });
        m_server.Post("/slow", [this](const httplib::Request&, httplib::Response& res) {
            while (!m_bStop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("client=3\n", "text/plain");
        });
        // Binding happens before the thread starts, so m_nPort is set when the constructor
        // returns. The wait for is_running below keeps a test from connecting, or the destructor
        // from stopping, before the loop runs.
        m_nPort = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~HostileServer() {
        // Must come before the join: a /slow handler loops until this flag is set, and the
        // listening thread cannot finish while a handler is still busy.
        m_bStop = 1;
        m_server.stop();
        m_thread.join();
    }
    int m_nPort;

private:
    httplib::Server m_server;
    std::thread m_thread;
    // Atomic because the destructor writes it on the test's thread while a handler reads it on a
    // server thread.
    std::atomic<int> m_bStop{0};
};

TEST(UploadClient, UrlIsHttpsExceptOnTheLoopback) {
    struct Case {
        const char *szDomain, *szObject, *szUrl;
    };
    // An empty szUrl means the builder refuses the input: a domain that is empty or holds '@' or
    // '/', or an object that lacks the leading slash or holds a space. 127.0.0.1.evil.example
    // merely starts like the loopback address, so it must get https.
    const Case aCases[] = {
        {"highscore.zanderly.example", "/upload.php", "https://highscore.zanderly.example/upload.php"},
        {"127.0.0.1:8080", "/upload.php", "http://127.0.0.1:8080/upload.php"},
        {"localhost", "/u", "http://localhost/u"},
        {"[::1]:99", "/u", "http://[::1]:99/u"},
        {"127.0.0.1.evil.example", "/u", "https://127.0.0.1.evil.example/u"},
        {"user@host", "/u", ""},
        {"host/path", "/u", ""},
        {"host", "u", ""},
        {"host", "/a b", ""},
        {"", "/u", ""},
    };
    for (const Case& c : aCases) EXPECT_EQ(CUploadClient::StaticBuildUrl(c.szDomain, c.szObject), c.szUrl) << c.szDomain;
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the test with a temporary directory
// needs a suite name other than UploadClient.
class UploadClientTest : public TempDirTest {};

TEST_F(UploadClientTest, WholeUploadAgainstTheScoreServer) {
    CSqliteStore store;
    std::string szError;
    ASSERT_TRUE(store.Open(Path("s.sqlite"), &szError));
    CScoreServer::Config config;
    config.bFastHash = 1;
    CScoreServer server(&store, config);
    int bCreated = 0;
    // Registers the same name and password that MakeRequest fills in; without the account the
    // upload would end with status 1.
    server.HandleRegister("usr=Anna&pwd=secret1", "x", &bCreated);
    ASSERT_TRUE(bCreated);
    std::atomic<int> nPort{0};
    // Port 0 lets the system choose, and the callback passes the real number back through the
    // atomic nPort. The lambda captures locals by reference, so the thread has to be joined before
    // they go out of scope.
    std::thread t([&] { server.Listen("127.0.0.1", 0, "", "", [&](int n) { nPort = n; }); });
    while (!nPort) std::this_thread::sleep_for(std::chrono::milliseconds(5));

    CUploadClient c;
    CUploadClient::Request rq = MakeRequest(nPort);
    ASSERT_TRUE(c.Start(rq));
    // Start wipes the password in the caller's own request, which is why rq is built anew before
    // the next upload.
    EXPECT_EQ(rq.szPassword, "");
    CUploadClient::Result r = Wait(c);
    EXPECT_EQ(r.nError, CUploadClient::ERROR_NONE);
    EXPECT_EQ(r.answer.nStatus, 3) << r.answer.szMessage;
    EXPECT_TRUE(r.bDone);
    EXPECT_NE(r.answer.szPage.find("Rank 1."), std::string::npos);
    EXPECT_EQ(store.CountScores(), 1);

    rq = MakeRequest(nPort);
    rq.szPassword = "wrong";
    ASSERT_TRUE(c.Start(rq));
    r = Wait(c);
    EXPECT_EQ(r.answer.nStatus, 1);
    // Status 1 leaves bDone at 0, whereas statuses 2 and 3 set it, so a caller can tell a wrong
    // password from a final answer.
    EXPECT_FALSE(r.bDone);
    EXPECT_EQ(r.answer.szMessage, "Unknown user name or wrong password.");
    server.Stop();
    t.join();
    EXPECT_EQ(store.CountScores(), 1);
}

TEST(UploadClient, HostileAndFailingServers) {
    HostileServer s;
    struct Case {
        const char* szPath;
        int nError, bDone, nStatus;
    };
    // Zeros in the status column of the ERROR_SERVER rows are fillers and are not compared.
    // /missing has no handler, so the server answers 404.
    const Case aCases[] = {
        {"/huge", CUploadClient::ERROR_SERVER, 0, 0},   {"/error", CUploadClient::ERROR_SERVER, 0, 0},
        {"/nostatus", CUploadClient::ERROR_SERVER, 0, 0}, {"/badticket", CUploadClient::ERROR_SERVER, 0, 0},
        {"/missing", CUploadClient::ERROR_SERVER, 0, 0}, {"/refused", CUploadClient::ERROR_NONE, 1, 2},
        {"/chunked", CUploadClient::ERROR_NONE, 0, 1},
    };
    for (const Case& k : aCases) {
        CUploadClient c;
        CUploadClient::Request rq = MakeRequest(s.m_nPort, k.szPath);
        ASSERT_TRUE(c.Start(rq));
        CUploadClient::Result r = Wait(c);
        EXPECT_EQ(r.nError, k.nError) << k.szPath;
        EXPECT_EQ(r.bDone, k.bDone) << k.szPath;
        if (k.nError == CUploadClient::ERROR_NONE) {
            EXPECT_EQ(r.answer.nStatus, k.nStatus) << k.szPath;
        }
    }
    CUploadClient c;
    CUploadClient::Request rq = MakeRequest(s.m_nPort, "/chunked");
    ASSERT_TRUE(c.Start(rq));
    CUploadClient::Result r = Wait(c);
    EXPECT_EQ(r.answer.szPage, "<p>x</p>");

    // A slow server is left when the player goes back.
    rq = MakeRequest(s.m_nPort, "/slow");
    ASSERT_TRUE(c.Start(rq));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(c.IsRunning());
    // A second Start is refused while the first upload is still running.
    EXPECT_FALSE(c.Start(rq));
    // The handler is still looping here, since s sets its stop flag in its destructor. Cancel
    // therefore has to end the upload without an answer from the server.
    c.Cancel();
    EXPECT_FALSE(c.IsRunning());
}

TEST(UploadClient, NoServerAndNoConfiguration) {
    // A port nobody listens on: bind one and let it go again.
    int nFd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t nLen = sizeof(addr);
    ASSERT_EQ(bind(nFd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(getsockname(nFd, reinterpret_cast<sockaddr*>(&addr), &nLen), 0);
    int nPort = ntohs(addr.sin_port);
    // The socket was bound but never listened, so after closing it a connection to this port is
    // refused at once.
    close(nFd);
    CUploadClient c;
    CUploadClient::Request rq = MakeRequest(nPort);
    ASSERT_TRUE(c.Start(rq));
    EXPECT_EQ(Wait(c).nError, CUploadClient::ERROR_CONNECT);
    rq = MakeRequest(nPort);
    rq.szDomain = "";
    // Start still succeeds with an empty domain; the configuration error comes through Poll like
    // other failures, so callers need one place to handle them.
    ASSERT_TRUE(c.Start(rq));
    EXPECT_EQ(Wait(c).nError, CUploadClient::ERROR_NOT_CONFIGURED);
    rq = MakeRequest(nPort);
    rq.szProductId = "";
    ASSERT_TRUE(c.Start(rq));
    EXPECT_EQ(Wait(c).nError, CUploadClient::ERROR_NOT_CONFIGURED);
}
}  // namespace
