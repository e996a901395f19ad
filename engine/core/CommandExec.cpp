#include "engine/core/CommandExec.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"

static inline bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

CCommandExec::Tokenizer::Tokenizer(const char* szLine) : m_aszArgs(8) {
    if (!szLine) return;
    size_t len = strlen(szLine);
    if (len < 2 || (szLine[0] == '/' && szLine[1] == '/') || szLine[0] == '\n') return;
    const char* p = szLine;
    while (*p) {
        while (*p && IsSeparator(*p)) ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && !IsSeparator(*p)) ++p;
        size_t n = static_cast<size_t>(p - start);
        char* arg = static_cast<char*>(malloc(n + 1));
        if (!arg) break;
        memcpy(arg, start, n);
        arg[n] = 0;
        if (m_aszArgs.Append(arg) < 0) {
            free(arg);
            break;
        }
    }
}

CCommandExec::Tokenizer::~Tokenizer() {
    for (int i = 0; i < m_aszArgs.GetCount(); ++i) free(m_aszArgs[i]);
}

const char* CCommandExec::Tokenizer::GetArgument(int i) const {
    if (i < 0 || i >= m_aszArgs.GetCount()) return "";
    return m_aszArgs[i];
}

int CCommandExec::Execute(const char*, CTextOutDevice*, CTList<char*>*) { return 0; }

int CCommandExec::StaticMatch(const char* szName, int nMinArgs, const char* szUsage, Tokenizer& tok,
                              CTextOutDevice* pOut, CTList<char*>* pCompletion) {
    int argc = tok.GetArgumentCount();
    if (pCompletion) {
        // The typed beginning is lowered before comparing; names are lower case.
        if (argc == 0) {
            pCompletion->Append(const_cast<char*>(szName));
        } else {
            const char* typed = tok.GetArgument(0);
            size_t n = strlen(typed);
            size_t k = 0;
            for (; k < n; ++k)
                if (tolower(static_cast<unsigned char>(typed[k])) != static_cast<unsigned char>(szName[k])) break;
            if (k == n) pCompletion->Append(const_cast<char*>(szName));
        }
        return MATCH_NONE;
    }
    if (argc == 0) return MATCH_STOP;
    if (EngineStrICmp(tok.GetArgument(0), szName) != 0) return MATCH_NONE;
    if (argc >= nMinArgs) return MATCH_RUN;
    if (pOut && szUsage) pOut->Log(szUsage);
    return MATCH_USAGE;
}
