/*
 * Copies a folder tree of texts, turning each UTF-8 file into Windows-1252 with CR LF line ends.
 * ConvertTree makes the destination and hands over to Walk, which recurses through the folders and
 * passes each file's whole content through Utf8ToCp1252Crlf. A text that fails to convert is
 * reported on stderr and skipped while the rest go on, and the failure reaches the caller in the
 * returned bool.
 */
#include "tools/assets/TextConvert.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace assets {

namespace {

// Code points of the bytes 0x80 to 0x9F, in order; 0 marks a byte with no character assigned.
const unsigned kHigh[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                            0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Returns the byte for a code point, or -1 when there is none. ASCII and U+00A0 to U+00FF keep
// their value; the rest are looked up by position, so U+2013 at index 22 becomes 0x96.
int ToCp1252(unsigned u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return (int)u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u && u != 0) return 0x80 + i;
    return -1;
}

bool MakeDirs(const std::string& path) {
    // Makes each parent before its child: "a/b" gives mkdir of "a", then "a/b". Starting at 1
    // keeps a leading slash from yielding an empty name.
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            std::string d = path.substr(0, i);
            if (mkdir(d.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

// rel is the path below both roots, empty at the top, so the same string locates a file in the
// source and in the destination.
bool Walk(const std::string& src, const std::string& dst, const std::string& rel) {
    std::string dir = rel.empty() ? src : src + "/" + rel;
    DIR* d = opendir(dir.c_str());
    if (!d) {
        std::fprintf(stderr, "zanderly-assets: cannot read %s\n", dir.c_str());
        return false;
    }
    std::vector<std::string> names;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        names.push_back(e->d_name);
    }
    closedir(d);
    // readdir promises no order; sorting keeps the messages in the same order on each run.
    std::sort(names.begin(), names.end());
    bool ok = true;
    for (const std::string& n : names) {
        std::string r = rel.empty() ? n : rel + "/" + n;
        std::string full = src + "/" + r;
        struct stat st;
        if (stat(full.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // The recursive call stands first, so an earlier failure cannot short-circuit it away.
            ok = Walk(src, dst, r) && ok;
            continue;
        }
        // Notes for the developers stay out of the game.
        auto ends = [&](const char* x) {
            size_t k = std::strlen(x);
            return n.size() > k && n.compare(n.size() - k, k, x) == 0;
        };
        if (ends(".md") || ends(".txt")) continue;
        std::ifstream f(full, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        std::string out, err;
        if (!Utf8ToCp1252Crlf(ss.str(), out, err)) {
            std::fprintf(stderr, "zanderly-assets: %s: %s\n", full.c_str(), err.c_str());
            ok = false;
            continue;
        }
        std::string target = dst + "/" + r;
        if (!MakeDirs(target.substr(0, target.find_last_of('/')))) {
            std::fprintf(stderr, "zanderly-assets: cannot make the folder of %s\n", target.c_str());
            return false;
        }
        // Unchanged output keeps its time stamp, so packing reruns only when
        // a text really changed.
        std::ifstream old(target, std::ios::binary);
        std::stringstream os;
        os << old.rdbuf();
        // A missing target leaves old in a failed state, so the file gets written even when the
        // converted text is empty.
        if (old && os.str() == out) continue;
        std::ofstream o(target, std::ios::binary);
        o << out;
        if (!o) {
            std::fprintf(stderr, "zanderly-assets: cannot write %s\n", target.c_str());
            ok = false;
        }
    }
    return ok;
}

}  // namespace

bool Utf8ToCp1252Crlf(const std::string& in, std::string& out, std::string& error) {
    out.clear();
    out.reserve(in.size() + in.size() / 20);
    size_t i = 0, line = 1;
    // The mark must be skipped here, since U+FEFF has no Windows-1252 code and would fail the
    // whole text.
    if (in.size() >= 3 && (unsigned char)in[0] == 0xEF && (unsigned char)in[1] == 0xBB &&
        (unsigned char)in[2] == 0xBF)
        i = 3;  // byte-order mark
    while (i < in.size()) {
        unsigned char c = (unsigned char)in[i];
        unsigned u;
        size_t n;
        if (c < 0x80) {
            u = c;
            n = 1;
        } else if ((c & 0xE0) == 0xC0) {
            u = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            u = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            u = c & 0x07;
            n = 4;
        } else {
            error = "not UTF-8 in line " + std::to_string(line);
            return false;
        }
        // Checked before the loop below, which reads up to n - 1 bytes past i.
        if (i + n > in.size()) {
            error = "UTF-8 sequence cut off in line " + std::to_string(line);
            return false;
        }
        for (size_t k = 1; k < n; ++k) {
            unsigned char cc = (unsigned char)in[i + k];
            if ((cc & 0xC0) != 0x80) {
                error = "not UTF-8 in line " + std::to_string(line);
                return false;
            }
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, which
            // ToCp1252 turns into 0x80.
            u = (u << 6) | (cc & 0x3F);
        }
        i += n;
        if (u == 0) {
            error = "NUL byte in line " + std::to_string(line);
            return false;
        }
        // Dropping every CR and writing a pair for each LF keeps input that already has CR LF from
        // ending up with doubled CRs.
        if (u == '\r') continue;
        if (u == '\n') {
            out += "\r\n";
            ++line;
            continue;
        }
        int b = ToCp1252(u);
        if (b < 0) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "U+%04X has no Windows-1252 code, line %zu", u, line);
            error = buf;
            return false;
        }
        out += (char)b;
    }
    return true;
}

bool ConvertTree(const std::string& src, const std::string& dst) {
    struct stat st;
    // A missing source counts as success, but the destination folder is still made.
    if (stat(src.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return MakeDirs(dst);  // nothing authored yet
    if (!MakeDirs(dst)) return false;
    return Walk(src, dst, "");
}

}  // namespace assets
