// CFileSystem: replacing whole files on disk and keeping copies of damaged ones.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/core/TextOutDevice.h"
#include "engine/fs/Cipher.h"
#include "engine/fs/FileSystem.h"
#include "engine/fs/SafeWrite.h"

namespace {

// The enciphered file in memory, exactly as the cipher layer of OpenFile
// writes it: the magic, the key transformed as one block, then the content
// in independent blocks.
bool BuildCryptImage(const unsigned char* pData, unsigned int nSize, std::vector<unsigned char>& aOut) {
    const char* szKey = CCipher::StaticGetKey();
    unsigned int nKey = static_cast<unsigned int>(strlen(szKey));
    try {
        // The cipher works in place, so the image is exactly magic, key and content long. A failed
        // allocation becomes false here, which WriteWholeFile reports as ENOMEM.
        aOut.resize(size_t(CCipher::MAGIC_SIZE) + nKey + nSize);
    } catch (...) {
        return false;
    }
    unsigned char* p = aOut.data();
    memcpy(p, CCipher::ms_abMagic, CCipher::MAGIC_SIZE);
    memcpy(p + CCipher::MAGIC_SIZE, szKey, nKey);
    // The copy of the key in the image is enciphered, while szKey itself stays readable for the
    // content blocks below.
    CCipher::StaticEncipher(p + CCipher::MAGIC_SIZE, nKey, szKey, nKey);
    p += CCipher::MAGIC_SIZE + nKey;
    // An empty file may come with a null pData, so nothing is copied then and the image ends after
    // the key.
    if (nSize) memcpy(p, pData, nSize);
    for (unsigned int at = 0; at < nSize; at += CCipher::BLOCK_SIZE) {
        // Only the last block may be short. With 32768-byte blocks, 70000 bytes are enciphered at
        // 0, 32768 and 65536, the last one 4464 bytes long.
        unsigned int n = nSize - at < CCipher::BLOCK_SIZE ? nSize - at : CCipher::BLOCK_SIZE;
        CCipher::StaticEncipher(p + at, n, szKey, nKey);
    }
    return true;
}

// A file that cannot be opened counts as different, so CopyAside moves on to the next name.
int SameBytes(const char* szA, const char* szB) {
    FILE* a = fopen(szA, "rb");
    if (!a) return 0;
    FILE* b = fopen(szB, "rb");
    if (!b) {
        fclose(a);
        return 0;
    }
    int same = 1;
    unsigned char bufA[4096], bufB[4096];
    for (;;) {
        size_t na = fread(bufA, 1, sizeof(bufA), a);
        size_t nb = fread(bufB, 1, sizeof(bufB), b);
        // Counts are compared first, so memcmp sees only bytes that both reads delivered. Files of
        // 4096 and 5000 bytes match in the first round and differ in the second, 0 against 904.
        if (na != nb || memcmp(bufA, bufB, na) != 0) {
            same = 0;
            break;
        }
        if (na == 0) break;
    }
    // A read error is not an end: it never makes two files the same.
    if (ferror(a) || ferror(b)) same = 0;
    fclose(a);
    fclose(b);
    return same;
}

}  // namespace

int CFileSystem::WriteWholeFile(const char* szName, unsigned int nFlags, const void* pData, unsigned int nSize) {
    m_nLastWriteError = 0;
    // Null data is accepted only with size 0, which writes an empty file. A name that ResolvePath
    // turns down ends as EINVAL too.
    char* path = szName && *szName && (pData || !nSize) ? ResolvePath(szName) : nullptr;
    if (!path) {
        m_nLastWriteError = EINVAL;
        return 0;
    }
    int ok;
    if (nFlags & FLAG_CRYPT) {
        std::vector<unsigned char> image;
        if (!BuildCryptImage(static_cast<const unsigned char*>(pData), nSize, image)) {
            free(path);
            m_nLastWriteError = ENOMEM;
            return 0;
        }
        ok = CSafeWrite::StaticReplaceFile(path, image.data(), image.size(), m_pLog, &m_nLastWriteError);
    } else {
        ok = CSafeWrite::StaticReplaceFile(path, pData, nSize, m_pLog, &m_nLastWriteError);
    }
    free(path);
    return ok;
}

int CFileSystem::GetDiskType(const char* szName) {
    char* path = szName && *szName ? ResolvePath(szName) : nullptr;
    if (!path) return DISK_NONE;
    struct stat st;
    // stat follows links, so a link whose target is missing gives DISK_NONE.
    int r = stat(path, &st) != 0 ? DISK_NONE : S_ISREG(st.st_mode) ? DISK_FILE : DISK_OTHER;
    free(path);
    return r;
}

int CFileSystem::CopyAsideTo(const char* szFrom, const char* szTo) {
    FILE* in = fopen(szFrom, "rb");
    if (!in) return 0;
    // "x": a copy made earlier is never overwritten.
    FILE* out = fopen(szTo, "wbx");
    if (!out) {
        fclose(in);
        return 0;
    }
    unsigned char buf[4096];
    int ok = 1;
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), in)) > 0)
        if (fwrite(buf, 1, n, out) != n) {
            ok = 0;
            break;
        }
    // fread returns 0 both at the end and on an error; only ferror tells a complete copy from a
    // cut one.
    if (ferror(in)) ok = 0;
    fclose(in);
    // fclose writes out what is still buffered, so a full disk may show up only here.
    if (fclose(out) != 0) ok = 0;
    if (!ok) remove(szTo);
    return ok;
}

int CFileSystem::CopyAside(const char* szName, const char* szSuffix, char* szCopy, unsigned int nCopySize) {
    if (!szName || !szSuffix || !szCopy || nCopySize == 0) return 0;
    szCopy[0] = 0;
    // Only a regular file is copied: reading a FIFO would wait for ever.
    if (GetDiskType(szName) != DISK_FILE) return 0;
    char* path = ResolvePath(szName);
    if (!path) return 0;
    int done = 0;
    for (int i = 1; i <= MAX_COPIES && !done; ++i) {
        char szTry[4096];
        int n = i == 1 ? snprintf(szTry, sizeof(szTry), "%s%s", path, szSuffix)
                       : snprintf(szTry, sizeof(szTry), "%s%s-%d", path, szSuffix, i);
        // A cut name would denote another file, and later names are no shorter, so the search
        // ends.
        if (n < 0 || n >= static_cast<int>(sizeof(szTry))) break;
        struct stat st;
        // lstat sees the link itself, so even a dangling link counts as a taken name and is passed
        // over.
        int bExists = lstat(szTry, &st) == 0;
        // With suffix ".bad", "a.cfg.bad" is tried first, then "a.cfg.bad-2" up to "a.cfg.bad-20".
        // An equal copy is reused; a failed copy tries the next name.
        if ((bExists && S_ISREG(st.st_mode) && SameBytes(path, szTry)) || (!bExists && CopyAsideTo(path, szTry))) {
            // The caller names the copy as it named the file.
            if (i == 1)
                snprintf(szCopy, nCopySize, "%s%s", szName, szSuffix);
            else
                snprintf(szCopy, nCopySize, "%s%s-%d", szName, szSuffix, i);
            done = 1;
        }
    }
    free(path);
    return done;
}
