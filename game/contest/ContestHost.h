// CContestHost: everything a contest sees of the game. The game class
// implements it; the contests and events include only game/contest and the
// engine, and tests drive an event through a fake host without a window.
//
// A contest never changes the shell's state itself: it asks through
// RequestShellState, and the game applies the change once the contest's
// OnTick has returned, so a contest is never destroyed while one of its own
// operations is still running.
//
// Every pointer returned is owned by the host and may be null (no devices,
// no file system, no language): contests skip what they cannot reach.
#pragma once

#include <cstdint>

class CFileSystem;
class CFont;
class CInputDevice;
class CRenderDevice;
class CSoundDevice;
class CTextOutDevice;

class CContestHost {
public:
    // Game modes (GetGameMode) and the shell states a contest may ask for.
    enum { MODE_TRAINING = 0, MODE_SINGLEPLAYER = 1, MODE_MULTIPLAYER = 2 };
    enum { SHELL_RESULTS = 1, SHELL_PRELIMINARY = 2 };
    // Actions whose keys DescribeKeys names.
    enum { KEYS_RHYTHM_LEFT = 0, KEYS_RHYTHM_RIGHT = 1, KEYS_ACTION = 2, KEYS_START = 3, KEYS_PAUSE = 4 };
    // Fonts (GetContestFont).
    enum { FONT_NORMAL = 0, FONT_MESSAGE = 1, FONT_SCORE = 2 };

    virtual ~CContestHost() {}

    // Configuration value; 0 for a missing key.
    virtual float GetVarFloat(const char* szName) = 0;
    // Language text; null when missing.
    virtual const char* FindText(const char* szKey) const = 0;
    // The input device whose events are this tick's.
    virtual CInputDevice* GetInputDevice() = 0;
    virtual CRenderDevice* GetRenderDevice() = 0;
    virtual CSoundDevice* GetSoundDevice() = 0;
    virtual CFileSystem* GetFileSystem() = 0;
    // The log the outcome and load failures go to.
    virtual CTextOutDevice* GetContestLog() = 0;
    virtual CFont* GetContestFont(int nWhich) = 0;
    // Real-time clock in microseconds (not the game ticks).
    virtual int64_t GetRealTime() = 0;
    virtual int GetGameMode() = 0;
    virtual int IsKidsEdition() = 0;
    // Name of the player whose turn it is; never null.
    virtual const char* GetPlayerName() = 0;
    // The training store: points so far and the blackout multiplier.
    virtual int GetTrainingPoints() = 0;
    virtual float GetTrainingMultiplier() = 0;
    // One more training point, kept with the highscores; the new total.
    virtual int AddTrainingPoint() = 0;
    // The contest loading screen at fProgress (0.0 to 1.0).
    virtual void DrawLoadingProgress(float fProgress) = 0;
    // Asks the shell to leave the contest for nShellState (SHELL_*); carried
    // out after the current OnTick.
    virtual void RequestShellState(int nShellState) = 0;
    // 1 when key nCode is the start key of the events (what the player
    // bound to "+start"); a host without bindings has the up arrow.
    virtual int IsStartKey(unsigned nCode) { return nCode == 200; }
    // The keys bound to an action (KEYS_*) as the key help
    // names them, pad buttons when the last input came from a pad; null
    // when the host has no bindings.
    virtual const char* DescribeKeys(int nAction, char* szBuf, unsigned nSize) {
        (void)nAction;
        (void)szBuf;
        (void)nSize;
        return nullptr;
    }
};
