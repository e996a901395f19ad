// CGame: the application frame of a game. Init opens the main window
// (X11 class "VantorEngineWnd") and creates the render, input and sound
// devices by the class names held in g_RenderDevice, g_InputDevice and
// g_SoundDevice; FrameFunc splits time into fixed update steps of 0.02 s
// (input Update + TickFunc each) and then draws once. The game owns the
// window and the three devices; Exit deletes them (sound, render, input) and
// closes the window.
//
// Frame pacing: the render device is asked for vsync; r_MaxFps (frames per
// second) holds the loop to that rate by sleeping to each frame deadline.
// Without the variable the loop is held to 60 frames a second only when the
// display gives no vsync; r_MaxFps 0 turns vsync and sleeping off.
// -timestep runs are never held back.
//
// Automation (see Automation.h): with -timestep the engine clock advances by a
// fixed step per frame; with -play a script's actions are pushed as window
// events at the start of their frame; with -record the player's input is
// written out. Main thread only.
#pragma once

#include <cstdint>

#include "engine/app/Application.h"
#include "engine/core/Config.h"
#include "engine/devices/RenderDevice.h"

class CBitmap;
class CInputDevice;
class CSoundDevice;
class CInputScript;
class CInputRecorder;

class CGame : public CApplication {
    ENGINE_DECLARE_CLASS(CGame)

public:
    // Window messages handed to WindowProc.
    enum { WM_DESTROY = 0x0002, WM_SETFOCUS = 0x0007, WM_KILLFOCUS = 0x0008, WM_CLOSE = 0x0010 };

    CGame();
    ~CGame() override;

    int Init() override;
    void Exit() override;
    void FrameFunc(const Frame& frame) override;

    // Draws one frame.
    virtual void DrawFunc(const Frame& frame) = 0;
    // One fixed update step of GetTickDuration() seconds.
    virtual void TickFunc() = 0;
    // The main window's message handler: WM_DESTROY (the window was closed)
    // quits the run after the current frame.
    virtual long WindowProc(unsigned int nMsg, unsigned int wParam, long lParam);

    int ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) override;

    // Owned by the game; null when absent.
    CInputDevice* GetInputDevice() { return m_pInputDevice; }
    CRenderDevice* GetRenderDevice() { return m_pRenderDevice; }
    CSoundDevice* GetSoundDevice() { return m_pSoundDevice; }
    HWND GetWindow() const { return m_hWnd; }
    // Seconds per update step.
    float GetTickDuration() const { return m_fTickDuration; }
    // Frames run so far (the automation script counts in these).
    uint32_t GetFrameNumber() const { return m_nFrameNumber; }

    // Executes the bound down/up commands of the input events of this step.
    void ExecuteBindings();
    // The window title (copied).
    void SetTitle(const char* szTitle);
    // The window icon, from any bitmap format (copied); null removes it.
    void SetIcon(CBitmap* pBitmap);
    // Shows (non-zero) or hides the system mouse cursor over the window;
    // nothing before the window exists.
    void ShowSystemCursor(int bShow);
    // The shape of the system mouse cursor: the arrow, or the hand over
    // something that can be clicked. Kept before the window exists too.
    enum { CURSOR_ARROW = 0, CURSOR_HAND = 1 };
    void SetCursorShape(int nShape);
    int GetCursorShape() const { return m_nCursorShape; }

    // Keeps what was last presented on screen for nMicros of engine time (a
    // fixed-step clock is moved on instead of waited for), ending early when
    // the window is closed or a SIGTERM or SIGINT arrives. For a message that
    // must be seen as the program ends.
    void HoldScreen(int64_t nMicros);

    // Routes a message to the game that owns hWnd (its WindowProc).
    static long StaticWindowProc(HWND hWnd, unsigned int nMsg, unsigned int wParam, long lParam);
    // 1 while a password field has the focus (the input record leaves its characters out).
    static int StaticIsSecretFocus(void*);

protected:
    int InitInputDevice();
    int InitRenderDevice();
    int InitSoundDevice();
    void OnCmdRenderrestart(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);

    // At most one window-system event per frame (quit, focus, close); never waits.
    void PumpMessages() override;
    // The pacing described above, in microseconds; 0 = unpaced.
    int64_t GetFrameInterval() override;
    // Message box plus stderr; returns 1 once confirmed.
    int ShowErrorBox(const char* szText) override;

    // Per-frame automation: pushes the script's actions due this frame,
    // quits after its last one.
    void StepAutomation();

    HWND m_hWnd;
    int m_nCursorShape;
    float m_fTickDuration;
    CInputDevice* m_pInputDevice;
    CRenderDevice* m_pRenderDevice;
    CSoundDevice* m_pSoundDevice;

    // Time not yet consumed by update steps, shared by every game (there is one).
    static float ms_fAccumulator;

    // r_MaxFps's record once it exists (records live as long as the configuration).
    const CConfig::Var* m_pMaxFpsVar;
    uint32_t m_nFrameNumber;
    CInputScript* m_pScript;      // owned; null without -play
    CInputRecorder* m_pRecorder;  // owned; null without -record
};
