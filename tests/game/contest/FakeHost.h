// A contest host for in-process tests of the contest base and the events:
// configuration from a table, input events pushed by the test, a real-time
// clock the test moves, texts that echo their key, the shell's state change
// and the loading progress recorded, the log kept as text.
//
// With UseFiles() it also gets a file system over a scratch directory, and
// the Write* helpers build pictures, sprites, tile maps and sounds there from
// memory (no committed binaries), so an event's Init loads what it would in
// the game: WriteContestFiles for the shared display and sounds,
// WriteRunUpFiles for a track event's animation set and start sounds.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "engine/fs/FileSystem.h"
#include "game/contest/ContestHost.h"
#include "tests/support/CaptureOut.h"
#include "tests/support/ScriptedInput.h"

class CFakeHost : public CContestHost {
public:
    std::map<std::string, float> vars;
    CScriptedInput input;
    int64_t now = 1000000;
    int mode = MODE_TRAINING;
    int kids = 0;
    int trainingPoints = 0;
    float trainingMultiplier = 1.0f;
    int leftTo = -1;  // the last shell state asked for
    mutable std::list<std::string> texts;
    std::vector<float> progress;
    CaptureOut log;

    CFakeHost();
    ~CFakeHost() override;

    // A file system over a fresh scratch directory (removed with the host);
    // it starts when first asked for, after the files are written.
    bool UseFiles();
    const std::string& Dir() const { return m_dir; }
    // Files of the archive the file system reads, made from memory (false
    // once the file system has started). A sprite has
    // nFrames frames of an 8 x 8 picture at fFps frames per second.
    bool WriteFile(const std::string& path, const std::string& bytes);
    bool WriteSurface(const std::string& path);
    bool WriteSprite(const std::string& path, int nFrames, float fFps);
    bool WriteTileMap(const std::string& path);
    bool WriteSound(const std::string& path);
    // The shared display sprites and the twelve shared sounds.
    bool WriteContestFiles();
    // A track event's animation set (run, shadows, idle, end: nFrames each),
    // display and keys, track tiles and map, the Run surfaces, the Run
    // sounds and szIdleSound.
    bool WriteRunUpFiles(const char* szFolder, const char* szPrefix, int nFrames, float fFps,
                         const char* szIdleSound);

    float GetVarFloat(const char* szName) override;
    const char* FindText(const char* szKey) const override;
    CInputDevice* GetInputDevice() override { return &input; }
    CRenderDevice* GetRenderDevice() override { return nullptr; }
    CSoundDevice* GetSoundDevice() override { return nullptr; }
    // Null until UseFiles; started at the first call, so write the files first.
    CFileSystem* GetFileSystem() override;
    CTextOutDevice* GetContestLog() override { return &log; }
    CFont* GetContestFont(int) override { return nullptr; }
    int64_t GetRealTime() override { return now; }
    int GetGameMode() override { return mode; }
    int IsKidsEdition() override { return kids; }
    const char* GetPlayerName() override { return "Tester"; }
    int GetTrainingPoints() override { return trainingPoints; }
    float GetTrainingMultiplier() override { return trainingMultiplier; }
    int AddTrainingPoint() override { return ++trainingPoints; }
    void DrawLoadingProgress(float fProgress) override { progress.push_back(fProgress); }
    void RequestShellState(int nShellState) override { leftTo = nShellState; }

private:
    CFileSystem* m_pFS = nullptr;
    std::map<std::string, std::string> m_files;  // packed into one archive at the start
    std::string m_dir, m_cwd;
};

// The "set <key> <number>" lines of a configuration text into vars, later
// lines winning; other lines and values that are no number are skipped.
void ReadConfigText(const std::string& text, std::map<std::string, float>& vars);
// The same for a file; false when it cannot be opened.
bool ReadConfigFile(const std::string& path, std::map<std::string, float>& vars);
// A shipped configuration file by its name under assets/data of the source
// tree ("Hurdle.cfg"); false when it cannot be opened.
bool ReadShippedConfig(const char* szName, std::map<std::string, float>& vars);
