/*
 * Brings the game up, moves it between menu screens and contests, and saves and releases
 * everything at the end. Construct puts each member into a known empty state, so the later steps
 * can test pointers instead of tracking how far start-up got. Init then loads in dependency order:
 * settings, devices, language and fonts, menus, name fields, music and highscores. From there
 * StartContest and Advance pick player and sport, and SetState carries out the change, or parks it
 * while a contest is inside its tick. Scores flow from the player table through EnterHighscore
 * into the highscore store, which Exit writes, if still needed, before the fonts are released.
 */
#include "game/shell/Kelvadon.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/app/FramePacer.h"
#include "engine/core/Class.h"
#include "engine/core/Config.h"
#include "engine/core/NumberUtil.h"
#include "engine/core/Resource.h"
#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"
#include "engine/core/Timer.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/fs/ConfigFile.h"
#include "engine/fs/FileSystem.h"
#include "engine/fs/SafeWrite.h"
#include "engine/media/Bitmap.h"
#include "engine/media/Font.h"
#include "engine/media/Sound.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "engine/ui/Console.h"
#include "engine/ui/Edit.h"
#include "engine/ui/Language.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Wnd.h"
#include "game/contest/Contest.h"
#include "game/highscore/Highscores.h"
#include "game/upload/UploadDialog.h"

ENGINE_IMPLEMENT_CLASS(CKelvadon, CGame)

int CKelvadon::ms_nLoadingToggle = 0;

namespace {

// Colours here are device-independent; each use passes them through ColorToBBColor before they
// reach the render device, a sprite or a font.
const unsigned long kClearColor = 0xFFC40109;
const unsigned long kFieldColor = 0xFF800105;
// The colour key for artwork: LoadSprite and LoadFont set it when their bColorKey argument is
// non-zero.
const unsigned long kGreen = 0x00FF00;
// Upper bound for g_PreLoadingMinTime, so a large value in the configuration cannot hold the start
// for longer than ten seconds.
const float kMaxPreLoadingSeconds = 10.0f;
// How long a save failure stays on screen when the program ends.
const int64_t kExitNoticeMicros = 3000000;

// Indexed by the BG_* values, so the order must follow that enum. NeedBackground replaces the main
// and exit entries in the kids edition.
const char* const kBackgroundFiles[CKelvadon::BACKGROUND_COUNT] = {
    "Data/Surfaces/UI/MAIN_Bgrnd.spr",         "Data/Surfaces/UI/HIGH_Bgrnd.spr",
    "Data/Surfaces/UI/HELP_Bgrnd_P1_Maxo.spr", "Data/Surfaces/UI/HELP_Bgrnd_P2_Maxo.spr",
    "Data/Surfaces/UI/HELP_Bgrnd_P3_Maxo.spr", "Data/Surfaces/UI/SPORTS_Bgrnd.spr",
    "Data/Surfaces/UI/EXIT_Bgrnd.spr",         "Data/Surfaces/UI/ESC_Bgrnd.spr",
    "Data/Surfaces/UI/AWARD_Bgrnd.spr"};
// Indexed by the BTN_* values: three groups of three, each normal, mouse over, pressed.
// BTN_SPORTS_MO, for example, is 7 and picks SPORTS_Btn_MO.spr.
const char* const kButtonFiles[CKelvadon::BUTTON_SPRITE_COUNT] = {
    "Data/Surfaces/UI/ALL_Btn_NM.spr",    "Data/Surfaces/UI/ALL_Btn_MO.spr",    "Data/Surfaces/UI/ALL_Btn_PR.spr",
    "Data/Surfaces/UI/GAME_Btn_NM.spr",   "Data/Surfaces/UI/GAME_Btn_MO.spr",   "Data/Surfaces/UI/GAME_Btn_PR.spr",
    "Data/Surfaces/UI/SPORTS_Btn_NM.spr", "Data/Surfaces/UI/SPORTS_Btn_MO.spr", "Data/Surfaces/UI/SPORTS_Btn_PR.spr"};

// The window icon; not a resource of the Part's list, so a missing one only
// costs the icon.
const char* const kIconFile = "Data/Surfaces/UI/Icon.tga";

// Takes the pointer by reference and nulls it, so releasing the same member twice does nothing the
// second time. Init and Exit both rely on this for m_pPreLoading.
template <class T>
void ReleaseRes(T*& p) {
    if (p) {
        p->Release();
        p = nullptr;
    }
}

}  // namespace

CKelvadon::CKelvadon() { Construct(0, "Zanderly.cfg"); }

CKelvadon::CKelvadon(int bKids, const char* szConfigFile) { Construct(bKids, szConfigFile); }

// Shared by both constructors. It loads no artwork and touches no device, so an object can be
// driven by SetState and StartContest without Init. A new pointer member must be nulled here,
// because the release code tests it.
void CKelvadon::Construct(int bKids, const char* szConfigFile) {
    m_bKids = bKids;
    m_szConfigFile = szConfigFile ? szConfigFile : "Zanderly.cfg";
    m_nState = STATE_MENU;
    m_nMode = MODE_TRAINING;
    m_bStandingsShown = 0;
    m_bFinalStandings = 0;
    m_pLog = nullptr;
    m_pMainMenu = m_pPauseMenu = nullptr;
    for (auto& p : m_apBackgrounds) p = nullptr;
    m_nBackgroundsFailed = 0;
    for (auto& p : m_apButtons) p = nullptr;
    m_nButtonsFailed = 0;
    // Sets the sport's index and class together; changing one without the other would make Advance
    // count from a different sport than the one being played.
    SelectSport(0);
    m_pPlayersWnd = nullptr;
    m_pNameField = nullptr;
    for (auto& p : m_apPlayerFields) p = nullptr;
    // -1 stands for "none" in the item and button indices, since 0 is a valid index.
    m_nPressedItem = m_nHoveredButton = m_nPressedButton = -1;
    m_nWarningTime = 0;
    m_bWarning = 0;
    m_fScroller = 400.0f;
    m_pResultsMenu = m_pPrelimMenu = m_pAwardMenu = nullptr;
    m_nHighscoreRank = -1;
    m_nHighscoreTable = -1;
    m_pFontNormal = m_pFontMessage = m_pFontScore = nullptr;
    m_pLanguage = nullptr;
    m_pMusic = nullptr;
    m_pMusicStream = nullptr;
    m_pContest = nullptr;
    m_nPlayerCount = 0;
    m_nCurrentPlayer = 0;
    m_pHighscores = nullptr;
    m_pLoadingBackground = nullptr;
    m_pPreLoading = m_pLoading = m_pBottle = nullptr;
    m_pLoadingSound = nullptr;
    m_nLoadingChannel = -1;
    for (auto& p : m_apMenuSounds) p = nullptr;
    m_pAwardTie = m_pRowMark = m_pResultMedals = nullptr;
    m_pFieldFrame = m_pFieldBox = nullptr;
    m_bKeyFocus = 0;
    m_nFocusItem = -1;
    m_pFocusSub = nullptr;
    m_nLastHoverItem = m_nLastHoverButton = -1;
    m_nPreliminaryShown = 0;
    m_bCursorHidden = 0;
    m_pUploadDialog = nullptr;
    m_pConsole = nullptr;
    m_bConsoleOpen = 0;
    m_nSwallowKeyUp = -1;
    m_nControlsRow = 0;
    m_bWaitingForKey = 0;
    m_nRawKeyUp = 0;
    m_szControlsNote[0] = 0;
    m_bContestPaused = 0;
    m_bInContestTick = 0;
    m_bPendingState = 0;
    m_nPendingState = 0;
    m_pPendingContest = nullptr;
    m_pLog = new CTextOutDeviceFile();
    m_pLog->Init("Zanderly-Log.txt");
}

// Covers an object that was never taken through Exit: the fields and the highscore store may still
// exist here. After Exit both pointers are already null and those steps do nothing.
CKelvadon::~CKelvadon() {
    DestroyNameFields();
    delete m_pConsole;
    m_pConsole = nullptr;
    delete m_pHighscores;
    m_pHighscores = nullptr;
    delete m_pLog;
    m_pLog = nullptr;
}

CTextOutDevice* CKelvadon::GetContestLog() { return m_pLog; }

// Any value other than the normal and message fonts yields the score font. The result is null
// until Init has loaded that font.
CFont* CKelvadon::GetContestFont(int nWhich) {
    return nWhich == FONT_NORMAL ? m_pFontNormal : nWhich == FONT_MESSAGE ? m_pFontMessage : m_pFontScore;
}

int64_t CKelvadon::GetRealTime() { return m_pTimer ? m_pTimer->GetTime() : 0; }

const char* CKelvadon::GetPlayerName() {
    Player* p = GetPlayer(m_nCurrentPlayer);
    return p ? p->GetName() : "";
}

int CKelvadon::GetTrainingPoints() { return m_pHighscores ? m_pHighscores->GetTrainingPoints() : 0; }

// Reads the points back after setting them, so the caller gets what the store holds rather than
// its own sum. Without a store it returns 0 and nothing is counted.
int CKelvadon::AddTrainingPoint() {
    if (!m_pHighscores) return 0;
    m_pHighscores->SetTrainingPoints(m_pHighscores->GetTrainingPoints() + 1);
    return m_pHighscores->GetTrainingPoints();
}

// Without a store the factor is 1.0, which leaves a multiplied value unchanged.
float CKelvadon::GetTrainingMultiplier() { return m_pHighscores ? m_pHighscores->GetTrainingMultiplier() : 1.0f; }

const char* CKelvadon::FindText(const char* szKey) const {
    return m_pLanguage && szKey ? m_pLanguage->FindTextA(szKey) : nullptr;
}

float CKelvadon::GetVarFloat(const char* szName) { return m_pConfig ? m_pConfig->GetVarFloat(szName) : 0.0f; }

const char* CKelvadon::GetHighscoreFileName() const { return m_bKids ? "Zanderly-K.hsc" : "Zanderly.hsc"; }

// The early return matters: passing the store already held would otherwise delete it and keep a
// dangling pointer.
void CKelvadon::SetHighscores(CHighscores* p) {
    if (p == m_pHighscores) return;
    delete m_pHighscores;
    m_pHighscores = p;
}

// Returns 0 without a notice when there is no store or file system, since no write was attempted.
// After a failed write the error number is fetched at once, before another write can replace it.
int CKelvadon::SaveHighscores() {
    if (!m_pHighscores || !m_pFileSys) return 0;
    if (m_pHighscores->Save(m_pFileSys, GetHighscoreFileName(), m_pLog)) return 1;
    ShowSaveFailure(m_pFileSys->GetLastWriteError());
    return 0;
}

// Falls back to the key itself when the language has no text for it, so a notice raised without a
// language still shows and logs something.
void CKelvadon::ShowNotice(const char* szKey) {
    const char* sz = FindText(szKey);
    if (!sz) sz = szKey;
    if (m_pLog) m_pLog->Logf(CTextOutDevice::LEVEL_WARNING, "Notice: %s\n", sz);
    m_Notice.Show(sz);
}

void CKelvadon::ShowSaveFailure(int nErrno) {
    ShowNotice(CSafeWrite::StaticIsDiskFull(nErrno) ? "notice_save_failed_full" : "notice_save_failed");
}

const char* CKelvadon::GetShippedConfigFile() { return "Zanderly.cfg"; }

// The screen number is the current sub-menu's name parsed as an integer, so a sub-menu named "21"
// gives 21. During a contest GetStateMenu returns null and the result is -1.
int CKelvadon::GetScreen() const {
    CMenu* pMenu = GetStateMenu();
    CMenu::Item* pSub = pMenu ? pMenu->GetCurrentSubMenu() : nullptr;
    if (!pSub || !pSub->szName) return -1;
    return EngineParseInt(pSub->szName);
}

CMenu* CKelvadon::GetStateMenu() const {
    switch (m_nState) {
        case STATE_MENU: return m_pMainMenu;
        case STATE_RESULTS: return m_pResultsMenu;
        case STATE_PRELIMINARY: return m_pPrelimMenu;
        case STATE_AWARD: return m_pAwardMenu;
        case STATE_PAUSE: return m_pPauseMenu;
        default: return nullptr;
    }
}

CResource* CKelvadon::LoadResource(CClass* pClass, const char* szName) {
    CResource* p = m_pFileSys ? CResource::StaticConstructResource(pClass, m_pFileSys, szName, nullptr) : nullptr;
    // The file system reports a missing file; a file that is there but does
    // not load would otherwise fail the start without a word.
    if (!p && m_pLog) m_pLog->Logf(CTextOutDevice::LEVEL_ERROR, "Could not load \"%s\".\n", szName);
    return p;
}

// The colour key is set before PreCache so that it is already in place when the sprite is prepared
// for the device. Without a render device the sprite is returned with neither step done.
CSprite* CKelvadon::LoadSprite(const char* szName, int bColorKey) {
    CSprite* p = static_cast<CSprite*>(LoadResource(&CSprite::ms_Class, szName));
    if (p && m_pRenderDevice) {
        if (bColorKey) p->SetColorKey(m_pRenderDevice->ColorToBBColor(kGreen));
        p->PreCache(m_pRenderDevice);
    }
    return p;
}

CFont* CKelvadon::LoadFont(const char* szName, int bColorKey) {
    CFont* p = static_cast<CFont*>(LoadResource(&CFont::ms_Class, szName));
    if (p && m_pRenderDevice) {
        if (bColorKey) p->SetColorKey(static_cast<unsigned>(m_pRenderDevice->ColorToBBColor(kGreen)));
        p->PreCache(m_pRenderDevice);
    }
    return p;
}

CMenu* CKelvadon::LoadMenu(const char* szName) {
    return static_cast<CMenu*>(LoadResource(&CMenu::ms_Class, szName));
}

namespace {

// Searches the item tree depth first. An item without children is not a screen, so a leaf whose
// name happens to be the wanted number does not count.
int HasSubMenu(const CMenu::Item* p, const char* szName) {
    if (!p || p->apChildren.GetCount() == 0) return 0;
    if (p->szName && strcmp(p->szName, szName) == 0) return 1;
    for (int i = 0; i < p->apChildren.GetCount(); ++i)
        if (HasSubMenu(p->apChildren[i], szName)) return 1;
    return 0;
}

}  // namespace

// Compares only the table rows that belong to nState, because each state has its own menu script.
// The outcome is a warning in the log; loading goes on.
void CKelvadon::CheckMenuScreens(CMenu* pMenu, int nState, const char* szFile) {
    if (!pMenu || !m_pLog) return;
    for (int i = 0; i < ms_nScreens; ++i) {
        const Screen& s = ms_aScreens[i];
        if (s.nMenuState != nState) continue;
        char sz[16];
        snprintf(sz, sizeof(sz), "%d", s.nScreen);
        if (!HasSubMenu(pMenu->GetRoot(), sz))
            m_pLog->Logf(CTextOutDevice::LEVEL_WARNING, "Menu script \"%s\" has no screen %d.\n", szFile, s.nScreen);
    }
}

// Builds the surface directly instead of through LoadResource, so a missing icon adds no "Could
// not load" error and does not stop Init.
void CKelvadon::LoadIcon() {
    CSurface* pIcon = static_cast<CSurface*>(
        CResource::StaticConstructResource(&CSurface::ms_Class, m_pFileSys, kIconFile, nullptr));
    if (!pIcon) return;
    SetIcon(pIcon->AcquireBitmap());
    pIcon->Release();
}

// Each failed load returns 0 at once and leaves what was loaded so far in its members; Exit tests
// or releases each of them, so it copes with a half-finished start.
int CKelvadon::Init() {
    // The devices are made from the user file's settings. A fresh install
    // (or a deleted user file) has none yet: take them from the game's data.
    if (m_pConfig && m_pFileSys && !m_pConfig->GetVarString("g_RenderDevice"))
        CConfigFile::StaticImport(m_pConfig, m_pFileSys, "data/global.cfg", m_pLog);
    if (!CGame::Init()) return 0;

    CConfigFile::StaticImport(m_pConfig, m_pFileSys, "data/global.cfg", m_pLog);
    for (int i = 0; i < SPORT_COUNT; ++i) CConfigFile::StaticImport(m_pConfig, m_pFileSys, SportConfigFile(i), m_pLog);
    if (m_bKids) CConfigFile::StaticImport(m_pConfig, m_pFileSys, "data/kids.cfg", m_pLog);
    CConfigFile::StaticImport(m_pConfig, m_pFileSys, "data/debug.cfg", m_pLog);

    m_pRenderDevice->Clear(0, m_pRenderDevice->ColorToBBColor(kClearColor), 0.0f, 0);
    m_pRenderDevice->Present();

    // The pre-loading sprite, the language and the message font come first because the loading
    // screen is shown while the rest loads.
    if (!(m_pPreLoading = LoadSprite("Data/Surfaces/Loading/PreLoading.spr", 1))) return 0;
    m_pLanguage = static_cast<CLanguage*>(LoadResource(&CLanguage::ms_Class, "Data/Scripts/main.lng"));
    if (!m_pLanguage) return 0;
    const char* szTitle = FindText("title");
    SetTitle(szTitle ? szTitle : "Zanderly");
    if (!(m_pFontMessage = LoadFont("Data/Fonts/IngMsg.fnt", 1))) return 0;

    // Taken before the bulk of the loading, so loading time counts towards the minimum display
    // time. With a minimum of 2 s and 3 s of loading, the wait at the end is skipped altogether.
    int64_t nStart = m_pTimer->GetTime();
    DrawLoadingScreen(0.0f, 0);
    LoadIcon();

    if (!(m_pFontNormal = LoadFont("Data/Fonts/IngNorm.fnt", 1))) return 0;
    // The score font keeps its own colour key.
    if (!(m_pFontScore = LoadFont("Data/Fonts/IngScore.fnt", 0))) return 0;
    DrawLoadingScreen(0.0f, 0);
    // Must follow the language, from which ShowNotice takes its text.
    if (WasConfigDamaged()) ShowNotice("notice_config_damaged");

    if (!LoadMainMenus()) return 0;

    if (!LoadResources()) return 0;

    // Needs the normal font, which each field is given on creation.
    if (!CreateNameFields(m_pFontNormal, m_pRenderDevice->ColorToBBColor(kFieldColor), FindText("name_chars")))
        return 0;
    LoadShellExtras();

    if (!LoadScreenMenus()) return 0;

    m_pMusic = static_cast<CSound*>(LoadResource(&CSound::ms_Class, "Data/Sounds/UI/UI_Music.ogg"));
    if (!m_pMusic) return 0;
    // The stream is opened from m_pMusic, so the sound has to stay loaded until Exit has closed
    // the stream.
    m_pMusicStream = m_pSoundDevice->OpenStream(m_pMusic, CSoundDevice::PLAY_LOOP);
    PlayMusic();
    LoadMenuSounds();

    m_pHighscores = new CHighscores(this);
    m_pHighscores->Load(m_pFileSys, GetHighscoreFileName(), m_pLog);

    // The clock stands still under a fixed step until frames run, so the
    // wait moves it on by one step per pre-loading frame. The time is data:
    // it is bounded, and the wait ends when the program is to end. The screen
    // does not change while it waits: it is drawn once and presented again
    // at the run loop's pace, and a fixed-step run, which nobody watches,
    // only moves its clock on.
    double fMin = m_pConfig->GetVarSeconds("g_PreLoadingMinTime", kMaxPreLoadingSeconds);
    int bDrawn = 0;
    CFramePacer pacer;
    // Times are in microseconds, hence the factor: a minimum of 2.5 s becomes 2,500,000. The clock
    // is read again on every pass, and PollQuit runs only while time is still left to wait.
    while (static_cast<double>(m_pTimer->GetTime() - nStart) < fMin * 1000000.0 && !PollQuit()) {
        if (m_pTimer->GetFixedStep() > 0) {
            m_pTimer->AdvanceFixedStep();
            continue;
        }
        if (!bDrawn) {
            DrawLoadingScreen(0.0f, 0);
            bDrawn = 1;
            continue;
        }
        pacer.SetInterval(GetFrameInterval());
        pacer.Wait();
        m_pRenderDevice->Present();
    }

    ReleaseRes(m_pPreLoading);
    return 1;
}

int CKelvadon::LoadMainMenus() {
    if (!(m_pMainMenu = LoadMenu("Data/Scripts/main.mnu"))) return 0;
    CheckMenuScreens(m_pMainMenu, STATE_MENU, "Data/Scripts/main.mnu");
    // Opens the main menu on sub-menu "21" with nothing selected; -1 means that no item is
    // highlighted.
    m_pMainMenu->SetCurrentSubMenu("21");
    if (m_pMainMenu->GetCurrentSubMenu()) m_pMainMenu->GetCurrentSubMenu()->nSelected = -1;
    if (!(m_pPauseMenu = LoadMenu("Data/Scripts/esc.mnu"))) return 0;
    CheckMenuScreens(m_pPauseMenu, STATE_PAUSE, "Data/Scripts/esc.mnu");
    return 1;
}

int CKelvadon::LoadScreenMenus() {
    const char* szResults = m_bKids ? "Data/Scripts/results-k.mnu" : "Data/Scripts/results.mnu";
    if (!(m_pResultsMenu = LoadMenu(szResults))) return 0;
    CheckMenuScreens(m_pResultsMenu, STATE_RESULTS, szResults);
    if (!(m_pPrelimMenu = LoadMenu("Data/Scripts/prelim.mnu"))) return 0;
    CheckMenuScreens(m_pPrelimMenu, STATE_PRELIMINARY, "Data/Scripts/prelim.mnu");
    if (!(m_pAwardMenu = LoadMenu("Data/Scripts/award.mnu"))) return 0;
    CheckMenuScreens(m_pAwardMenu, STATE_AWARD, "Data/Scripts/award.mnu");
    return 1;
}

// Loads on first use and then returns the stored sprite. A failure sets bit i of
// m_nBackgroundsFailed, so background 3 sets the value 8 and later calls return null without
// touching the file. An index out of range also gives null.
CSprite* CKelvadon::NeedBackground(int i) {
    if (i < 0 || i >= BACKGROUND_COUNT) return nullptr;
    if (m_apBackgrounds[i] || (m_nBackgroundsFailed & (1u << i))) return m_apBackgrounds[i];
    const char* szName = kBackgroundFiles[i];
    if (m_bKids && i == BG_MAIN) szName = "Data/Surfaces/UI/MAIN_Bgrnd-K.spr";
    if (m_bKids && i == BG_EXIT) szName = "Data/Surfaces/UI/EXIT_Bgrnd-K.spr";
    // LoadSprite logs a failure; it is not tried again every frame.
    if (!(m_apBackgrounds[i] = LoadSprite(szName, 1))) m_nBackgroundsFailed |= 1u << i;
    return m_apBackgrounds[i];
}

// Same scheme as NeedBackground, with its own failure bits. LoadResources treats a null BTN_ALL_NM
// as a failed start; a null for another sprite only affects the screens that use it.
CSprite* CKelvadon::NeedButton(int i) {
    if (i < 0 || i >= BUTTON_SPRITE_COUNT) return nullptr;
    if (m_apButtons[i] || (m_nButtonsFailed & (1u << i))) return m_apButtons[i];
    if (!(m_apButtons[i] = LoadSprite(kButtonFiles[i], 1))) m_nButtonsFailed |= 1u << i;
    return m_apButtons[i];
}

int CKelvadon::LoadResources() {
    // Backgrounds and the other buttons are loaded by the screens that show
    // them (NeedBackground, NeedButton); every menu item needs this one.
    if (!NeedButton(BTN_ALL_NM)) return 0;
    DrawLoadingScreen(0.0f, 0);
    return 1;
}

// Starts by destroying existing fields, so it may be called again with another font or character
// set. The fields take their initial text from the player table, so the names survive such a
// rebuild.
int CKelvadon::CreateNameFields(CFont* pFont, unsigned long nBKColor, const char* szCharSet) {
    DestroyNameFields();
    RECT rc = {235, 170, 565, 200};
    m_pNameField = new CEdit();
    m_pNameField->CreateWnd(nullptr, nullptr, rc, 0);
    m_pNameField->SetFont(pFont);
    m_pNameField->SetBKColor(nBKColor);
    m_pNameField->SetBorderWidth(2);
    m_pNameField->SetMaxLength(NAME_MAX_LENGTH);
    m_pNameField->SetCharSet(szCharSet);
    StyleNameField(m_pNameField);
    CWnd::SetFocus(m_pNameField);

    RECT rcAll = {0, 0, 800, 600};
    m_pPlayersWnd = new CWnd();
    m_pPlayersWnd->CreateWnd(nullptr, nullptr, rcAll, 0);
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        // Two columns of four rows, 400 pixels apart across and 40 down. Field 5 is column 1, row
        // 1: left 450, top 210, right 780, bottom 240.
        RECT r = {(i / 4) * 400 + 50, (i % 4) * 40 + 170, (i / 4) * 400 + 380, (i % 4) * 40 + 200};
        CEdit* p = new CEdit();
        p->CreateWnd(m_pPlayersWnd, m_aPlayers[i].GetName(), r, 0);
        p->SetFont(pFont);
        p->SetBKColor(nBKColor);
        p->SetBorderWidth(2);
        p->SetMaxLength(NAME_MAX_LENGTH);
        p->SetCharSet(szCharSet);
        StyleNameField(p);
        m_apPlayerFields[i] = p;
    }
    return 1;
}

// Keyboard focus is taken away before a window is destroyed, otherwise CWnd would keep pointing at
// a deleted field. Safe to repeat, since the pointers are nulled.
void CKelvadon::DestroyNameFields() {
    if (m_pNameField) {
        if (CWnd::GetFocus() == m_pNameField) CWnd::SetFocus(nullptr);
        m_pNameField->DestroyWindow();
        delete m_pNameField;
        m_pNameField = nullptr;
    }
    if (m_pPlayersWnd) {
        for (CWnd* p = m_pPlayersWnd->GetFirstChild(); p; p = p->GetNextSibling())
            if (CWnd::GetFocus() == p) CWnd::SetFocus(nullptr);
        m_pPlayersWnd->DestroyWindow();
        delete m_pPlayersWnd;
        m_pPlayersWnd = nullptr;
    }
    for (auto& p : m_apPlayerFields) p = nullptr;
}

// Clears the failure bits along with the sprites, so that a later load tries each file again
// instead of trusting an old failure.
void CKelvadon::ReleaseResources() {
    ReleaseRes(m_pAwardMenu);
    ReleaseRes(m_pPrelimMenu);
    ReleaseRes(m_pResultsMenu);
    DestroyNameFields();
    for (auto& p : m_apButtons) ReleaseRes(p);
    m_nButtonsFailed = 0;
    for (auto& p : m_apBackgrounds) ReleaseRes(p);
    m_nBackgroundsFailed = 0;
    ReleaseRes(m_pPauseMenu);
    ReleaseRes(m_pMainMenu);
    ReleaseRes(m_pFontNormal);
    ReleaseRes(m_pFontMessage);
    ReleaseRes(m_pFontScore);
    for (auto& p : m_apMenuSounds) ReleaseRes(p);
    ReleaseRes(m_pAwardTie);
    ReleaseRes(m_pRowMark);
    ReleaseRes(m_pResultMedals);
    ReleaseRes(m_pFieldFrame);
    ReleaseRes(m_pFieldBox);
}

// The order matters: the contest goes first, while the devices, fonts and files it reaches through
// its host are still there; saving comes next, while a notice can still be drawn; the base class
// goes last.
void CKelvadon::Exit() {
    CloseUploadDialog();
    if (m_pContest) {
        m_pContest->Exit();
        delete m_pContest;
        m_pContest = nullptr;
    }
    if (m_pMusicStream && m_pSoundDevice) {
        // Stopped and closed before m_pMusic is released, because the stream was opened from that
        // sound.
        m_pSoundDevice->StopStream(m_pMusicStream, 0);
        m_pSoundDevice->CloseStream(m_pMusicStream);
    }
    m_pMusicStream = nullptr;
    ReleaseRes(m_pMusic);
    // Saved before the fonts go, so that a failure can still be drawn.
    int bSaved = 1;
    if (m_pHighscores) {
        // A damaged file that nothing new replaced stays as it is (a copy is
        // kept beside it anyway); a file that holds the tables unchanged is
        // not written again.
        if (!m_pHighscores->IsSaved() && (!m_pHighscores->WasDamaged() || m_pHighscores->IsModified()))
            bSaved = SaveHighscores();
        delete m_pHighscores;
        m_pHighscores = nullptr;
    }
    // The settings are written while the window is still there, so that a
    // failure can be shown before the program ends.
    if (m_pConfig && m_pFileSys && !SaveConfig(m_szConfigFile)) {
        ShowSaveFailure(m_pFileSys->GetLastWriteError());
        bSaved = 0;
    }
    // Only a save that failed during this call holds the screen. HoldScreen gets 3,000,000
    // microseconds, that is 3 s, because no further frame will draw the notice.
    if (!bSaved && m_pRenderDevice && m_Notice.IsShowing()) {
        m_pRenderDevice->Clear(0, m_pRenderDevice->ColorToBBColor(kClearColor), 0.0f, 0);
        m_pRenderDevice->BeginScene();
        m_Notice.Draw(m_pRenderDevice, m_pFontNormal);
        m_pRenderDevice->EndScene();
        m_pRenderDevice->Present();
        HoldScreen(kExitNoticeMicros);
    }
    ReleaseResources();
    FreeLoadingScreen();
    ReleaseRes(m_pPreLoading);
    ReleaseRes(m_pLanguage);
    ShowMouseCursor(1);
    CGame::Exit();
}

// A completion request goes to both the engine and the contest, so both can add candidates, and
// nothing is executed. For a real command the first taker wins: the engine, then "+pause", then
// the contest.
int CKelvadon::ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) {
    int r = CGame::ExecuteTokens(tok, pOut, pCompletion);
    if (pCompletion) {
        if (m_pContest) m_pContest->ExecuteTokens(tok, pOut, pCompletion);
        return 0;
    }
    if (r) return r;
    if (tok.GetArgumentCount() > 0 && EngineStrICmp(tok.GetArgument(0), "+pause") == 0) return OnPauseCommand();
    if (m_pContest) return m_pContest->ExecuteTokens(tok, pOut, pCompletion);
    return 0;
}

void CKelvadon::ShowMouseCursor(int bShow) {
    m_bCursorHidden = !bShow;
    ShowSystemCursor(bShow);
}

void CKelvadon::PlayMusic() {
    if (m_pSoundDevice && m_pMusicStream)
        m_pSoundDevice->PlayStream(CSoundDevice::CHANNEL_ANY, m_pMusicStream, CSoundDevice::PLAY_LOOP);
}

// The sub-menu changes at once, while SetState may defer the state change until the contest's tick
// has ended.
void CKelvadon::GoToMainScreen(const char* szScreen) {
    if (m_pMainMenu) m_pMainMenu->SetCurrentSubMenu(szScreen);
    SetState(STATE_MENU);
}



void CKelvadon::SetState(int nState, CClass* pContest) {
    // While a contest ticks, only the request is stored: m_nState and the contest stay as they
    // are, and a second request in the same tick replaces the first.
    if (m_bInContestTick) {
        m_bPendingState = 1;
        m_nPendingState = nState;
        m_pPendingContest = pContest;
        return;
    }
    m_bContestPaused = 0;
    // The old contest is left before anything else, because leaving it copies its points into the
    // current player, and EnterHighscore and the standings read them from there. This also holds
    // when one contest follows another.
    if (m_nState == STATE_CONTEST && m_pContest) LeaveContest();
    // BeginContest takes over from here, so the scroller and pressed-button resets below apply to
    // menu states only.
    if (nState == STATE_CONTEST) {
        BeginContest(pContest);
        return;
    }
    m_nState = nState;
    ResetScroller();
    // These indices belong to the screen being left; kept, they could pair a press there with a
    // release on the new screen.
    m_nPressedItem = -1;
    m_nPressedButton = -1;
    if (nState == STATE_RESULTS) {
        PlayMusic();
        EnterHighscore();
    } else if (nState == STATE_AWARD) {
        PlayMusic();
        LogChampions();
    } else if (nState == STATE_PRELIMINARY) {
        ++m_nPreliminaryShown;
        LogStandings();
    }
}

// Runs on each entry into STATE_RESULTS, so setting that state again offers the same score again.
// Only player 0 is used, as training and single-player have no other.
void CKelvadon::EnterHighscore() {
    if (!m_pHighscores || m_nMode == MODE_MULTIPLAYER) return;
    const Player& p = m_aPlayers[0];
    if (m_nMode == MODE_SINGLEPLAYER) {
        uint32_t an[SPORT_COUNT];
        for (int i = 0; i < SPORT_COUNT; ++i) an[i] = static_cast<uint32_t>(p.m_anPoints[i]);
        m_nHighscoreRank = m_pHighscores->InsertTotal(p.GetName(), an);
    } else {
        // A game without a selected sport has index -1, which must not index m_anPoints; its score
        // is passed as 0.
        int i = m_nSelectedSport;
        m_nHighscoreRank =
            m_pHighscores->InsertSport(p.GetName(), i, static_cast<uint32_t>(i >= 0 ? p.m_anPoints[i] : 0));
    }
    // Saved at once: the result is on screen now and must survive a crash.
    if (m_pHighscores->IsModified()) SaveHighscores();
}

int CKelvadon::StartContest() {
    char szName[256];
    // Filled fields are packed to the front of the player table: names in fields 0 and 3 become
    // players 0 and 1. This keeps players 0 to m_nPlayerCount - 1 valid for Advance.
    if (m_nMode == MODE_MULTIPLAYER) {
        m_nPlayerCount = 0;
        for (int i = 0; i < PLAYER_COUNT; ++i) {
            szName[0] = 0;
            if (m_apPlayerFields[i]) m_apPlayerFields[i]->GetWindowTextA(szName, sizeof(szName));
            if (szName[0]) m_aPlayers[m_nPlayerCount++].SetName(szName);
        }
        // The names read so far have already been written to the player table at this point; only
        // the start is refused.
        if (m_nPlayerCount < 2) return 0;
    } else {
        szName[0] = 0;
        if (m_pNameField) m_pNameField->GetWindowTextA(szName, sizeof(szName));
        if (szName[0]) {
            m_aPlayers[0].SetName(szName);
        } else {
            const char* sz = FindText("name_standard");
            m_aPlayers[0].SetName(sz ? sz : "");
        }
    }
    // Clears all eight players, not just those taking part, so no result of an earlier game is
    // left behind.
    for (auto& p : m_aPlayers) p.ClearResults();
    m_nCurrentPlayer = 0;
    // Index or class is enough to start. With neither, the state stays as it is and the method
    // still returns 1.
    if (m_nSelectedSport >= 0 || m_pSelectedSport) SetState(STATE_CONTEST, m_pSelectedSport);
    return 1;
}

// With three players, the calls in one sport go player 0 to 1, 1 to 2, then overall standings,
// then the next sport with player 0. A single player goes straight to the next sport, and after
// the last one to the results.
void CKelvadon::Advance() {
    if (m_nMode == MODE_MULTIPLAYER && m_nCurrentPlayer < m_nPlayerCount - 1) {
        ++m_nCurrentPlayer;
        SetState(STATE_CONTEST, m_pSelectedSport);
        return;
    }
    int n = m_nSelectedSport + 1;
    if (n < SPORT_COUNT) {
        if (m_nMode == MODE_MULTIPLAYER) {
            // The first call only flags the overall standings and leaves the state alone; the
            // second one moves on. m_nCurrentPlayer must stay on the last player in between, or
            // the second call would take the next-player branch above.
            if (!m_bStandingsShown) {
                m_bStandingsShown = 1;
                m_bFinalStandings = 0;
                ++m_nPreliminaryShown;
                LogStandings();
                ResetScroller();
                return;
            }
            m_nCurrentPlayer = 0;
            SelectSport(n);
            m_bStandingsShown = m_bFinalStandings = 0;
            SetState(STATE_CONTEST, m_pSelectedSport);
        } else {
            SelectSport(n);
            SetState(STATE_CONTEST, m_pSelectedSport);
        }
        return;
    }
    // Reached when no sport is left: with seven sports, index 6 gives n = 7. The standings take
    // two calls here as well, now flagged as final, and the second leads to the award.
    if (m_nMode == MODE_MULTIPLAYER) {
        if (m_pMainMenu) m_pMainMenu->SetCurrentSubMenu("0");
        if (!m_bStandingsShown) {
            m_bStandingsShown = m_bFinalStandings = 1;
            ++m_nPreliminaryShown;
            LogStandings();
            ResetScroller();
            return;
        }
        m_nCurrentPlayer = 0;
        m_bStandingsShown = m_bFinalStandings = 0;
        SetState(STATE_AWARD);
    } else {
        SetState(STATE_RESULTS);
    }
}

// In single-name modes the field's text is replaced by the store's last name, so anything typed
// before the call is lost. Without a store the text stays and only the focus moves.
void CKelvadon::FocusNameInput() {
    if (m_nMode == MODE_MULTIPLAYER) {
        CWnd::SetFocus(m_apPlayerFields[0]);
        return;
    }
    if (m_pNameField && m_pHighscores) m_pNameField->SetWindowTextA(m_pHighscores->GetLastName());
    CWnd::SetFocus(m_pNameField);
}





