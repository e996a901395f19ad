// The score store's contract, run against both back ends: SQLite on a fresh
// file, and PostgreSQL on a throwaway server in a temporary directory when
// the server's programs are installed (skipped otherwise). Every test gets
// an empty database.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/PgThrowaway.h"
#include "tests/support/TempDirTest.h"
#include "tools/score-server/PgStore.h"
#include "tools/score-server/SqliteStore.h"

namespace {
// GetParam carries the back end's name, so each test body runs once per back end and reaches it
// only through the CScoreStore interface. m_pStore is the connection SetUp opened, and Open gives
// further ones to the same m_szTarget.
class StoreTest : public TempDirTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        if (IsPg()) {
            m_szTarget = CPgThrowaway::Get().NewDatabase();
            // GTEST_SKIP returns from SetUp and gtest then leaves out the test body, so no test
            // meets the null m_pStore.
            if (m_szTarget.empty()) GTEST_SKIP() << CPgThrowaway::Get().Why();
        } else {
            m_szTarget = Path("scores.sqlite");
        }
        m_pStore = Open();
        ASSERT_NE(m_pStore, nullptr);
    }
    int IsPg() const { return std::string(GetParam()) == "postgresql"; }
    // A further connection to the same database, as a second server process has.
    std::unique_ptr<CScoreStore> Open() {
        // The casts give both arms of the conditional one common pointer type.
        std::unique_ptr<CScoreStore> p(IsPg() ? static_cast<CScoreStore*>(new CPgStore)
                                              : static_cast<CScoreStore*>(new CSqliteStore));
        std::string szError;
        if (!p->Open(m_szTarget, &szError)) {
            // The failure is recorded here with the store's own message; the null result lets the
            // caller stop with its own assert.
            ADD_FAILURE() << szError;
            return nullptr;
        }
        return p;
    }
    CScoreStore::Ticket MakeTicket(const std::string& szTicket, const std::string& szUser, int64_t nExpires) {
        return CScoreStore::Ticket{szTicket, szUser, "SP1500", "123456", "ZANDERLY-MAXO", nExpires};
    }

    std::string m_szTarget;
    std::unique_ptr<CScoreStore> m_pStore;
};

TEST_P(StoreTest, AccountsKeepEveryByteOfTheName) {
    // The length 8 is needed because a plain literal would end at its zero byte. The first two
    // names differ only in case and must stay two accounts.
    const std::string kNames[] = {"Anna & B\xf6", "anna & b\xf6", std::string("nul\0byte", 8), "x"};
    // Hashes are ASCII text (Argon2id strings).
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(m_pStore->CreateAccount(kNames[i], "$hash" + std::to_string(i)), 1) << i;
    // A name already taken answers 0, and the loop below proves that the first hash was not
    // replaced.
    EXPECT_EQ(m_pStore->CreateAccount(kNames[0], "other"), 0);
    for (size_t i = 0; i < 4; ++i) {
        std::string szHash;
        ASSERT_EQ(m_pStore->GetAccountHash(kNames[i], &szHash), 1) << i;
        EXPECT_EQ(szHash, "$hash" + std::to_string(i));
    }
    std::string szHash = "kept";
    EXPECT_EQ(m_pStore->GetAccountHash("nobody", &szHash), 0);
    // "nul" is what remains of the third name when it is cut at its zero byte, so a match here
    // would mean a shortened key. The preset "kept" shows that a miss leaves the output alone.
    EXPECT_EQ(m_pStore->GetAccountHash("nul", &szHash), 0);
    EXPECT_EQ(szHash, "kept");
}

TEST_P(StoreTest, TicketsAreTakenOnceAndExpire) {
    const int64_t now = 1700000000;
    ASSERT_TRUE(m_pStore->PutTicket(MakeTicket("111111111111111", "Anna", now + 600), now));
    ASSERT_TRUE(m_pStore->PutTicket(MakeTicket("222222222222222", "Anna", now + 601), now));
    ASSERT_TRUE(m_pStore->PutTicket(MakeTicket("333333333333333", "Bob", now + 600), now));
    CScoreStore::Ticket t;
    // Another code must neither match nor use up Anna's tickets, since both are still taken below.
    EXPECT_FALSE(m_pStore->TakeTicket("Anna", "SP1600", now, &t));
    // The newest first, each once.
    ASSERT_TRUE(m_pStore->TakeTicket("Anna", "SP1500", now, &t));
    // This one expires at now + 601, one second after Anna's other ticket, so it comes out first.
    EXPECT_EQ(t.szTicket, "222222222222222");
    EXPECT_EQ(t.szVersion, "123456");
    EXPECT_EQ(t.szProductId, "ZANDERLY-MAXO");
    EXPECT_EQ(t.nExpires, now + 601);
    ASSERT_TRUE(m_pStore->TakeTicket("Anna", "SP1500", now, &t));
    EXPECT_EQ(t.szTicket, "111111111111111");
    EXPECT_FALSE(m_pStore->TakeTicket("Anna", "SP1500", now, &t));
    // Bob's, past its time: taken out, but refused.
    EXPECT_FALSE(m_pStore->TakeTicket("Bob", "SP1500", now + 600, &t));
    // The take at exactly now + 600 was already too late, so a ticket is good only before its
    // expiry. Asking again with the earlier clock shows that the refused ticket is gone.
    EXPECT_FALSE(m_pStore->TakeTicket("Bob", "SP1500", now, &t));
    // Expired tickets are cleared when a new one comes.
    ASSERT_TRUE(m_pStore->PutTicket(MakeTicket("444444444444444", "Cleo", now + 10), now));
    // The clock is now + 20 here, past Cleo's now + 10, so her ticket goes. Taking it with the
    // clock back at now must still find nothing.
    ASSERT_TRUE(m_pStore->PutTicket(MakeTicket("555555555555555", "Dora", now + 1000), now + 20));
    EXPECT_FALSE(m_pStore->TakeTicket("Cleo", "SP1500", now, &t));
    // A ticket number still in the store is refused, even for another user.
    EXPECT_FALSE(m_pStore->PutTicket(MakeTicket("555555555555555", "Eve", now + 1000), now));
}

TEST_P(StoreTest, TablesPerProductAndCodeBestFirst) {
    // Anna and Cleo tie at 1500, and Dora's score is below zero. The CC and ZANDERLY-KIDS rows
    // score higher than the rest, so a missing filter would put them on top.
    struct Row {
        const char *szProduct, *szCode, *szUser;
        int64_t nScore;
    } kRows[] = {
        {"ZANDERLY-MAXO", "SP", "Anna", 1500}, {"ZANDERLY-MAXO", "SP", "Bob", 1700},
        {"ZANDERLY-MAXO", "SP", "Cleo", 1500}, {"ZANDERLY-MAXO", "SP", "Dora", -5},
        {"ZANDERLY-MAXO", "CC", "Anna", 9000}, {"ZANDERLY-KIDS", "SP", "Kid", 99999},
    };
    int64_t t = 100;
    // The times run from 100 to 105, so Anna's 1500 at 100 precedes Cleo's at 102.
    for (const Row& r : kRows) ASSERT_TRUE(m_pStore->AddScore(r.szProduct, r.szCode, r.szUser, r.nScore, t++));
    std::vector<CScoreStore::Row> rows;
    ASSERT_TRUE(m_pStore->GetTable("ZANDERLY-MAXO", "SP", 0, 10, &rows));
    std::vector<std::string> names;
    for (const CScoreStore::Row& r : rows) names.push_back(r.szUser + ":" + std::to_string(r.nScore));
    // Ties by the earlier upload.
    EXPECT_EQ(names, (std::vector<std::string>{"Bob:1700", "Anna:1500", "Cleo:1500", "Dora:-5"}));
    // Skipping one row and taking two leaves out Bob and Dora. The vector still holds four rows
    // from the last call, so the size check also proves that it is replaced.
    ASSERT_TRUE(m_pStore->GetTable("ZANDERLY-MAXO", "SP", 1, 2, &rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].szUser, "Anna");
    EXPECT_EQ(rows[1].szUser, "Cleo");
    ASSERT_TRUE(m_pStore->GetTable("ZANDERLY-KIDS", "CC", 0, 10, &rows));
    // A table without scores is a success with no rows.
    EXPECT_TRUE(rows.empty());
    // The count is strictly above: only 1700 beats 1500, and the two ties do not count. From -6
    // upward even Dora's -5 counts, which makes four.
    EXPECT_EQ(m_pStore->CountAbove("ZANDERLY-MAXO", "SP", 1500), 1);
    EXPECT_EQ(m_pStore->CountAbove("ZANDERLY-MAXO", "SP", -6), 4);
    EXPECT_EQ(m_pStore->CountAbove("ZANDERLY-KIDS", "SP", 1500), 1);
    EXPECT_EQ(m_pStore->CountScores(), 6);
}

TEST_P(StoreTest, TwoConnectionsNeverTakeTheSameTicket) {
    const int64_t now = 1700000000;
    const int kTickets = 60;
    for (int i = 0; i < kTickets; ++i)
        ASSERT_TRUE(m_pStore->PutTicket(MakeTicket(std::to_string(100000000000000 + i), "Anna", now + 600 + i), now));
    std::unique_ptr<CScoreStore> pOther = Open();
    ASSERT_NE(pOther, nullptr);
    std::vector<std::string> aTaken[2];
    // Both threads spin on this gate, so that neither empties the store before the other has
    // started.
    std::atomic<int> nGo(0);
    auto take = [&](CScoreStore* p, std::vector<std::string>* pOut) {
        while (!nGo) std::this_thread::yield();
        CScoreStore::Ticket t;
        while (p->TakeTicket("Anna", "SP1500", now, &t)) pOut->push_back(t.szTicket);
    };
    // Each thread has its own connection and its own result vector, so the test needs no lock; the
    // vectors are read only after both joins.
    std::thread a(take, m_pStore.get(), &aTaken[0]), b(take, pOther.get(), &aTaken[1]);
    nGo = 1;
    a.join();
    b.join();
    std::set<std::string> all(aTaken[0].begin(), aTaken[0].end());
    all.insert(aTaken[1].begin(), aTaken[1].end());
    // The sum alone could hide an error: one ticket taken twice and another lost still adds up to
    // 60, but the set would then hold 59.
    EXPECT_EQ(aTaken[0].size() + aTaken[1].size(), static_cast<size_t>(kTickets));
    EXPECT_EQ(all.size(), static_cast<size_t>(kTickets));
}

// The parameter doubles as the test name's suffix, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(BackEnds, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });
}  // namespace
