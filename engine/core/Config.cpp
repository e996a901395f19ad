#include "engine/core/Config.h"

#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <locale.h>

#include "engine/core/StringHash.h"
#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"
#include "engine/fs/FileSystem.h"

CConfig::PFN_GETKEYCODE CConfig::ms_pfnGetKeyCode = nullptr;
CConfig::PFN_GETKEYNAME CConfig::ms_pfnGetKeyName = nullptr;

namespace {

// Numbers read the same whatever locale the program runs under.
float TextToFloat(const char* sz) {
    static locale_t s_cLocale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    if (!sz) return 0.0f;
    if (s_cLocale) return static_cast<float>(strtod_l(sz, nullptr, s_cLocale));
    return static_cast<float>(strtod(sz, nullptr));
}

inline unsigned int BucketOf(const char* szName) { return StringHashA(szName) % CConfig::VAR_BUCKETS; }

// Name comparison of the lookup path, ASCII letters without case: kept inline
// because it runs for every tuning value the game reads.
inline bool SameName(const char* a, const char* b) {
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca != cb) {
            if ((ca | 32u) != (cb | 32u)) return false;
            unsigned char l = static_cast<unsigned char>(ca | 32u);
            if (l < 'a' || l > 'z') return false;
        } else if (!ca) {
            return true;
        }
    }
}

}  // namespace

void CConfig::StaticSetKeyNames(PFN_GETKEYCODE pfnCode, PFN_GETKEYNAME pfnName) {
    ms_pfnGetKeyCode = pfnCode;
    ms_pfnGetKeyName = pfnName;
}

unsigned char CConfig::StaticGetKeyCode(const char* szName) {
    return (ms_pfnGetKeyCode && szName) ? ms_pfnGetKeyCode(szName) : 0;
}

const char* CConfig::StaticGetKeyName(unsigned int nCode) {
    return ms_pfnGetKeyName ? ms_pfnGetKeyName(nCode) : nullptr;
}

CConfig::CConfig() : m_bCrypt(0) {
    for (Var*& p : m_apVars) p = nullptr;
    for (Binding*& p : m_apBindings) p = nullptr;
}

CConfig::~CConfig() {
    OnCmdUnbindall(nullptr, nullptr);
    for (Var*& head : m_apVars) {
        while (head) {
            Var* v = head;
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
        if (v->nFlags == FLAG_READONLY) return 0;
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
    if (!v->szName || !v->szValue) {
        free(v->szName);
        free(v->szValue);
        delete v;
        return 0;
    }
    v->fValue = TextToFloat(v->szValue);
    v->nFlags = nFlags;
    unsigned int b = BucketOf(szName);
    v->pNext = m_apVars[b];
    m_apVars[b] = v;
    return 1;
}

const char* CConfig::GetBinding(unsigned char nKey, int up) const {
    const Binding* b = m_apBindings[nKey];
    if (!b) return nullptr;
    return up ? b->szUp : b->szDown;
}

int CConfig::SetBinding(unsigned char nKey, const char* szDown, const char* szUp) {
    if (!nKey || !szDown) return 0;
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
    m_apBindings[nKey] = nullptr;
}

int CConfig::ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) {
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
    return r == DISPATCH_HANDLED ? 1 : 0;
}

void CConfig::OnCmdBind(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut) {
    const char* szKey = pTok->GetArgument(1);
    unsigned char code = StaticGetKeyCode(szKey);
    if (!code) {
        if (pOut) pOut->Logf("Key \"%s\" not found.", szKey);
        return;
    }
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

void CConfig::RunLines(char* pText, size_t nSize, CTextOutDevice* pOut) {
    size_t pos = 0;
    while (pos < nSize) {
        size_t start = pos;
        while (pos < nSize && pText[pos] != '\r') ++pos;
        size_t end = pos;
        if (pos < nSize) {
            ++pos;  // the CR
            // Only an LF is the second half of a line end; anything else
            // already belongs to the next line.
            if (pos < nSize && pText[pos] == '\n') ++pos;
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
            if (++words > MAX_LINE_WORDS) {
                *p = 0;
                break;
            }
            while (*p && *p != ' ' && *p != '\t' && *p != '\n') ++p;
        }
        Tokenizer tok(line);
        CConfig::ExecuteTokens(tok, pOut, nullptr);
    }
}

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
    const CConfig::Var* va = *static_cast<const CConfig::Var* const*>(a);
    const CConfig::Var* vb = *static_cast<const CConfig::Var* const*>(b);
    return strcmp(va->szName, vb->szName);
}

bool AppendText(CTArray<char>& a, const char* sz) {
    size_t n = strlen(sz);
    if (n > static_cast<size_t>(0x7FFFFFFF - a.GetCount())) return false;
    int first = a.GetCount();
    int needed = first + static_cast<int>(n);
    // Doubling keeps a large export linear; the array's own step may be small.
    if (needed > a.GetCapacity()) {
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

    bool ok = AppendText(aOut, "unbindall\r\n\r\n");
    for (int i = 0; ok && i < vars.GetCount(); ++i)
        ok = AppendText(aOut, "set ") && AppendText(aOut, vars[i]->szName) && AppendText(aOut, " ") &&
             AppendText(aOut, vars[i]->szValue) && AppendText(aOut, " p\r\n");
    ok = ok && AppendText(aOut, "\r\n");
    for (int k = 0; ok && k < KEY_CODES; ++k) {
        const Binding* b = m_apBindings[k];
        if (!b) continue;
        const char* name = StaticGetKeyName(static_cast<unsigned int>(k));
        if (!name) continue;
        ok = AppendText(aOut, "bind ") && AppendText(aOut, name) && AppendText(aOut, " ") &&
             AppendText(aOut, b->szDown) && AppendText(aOut, " ");
        if (ok && b->szUp) ok = AppendText(aOut, b->szUp) && AppendText(aOut, " ");
        ok = ok && AppendText(aOut, "\r\n");
    }
    if (!ok) aOut.RemoveAll();
    return ok ? 1 : 0;
}

int CConfig::Import(CFileSystem* pFS, const char* szFile, CTextOutDevice* pOut) {
    CFileSystem::FileHandle* f =
        (pFS && szFile) ? pFS->OpenFile(szFile, CFileSystem::GENERIC_READ, CFileSystem::FLAG_ALL) : nullptr;
    if (!f) {
        if (pOut) pOut->Logf("File \"%s\" not found.\n", szFile ? szFile : "");
        return 0;
    }
    m_bCrypt = pFS->IsFileCrypt(f) ? 1 : 0;
    unsigned int size = pFS->GetFileSize(f);
    if (size > MAX_FILE_SIZE) {
        if (pOut) pOut->Logf(CTextOutDevice::LEVEL_ERROR, "Configuration \"%s\" too large (%u bytes).\n", szFile, size);
        pFS->CloseFile(f);
        return 0;
    }
    char* text = static_cast<char*>(malloc(size_t(size) + 1));
    if (!text) {
        pFS->CloseFile(f);
        return 0;
    }
    // A short read (a damaged archive entry) runs what could be read.
    unsigned int got = size ? pFS->ReadFile(f, text, size) : 0;
    if (got > size) got = size;
    text[got] = 0;
    pFS->CloseFile(f);
    RunLines(text, got, pOut);
    free(text);
    return 1;
}

namespace {

// Reads the file back through the file system and compares it with what was
// meant to be written: catches a short write, a full disk or a failed last
// enciphered block, none of which CloseFile reports.
bool VerifyWritten(CFileSystem* pFS, const char* szName, unsigned int nFlags, const CTArray<char>& aText) {
    CFileSystem::FileHandle* f = pFS->OpenFile(szName, CFileSystem::GENERIC_READ, nFlags);
    if (!f) return false;
    unsigned int size = pFS->GetFileSize(f);
    bool ok = size == static_cast<unsigned int>(aText.GetCount());
    if (ok && size) {
        char* buf = static_cast<char*>(malloc(size));
        ok = buf && pFS->ReadFile(f, buf, size) == size && memcmp(buf, aText.GetData(), size) == 0;
        free(buf);
    }
    pFS->CloseFile(f);
    return ok;
}

// Pushes the file's blocks to the disk so that the rename cannot leave an
// empty file behind after a crash.
void SyncFile(const char* szPath) {
    int fd = open(szPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

void SyncParentDir(const char* szPath) {
    const char* slash = strrchr(szPath, '/');
    std::string dir = slash ? std::string(szPath, size_t(slash - szPath)) : std::string(".");
    if (dir.empty()) dir = "/";
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Where the file system puts a disk file: names may use "\\", and relative
// names are taken from the base directory, which Init made the current one.
std::string DiskPath(CFileSystem* pFS, const char* szName) {
    std::string n(szName);
    for (char& ch : n)
        if (ch == '\\') ch = '/';
    if (!n.empty() && n[0] == '/') return n;
    char base[4096];
    if (pFS->GetBaseDir(base, sizeof base) && base[0] == '/') return std::string(base) + "/" + n;
    if (char* cwd = getcwd(nullptr, 0)) {
        std::string full = std::string(cwd) + "/" + n;
        free(cwd);
        return full;
    }
    return n;
}

}  // namespace

int CConfig::Export(CFileSystem* pFS, const char* szFile) {
    if (!pFS || !szFile || !*szFile) return 0;
    CTArray<char> text(4096);
    if (!ExportText(text)) return 0;

    // The new text goes to a file beside the old one, which is replaced only
    // once the new one is complete and on disk: a crash or a full disk on
    // the way leaves the player's settings as they were.
    std::string tmp = std::string(szFile) + ".tmp";
    unsigned int form = m_bCrypt ? CFileSystem::FLAG_CRYPT : CFileSystem::FLAG_PLAIN;
    unsigned int where = CFileSystem::FLAG_DISK | CFileSystem::FLAG_ZIP | CFileSystem::FLAG_FARC;
    CFileSystem::FileHandle* f = pFS->OpenFile(tmp.c_str(), CFileSystem::GENERIC_WRITE, where | form);
    if (!f) return 0;
    unsigned int n = static_cast<unsigned int>(text.GetCount());
    bool ok = pFS->WriteFile(f, text.GetData(), n) == n;
    pFS->CloseFile(f);
    ok = ok && VerifyWritten(pFS, tmp.c_str(), CFileSystem::FLAG_DISK | form, text);
    std::string tmpPath = DiskPath(pFS, tmp.c_str()), filePath = DiskPath(pFS, szFile);
    if (ok) {
        SyncFile(tmpPath.c_str());
        ok = rename(tmpPath.c_str(), filePath.c_str()) == 0;
    }
    if (!ok) {
        unlink(tmpPath.c_str());
        return 0;
    }
    SyncParentDir(filePath.c_str());
    return 1;
}
