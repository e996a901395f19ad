// CKelvadon: the game. It owns everything the shell needs between contests
// (menus, screen artwork, fonts, language, music, the player table, the
// highscore store, the name fields) and the contest that is running.
//
// The shell is a state machine (STATE_*): states 0 to 4 show a menu script,
// whose current sub-menu's name is the screen number that decides what is
// drawn and how keys and clicks act; state 5 runs a contest, created by class
// in SetState(5, class) and destroyed by the next SetState, which copies its
// points, tuning list and result into the current player. Single-player and
// multiplayer games play the seven sports in sport-index order; Advance moves
// from turn to turn and sport to sport.
//
// Contests see the game only as their host (CContestHost): configuration,
// input, devices, files, fonts, log, loading screen, player and training
// store. A contest that asks to end does so from inside its OnTick; the
// change is carried out once OnTick has returned.
//
// Highscores are saved right after the results screen entered a score (and
// at Exit), so that a crash loses nothing that was already shown.
//
// Main thread only. Works without devices, file system or configuration
// (drawing and loading are then skipped), which lets tests drive the state
// machine directly.
#pragma once

#include <cstdint>

#include "engine/app/Game.h"
#include "engine/devices/SoundDevice.h"
#include "game/contest/ContestHost.h"
#include "game/contest/SportTable.h"
#include "game/shell/Notice.h"
#include "game/shell/Player.h"

class CClass;
class CConsole;
class CContest;
class CEdit;
class CFont;
class CHighscores;
class CLanguage;
class CMenu;
class CResource;
class CSound;
class CSprite;
class CSurface;
class CTextOutDeviceFile;
class CUploadDialog;
class CWnd;
struct RECT;
namespace Standings {
struct Line;
}

class CKelvadon : public CGame, public CContestHost {
    ENGINE_DECLARE_CLASS(CKelvadon)

public:
    enum {
        STATE_MENU = 0,
        STATE_RESULTS = 1,
        STATE_PRELIMINARY = 2,
        STATE_AWARD = 3,
        STATE_PAUSE = 4,
        STATE_CONTEST = 5
    };
    enum { PLAYER_COUNT = 8, SPORT_COUNT = CSportTable::SPORT_COUNT, BACKGROUND_COUNT = 9, BUTTON_SPRITE_COUNT = 9 };
    // The highscore store keeps names of up to 63 characters; the field's
    // width is what limits a name on screen.
    enum { NAME_MAX_LENGTH = 63 };
    // Backgrounds, in load order.
    enum { BG_MAIN, BG_HIGH, BG_HELP1, BG_HELP2, BG_HELP3, BG_SPORTS, BG_EXIT, BG_ESC, BG_AWARD };
    // Button sprites, in load order: menu items, mode buttons, sport buttons,
    // each normal / mouse over / pressed.
    enum { BTN_ALL_NM, BTN_ALL_MO, BTN_ALL_PR, BTN_GAME_NM, BTN_GAME_MO, BTN_GAME_PR, BTN_SPORTS_NM,
           BTN_SPORTS_MO, BTN_SPORTS_PR };

    // Kids flag off, configuration file "Zanderly.cfg" (the registry's form).
    CKelvadon();
    // szConfigFile is not copied and must outlive the object.
    CKelvadon(int bKids, const char* szConfigFile);
    ~CKelvadon() override;

    int Init() override;
    void Exit() override;
    void DrawFunc(const Frame& frame) override;
    void TickFunc() override;
    // The engine first; then the running contest, if any.
    int ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) override;

    // The one place where the shell state changes; pContest is the contest
    // class for STATE_CONTEST and ignored otherwise.
    void SetState(int nState, CClass* pContest = nullptr);
    // Takes the names and starts the selected sport. 0 in multiplayer with
    // fewer than two names, else 1.
    int StartContest();
    // The next turn, sport, standings screen, results or award.
    void Advance();
    // Puts the last name into the single name field (or focuses the first
    // player field in multiplayer).
    void FocusNameInput();

    // Loading screens: bContest 0 the pre-loading screen, 1 the contest
    // loading screen; fProgress 0.0 to 1.0. Contests call it from Init.
    void DrawLoadingScreen(float fProgress, int bContest);
    int LoadLoadingScreen();
    void FreeLoadingScreen();

    // The sport table's columns (CSportTable), for the shell.
    static int SportIndex(CClass* pClass) { return CSportTable::IndexOf(pClass); }
    static CClass* SportClass(int nSport) { return CSportTable::ClassOf(nSport); }
    static void StaticSetSportClasses(CClass* const apClasses[SPORT_COUNT]) { CSportTable::StaticSetClasses(apClasses); }
    static const char* SportConfigFile(int nSport) {
        const CSportTable::Sport* s = CSportTable::Get(nSport);
        return s ? s->szConfigFile : nullptr;
    }
    static const char* SportCode(int nSport) {
        const CSportTable::Sport* s = CSportTable::Get(nSport);
        return s ? s->szUploadCode : nullptr;
    }

    // CContestHost.
    CInputDevice* GetInputDevice() override { return m_pInputDevice; }
    CRenderDevice* GetRenderDevice() override { return m_pRenderDevice; }
    CSoundDevice* GetSoundDevice() override { return m_pSoundDevice; }
    CFileSystem* GetFileSystem() override { return m_pFileSys; }
    CTextOutDevice* GetContestLog() override;
    CFont* GetContestFont(int nWhich) override;
    int64_t GetRealTime() override;
    int GetGameMode() override { return m_nMode; }
    int IsKidsEdition() override { return m_bKids; }
    const char* GetPlayerName() override;
    int GetTrainingPoints() override;
    float GetTrainingMultiplier() override;
    int AddTrainingPoint() override;
    void DrawLoadingProgress(float fProgress) override { DrawLoadingScreen(fProgress, 1); }
    void RequestShellState(int nShellState) override { SetState(nShellState); }
    // Bindings (ShellControls.cpp).
    int IsStartKey(unsigned nCode) override;
    const char* DescribeKeys(int nAction, char* szBuf, unsigned nSize) override;

    // Creates the single name field and the players window with its eight
    // fields (Init does this; tests may call it without devices).
    int CreateNameFields(CFont* pFont, unsigned long nBKColor, const char* szCharSet);
    void DestroyNameFields();
    // The main and pause menus (main on its title screen), and the results,
    // preliminary and award menus, from the file system (Init does this).
    int LoadMainMenus();
    int LoadScreenMenus();

    // The edition's highscore file name.
    const char* GetHighscoreFileName() const;
    // Saves the highscores now; 1 on success. A failure is shown on screen.
    int SaveHighscores();
    // Shows the language text szKey as a notice over the screen (and logs it).
    void ShowNotice(const char* szKey);
    // The notice for a save that failed with nErrno (disk full or other).
    void ShowSaveFailure(int nErrno);
    const CNotice& GetNotice() const { return m_Notice; }

    // Text of a language key; null when missing or without a language.
    const char* FindText(const char* szKey) const override;
    // Configuration value; 0 without a configuration.
    float GetVarFloat(const char* szName) override;

    int IsKids() const { return m_bKids; }
    const char* GetConfigFile() const { return m_szConfigFile; }
    int GetState() const { return m_nState; }
    int GetMode() const { return m_nMode; }
    void SetMode(int nMode) { m_nMode = nMode; }
    CClass* GetSelectedSport() const { return m_pSelectedSport; }
    void SetSelectedSport(CClass* pClass) {
        m_pSelectedSport = pClass;
        m_nSelectedSport = SportIndex(pClass);
    }
    // Sport index of the selection; kept beside the class so that the
    // choice moves on even while an event's class is missing.
    int GetSelectedSportIndex() const { return m_nSelectedSport; }
    int GetStandingsShown() const { return m_bStandingsShown; }
    int GetFinalStandings() const { return m_bFinalStandings; }
    int GetHighscoreRank() const { return m_nHighscoreRank; }
    // The table the highscore screen shows: -1 the total, else a sport index.
    int GetHighscoreTable() const { return m_nHighscoreTable; }
    // The warning about too few players is showing.
    int IsWarningOn() const { return m_bWarning; }
    CTextOutDeviceFile* GetLog() const { return m_pLog; }
    CLanguage* GetLanguage() const { return m_pLanguage; }
    CFont* GetNormalFont() const { return m_pFontNormal; }
    CFont* GetMessageFont() const { return m_pFontMessage; }
    CFont* GetScoreFont() const { return m_pFontScore; }
    CHighscores* GetHighscores() const { return m_pHighscores; }
    // The menu music (held by the game; null before Init).
    CSound* GetMusic() const { return m_pMusic; }
    // Replaces the store (the game takes ownership; Init makes its own).
    void SetHighscores(CHighscores* p);
    CContest* GetContest() const { return m_pContest; }
    CMenu* GetMainMenu() const { return m_pMainMenu; }
    Player* GetPlayer(int i) { return i >= 0 && i < PLAYER_COUNT ? &m_aPlayers[i] : nullptr; }
    int GetPlayerCount() const { return m_nPlayerCount; }
    int GetCurrentPlayer() const { return m_nCurrentPlayer; }
    CEdit* GetNameField() const { return m_pNameField; }
    CEdit* GetPlayerField(int i) const { return i >= 0 && i < PLAYER_COUNT ? m_apPlayerFields[i] : nullptr; }
    // Number of the screen shown (the current sub-menu's name), -1 when none.
    int GetScreen() const;
    // Times the preliminary standings screen was opened (state 2 entered or
    // kept by Advance for the overall standings).
    int GetPreliminaryShownCount() const { return m_nPreliminaryShown; }
    // Makes main-menu sub-menu szScreen current and enters state 0.
    void GoToMainScreen(const char* szScreen);
    // The developer console (g_DevConsole 1 in the user file, grave key) is open.
    int IsConsoleOpen() const { return m_bConsoleOpen; }
    // Switches between window and full screen and records the choice in
    // r_FullScreen (written to the user file); 1 on success.
    int ToggleFullScreen();
    // Menu sounds: MENU_SOUND_CLICK when the focus moves to another button,
    // MENU_SOUND_CONFIRM when one is activated; null before Init or when the
    // sound did not load.
    enum { MENU_SOUND_CLICK, MENU_SOUND_CONFIRM, MENU_SOUND_COUNT };
    CSound* GetMenuSound(int i) const { return i >= 0 && i < MENU_SOUND_COUNT ? m_apMenuSounds[i] : nullptr; }
    // The arrow keys lead: the selected mode, sport or item shows the
    // highlighted look until the mouse moves.
    int HasKeyFocus() const { return m_bKeyFocus; }
    // The item of the current screen that the arrow keys selected, -1 none.
    int GetFocusItem() const;
    // The upload dialog while it is open (ShellUpload.cpp), else null.
    CUploadDialog* GetUploadDialog() const { return m_pUploadDialog; }
    // The controls screen (ShellControls.cpp): the row of the selected
    // action, and whether it waits for the key to bind.
    int GetControlsRow() const { return m_nControlsRow; }
    int IsWaitingForKey() const { return m_bWaitingForKey; }
    // The running contest stands still ("+pause"; ShellControls.cpp).
    int IsContestPaused() const { return m_bContestPaused; }
    // Puts back the shipped key bindings and writes the user file; 1 on success.
    int ResetControls();

protected:
    // "Zanderly.cfg" of the game's text archive.
    const char* GetShippedConfigFile() override;

private:
    void Construct(int bKids, const char* szConfigFile);
    int LoadResources();
    CResource* LoadResource(CClass* pClass, const char* szName);
    CSprite* LoadSprite(const char* szName, int bColorKey);
    CFont* LoadFont(const char* szName, int bColorKey);
    CMenu* LoadMenu(const char* szName);
    void LoadIcon();
    void ReleaseResources();
    void LeaveContest();
    void BeginContest(CClass* pClass);
    void EnterHighscore();
    void ShowMouseCursor(int bShow);
    void PlayMusic();
    // Upload dialog (ShellUpload.cpp). StepUploadDialog runs its update step
    // and returns 1 while it is open.
    void OpenUploadDialog();
    int StepUploadDialog();
    void CloseUploadDialog();
    int BitsFromVar(const char* szName);

    // One shell screen (a sub-menu whose name is its number): what is drawn
    // on it and how it answers keys and clicks. A null text key or handler
    // means none; without a key handler, or when it returns 0, Escape goes
    // back one menu level and other keys do nothing.
    struct Screen {
        int nScreen;
        int nMenuState;   // the state whose menu script holds it; -1 none
        int nBackground;  // BG_*, -1 none
        int bHelpBand;    // the band behind the help pages' texts
        int nButtons;     // normal look of its own buttons (BTN_GAME_NM, BTN_SPORTS_NM), -1 none
        const char* szCaption;
        const char* (CKelvadon::*pfnCaption)() const;
        const char* szScroller;
        const char* (CKelvadon::*pfnScroller)(char* szBuf, unsigned nSize) const;
        void (CKelvadon::*pfnDraw)();      // contents, over the background
        void (CKelvadon::*pfnDrawOver)();  // over the menu items
        void (CKelvadon::*pfnTick)();      // per-step work before the events
        int (CKelvadon::*pfnKeyUp)(int nKey);
        // The left button released on button nButton; 1: the step's other
        // events are not looked at.
        int (CKelvadon::*pfnButtonUp)(int nButton);
        // A click on item nItem led into or out of a sub-menu.
        void (CKelvadon::*pfnItemEntered)(CMenu* pMenu, int nItem);
    };
    static const Screen ms_aScreens[];
    static const int ms_nScreens;
    // The table's row of screen nScreen; null for a screen the shell does
    // not know (it then shows the clear colour and the menu items only).
    static const Screen* FindScreen(int nScreen);
    // Logs each screen of the table that the menu of nState lacks (a script
    // without one still loads; that screen cannot be reached).
    void CheckMenuScreens(CMenu* pMenu, int nState, const char* szFile);

    // Screens (ShellScreens.cpp).
    CMenu* GetStateMenu() const;
    void DrawMenuScreen(const Frame& frame);
    void DrawNamesScreen();
    void DrawSportsScreen();
    void DrawExitScreen();
    void DrawHighscoreScreen();
    void DrawResultsScreen();
    void DrawPreliminaryScreen();
    void DrawPauseScreen();
    void DrawAwardScreen();
    // The multiplayer standings list as the screen shows it; the number of lines.
    int BuildStandings(Standings::Line* aLines) const;
    // The award's caption and names texts; the number of champions (0: no
    // names text). szNames gets "" when there is none.
    int FindChampionTexts(const char** pszCaption, char* szNames, unsigned nSize) const;
    // One log line for every standings screen and for the champions.
    void LogStandings();
    void LogChampions();
    void DrawButtons(const Screen* pScreen);
    void DrawMenuItems();
    void DrawCaptionAndScroller(const Screen* pScreen, const Frame& frame);
    void DrawText(CFont* pFont, const char* szText, int l, int t, int r, int b, unsigned nFlags);
    void DrawSpriteFrames(CSprite* pSprite, unsigned nFlags);
    void DrawSpriteFrame(CSprite* pSprite, int i, unsigned nFlags);
    // Frame i with its hot spot at (x, y).
    void DrawSpriteFrameAt(CSprite* pSprite, int i, int x, int y, unsigned nFlags);
    const char* GetCaption(const Screen* pScreen) const;
    const char* GetScroller(const Screen* pScreen, char* szBuf, unsigned nSize) const;
    const char* ModeScroller(char* szBuf, unsigned nSize) const;
    const char* SportScroller(char* szBuf, unsigned nSize) const;
    const char* ResultsScroller(char* szBuf, unsigned nSize) const;
    const char* PauseScroller(char* szBuf, unsigned nSize) const;
    const char* HighscoreScroller(char* szBuf, unsigned nSize) const;
    const char* ResultsCaption() const;
    const char* StandingsCaption() const;
    // The screen's background, loaded when a screen first needs it (the
    // title draws one of nine full-screen pictures); null for none or when
    // it does not load (reported once).
    CSprite* GetBackground(const Screen* pScreen);
    CSprite* NeedBackground(int i);
    // Button sprite i (BTN_*), loaded when a screen first draws or hit-tests
    // it: the title shows the menu items' normal look only. Null when it
    // does not load (reported once).
    CSprite* NeedButton(int i);
    const char* GetModeName(int nMode) const;
    const char* GetSportName(int nSport) const;

    // Input of the menu screens (ShellInput.cpp).
    void MenuInputStep();
    int ButtonUnderMouse(const Screen* pScreen, const POINT& pt);
    int ItemUnderMouse(const POINT& pt);
    void RunCommand(int nCommand);
    void OnKeyUp(int nKey, const Screen* pScreen);
    void TickNamesScreen();
    int KeyTitle(int nKey);
    int KeyMode(int nKey);
    int KeyNames(int nKey);
    int KeySports(int nKey);
    int KeyResults(int nKey);
    int KeyStandings(int nKey);
    int KeyAward(int nKey);
    int KeyPause(int nKey);
    int KeyHighscores(int nKey);
    int KeyAfterAward(int nKey);
    int ButtonMode(int nButton);
    int ButtonSport(int nButton);
    void ItemEnteredMode(CMenu* pMenu, int nItem);
    void ItemEnteredNames(CMenu* pMenu, int nItem);
    // Enter on the results: the same sport again in training, a new game
    // from the first sport otherwise.
    void PlayAgain();
    void ResetScroller() { m_fScroller = 400.0f; }

    // Keyboard focus and menu sounds (ShellFocus.cpp).
    void LoadMenuSounds();
    // The pictures above, and the fields' look and width rule.
    void LoadShellExtras();
    void StyleNameField(CEdit* p);
    // The training medal the store's points give (0 none to 3 gold).
    int GetTrainingMedal();
    // The result of sport nSport in a player's units ("11.23 s", "7.45 m");
    // null when the sport has none to show.
    const char* FormatResult(char* szBuf, unsigned nSize, int nSport, int64_t nResult) const;
    void PlayMenuSound(int i);
    // Up/Left and Down/Right move the focus over the screen's items; 1 when
    // nKey was one of them and the screen has items.
    int MoveItemFocus(int nKey);
    // Enter with an item focused by the keys activates it as a click does;
    // 0 when no item has the keyboard focus.
    int EnterFocusedItem();
    // Enters the sub-menu's selected item and runs its command, or follows
    // it into or out of a sub-menu (a click's and Enter's shared path).
    void ActivateSelectedItem(CMenu* pMenu, const Screen* pScreen);
    // The mode or sport button the keys select on a screen with buttons, -1 none.
    int KeyFocusButton(const Screen* pScreen) const;
    // The mouse moved: its hover look leads again; a new button under it clicks.
    void NoteMouseStep(int bMoved, int nHoverItem, int nHoverButton);
    // Controls screen, pause and pad keys in menus (ShellControls.cpp).
    void DrawControlsScreen();
    void TickControlsScreen();
    int KeyControls(int nKey);
    void DrawHelpKeys();
    // The user file written with the bindings as they are now.
    int SaveControls();
    // The menu key a pad button stands for (D-pad arrows, A and Start
    // Enter, B Escape); other keys are themselves.
    static int MenuKeyOf(int nKey);
    // "+pause" in a contest: 1 when the command was taken.
    int OnPauseCommand();
    // The step of a paused contest: 1 while it stays paused.
    int PausedContestStep();
    void DrawPausedContest();

    // Keys of every screen and contest (ShellKeys.cpp): Alt+Enter and the
    // console. 1 while the console is open: the step's input is its own.
    int GlobalKeysStep();
    void OpenConsole(int bOpen);
    void DrawConsole(const Frame& frame);
    // The release of a key whose press acted globally is not seen by the
    // screens (-1 none).
    int TakeSwallowedKeyUp(int nKey);
    // Selects sport n (0 to 6; -1 none): its index and its class.
    void SelectSport(int n) {
        m_nSelectedSport = n >= 0 && n < SPORT_COUNT ? n : -1;
        m_pSelectedSport = SportClass(m_nSelectedSport);
    }

    int m_bKids;
    const char* m_szConfigFile;
    int m_nState;
    int m_nMode;
    int m_bStandingsShown;
    int m_bFinalStandings;
    CTextOutDeviceFile* m_pLog;
    CNotice m_Notice;
    CMenu* m_pMainMenu;
    CMenu* m_pPauseMenu;
    CSprite* m_apBackgrounds[BACKGROUND_COUNT];
    unsigned int m_nBackgroundsFailed;  // bit i: background i did not load
    CSprite* m_apButtons[BUTTON_SPRITE_COUNT];
    unsigned int m_nButtonsFailed;  // bit i: button sprite i did not load
    CClass* m_pSelectedSport;
    int m_nSelectedSport;
    CWnd* m_pPlayersWnd;
    CEdit* m_pNameField;
    CEdit* m_apPlayerFields[PLAYER_COUNT];
    int m_nPressedItem;
    int m_nHoveredButton;
    int m_nPressedButton;
    int64_t m_nWarningTime;
    int m_bWarning;
    float m_fScroller;
    CMenu* m_pResultsMenu;
    CMenu* m_pPrelimMenu;
    CMenu* m_pAwardMenu;
    int m_nHighscoreRank;
    int m_nHighscoreTable;  // table on the highscore screen: -1 the total, else a sport index
    CFont* m_pFontNormal;
    CFont* m_pFontMessage;
    CFont* m_pFontScore;
    CLanguage* m_pLanguage;
    CSound* m_pMusic;
    CSoundDevice::Stream* m_pMusicStream;
    CContest* m_pContest;
    Player m_aPlayers[PLAYER_COUNT];
    int m_nPlayerCount;
    int m_nCurrentPlayer;
    CHighscores* m_pHighscores;
    CSurface* m_pLoadingBackground;
    CSprite* m_pPreLoading;
    CSprite* m_pLoading;
    CSprite* m_pBottle;
    CSound* m_pLoadingSound;
    int m_nLoadingChannel;

    CSound* m_apMenuSounds[MENU_SOUND_COUNT];
    // Shell pictures beyond the menus' own (a missing one only leaves its
    // touch out): two champions on the top step, the new table row's
    // highlight, the results' training medals, the name fields' frame and box.
    CSprite* m_pAwardTie;
    CSprite* m_pRowMark;
    CSprite* m_pResultMedals;
    CSurface* m_pFieldFrame;
    CSurface* m_pFieldBox;
    int m_bKeyFocus;
    int m_nFocusItem;
    const void* m_pFocusSub;  // the sub-menu m_nFocusItem belongs to
    int m_nLastHoverItem;
    int m_nLastHoverButton;

    int m_nPreliminaryShown;
    int m_bCursorHidden;
    CUploadDialog* m_pUploadDialog;
    CConsole* m_pConsole;
    int m_bConsoleOpen;
    int m_nSwallowKeyUp;
    // A contest that ends itself asks for the change from inside its own
    // OnTick; the change is carried out once OnTick has returned, so the
    // contest is never destroyed while one of its operations is still running.
    int m_nControlsRow;
    int m_bWaitingForKey;
    int m_nRawKeyUp;  // the key released before MenuKeyOf, for the controls screen
    char m_szControlsNote[160];
    int m_bContestPaused;
    int m_bInContestTick;
    int m_bPendingState;
    int m_nPendingState;
    CClass* m_pPendingContest;
    static int ms_nLoadingToggle;
};
