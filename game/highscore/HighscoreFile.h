// File access of the highscore store, kept apart from its layout: reading the
// enciphered image from disk and telling a missing file from an unusable one.
// Writing goes through the file system's one safe path (WriteWholeFile).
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
};
