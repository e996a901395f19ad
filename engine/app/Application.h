// The application object: Run carries a program from start-up to its exit
// code. It writes the system report into the log, creates the timer, the
// file system and the configuration (owned for the length of Run), imports
// the user's configuration file, calls the derived class's Init, runs frames
// until Quit, calls Exit, writes the persistent configuration back and
// destroys what it created. Between two frames the loop lets PumpMessages
// take at most one pending window-system event, and before each frame it
// sleeps to the frame deadline that GetFrameInterval asks for (the base asks
// for none, and the loop never waits).
//
// Commands: call, classlist, objectlist, quit, sysinfo; every other line goes
// on to the configuration. Everything runs on the thread that calls Run.
#pragma once

#include <cstdint>

#include "engine/core/Class.h"
#include "engine/core/CommandExec.h"
#include "engine/core/Object.h"

class CTimer;
class CFileSystem;
class CConfig;
class CTextOutDevice;

class CApplication : public CObject, public CCommandExec {
    ENGINE_DECLARE_CLASS(CApplication)
public:
    struct Frame {
        int64_t nTime;   // timer reading at the start of the frame, microseconds
        float fElapsed;  // seconds since the previous frame's reading
    };

    CApplication();
    ~CApplication() override;

    // Runs the whole program (pOut: log device, not owned; szBaseDir: file
    // system base directory; szConfigFile: user configuration file). Returns
    // 0 after a normal run, 1 when the file system cannot be set up, and the
    // result of ShowErrorBox when Init fails. Call once per object.
    int Run(CTextOutDevice* pOut, const char* szBaseDir, const char* szConfigFile);
    // Ends the loop after the current frame (and its message step).
    void Quit() { m_bQuit = 1; }
    int IsQuitting() const { return m_bQuit; }
    // For loops that wait (loading screens, exit delays): takes one pending
    // window-system event and turns a SIGTERM or SIGINT into Quit. Returns
    // nonzero once the program is to end.
    int PollQuit();
    // The SIGTERM or SIGINT received since the program started, 0 for none.
    static int StaticGetTermSignal();

    // 1 when the user's configuration file was there but could not be read
    // (kept as "<name>.damaged"; the shipped settings were used instead).
    int WasConfigDamaged() const { return m_bConfigDamaged; }
    // Writes the configuration back now instead of after Exit (so that a
    // failure can still be shown); Run then does not write it again. 1 on
    // success, or when it is deliberately left alone (a damaged file for
    // which no copy or no shipped settings exist); 0 when writing failed.
    int SaveConfig(const char* szConfigFile);
    // Writes the configuration now and leaves Run's own write at the end in
    // place (a setting changed from a menu): the same results as SaveConfig.
    int ExportConfig(const char* szConfigFile);

    // Null before Run creates them and after it destroys them.
    CTimer* GetTimer() { return m_pTimer; }
    CTextOutDevice* GetTextOut() { return m_pTextOut; }
    CFileSystem* GetFileSys() { return m_pFileSys; }
    CConfig* GetConfig() { return m_pConfig; }

    int ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) override;

    // Nonzero on success.
    virtual int Init() = 0;
    virtual void Exit() = 0;
    // Called once per frame; the record is valid during the call only.
    virtual void FrameFunc(const Frame& frame) = 0;

protected:
    // Takes at most one pending window-system event and never waits; a quit
    // event calls Quit. The base has no window system and does nothing.
    virtual void PumpMessages();
    // Microseconds the loop holds between frame starts, asked before every
    // frame; 0 runs frames back to back. The base returns 0.
    virtual int64_t GetFrameInterval();
    // Reports a fatal error to the user; returns what Run then returns. The
    // base writes the text and a line end to stderr and returns 1.
    virtual int ShowErrorBox(const char* szText);
    // The shipped configuration, read from the archives when the user's file
    // is damaged; null (the base) when there is none.
    virtual const char* GetShippedConfigFile();

    void OnCmdCall(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);
    void OnCmdClasslist(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);
    void OnCmdObjectlist(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);
    void OnCmdQuit(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);
    // pTok may be null.
    void OnCmdSysinfo(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);

    CTimer* m_pTimer;
    CTextOutDevice* m_pTextOut;
    CFileSystem* m_pFileSys;
    CConfig* m_pConfig;
    int m_bQuit;

private:
    void DestroyOwned();
    void ImportUserConfig(const char* szConfigFile);
    // Turns a received SIGTERM or SIGINT into Quit (logged once); returns m_bQuit.
    int TakeTermSignal();

    int m_bConfigDamaged;
    int m_bConfigSaved;
    int m_bConfigWritable;
    int m_bStarted;  // Init succeeded
};
