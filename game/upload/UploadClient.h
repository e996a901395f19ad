// CUploadClient: one score upload, run on a worker thread so that the game
// keeps drawing while the server answers. Start copies everything the two
// requests need (the random numbers of the check string are drawn here, on
// the calling thread, so a seeded run stays reproducible); the worker posts
// the first form, and on status 0 with a valid ticket builds the check
// string and posts the second. Poll, on the main thread, hands over the
// result once the worker has finished.
//
// Transport: HTTPS with certificate and host verification, no redirects;
// plain HTTP only to a loopback host (127.0.0.1, ::1, localhost). Connect
// time-out 10 s, whole request 30 s, answers read up to MAX_ANSWER bytes
// whatever their length header says. The password is never logged, and the
// copies of it (fields, bodies, check string) are wiped after the request.
#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "game/upload/ScoreCheck.h"
#include "game/upload/UploadForm.h"

class CUploadClient {
public:
    enum { MAX_ANSWER = 1024 * 1024, MAX_FIELD = 64, RANDOM_POOL = 256 };
    enum { CONNECT_TIMEOUT = 10, TOTAL_TIMEOUT = 30 };
    // Result codes; ERROR_NONE means the answer is to be shown.
    enum {
        ERROR_NONE = 0,
        ERROR_CONNECT,         // no connection (refused, unknown host)
        ERROR_TIMEOUT,         // no answer in time
        ERROR_TLS,             // the secure connection failed
        ERROR_SERVER,          // HTTP error, oversized or malformed answer
        ERROR_NOT_CONFIGURED,  // no server, path or product id
        ERROR_CANCELLED
    };

    struct Request {
        std::string szDomain;     // g_ServerDomain, host with an optional ":port"
        std::string szObject;     // g_ServerObject, a path starting with "/"
        std::string szAgent;      // g_ServerAgent
        std::string szProductId;  // g_ProductId
        std::string szUser, szPassword;
        std::string szScore;      // "CC<total>" or the sport code and points
        CScoreCheck::Input check; // everything but the texts above and the ticket
        // Where a test sends the answers instead of the URL built from the
        // domain; empty in the game.
        std::string szUrlOverride;
    };
    struct Result {
        int nError;
        CUploadForm::Answer answer;
        int bDone;  // the upload is over for this dialog (button disabled)
    };

    CUploadClient();
    ~CUploadClient();  // cancels and joins a running request
    CUploadClient(const CUploadClient&) = delete;
    CUploadClient& operator=(const CUploadClient&) = delete;

    // Starts the upload; 0 when one is still running. A missing setting
    // gives ERROR_NOT_CONFIGURED through Poll without any connection.
    // rq's password is wiped once it has been copied.
    int Start(Request& rq);
    // 1 when a request is running.
    int IsRunning() const { return m_bRunning; }
    // 1 when a started request has its result ready for Poll.
    int IsFinished() const { return m_bRunning && m_bFinished; }
    // 1 with the result once the worker has finished (it is then joined).
    int Poll(Result* pOut);
    // Aborts a running request and waits for the worker.
    void Cancel();

    // The URL for a domain and path: https, or http for a loopback host;
    // empty when the domain holds anything but a host name or address and
    // a port, or the path does not start with "/".
    static std::string StaticBuildUrl(const std::string& szDomain, const std::string& szObject);
    // Overwrites the string's bytes before clearing it.
    static void StaticWipe(std::string& sz);

private:
    void Run();
    int Post(const std::string& szBody, CUploadForm::Answer* pAnswer);
    int NextRandom();

    Request m_rq;
    std::string m_szUrl;
    Result m_result;
    std::thread m_thread;
    std::atomic<int> m_bCancel;
    std::atomic<int> m_bFinished;
    int m_bRunning;
    int m_anRandom[RANDOM_POOL];
    int m_nRandomNext;
};
