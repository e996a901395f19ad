/*
 * Runs a game's window, its devices and the work of one frame. Init opens the window first,
 * because each device is initialized with its handle, and then creates the devices from class
 * names in the configuration. After that FrameFunc plays the script, runs as many fixed ticks as
 * the elapsed time allows and draws once. Window events enter through PumpMessages and reach
 * WindowProc by way of the global owner pointer, except quit events, which end the run directly.
 * Text commands pass from the application to the game and on to the devices until one of them
 * handles the line.
 */
#include "engine/app/Game.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/app/Automation.h"
#include "engine/core/Class.h"
#include "engine/core/Config.h"
#include "engine/core/NumberUtil.h"
#include "engine/core/Rect.h"
#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"
#include "engine/core/Timer.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/devices/sdl/InputRecorder.h"
#include "engine/devices/sdl/InputScript.h"
#include "engine/devices/sdl/RenderDeviceSDL.h"
#include "engine/devices/sdl/WindowSDL.h"
#include "engine/media/Bitmap.h"
#include "engine/ui/Edit.h"
#include "engine/ui/Wnd.h"

ENGINE_IMPLEMENT_ABSTRACT_CLASS(CGame, CApplication)

float CGame::ms_fAccumulator = 0.0f;

namespace {
const char* const kWindowClass = "VantorEngineWnd";
const unsigned int kSoundFrequency = 44100;
const unsigned int kDefaultChannels = 8;
// Frame rate held when r_MaxFps is not set and the display gives no vsync.
const int kDefaultMaxFps = 60;

// The one game whose window receives messages.
CGame* g_pWindowOwner = nullptr;
}  // namespace

CGame::CGame()
    : m_hWnd(nullptr),
      m_nCursorShape(CURSOR_ARROW),
      m_fTickDuration(0.02f),
      m_pInputDevice(nullptr),
      m_pRenderDevice(nullptr),
      m_pSoundDevice(nullptr),
      m_pMaxFpsVar(nullptr),
      m_nFrameNumber(0),
      m_pScript(nullptr),
      m_pRecorder(nullptr) {}

// Frees only the automation objects; the window and the devices are released by Exit, not here.
CGame::~CGame() {
    if (g_pWindowOwner == this) g_pWindowOwner = nullptr;
    delete m_pScript;
    delete m_pRecorder;
}

namespace {
// A configuration number as atoi reads the text, clamped to the int range; a
// missing variable is 0.
int ConfigInt(CConfig* pConfig, const char* szName) {
    const char* sz = pConfig ? pConfig->GetVarString(szName) : nullptr;
    return EngineParseInt(sz);
}

// A new object of the pBase kind whose class the configuration variable szVar
// names; szKind ("input", "render", "sound") words the messages. Null, with
// the reason logged, when the variable is missing, names no such class or the
// object cannot be made.
CObject* ConstructDevice(CConfig* pConfig, CTextOutDevice* pOut, const char* szVar, const char* szKind, CClass* pBase) {
    const char* szClass = pConfig ? pConfig->GetVarString(szVar) : nullptr;
    if (!szClass) {
        if (pOut)
            pOut->Logf(CTextOutDevice::LEVEL_ERROR, "%c%s device not specified (declare variable \"%s\").\n",
                       toupper(static_cast<unsigned char>(szKind[0])), szKind + 1, szVar);
        return nullptr;
    }
    if (pOut) pOut->Logf(CTextOutDevice::LEVEL_PROGRESS, "Creating %s device \"%s\"...\n", szKind, szClass);
    CClass* pClass = CClass::StaticFindClass(szClass);
    // IsA looks only at bases, so pBase itself is refused and only classes derived from it pass.
    // This check is what makes the callers' static_cast to the device type valid.
    if (!pClass || !pClass->IsA(pBase)) {
        if (pOut) pOut->Logf(CTextOutDevice::LEVEL_ERROR, "Could not find valid %s device class.\n", szKind);
        return nullptr;
    }
    CObject* p = CObject::StaticConstructObject(pClass);
    if (!p && pOut) pOut->Logf(CTextOutDevice::LEVEL_ERROR, "Could not construct %s device object.\n", szKind);
    return p;
}
}  // namespace

// Stops at the first failure and returns 0. Whatever was made by then stays in its member, where
// Exit can release it.
int CGame::Init() {
    CTextOutDevice* pOut = GetTextOut();
    // Created at the screen size it will have, so that it opens centred:
    // without a window manager a later resize keeps the small window's place.
    int nWidth = ConfigInt(GetConfig(), "r_Width"), nHeight = ConfigInt(GetConfig(), "r_Height");
    m_hWnd = CWindowSDL::StaticCreate(kWindowClass, nWidth > 0 ? nWidth : 100, nHeight > 0 ? nHeight : 60);
    if (!m_hWnd) {
        if (pOut) pOut->Logf(CTextOutDevice::LEVEL_ERROR, "Could not create window (%s).\n", CWindowSDL::StaticGetError());
        return 0;
    }
    g_pWindowOwner = this;
    CWnd::StaticSetClock(GetTimer());

    // The fixed step has to be set before InitRenderDevice, which reads it from the timer to
    // decide on vsync.
    if (CAutomation::GetTimestep() > 0 && GetTimer()) GetTimer()->SetFixedStep(CAutomation::GetTimestep());
    if (CAutomation::GetPlayFile()) {
        m_pScript = new CInputScript;
        // A script that does not load ends Init before any device is created.
        if (!m_pScript->Load(CAutomation::GetPlayFile(), pOut)) return 0;
    }

    if (!InitRenderDevice()) return 0;
    m_pRenderDevice->OnCmdRenderinfo(nullptr, pOut);
    if (!InitInputDevice()) return 0;
    m_pInputDevice->OnCmdInputinfo(nullptr, pOut);
    if (!InitSoundDevice()) return 0;
    m_pSoundDevice->OnCmdSoundinfo(nullptr, pOut);

    // Started last because it takes the finished input device. It is also given the address of the
    // frame counter, so that recorded input can be tied to the frame numbers a script counts in.
    if (CAutomation::GetRecordFile()) {
        m_pRecorder = new CInputRecorder;
        if (!m_pRecorder->Start(CAutomation::GetRecordFile(), &m_nFrameNumber, m_pInputDevice, pOut)) return 0;
        m_pRecorder->SetSecretTest(&CGame::StaticIsSecretFocus, nullptr);
    }
    return 1;
}

// The cast to CEdit is made only after IsKindOf has confirmed the type; with no focused window the
// result is 0.
int CGame::StaticIsSecretFocus(void*) {
    CWnd* pFocus = CWnd::GetFocus();
    return pFocus && pFocus->IsKindOf(CEdit::StaticGetClass()) &&
           (static_cast<CEdit*>(pFocus)->GetStyle() & CEdit::STYLE_PASSWORD);
}

// Replaces any existing input device. If the new one fails in its own Init it stays in
// m_pInputDevice, and the next call or Exit releases it.
int CGame::InitInputDevice() {
    CTextOutDevice* pOut = GetTextOut();
    if (m_pInputDevice) {
        m_pInputDevice->Exit();
        delete m_pInputDevice;
        m_pInputDevice = nullptr;
        // The recorder is detached as soon as the old device is gone, so a failure further down
        // does not leave it holding a pointer to a deleted object.
        if (m_pRecorder) m_pRecorder->SetInputDevice(nullptr);
    }
    m_pInputDevice = static_cast<CInputDevice*>(
        ConstructDevice(GetConfig(), pOut, "g_InputDevice", "input", CInputDevice::StaticGetClass()));
    if (!m_pInputDevice) return 0;
    if (!m_pInputDevice->Init(m_hWnd)) {
        if (pOut) pOut->Log(CTextOutDevice::LEVEL_ERROR, "Could not initialize input device.\n");
        return 0;
    }
    if (m_pRecorder) m_pRecorder->SetInputDevice(m_pInputDevice);
    return 1;
}

int CGame::InitSoundDevice() {
    CTextOutDevice* pOut = GetTextOut();
    if (m_pSoundDevice) {
        m_pSoundDevice->Exit();
        delete m_pSoundDevice;
        m_pSoundDevice = nullptr;
    }
    m_pSoundDevice = static_cast<CSoundDevice*>(
        ConstructDevice(GetConfig(), pOut, "g_SoundDevice", "sound", CSoundDevice::StaticGetClass()));
    if (!m_pSoundDevice) return 0;
    int nChannels = ConfigInt(GetConfig(), "s_Channels");
    // Zero or missing means the default; a negative count is no count either.
    if (nChannels <= 0) nChannels = kDefaultChannels;
    // A missing audio device is reported as a warning through the log.
    m_pSoundDevice->SetTextOut(pOut);
    if (!m_pSoundDevice->Init(m_hWnd, kSoundFrequency, static_cast<unsigned>(nChannels))) {
        if (pOut) pOut->Log(CTextOutDevice::LEVEL_ERROR, "Could not initialize sound device.\n");
        return 0;
    }
    return 1;
}

// Serves both the first creation and the renderrestart command. On a restart the lights in use are
// copied out of the old device before it is deleted and put back into the new one under their old
// slot numbers: lights in slots 0 and 3 sit at indices 0 and 1 of aLights but return to slots 0
// and 3. If the new device fails, the saved lights are lost with the array.
int CGame::InitRenderDevice() {
    CTextOutDevice* pOut = GetTextOut();
    struct SavedLight {
        CRenderDevice::LIGHT light;
        int nSlot;
        int bEnabled;
    };
    CTArray<SavedLight> aLights;
    if (m_pRenderDevice) {
        int n = m_pRenderDevice->GetLightCount();
        for (int j = 0; j < n; ++j) {
            if (!m_pRenderDevice->IsLightUsed(j)) continue;
            SavedLight l;
            memset(&l, 0, sizeof(l));
            m_pRenderDevice->GetLight(j, &l.light);
            l.nSlot = j;
            l.bEnabled = m_pRenderDevice->GetLightEnable(j);
            aLights.Append(l);
        }
        m_pRenderDevice->Exit();
        delete m_pRenderDevice;
        m_pRenderDevice = nullptr;
    }
    m_pRenderDevice = static_cast<CRenderDevice*>(
        ConstructDevice(GetConfig(), pOut, "g_RenderDevice", "render", CRenderDevice::StaticGetClass()));
    if (!m_pRenderDevice) return 0;
    // Fixed-step runs and r_MaxFps 0 present as fast as they can.
    const CConfig::Var* pMaxFps = GetConfig() ? GetConfig()->GetVar("r_MaxFps") : nullptr;
    int bFixedStep = GetTimer() && GetTimer()->GetFixedStep() > 0;
    // The value is cut to an int, so an r_MaxFps of 0.5 counts as 0 and turns vsync off, as does a
    // negative one; a missing variable leaves vsync on. This is read only when a device is
    // created, so a later change of r_MaxFps affects vsync after a renderrestart.
    m_pRenderDevice->SetVSync(!bFixedStep && !(pMaxFps && static_cast<int>(pMaxFps->fValue) <= 0));
    int nVideoMB = ConfigInt(GetConfig(), "r_VideoMemory");
    // Widened to 64 bits before multiplying: 4096 MB is 4294967296 bytes, which no longer fits in
    // 32 bits. Zero, negative or missing values pass 0.
    m_pRenderDevice->SetVideoMemory(nVideoMB > 0 ? static_cast<uint64_t>(nVideoMB) * 1024 * 1024 : 0);
    CConfig* c = GetConfig();
    if (!m_pRenderDevice->Init(m_hWnd, static_cast<unsigned>(ConfigInt(c, "r_Width")),
                               static_cast<unsigned>(ConfigInt(c, "r_Height")),
                               static_cast<unsigned>(ConfigInt(c, "r_BitDepth")), ConfigInt(c, "r_FullScreen"),
                               ConfigInt(c, "r_3D"), nullptr)) {
        if (pOut) pOut->Log(CTextOutDevice::LEVEL_ERROR, "Could not initialize render device.\n");
        return 0;
    }
    // Slots are given explicitly, so code that remembers a light by its slot number still finds it
    // after a restart.
    for (int i = 0; i < aLights.GetCount(); ++i) {
        m_pRenderDevice->AddLight(&aLights[i].light, aLights[i].nSlot);
        m_pRenderDevice->LightEnable(aLights[i].nSlot, aLights[i].bEnabled);
    }
    return 1;
}

// Releases in dependency order: the recorder goes before the input device it refers to, and the
// window goes last because the devices were initialized with it. Each pointer is cleared after its
// release, so a second call finds nothing left to delete.
void CGame::Exit() {
    CWnd::StaticSetClock(nullptr);
    // The record belongs to the configuration, so the pointer is only forgotten, not freed.
    m_pMaxFpsVar = nullptr;
    delete m_pRecorder;
    m_pRecorder = nullptr;
    if (m_pSoundDevice) {
        m_pSoundDevice->Exit();
        delete m_pSoundDevice;
        m_pSoundDevice = nullptr;
    }
    if (m_pRenderDevice) {
        m_pRenderDevice->Exit();
        delete m_pRenderDevice;
        m_pRenderDevice = nullptr;
    }
    if (m_pInputDevice) {
        m_pInputDevice->Exit();
        delete m_pInputDevice;
        m_pInputDevice = nullptr;
    }
    delete m_pScript;
    m_pScript = nullptr;
    if (m_hWnd) {
        CWindowSDL::StaticDestroy(m_hWnd);
        m_hWnd = nullptr;
    }
    if (g_pWindowOwner == this) g_pWindowOwner = nullptr;
}

void CGame::StepAutomation() {
    if (!m_pScript) return;
    // Quit one whole frame after the last action, so that its effect is seen.
    if (m_pScript->IsFinished()) {
        // With a last frame of 10, nothing happens in frame 10 itself; frame 11 is the first to
        // satisfy the test and calls Quit.
        if (m_nFrameNumber > m_pScript->GetLastFrame()) Quit();
        return;
    }
    m_pScript->Step(m_nFrameNumber, m_hWnd, m_pInputDevice, this, GetTextOut());
}

void CGame::FrameFunc(const Frame& frame) {
    // The viewport first: scripted mouse positions are mapped through it.
    if (m_pInputDevice && m_pRenderDevice && m_hWnd) {
        unsigned int w = 0, h = 0;
        m_pRenderDevice->GetResolution(&w, &h, nullptr, nullptr);
        int ww = 0, wh = 0;
        CWindowSDL::StaticGetSize(m_hWnd, &ww, &wh);
        // If any size is 0 the call is skipped and the input device keeps the viewport it had.
        if (w && h && ww && wh)
            m_pInputDevice->SetViewport(CRenderDeviceSDL::StaticLetterbox(ww, wh, static_cast<int>(w), static_cast<int>(h)), w, h);
    }
    StepAutomation();

    // Unused time carries over between frames. With 0.02 s ticks and an empty accumulator, a frame
    // of 0.05 s runs two ticks and leaves about 0.01 s; a frame of 0.01 s may run none and still
    // draws.
    ms_fAccumulator += frame.fElapsed;
    while (ms_fAccumulator >= m_fTickDuration) {
        // Input is updated once per tick, not once per frame, so each TickFunc works on the events
        // of its own step. All ticks of one frame are given the same frame.nTime.
        if (m_pInputDevice) m_pInputDevice->Update(frame.nTime);
        TickFunc();
        ms_fAccumulator -= m_fTickDuration;
    }
    DrawFunc(frame);

    // The frame number and the fixed-step clock move on only after drawing, so the script, the
    // ticks and the drawing of one frame agree on both.
    ++m_nFrameNumber;
    if (GetTimer() && GetTimer()->GetFixedStep() > 0) GetTimer()->AdvanceFixedStep();
}

// FrameFunc does not call this; a TickFunc that wants key bindings calls it itself, after the
// input update of that step.
void CGame::ExecuteBindings() {
    if (!m_pInputDevice || !GetConfig()) return;
    for (CInputDevice::EventIterator it = m_pInputDevice->BeginEvents(); it.IsValid(); it.Next()) {
        const CInputDevice::Event& ev = it.Value();
        // Auto-repeats are skipped, so holding a key runs its down command once.
        if (ev.nRepeat != 0) continue;
        int up;
        if (ev.nType == CInputDevice::EVENT_KEYDOWN) up = 0;
        else if (ev.nType == CInputDevice::EVENT_KEYUP) up = 1;
        else continue;
        // Bindings are looked up by an unsigned char. Without this range check a code such as 321
        // would wrap to 65 and run another key's command.
        if (ev.nValue <= 0 || ev.nValue > 255) continue;
        const char* cmd = GetConfig()->GetBinding(static_cast<unsigned char>(ev.nValue), up);
        if (!cmd) continue;
        // The command may rebind this very key, which frees the text it runs from.
        char* copy = EngineStrDup(cmd);
        if (!copy) continue;
        Execute(copy, GetTextOut(), nullptr);
        free(copy);
    }
}

// Offers the line to the application first, then to the game's own table, then to the input,
// render and sound devices. The first to handle it ends the search, so an earlier level hides a
// command of the same name further on. DISPATCH_STOP ends the search unhandled, and no device is
// asked.
int CGame::ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) {
    if (CApplication::ExecuteTokens(tok, pOut, pCompletion)) return 1;
    static const Command<CGame> s_aCommands[] = {
        {"renderrestart", 1, nullptr, &CGame::OnCmdRenderrestart},
    };
    int r = StaticDispatch(this, s_aCommands, tok, pOut, pCompletion);
    if (r == DISPATCH_HANDLED) return 1;
    if (r == DISPATCH_STOP) return 0;
    if (m_pInputDevice && m_pInputDevice->ExecuteTokens(tok, pOut, pCompletion)) return 1;
    if (m_pRenderDevice && m_pRenderDevice->ExecuteTokens(tok, pOut, pCompletion)) return 1;
    if (m_pSoundDevice && m_pSoundDevice->ExecuteTokens(tok, pOut, pCompletion)) return 1;
    return 0;
}

// The old device is deleted and a new one made, so a pointer taken from GetRenderDevice before
// this command must not be used after it. Without a working renderer the run cannot go on, hence
// Quit.
void CGame::OnCmdRenderrestart(CCommandExec::Tokenizer*, CTextOutDevice*) {
    if (!InitRenderDevice()) Quit();
}

void CGame::SetTitle(const char* szTitle) { CWindowSDL::StaticSetTitle(m_hWnd, szTitle); }

void CGame::ShowSystemCursor(int bShow) {
    if (m_hWnd) CWindowSDL::StaticShowCursor(bShow);
}

void CGame::SetCursorShape(int nShape) {
    // Any value other than CURSOR_HAND counts as the arrow. An unchanged shape returns early, so
    // repeated calls do not reach the window system.
    nShape = nShape == CURSOR_HAND ? CURSOR_HAND : CURSOR_ARROW;
    if (nShape == m_nCursorShape) return;
    m_nCursorShape = nShape;
    if (m_hWnd) CWindowSDL::StaticSetHandCursor(nShape == CURSOR_HAND);
}

void CGame::SetIcon(CBitmap* pBitmap) {
    if (!m_hWnd) return;
    // A bitmap without pixels, or with a side of 0 or above 1024, removes the icon just as null
    // does; 1024 by 1024 is still accepted.
    if (!pBitmap || !pBitmap->GetPixels() || pBitmap->GetWidth() == 0 || pBitmap->GetHeight() == 0 ||
        pBitmap->GetWidth() > 1024 || pBitmap->GetHeight() > 1024) {
        CWindowSDL::StaticSetIcon(m_hWnd, nullptr, 0, 0);
        return;
    }
    CBitmap argb;
    // Init returns the format it really got. If that is not the requested one, the present icon is
    // left as it is.
    if (argb.Init(pBitmap->GetWidth(), pBitmap->GetHeight(), CBitmap::FORMAT_A8R8G8B8) != CBitmap::FORMAT_A8R8G8B8) return;
    CBitmap::StaticConvert(argb.GetPixels(), 0, CBitmap::FORMAT_A8R8G8B8, pBitmap->GetPixels(), pBitmap->GetPalette(), 0,
                           pBitmap->GetFormat(), pBitmap->GetWidth(), pBitmap->GetHeight());
    CWindowSDL::StaticSetIcon(m_hWnd, argb.GetPixels(), static_cast<int>(argb.GetWidth()), static_cast<int>(argb.GetHeight()));
}

// WM_CLOSE is turned into WM_DESTROY through the virtual call, so an override that handles
// WM_DESTROY also sees closes passed on to this version. An override that wants to refuse a close
// must handle WM_CLOSE itself and not pass it on.
long CGame::WindowProc(unsigned int nMsg, unsigned int, long) {
    switch (nMsg) {
        case WM_CLOSE:
            // As the platform's default: closing destroys the window.
            return WindowProc(WM_DESTROY, 0, 0);
        case WM_DESTROY:
            Quit();
            return 0;
        default:
            return 0;
    }
}

long CGame::StaticWindowProc(HWND hWnd, unsigned int nMsg, unsigned int wParam, long lParam) {
    // Messages for a null window, or for one that is not the owner's, are dropped with result 0.
    if (g_pWindowOwner && hWnd && g_pWindowOwner->m_hWnd == hWnd) return g_pWindowOwner->WindowProc(nMsg, wParam, lParam);
    return 0;
}

void CGame::HoldScreen(int64_t nMicros) {
    CTimer* pTimer = GetTimer();
    if (!pTimer || !m_hWnd || nMicros <= 0) return;
    // The end is measured on the engine timer. With a fixed step of 20000 microseconds, a hold of
    // 1000000 passes in 50 rounds without sleeping; in real time the loop polls about every 10 ms
    // and can overrun by about that much.
    int64_t nEnd = pTimer->GetTime() + nMicros;
    while (pTimer->GetTime() < nEnd && !StaticGetTermSignal()) {
        int nEvent = CWindowSDL::StaticTakeEvent(m_hWnd);
        // Returns without calling Quit, which is left to the caller. Other events taken here are
        // discarded, so focus changes during a hold do not reach WindowProc.
        if (nEvent == CWindowSDL::EVENT_QUIT || nEvent == CWindowSDL::EVENT_CLOSE) return;
        if (pTimer->GetFixedStep() > 0)
            pTimer->AdvanceFixedStep();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

int64_t CGame::GetFrameInterval() {
    if (GetTimer() && GetTimer()->GetFixedStep() > 0) return 0;
    // A variable lives as long as the configuration, so its record is kept
    // once it exists; until then the name is looked up (no allocation).
    if (!m_pMaxFpsVar && GetConfig()) m_pMaxFpsVar = GetConfig()->GetVar("r_MaxFps");
    int nFps;
    // Reading through the kept record means a new r_MaxFps value changes the pacing from the next
    // call on. Once the variable exists it alone decides, whether or not the display is synced.
    if (m_pMaxFpsVar) {
        nFps = static_cast<int>(m_pMaxFpsVar->fValue);
    } else {
        // A synced present already waits for the display, so sleeping as well would only add
        // delay.
        if (m_pRenderDevice && m_pRenderDevice->IsVSynced()) return 0;
        nFps = kDefaultMaxFps;
    }
    // Integer division: 60 gives 16666 microseconds and 144 gives 6944. Zero, negative values and
    // rates above 1000000 all give 0, which means unpaced.
    return nFps > 0 ? 1000000 / nFps : 0;
}

// A quit event bypasses WindowProc and cannot be intercepted there, while a close goes through it
// and can. The base WindowProc ignores the focus messages; they are sent for overrides to use.
void CGame::PumpMessages() {
    switch (CWindowSDL::StaticTakeEvent(m_hWnd)) {
        case CWindowSDL::EVENT_QUIT: Quit(); break;
        case CWindowSDL::EVENT_CLOSE: StaticWindowProc(m_hWnd, WM_CLOSE, 0, 0); break;
        case CWindowSDL::EVENT_FOCUS_GAINED: StaticWindowProc(m_hWnd, WM_SETFOCUS, 0, 0); break;
        case CWindowSDL::EVENT_FOCUS_LOST: StaticWindowProc(m_hWnd, WM_KILLFOCUS, 0, 0); break;
        default: break;
    }
}

int CGame::ShowErrorBox(const char* szText) {
    // A driven run has nobody to confirm a box; the dummy driver cannot show one.
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (CAutomation::GetPlayFile() || (driver && EngineStrICmp(driver, "dummy") == 0)) return CApplication::ShowErrorBox(szText);
    CWindowSDL::StaticShowError(szText);
    return 1;
}
