// Configuration: named text variables and key bindings.
//
// Variables live in 4096 hash buckets (StringHashA of the name exactly as
// given, so the bucket is case-sensitive; names inside a bucket compare
// without regard to ASCII case). A variable is created on its first set and
// lives as long as the configuration; it keeps the flags it was created with.
// Values are always text; fValue is the number the text reads as (0 for a
// word that is no number). Lookups allocate nothing.
//
// Bindings map a one-byte key code to a down command and an optional up
// command. Key names come from the input device's name table, installed with
// StaticSetKeyNames (CApplication::Run installs CInputDevice's before it
// reads the user's file); without a table no name is a key.
//
// Configuration files are lists of configuration commands (bind, bindlist,
// unbind, unbindall, get, set, varlist), one per line. This class only takes
// text in (ImportMemory) and gives text out (ExportText); reading and writing
// the files is CConfigFile's (engine/fs). Main thread only; nothing is locked.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/CommandExec.h"

class CTextOutDevice;

class CConfig : public CCommandExec {
public:
    enum { VAR_BUCKETS = 4096, KEY_CODES = 256 };
    enum : unsigned int { FLAG_READONLY = 1, FLAG_PERSISTENT = 2 };
    // Configuration files larger than this are refused (bytes).
    enum : size_t { MAX_FILE_SIZE = 16u * 1024u * 1024u };
    // Only this many words of a file's line reach the commands: none of them
    // reads more than four, and it keeps a huge LF-only file cheap.
    enum { MAX_LINE_WORDS = 16 };

    struct Var {
        char* szName;        // as first set (heap copy)
        char* szValue;       // current value (heap copy)
        float fValue;        // szValue read as a number when it was set
        unsigned int nFlags; // FLAG_READONLY, FLAG_PERSISTENT
        Var* pNext;          // next in the same bucket
    };

    struct Binding {
        char* szDown;  // heap copy
        char* szUp;    // heap copy or null
    };

    typedef unsigned char (*PFN_GETKEYCODE)(const char* szName);   // 0 = no key
    typedef const char* (*PFN_GETKEYNAME)(unsigned int nCode);     // null = no name
    // Installs the key-name table used by bind, unbind, bindlist and Export.
    static void StaticSetKeyNames(PFN_GETKEYCODE pfnCode, PFN_GETKEYNAME pfnName);
    static int StaticHasKeyNames() { return ms_pfnGetKeyCode && ms_pfnGetKeyName; }
    static unsigned char StaticGetKeyCode(const char* szName);
    static const char* StaticGetKeyName(unsigned int nCode);

    CConfig();
    ~CConfig() override;
    CConfig(const CConfig&) = delete;
    CConfig& operator=(const CConfig&) = delete;

    // fValue of the variable, 0 when there is none.
    float GetVarFloat(const char* szName) const;
    // Value of the variable, null when there is none; valid until it is set again.
    const char* GetVarString(const char* szName) const;
    // The variable's record, null when there is none.
    const Var* GetVar(const char* szName) const;
    // Sets or creates a variable (value copied). A variable whose flags are
    // FLAG_READONLY (alone or with FLAG_PERSISTENT) refuses the change
    // (result 0); an existing variable keeps its flags. 1 on success.
    int SetVarString(const char* szName, const char* szValue, unsigned int nFlags);

    // Down (up == 0) or up command of a key code; null when there is none.
    const char* GetBinding(unsigned char nKey, int up) const;
    // Replaces the key's binding; szUp may be null. 0 for key code 0 or no down command.
    int SetBinding(unsigned char nKey, const char* szDown, const char* szUp);
    void RemoveBinding(unsigned char nKey);

    // Runs configuration text from memory (need not be terminated); a line
    // ends at CR LF, CR or LF. 1, or 0 for text over MAX_FILE_SIZE.
    int ImportMemory(const char* pData, size_t nSize, CTextOutDevice* pOut);
    // 0 when the text cannot be a configuration file: it holds a NUL byte,
    // or it has lines but none of them is a configuration command. Empty or
    // comment-only text is fine.
    static int StaticIsConfigText(const char* pData, size_t nSize);
    // The persistent variables and all bindings as configuration text (CR LF
    // lines, variables sorted by name, flags "p" or "pr"); 0 when out of memory.
    int ExportText(CTArray<char>& aOut) const;

    // 1 when the user's file was enciphered, so that it is written back so
    // (CConfigFile sets it on import).
    int IsCrypt() const { return m_bCrypt; }
    void SetCrypt(int bCrypt) { m_bCrypt = bCrypt ? 1 : 0; }

    // A time value of the data in seconds, clamped to [0, fMax]: a missing,
    // negative or NaN value gives 0, a huge or infinite one fMax.
    float GetVarSeconds(const char* szName, float fMax) const;
    // A time value from the data made safe: NaN and negatives give 0, above fMax gives fMax.
    static float StaticClampSeconds(float f, float fMax);

    int ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) override;

    void OnCmdBind(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);
    void OnCmdBindlist(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);
    void OnCmdUnbind(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);
    // Both may be null.
    void OnCmdUnbindall(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);
    void OnCmdGet(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);
    void OnCmdSet(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);
    void OnCmdVarlist(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);

private:
    Var* FindVar(const char* szName) const;
    void RunLines(char* pText, size_t nSize, CTextOutDevice* pOut);

    Var* m_apVars[VAR_BUCKETS];
    Binding* m_apBindings[KEY_CODES];
    int m_bCrypt;

    static PFN_GETKEYCODE ms_pfnGetKeyCode;
    static PFN_GETKEYNAME ms_pfnGetKeyName;
};
