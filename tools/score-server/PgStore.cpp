/*
 * Keeps accounts, upload tickets and scores in PostgreSQL through libpq. Open comes first: it sets
 * the connection target and creates the tables. Each later operation locks the mutex, makes sure
 * the connection stands and runs its SQL with bound parameters, whose result is freed at scope
 * end. Operations return 1 for success and 0 for failure; where 0 already has a meaning, as for a
 * taken name or a count, failure is -1.
 */
#include "tools/score-server/PgStore.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <cstring>

namespace {
// IF NOT EXISTS lets Open run this on every start. It does not alter a table that is already
// there, so a column changed here will not reach an existing database. The index has the order
// GetTable asks for, so a page of a table can be read without sorting.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS accounts (name bytea PRIMARY KEY, hash text NOT NULL);"
    "CREATE TABLE IF NOT EXISTS tickets (ticket text PRIMARY KEY, name bytea NOT NULL, score text NOT NULL,"
    " version text NOT NULL, product text NOT NULL, expires bigint NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores (id bigserial PRIMARY KEY, product text NOT NULL, code text NOT NULL,"
    " name bytea NOT NULL, score bigint NOT NULL, uploaded bigint NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_table ON scores (product, code, score DESC, id);";

// bBinary is handed to libpq as the format code: 0 for text, 1 for binary.
struct Param {
    std::string szValue;
    int bBinary;
};

// libpq ignores the length of a text parameter and reads up to the terminating zero; a binary one
// is taken by its length.
Param Text(const std::string& sz) { return Param{sz, 0}; }
Param Bytes(const std::string& sz) { return Param{sz, 1}; }
Param Int(int64_t n) { return Param{std::to_string(n), 0}; }

// The result of one statement with bound parameters, cleared at scope end.
class CResult {
public:
    CResult(PGconn* pConn, const char* szSql, const std::vector<Param>& aParams) {
        // These vectors hold pointers into aParams, which is enough because PQexecParams is done
        // with them when it returns.
        std::vector<const char*> apValues;
        std::vector<int> anLengths, anFormats;
        for (const Param& p : aParams) {
            apValues.push_back(p.szValue.data());
            anLengths.push_back(static_cast<int>(p.szValue.size()));
            anFormats.push_back(p.bBinary);
        }
        // The nullptr leaves the parameter types to the server, which takes them from the columns.
        // The final 0 asks for results as text, so numbers and bytea values are converted by the
        // accessors below.
        m_pRes = PQexecParams(pConn, szSql, static_cast<int>(aParams.size()), nullptr, apValues.data(),
                              anLengths.data(), anFormats.data(), 0);
    }
    ~CResult() { PQclear(m_pRes); }
    // A statement that returns rows reports PGRES_TUPLES_OK even when there are none, so callers
    // check Rows() separately.
    int IsOk() const {
        ExecStatusType s = PQresultStatus(m_pRes);
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
    // 23505 is the SQLSTATE for a violated unique constraint. The field is null when the result
    // carries no error.
    int IsUniqueViolation() const {
        const char* sz = PQresultErrorField(m_pRes, PG_DIAG_SQLSTATE);
        return sz && strcmp(sz, "23505") == 0;
    }
    int Rows() const { return PQntuples(m_pRes); }
    std::string Value(int r, int c) const { return PQgetvalue(m_pRes, r, c); }
    int64_t IntValue(int r, int c) const { return strtoll(PQgetvalue(m_pRes, r, c), nullptr, 10); }
    // In a text result bytea arrives escaped, for example "\x4142" for "AB". The decoded buffer
    // belongs to libpq and must go back through PQfreemem; its length is used so that zero bytes
    // survive.
    std::string BytesValue(int r, int c) const {
        size_t n = 0;
        unsigned char* p = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(m_pRes, r, c)), &n);
        std::string s = p ? std::string(reinterpret_cast<char*>(p), n) : std::string();
        PQfreemem(p);
        return s;
    }

private:
    PGresult* m_pRes;
};
}  // namespace

CPgStore::CPgStore() : m_pConn(nullptr) {}

CPgStore::~CPgStore() { PQfinish(m_pConn); }

// The caller must hold m_mutex. PQstatus reports the last known state without asking the server,
// so a lost connection shows only after a statement has failed on it, and the next call then
// resets it.
int CPgStore::EnsureConnection() {
    if (m_pConn && PQstatus(m_pConn) == CONNECTION_OK) return 1;
    if (m_pConn) PQreset(m_pConn);
    else m_pConn = PQconnectdb(m_szTarget.c_str());
    // Notices ("relation already exists") are no news to an operator.
    if (m_pConn) PQsetNoticeProcessor(m_pConn, [](void*, const char*) {}, nullptr);
    return PQstatus(m_pConn) == CONNECTION_OK;
}

int CPgStore::Open(const std::string& szTarget, std::string* pszError) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_szTarget = szTarget;
    if (!EnsureConnection()) {
        if (pszError) *pszError = PQerrorMessage(m_pConn);
        return 0;
    }
    // PQexec is used because PQexecParams accepts only a single statement. The string runs as one
    // transaction, so an error in it leaves no half-made schema.
    PGresult* pRes = PQexec(m_pConn, kSchema);
    int bOk = PQresultStatus(pRes) == PGRES_COMMAND_OK;
    if (!bOk && pszError) *pszError = PQerrorMessage(m_pConn);
    PQclear(pRes);
    return bOk;
}

int CPgStore::CreateAccount(const std::string& szUser, const std::string& szHash) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!EnsureConnection()) return -1;
    // The primary key decides whether a name is free. A SELECT beforehand would let two processes
    // both find it unused.
    CResult r(m_pConn, "INSERT INTO accounts (name, hash) VALUES ($1, $2)", {Bytes(szUser), Text(szHash)});
    if (r.IsOk()) return 1;
    return r.IsUniqueViolation() ? 0 : -1;
}

int CPgStore::GetAccountHash(const std::string& szUser, std::string* pszHash) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!EnsureConnection()) return -1;
    CResult r(m_pConn, "SELECT hash FROM accounts WHERE name = $1", {Bytes(szUser)});
    if (!r.IsOk()) return -1;
    if (r.Rows() == 0) return 0;
    *pszHash = r.Value(0, 0);
    return 1;
}

int CPgStore::PutTicket(const Ticket& t, int64_t nNow) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!EnsureConnection()) return 0;
    // Clears out tickets nobody came back for. Its result is not checked, as a failed cleanup need
    // not stop the new ticket. A ticket counts as expired in the very second of nExpires, just as
    // in TakeTicket.
    CResult del(m_pConn, "DELETE FROM tickets WHERE expires <= $1", {Int(nNow)});
    CResult r(m_pConn,
              "INSERT INTO tickets (ticket, name, score, version, product, expires) VALUES ($1, $2, $3, $4, $5, $6)",
              {Text(t.szTicket), Bytes(t.szUser), Text(t.szScore), Text(t.szVersion), Text(t.szProductId),
               Int(t.nExpires)});
    return r.IsOk();
}

// Finding and deleting happen in one statement, so a ticket can be used once. If the user has
// several for the same score, the one that expires last is taken.
int CPgStore::TakeTicket(const std::string& szUser, const std::string& szScore, int64_t nNow, Ticket* pOut) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!EnsureConnection()) return 0;
    // SKIP LOCKED: two processes taking tickets at once never get the same one.
    CResult r(m_pConn,
              "DELETE FROM tickets WHERE ticket = (SELECT ticket FROM tickets WHERE name = $1 AND score = $2"
              " ORDER BY expires DESC LIMIT 1 FOR UPDATE SKIP LOCKED) RETURNING ticket, version, product, expires",
              {Bytes(szUser), Text(szScore)});
    if (!r.IsOk() || r.Rows() != 1) return 0;
    pOut->szTicket = r.Value(0, 0);
    pOut->szUser = szUser;
    pOut->szScore = szScore;
    pOut->szVersion = r.Value(0, 1);
    pOut->szProductId = r.Value(0, 2);
    pOut->nExpires = r.IntValue(0, 3);
    // An expired ticket has been deleted by now too, but the caller gets 0.
    return pOut->nExpires > nNow;
}

int CPgStore::AddScore(const std::string& szProductId, const std::string& szCode, const std::string& szUser,
                       int64_t nScore, int64_t nTime) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!EnsureConnection()) return 0;
    CResult r(m_pConn, "INSERT INTO scores (product, code, name, score, uploaded) VALUES ($1, $2, $3, $4, $5)",
              {Text(szProductId), Text(szCode), Bytes(szUser), Int(nScore), Int(nTime)});
    return r.IsOk();
}

int CPgStore::GetTable(const std::string& szProductId, const std::string& szCode, int nOffset, int nLimit,
                       std::vector<Row>* pRows) {
    std::lock_guard<std::mutex> lock(m_mutex);
    pRows->clear();
    if (!EnsureConnection()) return 0;
    CResult r(m_pConn,
              "SELECT name, score FROM scores WHERE product = $1 AND code = $2 ORDER BY score DESC, id"
              " LIMIT $3 OFFSET $4",
              {Text(szProductId), Text(szCode), Int(nLimit), Int(nOffset)});
    if (!r.IsOk()) return 0;
    // Equal scores come in the order of their ids.
    for (int i = 0; i < r.Rows(); ++i) pRows->push_back(Row{r.BytesValue(i, 0), r.IntValue(i, 1)});
    return 1;
}

int64_t CPgStore::CountAbove(const std::string& szProductId, const std::string& szCode, int64_t nScore) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!EnsureConnection()) return -1;
    // Counts strictly higher scores, so equal ones share a rank: with 900, 800 and 800 stored,
    // asking for 800 gives 1.
    CResult r(m_pConn, "SELECT COUNT(*) FROM scores WHERE product = $1 AND code = $2 AND score > $3",
              {Text(szProductId), Text(szCode), Int(nScore)});
    return r.IsOk() && r.Rows() == 1 ? r.IntValue(0, 0) : -1;
}

int64_t CPgStore::CountScores() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!EnsureConnection()) return -1;
    CResult r(m_pConn, "SELECT COUNT(*) FROM scores", {});
    return r.IsOk() && r.Rows() == 1 ? r.IntValue(0, 0) : -1;
}
