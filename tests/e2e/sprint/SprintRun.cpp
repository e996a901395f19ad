/*
 * Runs the real program in a throwaway directory and reads back what it leaves there. The GameRun
 * constructor fills that directory, Play writes a script into it and waits for the program to end,
 * and only then is there a log for ParseOutcome and a new highscore file for SportTable. Training
 * points have to be written before Play, because the program finds them in the highscore file in
 * the same directory. Script builds its text from lines that begin with a frame number, in the
 * order of the calls.
 */
#include "SprintRun.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/core/TextOutDevice.h"
#include "engine/fs/FileSystem.h"
#include "game/highscore/Highscores.h"

namespace sprint_e2e {

const char* const kDebugCfg =
    "set g_PreLoadingMinTime 0\r\n"
    "set g_SP_GoMinTime 1.5\r\n"
    "set g_SP_GoMaxTime 1.5\r\n"
    "set g_SP_IdlePsb 0\r\n";

// The environment variable wins over the path compiled in. Set but empty, it gives an empty
// string, which the GameRun constructor rejects.
std::string GameDir() {
    const char* sz = getenv("ZANDERLY_GAME_DIR");
    return sz ? sz : ZANDERLY_GAME_DIR_BUILT;
}

int Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

Outcome ParseOutcome(const std::string& log, std::vector<Outcome>* pAll) {
    Outcome last;
    size_t p = 0;
    while ((p = log.find("Sprint over: ", p)) != std::string::npos) {
        Outcome o;
        int nState, nFalse;
        long long nTime;
        unsigned nPoints;
        // All four numbers must parse, so a line cut off midway changes neither the result nor
        // pAll.
        if (sscanf(log.c_str() + p, "Sprint over: state %d, time %lld us, points %u, false starts %d", &nState, &nTime,
                   &nPoints, &nFalse) == 4) {
            o.bFound = true;
            o.nState = nState;
            o.nTime = nTime;
            o.nPoints = nPoints;
            o.nFalseStarts = nFalse;
            last = o;
            if (pAll) pAll->push_back(o);
        }
        // Steps off the match just handled; without this, find would return the same position
        // forever.
        ++p;
    }
    return last;
}

void Script::Line(int64_t nFrame, const std::string& rest) { m_s += std::to_string(nFrame) + " " + rest + "\n"; }

void Script::Key(int64_t nFrame, const char* szKey) {
    Line(nFrame, std::string("key ") + szKey + " down");
    Line(nFrame + 1, std::string("key ") + szKey + " up");
}

int64_t Script::MenuToSprint(const char* szName) { return MenuToSport(szName, 2); }

// For "Bot" and sport 2 the letters go in at frames 14 to 16, leaving f at 17. Return follows at
// 19, the two "down" presses at 23 and 27, and the last return is pressed at 31 and released at
// 32, the frame returned.
int64_t Script::MenuToSport(const char* szName, int nSport) {
    Key(4, "return");   // title -> mode choice (training is the first mode)
    Key(10, "return");  // -> player name
    int64_t f = 14;
    // One character a frame, as a person types.
    for (const char* p = szName; *p; ++p) Line(f++, std::string("text ") + *p);
    Key(f + 2, "return");  // -> sport choice
    // Rope skipping is the first sport; one "down" a sport further.
    for (int i = 0; i < nSport; ++i) Key(f + 6 + 4 * i, "down");
    Key(f + 14, "return");
    return f + 15;  // keys act on release
}

GameRun::GameRun(const std::string& extraDebugCfg) {
    std::string game = GameDir();
    if (game.empty() || !Exists(game + "/Zanderly-Maxo")) {
        szError = "no program in the game directory " + game;
        return;
    }
    // mkdtemp writes the unique name over the X's, so this has to be a writable array.
    char tmpl[] = "/tmp/zanderly-sprint-XXXXXX";
    if (!mkdtemp(tmpl)) {
        szError = "mkdtemp failed";
        return;
    }
    // From here on the destructor owns the directory, even if a later step fails and bOk stays
    // false.
    m_dir = tmpl;
    DIR* d = opendir(game.c_str());
    if (!d) {
        szError = "cannot list " + game;
        return;
    }
    int nArchives = 0;
    while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        // Only links that were really made count, so a directory full of failed links is reported
        // as having no archives.
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".arc") == 0 &&
            symlink((game + "/" + n).c_str(), (m_dir + "/" + n).c_str()) == 0)
            ++nArchives;
    }
    closedir(d);
    if (!nArchives || !Exists(game + "/Zanderly.cfg")) {
        szError = "no archives or no default user configuration in " + game;
        return;
    }
    WriteAll(m_dir + "/Zanderly.cfg", ReadAll(game + "/Zanderly.cfg"));
    mkdir((m_dir + "/data").c_str(), 0755);
    // The extra settings come last because some tests set a variable of kDebugCfg again, such as
    // g_SP_IdlePsb, and rely on the later line.
    WriteAll(m_dir + "/data/debug.cfg", std::string(kDebugCfg) + extraDebugCfg);
    // Tuning aid: a sprint configuration on disk wins over the packed one,
    // so values can be tried without rebuilding the archives.
    if (const char* szCfg = getenv("ZANDERLY_E2E_SPRINT_CFG")) {
        std::string text = ReadAll(szCfg), crlf;
        // Drops each '\r' and puts one before each '\n', so both kinds of line ending come out as
        // "\r\n".
        for (char c : text) {
            if (c == '\n') crlf += '\r';
            if (c != '\r') crlf += c;
        }
        WriteAll(m_dir + "/data/Sprint.cfg", crlf);
    }
    bOk = true;
}

GameRun::~GameRun() {
    if (m_dir.empty()) return;
    // HasFailure covers the whole current test, so a failed check keeps the directory of a run
    // that itself went well.
    if (m_bKeep || ::testing::Test::HasFailure() || getenv("ZANDERLY_E2E_KEEP")) {
        printf("kept %s for inspection\n", m_dir.c_str());
        return;
    }
    std::string cmd = "rm -rf '" + m_dir + "'";
    if (system(cmd.c_str()) != 0) printf("could not remove %s\n", m_dir.c_str());
}

int GameRun::Play(const std::string& script, const std::vector<std::string>& args) {
    WriteAll(m_dir + "/play.txt", script);
    // The cd happens in the child shell, so runs on several threads don't disturb each other's
    // working directory. A hung program is ended after 100 seconds, and the 124 of timeout becomes
    // the exit code.
    std::string cmd = "cd '" + m_dir + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 100 '" + GameDir() +
                      "/Zanderly-Maxo' -seed:7 -timestep:" + std::to_string(kTimestep) + " -play:play.txt";
    for (const std::string& a : args) cmd += " '" + a + "'";
    cmd += " >stdout.txt 2>stderr.txt";
    int st = system(cmd.c_str());
    if (st == -1 || !WIFEXITED(st)) return -1;
    return WEXITSTATUS(st);
}

namespace {
// The file system changes the working directory; runs may share the
// process, so one user at a time.
std::mutex s_fsLock;
}  // namespace

bool GameRun::WriteTraining(int nPoints) const {
    std::lock_guard<std::mutex> guard(s_fsLock);
    char cwd[4096];
    if (!getcwd(cwd, sizeof(cwd))) return false;
    CTextOutDeviceNull quiet;
    CFileSystem fs;
    if (fs.Init(m_dir.c_str(), &quiet) != 1) return false;
    CHighscores h;
    const char* names[CHighscores::PLACE_COUNT] = {"A", "B", "C", "D", "E", "F", "G"};
    const uint32_t scores[CHighscores::PLACE_COUNT] = {500, 500, 500, 500, 500, 500, 500};
    h.SetDefaults(names, scores, 1.0f, 1.0f);
    h.SetTrainingPoints(nPoints);
    int ok = h.Save(&fs, "Zanderly.hsc", &quiet);
    fs.Exit();
    // chdir stands first so that the old directory is restored even when saving failed.
    return chdir(cwd) == 0 && ok == 1;
}

bool GameRun::SportTable(int nSport, std::vector<std::pair<std::string, unsigned>>* pOut) const {
    std::lock_guard<std::mutex> guard(s_fsLock);
    char cwd[4096];
    if (!getcwd(cwd, sizeof(cwd))) return false;
    CTextOutDeviceNull quiet;
    CFileSystem fs;
    if (fs.Init(m_dir.c_str(), &quiet) != 1) return false;
    CHighscores h;
    int ok = h.Load(&fs, "Zanderly.hsc", &quiet);
    fs.Exit();
    // Going back comes before the check of the load, so an unreadable file doesn't leave the
    // process in the run's directory.
    if (chdir(cwd) != 0) return false;
    if (ok != 1) return false;
    // Until here pOut is untouched; a missing entry below returns false with the rows read so far.
    pOut->clear();
    for (int i = 0; i < CHighscores::PLACE_COUNT; ++i) {
        const CHighscores::Entry* e = h.GetSportEntry(nSport, i);
        if (!e) return false;
        pOut->emplace_back(e->szName, e->nScore);
    }
    return true;
}

}  // namespace sprint_e2e
