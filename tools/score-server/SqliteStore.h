// CSqliteStore: the score store in one SQLite file, in WAL mode so that the
// highscore pages read while an upload writes. One connection, guarded by a
// mutex; statements are prepared per call with bound parameters.
#pragma once

#include <mutex>

#include "tools/score-server/ScoreStore.h"

struct sqlite3;

class CSqliteStore : public CScoreStore {
public:
    CSqliteStore();
    ~CSqliteStore() override;

    int Open(const std::string& szTarget, std::string* pszError) override;
    int CreateAccount(const std::string& szUser, const std::string& szHash) override;
    int GetAccountHash(const std::string& szUser, std::string* pszHash) override;
    int PutTicket(const Ticket& t, int64_t nNow) override;
    int TakeTicket(const std::string& szUser, const std::string& szScore, int64_t nNow, Ticket* pOut) override;
    int AddScore(const std::string& szProductId, const std::string& szCode, const std::string& szUser, int64_t nScore,
                 int64_t nTime) override;
    int GetTable(const std::string& szProductId, const std::string& szCode, int nOffset, int nLimit,
                 std::vector<Row>* pRows) override;
    int64_t CountAbove(const std::string& szProductId, const std::string& szCode, int64_t nScore) override;
    int64_t CountScores() override;

private:
    std::mutex m_mutex;
    sqlite3* m_pDb;
};
