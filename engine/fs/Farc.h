// CFarc: reader of the engine's FARC archives (format in FarcFormat.h).
// Open reads the directory and file tables into path tables; lookups are a
// linear, case-insensitive scan after normalising the name ("\" becomes "/",
// leading and trailing "/" dropped). An entry is read through a CFarcFile,
// which inflates on the fly. All entry readers of one archive share its file;
// the shared source is reference-counted, so a reader stays valid (and reads
// the same bytes) even after its CFarc was closed.
// Every entry is inflated to the end of its zlib stream: the read that
// delivers an entry's last byte also checks the stream's Adler-32 and that it
// unpacks to exactly the recorded size. A damaged entry's reader delivers 0
// from then on and reports IsDamaged, so no loader takes wrong bytes for good.
// Main thread only.
#pragma once

#include "engine/core/TArray.h"

class CFarc {
public:
    struct Entry {
        unsigned int nOffset;    // of the packed data from the start of the archive
        unsigned int nUnpacked;
        unsigned int nPacked;
    };

    struct Source;  // the shared archive file or memory image

    // Reader of one entry. Created by CFarc::OpenFile, deleted by its owner.
    class CFarcFile {
    public:
        enum : unsigned int { BUFFER_SIZE = 65536 };
        ~CFarcFile();
        CFarcFile(const CFarcFile&) = delete;
        CFarcFile& operator=(const CFarcFile&) = delete;

        // Delivers up to nCount unpacked bytes; returns the count (0 at the end,
        // for a null buffer, and for the read that finds the entry damaged and
        // every one after it). Never more than the entry's unpacked size.
        unsigned int Read(void* pBuf, unsigned int nCount);
        // Moves to nDistance from 0 (begin), 1 (current) or 2 (end); a target
        // past the end becomes the end. Returns the new position, or 0 when it
        // cannot move (corrupt data, bad method).
        unsigned int Seek(long long nDistance, unsigned int nMethod);
        unsigned int GetSize() const { return m_nUnpacked; }
        unsigned int GetPosition() const { return m_nUnpackedPos; }
        // 1 once the packed data was found corrupt, truncated, or unpacking to
        // a size other than the recorded one.
        int IsDamaged() const { return m_bDamaged; }
        // Name of the archive the entry belongs to (never null).
        const char* GetArchiveName() const;

    private:
        friend class CFarc;
        CFarcFile();
        int Start(Source* pSource, const Entry& e);
        void Rewind();
        unsigned int Discard(unsigned int nCount);
        int FillInput();
        int FinishStream();
        unsigned int MarkDamaged();

        Source* m_pSource;           // shared, one reference held
        unsigned int m_nDataOffset;
        unsigned int m_nUnpacked;
        unsigned int m_nPacked;
        unsigned int m_nPackedPos;   // packed bytes read from the archive so far
        unsigned int m_nUnpackedPos; // bytes delivered (the current position)
        unsigned char* m_pInput;     // BUFFER_SIZE bytes
        unsigned char* m_pScratch;   // BUFFER_SIZE bytes, made at the first move
        void* m_pStream;             // z_stream
        int m_nStatus;               // last inflate result
        int m_bInputEnd;
        int m_bDamaged;
    };

    CFarc();
    virtual ~CFarc();
    CFarc(const CFarc&) = delete;
    CFarc& operator=(const CFarc&) = delete;

    // Opens the archive file szName and reads its tables; 1 on success, 0 when
    // it cannot be read, is not a FARC archive or its tables are damaged.
    int Open(const char* szName);
    // The same over a memory image, which is copied.
    int OpenMemory(const void* pData, unsigned int nSize, const char* szName);
    // Closes the file and empties the name and tables; returns 0.
    int Close();

    // 1 when a directory / file path equals the normalised szName.
    int ContainsDir(const char* szName);
    int ContainsFile(const char* szName);
    // A new reader at position 0 for the entry szName (caller deletes it), or
    // null when there is no such entry, its data lies outside the archive or
    // the reader cannot be made.
    CFarcFile* OpenFile(const char* szName);

    const char* GetName() const { return m_szName; }
    int IsOpen() const { return m_pSource != nullptr; }
    int GetFileCount() const { return m_aszFilePaths.GetCount(); }
    const char* GetFilePath(int i) const;
    // Entry record i, or null when out of range.
    const Entry* GetEntry(int i) const;
    CFarcFile* OpenFileAt(int i);
    int GetDirCount() const { return m_aszDirPaths.GetCount(); }
    const char* GetDirPath(int i) const;
    // Index of the file with the normalised name, or -1.
    int FindFile(const char* szName) const;

private:
    // Takes over p (its one reference) as the archive's source and reads the
    // tables. On failure the archive is closed but keeps its name.
    int Adopt(Source* p);
    int Parse();

    Source* m_pSource;
    char* m_szName;
    CTArray<Entry> m_aEntries;
    CTArray<char*> m_aszFilePaths;
    CTArray<char*> m_aszDirPaths;
};
