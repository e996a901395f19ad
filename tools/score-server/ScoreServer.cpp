/*
 * Serves the highscore pages and the game's score upload, which takes two requests. The first
 * checks the login and hands out a ticket tied to user, score, version and product. The second
 * takes that ticket back, uses it to decode the check string, stores the score and answers with
 * the rank. What must last between the two lies in the store; the limiters hold only recent event
 * times. Listen sets up the routes and blocks until Stop.
 */
#include "tools/score-server/ScoreServer.h"

#include <httplib.h>
#include <sodium.h>

#include <cstdio>
#include <ctime>

#include "game/upload/ScoreCheck.h"
#include "game/upload/UploadForm.h"
#include "tools/score-server/ServerPages.h"

namespace {
// In seconds: failed logins count against an account for ten minutes.
const int64_t kAccountWindow = 600;
// Rows shown on either side of the player's own, so a rank page asks for 2 * 5 + 1 = 11.
const int kRankRowsAround = 5;

// A line feed ends the entry, so messages that need a line break use \r instead.
std::string Line(const char* szKey, const std::string& szValue) { return std::string(szKey) + "=" + szValue + "\n"; }

// Builds the reply to the game; empty parts are left out. Status 0 comes with a ticket and 3 with
// a stored score, while 1, 2 and 4 are refusals.
std::string Answer(int nStatus, const std::string& szMessage, const std::string& szPage = std::string(),
                   const std::string& szTicket = std::string()) {
    std::string s = Line("client", std::to_string(nStatus));
    if (!szMessage.empty()) s += Line("taw", szMessage);
    if (!szPage.empty()) s += Line("haw", szPage);
    if (!szTicket.empty()) s += Line("sid", szTicket);
    return s;
}

int HasFields(const std::map<std::string, std::string>& f, std::initializer_list<const char*> aszNames) {
    for (const char* sz : aszNames)
        if (f.find(sz) == f.end()) return 0;
    return 1;
}

// The cast matters where char is signed: letters from 0x80 up would be negative and be refused as
// control characters.
int IsValidName(const std::string& sz) {
    if (sz.empty() || sz.size() > CScoreServer::MAX_NAME) return 0;
    for (char c : sz)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return 0;
    return 1;
}

// "CC", "RS", ... followed by an optional "-" and 1 to 10 digits.
int ParseScore(const std::string& sz, std::string* pszCode, int64_t* pnValue) {
    // Two letters, a minus and ten digits make 13 at most. "CC-12" gives the code "CC" and the
    // value -12. The outputs are written only on success.
    if (sz.size() < 3 || sz.size() > 13) return 0;
    std::string szCode = sz.substr(0, 2);
    if (szCode != "CC" && CScoreCheck::StaticSportOfCode(szCode) < 0) return 0;
    size_t i = 2;
    int bNegative = sz[i] == '-';
    if (bNegative) ++i;
    // Catches "CC-" without digits, and eleven digits without a minus, which the length test above
    // lets through. Ten digits cannot overflow v.
    if (i >= sz.size() || sz.size() - i > 10) return 0;
    int64_t v = 0;
    for (; i < sz.size(); ++i) {
        if (sz[i] < '0' || sz[i] > '9') return 0;
        v = v * 10 + (sz[i] - '0');
    }
    *pszCode = szCode;
    *pnValue = bNegative ? -v : v;
    return 1;
}
}  // namespace

// Both limiter windows are in seconds, the unit of the default clock.
CScoreServer::CScoreServer(CScoreStore* pStore, const Config& config)
    : m_pStore(pStore),
      m_config(config),
      m_addressLimiter(config.nAddressLimit, 60),
      m_accountLimiter(config.nAccountLimit, kAccountWindow),
      m_pfnClock([] { return static_cast<int64_t>(time(nullptr)); }) {
    // sodium_init returns 1 when the library is already set up, so only a negative result is an
    // error.
    if (sodium_init() < 0) fprintf(stderr, "zanderly-score-server: libsodium could not be initialised\n");
}

CScoreServer::~CScoreServer() { Stop(); }

int CScoreServer::StaticParseForm(const std::string& szBody, std::map<std::string, std::string>* pFields) {
    pFields->clear();
    size_t nStart = 0;
    // With "usr=a&pwd=b" (11 characters) the pairs start at 0 and 6; then nStart is 12 and the
    // loop ends. A trailing "&" yields an empty pair, which is skipped.
    while (nStart <= szBody.size()) {
        size_t nEnd = szBody.find('&', nStart);
        if (nEnd == std::string::npos) nEnd = szBody.size();
        std::string szPair = szBody.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (szPair.empty()) continue;
        size_t nEq = szPair.find('=');
        std::string szKey, szValue;
        // Splitting comes before decoding, so an encoded "&" or "=" inside a value does not break
        // the pair. Without "=" the whole pair is the key and its value stays empty.
        if (!CUploadForm::StaticUrlDecode(szPair.substr(0, nEq), &szKey)) return 0;
        if (nEq != std::string::npos && !CUploadForm::StaticUrlDecode(szPair.substr(nEq + 1), &szValue)) return 0;
        // A key sent twice makes the whole form invalid instead of one value silently winning.
        if (!pFields->emplace(szKey, szValue).second) return 0;
    }
    return 1;
}

std::string CScoreServer::HashPassword(const std::string& szPassword) const {
    char szHash[crypto_pwhash_STRBYTES];
    // The hash string carries its own salt and cost settings, so accounts made under either
    // setting can still be verified after bFastHash changes.
    unsigned long long nOps = m_config.bFastHash ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    size_t nMem = m_config.bFastHash ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    // Hashing fails when its memory cannot be had; the empty string tells HandleRegister so.
    if (crypto_pwhash_str(szHash, szPassword.data(), szPassword.size(), nOps, nMem) != 0) return std::string();
    return szHash;
}

int CScoreServer::IsProduct(const std::string& sz) const {
    for (const std::string& p : m_config.aszProducts)
        if (p == sz) return 1;
    return 0;
}

// Returns 1 and leaves *pszAnswer alone when the login is right; otherwise the caller sends
// *pszAnswer as it is.
int CScoreServer::CheckAccount(const std::string& szUser, const std::string& szPassword, int64_t nNow,
                               std::string* pszAnswer) {
    // Only failed logins count: a player uploads many scores, a guesser fails.
    if (m_accountLimiter.IsBlocked("probe:" + szUser, nNow)) {
        *pszAnswer = Answer(1, "Too many attempts for this account.\rPlease wait a few minutes.");
        return 0;
    }
    std::string szHash;
    int r = m_pStore->GetAccountHash(szUser, &szHash);
    if (r < 0) {
        *pszAnswer = Answer(1, "The highscore server has a problem. Please try again later.");
        return 0;
    }
    // The test for r == 0 comes first, so no empty hash is verified for an unknown name. Both
    // cases get the same answer and both count as a failed attempt.
    if (r == 0 || crypto_pwhash_str_verify(szHash.c_str(), szPassword.data(), szPassword.size()) != 0) {
        // The key must be spelled as in the IsBlocked call above, or the failures would be counted
        // under a key nobody asks about.
        m_accountLimiter.Allow("probe:" + szUser, nNow);
        *pszAnswer = Answer(1, "Unknown user name or wrong password.");
        return 0;
    }
    return 1;
}

std::string CScoreServer::HandleUpload(const std::string& szBody, const std::string& szAddress) {
    int64_t nNow = Now();
    // Counted before anything is parsed, so malformed requests use up the address's limit too.
    if (!m_addressLimiter.Allow(szAddress, nNow)) return Answer(1, "Too many requests. Please wait a minute.");
    std::map<std::string, std::string> f;
    if (szBody.size() > MAX_BODY || !StaticParseForm(szBody, &f)) return Answer(2, "Malformed request.");
    auto it = f.find("server");
    if (it != f.end() && it->second == "1") return FirstRequest(f, szAddress);
    if (it != f.end() && it->second == "2") return SecondRequest(f, szAddress);
    return Answer(2, "Unknown request.");
}

std::string CScoreServer::FirstRequest(const std::map<std::string, std::string>& f, const std::string&) {
    // Must come before the at() calls, which throw when a key is missing.
    if (!HasFields(f, {"usr", "pwd", "scr", "gvr", "svr"})) return Answer(2, "Malformed request.");
    const std::string &szUser = f.at("usr"), &szPwd = f.at("pwd"), &szScore = f.at("scr"), &szVersion = f.at("gvr");
    const std::string& szProduct = f.at("svr");
    // A name or password that no account can have is refused like a failed login, without asking
    // the store.
    if (!IsValidName(szUser) || szPwd.size() > MAX_NAME) return Answer(1, "Unknown user name or wrong password.");
    std::string szCode;
    int64_t nValue = 0;
    if (!ParseScore(szScore, &szCode, &nValue)) return Answer(2, "Malformed score.");
    if (szVersion.size() != 6 || szVersion.find_first_not_of("123456789") != std::string::npos)
        return Answer(2, "Malformed request.");
    if (!IsProduct(szProduct)) return Answer(2, "This game version is not known to the highscore server.");
    // The "CC" bound is seven times that of a single sport: with 1000 points per sport it would be
    // 7000. Negative values pass ParseScore and are refused by the next test.
    int64_t nMax = szCode == "CC" ? 7 * m_config.nMaxSportPoints : m_config.nMaxSportPoints;
    if (nValue < 0 || nValue > nMax) return Answer(2, "This score is not plausible.");
    int64_t nNow = Now();
    std::string szAnswer;
    // Verifying a password is slow on purpose, so the cheap checks come first.
    if (!CheckAccount(szUser, szPwd, nNow, &szAnswer)) return szAnswer;

    CScoreStore::Ticket t;
    // randombytes_uniform(10) gives each digit from 0 to 9 with equal chance.
    for (int i = 0; i < CScoreCheck::TICKET_LENGTH; ++i) t.szTicket += static_cast<char>('0' + randombytes_uniform(10));
    t.szUser = szUser;
    // Kept as the text that was sent; TakeTicket compares text, so the second request must repeat
    // it exactly.
    t.szScore = szScore;
    t.szVersion = szVersion;
    t.szProductId = szProduct;
    t.nExpires = nNow + TICKET_SECONDS;
    if (!m_pStore->PutTicket(t, nNow)) return Answer(1, "The highscore server has a problem. Please try again later.");
    return Answer(0, "", "", t.szTicket);
}

std::string CScoreServer::SecondRequest(const std::map<std::string, std::string>& f, const std::string&) {
    if (!HasFields(f, {"usr", "pwd", "scr", "aich"})) return Answer(2, "Malformed request.");
    const std::string &szUser = f.at("usr"), &szPwd = f.at("pwd"), &szScore = f.at("scr"), &szCheck = f.at("aich");
    int64_t nNow = Now();
    CScoreStore::Ticket t;
    // The ticket is used up here, before the login and the check string are looked at. Any refusal
    // after this point means starting again with the first request.
    if (!m_pStore->TakeTicket(szUser, szScore, nNow, &t))
        return Answer(4, "This upload has expired or was already sent.\rPlease upload again.");
    std::string szAnswer;
    if (!CheckAccount(szUser, szPwd, nNow, &szAnswer)) return szAnswer;

    CScoreCheck::Decoded d;
    std::string szWhy;
    // The product and the ticket number come from the stored ticket, not from this request.
    // StaticCheckScore reads d, so it may run only after StaticDecode has filled it.
    std::string szPlain = CScoreCheck::StaticUnscramble(szCheck);
    if (!CScoreCheck::StaticDecode(szPlain, szUser, szPwd, t.szProductId, t.szTicket, &d, &szWhy) ||
        !CScoreCheck::StaticCheckScore(d, szScore, &szWhy)) {
        // The exact reason goes to the log only; the player gets a general message.
        fprintf(stderr, "zanderly-score-server: check refused (%s)\n", szWhy.c_str());
        return Answer(4, "The score could not be verified.\rPlease upload again.");
    }
    int64_t nTraining = CScoreCheck::StaticTrainingPoints(d, t.szTicket);
    if (nTraining < 0 || nTraining > m_config.nMaxTrainingPoints)
        return Answer(2, "This score is not plausible.");

    std::string szCode;
    int64_t nValue = 0;
    // The result needs no test: the ticket was found by this very text, and FirstRequest had
    // parsed it before storing the ticket.
    ParseScore(szScore, &szCode, &nValue);
    if (!m_pStore->AddScore(t.szProductId, szCode, szUser, nValue, nNow))
        return Answer(4, "The highscore server has a problem. Please try again later.");
    // The new score is already stored but does not count itself, as only higher ones are counted.
    int64_t nAbove = m_pStore->CountAbove(t.szProductId, szCode, nValue);
    int64_t nRank = nAbove + 1;
    // Rank 8 starts the page at row 3, so the offset is 2 and rows 3 to 13 are read. Rank 3 starts
    // at row 1.
    int64_t nFirst = nRank > kRankRowsAround ? nRank - kRankRowsAround : 1;
    std::vector<CScoreStore::Row> aRows;
    m_pStore->GetTable(t.szProductId, szCode, static_cast<int>(nFirst - 1), 2 * kRankRowsAround + 1, &aRows);
    char szMessage[96];
    snprintf(szMessage, sizeof(szMessage), "Your score is stored.\rRank %lld.", static_cast<long long>(nRank));
    return Answer(3, szMessage, CServerPages::StaticRankPage(szUser, szCode, nRank, nFirst, aRows));
}

std::string CScoreServer::HandleRegister(const std::string& szBody, const std::string& szAddress, int* pbCreated) {
    *pbCreated = 0;
    if (!m_addressLimiter.Allow(szAddress, Now())) return "Too many requests. Please wait a minute.";
    std::map<std::string, std::string> f;
    if (szBody.size() > MAX_BODY || !StaticParseForm(szBody, &f) || !HasFields(f, {"usr", "pwd"}))
        return "Please fill in both fields.";
    const std::string &szUser = f.at("usr"), &szPwd = f.at("pwd");
    if (!IsValidName(szUser)) return "The user name must have 1 to 64 characters.";
    if (szPwd.size() < MIN_PASSWORD || szPwd.size() > MAX_NAME) return "The password must have 6 to 64 characters.";
    // The slow hashing is done only once the name and password lengths are accepted.
    std::string szHash = HashPassword(szPwd);
    if (szHash.empty()) return "The highscore server has a problem. Please try again later.";
    int r = m_pStore->CreateAccount(szUser, szHash);
    // Whether the name is free is decided by the insert itself, so there is no lookup beforehand.
    if (r == 0) return "This user name is taken.";
    if (r < 0) return "The highscore server has a problem. Please try again later.";
    *pbCreated = 1;
    return "Your account is ready. You can upload scores now.";
}

std::string CScoreServer::TablePage(const std::string& szProductId, const std::string& szCode) {
    // An unknown product falls back to the first configured one, so aszProducts must not be empty.
    // An unknown code falls back to "CC" in the same way.
    std::string szProduct = IsProduct(szProductId) ? szProductId : m_config.aszProducts.front();
    std::string sz = szCode == "CC" || CScoreCheck::StaticSportOfCode(szCode) >= 0 ? szCode : "CC";
    std::vector<CScoreStore::Row> aRows;
    m_pStore->GetTable(szProduct, sz, 0, 100, &aRows);
    return CServerPages::StaticTablePage(szProduct, m_config.aszProducts, sz, aRows);
}

int CScoreServer::Listen(const std::string& szHost, int nPort, const std::string& szCert, const std::string& szKey,
                         const std::function<void(int)>& pfnOnBound) {
    // One of the two paths is enough to choose TLS. If the other is missing, loading fails here
    // instead of the server quietly running without encryption.
    if (!szCert.empty() || !szKey.empty()) {
        auto p = std::make_unique<httplib::SSLServer>(szCert.c_str(), szKey.c_str());
        if (!p->is_valid()) {
            fprintf(stderr, "zanderly-score-server: could not load the certificate or key\n");
            return 0;
        }
        // Held in the member before listening starts, because Stop has to reach it while Listen is
        // blocked.
        m_pServer = std::move(p);
    } else {
        m_pServer = std::make_unique<httplib::Server>();
    }
    httplib::Server& s = *m_pServer;
    // Lets the library turn away larger bodies before a handler runs.
    s.set_payload_max_length(MAX_BODY);
    s.set_read_timeout(5, 0);
    s.set_write_timeout(5, 0);
    s.set_keep_alive_max_count(20);
    // Headers and body go out in separate writes; without this, Nagle holds
    // the body back for the client's delayed acknowledgement (40 ms).
    s.set_tcp_nodelay(true);
    const char* szText = "text/plain; charset=windows-1252";
    const char* szHtml = "text/html; charset=windows-1252";
    s.Post(m_config.szObject, [this, szText](const httplib::Request& rq, httplib::Response& res) {
        res.set_content(HandleUpload(rq.body, rq.remote_addr), szText);
    });
    s.Get("/register.php", [szHtml](const httplib::Request&, httplib::Response& res) {
        res.set_content(CServerPages::StaticRegisterPage(""), szHtml);
    });
    s.Post("/register.php", [this, szHtml](const httplib::Request& rq, httplib::Response& res) {
        int bCreated = 0;
        res.set_content(CServerPages::StaticRegisterPage(HandleRegister(rq.body, rq.remote_addr, &bCreated)), szHtml);
    });
    // A missing query parameter arrives as an empty string, which TablePage replaces with its
    // defaults.
    auto table = [this, szHtml](const httplib::Request& rq, httplib::Response& res) {
        res.set_content(TablePage(rq.get_param_value("product"), rq.get_param_value("code")), szHtml);
    };
    s.Get("/", table);
    s.Get("/highscore.php", table);
    s.Get("/help.php", [this, szHtml](const httplib::Request&, httplib::Response& res) {
        res.set_content(CServerPages::StaticHelpPage(m_config.szObject), szHtml);
    });
    int nBound = nPort;
    // Port 0 lets the system pick a free port, and nBound then holds the real number.
    if (nPort == 0) {
        nBound = s.bind_to_any_port(szHost.c_str());
    } else if (!s.bind_to_port(szHost.c_str(), nPort)) {
        nBound = -1;
    }
    if (nBound <= 0) {
        fprintf(stderr, "zanderly-score-server: could not listen on %s:%d\n", szHost.c_str(), nPort);
        return 0;
    }
    // Binding and listening are separate steps, so the caller learns the port before the next call
    // blocks.
    if (pfnOnBound) pfnOnBound(nBound);
    return s.listen_after_bind() ? 1 : 0;
}

void CScoreServer::Stop() {
    // There is no server before Listen has created one, so the destructor can call this at any
    // time.
    if (m_pServer) m_pServer->stop();
}
