// Helpers of the sprint's end-to-end runs: a fresh base directory per run
// with the game's archives linked, input scripts that walk the menus into a
// training sprint, the outcome line of the log, the highscore file read back
// through the game's own classes, and PNG screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/PngImage.h"
#include "tests/support/TextFile.h"

namespace sprint_e2e {

std::string GameDir();
std::string SourceDir();
int Exists(const std::string& path);

using ::Image;
using ::ReadPng;
using ::DiffCount;
using ::CountColor;

// The outcome line the sprint writes to the log when it ends.
struct Outcome {
    bool bFound = false;
    int nState = -1;
    long long nTime = -1;  // microseconds
    unsigned int nPoints = 0;
    int nFalseStarts = -1;
};
// The last outcome line of the log (bFound false when there is none); every
// outcome line in order with pAll.
Outcome ParseOutcome(const std::string& log, std::vector<Outcome>* pAll = nullptr);

// A script under construction. Frames count the game's presented frames;
// with -timestep:20000 one frame is one 20 ms update step.
class Script {
public:
    void Key(int64_t nFrame, const char* szKey);  // down at nFrame, up a frame later
    void Line(int64_t nFrame, const std::string& rest);
    void Shot(int64_t nFrame, const std::string& file) { Line(nFrame, "cmd screenshot " + file); }
    void Append(const std::string& lines) { m_s += lines; }
    // Title -> mode (training) -> name -> sport choice -> sprint. Returns the
    // frame in which the contest starts.
    int64_t MenuToSprint(const char* szName);
    // The same into the sport with that index of the sport menu.
    int64_t MenuToSport(const char* szName, int nSport);
    const std::string& Text() const { return m_s; }

private:
    std::string m_s;
};

// Frames from the contest's start to the "up" press that starts the
// attempt (the intro delay has passed), and from that press to the gun with
// the fixed wait of kDebugCfg.
constexpr int64_t kUpAfterStart = 70;
constexpr int64_t kGunAfterUp = 176;
constexpr int64_t kTimestep = 20000;

// The overrides every run gets: no minimum pre-loading time, a fixed wait of
// 1.5 s between "set" and the gun and no idle animations, so that the gun's
// frame is known when the script is written.
extern const char* const kDebugCfg;

class GameRun {
public:
    // Creates the base directory; bOk false (with szError) when it cannot.
    explicit GameRun(const std::string& extraDebugCfg = "");
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Runs the game with the script (and further arguments, e.g. "-kids");
    // the exit code, -1 when it did not exit.
    int Play(const std::string& script, const std::vector<std::string>& args = {});
    std::string Log() const { return ReadAll(m_dir + "/Zanderly-Log.txt"); }
    std::string Path(const std::string& file) const { return m_dir + "/" + file; }
    // The training table of the sprint from the highscore file; false when
    // the file cannot be read.
    bool SprintTable(std::vector<std::pair<std::string, unsigned>>* pOut) const { return SportTable(2, pOut); }
    // The training table of a sport index.
    bool SportTable(int nSport, std::vector<std::pair<std::string, unsigned>>* pOut) const;
    // Kept after the test also when it fails or ZANDERLY_E2E_KEEP is set.
    void Keep() { m_bKeep = true; }
    // Writes a highscore file (default tables of 500 points) that carries the
    // athlete's training points and a training multiplier of 1.
    bool WriteTraining(int nPoints) const;

    bool bOk = false;
    std::string szError;

private:
    std::string m_dir;
    bool m_bKeep = false;
};

}  // namespace sprint_e2e
