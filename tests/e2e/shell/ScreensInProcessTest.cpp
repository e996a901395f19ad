// The results, standings and award screens, drawn by the real game in this
// process (dummy drivers, the built archives, a fixed clock): the game is
// put into the state under test at the end of its Init, the input script
// takes a screenshot, and pairs of screenshots that differ in one thing only
// must differ exactly where that thing is drawn.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/Automation.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/media/Font.h"
#include "engine/ui/Edit.h"
#include "game/contest/Contest.h"
#include "game/highscore/Highscores.h"
#include "game/shell/Kelvadon.h"
#include "tests/support/PngImage.h"

namespace {

// The game, with a hook that runs after its own Init, one after every
// update step and one before its Exit.
class CStagedGame : public CKelvadon {
public:
    std::function<void(CStagedGame*)> stage;
    std::function<void(CStagedGame*)> afterTick;
    std::function<void(CStagedGame*)> beforeExit;
    int Init() override {
        if (!CKelvadon::Init()) return 0;
        if (stage) stage(this);
        return 1;
    }
    void TickFunc() override {
        CKelvadon::TickFunc();
        if (afterTick) afterTick(this);
    }
    void Exit() override {
        if (beforeExit) beforeExit(this);
        CKelvadon::Exit();
    }
};

std::string GameDir() {
    const char* sz = getenv("ZANDERLY_GAME_DIR");
    return sz ? sz : ZANDERLY_GAME_DIR_BUILT;
}

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class ScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
        char tmpl[] = "/tmp/zanderly-screens-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        std::string game = GameDir();
        DIR* d = opendir(game.c_str());
        ASSERT_NE(d, nullptr);
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n.size() > 4 && n.compare(n.size() - 4, 4, ".arc") == 0) {
                ASSERT_EQ(symlink((game + "/" + n).c_str(), (dir + "/" + n).c_str()), 0);
            }
        }
        closedir(d);
        std::ofstream(dir + "/Zanderly.cfg", std::ios::binary) << Slurp(game + "/Zanderly.cfg");
        mkdir((dir + "/data").c_str(), 0755);
        std::ofstream(dir + "/data/debug.cfg", std::ios::binary) << "set g_PreLoadingMinTime 0\r\n";
    }
    void TearDown() override {
        if (chdir(cwd) != 0) ADD_FAILURE();
        // ZANDERLY_KEEP_SHOTS=1 keeps the screenshots for a look.
        if (dir.empty() || HasFailure() || getenv("ZANDERLY_KEEP_SHOTS")) {
            if (!dir.empty()) printf("screenshots in %s\n", dir.c_str());
            return;
        }
        std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE();
    }
    // Runs the game once: stage() after Init, the script's lines (if any),
    // a screenshot at frame 8, quit.
    bool Shoot(const std::string& name, std::function<void(CStagedGame*)> stage, Image* pOut,
               const std::string& lines = "", std::function<void(CStagedGame*)> afterTick = nullptr,
               std::function<void(CStagedGame*)> beforeExit = nullptr) {
        std::string script = dir + "/" + name + ".txt";
        std::ofstream(script) << lines << "8 cmd screenshot " << name << ".png\n";
        CAutomation::StaticReset();
        if (CAutomation::StaticParseArgument("-seed:3") != 1) return false;
        if (CAutomation::StaticParseArgument("-timestep:20000") != 1) return false;
        if (CAutomation::StaticParseArgument(("-play:" + script).c_str()) != 1) return false;
        CStagedGame* game = new CStagedGame();
        game->stage = stage;
        game->afterTick = afterTick;
        game->beforeExit = beforeExit;
        int rc = game->Run(game->GetLog(), dir.c_str(), "Zanderly.cfg");
        game->Release();
        CAutomation::StaticReset();
        if (chdir(cwd) != 0) return false;
        EXPECT_EQ(rc, 0) << name;
        return rc == 0 && ReadPng(dir + "/" + name + ".png", pOut);
    }

    std::string dir;
    char cwd[4096];
};

// Names three players through the fields and sets their points; the first
// sport's class may be missing, so the start itself may stop in the menu.
void ThreePlayers(CStagedGame* g, int nPlayers) {
    g->SetMode(CKelvadon::MODE_MULTIPLAYER);
    const char* names[3] = {"Ann", "Bob", "Cid"};
    for (int i = 0; i < 3; ++i) g->GetPlayerField(i)->SetWindowTextA(i < nPlayers ? names[i] : "");
    g->SetSelectedSport(CKelvadon::SportClass(0));
    g->StartContest();
    if (g->GetContest()) g->SetState(CKelvadon::STATE_MENU);
    g->SetSelectedSport(CKelvadon::SportClass(0));
}

}  // namespace

TEST_F(ScreensTest, AwardShowsTheChampionTexts) {
    Image two, none;
    ASSERT_TRUE(Shoot("award_two", [](CStagedGame* g) {
        ThreePlayers(g, 3);
        for (int s = 0; s < 7; ++s) {
            g->GetPlayer(0)->m_anPoints[s] = 100;
            g->GetPlayer(1)->m_anPoints[s] = 50;
            g->GetPlayer(2)->m_anPoints[s] = 100;
        }
        g->SetState(CKelvadon::STATE_AWARD);
    }, &two));
    ASSERT_TRUE(Shoot("award_none", [](CStagedGame* g) {
        ThreePlayers(g, 3);
        for (int s = 0; s < 7; ++s)
            for (int p = 0; p < 3; ++p) g->GetPlayer(p)->m_anPoints[s] = -10;  // nobody reaches the best total
        g->SetState(CKelvadon::STATE_AWARD);
    }, &none));
    Image one;
    ASSERT_TRUE(Shoot("award_one", [](CStagedGame* g) {
        ThreePlayers(g, 3);
        for (int s = 0; s < 7; ++s)
            for (int p = 0; p < 3; ++p) g->GetPlayer(p)->m_anPoints[s] = p == 1 ? 100 : 50;
        g->SetState(CKelvadon::STATE_AWARD);
    }, &one));
    // g_SuperPigTextYCaption 80 and g_SuperPigTextYNames 470 (data/global.cfg).
    EXPECT_GT(DiffCount(two, none, 0, 80, 800, 130), 500) << "champion caption";
    EXPECT_GT(DiffCount(two, none, 0, 470, 800, 520), 500) << "champion names";
    EXPECT_EQ(DiffCount(one, none, 0, 140, 800, 460), 0) << "one champion: only the texts differ";
    // Two champions stand together on the top step (x 335 to 465, top at 345).
    EXPECT_GT(DiffCount(two, one, 335, 160, 465, 345), 2000) << "two athletes on the top step";
    EXPECT_EQ(DiffCount(two, one, 0, 140, 240, 460), 0) << "the rest of the podium stays";
    EXPECT_EQ(DiffCount(two, one, 560, 140, 800, 460), 0);
    // The black bands at the top and bottom.
    EXPECT_EQ(two.At(400, 30), 0u);
    EXPECT_EQ(two.At(10, 560), 0u);
}

TEST_F(ScreensTest, StandingsListOneLinePerPlayer) {
    auto stage = [](int nPlayers) {
        return [nPlayers](CStagedGame* g) {
            ThreePlayers(g, nPlayers);
            g->GetPlayer(0)->m_anPoints[0] = 50;  // the first turn of the first sport is done
            g->SetState(CKelvadon::STATE_PRELIMINARY);
        };
    };
    Image three, two;
    ASSERT_TRUE(Shoot("prelim_three", stage(3), &three));
    ASSERT_TRUE(Shoot("prelim_two", stage(2), &two));
    EXPECT_EQ(DiffCount(three, two, 100, 100, 700, 160), 0) << "lines 1 and 2 are the same";
    EXPECT_GT(DiffCount(three, two, 100, 160, 700, 190), 100) << "line 3 only with three players";
}

TEST_F(ScreensTest, ResultsShowTheScoreLine) {
    auto stage = [](int nPoints) {
        return [nPoints](CStagedGame* g) {
            g->SetMode(CKelvadon::MODE_SINGLEPLAYER);
            g->GetNameField()->SetWindowTextA("Sol");
            g->SetSelectedSport(CKelvadon::SportClass(0));
            g->StartContest();
            if (g->GetContest()) g->SetState(CKelvadon::STATE_MENU);
            g->GetPlayer(0)->m_anPoints[3] = nPoints;
            g->SetState(CKelvadon::STATE_RESULTS);
        };
    };
    Image low, high;
    ASSERT_TRUE(Shoot("results_low", stage(10), &low));
    ASSERT_TRUE(Shoot("results_high", stage(4000), &high));
    EXPECT_GT(DiffCount(low, high, 0, 380, 800, 420), 200) << "score line";
    // 4000 enters the table at the top, 10 does not enter: the first row differs.
    EXPECT_GT(DiffCount(low, high, 100, 100, 700, 130), 200) << "first table row";
    // The highscore file was saved at once, before the program ended.
    struct stat st;
    EXPECT_EQ(stat((dir + "/Zanderly.hsc").c_str(), &st), 0);
}

// A sport that cannot start (its class is missing or its Init fails) sends
// the player back to the menus; the menu music stopped for the loading
// screen plays there again.
TEST_F(ScreensTest, MusicPlaysAgainAfterAContestFailsToStart) {
    int bBefore = -1, bAfter = -1, nState = -1;
    std::string notice;
    Image shot;
    ASSERT_TRUE(Shoot("failed_start", [&](CStagedGame* g) {
        CSoundDevice* sd = g->GetSoundDevice();
        ASSERT_NE(sd, nullptr);
        bBefore = sd->IsPlaying(g->GetMusic());
        // No class: the start fails whichever events exist.
        g->SetState(CKelvadon::STATE_CONTEST, nullptr);
        nState = g->GetState();
        bAfter = sd->IsPlaying(g->GetMusic());
        if (g->GetNotice().IsShowing()) notice = g->GetNotice().GetText();
    }, &shot));
    EXPECT_EQ(bBefore, 1) << "the music plays in the menus";
    EXPECT_EQ(nState, CKelvadon::STATE_MENU);
    EXPECT_EQ(bAfter, 1) << "the music is back after the start failed";
    EXPECT_EQ(notice, "This event is not ready yet.") << "the player is told why nothing began";
    // The notice band over the bottom of the screen (CNotice::BAND_TOP).
    EXPECT_GT(CountColor(shot, 0x202020, 0, 556, 800, 596), 800 * 40 / 2);
}

namespace {

// Width in pixels of the widest line of szText in pFont.
int Widest(CFont* pFont, const char* szText) {
    int nWidest = 0, w = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(szText); *p; ++p) {
        if (*p == '\n') {
            w = 0;
            continue;
        }
        CFont::FindChar fc;
        if (*p != '\r' && pFont->FindCharacter(*p, &fc)) w += fc.rect.right - fc.rect.left;
        if (w > nWidest) nWidest = w;
    }
    return nWidest;
}

// 800 pixels less a few of margin at each edge.
constexpr int kMaxWidth = 780;

}  // namespace

// Texts the shell draws centred across the 800-pixel screen must fit it: a
// caption or scroller wider than the screen is cut off at both edges while
// it stands in the middle, where every screen starts it; the champions'
// names are cut off the same way.
TEST_F(ScreensTest, ShellTextsFitTheScreen) {
    struct Line {
        const char* szKey;
        int bMessageFont;  // else the normal font
        int nArg;          // formats: the widest value they show
    };
    const Line lines[] = {
        {"menu_main_scroller", 1, 0}, {"menu_mode_caption", 1, 0}, {"menu_mode_training", 1, 0}, {"menu_mode_singleplayer", 1, 0},
        {"menu_mode_multiplayer", 1, 0}, {"menu_players_caption", 1, 0}, {"menu_sports_caption", 1, 0},
        {"menu_sports_rope", 1, 0}, {"menu_sports_weight", 1, 0}, {"menu_sports_sprint", 1, 0},
        {"menu_sports_hurdle", 1, 0}, {"menu_sports_jump", 1, 0}, {"menu_sports_javelin", 1, 0},
        {"menu_sports_hammer", 1, 0}, {"menu_highscore_caption", 1, 0}, {"menu_help_caption", 1, 0},
        {"menu_exit_caption", 1, 0}, {"menu_esc_caption", 1, 0}, {"menu_esc_scroller_singleplayer", 1, 0},
        {"menu_esc_scroller_multiplayer", 1, 0}, {"menu_results_caption_singleplayer", 1, 0},
        {"menu_results_scroller_no_entry", 1, 0}, {"menu_results_scroller_first", 1, 0},
        {"menu_results_scroller_entry", 1, 7}, {"menu_preliminary_caption", 1, 0},
        {"menu_preliminary_caption_mp", 1, 0}, {"menu_preliminary_caption_mp_result", 1, 0},
        {"menu_players_subtitle_training", 0, 0}, {"menu_players_subtitle_singleplayer", 0, 0},
        {"menu_players_subtitle_multiplayer", 0, 0}, {"menu_multiplayers_to_less_user", 0, 0},
        {"menu_sports_select", 0, 0}, {"menu_sports_begin", 0, 0}, {"menu_exit_text", 0, 0},
        {"menu_results_score_training", 0, 99999}, {"menu_results_score_singleplayer", 0, 999999},
    };
    std::vector<std::string> wide;
    Image shot;
    ASSERT_TRUE(Shoot("text_widths", [&](CStagedGame* g) {
        for (const Line& l : lines) {
            const char* sz = g->FindText(l.szKey);
            if (!sz) {
                wide.push_back(std::string(l.szKey) + ": missing");
                continue;
            }
            char buf[512];
            snprintf(buf, sizeof buf, sz, l.nArg);
            int w = Widest(l.bMessageFont ? g->GetMessageFont() : g->GetNormalFont(), buf);
            if (w > kMaxWidth) wide.push_back(std::string(l.szKey) + ": " + std::to_string(w) + " px");
        }
        // The champions' names, each as long as a name field takes (its
        // 326 pixels inside the border, the cursor included), of the widest
        // letter: every line of the text must fit.
        std::string name;
        while (Widest(g->GetNormalFont(), (name + "W|").c_str()) <= 326) name += 'W';
        char buf[512];
        snprintf(buf, sizeof buf, g->FindText("menu_superpig_champion_name_one"), name.c_str());
        int w = Widest(g->GetMessageFont(), buf);
        if (w > kMaxWidth) wide.push_back("menu_superpig_champion_name_one: " + std::to_string(w) + " px");
        snprintf(buf, sizeof buf, g->FindText("menu_superpig_champion_name_two"), name.c_str(), name.c_str());
        w = Widest(g->GetMessageFont(), buf);
        if (w > kMaxWidth) wide.push_back("menu_superpig_champion_name_two: " + std::to_string(w) + " px");
    }, &shot));
    for (const std::string& s : wide) ADD_FAILURE() << s;
}

// Every character a name field accepts is one the field's font draws.
TEST_F(ScreensTest, NameCharactersAreAllInTheFieldFont) {
    std::string missing;
    size_t nChars = 0;
    Image shot;
    ASSERT_TRUE(Shoot("name_chars", [&](CStagedGame* g) {
        const char* sz = g->FindText("name_chars");
        ASSERT_NE(sz, nullptr);
        nChars = strlen(sz);
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(sz); *p; ++p) {
            CFont::FindChar fc;
            if (!g->GetNormalFont()->FindCharacter(*p, &fc)) missing += std::to_string(*p) + " ";
        }
    }, &shot));
    EXPECT_EQ(missing, "");
    // The Latin letters of the code page: A-Z, a-z, the seven of 0x8A-0x9F
    // and the 62 of 0xC0-0xFF (not the two signs), digits and the rest.
    EXPECT_GE(nChars, 52u + 7u + 62u + 10u);
}

// The highscore screen steps through the total table and every event's
// table with Left and Right.
TEST_F(ScreensTest, HighscoresSwitchBetweenTheTables) {
    auto stage = [&](CStagedGame* g) { g->GoToMainScreen("1"); };
    Image total, sport, back;
    ASSERT_TRUE(Shoot("high_total", stage, &total));
    ASSERT_TRUE(Shoot("high_right", [&](CStagedGame* g) {
        stage(g);
        // Raise the first event's top score so that its table differs in every case.
        g->GetHighscores()->InsertSport("Zed", 0, 9999999u);
    }, &sport, "3 key right down\n4 key right up\n"));
    ASSERT_TRUE(Shoot("high_back", stage, &back, "3 key right down\n4 key right up\n5 key left down\n6 key left up\n"));
    EXPECT_GT(DiffCount(total, sport, 100, 100, 700, 130), 200) << "the first event's table is shown";
    EXPECT_EQ(DiffCount(total, back, 0, 60, 800, 420), 0) << "Left goes back to the total";
}

// One name for each event on every screen: the menu texts say what the
// sport buttons and the help pages say.
TEST_F(ScreensTest, EachEventHasOneName) {
    const char* const names[7] = {"Rope skipping", "Weightlifting", "Sprint", "Hurdle race",
                                  "Long jump",     "Javelin",       "Hammer throw"};
    const char* const keys[7] = {"menu_sports_rope", "menu_sports_weight", "menu_sports_sprint", "menu_sports_hurdle",
                                 "menu_sports_jump", "menu_sports_javelin", "menu_sports_hammer"};
    std::vector<std::string> got(7);
    Image shot;
    ASSERT_TRUE(Shoot("sport_names", [&](CStagedGame* g) {
        for (int i = 0; i < 7; ++i) got[i] = g->FindText(keys[i]) ? g->FindText(keys[i]) : "";
    }, &shot));
    for (int i = 0; i < 7; ++i) EXPECT_EQ(got[i], names[i]) << keys[i];
}

namespace {

const char* const kDownTwice = "3 key down down\n4 key down up\n5 key down down\n6 key down up\n";
const char* const kUp = "3 key up down\n4 key up up\n";
const char* const kEnter = "6 key return down\n7 key return up\n";

// Records which menu sounds were playing after any update step.
struct SoundLog {
    int played[CKelvadon::MENU_SOUND_COUNT] = {0, 0};
    std::function<void(CStagedGame*)> Hook() {
        return [this](CStagedGame* g) {
            for (int i = 0; i < CKelvadon::MENU_SOUND_COUNT; ++i)
                if (g->GetMenuSound(i) && g->GetSoundDevice()->IsPlaying(g->GetMenuSound(i))) played[i] = 1;
        };
    }
};

}  // namespace

// The arrow keys move a visible focus over the title's buttons (with a
// click), and Enter activates the focused one (with the confirm sound)
// instead of the title's own Enter.
TEST_F(ScreensTest, TitleFocusFollowsTheArrowKeysAndEnterActivatesIt) {
    Image plain, focused;
    SoundLog quiet, moved, entered;
    ASSERT_TRUE(Shoot("title_plain", nullptr, &plain, "", quiet.Hook()));
    ASSERT_TRUE(Shoot("title_focus", nullptr, &focused, kDownTwice, moved.Hook()));
    // ui-buttons.txt: Play 300 200 500 245, Highscores 300 260 500 305.
    EXPECT_GT(DiffCount(plain, focused, 300, 260, 500, 305), 300) << "Highscores shows the highlighted look";
    EXPECT_EQ(DiffCount(plain, focused, 300, 200, 500, 245), 0) << "Play is back to normal";
    EXPECT_EQ(DiffCount(plain, focused, 0, 60, 800, 420) - DiffCount(plain, focused, 300, 260, 500, 305), 0);
    EXPECT_EQ(quiet.played[0] + quiet.played[1], 0) << "no menu sound without input";
    EXPECT_EQ(moved.played[CKelvadon::MENU_SOUND_CLICK], 1) << "the focus change clicks";
    EXPECT_EQ(moved.played[CKelvadon::MENU_SOUND_CONFIRM], 0);

    int nScreen = -1;
    Image shot;
    ASSERT_TRUE(Shoot("title_enter", nullptr, &shot, std::string(kDownTwice) + kEnter, entered.Hook(),
                      [&](CStagedGame* g) { nScreen = g->GetScreen(); }));
    EXPECT_EQ(nScreen, 1) << "Enter opened the focused Highscores, not the mode choice";
    EXPECT_EQ(entered.played[CKelvadon::MENU_SOUND_CONFIRM], 1) << "the activation sounds";
}

// On the mode choice the arrow keys change the mode (as before) and the
// chosen mode's button now shows it with the mouse-over look.
TEST_F(ScreensTest, ModeButtonShowsTheKeyboardChoice) {
    auto stage = [](CStagedGame* g) { g->GoToMainScreen("0"); };
    Image none, keys, hover;
    ASSERT_TRUE(Shoot("mode_none", stage, &none, "2 mouse 20 400\n"));
    ASSERT_TRUE(Shoot("mode_keys", stage, &keys, "2 mouse 20 400\n3 key down down\n4 key down up\n"));
    ASSERT_TRUE(Shoot("mode_hover", stage, &hover, "2 mouse 400 220\n"));
    // ui-buttons.txt: the mode buttons at y 110, 190 and 270, 60 high.
    EXPECT_GT(DiffCount(none, keys, 250, 190, 550, 250), 300) << "single player is highlighted";
    EXPECT_EQ(DiffCount(keys, hover, 250, 190, 550, 250), 0) << "in the mouse-over look";
    EXPECT_EQ(DiffCount(none, keys, 250, 110, 550, 170), 0) << "training is not";
    EXPECT_EQ(DiffCount(none, keys, 250, 270, 550, 330), 0);
}

// The results and pause screens: Up focuses the last button, Down the
// first; Enter runs it.
TEST_F(ScreensTest, ResultsAndPauseButtonsByKeyboard) {
    auto results = [](CStagedGame* g) {
        g->SetMode(CKelvadon::MODE_SINGLEPLAYER);
        g->SetState(CKelvadon::STATE_RESULTS);
    };
    Image plain, focused, shot;
    ASSERT_TRUE(Shoot("results_plain", results, &plain));
    ASSERT_TRUE(Shoot("results_focus", results, &focused, kUp));
    // Main menu 20 540 200 590, Play again 600 540 780 590.
    EXPECT_GT(DiffCount(plain, focused, 20, 540, 200, 590), 300) << "Main menu is highlighted";
    EXPECT_EQ(DiffCount(plain, focused, 600, 540, 780, 590), 0);
    int nState = -1, nScreen = -1;
    auto where = [&](CStagedGame* g) {
        nState = g->GetState();
        nScreen = g->GetScreen();
    };
    ASSERT_TRUE(Shoot("results_enter", results, &shot, std::string(kUp) + kEnter, nullptr, where));
    EXPECT_EQ(nState, CKelvadon::STATE_MENU) << "Main menu ran; Enter alone would play again";
    EXPECT_EQ(nScreen, 0);

    auto pause = [](CStagedGame* g) {
        g->SetMode(CKelvadon::MODE_SINGLEPLAYER);
        g->SetState(CKelvadon::STATE_PAUSE);
    };
    ASSERT_TRUE(Shoot("pause_plain", pause, &plain));
    const std::string down = "3 key down down\n4 key down up\n";
    ASSERT_TRUE(Shoot("pause_focus", pause, &focused, down));
    // Resume 600 540 780 590 (the first item), Main menu 20 540 200 590.
    EXPECT_GT(DiffCount(plain, focused, 600, 540, 780, 590), 300) << "Resume is highlighted";
    EXPECT_EQ(DiffCount(plain, focused, 20, 540, 200, 590), 0);
    ASSERT_TRUE(Shoot("pause_enter", pause, &shot, down + kEnter, nullptr, where));
    EXPECT_EQ(nState, CKelvadon::STATE_PRELIMINARY) << "Resume ran; Enter alone would leave for the main menu";
}

// Training results: the event's own result beside its points, the row just
// entered in the table highlighted, the training medal earned so far.
TEST_F(ScreensTest, TrainingResultsShowResultRowAndMedal) {
    auto stage = [](int64_t nResult, int nTrainingPoints, uint32_t nPoints) {
        return [=](CStagedGame* g) {
            g->SetMode(CKelvadon::MODE_TRAINING);
            g->SetSelectedSport(CKelvadon::SportClass(2));
            g->GetPlayer(0)->m_anPoints[2] = static_cast<int32_t>(nPoints);
            g->GetPlayer(0)->m_anResults[2] = nResult;
            g->GetHighscores()->SetTrainingPoints(nTrainingPoints);
            g->SetState(CKelvadon::STATE_RESULTS);
        };
    };
    Image base, timed, gold, third;
    ASSERT_TRUE(Shoot("train_base", stage(0, 0, 10), &base));
    ASSERT_TRUE(Shoot("train_timed", stage(11230000, 0, 10), &timed));
    ASSERT_TRUE(Shoot("train_gold", stage(0, 25, 10), &gold));
    // The default sprint table's third place is below 2900 points.
    ASSERT_TRUE(Shoot("train_third", stage(0, 0, 2900), &third));
    EXPECT_GT(DiffCount(base, timed, 0, 380, 700, 420), 300) << "the time beside the points";
    EXPECT_EQ(DiffCount(base, timed, 0, 60, 800, 370), 0);
    EXPECT_GT(DiffCount(base, gold, 712, 338, 776, 422), 500) << "the gold medal";
    EXPECT_EQ(DiffCount(base, gold, 0, 60, 700, 420), 0);
    // Rows at y = 100 + 30k; the highlight frames the row of the new entry.
    int nRank = -1;
    ASSERT_TRUE(Shoot("train_rank", stage(0, 0, 2900), &third, "", nullptr,
                      [&](CStagedGame* g) { nRank = g->GetHighscoreRank(); }));
    ASSERT_GE(nRank, 2);
    int y = 100 + 30 * (nRank - 1);
    // Only the frame's edges at the row's left and right ends: the texts of
    // the rows differ anyway.
    EXPECT_GT(DiffCount(base, third, 88, y - 1, 96, y + 29), 60) << "the frame around row " << nRank;
    EXPECT_EQ(DiffCount(base, third, 88, 97, 96, y - 1), 0) << "rows above are not framed";
}

// The contest loading screen is a finished picture: nothing of the grey fill
// or the black band it starts from shows, and the bottle fills with the
// progress.
TEST_F(ScreensTest, ContestLoadingScreenIsAPictureWithAFillingBottle) {
    Image shot, empty, full;
    auto load = [](float fProgress, const char* szName) {
        return [=](CStagedGame* g) {
            g->LoadLoadingScreen();
            g->DrawLoadingScreen(fProgress, 1);
            g->Execute((std::string("screenshot ") + szName).c_str(), g->GetLog(), nullptr);
            g->FreeLoadingScreen();
        };
    };
    ASSERT_TRUE(Shoot("load_menu", load(0.0f, "load_empty.png"), &shot));
    ASSERT_TRUE(Shoot("load_menu2", load(1.0f, "load_full.png"), &shot));
    ASSERT_TRUE(ReadPng(dir + "/load_empty.png", &empty));
    ASSERT_TRUE(ReadPng(dir + "/load_full.png", &full));
    EXPECT_LT(CountColor(empty, 0xE2E2E2, 0, 65, 800, 477), 800 * 412 / 100) << "no grey box";
    EXPECT_LT(CountColor(empty, 0x000000, 0, 0, 800, 65), 800 * 65 / 100) << "no black band";
    // Bottle.spr is drawn at (620, 180), 110 x 230.
    EXPECT_GT(DiffCount(empty, full, 620, 180, 730, 410), 3000) << "the bottle fills";
    // The jogger beside it alternates its two frames from call to call.
    EXPECT_EQ(DiffCount(empty, full, 0, 0, 250, 600), 0) << "and only the bottle changes";
}

// The name field is a lighter framed box than the screen's field colour,
// with a cursor even before anything is typed.
TEST_F(ScreensTest, NameFieldLooksLikeAField) {
    Image shot;
    int nLight = 0, nFrame = 0;
    ASSERT_TRUE(Shoot("names", [](CStagedGame* g) {
        g->SetMode(CKelvadon::MODE_SINGLEPLAYER);
        g->GoToMainScreen("4");
        g->GetNameField()->SetWindowTextA(nullptr);
        CWnd::SetFocus(g->GetNameField());
    }, &shot, "", nullptr, nullptr));
    // The field 235 170 565 200: inside lighter than the old 0x800105.
    for (int y = 174; y < 196; ++y)
        for (int x = 300; x < 560; ++x) {
            uint32_t c = shot.At(x, y);
            nLight += ((c >> 16) & 0xFF) > 0xA0;
        }
    for (int x = 236; x < 564; ++x) nFrame += shot.At(x, 171) == 0xFFF4D6;
    EXPECT_GT(nLight, 260 * 22 * 9 / 10) << "a lighter box";
    EXPECT_GT(nFrame, 300) << "a light frame around it";
}

// The HUD's name box (140 pixels) swings a long name to and fro; the letters
// it shows are whole at every point of the swing, and both ends come into view.
TEST_F(ScreensTest, HudNameBoxShowsOnlyWholeLetters) {
    Image shot;
    std::string problems;
    ASSERT_TRUE(Shoot("hud_name", [&](CStagedGame* g) {
        CFont* f = g->GetNormalFont();
        const char* name = "Maximiliane Wolkenstein";
        int n = static_cast<int>(strlen(name));
        int w = CContest::GetTextWidth(f, name, static_cast<unsigned>(n));
        if (w <= 140) problems += "the name is not long enough for the test; ";
        int bFirstSeen = 0, bLastSeen = 0;
        for (int offset = 0; offset >= -(w - 140); --offset) {
            int nFirst = 0, nCount = 0;
            int x = CContest::FitWholeLetters(f, name, offset, 140, &nFirst, &nCount);
            int wShown = CContest::GetTextWidth(f, name + nFirst, static_cast<unsigned>(nCount));
            if (nCount == 0 || x < 0 || x + wShown > 140)
                problems += "offset " + std::to_string(offset) + " cuts a letter; ";
            // Where the swing puts them: no letter moves within the box.
            if (x != offset + CContest::GetTextWidth(f, name, static_cast<unsigned>(nFirst)))
                problems += "offset " + std::to_string(offset) + " moves the letters; ";
            bFirstSeen |= nFirst == 0;
            bLastSeen |= nFirst + nCount == n;
        }
        if (!bFirstSeen || !bLastSeen) problems += "an end of the name never shows; ";
    }, &shot));
    EXPECT_EQ(problems, "");
}
