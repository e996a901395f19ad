// CInputScript: the automation input script. Plain text, one action a line,
// "#" starts a comment, blank lines are skipped:
//   <frame> key <keyname> down|up     engine key names (UTF-8 or Windows-1252)
//   <frame> text <text>               UTF-8, the rest of the line
//   <frame> mouse <x> <y>             back-buffer pixels
//   <frame> button <n> down|up        0 left, 1 right, 2 middle, 3 extra
//   <frame> cmd <command line>        run through the game's command chain
//   <frame> pad <n> attach|detach     virtual gamepad n (0-3) plugged in or out
//   <frame> pad <n> <PAD_key> down|up a button of pad n; the triggers go to
//                                     full travel and back
//   <frame> pad <n> axis <PAD_trigger> <v>  a trigger's travel, 0 to 32767
// Pads are SDL virtual joysticks with the standard controller layout, so
// their buttons take the same way through SDL as a real pad's.
// Frames count the game's frames from 0. Actions run in frame order (lines
// of one frame in file order); input actions are pushed as SDL events so the
// whole input path runs. A malformed line fails the whole script.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/TArray.h"

class CCommandExec;
class CInputDevice;
class CTextOutDevice;
typedef void* HWND;

class CInputScript {
public:
    enum { ACTION_KEY, ACTION_TEXT, ACTION_MOUSE, ACTION_BUTTON, ACTION_CMD, ACTION_PAD_ATTACH, ACTION_PAD_DETACH,
           ACTION_PAD_KEY, ACTION_PAD_AXIS };
    enum { MAX_VIRTUAL_PADS = 4 };
    // Limits on a script: bytes, actions, bytes per line.
    enum : size_t { MAX_SCRIPT_SIZE = 16u * 1024 * 1024, MAX_ACTIONS = 1u << 20, MAX_LINE = 4096 };
    enum : uint32_t { MAX_FRAME = 0x7FFFFFFF };

    struct Action {
        uint32_t nFrame;
        int nType;
        int nValue;  // key code, or button number
        int nX, nY;  // mouse position; pad number and trigger travel
        int bDown;
        char* szText;  // text or command line (owned)
    };

    CInputScript();
    ~CInputScript();
    CInputScript(const CInputScript&) = delete;
    CInputScript& operator=(const CInputScript&) = delete;

    // Reads the script file from disk. 1 on success; else 0 with a message.
    int Load(const char* szFileName, CTextOutDevice* pOut);
    // Parses script text in memory (replacing what was loaded). 1 on success;
    // else 0, the script empty and, when pOut is set, a message naming the line.
    int Parse(const char* pText, size_t nLength, CTextOutDevice* pOut);

    int GetCount() const { return m_aActions.GetCount(); }
    const Action& GetAction(int i) const { return m_aActions[i]; }
    // Frame of the last action (0 for an empty script).
    uint32_t GetLastFrame() const;
    // 1 once every action has been run.
    int IsFinished() const { return m_nNext >= m_aActions.GetCount(); }

    // Runs every action due by nFrame: input goes to SDL's queue for the
    // window hWnd (mouse positions mapped through pInput's viewport when
    // given), command lines to pExec with pOut as output.
    void Step(uint32_t nFrame, HWND hWnd, CInputDevice* pInput, CCommandExec* pExec, CTextOutDevice* pOut);

private:
    void Clear();
    int ParseLine(const char* p, size_t n, Action* pAction);
    void Push(const Action& a, HWND hWnd, CInputDevice* pInput, CCommandExec* pExec, CTextOutDevice* pOut);
    int ParsePad(const char* p, const char* end, Action* pAction);
    void PushPad(const Action& a, CTextOutDevice* pOut);
    void DetachPads();

    CTArray<Action> m_aActions;
    int m_nNext;
    int m_nMouseX, m_nMouseY;  // last pushed position, window pixels
    int m_anPadID[MAX_VIRTUAL_PADS];   // instance id of each attached pad, -1 none
    void* m_apPadJoystick[MAX_VIRTUAL_PADS];  // its SDL_Joystick, opened to set its state
};
