#include "game/highscore/HighscoreFile.h"

#include "engine/fs/FileSystem.h"

namespace {

const unsigned int kFlags = CFileSystem::FLAG_DISK_CRYPT;

}  // namespace

int CHighscoreFile::Read(CFileSystem* pFS, const char* szName, unsigned char* pBuf, size_t nSize) {
    if (!pFS || !szName) return READ_MISSING;
    if (pFS->GetDiskType(szName) != CFileSystem::DISK_FILE) return READ_MISSING;
    CFileSystem::FileHandle* f = pFS->OpenFile(szName, CFileSystem::GENERIC_READ, kFlags);
    if (!f) return READ_BAD;  // plain, or enciphered with another key
    int nResult = READ_BAD;
    if (pFS->GetFileSize(f) == nSize && pFS->ReadFile(f, pBuf, static_cast<unsigned int>(nSize)) == nSize)
        nResult = READ_OK;
    pFS->CloseFile(f);
    return nResult;
}
