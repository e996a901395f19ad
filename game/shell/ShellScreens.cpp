// The menu screens of CKelvadon: the table of screens (what each shows and
// which handlers answer its input) and the drawing of the states 0 to 4.
// The input step is ShellInput.cpp.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/NumberUtil.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/media/Font.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Edit.h"
#include "engine/ui/Menu.h"
#include "game/contest/Contest.h"
#include "game/contest/TextFormat.h"
#include "game/highscore/Highscores.h"
#include "game/shell/Kelvadon.h"
#include "game/shell/Standings.h"
#include "game/upload/UploadDialog.h"

namespace {

const unsigned kLeft = CContest::TEXT_LEFT_TOP;
const unsigned kRight = CContest::TEXT_RIGHT_ONE;
const unsigned kCentred = CContest::TEXT_CENTRED_ONE;

// DrawNamesScreen shows its warning while m_nWarningTime is below this limit; once the time
// reaches it, that method clears both the flag and the time.
const int64_t kWarningMicros = 5000000;

// Indexed by the mode number, so the order here must follow the numbering of the modes.
// GetModeName checks the range 0 to 2 before it reads an entry.
const char* const kModeTexts[3] = {"menu_mode_training", "menu_mode_singleplayer", "menu_mode_multiplayer"};

// A menu item carries its picture in its name: the name is parsed as a number and used as the
// frame of the button sprite, so an item named "3" is drawn with frame 3. A null item or a null
// name gives -1.
int ItemFrame(const CMenu::Item* pItem) { return pItem && pItem->szName ? EngineParseInt(pItem->szName) : -1; }

}  // namespace

using K = CKelvadon;

// clang-format off
const CKelvadon::Screen CKelvadon::ms_aScreens[] = {
    // screen  menu             background  help  buttons
    {21,  K::STATE_MENU,        K::BG_MAIN,   0, -1,
     nullptr, nullptr, "menu_main_scroller", nullptr,
     nullptr, nullptr, nullptr, &K::KeyTitle, nullptr, nullptr},
    {0,   K::STATE_MENU,        K::BG_HIGH,   0, K::BTN_GAME_NM,
     "menu_mode_caption", nullptr, nullptr, &K::ModeScroller,
     nullptr, nullptr, nullptr, &K::KeyMode, &K::ButtonMode, &K::ItemEnteredMode},
    {4,   K::STATE_MENU,        K::BG_HIGH,   0, -1,
     "menu_players_caption", nullptr, nullptr, &K::ModeScroller,
     &K::DrawNamesScreen, nullptr, &K::TickNamesScreen, &K::KeyNames, nullptr, &K::ItemEnteredNames},
    {6,   K::STATE_MENU,        K::BG_SPORTS, 0, K::BTN_SPORTS_NM,
     "menu_sports_caption", nullptr, nullptr, &K::SportScroller,
     &K::DrawSportsScreen, nullptr, nullptr, &K::KeySports, &K::ButtonSport, nullptr},
    {1,   K::STATE_MENU,        K::BG_HIGH,   0, -1,
     "menu_highscore_caption", nullptr, nullptr, &K::HighscoreScroller,
     &K::DrawHighscoreScreen, nullptr, nullptr, &K::KeyHighscores, nullptr, nullptr},
    {2,   K::STATE_MENU,        K::BG_HELP1,  1, -1,
     nullptr, nullptr, nullptr, nullptr,
     &K::DrawHelpKeys, nullptr, nullptr, nullptr, nullptr, nullptr},
    {13,  K::STATE_MENU,        K::BG_HELP2,  1, -1,
     nullptr, nullptr, nullptr, nullptr,
     &K::DrawHelpKeys, nullptr, nullptr, nullptr, nullptr, nullptr},
    {15,  K::STATE_MENU,        K::BG_HELP3,  1, -1,
     "menu_help_caption", nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {30,  K::STATE_MENU,        K::BG_HIGH,   0, -1,
     "menu_controls_caption", nullptr, nullptr, nullptr,
     &K::DrawControlsScreen, nullptr, &K::TickControlsScreen, &K::KeyControls, nullptr, nullptr},
    {100, K::STATE_MENU,        K::BG_EXIT,   0, -1,
     nullptr, nullptr, "menu_exit_caption", nullptr,
     &K::DrawExitScreen, nullptr, nullptr, nullptr, nullptr, nullptr},
    {200, K::STATE_RESULTS,     K::BG_HIGH,   0, -1,
     nullptr, &K::ResultsCaption, nullptr, &K::ResultsScroller,
     &K::DrawResultsScreen, nullptr, nullptr, &K::KeyResults, nullptr, nullptr},
    {300, K::STATE_PRELIMINARY, K::BG_HIGH,   0, -1,
     nullptr, &K::StandingsCaption, nullptr, nullptr,
     &K::DrawPreliminaryScreen, nullptr, nullptr, &K::KeyStandings, nullptr, nullptr},
    {400, K::STATE_AWARD,       K::BG_AWARD,  0, -1,
     nullptr, nullptr, nullptr, nullptr,
     nullptr, &K::DrawAwardScreen, nullptr, &K::KeyAward, nullptr, nullptr},
    {500, K::STATE_PAUSE,       K::BG_ESC,    0, -1,
     "menu_esc_caption", nullptr, nullptr, &K::PauseScroller,
     &K::DrawPauseScreen, nullptr, nullptr, &K::KeyPause, nullptr, nullptr},
    // Known to the keys only; no menu script of the game shows it.
    {600, -1,                   -1,           0, -1,
     nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, &K::KeyAfterAward, nullptr, nullptr},
};
// clang-format on
const int CKelvadon::ms_nScreens = static_cast<int>(sizeof(ms_aScreens) / sizeof(ms_aScreens[0]));

// A linear search in which the first match wins, so a screen number listed twice would hide its
// second row. A number that is not in the table gives null, which DrawMenuScreen and the helpers
// it calls accept.
const CKelvadon::Screen* CKelvadon::FindScreen(int nScreen) {
    for (int i = 0; i < ms_nScreens; ++i)
        if (ms_aScreens[i].nScreen == nScreen) return &ms_aScreens[i];
    return nullptr;
}

// A mode outside the three known ones has no name. The null can be handed straight to DrawText,
// which then draws nothing.
const char* CKelvadon::GetModeName(int nMode) const {
    return nMode >= 0 && nMode < 3 ? FindText(kModeTexts[nMode]) : nullptr;
}

const char* CKelvadon::GetSportName(int nSport) const {
    const CSportTable::Sport* s = CSportTable::Get(nSport);
    return s ? FindText(s->szMenuText) : nullptr;
}

// The one place where a missing device, font or text is caught. The screens rely on it: they pass
// the results of FindText, GetCaption and the name getters without testing them first. The numbers
// are the edges of the rectangle, not a position and a size, so 0, 380, 800, 600 is a box 220
// high.
void CKelvadon::DrawText(CFont* pFont, const char* szText, int l, int t, int r, int b, unsigned nFlags) {
    if (!m_pRenderDevice || !pFont || !szText) return;
    RECT rc = {l, t, r, b};
    m_pRenderDevice->DrawText(szText, static_cast<unsigned>(strlen(szText)), pFont, &rc, nFlags, nullptr);
}

// The background is fetched through NeedBackground when it is drawn. A table row with -1, such as
// screen 600, has none.
CSprite* CKelvadon::GetBackground(const Screen* pScreen) {
    return pScreen && pScreen->nBackground >= 0 ? NeedBackground(pScreen->nBackground) : nullptr;
}

// A caption handler wins over the fixed text key of the row. The handlers serve the screens whose
// caption depends on the game, such as the results in their different modes.
const char* CKelvadon::GetCaption(const Screen* pScreen) const {
    if (!pScreen) return nullptr;
    if (pScreen->pfnCaption) return (this->*pScreen->pfnCaption)();
    return FindText(pScreen->szCaption);
}

// szBuf is scratch space of the caller for handlers that have to format a number. The returned
// pointer may point into it, as it does from ResultsScroller, so it must not be used after that
// buffer is gone.
const char* CKelvadon::GetScroller(const Screen* pScreen, char* szBuf, unsigned nSize) const {
    if (!pScreen) return nullptr;
    if (pScreen->pfnScroller) return (this->*pScreen->pfnScroller)(szBuf, nSize);
    return FindText(pScreen->szScroller);
}

const char* CKelvadon::ModeScroller(char*, unsigned) const { return GetModeName(m_nMode); }

const char* CKelvadon::SportScroller(char*, unsigned) const { return GetSportName(m_nSelectedSport); }

const char* CKelvadon::PauseScroller(char*, unsigned) const {
    return FindText(m_nMode == MODE_MULTIPLAYER ? "menu_esc_scroller_multiplayer" : "menu_esc_scroller_singleplayer");
}

// A negative table number stands for the list of total scores, the same convention
// DrawHighscoreScreen follows; other numbers name the sport whose list is shown.
const char* CKelvadon::HighscoreScroller(char*, unsigned) const {
    return m_nHighscoreTable < 0 ? FindText("menu_mode_singleplayer") : GetSportName(m_nHighscoreTable);
}

// The rank counts from 1, and -1 means that the score did not enter the list. Rank 1 has a text of
// its own; rank 4, for example, is formatted into szBuf with the number 4.
const char* CKelvadon::ResultsScroller(char* szBuf, unsigned nSize) const {
    if (m_nHighscoreRank == -1) return FindText("menu_results_scroller_no_entry");
    if (m_nHighscoreRank == 1) return FindText("menu_results_scroller_first");
    const char* sz = FindText("menu_results_scroller_entry");
    return sz ? FormatText(szBuf, nSize, sz, "d", m_nHighscoreRank) : nullptr;
}

// Any mode other than training and single player gets null and thus no caption at all.
const char* CKelvadon::ResultsCaption() const {
    if (m_nMode == MODE_TRAINING) return GetSportName(m_nSelectedSport);
    if (m_nMode == MODE_SINGLEPLAYER) return FindText("menu_results_caption_singleplayer");
    return nullptr;
}

// m_bStandingsShown tells the overall standings from the list of a single event. m_bFinalStandings
// is consulted only for the overall standings, since the list of one event keeps the plain
// caption.
const char* CKelvadon::StandingsCaption() const {
    if (m_nMode != MODE_MULTIPLAYER) return FindText("menu_preliminary_caption");
    if (!m_bStandingsShown) return FindText("menu_preliminary_caption");
    return FindText(m_bFinalStandings ? "menu_preliminary_caption_mp_result" : "menu_preliminary_caption_mp");
}

// Draws one whole frame. The early return stands before BeginScene, so that every scene begun here
// also reaches EndScene and Present. A contest and the menu screens exclude each other: m_nState
// alone decides which of them fills the picture.
void CKelvadon::DrawFunc(const Frame& frame) {
    if (m_bQuit || !m_pRenderDevice) return;
    CRenderDevice* rd = m_pRenderDevice;
    rd->BeginScene();
    if (m_nState == STATE_CONTEST) {
        rd->Clear(0, 0xFF808080, 0.0f, 0);
        if (m_pContest) m_pContest->OnDraw(frame);
        DrawPausedContest();
    } else {
        DrawMenuScreen(frame);
        if (m_pUploadDialog) m_pUploadDialog->OnDraw(rd);
    }
    // The notice and the console come after both branches, so they lie on top of the contest as
    // well as of the menus and the upload dialog.
    m_Notice.Draw(rd, m_pFontNormal);
    DrawConsole(frame);
    rd->EndScene();
    rd->Present();
}

// Paints from back to front, so the order of the calls decides what covers what. A screen number
// without a table row still gets the cleared picture and the menu items, because every use of
// pScreen here and in the helpers allows for null.
void CKelvadon::DrawMenuScreen(const Frame& frame) {
    CRenderDevice* rd = m_pRenderDevice;
    const Screen* pScreen = FindScreen(GetScreen());
    rd->Clear(0, rd->ColorToBBColor(0xFFC40109), 0.0f, 0);
    // The band has to be drawn before the background. The background is drawn with a colour key,
    // so the band shows through where the sprite is keyed out; drawn later it would cover the
    // sprite. It spans the rows from 389 to 538.
    if (pScreen && pScreen->bHelpBand) rd->DrawRect(0, 389, 800, 149, rd->ColorToBBColor(0xFFE74605));
    DrawSpriteFrames(GetBackground(pScreen), CRenderDevice::DRAW_COLORKEY);
    if (pScreen && pScreen->pfnDraw) (this->*pScreen->pfnDraw)();
    DrawButtons(pScreen);
    DrawCaptionAndScroller(pScreen, frame);
    DrawMenuItems();
    // The last layer. The award screen uses it to lay its black bars and texts over everything
    // drawn before.
    if (pScreen && pScreen->pfnDrawOver) (this->*pScreen->pfnDrawOver)();
}

void CKelvadon::DrawNamesScreen() {
    static const char* const aszSub[3] = {"menu_players_subtitle_training", "menu_players_subtitle_singleplayer",
                                          "menu_players_subtitle_multiplayer"};
    if (m_nMode >= 0 && m_nMode < 3) DrawText(m_pFontNormal, FindText(aszSub[m_nMode]), 0, 120, 800, 600, kCentred);
    // Outside multiplayer one player enters a name, so the single field is drawn and the numbered
    // list and its warning are skipped.
    if (m_nMode != MODE_MULTIPLAYER) {
        if (m_pNameField) m_pNameField->OnDraw(m_pRenderDevice);
        return;
    }
    char sz[32];
    for (int i = 0; i < PLAYER_COUNT; ++i) {
        if (!m_apPlayerFields[i]) continue;
        m_apPlayerFields[i]->OnDraw(m_pRenderDevice);
        RECT rc;
        m_apPlayerFields[i]->GetWindowRect(rc);
        snprintf(sz, sizeof(sz), "%d.", i + 1);
        // The number stands right-aligned in a column 60 wide that ends 10 before the field: for a
        // field starting at 300 the column runs from 230 to 290. Taking the position from the
        // field keeps both together when the field is moved.
        DrawText(m_pFontNormal, sz, rc.left - 70, rc.top, rc.left - 10, rc.bottom, kRight);
    }
    if (m_bWarning && m_nWarningTime < kWarningMicros) {
        DrawText(m_pFontNormal, FindText("menu_multiplayers_to_less_user"), 0, 380, 800, 600, kCentred);
    } else {
        // Reached when the warning has run out and also when there is none. Holding the time at 0
        // until then gives the next warning its full duration.
        m_bWarning = 0;
        m_nWarningTime = 0;
    }
}

// A negative selection means that no sport is chosen yet, so the hint asks for one instead of
// offering to begin.
void CKelvadon::DrawSportsScreen() {
    DrawText(m_pFontNormal, FindText(m_nSelectedSport >= 0 ? "menu_sports_begin" : "menu_sports_select"), 0, 380, 800,
             600, kCentred);
}

void CKelvadon::DrawExitScreen() { DrawText(m_pFontNormal, FindText("menu_exit_text"), 0, 380, 800, 600, kCentred); }

void CKelvadon::DrawHighscoreScreen() {
    DrawText(m_pFontNormal, FindText("menu_highscore_switch"), 0, 380, 800, 600, kCentred);
    // The hint above is drawn even without a highscore object; only the list depends on it.
    if (!m_pHighscores) return;
    char sz[32];
    for (int k = 0; k < CHighscores::PLACE_COUNT; ++k) {
        const CHighscores::Entry* e = m_nHighscoreTable < 0 ? m_pHighscores->GetTotalEntry(k)
                                                            : m_pHighscores->GetSportEntry(m_nHighscoreTable, k);
        if (!e) continue;
        // The row follows from the place, not from the number of entries drawn, so a missing entry
        // leaves a gap: place 0 stands at 100 and place 3 at 190, whether or not places 1 and 2
        // exist.
        int y = 100 + 30 * k;
        DrawText(m_pFontNormal, e->szName, 100, y, 700, 600, kLeft);
        snprintf(sz, sizeof(sz), "%u", static_cast<unsigned>(e->nScore));
        // Name and score share one rectangle and differ only in alignment, which puts them at the
        // two ends of the same row.
        DrawText(m_pFontNormal, sz, 100, y, 700, 600, kRight);
    }
}

void CKelvadon::DrawPauseScreen() {
    const char* szText = FindText("menu_esc_text");
    // The text is tested first, so the four variables are read only when there is something to
    // place. The rectangle comes from them rather than from constants, and their values are cut to
    // whole numbers.
    if (szText)
        DrawText(m_pFontNormal, szText, static_cast<int>(GetVarFloat("g_EscScreenTextRectLeft")),
                 static_cast<int>(GetVarFloat("g_EscScreenTextRectTop")),
                 static_cast<int>(GetVarFloat("g_EscScreenTextRectRight")),
                 static_cast<int>(GetVarFloat("g_EscScreenTextRectBottom")), CContest::TEXT_CENTRED_MULTI);
}

// Draws the highscore list, then one line with the player's own score below it. The list belongs
// to the selected sport in training and holds the totals in the other modes. Without a highscore
// object the score line still appears.
void CKelvadon::DrawResultsScreen() {
    char sz[256];
    int nSport = m_nSelectedSport;
    if (m_pHighscores) {
        for (int k = 0; k < CHighscores::PLACE_COUNT; ++k) {
            const CHighscores::Entry* e = m_nMode == MODE_TRAINING ? m_pHighscores->GetSportEntry(nSport, k)
                                                                   : m_pHighscores->GetTotalEntry(k);
            if (!e) continue;
            int y = 100 + 30 * k;
            // The row the player's score has just entered.
            if (k == m_nHighscoreRank - 1 && m_nMode != MODE_MULTIPLAYER)
                DrawSpriteFrameAt(m_pRowMark, 0, 88, y - 1, CRenderDevice::DRAW_COLORKEY);
            DrawText(m_pFontNormal, e->szName, 100, y, 700, 600, kLeft);
            snprintf(sz, sizeof(sz), "%u", static_cast<unsigned>(e->nScore));
            DrawText(m_pFontNormal, sz, 100, y, 700, 600, kRight);
        }
    }
    // The score line is taken from slot 0, whoever the current player is; the preliminary screen
    // reads m_nCurrentPlayer instead.
    const Player& p = m_aPlayers[0];
    const char* szFormat;
    int nPoints;
    if (m_nMode == MODE_TRAINING) {
        szFormat = FindText("menu_results_score_training");
        // Without a selected sport nSport is negative and must not be used as an index, so the
        // points count as 0. The same test guards the result and the medal further down.
        nPoints = nSport >= 0 ? p.m_anPoints[nSport] : 0;
    } else {
        szFormat = FindText("menu_results_score_singleplayer");
        nPoints = p.GetTotal();
    }
    if (!szFormat) return;
    FormatText(sz, sizeof(sz), szFormat, "d", nPoints);
    if (m_nMode == MODE_TRAINING && nSport >= 0) {
        // The event's own measure beside its points, and the medal the
        // training has earned so far.
        char szResult[64];
        if (FormatResult(szResult, sizeof(szResult), nSport, p.m_anResults[nSport])) {
            // The result goes behind the points text already in sz. The room left is the buffer
            // size less that length: after 20 characters 236 bytes remain, and a longer result is
            // cut there.
            size_t n = strlen(sz);
            snprintf(sz + n, sizeof(sz) - n, "   %s", szResult);
        }
        // The medal number doubles as the frame of the sprite. It is drawn whether or not a result
        // could be formatted.
        DrawSpriteFrameAt(m_pResultMedals, GetTrainingMedal(), 712, 338, CRenderDevice::DRAW_COLORKEY);
    }
    DrawText(m_pFontNormal, sz, 0, 380, 800, 600, kCentred);
}

// Gathers the values for one of two lists. The overall standings rank the sums up to the selected
// sport and show every value. The list of one event ranks its points and passes the current player
// as the last slot that has played: with current player 1 of 4, slots 0 and 1 show values and
// slots 2 and 3 show a dash. aLines needs room for m_nPlayerCount lines.
int CKelvadon::BuildStandings(Standings::Line* aLines) const {
    int nSport = m_nSelectedSport;
    int32_t anValues[PLAYER_COUNT];
    for (int s = 0; s < m_nPlayerCount; ++s)
        anValues[s] = m_bStandingsShown ? m_aPlayers[s].GetSumUpTo(nSport)
                                        : (nSport >= 0 ? m_aPlayers[s].m_anPoints[nSport] : 0);
    return Standings::Build(anValues, m_nPlayerCount, m_bStandingsShown ? -1 : m_nCurrentPlayer, aLines);
}

// Outside multiplayer this is a table of one player's points, with one row per sport in the order
// of the sport numbers. In multiplayer it is a ranking of the players, for which BuildStandings
// supplies the values, order and ranks.
void CKelvadon::DrawPreliminaryScreen() {
    char sz[300];
    if (m_nMode != MODE_MULTIPLAYER) {
        const Player& p = m_aPlayers[m_nCurrentPlayer];
        for (int i = 0; i < SPORT_COUNT; ++i) {
            int y = 100 + 30 * i;
            DrawText(m_pFontNormal, GetSportName(i), 100, y, 700, 600, kLeft);
            snprintf(sz, sizeof(sz), "%d", p.m_anPoints[i]);
            DrawText(m_pFontNormal, sz, 100, y, 700, 600, kRight);
        }
        return;
    }
    // The caption says "Standings"; the event of a round's list stands below it.
    if (!m_bStandingsShown) DrawText(m_pFontNormal, GetSportName(m_nSelectedSport), 0, 380, 800, 600, kCentred);
    Standings::Line aLines[PLAYER_COUNT];
    int n = BuildStandings(aLines);
    // The lines arrive in ranked order, so k gives the row on the screen, while nSlot leads back
    // to the player. After a tie the printed rank differs from k + 1.
    for (int k = 0; k < n; ++k) {
        int y = 100 + 30 * k;
        snprintf(sz, sizeof(sz), "%d. %s", aLines[k].nRank, m_aPlayers[aLines[k].nSlot].GetName());
        DrawText(m_pFontNormal, sz, 100, y, 700, 600, kLeft);
        if (aLines[k].bShowValue)
            snprintf(sz, sizeof(sz), "%d", aLines[k].nValue);
        else
            snprintf(sz, sizeof(sz), "-");
        DrawText(m_pFontNormal, sz, 100, y, 700, 600, kRight);
    }
}

// Chooses the texts by the number of champions: one or two are named, while three or more get a
// text without names. The result is also 0 when the names text is missing, and *pszCaption may be
// set even then, so callers have to look at both. szNames needs room for at least one byte.
int CKelvadon::FindChampionTexts(const char** pszCaption, char* szNames, unsigned nSize) const {
    int32_t anTotals[PLAYER_COUNT];
    for (int s = 0; s < m_nPlayerCount; ++s) anTotals[s] = m_aPlayers[s].GetTotal();
    int anChampions[PLAYER_COUNT];
    int n = Standings::FindChampions(anTotals, m_nPlayerCount, anChampions);
    *pszCaption = nullptr;
    // Makes szNames a valid empty string before any return, since LogChampions walks through it
    // whatever the result is.
    szNames[0] = 0;
    if (n == 0) return 0;
    const char* szFormat;
    if (n == 1) {
        *pszCaption = FindText("menu_superpig_champion_one");
        szFormat = FindText("menu_superpig_champion_name_one");
        if (szFormat) FormatText(szNames, nSize, szFormat, "s", m_aPlayers[anChampions[0]].GetName());
    } else if (n == 2) {
        *pszCaption = FindText("menu_superpig_champion_two");
        szFormat = FindText("menu_superpig_champion_name_two");
        if (szFormat)
            FormatText(szNames, nSize, szFormat, "ss", m_aPlayers[anChampions[0]].GetName(),
                       m_aPlayers[anChampions[1]].GetName());
    } else {
        *pszCaption = FindText("menu_superpig_champion_many");
        szFormat = FindText("menu_superpig_champion_name_many");
        if (szFormat) FormatText(szNames, nSize, szFormat, "");
    }
    return szFormat ? n : 0;
}

// Runs as the last layer of the award screen. The bars cover the rows 0 to 65 and 535 to 600 and
// leave 470 rows of the picture between them.
void CKelvadon::DrawAwardScreen() {
    unsigned long nBlack = m_pRenderDevice->ColorToBBColor(0);
    m_pRenderDevice->DrawRect(0, 0, 800, 65, nBlack);
    m_pRenderDevice->DrawRect(0, 535, 800, 65, nBlack);
    const char* szCaption;
    char sz[512];
    int n = FindChampionTexts(&szCaption, sz, sizeof(sz));
    // Returns only if there is neither caption nor names. With a caption but no names text, n is 0
    // and the caption is still drawn alone.
    if (!szCaption && n == 0) return;
    // Two champions share the top step.
    if (n == 2) DrawSpriteFrames(m_pAwardTie, CRenderDevice::DRAW_COLORKEY);
    DrawText(m_pFontMessage, szCaption, 0, static_cast<int>(GetVarFloat("g_SuperPigTextYCaption")), 800, 600,
             CRenderDevice::TEXT_CENTER);
    if (n > 0)
        DrawText(m_pFontMessage, sz, 0, static_cast<int>(GetVarFloat("g_SuperPigTextYNames")), 800, 600,
                 CRenderDevice::TEXT_CENTER);
}

// A game is followed in the log as the players follow it on screen: every
// standings list and the champions, one line each, so that a replayed or
// scripted game can be judged without reading the screen.
void CKelvadon::LogStandings() {
    if (!m_pLog) return;
    char sz[1024];
    int n = 0;
    if (m_nMode != MODE_MULTIPLAYER) {
        const Player& p = m_aPlayers[m_nCurrentPlayer];
        n = snprintf(sz, sizeof(sz), "Standings of %s:", p.GetName());
        // snprintf returns the length it wanted to write, not the length it wrote, so n can pass
        // the end of sz. The loop must stop then: with n at 1030 and a buffer of 1024, the
        // unsigned difference would wrap to a huge size. The cut line is still terminated and is
        // logged as it stands.
        for (int i = 0; i < SPORT_COUNT && n > 0 && n < static_cast<int>(sizeof(sz)); ++i)
            n += snprintf(sz + n, sizeof(sz) - n, " %d", p.m_anPoints[i]);
    } else {
        Standings::Line aLines[PLAYER_COUNT];
        // The same call fills the screen, so the log shows the same order, ranks and dashes.
        int nLines = BuildStandings(aLines);
        const char* szKind = !m_bStandingsShown ? "after the turn" : m_bFinalStandings ? "final" : "overall";
        n = snprintf(sz, sizeof(sz), "Standings (%s, sport %d):", szKind, m_nSelectedSport);
        for (int k = 0; k < nLines && n > 0 && n < static_cast<int>(sizeof(sz)); ++k) {
            if (aLines[k].bShowValue)
                n += snprintf(sz + n, sizeof(sz) - n, " %d. %s %d;", aLines[k].nRank,
                              m_aPlayers[aLines[k].nSlot].GetName(), aLines[k].nValue);
            else
                n += snprintf(sz + n, sizeof(sz) - n, " %d. %s -;", aLines[k].nRank,
                              m_aPlayers[aLines[k].nSlot].GetName());
        }
    }
    m_pLog->Logf(CTextOutDevice::LEVEL_PROGRESS, "%s\n", sz);
}

// Logs the texts the award screen shows. A count of 0 can also mean that the names text is
// missing, and a null caption is replaced by an empty string because %s must not get null.
void CKelvadon::LogChampions() {
    if (!m_pLog) return;
    const char* szCaption;
    char sz[512];
    int n = FindChampionTexts(&szCaption, sz, sizeof(sz));
    // The names text may run over lines; the log keeps it on one.
    for (char* p = sz; *p; ++p)
        if (*p == '\r' || *p == '\n') *p = ' ';
    m_pLog->Logf(CTextOutDevice::LEVEL_PROGRESS, "Champions (%d): %s %s\n", n, szCaption ? szCaption : "", sz);
}

// nButtons is the index of the sprite with the normal look; the highlighted look follows at + 1
// and the pressed look at + 2. All three are drawn with the same frame number, so frame i must be
// the same button in each of them.
void CKelvadon::DrawButtons(const Screen* pScreen) {
    if (!pScreen || pScreen->nButtons < 0) return;
    int nBase = pScreen->nButtons;
    CSprite* pNormal = NeedButton(nBase);
    if (!pNormal) return;
    for (int i = 0; i < pNormal->GetFrameCount(); ++i) {
        CSprite* p = pNormal;
        // Pressed wins over highlighted. NeedButton is asked before m_apButtons is read, and if it
        // has no pressed sprite the button can still get the highlighted look, or else stays
        // normal.
        if (i == m_nPressedButton && NeedButton(nBase + 2))
            p = m_apButtons[nBase + 2];
        else if (i == (m_bKeyFocus ? KeyFocusButton(pScreen) : m_nHoveredButton) && NeedButton(nBase + 1))
            p = m_apButtons[nBase + 1];
        DrawSpriteFrame(p, i, CRenderDevice::DRAW_COLORKEY);
    }
}

void CKelvadon::DrawCaptionAndScroller(const Screen* pScreen, const Frame& frame) {
    DrawText(m_pFontMessage, GetCaption(pScreen), 0, 15, 800, 600, kCentred);
    char sz[256];
    const char* szScroller = GetScroller(pScreen, sz, sizeof(sz));
    // A screen without a scroller leaves m_fScroller where it stood, and the next scroller goes on
    // from there.
    if (!szScroller) return;
    m_fScroller -= 100.0f * frame.fElapsed;
    // The text is centred in a box 800 wide around x. At -400 the box spans -800 to 0 and has just
    // left the screen on the left; at 1200 it spans 800 to 1600 and waits beyond the right edge.
    // The step is scaled by the elapsed time, so the speed does not depend on the frame rate.
    if (m_fScroller < -400.0f) m_fScroller = 1200.0f;
    int x = static_cast<int>(m_fScroller);
    DrawText(m_pFontMessage, szScroller, x - 400, 430, x + 400, 600, kCentred);
}

// Draws the children of the current submenu of the state's menu, or nothing if there is none. The
// items share one set of sprites for their three looks, and each item's name picks its frame.
void CKelvadon::DrawMenuItems() {
    CMenu* pMenu = GetStateMenu();
    CMenu::Item* pSub = pMenu ? pMenu->GetCurrentSubMenu() : nullptr;
    if (!pSub) return;
    // While the keys lead, their focus shows the highlighted look, not the
    // item the resting mouse happens to be over.
    int nLit = m_bKeyFocus ? GetFocusItem() : pSub->nSelected;
    for (int i = 0; i < pSub->apChildren.GetCount(); ++i) {
        CSprite* p = NeedButton(BTN_ALL_NM);
        // As with the screen buttons, pressed comes before highlighted, and a sprite that
        // NeedButton cannot supply falls back to the next look.
        if (i == m_nPressedItem && NeedButton(BTN_ALL_PR))
            p = m_apButtons[BTN_ALL_PR];
        else if (i == nLit && NeedButton(BTN_ALL_MO))
            p = m_apButtons[BTN_ALL_MO];
        DrawSpriteFrame(p, ItemFrame(pSub->apChildren[i]), 0);
    }
}
