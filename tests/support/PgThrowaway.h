// A throwaway PostgreSQL server for tests and benchmarks of the score
// store: started once per process on first use by
// tests/game/upload/pg-throwaway.sh in a temporary directory (Unix socket
// only, no network), stopped and removed at exit. Without the server's
// programs NewDatabase gives an empty string and Why says so.
#pragma once

#include <libpq-fe.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

class CPgThrowaway {
public:
    static CPgThrowaway& Get() {
        static CPgThrowaway s;
        return s;
    }
    // Connection string of a new empty database, empty when there is no server.
    std::string NewDatabase() {
        if (m_szBase.empty()) return "";
        std::string szName = "scores_" + std::to_string(++m_nDatabases);
        PGconn* p = PQconnectdb(m_szBase.c_str());
        PGresult* r = PQexec(p, ("CREATE DATABASE " + szName).c_str());
        int bOk = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        PQfinish(p);
        std::string sz = m_szBase;
        size_t at = sz.find("dbname=postgres");
        if (!bOk || at == std::string::npos) return "";
        return sz.replace(at, 15, "dbname=" + szName);
    }
    const std::string& Why() const { return m_szWhy; }

private:
    CPgThrowaway() {
        char tmpl[] = "/tmp/zanderly-pgXXXXXX";
        if (!mkdtemp(tmpl)) return;
        m_szDir = tmpl;
        // The server runs as a user of its own when the tests run as root.
        chmod(m_szDir.c_str(), 0755);
        std::string szCmd = Script() + " start '" + m_szDir + "/pg' 2>'" + m_szDir + "/start.err'";
        FILE* f = popen(szCmd.c_str(), "r");
        char sz[512] = "";
        if (f && fgets(sz, sizeof sz, f)) m_szBase = sz;
        int rc = f ? pclose(f) : -1;
        while (!m_szBase.empty() && (m_szBase.back() == '\n' || m_szBase.back() == '\r')) m_szBase.pop_back();
        if (rc != 0 || m_szBase.empty()) {
            m_szBase.clear();
            m_szWhy = WEXITSTATUS(rc) == 3 ? "PostgreSQL server programs are not installed"
                                           : "the throwaway PostgreSQL server did not start (see " + m_szDir + ")";
        }
    }
    ~CPgThrowaway() {
        if (m_szDir.empty()) return;
        std::string szCmd = Script() + " stop '" + m_szDir + "/pg' >/dev/null 2>&1";
        if (system(szCmd.c_str()) == 0 && !m_szBase.empty()) szCmd = "rm -rf '" + m_szDir + "'";
        if (!m_szBase.empty() && system(szCmd.c_str()) != 0) fprintf(stderr, "could not remove %s\n", m_szDir.c_str());
    }
    static std::string Script() { return std::string(ZANDERLY_TEST_SOURCE_DIR) + "/tests/game/upload/pg-throwaway.sh"; }

    std::string m_szDir, m_szBase, m_szWhy;
    int m_nDatabases = 0;
};
