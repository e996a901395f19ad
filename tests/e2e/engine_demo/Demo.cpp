// engine_demo: a small program built on the engine alone. It draws a tile
// map, a sprite the player moves with a bound key, a line of text and an
// edit field, plays a sound on a bound key and a looping music stream, and
// opens the console on F1. Its data comes from the archives and
// configuration file in its working directory:
//   demo.cfg               devices, screen mode and key bindings
//   *.arc                  demo/sprite.spr, demo/tiles.spr, demo/map.tlm,
//                          demo/font.fnt, demo/beep.ogg, demo/music.ogg
// Commands: demo_right (sprite 100 pixels right), demo_beep, demo_console,
// demo_hello. The log is "EngineDemo-Log.txt".
#include <cstdio>
#include <cstring>

#include "engine/app/Automation.h"
#include "engine/app/Game.h"
#include "engine/core/Class.h"
#include "engine/core/Rect.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/media/Font.h"
#include "engine/media/Sound.h"
#include "engine/media/Sprite.h"
#include "engine/media/TileMap.h"
#include "engine/ui/Console.h"
#include "engine/ui/Edit.h"

// Runs the demo as a game object whose Init, TickFunc, DrawFunc and Exit are called by the engine
// from Run. Init loads the resources and builds the edit field and console. Each tick runs the
// bound commands, then hands the input to either the console or the edit field, and each draw
// paints the current state from back to front. Commands arrive as text in Execute and change only
// m_bConsole and m_nX, or play and log something. Exit undoes Init, and main owns both the log and
// the game.
class CEngineDemo : public CGame {
    ENGINE_DECLARE_CLASS(CEngineDemo)

public:
    // The pointers start null because Exit tests them to learn how far Init got.
    CEngineDemo()
        : m_pSprite(nullptr), m_pTiles(nullptr), m_pMap(nullptr), m_pFont(nullptr), m_pBeep(nullptr),
          m_pMusic(nullptr), m_pStream(nullptr), m_pEdit(nullptr), m_pConsole(nullptr), m_bConsole(0), m_nX(100) {}

    int Init() override {
        // The base class goes first: the file system and devices used below come from it.
        if (!CGame::Init()) return 0;
        SetTitle("Engine demo");
        CTextOutDevice* log = GetTextOut();
        m_pSprite = static_cast<CSprite*>(Load(CSprite::StaticGetClass(), "demo/sprite.spr"));
        m_pTiles = static_cast<CSprite*>(Load(CSprite::StaticGetClass(), "demo/tiles.spr"));
        m_pMap = static_cast<CTileMap*>(Load(CTileMap::StaticGetClass(), "demo/map.tlm"));
        m_pFont = static_cast<CFont*>(Load(CFont::StaticGetClass(), "demo/font.fnt"));
        m_pBeep = static_cast<CSound*>(Load(CSound::StaticGetClass(), "demo/beep.ogg"));
        m_pMusic = static_cast<CSound*>(Load(CSound::StaticGetClass(), "demo/music.ogg"));
        // Tested once after all six loads, so the log names every resource that failed and not
        // just the first.
        if (!m_pSprite || !m_pTiles || !m_pMap || !m_pFont || !m_pBeep || !m_pMusic) return 0;

        CRenderDevice* r = GetRenderDevice();
        // Pure green marks the transparent pixels in all three images. It goes through the
        // device's conversion, as the clear colour does in DrawFunc.
        unsigned long key = r->ColorToBBColor(0x0000FF00);
        m_pSprite->SetColorKey(key);
        m_pTiles->SetColorKey(key);
        m_pFont->SetColorKey(key);
        m_pSprite->PreCache(r);
        m_pTiles->PreCache(r);
        m_pFont->PreCache(r);

        m_pStream = GetSoundDevice()->OpenStream(m_pMusic, CSoundDevice::PLAY_LOOP);
        // Music that cannot be opened does not stop the start: ch becomes -1, the log shows it and
        // Init still returns 1.
        int ch = m_pStream ? GetSoundDevice()->PlayStream(CSoundDevice::CHANNEL_ANY, m_pStream, CSoundDevice::PLAY_LOOP) : -1;
        if (log) log->Logf("Demo: music stream on channel %d.\n", ch);

        m_pEdit = static_cast<CEdit*>(CObject::StaticConstructObject(CEdit::StaticGetClass()));
        RECT rc{10, 560, 300, 580};
        m_pEdit->CreateWnd(nullptr, "", rc, 0);
        m_pEdit->SetFont(m_pFont);
        CWnd::SetFocus(m_pEdit);
        m_pConsole = new CConsole(this);
        return 1;
    }

    // Users go before what they use: the stream before the music it was opened from, the edit
    // field before its font, and the base class last because the sound device comes from it. Each
    // pointer is nulled, so a second call finds nothing left to free here.
    void Exit() override {
        if (m_pStream && GetSoundDevice()) {
            GetSoundDevice()->StopStream(m_pStream, 0);
            GetSoundDevice()->CloseStream(m_pStream);
        }
        m_pStream = nullptr;
        if (m_pEdit) {
            // Focus is dropped first, or CWnd would keep pointing at a deleted edit field.
            if (CWnd::GetFocus() == m_pEdit) CWnd::SetFocus(nullptr);
            m_pEdit->DestroyWindow();
            delete m_pEdit;
            m_pEdit = nullptr;
        }
        delete m_pConsole;
        m_pConsole = nullptr;
        // The loop takes the members' addresses so that it nulls the members themselves and not
        // copies.
        for (CResource** pp : {reinterpret_cast<CResource**>(&m_pSprite), reinterpret_cast<CResource**>(&m_pTiles),
                               reinterpret_cast<CResource**>(&m_pMap), reinterpret_cast<CResource**>(&m_pFont),
                               reinterpret_cast<CResource**>(&m_pBeep), reinterpret_cast<CResource**>(&m_pMusic)}) {
            if (*pp) (*pp)->Release();
            *pp = nullptr;
        }
        CGame::Exit();
    }

    // Bindings run before the input is handed out, so a demo_console among them already decides
    // who gets this tick's input. Only one side is updated, which keeps text typed into the open
    // console out of the edit field.
    void TickFunc() override {
        ExecuteBindings();
        if (m_bConsole) m_pConsole->Update(GetInputDevice());
        else if (m_pEdit) m_pEdit->OnTick(GetInputDevice());
    }

    void DrawFunc(const Frame& frame) override {
        CRenderDevice* r = GetRenderDevice();
        if (!r) return;
        r->Clear(CRenderDevice::CLEAR_TARGET, r->ColorToBBColor(0x00000040), 1.0f, 0);
        r->BeginScene();
        r->DrawTileMap(m_pMap, m_pTiles, 400, 300, 1, 20, 0, nullptr);
        CSprite::Frame* f = m_pSprite->GetFrame(0);
        // The hot spot, not the corner, lands on (m_nX, 200). With m_nX 100 and a hot spot of 16,
        // 31 the frame's corner is drawn at 84, 169.
        r->DrawSurface(m_nX - f->nHotSpotX, 200 - f->nHotSpotY, m_pSprite->GetSurface(f->nSurface),
                       CRenderDevice::DRAW_COLORKEY, &f->rect);
        static const char title[] = "Engine demo";
        RECT rc{10, 10, 400, 26};
        r->DrawText(title, sizeof(title) - 1, m_pFont, &rc, CRenderDevice::TEXT_SINGLELINE, nullptr);
        m_pEdit->OnDraw(r);
        // Drawn last to cover the scene; it ends at y 550, above the edit field at 560.
        if (m_bConsole) m_pConsole->Draw(r, m_pFont, RECT{0, 230, 800, 550}, frame.nTime);
        r->EndScene();
        r->Present();
    }

    // The base class sees each line first, so its commands win over equal names in this table. The
    // result is 1 only if one of the two handled the line.
    int Execute(const char* szLine, CTextOutDevice* pOut, CTList<char*>* pCompletion) override {
        if (CGame::Execute(szLine, pOut, pCompletion)) return 1;
        static const Command<CEngineDemo> s_aCommands[] = {
            {"demo_beep", 1, nullptr, &CEngineDemo::OnCmdBeep},
            {"demo_console", 1, nullptr, &CEngineDemo::OnCmdConsole},
            {"demo_hello", 1, nullptr, &CEngineDemo::OnCmdHello},
            {"demo_right", 1, nullptr, &CEngineDemo::OnCmdRight},
        };
        Tokenizer tok(szLine);
        return StaticDispatch(this, s_aCommands, tok, pOut, pCompletion) == DISPATCH_HANDLED ? 1 : 0;
    }

private:
    // Returns null on failure after logging the name; Init decides what that means. Exit releases
    // what is returned here.
    CResource* Load(CClass* pClass, const char* szName) {
        CResource* p = CResource::StaticConstructResource(pClass, GetFileSys(), szName, nullptr);
        if (!p && GetTextOut()) GetTextOut()->Logf(CTextOutDevice::LEVEL_ERROR, "Demo: could not load \"%s\".\n", szName);
        return p;
    }
    void OnCmdBeep(Tokenizer*, CTextOutDevice*) {
        int ch = GetSoundDevice()->PlaySoundA(CSoundDevice::CHANNEL_ANY, m_pBeep, 0);
        if (GetTextOut()) GetTextOut()->Logf("Demo: beep on channel %d.\n", ch);
    }
    void OnCmdConsole(Tokenizer*, CTextOutDevice*) { m_bConsole = !m_bConsole; }
    void OnCmdHello(Tokenizer*, CTextOutDevice*) {
        if (GetTextOut()) GetTextOut()->Log("Demo: hello from the console.\n");
    }
    // Starting from 100, the first call logs 200 and the next 300.
    void OnCmdRight(Tokenizer*, CTextOutDevice*) {
        m_nX += 100;
        if (GetTextOut()) GetTextOut()->Logf("Demo: sprite moved to %d.\n", m_nX);
    }

    CSprite* m_pSprite;
    CSprite* m_pTiles;
    CTileMap* m_pMap;
    CFont* m_pFont;
    CSound* m_pBeep;
    CSound* m_pMusic;
    CSoundDevice::Stream* m_pStream;
    CEdit* m_pEdit;
    CConsole* m_pConsole;
    int m_bConsole;
    // Screen x of the sprite's hot spot, not of its left edge.
    int m_nX;
};

ENGINE_IMPLEMENT_CLASS(CEngineDemo, CGame)

int main(int argc, char** argv) {
    // Status 2 means a failure before the game exists; later results come from Run. Parsing
    // precedes seeding because the command line can carry a seed.
    if (!CAutomation::StaticParseCommandLine(argc, argv)) return 2;
    CAutomation::StaticSeedRandom();
    CTextOutDeviceFile log;
    if (!log.Init("EngineDemo-Log.txt")) {
        fprintf(stderr, "Could not create the log file.\n");
        return 2;
    }
    log.SetLevel(8);
    log.Log("Engine demo starting.\n");
    CEngineDemo* game = static_cast<CEngineDemo*>(CObject::StaticConstructObject(CEngineDemo::StaticGetClass()));
    int result = game ? game->Run(&log, ".", "demo.cfg") : 1;
    // The game goes before the closing log line and before the log itself, which Run was given by
    // address.
    delete game;
    log.Logf("Engine demo ended (%d).\n", result);
    return result;
}
