/*
 * Keeps variables in hash chains and key bindings in an array indexed by key code, and drives both
 * through a table of text commands. FindVar is the one lookup behind the getters and SetVarString.
 * Imported text is copied, cut into lines by RunLines and run through ExecuteTokens, whose
 * handlers end in the same SetVarString, SetBinding and RemoveBinding that direct callers use.
 * ExportText goes the other way and writes lines those handlers can read back. Key names are
 * translated by two function pointers shared by all CConfig objects, so they must be installed
 * before text with bind lines is run.
 */
#include "engine/core/Config.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "engine/core/StringHash.h"
#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"

CConfig::PFN_GETKEYCODE CConfig::ms_pfnGetKeyCode = nullptr;
CConfig::PFN_GETKEYNAME CConfig::ms_pfnGetKeyName = nullptr;

namespace {

// Numbers read the same whatever locale the program runs under.
float TextToFloat(const char* sz) {
    // Created on the first call and kept for the whole run. Under a locale with a decimal comma,
    // plain strtod would stop at the point and read "0.5" as 0.
    static locale_t s_cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    if (!sz) return 0.0f;
    if (s_cLocale) return static_cast<float>(strtod_l(sz, nullptr, s_cLocale));
    return static_cast<float>(strtod(sz, nullptr));
}

// Insertion and lookup must both take the bucket from here; a name hashed differently in one of
// them would never be found again.
inline unsigned int BucketOf(const char* szName) { return StringHashA(szName) % CConfig::VAR_BUCKETS; }

// Name comparison of the lookup path, ASCII letters without case: kept inline
// because it runs for every tuning value the game reads.
inline bool SameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca != cb) {
            // Setting bit 32 maps 'A' (65) to 'a' (97), but also makes '@' (64) equal to '`' (96),
            // so the letter test below is needed. It also stops at the end of the shorter name: a
            // terminator against a blank gives 32 on both sides, which is no letter.
            if ((ca | 32u) != (cb | 32u)) return false;
            unsigned char l = static_cast<unsigned char>(ca | 32u);
            if (l < 'a' || l > 'z') return false;
        } else if (!ca) {
            return true;
        }
    }
}

}  // namespace

// Bindings are stored by code, not by name, so installing another table changes how names are read
// and printed but leaves existing bindings alone.
void CConfig::StaticSetKeyNames(PFN_GETKEYCODE pfnCode, PFN_GETKEYNAME pfnName) {
    ms_pfnGetKeyCode = pfnCode;
    ms_pfnGetKeyName = pfnName;
}

// A missing table and an unknown name both come back as 0, which is why code 0 can never be bound.
unsigned char CConfig::StaticGetKeyCode(const char* szName) {
    return (ms_pfnGetKeyCode && szName) ? ms_pfnGetKeyCode(szName) : 0;
}

const char* CConfig::StaticGetKeyName(unsigned int nCode) {
    return ms_pfnGetKeyName ? ms_pfnGetKeyName(nCode) : nullptr;
}

// The arrays must start out null: FindVar follows a chain until null, and RemoveBinding frees
// whatever a non-null entry points to.
CConfig::CConfig() : m_bCrypt(0) {
    for (Var*& p : m_apVars) p = nullptr;
    for (Binding*& p : m_apBindings) p = nullptr;
}

CConfig::~CConfig() {
    OnCmdUnbindall(nullptr, nullptr);
    for (Var*& head : m_apVars) {
        while (head) {
            Var* v = head;
            // The head moves on before the record is deleted, because pNext is gone afterwards.
            head = v->pNext;
            free(v->szName);
            free(v->szValue);
            delete v;
        }
    }
}

CConfig::Var* CConfig::FindVar(const char* szName) const {
    if (!szName) return nullptr;
    for (Var* v = m_apVars[BucketOf(szName)]; v; v = v->pNext)
        if (SameName(v->szName, szName)) return v;
    return nullptr;
}

const CConfig::Var* CConfig::GetVar(const char* szName) const { return FindVar(szName); }

// Returns the number converted when the value was set, so frequent reads cost a lookup but no
// parsing.
float CConfig::GetVarFloat(const char* szName) const {
    const Var* v = FindVar(szName);
    return v ? v->fValue : 0.0f;
}

const char* CConfig::GetVarString(const char* szName) const {
    const Var* v = FindVar(szName);
    return v ? v->szValue : nullptr;
}

int CConfig::SetVarString(const char* szName, const char* szValue, unsigned int nFlags) {
    if (!szName) return 0;
    if (!szValue) szValue = "";
    Var* v = FindVar(szName);
    if (v) {
        // Applies to commands as well as direct calls: after "set a 1 r", a later "set a 2" leaves
        // a at 1.
        if (v->nFlags & FLAG_READONLY) return 0;
        // The copy comes before the free, so a failed allocation keeps the old value and szValue
        // may point into the variable's own current text.
        char* copy = EngineStrDup(szValue);
        if (!copy) return 0;
        free(v->szValue);
        v->szValue = copy;
        v->fValue = TextToFloat(copy);
        return 1;
    }
    v = new (std::nothrow) Var;
    if (!v) return 0;
    v->szName = EngineStrDup(szName);
    v->szValue = EngineStrDup(szValue);
    // Both copies are checked together; free accepts null, so whichever one succeeded is released.
    if (!v->szName || !v->szValue) {
        free(v->szName);
        free(v->szValue);
        delete v;
        return 0;
    }
    v->fValue = TextToFloat(v->szValue);
    v->nFlags = nFlags;
    unsigned int b = BucketOf(szName);
    // The record is linked only once complete, so a failure above leaves the table unchanged.
    v->pNext = m_apVars[b];
    m_apVars[b] = v;
    return 1;
}

// An unsigned char cannot exceed 255, so it always fits the 256 entries without a range check.
const char* CConfig::GetBinding(unsigned char nKey, int up) const {
    const Binding* b = m_apBindings[nKey];
    if (!b) return nullptr;
    return up ? b->szUp : b->szDown;
}

int CConfig::SetBinding(unsigned char nKey, const char* szDown, const char* szUp) {
    if (!nKey || !szDown) return 0;
    // Both new texts are copied before the old ones are released: on failure the old binding
    // survives, and the arguments may point into it.
    char* down = EngineStrDup(szDown);
    char* up = szUp ? EngineStrDup(szUp) : nullptr;
    if (!down || (szUp && !up)) {
        free(down);
        free(up);
        return 0;
    }
    Binding* b = m_apBindings[nKey];
    if (b) {
        free(b->szDown);
        free(b->szUp);
    } else {
        b = new (std::nothrow) Binding;
        if (!b) {
            free(down);
            free(up);
            return 0;
        }
        m_apBindings[nKey] = b;
    }
    b->szDown = down;
    b->szUp = up;
    return 1;
}

void CConfig::RemoveBinding(unsigned char nKey) {
    Binding* b = m_apBindings[nKey];
    if (!b) return;
    free(b->szDown);
    free(b->szUp);
    delete b;
    // Clearing the entry lets unbindall and the destructor pass over it later without freeing it
    // twice.
    m_apBindings[nKey] = nullptr;
}

int CConfig::ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) {
    // The minimum counts the command name itself: "bind x" has 2 words of the required 3, so the
    // usage text is written and the line still counts as handled.
    static const Command<CConfig> kCommands[] = {
        {"bind", 3, "USAGE: bind <key> <cmd down> [<cmd up>]\n", &CConfig::OnCmdBind},
        {"bindlist", 1, nullptr, &CConfig::OnCmdBindlist},
        {"unbind", 2, "USAGE: unbind <key>\n", &CConfig::OnCmdUnbind},
        {"unbindall", 1, nullptr, &CConfig::OnCmdUnbindall},
        {"get", 2, "USAGE: get <variable>\n", &CConfig::OnCmdGet},
        {"set", 3, "USAGE: set <variable> <value> [p,r]\n", &CConfig::OnCmdSet},
        {"varlist", 1, nullptr, &CConfig::OnCmdVarlist},
    };
    if (CCommandExec::ExecuteTokens(tok, pOut, pCompletion)) return 1;
    int r = StaticDispatch(this, kCommands, tok, pOut, pCompletion);
    // An empty line, an unknown command and completion mode all give 0, which lets the caller go
    // on to other handlers.
    return r == DISPATCH_HANDLED ? 1 : 0;
}

void CConfig::OnCmdBind(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut) {
    const char* szKey = pTok->GetArgument(1);
    unsigned char code = StaticGetKeyCode(szKey);
    if (!code) {
        if (pOut) pOut->Logf("Key \"%s\" not found.", szKey);
        return;
    }
    // The dispatcher has already ensured three words, so only the up command needs a count check.
    // Null means no up command, unlike an empty text.
    SetBinding(code, pTok->GetArgument(2), pTok->GetArgumentCount() >= 4 ? pTok->GetArgument(3) : nullptr);
}

void CConfig::OnCmdBindlist(CCommandExec::Tokenizer*, CTextOutDevice* pOut) {
    if (!pOut) return;
    for (int k = 0; k < KEY_CODES; ++k) {
        const Binding* b = m_apBindings[k];
        if (!b) continue;
        const char* name = StaticGetKeyName(static_cast<unsigned int>(k));
        pOut->Logf("%-12s: \"%s\"", name ? name : "", b->szDown);
        if (b->szUp)
            pOut->Logf(" \"%s\"\n", b->szUp);
        else
            pOut->Log("\n");
    }
}

void CConfig::OnCmdUnbind(CCommandExec::Tokenizer* pTok, CTextOutDevice*) {
    unsigned char code = StaticGetKeyCode(pTok->GetArgument(1));
    if (code) RemoveBinding(code);
}

// Uses neither argument, which lets the destructor call it with nulls.
void CConfig::OnCmdUnbindall(CCommandExec::Tokenizer*, CTextOutDevice*) {
    for (int k = 0; k < KEY_CODES; ++k) RemoveBinding(static_cast<unsigned char>(k));
}

void CConfig::OnCmdGet(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut) {
    if (!pOut) return;
    const char* szName = pTok->GetArgument(1);
    const char* szValue = GetVarString(szName);
    if (szValue)
        pOut->Logf("%s = %s\n", szName, szValue);
    else
        pOut->Logf("Variable %s not found.\n", szName);
}

void CConfig::OnCmdSet(CCommandExec::Tokenizer* pTok, CTextOutDevice*) {
    unsigned int flags = 0;
    if (pTok->GetArgumentCount() >= 4) {
        const char* f = pTok->GetArgument(3);
        // The letters may come in any order, and others are ignored. Without a third argument the
        // flags are 0, so a variable created that way is not exported.
        if (strchr(f, 'p')) flags |= FLAG_PERSISTENT;
        if (strchr(f, 'r')) flags |= FLAG_READONLY;
    }
    SetVarString(pTok->GetArgument(1), pTok->GetArgument(2), flags);
}

void CConfig::OnCmdVarlist(CCommandExec::Tokenizer*, CTextOutDevice* pOut) {
    if (!pOut) return;
    for (const Var* head : m_apVars)
        for (const Var* v = head; v; v = v->pNext) pOut->Logf("%s = %s\n", v->szName, v->szValue);
}

// Works in place and overwrites line ends, so pText must be writable and have one byte beyond
// nSize: a last line without a line break gets its terminator there.
void CConfig::RunLines(char* pText, size_t nSize, CTextOutDevice* pOut) {
    size_t pos = 0;
    while (pos < nSize) {
        size_t start = pos;
        // Lines end at CR LF, CR or LF: files saved by any editor read the same.
        while (pos < nSize && pText[pos] != '\r' && pText[pos] != '\n') ++pos;
        size_t end = pos;
        if (pos < nSize) {
            // CR LF is taken as one line end; pos then stands at the next line before the
            // terminator goes in at end.
            if (pText[pos] == '\r' && pos + 1 < nSize && pText[pos + 1] == '\n') ++pos;
            ++pos;
        }
        pText[end] = 0;
        char* line = pText + start;
        while (*line == ' ' || *line == '\t') ++line;
        if (!*line || (line[0] == '/' && line[1] == '/')) continue;
        // Cut the line after MAX_LINE_WORDS words (the separators are those of
        // the tokenizer); the commands never look further.
        int words = 0;
        for (char* p = line; *p;) {
            while (*p == ' ' || *p == '\t' || *p == '\n') ++p;
            if (!*p) break;
            // Word 17 is cut off at its first character, so the tokenizer sees at most 16.
            if (++words > MAX_LINE_WORDS) {
                *p = 0;
                break;
            }
            while (*p && *p != ' ' && *p != '\t' && *p != '\n') ++p;
        }
        Tokenizer tok(line);
        // The qualified call bypasses virtual dispatch: imported lines reach only the
        // configuration commands, even if a derived class overrides ExecuteTokens.
        CConfig::ExecuteTokens(tok, pOut, nullptr);
    }
}

// The result tells whether the text was run, not whether its commands succeeded; an unknown
// command or a refused set still gives 1.
int CConfig::ImportMemory(const char* pData, size_t nSize, CTextOutDevice* pOut) {
    if (!pData || !nSize) return 1;
    if (nSize > MAX_FILE_SIZE) {
        if (pOut) pOut->Logf(CTextOutDevice::LEVEL_ERROR, "Configuration text too large (%zu bytes).\n", nSize);
        return 0;
    }
    char* text = static_cast<char*>(malloc(nSize + 1));
    if (!text) return 0;
    memcpy(text, pData, nSize);
    text[nSize] = 0;
    RunLines(text, nSize, pOut);
    free(text);
    return 1;
}

namespace {

int CompareVarNames(const void* a, const void* b) {
    // qsort passes pointers to the array elements, which are themselves pointers, hence the double
    // indirection.
    const CConfig::Var* va = *static_cast<const CConfig::Var* const*>(a);
    const CConfig::Var* vb = *static_cast<const CConfig::Var* const*>(b);
    return strcmp(va->szName, vb->szName);
}

// Appends the characters without a terminator, so the array's count is exactly the text length.
bool AppendText(CTArray<char>& a, const char* sz) {
    size_t n = strlen(sz);
    if (n > static_cast<size_t>(0x7FFFFFFF - a.GetCount())) return false;
    int first = a.GetCount();
    int needed = first + static_cast<int>(n);
    // Doubling keeps a large export linear; the array's own step may be small.
    if (needed > a.GetCapacity()) {
        // With capacity 64, 60 characters held and 10 to add, needed is 70 and 128 is reserved.
        // The test before doubling keeps the product within int range.
        int cap = a.GetCapacity() < 0x3FFFFFFF ? a.GetCapacity() * 2 : 0x7FFFFFFF;
        if (!a.Reserve(cap > needed ? cap : needed)) return false;
    }
    if (a.AppendCount(static_cast<int>(n)) < 0) return false;
    memcpy(a.GetData() + first, sz, n);
    return true;
}

}  // namespace

int CConfig::ExportText(CTArray<char>& aOut) const {
    aOut.RemoveAll();
    CTArray<const Var*> vars(64);
    for (const Var* head : m_apVars)
        for (const Var* v = head; v; v = v->pNext)
            if (v->nFlags & FLAG_PERSISTENT)
                if (vars.Append(v) < 0) return 0;
    if (vars.GetCount() > 1) qsort(vars.GetData(), static_cast<size_t>(vars.GetCount()), sizeof(const Var*), CompareVarNames);

    // Put first so that importing the text drops existing bindings before the exported ones are
    // added.
    bool ok = AppendText(aOut, "unbindall\r\n\r\n");
    for (int i = 0; ok && i < vars.GetCount(); ++i)
        ok = AppendText(aOut, "set ") && AppendText(aOut, vars[i]->szName) && AppendText(aOut, " ") &&
             AppendText(aOut, vars[i]->szValue) &&
             AppendText(aOut, (vars[i]->nFlags & FLAG_READONLY) ? " pr\r\n" : " p\r\n");
    ok = ok && AppendText(aOut, "\r\n");
    for (int k = 0; ok && k < KEY_CODES; ++k) {
        const Binding* b = m_apBindings[k];
        if (!b) continue;
        const char* name = StaticGetKeyName(static_cast<unsigned int>(k));
        // A key without a name cannot be written as a bind line, so its binding is left out.
        if (!name) continue;
        ok = AppendText(aOut, "bind ") && AppendText(aOut, name) && AppendText(aOut, " ") &&
             AppendText(aOut, b->szDown) && AppendText(aOut, " ");
        if (ok && b->szUp) ok = AppendText(aOut, b->szUp) && AppendText(aOut, " ");
        ok = ok && AppendText(aOut, "\r\n");
    }
    // A failure part way leaves an empty array, never half a configuration.
    if (!ok) aOut.RemoveAll();
    return ok ? 1 : 0;
}

float CConfig::GetVarSeconds(const char* szName, float fMax) const {
    return StaticClampSeconds(GetVarFloat(szName), fMax);
}

float CConfig::StaticClampSeconds(float f, float fMax) {
    // NaN compares false everywhere: it ends as 0, as do negative times.
    if (!(f > 0.0f)) return 0.0f;
    // An infinite f fails the comparison and gives fMax; with fMax 5, 3 stays 3 and 7 becomes 5.
    return f < fMax ? f : fMax;
}

int CConfig::StaticIsConfigText(const char* pData, size_t nSize) {
    static const char* const s_aszCommands[] = {"bind", "bindlist", "unbind", "unbindall", "get", "set", "varlist"};
    if (!pData || !nSize) return 1;
    if (memchr(pData, 0, nSize)) return 0;
    int bContent = 0;
    size_t pos = 0;
    while (pos < nSize) {
        // Skips line breaks too, so blank lines never count as content.
        while (pos < nSize && (pData[pos] == ' ' || pData[pos] == '\t' || pData[pos] == '\r' || pData[pos] == '\n'))
            ++pos;
        size_t start = pos;
        while (pos < nSize && pData[pos] != '\r' && pData[pos] != '\n') ++pos;
        if (start == pos || (pos - start >= 2 && pData[start] == '/' && pData[start + 1] == '/')) continue;
        bContent = 1;
        size_t word = start;
        while (word < pos && pData[word] != ' ' && pData[word] != '\t') ++word;
        for (const char* sz : s_aszCommands) {
            size_t n = strlen(sz);
            // The lengths must agree as well, so "settings" does not pass for "set". One matching
            // line is enough: "hello" alone is refused, "hello" followed by "set a 1" is accepted.
            if (word - start == n && EngineStrNICmp(pData + start, sz, n) == 0) return 1;
        }
    }
    return !bContent;
}
