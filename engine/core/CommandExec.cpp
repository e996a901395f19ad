/*
 * Splits a command line into arguments and matches the first one against command names. Execute
 * builds a Tokenizer on the stack and hands it to the virtual ExecuteTokens, whose base version
 * handles nothing. Arguments point into the Tokenizer's own buffer, so they are valid only while
 * it lives.
 */
#include "engine/core/CommandExec.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"

// Keeps the argument array's size in an int and its byte count in a size_t.
static const size_t kMaxArgs = static_cast<size_t>(INT_MAX) / sizeof(const char*);

static inline bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

CCommandExec::Tokenizer::Tokenizer(const char* szLine) : m_pText(m_szText), m_ppArgs(m_apArgs), m_nCount(0) {
    if (!szLine) return;
    size_t len = strlen(szLine);
    // Comments, blank lines and lines of a single character give no arguments.
    if (len < 2 || (szLine[0] == '/' && szLine[1] == '/') || szLine[0] == '\n') return;
    if (len >= INLINE_TEXT) {
        m_pText = static_cast<char*>(malloc(len + 1));
        if (!m_pText) {
            m_pText = m_szText;
            return;
        }
    }
    memcpy(m_pText, szLine, len + 1);
    // Every argument but the last ends at a separator, so a line of len
    // characters has at most len / 2 + 1 of them: one array of that size
    // never grows.
    size_t nMaxArgs = len / 2 + 1;
    // For example "a b c" has 5 characters, and 5 / 2 + 1 = 3 arguments.
    if (nMaxArgs > kMaxArgs) nMaxArgs = kMaxArgs;
    int nCapacity = INLINE_ARGS;
    char* p = m_pText;
    while (*p) {
        while (*p && IsSeparator(*p)) ++p;
        if (!*p) break;
        if (m_nCount == nCapacity) {
            // The heap array is already at its largest size, so being full again means the cap was
            // reached; the remaining arguments are dropped.
            if (m_ppArgs != m_apArgs) break;
            const char** pp = static_cast<const char**>(malloc(nMaxArgs * sizeof(const char*)));
            if (!pp) break;
            memcpy(pp, m_apArgs, sizeof(m_apArgs));
            m_ppArgs = pp;
            nCapacity = static_cast<int>(nMaxArgs);
        }
        m_ppArgs[m_nCount++] = p;
        while (*p && !IsSeparator(*p)) ++p;
        // The separator becomes the argument's terminator. Quotes have no meaning here: a quoted
        // "b c" still becomes two arguments.
        if (*p) *p++ = 0;
    }
}

CCommandExec::Tokenizer::~Tokenizer() {
    // Only buffers that outgrew the inline ones came from malloc.
    if (m_pText != m_szText) free(m_pText);
    if (m_ppArgs != m_apArgs) free(m_ppArgs);
}

const char* CCommandExec::Tokenizer::GetArgument(int i) const {
    // An empty string rather than null, so callers can compare the result without a check.
    if (i < 0 || i >= m_nCount) return "";
    return m_ppArgs[i];
}

int CCommandExec::Execute(const char* szLine, CTextOutDevice* pOut, CTList<char*>* pCompletion) {
    Tokenizer tok(szLine);
    return ExecuteTokens(tok, pOut, pCompletion);
}

int CCommandExec::ExecuteTokens(Tokenizer&, CTextOutDevice*, CTList<char*>*) { return 0; }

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
            // A typed text longer than the name stops at the name's terminator, so the loop does
            // not read past it. "REN" completes to renderrestart.
            for (; k < n; ++k)
                if (tolower(static_cast<unsigned char>(typed[k])) != static_cast<unsigned char>(szName[k])) break;
            if (k == n) pCompletion->Append(const_cast<char*>(szName));
        }
        // Reporting no match keeps a completion request from running the command.
        return MATCH_NONE;
    }
    if (argc == 0) return MATCH_STOP;
    if (EngineStrICmp(tok.GetArgument(0), szName) != 0) return MATCH_NONE;
    // argc includes the command name, so an nMinArgs of 1 accepts the bare command.
    if (argc >= nMinArgs) return MATCH_RUN;
    if (pOut && szUsage) pOut->Log(szUsage);
    return MATCH_USAGE;
}
