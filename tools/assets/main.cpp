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
#include <cstring>
#include <set>
#include <string>

using namespace assets;

namespace {

// Exit status 2 marks a wrong command line; main keeps 1 for a conversion or a sheet that failed.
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
    // Each command needs at least one argument after its name, so argv[1] and argv[2] can be read
    // from here on.
    if (argc < 3) return Usage();
    std::string cmd = argv[1];
    if (cmd == "convert") {
        if (argc != 4) return Usage();
        return ConvertTree(argv[2], argv[3]) ? 0 : 1;
    }
    if (cmd != "generate" && cmd != "contact") return Usage();
    // The layouts keep their defaults unless a --*-cfg option below changes them. The same objects
    // go to the makers and to the scene writers, so a distance read from a cfg shows up in both.
    TrackLayout lay;
    JumpLayout jump;
    JavelinLayout javelin;
    std::set<std::string> only;
    std::string family, png;
    // Options start after the output directory for generate (index 3), and after the family and
    // the picture path for contact (index 5).
    int i = 3;
    if (cmd == "contact") {
        if (argc < 5) return Usage();
        family = argv[3];
        png = argv[4];
        i = 5;
    }
    // An option takes its value with ++i. The i + 1 < argc test lets an option without a value
    // fall through to Usage. --only takes one family and is repeated for more, since a bare second
    // name would be read as an unknown option.
    for (; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--sprint-cfg") && i + 1 < argc)
            ReadFinishDistance(argv[++i], "g_SP_FinishDistance", lay.finishDistance);
        else if (!std::strcmp(argv[i], "--jump-cfg") && i + 1 < argc)
            ReadJumpLayout(argv[++i], jump);
        else if (!std::strcmp(argv[i], "--hurdle-cfg") && i + 1 < argc)
            ReadFinishDistance(argv[++i], "g_HR_FinishDistance", lay.hurdleFinish);
        else if (!std::strcmp(argv[i], "--javelin-cfg") && i + 1 < argc)
            ReadJavelinLayout(argv[++i], javelin);
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            only.insert(argv[++i]);
        else
            return Usage();
    }
    Output out(argv[2]);
    // Decides which makers run. For contact that depends on the sheet's family alone, and --only
    // plays no part.
    auto want = [&](const char* f) {
        if (cmd == "contact") {
            std::string fam = family;
            if (fam == "scene")  // the sprint under the contest display
                return !std::strcmp(f, "sprint") || !std::strcmp(f, "display") || !std::strcmp(f, "fonts");
            // Several sheet names share one maker: "jumptrack" runs just MakeJump. Only the copy
            // in fam is renamed, so WriteContactSheet still gets the name as typed.
            if (fam == "athlete" || fam == "track") fam = "sprint";
            if (fam == "jumptrack") fam = "jump";
            if (fam == "hammer") return !std::strcmp(f, "hammer") || !std::strcmp(f, "fonts");
            if (fam == "javelintrack" || fam == "javelindisplay" || fam == "javelinscene") fam = "javelin";
            if (fam == "screens") return !std::strcmp(f, "ui") || !std::strcmp(f, "fonts");
            // The weight sounds are made in the "weight" branch and not with the other sounds, so
            // a sound sheet has to run that family too.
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
    // The status is kept instead of returned at once, so that ShutdownFonts also runs after a
    // failed sheet.
    int rc = 0;
    if (cmd == "contact") {
        // The sheets draw on what the makers above put into out. A family without a writer of its
        // own goes to WriteContactSheet.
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
