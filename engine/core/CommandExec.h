// Command handlers. A command line is a name and blank-separated arguments
// (no quoting). Execute either carries the line out and returns 1, or returns
// 0 so the caller can try elsewhere; given a completion list it executes
// nothing and appends the names of matching commands (pointers to constant
// texts, not owned by the list). Handlers ask their base class first, then
// their own command table, then the handlers they own.
//
// A line is split once, where it enters the chain (Execute), and the same
// Tokenizer is handed down to every handler (ExecuteTokens): a bound key
// press passes through about eight handlers, and each used to split it anew.
// Handlers override ExecuteTokens; Execute stays virtual so that a stand-in
// handler can take whole lines.
#pragma once

#include "engine/core/TArray.h"
#include "engine/core/TList.h"

class CTextOutDevice;

class CCommandExec {
public:
    // The arguments of one line, split at spaces, tabs and line feeds. The
    // line is copied once and cut in place; a short line with few arguments
    // (every bound command) needs no heap memory at all.
    class Tokenizer {
    public:
        explicit Tokenizer(const char* szLine);
        ~Tokenizer();
        Tokenizer(const Tokenizer&) = delete;
        Tokenizer& operator=(const Tokenizer&) = delete;

        int GetArgumentCount() const { return m_nCount; }
        // Argument i; an index outside 0..count-1 gives "" rather than garbage.
        const char* GetArgument(int i) const;

    private:
        enum { INLINE_TEXT = 128, INLINE_ARGS = 8 };
        char* m_pText;          // m_szText, or a heap copy of a longer line
        const char** m_ppArgs;  // m_apArgs, or a heap array for more arguments
        int m_nCount;
        char m_szText[INLINE_TEXT];
        const char* m_apArgs[INLINE_ARGS];
    };

    virtual ~CCommandExec() {}
    // Splits the line and runs ExecuteTokens; null counts as an empty line.
    virtual int Execute(const char* szLine, CTextOutDevice* pOut, CTList<char*>* pCompletion);
    // The same for a line split already; the base handles nothing. Handlers
    // pass tok on to their base class and to the handlers they own.
    virtual int ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion);

    // One row of a handler's command table.
    template <class T>
    struct Command {
        const char* szName;
        int nMinArgs;           // counted with the command name
        const char* szUsage;    // "USAGE: ...\n", or null when nMinArgs is 1
        void (T::*pfnHandler)(Tokenizer*, CTextOutDevice*);
    };

    // Result of looking a line up in one table.
    enum { DISPATCH_CONTINUE = -1, DISPATCH_STOP = 0, DISPATCH_HANDLED = 1 };

    // Runs the shared protocol for one table: in completion mode appends the
    // matching names and returns DISPATCH_CONTINUE; in execution mode returns
    // DISPATCH_STOP for a line without arguments, DISPATCH_HANDLED when a
    // command matched (run, or its usage written), else DISPATCH_CONTINUE.
    template <class T, int N>
    static int StaticDispatch(T* pSelf, const Command<T> (&aTable)[N], Tokenizer& tok, CTextOutDevice* pOut,
                              CTList<char*>* pCompletion) {
        for (int i = 0; i < N; ++i) {
            int r = StaticMatch(aTable[i].szName, aTable[i].nMinArgs, aTable[i].szUsage, tok, pOut, pCompletion);
            if (r == MATCH_RUN) {
                auto pfn = aTable[i].pfnHandler;
                (pSelf->*pfn)(&tok, pOut);
                return DISPATCH_HANDLED;
            }
            if (r == MATCH_USAGE) return DISPATCH_HANDLED;
            if (r == MATCH_STOP) return DISPATCH_STOP;
        }
        return DISPATCH_CONTINUE;
    }

    enum { MATCH_NONE = 0, MATCH_RUN = 1, MATCH_USAGE = 2, MATCH_STOP = 3 };
    // Looks one command up for a line (see StaticDispatch); writes the usage
    // text itself when there are too few arguments.
    static int StaticMatch(const char* szName, int nMinArgs, const char* szUsage, Tokenizer& tok,
                           CTextOutDevice* pOut, CTList<char*>* pCompletion);
};
