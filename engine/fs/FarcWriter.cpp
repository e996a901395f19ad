#include "engine/fs/FarcWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/StringUtil.h"
#include "engine/fs/FarcFormat.h"
#include "engine/fs/SafeWrite.h"

CFarcWriter::CFarcWriter() {}

CFarcWriter::~CFarcWriter() { Clear(); }

void CFarcWriter::Clear() {
    for (int i = 0; i < m_aFiles.GetCount(); ++i) {
        free(m_aFiles[i].szPath);
        free(m_aFiles[i].pData);
    }
    m_aFiles.RemoveAll();
    for (int i = 0; i < m_aszDirs.GetCount(); ++i) free(m_aszDirs[i]);
    m_aszDirs.RemoveAll();
}

// 1 when a file has this path (any case), or, for bAsFile, a directory;
// 2 when this exact directory is already there.
int CFarcWriter::IsTaken(const char* szPath, int bAsFile) const {
    for (int i = 0; i < m_aFiles.GetCount(); ++i)
        if (EngineStrICmp(m_aFiles[i].szPath, szPath) == 0) return 1;
    for (int i = 0; i < m_aszDirs.GetCount(); ++i) {
        if (bAsFile && EngineStrICmp(m_aszDirs[i], szPath) == 0) return 1;
        if (!bAsFile && strcmp(m_aszDirs[i], szPath) == 0) return 2;
    }
    return 0;
}

// Adds every proper parent directory of szPath; 0 when one of them is a file.
int CFarcWriter::AddParents(const char* szPath) {
    std::string p(szPath);
    for (size_t i = p.find('/'); i != std::string::npos; i = p.find('/', i + 1)) {
        std::string d = p.substr(0, i);
        int t = IsTaken(d.c_str(), 0);
        if (t == 1) return 0;
        if (t == 2) continue;
        char* sz = EngineStrDup(d.c_str());
        if (!sz || m_aszDirs.Append(sz) < 0) {
            free(sz);
            return 0;
        }
    }
    return 1;
}

int CFarcWriter::AddFile(const char* szPath, const void* pData, size_t nSize) {
    if (!CFarcFormat::StaticIsStorablePath(szPath) || nSize > 0xFFFFFFFFu || (nSize && !pData)) return 0;
    if (IsTaken(szPath, 1)) return 0;
    // Parents first, so that a refused parent leaves no half-added file.
    int nDirsBefore = m_aszDirs.GetCount();
    if (!AddParents(szPath)) {
        while (m_aszDirs.GetCount() > nDirsBefore) {
            free(m_aszDirs[m_aszDirs.GetCount() - 1]);
            m_aszDirs.RemoveAt(m_aszDirs.GetCount() - 1);
        }
        return 0;
    }
    File f;
    f.szPath = EngineStrDup(szPath);
    f.pData = static_cast<unsigned char*>(malloc(nSize ? nSize : 1));
    f.nSize = nSize;
    if (!f.szPath || !f.pData || m_aFiles.Append(f) < 0) {
        free(f.szPath);
        free(f.pData);
        return 0;
    }
    if (nSize) memcpy(f.pData, pData, nSize);
    return 1;
}

int CFarcWriter::AddDirectory(const char* szPath) {
    if (!CFarcFormat::StaticIsStorablePath(szPath)) return 0;
    int t = IsTaken(szPath, 0);
    if (t == 1) return 0;
    if (t == 2) return 1;
    if (!AddParents(szPath)) return 0;
    char* sz = EngineStrDup(szPath);
    if (!sz || m_aszDirs.Append(sz) < 0) {
        free(sz);
        return 0;
    }
    return 1;
}

namespace {

void PutU32(std::vector<unsigned char>& v, uint32_t n) {
    unsigned char b[4];
    CFarcFormat::StaticPutU32(b, n);
    v.insert(v.end(), b, b + 4);
}

void PutName(std::vector<unsigned char>& v, const std::string& name) {
    PutU32(v, static_cast<uint32_t>(name.size()));
    size_t at = v.size();
    v.resize(at + name.size());
    if (!name.empty()) CFarcFormat::StaticEncodeName(name.data(), name.size(), &v[at]);
}

std::string Leaf(const std::string& path) {
    size_t s = path.rfind('/');
    return s == std::string::npos ? path : path.substr(s + 1);
}

std::string Parent(const std::string& path) {
    size_t s = path.rfind('/');
    return s == std::string::npos ? std::string() : path.substr(0, s);
}

std::string Lower(const std::string& s) {
    std::string l(s);
    for (char& c : l)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return l;
}

}  // namespace

int CFarcWriter::Write(CTArray<unsigned char>& aOut) const {
    // Directories that differ only in case are one directory to the reader
    // ("Data/Surfaces" and "data/global.cfg"), so they become one record,
    // spelt as the byte-smallest variant whatever the order of adding.
    std::map<std::string, std::string> canon;  // lower-case path -> spelling
    for (int i = 0; i < m_aszDirs.GetCount(); ++i) {
        std::string d(m_aszDirs[i]);
        auto it = canon.find(Lower(d));
        if (it == canon.end())
            canon[Lower(d)] = d;
        else if (d < it->second)
            it->second = d;
    }
    // Full path of a directory, rebuilt from the canonical spelling of each
    // level so that children agree with their parents.
    std::function<std::string(const std::string&)> full = [&](const std::string& lower) -> std::string {
        const std::string& c = canon[lower];
        size_t s = lower.rfind('/');
        if (s == std::string::npos) return c;
        return full(lower.substr(0, s)) + "/" + Leaf(c);
    };
    std::vector<std::string> dirs;
    for (auto& kv : canon) dirs.push_back(full(kv.first));
    std::sort(dirs.begin(), dirs.end());
    auto dirIndex = [&dirs, &full](const std::string& d) -> int {
        if (d.empty()) return -1;
        std::string f = full(Lower(d));
        auto it = std::lower_bound(dirs.begin(), dirs.end(), f);
        return it != dirs.end() && *it == f ? static_cast<int>(it - dirs.begin()) : -1;
    };
    std::vector<std::string> paths;
    for (int i = 0; i < m_aFiles.GetCount(); ++i) {
        std::string p(m_aFiles[i].szPath), parent = Parent(p);
        paths.push_back(parent.empty() ? p : full(Lower(parent)) + "/" + Leaf(p));
    }
    std::vector<int> order;
    for (int i = 0; i < m_aFiles.GetCount(); ++i) order.push_back(i);
    std::sort(order.begin(), order.end(), [&paths](int a, int b) { return paths[a] < paths[b]; });

    // Pack every entry first: the tables need the packed sizes.
    std::vector<std::vector<unsigned char>> packed(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const File& f = m_aFiles[order[k]];
        uLongf n = compressBound(static_cast<uLong>(f.nSize));
        packed[k].resize(n);
        if (compress2(packed[k].data(), &n, f.pData, static_cast<uLong>(f.nSize), 9) != Z_OK) return 0;
        packed[k].resize(n);
    }

    std::vector<unsigned char> head;
    head.insert(head.end(), CFarcFormat::ms_abMagic, CFarcFormat::ms_abMagic + 4);
    PutU32(head, static_cast<uint32_t>(dirs.size()));
    PutU32(head, static_cast<uint32_t>(order.size()));
    for (const std::string& d : dirs) {
        PutName(head, Leaf(d));
        PutU32(head, static_cast<uint32_t>(dirIndex(Parent(d))));
    }
    uint64_t tableSize = head.size();
    for (int i : order) tableSize += CFarcFormat::FILE_RECORD_MIN + Leaf(paths[i]).size();
    uint64_t offset = tableSize;
    for (size_t k = 0; k < order.size(); ++k) {
        const File& f = m_aFiles[order[k]];
        const std::string& path = paths[order[k]];
        PutName(head, Leaf(path));
        PutU32(head, static_cast<uint32_t>(dirIndex(Parent(path))));
        PutU32(head, static_cast<uint32_t>(f.nSize));
        PutU32(head, static_cast<uint32_t>(packed[k].size()));
        if (offset > 0xFFFFFFFFu) return 0;
        PutU32(head, static_cast<uint32_t>(offset));
        offset += packed[k].size();
    }
    if (offset > 0x7FFFFFFFu) return 0;  // the engine's file positions are 32-bit

    aOut.RemoveAll();
    if (!aOut.Reserve(static_cast<int>(offset))) return 0;
    int at = aOut.AppendCount(static_cast<int>(offset));
    if (at < 0) return 0;
    unsigned char* p = aOut.GetData();
    memcpy(p, head.data(), head.size());
    p += head.size();
    for (const auto& v : packed) {
        if (!v.empty()) memcpy(p, v.data(), v.size());
        p += v.size();
    }
    return 1;
}

int CFarcWriter::WriteFile(const char* szFile) const {
    CTArray<unsigned char> data;
    if (!szFile || !Write(data)) return 0;
    // Through the safe path, so a failed pack never leaves a truncated
    // archive where the game would find it.
    return CSafeWrite::StaticReplaceFile(szFile, data.GetData(), static_cast<size_t>(data.GetCount()), nullptr,
                                         nullptr);
}
