/*
 * Builds a hashed table of key-text pairs from a script and answers lookups in it. Both loaders
 * empty the table first, parse the input with a local CScript and pass it to Load, which reads the
 * top level as key, block, key, block and gives each pair to AddEntry. Entries own heap copies, so
 * nothing points into the script once it is gone. AddEntry and FindTextA must pick buckets the
 * same way, or stored keys would not be found.
 */
#include "engine/ui/Language.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/StringHash.h"
#include "engine/core/StringUtil.h"
#include "engine/fs/Script.h"

ENGINE_IMPLEMENT_CLASS(CLanguage, CResource)

CLanguage::CLanguage() { memset(m_apBuckets, 0, sizeof m_apBuckets); }

CLanguage::~CLanguage() { Exit(); }

int CLanguage::Init(CFileSystem* pFS, const char* szFileName, void* pParam) {
    (void)pParam;
    Exit();
    CScript script;
    if (!script.Init(pFS, szFileName, CScript::FORMAT_TEXT)) return 0;
    return Load(&script);
}

int CLanguage::InitFromMemory(const char* pText, unsigned nSize) {
    Exit();
    CScript script;
    if (!script.InitFromMemory(pText, nSize, CScript::FORMAT_TEXT)) return 0;
    return Load(&script);
}

void CLanguage::Exit() {
    for (int i = 0; i < NUM_BUCKETS; ++i) {
        Entry* p = m_apBuckets[i];
        while (p) {
            Entry* pNext = p->pNext;
            free(p->szKey);
            free(p->szText);
            delete p;
            p = pNext;
        }
        // A null head lets Exit run again, as the destructor does after a failed load.
        m_apBuckets[i] = nullptr;
    }
}

int CLanguage::Load(CScript* pScript) {
    CScript::Block file, text;
    pScript->GetInitialBlock(&file);
    char szKey[CScript::MAX_TOKEN];
    // A key without its block fails the whole table, so a half-loaded table
    // never hides which texts are missing.
    while (pScript->GetNextToken(szKey, sizeof szKey, &file)) {
        if (!pScript->GetNextBlock(&text, &file) || !AddEntry(szKey, text.pCur, text.pEnd)) {
            Exit();
            return 0;
        }
    }
    return 1;
}

int CLanguage::AddEntry(const char* szKey, const char* pText, const char* pTextEnd) {
    while (pText < pTextEnd && (*pText == ' ' || *pText == '\t' || *pText == '\r' || *pText == '\n')) ++pText;
    // An empty block gives length 0 and is stored as "", which FindTextA keeps apart from the null
    // for a missing key.
    size_t nLen = pText < pTextEnd ? static_cast<size_t>(pTextEnd - pText) : 0;
    // A line end right before the closing brace belongs to the layout, not
    // to the text.
    if (nLen >= 2 && pText[nLen - 2] == '\r') nLen -= 2;

    Entry* e = new (std::nothrow) Entry;
    if (!e) return 0;
    e->szKey = EngineStrDup(szKey);
    e->szText = static_cast<char*>(malloc(nLen + 1));
    if (!e->szKey || !e->szText) {
        free(e->szKey);
        free(e->szText);
        delete e;
        return 0;
    }
    memcpy(e->szText, pText, nLen);
    e->szText[nLen] = 0;
    // New entries go in front, so of two equal keys the later one is found; the earlier stays in
    // the chain until Exit frees it.
    Entry*& pHead = m_apBuckets[StringHashA(szKey) % NUM_BUCKETS];
    e->pNext = pHead;
    pHead = e;
    return 1;
}

const char* CLanguage::FindTextA(const char* szKey) const {
    if (!szKey) return nullptr;
    for (const Entry* p = m_apBuckets[StringHashA(szKey) % NUM_BUCKETS]; p; p = p->pNext)
        if (strcmp(p->szKey, szKey) == 0) return p->szText;
    return nullptr;
}
