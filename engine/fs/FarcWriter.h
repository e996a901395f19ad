// CFarcWriter: packs files into a FARC archive (format in FarcFormat.h), each
// entry deflated with zlib at level 9. Entries are written in byte order of
// their paths, directories likewise, so the same input gives the same bytes.
// Used by the farc tool and by tests that need an archive.
#pragma once

#include <cstddef>

#include "engine/core/TArray.h"

class CFarcWriter {
public:
    CFarcWriter();
    ~CFarcWriter();
    CFarcWriter(const CFarcWriter&) = delete;
    CFarcWriter& operator=(const CFarcWriter&) = delete;

    // Adds a file under szPath ("/" separated, relative; see
    // CFarcFormat::StaticIsStorablePath). The data is copied. 0 for a path that
    // cannot be stored, one that is already taken (compared without case, as
    // lookups are), a file where a directory is or the reverse, or data over
    // 4 GB.
    int AddFile(const char* szPath, const void* pData, size_t nSize);
    // Adds an (empty) directory; parents are added as needed. 0 as for AddFile.
    int AddDirectory(const char* szPath);

    // The whole archive. 0 when it would not fit the format's 32-bit offsets
    // or memory runs out.
    int Write(CTArray<unsigned char>& aOut) const;
    // Writes the archive to szFile (created or replaced). 0 on failure.
    int WriteFile(const char* szFile) const;

    int GetFileCount() const { return m_aFiles.GetCount(); }
    void Clear();

private:
    struct File {
        char* szPath;
        unsigned char* pData;
        size_t nSize;
    };
    int IsTaken(const char* szPath, int bAsFile) const;
    int AddParents(const char* szPath);

    CTArray<File> m_aFiles;
    CTArray<char*> m_aszDirs;
};
