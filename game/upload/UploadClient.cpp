/*
 * Carries one score upload through up to two HTTP POSTs without holding up the calling thread.
 * Start copies the request, fills the pool of random numbers and launches Run, which calls Post
 * once or twice and leaves its outcome in m_result. The two threads meet at two atomic flags:
 * m_bCancel goes to the worker, m_bFinished comes back. Poll or Cancel must follow each successful
 * Start before another one is accepted, because they alone clear m_bRunning.
 */
#include "game/upload/UploadClient.h"

#include <curl/curl.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
struct Transfer {
    std::string szBody;
    int bTooLarge;
    std::atomic<int>* pCancel;
};

// Returning a count other than the one delivered makes libcurl abort the transfer with a write
// error, which Post turns into ERROR_SERVER. A body of exactly MAX_ANSWER (1048576) bytes still
// passes; with 1048000 bytes held, a further 1000 would be refused as a whole.
size_t OnWrite(char* pData, size_t nSize, size_t nCount, void* pUser) {
    Transfer* t = static_cast<Transfer*>(pUser);
    size_t n = nSize * nCount;
    // Read only up to the cap, whatever length the server announced.
    if (t->szBody.size() + n > CUploadClient::MAX_ANSWER) {
        t->bTooLarge = 1;
        return 0;
    }
    t->szBody.append(pData, n);
    return n;
}

// A non-zero return makes libcurl stop the transfer. This is how Cancel reaches a worker that is
// inside curl_easy_perform.
int OnProgress(void* pUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(pUser)->pCancel->load() ? 1 : 0;
}

int IsLoopbackHost(const std::string& szHost) {
    return szHost == "127.0.0.1" || szHost == "localhost" || szHost == "[::1]";
}

// Start calls this before it creates the worker, so the global set-up is complete before Run uses
// libcurl.
void InitCurlOnce() {
    static std::once_flag s_once;
    std::call_once(s_once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

CUploadClient::CUploadClient() : m_bCancel(0), m_bFinished(0), m_bRunning(0), m_nRandomNext(0) {
    memset(m_anRandom, 0, sizeof(m_anRandom));
    m_result.nError = ERROR_NONE;
    m_result.bDone = 0;
}

CUploadClient::~CUploadClient() { Cancel(); }

// explicit_bzero is used because a compiler may drop a plain memset on bytes that are not read
// again.
void CUploadClient::StaticWipe(std::string& sz) {
    if (!sz.empty()) explicit_bzero(&sz[0], sz.size());
    sz.clear();
}

std::string CUploadClient::StaticBuildUrl(const std::string& szDomain, const std::string& szObject) {
    if (szDomain.empty() || szDomain.size() > 253 || szObject.empty() || szObject[0] != '/' || szObject.size() > 512)
        return std::string();
    // A host name or address and a port only: no user part, path or query
    // may slip into the URL through the setting.
    for (char c : szDomain) {
        unsigned char u = static_cast<unsigned char>(c);
        if (!(isalnum(u) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']')) return std::string();
    }
    for (char c : szObject) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= ' ' || u >= 0x7F || c == '#' || c == '\\') return std::string();
    }
    std::string szHost = szDomain;
    size_t nColon = szDomain.rfind(':');
    // The last colon parts host and port only when there is no bracket, since an IPv6 address has
    // colons of its own. "localhost:8080" gives the host "localhost", while "[::1]:8080" takes the
    // other branch and gives "[::1]". The host serves just to choose the scheme; the URL keeps the
    // whole domain with its port.
    if (nColon != std::string::npos && szDomain.find(']') == std::string::npos) {
        szHost = szDomain.substr(0, nColon);
    } else if (szDomain[0] == '[') {
        size_t nClose = szDomain.find(']');
        szHost = szDomain.substr(0, nClose + 1);
    }
    return (IsLoopbackHost(szHost) ? "http://" : "https://") + szDomain + szObject;
}

// m_bRunning stays set after the worker ends, so a finished result that nobody has polled also
// makes this return 0.
int CUploadClient::Start(Request& rq) {
    if (m_bRunning) return 0;
    if (m_thread.joinable()) m_thread.join();
    m_rq = rq;
    StaticWipe(rq.szPassword);
    if (m_rq.szUser.size() > MAX_FIELD) m_rq.szUser.resize(MAX_FIELD);
    if (m_rq.szPassword.size() > MAX_FIELD) m_rq.szPassword.resize(MAX_FIELD);
    // The check input takes its texts after the cut to MAX_FIELD, so the check string and the form
    // fields are built from the same user name and password.
    m_rq.check.szUser = m_rq.szUser;
    m_rq.check.szPassword = m_rq.szPassword;
    m_rq.check.szProductId = m_rq.szProductId;
    for (int& n : m_anRandom) n = rand();
    m_nRandomNext = 0;
    m_result = Result();
    m_result.nError = ERROR_NONE;
    m_result.bDone = 0;
    m_szUrl = m_rq.szUrlOverride.empty() ? StaticBuildUrl(m_rq.szDomain, m_rq.szObject) : m_rq.szUrlOverride;
    // Cancel leaves its flag set, so it has to be reset here, before the new worker can read it.
    m_bCancel = 0;
    m_bFinished = 0;
    m_bRunning = 1;
    if (m_szUrl.empty() || m_rq.szProductId.empty()) {
        m_result.nError = ERROR_NOT_CONFIGURED;
        StaticWipe(m_rq.szPassword);
        StaticWipe(m_rq.check.szPassword);
        // No thread exists on this path. Setting the flag by hand lets the next Poll deliver the
        // error, and Poll's joinable test copes with the missing thread.
        m_bFinished = 1;
        return 1;
    }
    InitCurlOnce();
    m_thread = std::thread(&CUploadClient::Run, this);
    return 1;
}

int CUploadClient::Poll(Result* pOut) {
    if (!m_bRunning || !m_bFinished) return 0;
    if (m_thread.joinable()) m_thread.join();
    m_bRunning = 0;
    if (pOut) *pOut = m_result;
    return 1;
}

// Blocks until the worker has left Run. With m_bRunning cleared, a later Poll returns 0 and the
// result of the cancelled request is not handed out.
void CUploadClient::Cancel() {
    m_bCancel = 1;
    if (m_thread.joinable()) m_thread.join();
    m_bRunning = 0;
}

// The pool is used as a ring: after entry 255 it starts again at 0. Run has already drawn six
// numbers for the version text when the check string starts to draw.
int CUploadClient::NextRandom() {
    int n = m_anRandom[m_nRandomNext];
    m_nRandomNext = (m_nRandomNext + 1) % RANDOM_POOL;
    return n;
}

void CUploadClient::Run() {
    std::string szVersion;
    // Six digits from 1 to 9, with no zero: a random 20 gives 20 % 9 = 2 and so the digit '3'.
    for (int i = 0; i < 6; ++i) szVersion += static_cast<char>('1' + NextRandom() % 9);
    std::string szBody =
        CUploadForm::StaticFirstBody(m_rq.szUser, m_rq.szPassword, m_rq.szScore, szVersion, m_rq.szProductId);
    CUploadForm::Answer a;
    int nError = Post(szBody, &a);
    StaticWipe(szBody);
    if (nError == ERROR_NONE) {
        if (!a.bHasStatus) {
            nError = ERROR_SERVER;
        } else if (a.nStatus == 0) {
            // StaticBuildPlain reads the ticket at fixed digit positions, so the ticket's length
            // and digits are tested first.
            if (!CScoreCheck::StaticIsValidTicket(a.szTicket)) {
                nError = ERROR_SERVER;
            } else {
                m_rq.check.szTicket = a.szTicket;
                std::string szPlain = CScoreCheck::StaticBuildPlain(m_rq.check, [this] { return NextRandom(); });
                std::string szCheck = CScoreCheck::StaticScramble(szPlain);
                StaticWipe(szPlain);
                szBody = CUploadForm::StaticSecondBody(m_rq.szUser, m_rq.szPassword, m_rq.szScore, szCheck);
                StaticWipe(szCheck);
                nError = Post(szBody, &a);
                StaticWipe(szBody);
                if (nError == ERROR_NONE && !a.bHasStatus) nError = ERROR_SERVER;
                if (nError == ERROR_NONE && a.nStatus == 3) m_result.bDone = 1;
            }
        } else if (a.nStatus != 1) {
            // A first answer with a status other than 0 or 1 ends the upload for this dialog.
            // Status 1 leaves bDone at 0, so the player can try again; after the second request
            // only status 3 sets it.
            m_result.bDone = 1;
        }
    }
    StaticWipe(m_rq.szPassword);
    StaticWipe(m_rq.check.szPassword);
    m_result.nError = nError;
    m_result.answer = a;
    // This must stay the last store: once the flag is visible the main thread may take m_result.
    m_bFinished = 1;
}

int CUploadClient::Post(const std::string& szBody, CUploadForm::Answer* pAnswer) {
    // Catches a cancel that arrives between the two requests, before another connection is opened.
    if (m_bCancel) return ERROR_CANCELLED;
    CURL* pCurl = curl_easy_init();
    if (!pCurl) return ERROR_CONNECT;
    Transfer t;
    t.bTooLarge = 0;
    t.pCancel = &m_bCancel;
    curl_slist* pHeaders = nullptr;
    pHeaders = curl_slist_append(pHeaders, "Content-Type: application/x-www-form-urlencoded");
    pHeaders = curl_slist_append(pHeaders, "Accept: */*");
    curl_easy_setopt(pCurl, CURLOPT_URL, m_szUrl.c_str());
    curl_easy_setopt(pCurl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(pCurl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(pCurl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for its time-outs, which does not suit a process with
    // several threads.
    curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(pCurl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(CONNECT_TIMEOUT));
    curl_easy_setopt(pCurl, CURLOPT_TIMEOUT, static_cast<long>(TOTAL_TIMEOUT));
    curl_easy_setopt(pCurl, CURLOPT_USERAGENT, m_rq.szAgent.c_str());
    curl_easy_setopt(pCurl, CURLOPT_HTTPHEADER, pHeaders);
    curl_easy_setopt(pCurl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer and does not copy the data, so szBody must stay unchanged until
    // curl_easy_perform returns.
    curl_easy_setopt(pCurl, CURLOPT_POSTFIELDS, szBody.data());
    curl_easy_setopt(pCurl, CURLOPT_POSTFIELDSIZE, static_cast<long>(szBody.size()));
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &OnWrite);
    curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(pCurl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(pCurl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
    curl_easy_setopt(pCurl, CURLOPT_XFERINFODATA, &t);
    CURLcode rc = curl_easy_perform(pCurl);
    long nHttp = 0;
    curl_easy_getinfo(pCurl, CURLINFO_RESPONSE_CODE, &nHttp);
    curl_slist_free_all(pHeaders);
    curl_easy_cleanup(pCurl);

    // Tested ahead of rc, because a cancelled transfer ends with an abort code that the switch
    // would report as ERROR_SERVER.
    if (m_bCancel) return ERROR_CANCELLED;
    switch (rc) {
        case CURLE_OK: break;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_CONNECT;
        case CURLE_OPERATION_TIMEDOUT: return ERROR_TIMEOUT;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return ERROR_TLS;
        default: return ERROR_SERVER;
    }
    // Redirects are not followed, so a 3xx answer also ends here as ERROR_SERVER.
    if (t.bTooLarge || nHttp != 200) return ERROR_SERVER;
    CUploadForm::StaticParseAnswer(t.szBody.data(), t.szBody.size(), pAnswer);
    return ERROR_NONE;
}
