// File system: the one door to files on disk and in archives.
//
// Init fixes a base directory (it becomes the current directory, and relative
// names are resolved against it), lists every "*.arc" file in it and opens the
// ones that are FARC archives. OpenFile then looks a name up in up to three
// places, chosen per call by the flags word, in this order:
//   FLAG_DISK  the base directory on disk (the only place that can be written;
//              only regular files are opened, so a FIFO never blocks a read),
//   FLAG_FARC  the FARC archives, in the sorted archive order,
//   FLAG_ZIP   every "*.arc" file opened as a ZIP archive (entry names compared
//              without case).
// The first place that has the name wins, so a disk file overrides an archive
// entry when FLAG_DISK is set. Names read from disk stay inside the base
// directory: an absolute name or one with a ".." component is refused there
// (logged), except the one name given to AllowOutsideName (the user's own
// configuration file) and the names made from it by a suffix. FLAG_PLAIN / FLAG_CRYPT choose which forms are
// accepted when reading (neither: both) and which form is written.
//
// Enciphered files (CCipher) are recognised by their first four bytes; the
// layer is transparent: positions, sizes and counts are those of the plain
// content. The cipher key is the layer's setting CCipher::StaticSetKey.
//
// Ownership: the file system owns its archives and every FileHandle it hands
// out; CloseFile frees one, Exit closes (and reports) whatever is still open.
// Main thread only; nothing here is locked.
#pragma once

#include "engine/core/TArray.h"
#include "engine/core/TList.h"
#include "engine/fs/Farc.h"

class CTextOutDevice;

class CFileSystem {
public:
    // Access words of OpenFile (the same meaning as the generic rights of the
    // platform the data comes from): reading, writing.
    enum : unsigned int { GENERIC_READ = 0x80000000u, GENERIC_WRITE = 0x40000000u };

    // Flag bits of OpenFile.
    enum : unsigned int {
        FLAG_PLAIN = 1,   // plain form accepted (read) or written (write, without FLAG_CRYPT)
        FLAG_CRYPT = 2,   // enciphered form accepted (read) or written (write)
        FLAG_DISK = 4,    // search the base directory
        FLAG_ZIP = 8,     // search the "*.arc" files as ZIP archives
        FLAG_FARC = 16,   // search the FARC archives
        FLAG_ALL = 31,            // configuration import
        FLAG_ARCHIVES = 19,       // resources: FARC archives only, either form
        FLAG_DISK_CRYPT = 6       // highscores: disk only, enciphered only
    };

    // Methods of SetFilePointer.
    enum : unsigned int { FILE_BEGIN = 0, FILE_CURRENT = 1, FILE_END = 2 };

    // The record behind an open file. Callers treat it as opaque.
    struct FileHandle {
        char* szKey;               // cipher key, enciphered files only (heap)
        char* szReversedKey;       // the key reversed (heap)
        unsigned int nAccess;      // the access word given to OpenFile
        int bCrypt;                // 1 when the file is enciphered
        int nDiskFile;             // file descriptor, or -1
        void* pZipFile;            // minizip archive handle, or null
        int bZipEntryOpen;         // 1 while the ZIP entry is open for reading
        CFarc::CFarcFile* pFarcFile;  // entry reader, or null
        const unsigned char* pMem; // memory image (OpenMemoryFile), not owned
        unsigned int nMemSize;
        unsigned int nMemPos;
        char* szName;              // the name given to OpenFile (heap)
        unsigned char* pBlock;     // 32768-byte block buffer, enciphered files only: the block read, as in
                                   // the file (reading; deciphered when bBlockPlain), or the plain bytes
                                   // gathered (writing)
        int bBlockPlain;           // the key is not one CCipher deciphers in one pass
        int nBlock;                // index of the block in the buffer; -1 none
        int nBlockLength;          // valid bytes (reading) or gathered bytes (writing)
        unsigned int nPlainPos;    // current plain position of an enciphered file
        unsigned int nRawPos;      // position of the underlying source (enciphered files)
        unsigned int nZipPos;      // current position of a ZIP entry
        int bWriteError;           // a disk write failed
        int bDamageReported;       // the damaged archive entry was logged
    };

    CFileSystem();
    ~CFileSystem();
    CFileSystem(const CFileSystem&) = delete;
    CFileSystem& operator=(const CFileSystem&) = delete;

    // Runs Exit, makes szBaseDir the current directory and opens its archives.
    // 1 on success; 0 when the directory cannot be entered or listed. The log
    // device is not owned and may be null.
    int Init(const char* szBaseDir, CTextOutDevice* pLog);
    // Closes every file still open (logging "File still opened"), frees the
    // archive names and deletes the archives. Safe to call more than once.
    void Exit();

    // Copies the base directory as given to Init (at most nSize - 1 characters,
    // terminated). 0 when the buffer is null, nSize is 0 or there is none.
    int GetBaseDir(char* szBuf, unsigned int nSize);

    // Lets szName (as it will be passed to OpenFile), and names that are
    // szName plus a suffix without "/", be read from disk although it lies
    // outside the base directory. Null clears it. Kept across Init.
    void AllowOutsideName(const char* szName);
    // 1 when szName may be read from disk: relative, without ".." components,
    // or the allowed outside name.
    int IsAllowedDiskName(const char* szName) const;

    // Opens szName with access GENERIC_READ or GENERIC_WRITE and the FLAG_*
    // bits. Returns a handle owned by the file system (free it with CloseFile),
    // or null: not found (logged at level 3), form not accepted or wrong
    // cipher key (silent).
    FileHandle* OpenFile(const char* szName, unsigned int nAccess, unsigned int nFlags);
    // Opens a read-only view of a memory image as if it were a file, with the
    // same form rules (FLAG_PLAIN / FLAG_CRYPT) as OpenFile. The memory is not
    // copied and must outlive the handle. Lets every loader be fed from memory.
    FileHandle* OpenMemoryFile(const char* szName, const void* pData, unsigned int nSize, unsigned int nFlags);

    // Reads up to nCount bytes at the current position; returns the count read.
    unsigned int ReadFile(FileHandle* pFile, void* pBuf, unsigned int nCount);
    // Writes nCount bytes; returns the count accepted. Only disk files can be
    // written; for any other source the result is 0.
    unsigned int WriteFile(FileHandle* pFile, const void* pBuf, unsigned int nCount);
    // Moves the position by nDistance bytes from FILE_BEGIN, FILE_CURRENT or
    // FILE_END; returns the new position (plain position for enciphered files;
    // 0 for an enciphered file being written, which is written in sequence).
    // A failed move of a disk file gives 0xFFFFFFFF; an archive entry moved
    // past its end stops at the end; a negative target of an archive or ZIP
    // entry gives 0 and leaves the position alone.
    unsigned int SetFilePointer(FileHandle* pFile, int nDistance, unsigned int nMethod);
    // The file's length in bytes (of the plain content when enciphered).
    unsigned int GetFileSize(FileHandle* pFile);
    // Writes the last enciphered block, closes and frees the handle. Null is ignored.
    void CloseFile(FileHandle* pFile);
    // 1 when the file is enciphered.
    int IsFileCrypt(FileHandle* pFile);

    // Convenience for loaders: opens szName for reading with nFlags, reads it
    // whole into aData (replacing its contents) and closes it. Fails (0) when
    // the file is not found or longer than nMaxBytes; a file longer than the
    // limit logs "File too large: \"%s\"\n" at level 3. aData holds exactly the
    // file's bytes, without a terminator.
    int ReadWholeFile(const char* szName, unsigned int nFlags, CTArray<unsigned char>& aData, unsigned int nMaxBytes);

    // The one safe way to write a whole file (CSafeWrite): replaces szName,
    // taken relative to the base directory, by nSize bytes of pData, in the
    // enciphered form when nFlags has FLAG_CRYPT, else plain. The old file is
    // replaced only once the new one is complete, checked and on disk; a
    // symbolic link is written through, a target that is no regular file is
    // refused. 1 on success; 0 leaves the old file as it was, and
    // GetLastWriteError then gives the errno of the failed step.
    int WriteWholeFile(const char* szName, unsigned int nFlags, const void* pData, unsigned int nSize);
    int GetLastWriteError() const { return m_nLastWriteError; }
    // Keeps a copy of the disk file szName (relative to the base directory)
    // under the first free name of "<name><suffix>", "<name><suffix>-2", ...
    // (up to MAX_COPIES), unless one of them already holds the same bytes.
    // The name used goes to szCopy. 1 when such a copy exists afterwards.
    int CopyAside(const char* szName, const char* szSuffix, char* szCopy, unsigned int nCopySize);
    enum { MAX_COPIES = 20 };
    // What is on disk under szName: DISK_NONE, DISK_FILE (a regular file, or
    // a link to one) or DISK_OTHER (a directory, device, FIFO...).
    enum { DISK_NONE = 0, DISK_FILE = 1, DISK_OTHER = 2 };
    int GetDiskType(const char* szName);

    CTextOutDevice* GetLog() const { return m_pLog; }
    // The "*.arc" names found by Init, in search order.
    int GetArchiveNameCount() const { return m_aszArchiveNames.GetCount(); }
    const char* GetArchiveName(int i) const;
    int GetFarcCount() const { return m_lpFarcs.GetCount(); }
    int GetOpenFileCount() const { return m_lpOpenFiles.GetCount(); }

private:
    FileHandle* NewHandle(const char* szName, unsigned int nAccess);
    void FreeHandle(FileHandle* p);
    int FinishOpen(FileHandle* p, unsigned int nFlags);
    // Enters a filled handle in the open-file list and finishes opening it.
    // Null, with the handle freed, when either step fails.
    FileHandle* EnterHandle(FileHandle* p, unsigned int nFlags);
    int OpenDisk(FileHandle* p, const char* szName, unsigned int nAccess);
    int OpenFarc(FileHandle* p, const char* szName);
    int OpenZip(FileHandle* p, const char* szName);
    int ReopenZipEntry(FileHandle* p);
    unsigned int RawRead(FileHandle* p, void* pBuf, unsigned int nCount);
    // Logs once per file that its archive entry is damaged.
    void ReportDamage(FileHandle* p);
    unsigned int RawWrite(FileHandle* p, const void* pBuf, unsigned int nCount);
    unsigned int RawSeek(FileHandle* p, long long nDistance, unsigned int nMethod, int* pbOk);
    unsigned int RawSize(FileHandle* p);
    unsigned int CryptRead(FileHandle* p, unsigned char* pBuf, unsigned int nCount);
    unsigned int CryptWrite(FileHandle* p, const unsigned char* pBuf, unsigned int nCount);
    int FlushCryptBlock(FileHandle* p);
    char* ResolvePath(const char* szName);
    int CopyAsideTo(const char* szFrom, const char* szTo);

    CTextOutDevice* m_pLog;
    CTArray<char*> m_aszArchiveNames;
    CTList<CFarc*> m_lpFarcs;
    CTList<FileHandle*> m_lpOpenFiles;
    char* m_szBaseDir;
    char* m_szAbsBaseDir;   // the base directory resolved to an absolute path
    int m_nLastWriteError;  // errno of the last failed WriteWholeFile
    char* m_szOutsideName;  // the one name allowed outside the base directory
};
