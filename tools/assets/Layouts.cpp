// The events' geometry read from their configuration files, so that the
// pictures put start lines, zones and distance marks where the events draw
// the athlete. A file that cannot be read, a missing key or a value out of
// range keeps the layout's default.
#include "tools/assets/Recipes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace assets {

namespace {

// The numbers of the "set <key> <value>" lines, quotes around a value
// stripped; later lines win.
class ConfigNumbers {
public:
    explicit ConfigNumbers(const char* path) {
        std::ifstream f(path);
        std::string line;
        while (std::getline(f, line)) {
            std::istringstream in(line);
            std::string set, key, val;
            if (!(in >> set >> key >> val) || set != "set") continue;
            if (!val.empty() && val.front() == '"') val = val.substr(1);
            if (!val.empty() && val.back() == '"') val.pop_back();
            char* end = nullptr;
            double d = std::strtod(val.c_str(), &end);
            if (end != val.c_str() && std::isfinite(d)) m_values[key] = d;
        }
    }
    // Sets out when the key is there with a value in [lo, hi].
    void Get(const char* key, double& out, double lo, double hi) const {
        auto it = m_values.find(key);
        if (it != m_values.end() && it->second >= lo && it->second <= hi) out = it->second;
    }
    // The value, 0 when the key is missing.
    double At(const char* key) const {
        auto it = m_values.find(key);
        return it != m_values.end() ? it->second : 0.0;
    }
    // The largest of the keys fmt % 1 ... fmt % n that are there (at least 0).
    double MaxOf(const char* fmt, int n) const {
        double m = 0;
        char k[64];
        for (int i = 1; i <= n; ++i) {
            std::snprintf(k, sizeof k, fmt, i);
            auto it = m_values.find(k);
            if (it != m_values.end()) m = std::max(m, it->second);
        }
        return m;
    }

private:
    std::map<std::string, double> m_values;
};

}  // namespace

void ReadFinishDistance(const char* path, const char* key, double& finish) {
    std::ifstream f(path);
    std::string line;
    const size_t len = std::strlen(key);
    while (std::getline(f, line)) {
        size_t p = line.find(key);
        if (p == std::string::npos) continue;
        std::istringstream rest(line.substr(p + len));
        std::string tok;
        while (rest >> tok) {
            if (!tok.empty() && tok.front() == '"') tok = tok.substr(1);
            if (!tok.empty() && tok.back() == '"') tok.pop_back();
            char* end = nullptr;
            double v = std::strtod(tok.c_str(), &end);
            if (end != tok.c_str() && v > 200 && v < 100000) finish = v;
        }
    }
}

void ReadJumpLayout(const char* path, JumpLayout& lay) {
    const ConfigNumbers v(path);
    v.Get("g_JU_TrackTiles", lay.trackTiles, 3, 40);
    v.Get("g_JU_BeginJumpZone", lay.beginZone, 1, 799);
    v.Get("g_JU_EndJumpZone", lay.endZone, 0, 798);
    v.Get("g_JU_IdealJumpPoint", lay.idealPoint, 0, 799);
    v.Get("g_JU_DispRangeMin", lay.dispMin, -400, 400);
    v.Get("g_JU_DispRangeMax", lay.dispMax, -400, 400);
    // The largest range the tables allow, in metres shown: the screen scale
    // of the landing divides by it, so the pit's boards do too.
    double best = v.MaxOf("g_JU_RangePower%02d", 12) * v.MaxOf("g_JU_RangeFrame%02d", 16) *
                  v.MaxOf("g_JU_RangeFactor%02d", 41) * v.At("g_JU_RangeMultiplierMax") * v.At("g_JU_RangeMultiplier");
    if (best > 0.5 && best < 100) lay.bestShown = best;
}

void ReadJavelinLayout(const char* path, JavelinLayout& lay) {
    const ConfigNumbers v(path);
    v.Get("g_JA_TrackTiles", lay.trackTiles, 3, 40);
    v.Get("g_JA_BeginThrowZone", lay.beginZone, 1, 799);
    v.Get("g_JA_EndThrowZone", lay.endZone, 0, 798);
    v.Get("g_JA_IdealThrowPoint", lay.idealPoint, 0, 799);
    v.Get("g_JA_DispRangeMin", lay.dispMin, -800, 800);
    v.Get("g_JA_DispRangeMax", lay.dispMax, -800, 800);
    v.Get("g_JA_RangeMultiplier", lay.rangeMultiplier, 0.001, 1000);
    // The largest range the tables allow (what the event scales by).
    double best = v.At("g_JA_RangeMultiplierMax") * v.At("g_JA_RangeFactor21") * v.At("g_JA_RangeFrame01") *
                  v.At("g_JA_RangePower12");
    if (best > 0 && std::isfinite(best)) lay.bestRaw = best;
}

}  // namespace assets
