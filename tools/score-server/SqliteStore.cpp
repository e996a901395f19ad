/*
 * Keeps accounts, tickets and scores in one SQLite database over a single connection. Open must
 * succeed first; until then the handle is null and the other operations report failure. Each
 * operation locks m_mutex, prepares a statement, binds, steps and turns the SQLite result into its
 * own return code. The mutex is not recursive, so one operation must not call another. The
 * statement is declared after the lock and is therefore finalised before the lock is released.
 */
#include "tools/score-server/SqliteStore.h"

#include <sqlite3.h>

namespace {
// IF NOT EXISTS lets an existing database be opened again with its data kept. Names are BLOB, and
// SQLite never treats a blob as equal to a text, so a name bound with Text would find no row. The
// index follows the filter and sort order of GetTable, which spares a separate sort.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS accounts (name BLOB PRIMARY KEY, hash TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS tickets (ticket TEXT PRIMARY KEY, name BLOB NOT NULL, score TEXT NOT NULL,"
    " version TEXT NOT NULL, product TEXT NOT NULL, expires INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores (id INTEGER PRIMARY KEY AUTOINCREMENT, product TEXT NOT NULL,"
    " code TEXT NOT NULL, name BLOB NOT NULL, score INTEGER NOT NULL, uploaded INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_table ON scores (product, code, score DESC, id);";

// One prepared statement, finalised when it goes out of scope. Texts are
// bound as blobs where they are user input (any byte may be in a name).
class CStatement {
public:
    // A null handle or failed prepare leaves m_pStmt null. Binding then does nothing, Step returns
    // SQLITE_ERROR and finalising null is harmless, so callers need to check only the result of
    // Step.
    CStatement(sqlite3* pDb, const char* szSql) : m_pStmt(nullptr) {
        if (pDb) sqlite3_prepare_v2(pDb, szSql, -1, &m_pStmt, nullptr);
    }
    ~CStatement() { sqlite3_finalize(m_pStmt); }
    int IsValid() const { return m_pStmt != nullptr; }
    // Parameters count from 1, columns from 0. SQLITE_TRANSIENT makes SQLite copy the bytes, so sz
    // need not outlive the call.
    CStatement& Text(int i, const std::string& sz) {
        sqlite3_bind_text(m_pStmt, i, sz.data(), static_cast<int>(sz.size()), SQLITE_TRANSIENT);
        return *this;
    }
    CStatement& Blob(int i, const std::string& sz) {
        sqlite3_bind_blob(m_pStmt, i, sz.data(), static_cast<int>(sz.size()), SQLITE_TRANSIENT);
        return *this;
    }
    CStatement& Int(int i, int64_t n) {
        sqlite3_bind_int64(m_pStmt, i, n);
        return *this;
    }
    int Step() { return m_pStmt ? sqlite3_step(m_pStmt) : SQLITE_ERROR; }
    std::string Column(int i) {
        const void* p = sqlite3_column_blob(m_pStmt, i);
        int n = sqlite3_column_bytes(m_pStmt, i);
        // SQLite returns a null pointer for NULL and for an empty blob; both become an empty
        // string. The bytes are copied because the pointer lasts only until the next step or
        // finalise.
        return p ? std::string(static_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
    }
    int64_t ColumnInt(int i) { return sqlite3_column_int64(m_pStmt, i); }

private:
    sqlite3_stmt* m_pStmt;
};
}  // namespace

CSqliteStore::CSqliteStore() : m_pDb(nullptr) {}

CSqliteStore::~CSqliteStore() { sqlite3_close(m_pDb); }

int CSqliteStore::Open(const std::string& szTarget, std::string* pszError) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (sqlite3_open_v2(szTarget.c_str(), &m_pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It holds the message, so it
        // is read before the close; a null handle means none could be allocated.
        if (pszError) *pszError = m_pDb ? sqlite3_errmsg(m_pDb) : "out of memory";
        sqlite3_close(m_pDb);
        m_pDb = nullptr;
        return 0;
    }
    // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(m_pDb, 5000);
    char* szError = nullptr;
    if (sqlite3_exec(m_pDb, "PRAGMA journal_mode=WAL;", nullptr, nullptr, &szError) != SQLITE_OK ||
        sqlite3_exec(m_pDb, kSchema, nullptr, nullptr, &szError) != SQLITE_OK) {
        if (pszError) *pszError = szError ? szError : "schema";
        sqlite3_free(szError);
        sqlite3_close(m_pDb);
        m_pDb = nullptr;
        return 0;
    }
    return 1;
}

int CSqliteStore::CreateAccount(const std::string& szUser, const std::string& szHash) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CStatement st(m_pDb, "INSERT INTO accounts (name, hash) VALUES (?, ?)");
    int rc = st.Blob(1, szUser).Text(2, szHash).Step();
    if (rc == SQLITE_DONE) return 1;
    // The primary key decides whether a name is taken, so no lookup is needed first and two
    // simultaneous registrations cannot both succeed.
    return rc == SQLITE_CONSTRAINT ? 0 : -1;
}

int CSqliteStore::GetAccountHash(const std::string& szUser, std::string* pszHash) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CStatement st(m_pDb, "SELECT hash FROM accounts WHERE name = ?");
    int rc = st.Blob(1, szUser).Step();
    if (rc == SQLITE_ROW) {
        *pszHash = st.Column(0);
        return 1;
    }
    return rc == SQLITE_DONE ? 0 : -1;
}

int CSqliteStore::PutTicket(const Ticket& t, int64_t nNow) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CStatement del(m_pDb, "DELETE FROM tickets WHERE expires <= ?");
    // The result is ignored: a failed cleanup does not stop the new ticket. A ticket expiring at
    // 1000 is removed from time 1000 on, the same limit as in TakeTicket.
    del.Int(1, nNow).Step();
    CStatement st(m_pDb, "INSERT INTO tickets (ticket, name, score, version, product, expires) VALUES (?, ?, ?, ?, ?, ?)");
    return st.Text(1, t.szTicket)
                   .Blob(2, t.szUser)
                   .Text(3, t.szScore)
                   .Text(4, t.szVersion)
                   .Text(5, t.szProductId)
                   .Int(6, t.nExpires)
                   .Step() == SQLITE_DONE;
}

int CSqliteStore::TakeTicket(const std::string& szUser, const std::string& szScore, int64_t nNow, Ticket* pOut) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Finding and deleting in one statement means two requests cannot take the same ticket, even
    // from separate connections. The latest expiry wins: of tickets expiring at 500 and 800, the
    // one for 800 goes and the other stays.
    CStatement st(m_pDb,
                  "DELETE FROM tickets WHERE ticket = (SELECT ticket FROM tickets WHERE name = ? AND score = ?"
                  " ORDER BY expires DESC LIMIT 1) RETURNING ticket, version, product, expires");
    if (st.Blob(1, szUser).Text(2, szScore).Step() != SQLITE_ROW) return 0;
    pOut->szTicket = st.Column(0);
    pOut->szUser = szUser;
    pOut->szScore = szScore;
    pOut->szVersion = st.Column(1);
    pOut->szProductId = st.Column(2);
    pOut->nExpires = st.ColumnInt(3);
    // An expired ticket has already been deleted and copied to pOut when 0 is returned, so pOut
    // counts only on 1.
    return pOut->nExpires > nNow;
}

int CSqliteStore::AddScore(const std::string& szProductId, const std::string& szCode, const std::string& szUser,
                           int64_t nScore, int64_t nTime) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each upload adds a row, so a player can appear several times in a table. The growing id
    // records the upload order that GetTable uses for ties.
    CStatement st(m_pDb, "INSERT INTO scores (product, code, name, score, uploaded) VALUES (?, ?, ?, ?, ?)");
    return st.Text(1, szProductId).Text(2, szCode).Blob(3, szUser).Int(4, nScore).Int(5, nTime).Step() ==
           SQLITE_DONE;
}

int CSqliteStore::GetTable(const std::string& szProductId, const std::string& szCode, int nOffset, int nLimit,
                           std::vector<Row>* pRows) {
    std::lock_guard<std::mutex> lock(m_mutex);
    CStatement st(m_pDb,
                  "SELECT name, score FROM scores WHERE product = ? AND code = ? ORDER BY score DESC, id"
                  " LIMIT ? OFFSET ?");
    // The limit is bound before the offset, as in the SQL but opposite to the argument order.
    // Limit 10 with offset 20 gives places 21 to 30.
    st.Text(1, szProductId).Text(2, szCode).Int(3, nLimit).Int(4, nOffset);
    pRows->clear();
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) pRows->push_back(Row{st.Column(0), st.ColumnInt(1)});
    // If a step fails midway the result is 0, and the rows read so far remain in pRows.
    return rc == SQLITE_DONE;
}

int64_t CSqliteStore::CountAbove(const std::string& szProductId, const std::string& szCode, int64_t nScore) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Equal scores are not counted: with 900, 700 and 700 stored, asking for 700 gives 1. An error
    // gives -1, which callers must tell apart from a count.
    CStatement st(m_pDb, "SELECT COUNT(*) FROM scores WHERE product = ? AND code = ? AND score > ?");
    if (st.Text(1, szProductId).Text(2, szCode).Int(3, nScore).Step() != SQLITE_ROW) return -1;
    return st.ColumnInt(0);
}

int64_t CSqliteStore::CountScores() {
    std::lock_guard<std::mutex> lock(m_mutex);
    CStatement st(m_pDb, "SELECT COUNT(*) FROM scores");
    if (st.Step() != SQLITE_ROW) return -1;
    return st.ColumnInt(0);
}
