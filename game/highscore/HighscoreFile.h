// File access of the highscore store, kept apart from its layout: reading the
// enciphered image from disk, replacing it without ever truncating the old
// file first, and keeping a copy of a file that could not be used.
#pragma once

#include <cstddef>

class CFileSystem;

class CHighscoreFile {
public:
    enum { READ_MISSING = 0, READ_OK = 1, READ_BAD = 2 };

    // Reads szName (disk only, enciphered form only) into pBuf. READ_OK when
    // the file's plain content is exactly nSize bytes and all of them were
    // read; READ_MISSING when there is no such file on disk; READ_BAD when a
    // file is there but unusable (plain, another key, other length, short read).
    static int Read(CFileSystem* pFS, const char* szName, unsigned char* pBuf, size_t nSize);

    // Writes pData enciphered to "<name>.tmp", reads it back through the
    // cipher layer and compares, syncs it to the disk and renames it over
    // szName. 1 on success; on failure the temporary file is removed and
    // szName is untouched.
    static int WriteReplacing(CFileSystem* pFS, const char* szName, const unsigned char* pData, size_t nSize);

    // Copies the raw bytes of szName (relative to the current directory, the
    // file system's base) to the first free name of "<name><suffix>",
    // "<name><suffix>-2", ... (up to MAX_COPIES), unless one of them already
    // holds the same bytes. The name used goes to szCopy. 1 when a copy
    // exists afterwards.
    static int CopyAside(const char* szName, const char* szSuffix, char* szCopy, size_t nCopySize);

    enum { MAX_COPIES = 20 };
};
