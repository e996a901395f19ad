// The score server's upload handling on a fresh SQLite file: accounts,
// tickets (single use, expiring), the check string, limits, and the store.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/upload/ScoreCheck.h"
#include "game/upload/UploadForm.h"
#include "tests/support/TempDirTest.h"
#include "tools/score-server/ScoreServer.h"
#include "tools/score-server/SqliteStore.h"

namespace {
// Calls CScoreServer directly, without sockets, and parses its replies with the client's own
// parser. An upload takes two steps: First logs in and gets a ticket for one score, then Second
// sends a check string that Check builds from that ticket. SetUp opens a new store and registers
// one account, which the helpers share. Time stands still unless a test moves m_nNow, which the
// server reads through its clock function.
class ScoreServerTest : public TempDirTest {
protected:
    void SetUp() override {
        // The base class comes first because Path needs the temporary directory it sets up.
        TempDirTest::SetUp();
        std::string szError;
        ASSERT_TRUE(m_store.Open(Path("scores.sqlite"), &szError)) << szError;
        CScoreServer::Config c;
        c.bFastHash = 1;
        c.nAddressLimit = 0;
        m_pServer.reset(new CScoreServer(&m_store, c));
        m_pServer->SetClock([this] { return m_nNow; });
        int bCreated = 0;
        // This is kUser in form encoding; both must name the same account, or the logins in the
        // tests would fail.
        m_pServer->HandleRegister("usr=Anna+%26+B%f6&pwd=secret1", "10.0.0.1", &bCreated);
        ASSERT_TRUE(bCreated);
    }

    CUploadForm::Answer Send(const std::string& szBody) {
        std::string sz = m_pServer->HandleUpload(szBody, "10.0.0.1");
        CUploadForm::Answer a;
        CUploadForm::StaticParseAnswer(sz.data(), sz.size(), &a);
        return a;
    }
    CUploadForm::Answer First(const std::string& szPwd, const std::string& szScore) {
        return Send(CUploadForm::StaticFirstBody(kUser, szPwd, szScore, "123456", "ZANDERLY-MAXO"));
    }
    // The check string the game builds for a training sprint of nPoints.
    std::string Check(const std::string& szTicket, unsigned nPoints, const std::string& szProduct = "ZANDERLY-MAXO") {
        CScoreCheck::Input in;
        in.szUser = kUser;
        in.szPassword = "secret1";
        in.szProductId = szProduct;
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
        // The seed of rand is not set here: the text may differ from call to call, but the server
        // has to accept each variant.
        return CScoreCheck::StaticScramble(CScoreCheck::StaticBuildPlain(in, rand));
    }
    CUploadForm::Answer Second(const std::string& szScore, const std::string& szCheck) {
        return Send(CUploadForm::StaticSecondBody(kUser, "secret1", szScore, szCheck));
    }

    // The ampersand needs escaping both in the form and in HTML, and the byte F6 is not valid
    // UTF-8, so one name tests all these conversions.
    const std::string kUser = "Anna & B\xf6";
    CSqliteStore m_store;
    // Declared after m_store, so it is destroyed first and does not outlive the store it points
    // to.
    std::unique_ptr<CScoreServer> m_pServer;
    int64_t m_nNow = 1700000000;
};

TEST_F(ScoreServerTest, TwoRequestsStoreTheScoreOnce) {
    CUploadForm::Answer a = First("secret1", "SP1500");
    ASSERT_EQ(a.nStatus, 0) << a.szMessage;
    ASSERT_TRUE(CScoreCheck::StaticIsValidTicket(a.szTicket));
    std::string szCheck = Check(a.szTicket, 1500);
    CUploadForm::Answer b = Second("SP1500", szCheck);
    EXPECT_EQ(b.nStatus, 3) << b.szMessage;
    EXPECT_NE(b.szMessage.find("Rank 1."), std::string::npos);
    EXPECT_NE(b.szPage.find("Anna &amp; B\xf6"), std::string::npos);
    // The answer format ends a value at the line break, so a page with one inside would reach the
    // client cut off.
    EXPECT_EQ(b.szPage.find('\n'), std::string::npos);
    EXPECT_EQ(m_store.CountScores(), 1);
    // The ticket was used up.
    EXPECT_EQ(Second("SP1500", szCheck).nStatus, 4);
    EXPECT_EQ(m_store.CountScores(), 1);
    std::vector<CScoreStore::Row> aRows;
    ASSERT_TRUE(m_store.GetTable("ZANDERLY-MAXO", "SP", 0, 10, &aRows));
    ASSERT_EQ(aRows.size(), 1u);
    EXPECT_EQ(aRows[0].szUser, kUser);
    EXPECT_EQ(aRows[0].nScore, 1500);
    // The kids' table is kept apart.
    ASSERT_TRUE(m_store.GetTable("ZANDERLY-KIDS", "SP", 0, 10, &aRows));
    EXPECT_TRUE(aRows.empty());
}

TEST_F(ScoreServerTest, RefusalsOfTheFirstRequest) {
    struct Case {
        std::string szBody;
        int nStatus;
    };
    // An unknown name and a wrong password both give status 1, so the answer does not reveal which
    // names exist. Status 2 is for requests that are refused whoever sends them: unknown product,
    // prefix or version value, a score out of range, a field that is doubled or lacking, a broken
    // escape, or a body that is too long.
    const Case aCases[] = {
        {CUploadForm::StaticFirstBody(kUser, "wrong", "SP1500", "123456", "ZANDERLY-MAXO"), 1},
        {CUploadForm::StaticFirstBody("nobody", "secret1", "SP1500", "123456", "ZANDERLY-MAXO"), 1},
        {CUploadForm::StaticFirstBody(kUser, "secret1", "SP1500", "123456", "OTHER-GAME"), 2},
        {CUploadForm::StaticFirstBody(kUser, "secret1", "SP999999", "123456", "ZANDERLY-MAXO"), 2},
        {CUploadForm::StaticFirstBody(kUser, "secret1", "SP-1", "123456", "ZANDERLY-MAXO"), 2},
        {CUploadForm::StaticFirstBody(kUser, "secret1", "XX1500", "123456", "ZANDERLY-MAXO"), 2},
        {CUploadForm::StaticFirstBody(kUser, "secret1", "SP1500", "123450", "ZANDERLY-MAXO"), 2},
        {"server=1&usr=a&usr=b&pwd=x&scr=SP1&gvr=123456&svr=ZANDERLY-MAXO", 2},
        {"server=1&usr=a&pwd=x&scr=SP1", 2},
        {"server=1&usr=%zz", 2},
        {"server=9", 2},
        {std::string(9000, 'a'), 2},
    };
    for (const Case& c : aCases) {
        CUploadForm::Answer a = Send(c.szBody);
        EXPECT_TRUE(a.bHasStatus);
        EXPECT_EQ(a.nStatus, c.nStatus) << c.szBody.substr(0, 80);
        // A refused request must never hand out a ticket, since that would open the way to the
        // second step.
        EXPECT_EQ(a.szTicket, "") << c.szBody.substr(0, 80);
        EXPECT_FALSE(a.szMessage.empty());
    }
}

TEST_F(ScoreServerTest, RefusalsOfTheSecondRequest) {
    // A check string for other points than the score text.
    CUploadForm::Answer a = First("secret1", "SP1500");
    EXPECT_EQ(Second("SP1500", Check(a.szTicket, 1501)).nStatus, 4);
    // Built for another product, or against another ticket.
    a = First("secret1", "SP1500");
    EXPECT_EQ(Second("SP1500", Check(a.szTicket, 1500, "ZANDERLY-KIDS")).nStatus, 4);
    a = First("secret1", "SP1500");
    std::string szOther = a.szTicket;
    // Changing one digit to another keeps the ticket well formed, so the refusal comes from the
    // mismatch and not from the format check.
    szOther[0] = szOther[0] == '9' ? '0' : static_cast<char>(szOther[0] + 1);
    EXPECT_EQ(Second("SP1500", Check(szOther, 1500)).nStatus, 4);
    // No ticket for this score; an expired ticket.
    EXPECT_EQ(Second("SP1400", Check(a.szTicket, 1400)).nStatus, 4);
    a = First("secret1", "SP1500");
    // One second past the lifetime; the check string itself is correct, so age is the sole reason
    // for the refusal.
    m_nNow += CScoreServer::TICKET_SECONDS + 1;
    EXPECT_EQ(Second("SP1500", Check(a.szTicket, 1500)).nStatus, 4);
    // A wrong password in the second request.
    a = First("secret1", "SP1500");
    // The password is checked again in the second step: a valid ticket and check string do not
    // replace it.
    EXPECT_EQ(Send(CUploadForm::StaticSecondBody(kUser, "wrong", "SP1500", Check(a.szTicket, 1500))).nStatus, 1);
    EXPECT_EQ(m_store.CountScores(), 0);
}

TEST_F(ScoreServerTest, RateLimitsPerAddressAndAccount) {
    // Good logins do not count against the account: a player uploads often.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(First("secret1", "SP1500").nStatus, 0) << i;
    for (int i = 0; i < 10; ++i) EXPECT_EQ(First("wrong", "SP1500").nStatus, 1);
    // After ten failures even the right password is turned away, with the status of a failed login
    // but a different message.
    CUploadForm::Answer a = First("secret1", "SP1500");
    EXPECT_EQ(a.nStatus, 1);
    EXPECT_NE(a.szMessage.find("Too many"), std::string::npos);
    // Moving the clock by 601 seconds ends the block without waiting in real time.
    m_nNow += 601;
    EXPECT_EQ(First("secret1", "SP1500").nStatus, 0);

    CScoreServer::Config c;
    c.bFastHash = 1;
    c.nAddressLimit = 3;
    // Shares the store but is a server of its own with a limit of 3, so the earlier requests to
    // m_pServer do not count here.
    CScoreServer limited(&m_store, c);
    // Even malformed requests use up the allowance of an address. A find result of 0 means that
    // the answer starts with this text.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(limited.HandleUpload("server=9", "10.0.0.2").find("client=2"), 0u);
    EXPECT_EQ(limited.HandleUpload("server=9", "10.0.0.2").find("client=1\ntaw=Too many"), 0u);
    // Another address still gets the normal refusal, so the count is kept for each address.
    EXPECT_EQ(limited.HandleUpload("server=9", "10.0.0.3").find("client=2"), 0u);
}

TEST_F(ScoreServerTest, Registration) {
    // Starts at 1 so that the check below proves the server writes 0 on a refusal.
    int bCreated = 1;
    EXPECT_EQ(m_pServer->HandleRegister("usr=Anna+%26+B%f6&pwd=another", "a", &bCreated), "This user name is taken.");
    EXPECT_FALSE(bCreated);
    m_pServer->HandleRegister("usr=Ben&pwd=short", "a", &bCreated);
    EXPECT_FALSE(bCreated);
    m_pServer->HandleRegister("usr=&pwd=longenough", "a", &bCreated);
    EXPECT_FALSE(bCreated);
    m_pServer->HandleRegister("usr=" + std::string(65, 'x') + "&pwd=longenough", "a", &bCreated);
    EXPECT_FALSE(bCreated);
    // A line break in a name is refused; answers are split into lines, where such a name could
    // start a line of its own.
    m_pServer->HandleRegister("usr=Ben%0a&pwd=longenough", "a", &bCreated);
    EXPECT_FALSE(bCreated);
    // The same name now succeeds, which shows that the refused attempts above left no account
    // behind.
    m_pServer->HandleRegister("usr=Ben&pwd=longenough", "a", &bCreated);
    EXPECT_TRUE(bCreated);
    // Only the Argon2id hash is stored.
    std::string szHash;
    ASSERT_EQ(m_store.GetAccountHash("Ben", &szHash), 1);
    // Searching backwards from position 0 tests for a prefix. The hash keeps its Argon2id form
    // even though bFastHash is set.
    EXPECT_EQ(szHash.rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(szHash.find("longenough"), std::string::npos);
    std::string szPage = m_pServer->TablePage("ZANDERLY-MAXO", "CC");
    EXPECT_NE(szPage.find("All events"), std::string::npos);
}
}  // namespace
