// CScoreStore: where the score server keeps accounts, open tickets and
// scores. Two back ends implement it: CSqliteStore (one file, the default)
// and CPgStore (a PostgreSQL database that several server processes share).
// Every statement binds its values as parameters. Each product id has its
// own tables in effect: every score row carries it and every query filters
// on it.
//
// A store is used by the server's worker threads; each back end serialises
// access to its connection itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CScoreStore {
public:
    struct Ticket {
        std::string szTicket, szUser, szScore, szVersion, szProductId;
        int64_t nExpires;  // seconds since the epoch
    };
    struct Row {
        std::string szUser;
        int64_t nScore;
    };

    virtual ~CScoreStore() {}

    // Opens (and creates the tables of) the database szTarget names: a file
    // for SQLite, a connection string for PostgreSQL. 0 with the reason.
    virtual int Open(const std::string& szTarget, std::string* pszError) = 0;
    // 1 created, 0 the name is taken, -1 a database error.
    virtual int CreateAccount(const std::string& szUser, const std::string& szHash) = 0;
    // 1 found, 0 no such account, -1 a database error.
    virtual int GetAccountHash(const std::string& szUser, std::string* pszHash) = 0;
    // 1 stored; tickets past their time are removed on the way.
    virtual int PutTicket(const Ticket& t, int64_t nNow) = 0;
    // Takes the newest ticket for user and score out of the store (it can
    // be used once only). 1 when one was there and has not expired.
    virtual int TakeTicket(const std::string& szUser, const std::string& szScore, int64_t nNow, Ticket* pOut) = 0;
    virtual int AddScore(const std::string& szProductId, const std::string& szCode, const std::string& szUser,
                         int64_t nScore, int64_t nTime) = 0;
    // Best first, ties by the earlier upload; nOffset rows skipped.
    virtual int GetTable(const std::string& szProductId, const std::string& szCode, int nOffset, int nLimit,
                         std::vector<Row>* pRows) = 0;
    // How many scores of the table are higher than nScore.
    virtual int64_t CountAbove(const std::string& szProductId, const std::string& szCode, int64_t nScore) = 0;
    // Number of score rows (all products), for checks after a load run.
    virtual int64_t CountScores() = 0;
};
