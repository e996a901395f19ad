/*
 * Records input by formatting SDL events into script lines at the moment they enter SDL's queue.
 * Start opens the file and registers StaticWatch, which takes the current frame number, lets
 * FormatEvent build the line and writes it; Stop undoes both. FormatEvent changes nothing in the
 * recorder, so it can be called without a file. Engine key names, button numbers and back-buffer
 * positions are used because the script player turns exactly these back into SDL events.
 */
#include "engine/devices/sdl/InputRecorder.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/FileOpen.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/sdl/InputDeviceSDL.h"

CInputRecorder::CInputRecorder()
    : m_pFile(nullptr), m_pnFrame(nullptr), m_pInput(nullptr), m_pfnSecret(nullptr), m_pSecretUser(nullptr) {}

namespace {

// Keys whose press types a character (letters, digits, punctuation, the
// keypad's digits and signs).
bool TypesCharacter(const SDL_Keysym& k) {
    // Keycodes follow the keyboard layout and cover printable ASCII here. The keypad's keycodes
    // lie outside this range, so those keys are recognised by scancode.
    if (k.sym >= SDLK_SPACE && k.sym < SDLK_DELETE) return true;
    return k.scancode >= SDL_SCANCODE_KP_DIVIDE && k.scancode <= SDL_SCANCODE_KP_PERIOD &&
           k.scancode != SDL_SCANCODE_KP_ENTER;
}

}  // namespace

CInputRecorder::~CInputRecorder() { Stop(); }

int CInputRecorder::Start(const char* szFileName, const uint32_t* pnFrame, CInputDevice* pInput, CTextOutDevice* pOut) {
    // Ends a running record first, so if the new file cannot be created, nothing is being recorded
    // afterwards.
    Stop();
    m_pFile = szFileName ? EngineOpenWriteNoFollow(szFileName, 0) : nullptr;
    if (!m_pFile) {
        if (pOut) pOut->Logf(CTextOutDevice::LEVEL_ERROR, "Could not create input record \"%s\".\n", szFileName ? szFileName : "");
        return 0;
    }
    fputs("# recorded input: <frame> <action>\n", m_pFile);
    m_pnFrame = pnFrame;
    m_pInput = pInput;
    // Comes last, because the watch may fire at once and reads the members set above.
    SDL_AddEventWatch(&CInputRecorder::StaticWatch, this);
    return 1;
}

void CInputRecorder::Stop() {
    if (!m_pFile) return;
    // Removed before the file is closed, so that no event is written to a closed file.
    SDL_DelEventWatch(&CInputRecorder::StaticWatch, this);
    fclose(m_pFile);
    m_pFile = nullptr;
}

int CInputRecorder::FormatEvent(const SDL_Event& e, uint32_t nFrame, char* szOut, int nSize) const {
    const int kButtons[6] = {-1, 0, 2, 1, 3, -1};  // SDL button -> engine button
    const bool bSecret = m_pfnSecret && m_pfnSecret(m_pSecretUser);
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return 0;
            if (bSecret && TypesCharacter(e.key.keysym)) return 0;
            const char* name = CInputDevice::StaticGetKeyName(CInputDeviceSDL::StaticScancodeToKeyCode(e.key.keysym.scancode));
            if (!name) return 0;
            // Names are Windows-1252; the script is UTF-8.
            char utf8[64];
            // A character takes at most 3 bytes. The loop starts its last round with n at most 55,
            // so name and terminator end within 59 of the 64 bytes.
            int n = 0;
            for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p && n < 56; ++p)
                n += CInputDeviceSDL::StaticCP1252ToUTF8(*p, utf8 + n);
            utf8[n] = 0;
            return snprintf(szOut, static_cast<size_t>(nSize), "%u key %s %s", nFrame, utf8,
                            e.type == SDL_KEYDOWN ? "down" : "up") > 0;
        }
        case SDL_TEXTINPUT: {
            // A line end inside the text would end the script line.
            char t[sizeof(e.text.text)];
            memcpy(t, e.text.text, sizeof(t));
            t[sizeof(t) - 1] = 0;
            for (char* p = t; *p; ++p)
                if (*p == '\n' || *p == '\r') *p = ' ';
            if (bSecret) {
                // One star per character: UTF-8 continuation bytes add none.
                char* q = t;
                // Works in place: q never overtakes p, since at most one star is written for each
                // byte read.
                for (const char* p = t; *p; ++p)
                    if ((*p & 0xC0) != 0x80) *q++ = '*';
                *q = 0;
            }
            return t[0] && snprintf(szOut, static_cast<size_t>(nSize), "%u text %s", nFrame, t) > 0;
        }
        case SDL_MOUSEMOTION: {
            // Stored in back-buffer pixels, so a script does not depend on the window size it was
            // recorded with.
            POINT p = m_pInput ? m_pInput->WindowToBackBuffer(e.motion.x, e.motion.y) : POINT{e.motion.x, e.motion.y};
            return snprintf(szOut, static_cast<size_t>(nSize), "%u mouse %d %d", nFrame, p.x, p.y) > 0;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int b = e.button.button < 6 ? kButtons[e.button.button] : -1;
            if (b < 0) return 0;
            return snprintf(szOut, static_cast<size_t>(nSize), "%u button %d %s", nFrame, b,
                            e.type == SDL_MOUSEBUTTONDOWN ? "down" : "up") > 0;
        }
    }
    return 0;
}

int CInputRecorder::StaticWatch(void* pUser, SDL_Event* pEvent) {
    CInputRecorder* self = static_cast<CInputRecorder*>(pUser);
    // The longest line is a key with its name: 10 digits, up to 58 bytes of name and about 10 more
    // characters.
    char line[128];
    if (self->m_pFile && self->FormatEvent(*pEvent, self->m_pnFrame ? *self->m_pnFrame : 0, line, sizeof(line)))
        fprintf(self->m_pFile, "%s\n", line);
    return 1;
}
