// CConsole: an in-game command console. It is a log device that keeps every
// text written to it (never cut) plus an input line: Update feeds it the
// input device's events of one update step (characters are typed, Enter
// runs the line through the command handler, Tab completes it, Page Up and
// Page Down scroll), Draw shows the newest rows and the input line with the
// render device's text drawing. The game decides when to show it. Main
// thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Rect.h"
#include "engine/core/TextOutDevice.h"

class CCommandExec;
class CFont;
class CInputDevice;
class CRenderDevice;

class CConsole : public CTextOutDevice {
public:
    enum { INPUT_SIZE = 1024, ROWS = 20 };

    // pExec executes typed lines; not owned, may be null (nothing runs).
    explicit CConsole(CCommandExec* pExec);
    ~CConsole() override;
    CConsole(const CConsole&) = delete;
    CConsole& operator=(const CConsole&) = delete;

    // Everything written so far (never null).
    const char* GetText() const { return m_szText ? m_szText : ""; }
    // The input line typed so far.
    const char* GetInput() const { return m_szInput; }
    int GetScroll() const { return m_nScroll; }
    int GetRows() const { return m_nRows; }

    // Processes the input device's current event list.
    void Update(CInputDevice* pInput);
    // Draws the text and the input line into rc; nTime (microseconds) makes
    // the cursor blink.
    void Draw(CRenderDevice* pDevice, CFont* pFont, RECT rc, const int64_t& nTime);

protected:
    void Serialize(FORMAT fmt, const char* sz) override;

    CCommandExec* m_pExec;
    char* m_szText;
    int m_nRows;
    int m_nScroll;
    char m_szInput[INPUT_SIZE];

private:
    void OnChar(int c);
    size_t m_nTextLength;
    size_t m_nTextCapacity;
};
