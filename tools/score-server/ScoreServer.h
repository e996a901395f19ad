// CScoreServer: the server side of the score upload. HandleUpload answers one
// form body of the game (request 1: account check, a ticket; request 2: the
// check string against the ticket, the score stored) and is independent of
// HTTP, so tests drive it directly; Listen serves it and the pages over
// cpp-httplib, as HTTPS when a certificate and key are given.
//
// Answers are key=value lines ended by "\n": client (the status), taw (a
// message, "\r" for its line breaks), haw (a one-line page), sid (the
// ticket). Statuses: 0 ticket issued, 1 retry (credentials, rate limit),
// 2 refused for good, 3 stored, 4 check failed (a retry fetches a new ticket).
//
// Thread safe: the HTTP workers share the store and the rate limiters.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/score-server/RateLimiter.h"
#include "tools/score-server/ScoreStore.h"

namespace httplib {
class Server;
}

class CScoreServer {
public:
    enum { MAX_BODY = 8192, MAX_NAME = 64, MIN_PASSWORD = 6, TICKET_SECONDS = 600 };

    struct Config {
        std::string szObject = "/upload.php";
        std::vector<std::string> aszProducts = {"ZANDERLY-MAXO", "ZANDERLY-KIDS"};
        int64_t nMaxSportPoints = 20000;    // highest plausible points of one event
        int64_t nMaxTrainingPoints = 10000000;
        unsigned nAddressLimit = 120;       // requests per address and minute (0: off)
        unsigned nAccountLimit = 10;        // failed logins per account and 10 minutes
        int bFastHash = 0;                  // the library's smallest hash cost, for tests only
    };

    CScoreServer(CScoreStore* pStore, const Config& config);
    ~CScoreServer();

    // The answer to one upload form body.
    std::string HandleUpload(const std::string& szBody, const std::string& szAddress);
    // Creates an account from the registration form; the text for the page.
    std::string HandleRegister(const std::string& szBody, const std::string& szAddress, int* pbCreated);
    // The highscore page of a product and score code.
    std::string TablePage(const std::string& szProductId, const std::string& szCode);

    // Serves until the process ends or Stop; 0 when the address cannot be
    // bound or the certificate not loaded. nPort 0 picks a free port, which
    // pfnOnBound receives once listening.
    int Listen(const std::string& szHost, int nPort, const std::string& szCert, const std::string& szKey,
               const std::function<void(int)>& pfnOnBound);
    void Stop();

    // The clock (seconds since the epoch); tests move it to expire tickets.
    void SetClock(const std::function<int64_t()>& pfnClock) { m_pfnClock = pfnClock; }
    // Parses a form body; 0 on bad encoding or a field given twice.
    static int StaticParseForm(const std::string& szBody, std::map<std::string, std::string>* pFields);
    // Argon2id hash of a password, at the configured cost.
    std::string HashPassword(const std::string& szPassword) const;

private:
    std::string FirstRequest(const std::map<std::string, std::string>& f, const std::string& szAddress);
    std::string SecondRequest(const std::map<std::string, std::string>& f, const std::string& szAddress);
    // 1 when the account exists and the password matches it.
    int CheckAccount(const std::string& szUser, const std::string& szPassword, int64_t nNow, std::string* pszAnswer);
    int IsProduct(const std::string& sz) const;
    int64_t Now() const { return m_pfnClock(); }

    CScoreStore* m_pStore;
    Config m_config;
    CRateLimiter m_addressLimiter;
    CRateLimiter m_accountLimiter;
    std::function<int64_t()> m_pfnClock;
    std::unique_ptr<httplib::Server> m_pServer;  // while listening
};
