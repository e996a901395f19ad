// zanderly-assets: generates every picture, sprite, font, tile map and sound
// of the game, converts the authored texts to the engine's code page, and
// draws review sheets.
//
//   zanderly-assets generate <out> [--sprint-cfg <file>] [--hurdle-cfg <file>] [--jump-cfg <file>] [--only <family>...]
//   zanderly-assets convert <src dir> <out dir>
//   zanderly-assets contact <out> <family|scene|screens|sounds> <png> [--sprint-cfg <file>]
#include "tools/assets/Contact.h"
#include "tools/assets/Recipes.h"
#include "tools/assets/TextConvert.h"

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

using namespace assets;

namespace {

// Reads a finish distance (key) from an event's configuration so that the
// start line lies where the athlete starts.
void ReadFinish(const char* path, const char* key, double& finish) {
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

// The javelin's geometry from its configuration: track, zone, screen scale
// and the largest range the tables allow (what the event scales by).
void ReadJavelinConfig(const char* path, JavelinLayout& lay) {
    std::ifstream f(path);
    std::string line;
    std::map<std::string, double> v;
    while (std::getline(f, line)) {
        std::istringstream in(line);
        std::string set, key, val;
        if (!(in >> set >> key >> val) || set != "set") continue;
        if (!val.empty() && val.front() == '"') val = val.substr(1);
        if (!val.empty() && val.back() == '"') val.pop_back();
        char* end = nullptr;
        double d = std::strtod(val.c_str(), &end);
        if (end != val.c_str() && std::isfinite(d)) v[key] = d;
    }
    auto get = [&](const char* k, double& out, double lo, double hi) {
        auto it = v.find(k);
        if (it != v.end() && it->second >= lo && it->second <= hi) out = it->second;
    };
    get("g_JA_TrackTiles", lay.trackTiles, 3, 40);
    get("g_JA_BeginThrowZone", lay.beginZone, 1, 799);
    get("g_JA_EndThrowZone", lay.endZone, 0, 798);
    get("g_JA_IdealThrowPoint", lay.idealPoint, 0, 799);
    get("g_JA_DispRangeMin", lay.dispMin, -800, 800);
    get("g_JA_DispRangeMax", lay.dispMax, -800, 800);
    get("g_JA_RangeMultiplier", lay.rangeMultiplier, 0.001, 1000);
    auto at = [&](const char* k) { return v.count(k) ? v[k] : 0.0; };
    double best = at("g_JA_RangeMultiplierMax") * at("g_JA_RangeFactor21") * at("g_JA_RangeFrame01") *
                  at("g_JA_RangePower12");
    if (best > 0 && std::isfinite(best)) lay.bestRaw = best;
}

int Usage() {
    std::fprintf(stderr,
                 "usage: zanderly-assets generate <out> [--sprint-cfg <file>] [--hurdle-cfg <file>] [--jump-cfg <file>] [--javelin-cfg <file>] [--only <family>]\n"
                 "       zanderly-assets convert <src dir> <out dir>\n"
                 "       zanderly-assets contact <out> <family|scene|screens|sounds> <png> [--sprint-cfg <file>]\n"
                 "families: fonts ui loading display sprint hurdle rope sounds hammer jump javelin weight\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::string cmd = argv[1];
    if (cmd == "convert") {
        if (argc != 4) return Usage();
        return ConvertTree(argv[2], argv[3]) ? 0 : 1;
    }
    if (cmd != "generate" && cmd != "contact") return Usage();
    TrackLayout lay;
    JumpLayout jump;
    JavelinLayout javelin;
    std::set<std::string> only;
    std::string family, png;
    int i = 3;
    if (cmd == "contact") {
        if (argc < 5) return Usage();
        family = argv[3];
        png = argv[4];
        i = 5;
    }
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--sprint-cfg") && i + 1 < argc)
            ReadFinish(argv[++i], "g_SP_FinishDistance", lay.finishDistance);
        else if (!std::strcmp(argv[i], "--jump-cfg") && i + 1 < argc)
            ReadJumpLayout(argv[++i], jump);
        else if (!std::strcmp(argv[i], "--hurdle-cfg") && i + 1 < argc)
            ReadFinish(argv[++i], "g_HR_FinishDistance", lay.hurdleFinish);
        else if (!std::strcmp(argv[i], "--javelin-cfg") && i + 1 < argc)
            ReadJavelinConfig(argv[++i], javelin);
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only.insert(argv[++i]);
        else
            return Usage();
    }
    Output out(argv[2]);
    auto want = [&](const char* f) {
        if (cmd == "contact") {
            std::string fam = family;
            if (fam == "scene")  // the sprint under the contest display
                return !std::strcmp(f, "sprint") || !std::strcmp(f, "display") || !std::strcmp(f, "fonts");
            if (fam == "athlete" || fam == "track") fam = "sprint";
            if (fam == "jumptrack") fam = "jump";
            if (fam == "hammer") return !std::strcmp(f, "hammer") || !std::strcmp(f, "fonts");
            if (fam == "javelintrack" || fam == "javelindisplay" || fam == "javelinscene") fam = "javelin";
            if (fam == "screens") return !std::strcmp(f, "ui") || !std::strcmp(f, "fonts");
            if (fam == "sounds" && !std::strcmp(f, "weight")) return true;
            return fam == f || (fam == "sprint" && !std::strcmp(f, "sprint"));
        }
        return only.empty() || only.count(f) > 0;
    };
    if (want("fonts")) MakeFonts(out);
    if (want("ui")) MakeUi(out);
    if (want("loading")) MakeLoading(out);
    if (want("display")) MakeDisplay(out);
    if (want("sprint")) MakeSprint(out, lay);
    if (want("hurdle")) MakeHurdle(out, lay);
    if (want("rope")) MakeRope(out);
    if (want("jump")) MakeJump(out, jump);
    if (want("javelin")) MakeJavelin(out, javelin);
    if (want("sounds")) {
        MakeSounds(out);
        MakeHurdleSounds(out);
        MakeRopeSounds(out);
        MakeJumpSounds(out);
        MakeJavelinSounds(out);
    }
    if (want("hammer")) MakeHammer(out);
    if (want("weight")) {
        MakeWeight(out);
        MakeWeightSounds(out);
    }
    int rc = 0;
    if (cmd == "contact") {
        bool ok = family == "scene"          ? WriteSprintScene(out, lay, png)
                  : family == "javelinscene" ? WriteJavelinScene(out, javelin, png)
                  : family == "screens" ? WriteShellScreens(out, png)
                  : family == "sounds"  ? WriteSoundSheet(out, png)
                                        : WriteContactSheet(out, family, png);
        if (!ok) {
            std::fprintf(stderr, "zanderly-assets: no contact sheet for %s\n", family.c_str());
            rc = 1;
        }
    }
    ShutdownFonts();
    return rc;
}
