// The generator gives the same bytes on every run, and those bytes are what
// the build packed.
#include <gtest/gtest.h>

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "tests/support/TextFile.h"

// Runs the asset generator twice into separate temporary folders and compares the results byte by
// byte, then compares the first run with the art in the build folder. Walk loads a folder tree
// into a map from relative path to content, and Spawn runs a program and waits for its exit code.
extern char** environ;

namespace {

// Keys are relative to root, so trees under different folders can be compared by name. A folder
// that cannot be opened adds nothing, which leaves the map empty when it is the root.
void Walk(const std::string& root, const std::string& rel, std::map<std::string, std::string>& out) {
    DIR* d = opendir((root + "/" + rel).c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        std::string r = rel.empty() ? n : rel + "/" + n;
        struct stat st;
        if (stat((root + "/" + r).c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            Walk(root, r, out);
        else
            out[r] = ReadAll(root + "/" + r);
    }
    closedir(d);
}

// Returns the exit code, or -1 when the program could not be started or did not exit normally. The
// pointers in argv borrow from args, and posix_spawn needs the closing null. It does not search
// PATH, so args[0] must be a path.
int Spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(AssetGenerator, SameBytesOnEveryRun) {
    const char* bin = std::getenv("ZANDERLY_BINARY_DIR");
    const char* src = std::getenv("ZANDERLY_SOURCE_DIR");
    ASSERT_TRUE(bin && src);
    std::string exe = std::string(bin) + "/bin/zanderly-assets";
    ASSERT_EQ(0, access(exe.c_str(), X_OK)) << exe;
    // mkdtemp replaces the X's in place, so this has to be a writable array.
    char tmpl[] = "/tmp/zanderly-assets-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    std::string dir = tmpl;
    std::vector<std::string> extra;
    for (const char* flag : {"--sprint-cfg", "--hurdle-cfg", "--javelin-cfg"}) {
        // flag[2] is the first letter after the two dashes: "--hurdle-cfg" gives 'h' and so
        // Hurdle.cfg.
        std::string cfg = std::string(src) + (flag[2] == 's' ? "/assets/data/Sprint.cfg"
                                              : flag[2] == 'h' ? "/assets/data/Hurdle.cfg"
                                                               : "/assets/data/Javelin.cfg");
        if (access(cfg.c_str(), R_OK) == 0) extra.insert(extra.end(), {flag, cfg});
    }
    // The long jump's zone and pit marks come from its configuration, as in the build.
    std::string jump = std::string(src) + "/assets/data/Jump.cfg";
    if (access(jump.c_str(), R_OK) == 0) extra.insert(extra.end(), {"--jump-cfg", jump});
    std::map<std::string, std::string> runs[2];
    for (int i = 0; i < 2; ++i) {
        std::vector<std::string> args = {exe, "generate", dir + "/run" + std::to_string(i)};
        args.insert(args.end(), extra.begin(), extra.end());
        ASSERT_EQ(0, Spawn(args));
        Walk(dir + "/run" + std::to_string(i), "", runs[i]);
    }
    // Without a lower bound, two empty runs would count as equal.
    ASSERT_GT(runs[0].size(), 80u);
    // Equal sizes, together with every name of the first run being found in the second, mean that
    // both runs wrote the same set of files.
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (auto& f : runs[0]) {
        auto it = runs[1].find(f.first);
        ASSERT_NE(runs[1].end(), it) << f.first;
        // EXPECT lets the loop go on, so all differing files are reported and the removal at the
        // end is still reached.
        EXPECT_TRUE(f.second == it->second) << f.first << " differs between two runs";
    }
    // The build's own output is the same as a fresh run.
    std::map<std::string, std::string> built;
    Walk(std::string(bin) + "/assets/art", "", built);
    // Without any art in the build folder this comparison is skipped.
    if (!built.empty()) {
        for (auto& f : runs[0]) EXPECT_TRUE(built[f.first] == f.second) << f.first << " is stale in the build";
    }
    Spawn({"/bin/rm", "-rf", dir});
}
