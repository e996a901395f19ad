// User interface resources: language tables and menu scripts, both read with
// the script reader (CScript) and shared through the resource cache.
//
// CLanguage: a ".lng" table of key-text pairs. Each entry is a key word
// followed by a brace block holding the text, taken literally (comments,
// parentheses, line ends and balanced braces inside stay part of it). Blanks
// and line ends right after "{" are dropped, and a line end right before "}"
// is dropped. Lookups hash the key (StringHashA, 4096 buckets) and compare it
// case-sensitively. Read-only after loading; main thread only.
#pragma once

#include "engine/core/Resource.h"

class CScript;

class CLanguage : public CResource {
    ENGINE_DECLARE_CLASS(CLanguage)

public:
    enum { NUM_BUCKETS = 4096 };

    struct Entry {
        char* szKey;   // heap copy
        char* szText;  // heap copy
        Entry* pNext;
    };

    CLanguage();
    ~CLanguage() override;

    // The text of the key, or null when the table has none (or szKey is null).
    // Valid while the resource lives.
    const char* FindTextA(const char* szKey) const;

    // Loads a table from text in memory (not NUL-terminated, copied) instead
    // of a file, for objects made with StaticConstructObject. 1 on success;
    // on failure the table is empty.
    int InitFromMemory(const char* pText, unsigned nSize);

protected:
    // Loads szFileName through pFS; pParam is not used. 1 on success.
    int Init(CFileSystem* pFS, const char* szFileName, void* pParam) override;
    // Frees every entry and empties the buckets.
    void Exit() override;

private:
    int Load(CScript* pScript);
    int AddEntry(const char* szKey, const char* pText, const char* pTextEnd);

    Entry* m_apBuckets[NUM_BUCKETS];
};
