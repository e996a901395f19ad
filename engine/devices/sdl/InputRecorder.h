// CInputRecorder: writes the player's input as an automation script (see
// InputScript.h) while the game runs: key presses and releases by engine key
// name, typed text, mouse positions in back-buffer pixels and buttons, each
// stamped with the game's frame number. It watches SDL's event queue, so it
// sees the events whoever reads them.
#pragma once

#include <cstdint>
#include <cstdio>

class CInputDevice;
class CTextOutDevice;
union SDL_Event;

class CInputRecorder {
public:
    CInputRecorder();
    ~CInputRecorder();
    CInputRecorder(const CInputRecorder&) = delete;
    CInputRecorder& operator=(const CInputRecorder&) = delete;

    // Creates the file and starts watching. pnFrame is read for every line
    // (not owned, must outlive the recorder); pInput maps mouse positions
    // (may be null, and may be replaced with SetInputDevice). 1 on success.
    int Start(const char* szFileName, const uint32_t* pnFrame, CInputDevice* pInput, CTextOutDevice* pOut);
    // Stops watching and closes the file.
    void Stop();
    void SetInputDevice(CInputDevice* pInput) { m_pInput = pInput; }
    // While pfnSecret(pUser) returns 1 (a password field has the focus),
    // typed text is written as one "*" per character and the keys that type
    // characters are left out, so a record never holds a secret.
    void SetSecretTest(int (*pfnSecret)(void*), void* pUser) {
        m_pfnSecret = pfnSecret;
        m_pSecretUser = pUser;
    }

    // The script line for one SDL event (no line end), or 0 when the event
    // is not recorded. For tests and the watch.
    int FormatEvent(const SDL_Event& e, uint32_t nFrame, char* szOut, int nSize) const;

private:
    static int StaticWatch(void* pUser, SDL_Event* pEvent);

    FILE* m_pFile;
    const uint32_t* m_pnFrame;
    CInputDevice* m_pInput;
    int (*m_pfnSecret)(void*);
    void* m_pSecretUser;
};
