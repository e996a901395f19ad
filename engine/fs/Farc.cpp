/*
 * Turns an archive, on disk or copied into memory, into path and entry tables and hands out
 * readers that unpack single entries with zlib. Open and OpenMemory wrap their bytes in a
 * reference-counted Source and pass it to Adopt, which runs Parse and closes everything again if
 * the tables do not hold up. A lookup gives an index that serves both the file paths and the entry
 * records; OpenFileAt checks that record and starts a reader on it. In a reader, Read pulls packed
 * bytes through FillInput, and Seek is built from Rewind and reads into a scratch buffer. Once an
 * entry is found damaged, its reader stays so.
 */
#include "engine/fs/Farc.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/core/StringUtil.h"
#include "engine/fs/FarcFormat.h"

// The archive's bytes, shared by the CFarc and its open entries. Reads are
// positioned (pread), so entries never disturb each other's position.
struct CFarc::Source {
    // Starts at 1 for the CFarc that made the source; each started reader adds one. The count is a
    // plain int, so it must stay on one thread.
    int nRef;
    // Is -1 for a memory image, which is how Release knows there is nothing to close.
    int nFile;
    // Null for a disk file. Read picks its branch by this pointer, and Release frees it, so it
    // must come from malloc.
    unsigned char* pMem;
    uint64_t nSize;
    char* szName;  // the archive's name, for messages about its entries

    // Up to n bytes at nOffset; the count, 0 past the end, -1 on an I/O error.
    long Read(uint64_t nOffset, void* pBuf, unsigned int n) {
        if (nOffset >= nSize || n == 0) return 0;
        // Clamps by subtraction, so a large offset plus n cannot wrap. With nSize 100, nOffset 90
        // and n 20, 10 bytes are read.
        if (nSize - nOffset < n) n = static_cast<unsigned int>(nSize - nOffset);
        if (pMem) {
            memcpy(pBuf, pMem + nOffset, n);
            return static_cast<long>(n);
        }
        unsigned int got = 0;
        while (got < n) {
            ssize_t r = pread(nFile, static_cast<unsigned char*>(pBuf) + got, n - got, static_cast<off_t>(nOffset + got));
            if (r < 0) {
                if (errno == EINTR) continue;
                // Bytes already read before the error are still handed over; -1 is returned only
                // when there are none, so callers must also expect a short count.
                return got ? static_cast<long>(got) : -1;
            }
            // The file can end before nSize, which was taken when it was opened; stopping here
            // gives a short count instead of an endless loop.
            if (r == 0) break;
            got += static_cast<unsigned int>(r);
        }
        return static_cast<long>(got);
    }
    void AddRef() { ++nRef; }
    void Release() {
        // The last holder, CFarc or reader, frees everything. The object deletes itself, so it
        // must be made with new and not touched after Release.
        if (--nRef > 0) return;
        if (nFile >= 0) close(nFile);
        free(pMem);
        free(szName);
        delete this;
    }
};

namespace {

// Sequential reader over a Source for the tables, buffered so that archives
// with many small records need few system calls.
class TableReader {
public:
    explicit TableReader(CFarc::Source* p) : m_pSrc(p), m_nPos(0), m_nBufStart(0), m_nBufLen(0) {}
    uint64_t Remaining() const { return m_nPos >= m_pSrc->nSize ? 0 : m_pSrc->nSize - m_nPos; }
    // Copies n bytes from the buffered window, refilling it at the current position whenever that
    // lies outside. A record may straddle two windows, so each turn copies only what the window
    // still holds. On false, part of pOut may be filled and the position moved, so the caller has
    // to give up.
    bool Get(void* pOut, unsigned int n) {
        unsigned char* out = static_cast<unsigned char*>(pOut);
        while (n) {
            if (m_nPos < m_nBufStart || m_nPos >= m_nBufStart + m_nBufLen) {
                long r = m_pSrc->Read(m_nPos, m_abBuf, sizeof(m_abBuf));
                if (r <= 0) return false;
                m_nBufStart = m_nPos;
                m_nBufLen = static_cast<unsigned int>(r);
            }
            unsigned int off = static_cast<unsigned int>(m_nPos - m_nBufStart);
            unsigned int k = m_nBufLen - off;
            if (k > n) k = n;
            memcpy(out, m_abBuf + off, k);
            out += k;
            n -= k;
            m_nPos += k;
        }
        return true;
    }
    bool GetU32(uint32_t* p) {
        unsigned char b[4];
        if (!Get(b, 4)) return false;
        *p = CFarcFormat::StaticGetU32(b);
        return true;
    }
    // A coded name; its length is checked against the limit and the bytes left
    // in the archive before anything is allocated.
    bool GetName(std::string* s) {
        uint32_t n;
        if (!GetU32(&n)) return false;
        if (n > CFarcFormat::MAX_NAME || n > Remaining()) return false;
        unsigned char coded[CFarcFormat::MAX_NAME];
        if (!Get(coded, n)) return false;
        s->resize(n);
        if (n) CFarcFormat::StaticDecodeName(coded, n, &(*s)[0]);
        return true;
    }

private:
    CFarc::Source* m_pSrc;
    uint64_t m_nPos;
    uint64_t m_nBufStart;
    unsigned int m_nBufLen;
    // Makes the reader a large object: Parse keeps it on the stack, at a cost of 64 KB.
    unsigned char m_abBuf[65536];
};

// Only the ends are trimmed: "\data\a.txt/" becomes "data/a.txt", but a doubled slash inside
// stays. Null, empty or all-slash names become the empty string.
std::string Normalise(const char* sz) {
    std::string s(sz ? sz : "");
    for (char& c : s)
        if (c == '\\') c = '/';
    size_t b = s.find_first_not_of('/');
    if (b == std::string::npos) return std::string();
    size_t e = s.find_last_not_of('/');
    return s.substr(b, e - b + 1);
}

void FreeStrings(CTArray<char*>& a) {
    for (int i = 0; i < a.GetCount(); ++i) free(a[i]);
    a.RemoveAll();
}

}  // namespace

CFarc::CFarc() : m_pSource(nullptr), m_szName(nullptr) {}

CFarc::~CFarc() { Close(); }

int CFarc::Close() {
    // Drops just this object's reference; readers still open hold their own and keep the source
    // alive.
    if (m_pSource) m_pSource->Release();
    m_pSource = nullptr;
    free(m_szName);
    m_szName = nullptr;
    m_aEntries.RemoveAll();
    FreeStrings(m_aszFilePaths);
    FreeStrings(m_aszDirPaths);
    return 0;
}

int CFarc::Open(const char* szName) {
    Close();
    if (!szName) return 0;
    m_szName = EngineStrDup(szName);
    int fd = open(szName, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return 0;
    }
    Source* p = new (std::nothrow) Source{1, fd, nullptr, static_cast<uint64_t>(st.st_size), EngineStrDup(szName)};
    if (!p) {
        close(fd);
        return 0;
    }
    return Adopt(p);
}

int CFarc::OpenMemory(const void* pData, unsigned int nSize, const char* szName) {
    Close();
    m_szName = EngineStrDup(szName ? szName : "");
    unsigned char* mem = static_cast<unsigned char*>(malloc(nSize ? nSize : 1));
    if (!mem) return 0;
    if (nSize) memcpy(mem, pData, nSize);
    Source* p = new (std::nothrow) Source{1, -1, mem, nSize, EngineStrDup(m_szName)};
    if (!p) {
        free(mem);
        return 0;
    }
    return Adopt(p);
}

// Owns p from the first line on, so callers must not free it after a failure: Close releases it,
// along with any tables Parse had partly filled.
int CFarc::Adopt(Source* p) {
    m_pSource = p;
    if (Parse()) return 1;
    // Close frees m_szName, so the name is taken out of its reach first and put back afterwards.
    char* keep = m_szName;
    m_szName = nullptr;
    Close();
    m_szName = keep;
    return 0;
}

int CFarc::Parse() {
    TableReader r(m_pSource);
    unsigned char head[CFarcFormat::HEADER_SIZE];
    if (!r.Get(head, sizeof(head))) return 0;
    if (memcmp(head, CFarcFormat::ms_abMagic, 4) != 0) return 0;
    uint32_t nDirs = CFarcFormat::StaticGetU32(head + 4);
    uint32_t nFiles = CFarcFormat::StaticGetU32(head + 8);
    // Every record has a minimum size, so the counts are bounded by the file
    // before any table is allocated.
    if (nDirs > CFarcFormat::MAX_RECORDS || nFiles > CFarcFormat::MAX_RECORDS) return 0;
    // Computed in 64 bits so the products cannot wrap to a small sum and slip past the comparison
    // with the bytes left.
    uint64_t minTables = uint64_t(nDirs) * CFarcFormat::DIR_RECORD_MIN + uint64_t(nFiles) * CFarcFormat::FILE_RECORD_MIN;
    if (minTables > r.Remaining()) return 0;

    CTArray<std::string> names;
    std::vector<int> parents;
    if (!names.Reserve(static_cast<int>(nDirs))) return 0;
    parents.reserve(nDirs);
    for (uint32_t i = 0; i < nDirs; ++i) {
        std::string s;
        uint32_t parent;
        if (!r.GetName(&s) || !r.GetU32(&parent)) return 0;
        // A stored FFFFFFFF becomes -1, meaning no parent. With 3 directories, -1 to 2 are
        // accepted. A parent may come later in the table than its child, which is why paths are
        // built only after every record is read.
        int p = static_cast<int>(parent);
        if (p < -1 || p >= static_cast<int>(nDirs)) return 0;
        names.Append(s);
        parents.push_back(p);
    }

    // Full directory paths, memoised; a parent chain that loops or grows past
    // the path limit makes the archive unreadable instead of hanging.
    uint64_t nPathBytes = 0;
    std::vector<int> state(nDirs, 0);  // 0 not built, 1 on the current chain, 2 built
    std::string* paths = new (std::nothrow) std::string[nDirs ? nDirs : 1];
    if (!paths) return 0;
    int ok = 1;
    std::vector<int> chain;
    // Climbs from each directory to a root or an already built ancestor, then builds paths back
    // down the chain. If 0 is "c" under 1, 1 is "b" under 2 and 2 is the root "a", the chain is 0,
    // 1, 2 and yields "a", "a/b", "a/b/c". If 0 and 1 are each other's parent, the climb meets
    // state 1 again and fails. Finished directories are not climbed again, so the work stays
    // linear.
    for (uint32_t i = 0; i < nDirs && ok; ++i) {
        chain.clear();
        int d = static_cast<int>(i);
        while (d >= 0 && state[d] != 2) {
            if (state[d] == 1) {
                ok = 0;
                break;
            }
            state[d] = 1;
            chain.push_back(d);
            d = parents[d];
        }
        for (int k = static_cast<int>(chain.size()) - 1; ok && k >= 0; --k) {
            int c = chain[k];
            int p = parents[c];
            // Measured before the string is joined; the added 1 is the slash, so "a" and "bc" give
            // 4.
            size_t len = (p >= 0 ? paths[p].size() + 1 : 0) + names[c].size();
            if (len > CFarcFormat::MAX_PATH) {
                ok = 0;
                break;
            }
            paths[c] = p >= 0 ? paths[p] + "/" + names[c] : names[c];
            state[c] = 2;
            nPathBytes += len + 1;
        }
        // The total, counting one terminator per path, runs on into the file loop, so directories
        // and files share one limit. It bounds the growth that long parent paths repeated in many
        // records would cause.
        if (nPathBytes > CFarcFormat::MAX_PATH_BYTES) ok = 0;
    }
    // Appended in record order, so GetDirPath(i) matches directory record i.
    for (uint32_t i = 0; i < nDirs && ok; ++i) {
        char* sz = EngineStrDup(paths[i].c_str());
        if (!sz || m_aszDirPaths.Append(sz) < 0) {
            free(sz);
            ok = 0;
        }
    }
    if (!ok) {
        delete[] paths;
        return 0;
    }

    if (!m_aEntries.Reserve(static_cast<int>(nFiles)) || !m_aszFilePaths.Reserve(static_cast<int>(nFiles))) ok = 0;
    for (uint32_t i = 0; i < nFiles && ok; ++i) {
        std::string s;
        unsigned char tail[CFarcFormat::FILE_RECORD_TAIL];
        if (!r.GetName(&s) || !r.Get(tail, sizeof(tail))) {
            ok = 0;
            break;
        }
        int dir = static_cast<int>(CFarcFormat::StaticGetU32(tail));
        if (dir < -1 || dir >= static_cast<int>(nDirs)) {
            ok = 0;
            break;
        }
        // Directory -1 puts the file at the top level, with no slash in front.
        std::string full = dir >= 0 ? paths[dir] + "/" + s : s;
        nPathBytes += full.size() + 1;
        if (full.size() > CFarcFormat::MAX_PATH || nPathBytes > CFarcFormat::MAX_PATH_BYTES) {
            ok = 0;
            break;
        }
        Entry e;
        e.nUnpacked = CFarcFormat::StaticGetU32(tail + 4);
        e.nPacked = CFarcFormat::StaticGetU32(tail + 8);
        e.nOffset = CFarcFormat::StaticGetU32(tail + 12);
        char* sz = EngineStrDup(full.c_str());
        if (!sz || m_aszFilePaths.Append(sz) < 0) {
            free(sz);
            ok = 0;
            break;
        }
        // Follows the path's append, so both arrays keep the same index; FindFile's result is used
        // directly in GetEntry.
        m_aEntries.Append(e);
    }
    delete[] paths;
    return ok;
}

// Compares without regard to case and returns the first match, so a later entry with the same path
// can be reached only by index.
int CFarc::FindFile(const char* szName) const {
    std::string n = Normalise(szName);
    for (int i = 0; i < m_aszFilePaths.GetCount(); ++i)
        if (EngineStrICmp(m_aszFilePaths[i], n.c_str()) == 0) return i;
    return -1;
}

int CFarc::ContainsFile(const char* szName) { return FindFile(szName) >= 0 ? 1 : 0; }

int CFarc::ContainsDir(const char* szName) {
    std::string n = Normalise(szName);
    for (int i = 0; i < m_aszDirPaths.GetCount(); ++i)
        if (EngineStrICmp(m_aszDirPaths[i], n.c_str()) == 0) return 1;
    return 0;
}

const char* CFarc::GetFilePath(int i) const {
    return i >= 0 && i < m_aszFilePaths.GetCount() ? m_aszFilePaths[i] : nullptr;
}

const char* CFarc::GetDirPath(int i) const {
    return i >= 0 && i < m_aszDirPaths.GetCount() ? m_aszDirPaths[i] : nullptr;
}

const CFarc::Entry* CFarc::GetEntry(int i) const {
    return i >= 0 && i < m_aEntries.GetCount() ? &m_aEntries[i] : nullptr;
}

// An unknown name gives index -1, which GetEntry turns into null, so no separate check is needed.
CFarc::CFarcFile* CFarc::OpenFile(const char* szName) { return OpenFileAt(FindFile(szName)); }

CFarc::CFarcFile* CFarc::OpenFileAt(int i) {
    const Entry* e = GetEntry(i);
    if (!e || !m_pSource) return nullptr;
    // Data that does not lie inside the archive would only ever read as
    // truncated; such an entry is treated as absent.
    if (uint64_t(e->nOffset) + e->nPacked > m_pSource->nSize) return nullptr;
    // GetSize reports the recorded size before anything is unpacked, so a size out of proportion
    // to the packed data is refused here, before a caller can allocate by it.
    if (uint64_t(e->nUnpacked) > uint64_t(e->nPacked) * CFarcFormat::MAX_INFLATE_RATIO + CFarcFormat::INFLATE_ALLOWANCE)
        return nullptr;
    CFarcFile* f = new (std::nothrow) CFarcFile;
    if (!f) return nullptr;
    if (!f->Start(m_pSource, *e)) {
        delete f;
        return nullptr;
    }
    return f;
}

CFarc::CFarcFile::CFarcFile()
    : m_pSource(nullptr), m_nDataOffset(0), m_nUnpacked(0), m_nPacked(0), m_nPackedPos(0), m_nUnpackedPos(0),
      m_pInput(nullptr), m_pScratch(nullptr), m_pStream(nullptr), m_nStatus(Z_OK), m_bInputEnd(0), m_bDamaged(0) {}

// Also cleans up after a Start that stopped halfway, so each member is either null or fully set
// up.
CFarc::CFarcFile::~CFarcFile() {
    if (m_pStream) {
        inflateEnd(static_cast<z_stream*>(m_pStream));
        delete static_cast<z_stream*>(m_pStream);
    }
    free(m_pInput);
    free(m_pScratch);
    if (m_pSource) m_pSource->Release();
}

int CFarc::CFarcFile::Start(Source* pSource, const Entry& e) {
    m_nDataOffset = e.nOffset;
    m_nUnpacked = e.nUnpacked;
    m_nPacked = e.nPacked;
    m_pInput = static_cast<unsigned char*>(malloc(BUFFER_SIZE));
    if (!m_pInput) return 0;
    z_stream* zs = new (std::nothrow) z_stream;
    if (!zs) return 0;
    // zlib requires the allocator fields to be set before inflateInit; null selects its default
    // ones.
    memset(zs, 0, sizeof(*zs));
    if (inflateInit(zs) != Z_OK) {
        delete zs;
        return 0;
    }
    m_pStream = zs;
    // Set last, together with AddRef: the destructor releases any non-null source, so an earlier
    // failure must leave it null.
    m_pSource = pSource;
    m_pSource->AddRef();
    return 1;
}

const char* CFarc::CFarcFile::GetArchiveName() const {
    return m_pSource && m_pSource->szName ? m_pSource->szName : "";
}

// Reads the next block of packed data when the stream has used up its input;
// 0 on an I/O error.
int CFarc::CFarcFile::FillInput() {
    z_stream* zs = static_cast<z_stream*>(m_pStream);
    // The buffer is refilled only once inflate has consumed all of it, since next_in points into
    // it between calls.
    if (zs->avail_in != 0 || m_bInputEnd) return 1;
    unsigned int want = m_nPacked - m_nPackedPos;
    if (want > BUFFER_SIZE) want = BUFFER_SIZE;
    long got = want ? m_pSource->Read(uint64_t(m_nDataOffset) + m_nPackedPos, m_pInput, want) : 0;
    if (got < 0) return 0;
    // An entry of 100000 packed bytes is read as 65536, then 34464; the next call wants 0 and sets
    // the end flag. A file cut short ends here too.
    if (got == 0) {
        m_bInputEnd = 1;
    } else {
        zs->next_in = m_pInput;
        zs->avail_in = static_cast<uInt>(got);
        m_nPackedPos += static_cast<unsigned int>(got);
    }
    return 1;
}

unsigned int CFarc::CFarcFile::MarkDamaged() {
    m_bDamaged = 1;
    // Keeps Z_ERRNO so a failed read stays distinct from bad data; either status blocks further
    // reads and seeks.
    if (m_nStatus != Z_ERRNO) m_nStatus = Z_DATA_ERROR;
    return 0;
}

// After the recorded size has been delivered, the stream must end right there:
// inflating on checks the Adler-32 trailer, and any further output means the
// entry unpacks to more than its record says.
int CFarc::CFarcFile::FinishStream() {
    z_stream* zs = static_cast<z_stream*>(m_pStream);
    unsigned char extra[64];
    for (;;) {
        if (!FillInput()) {
            m_nStatus = Z_ERRNO;
            return 0;
        }
        zs->next_out = extra;
        zs->avail_out = sizeof(extra);
        int st = inflate(zs, Z_NO_FLUSH);
        if (zs->avail_out != sizeof(extra)) return 0;
        if (st == Z_STREAM_END) {
            m_nStatus = Z_STREAM_END;
            return 1;
        }
        // With the output buffer empty, this means inflate needs input, which the next turn
        // fetches. Once the input has ended the same result fails, so the loop terminates.
        if (st == Z_BUF_ERROR && !m_bInputEnd) continue;
        if (st != Z_OK) return 0;
    }
}

// Returns either the whole request, cut to what is left, or 0. At position 90 of 100, asking for
// 50 gives 10. Inflating stops early only at the stream's end, and an end before the recorded size
// counts as damage. When 0 is returned for damage, pBuf may already have been written to and must
// not be used.
unsigned int CFarc::CFarcFile::Read(void* pBuf, unsigned int nCount) {
    if (!pBuf || nCount == 0) return 0;
    if (m_bDamaged || m_nStatus == Z_DATA_ERROR || m_nStatus == Z_ERRNO) return 0;
    unsigned int left = m_nUnpacked - m_nUnpackedPos;
    if (nCount > left) nCount = left;
    if (nCount == 0) {
        // An empty entry has a stream too; it is checked on the first read.
        if (m_nStatus != Z_STREAM_END && !FinishStream()) return MarkDamaged();
        return 0;
    }
    if (m_nStatus == Z_STREAM_END) return MarkDamaged();
    z_stream* zs = static_cast<z_stream*>(m_pStream);
    zs->next_out = static_cast<Bytef*>(pBuf);
    zs->avail_out = nCount;
    while (zs->avail_out > 0) {
        if (!FillInput()) {
            m_nStatus = Z_ERRNO;
            return MarkDamaged();
        }
        m_nStatus = inflate(zs, Z_NO_FLUSH);
        if (m_nStatus == Z_OK) continue;
        // No progress: more input is read on the next turn, unless there is
        // none left, which makes the entry truncated.
        if (m_nStatus == Z_BUF_ERROR && !m_bInputEnd) continue;
        if (m_nStatus == Z_STREAM_END) break;
        // Corrupt data, a preset dictionary, a broken state or missing input.
        return MarkDamaged();
    }
    unsigned int delivered = nCount - zs->avail_out;
    m_nUnpackedPos += delivered;
    if (m_nUnpackedPos < m_nUnpacked) {
        if (m_nStatus == Z_STREAM_END) return MarkDamaged();
    } else if (m_nStatus != Z_STREAM_END && !FinishStream()) {
        return MarkDamaged();
    }
    return delivered;
}

void CFarc::CFarcFile::Rewind() {
    z_stream* zs = static_cast<z_stream*>(m_pStream);
    inflateReset(zs);
    // The buffered input belongs to the old place in the stream and inflateReset leaves it alone;
    // dropping it forces FillInput to read from the entry's start.
    zs->avail_in = 0;
    zs->next_in = m_pInput;
    m_nPackedPos = 0;
    m_nUnpackedPos = 0;
    m_nStatus = Z_OK;
    // Left set, this would keep FillInput from reading anything after a rewind.
    m_bInputEnd = 0;
}

// Moves forward by unpacking into m_pScratch, which Seek must have allocated. Going through Read
// means skipped bytes are checked as well, including the trailer when the move reaches the end.
unsigned int CFarc::CFarcFile::Discard(unsigned int nCount) {
    while (nCount) {
        unsigned int step = nCount > BUFFER_SIZE ? BUFFER_SIZE : nCount;
        unsigned int got = Read(m_pScratch, step);
        if (got == 0) return 0;
        nCount -= got;
    }
    return 1;
}

// With size 100 at position 40, -10 from the end gives 90 and unpacks 50 bytes; then -20 from the
// current position gives 70, which rewinds and unpacks 70. A successful move to the start also
// returns 0, so callers must tell it from failure by GetPosition and IsDamaged.
unsigned int CFarc::CFarcFile::Seek(long long nDistance, unsigned int nMethod) {
    if (m_bDamaged || m_nStatus == Z_ERRNO || m_nStatus == Z_DATA_ERROR) return 0;
    long long target;
    switch (nMethod) {
    case 0: target = nDistance; break;
    case 1: target = static_cast<long long>(m_nUnpackedPos) + nDistance; break;
    case 2: target = static_cast<long long>(m_nUnpacked) + nDistance; break;
    default: return 0;
    }
    if (target < 0) return 0;
    // Besides stopping at the end, this makes the target fit the unsigned cast below.
    if (target > static_cast<long long>(m_nUnpacked)) target = m_nUnpacked;
    unsigned int t = static_cast<unsigned int>(target);
    if (!m_pScratch) {
        m_pScratch = static_cast<unsigned char*>(malloc(BUFFER_SIZE));
        if (!m_pScratch) return 0;
    }
    // Inflate cannot go backwards: an earlier target unpacks again from the
    // start; a later one continues from where the stream stands.
    if (t < m_nUnpackedPos) Rewind();
    if (t > m_nUnpackedPos && !Discard(t - m_nUnpackedPos)) return 0;
    return t;
}
