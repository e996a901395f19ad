// CPgStore: the score store in a PostgreSQL database, for a deployment where
// several server processes share one database. One connection per store,
// guarded by a mutex; a lost connection is re-opened on the next call.
// Names travel as binary parameters (bytea), so any byte of the game's code
// page is kept as it is.
#pragma once

#include <mutex>

#include "tools/score-server/ScoreStore.h"

struct pg_conn;

class CPgStore : public CScoreStore {
public:
    CPgStore();
    ~CPgStore() override;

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
    int EnsureConnection();

    std::mutex m_mutex;
    pg_conn* m_pConn;
    std::string m_szTarget;
};
