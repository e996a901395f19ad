// The shell's state machine driven directly, without devices or files: name
// gathering, turns and sports through whole games, the hand-over of a
// contest's results, highscore entry, and contests that end or fail.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Class.h"
#include "engine/ui/Edit.h"
#include "game/contest/Contest.h"
#include "game/highscore/Highscores.h"
#include "game/shell/Kelvadon.h"
#include "tests/game/shell/FakeContest.h"


namespace {

// Each test gets its own shell, name fields and highscore tables. The journal and the table of
// sport classes are global, so SetUp and TearDown put them back; otherwise counts and fake classes
// would leak into the next test.
class GameFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_j = Journal();
        UseFakeSports();
        game = new CKelvadon(0, "GameFlowTest.cfg");
        ASSERT_EQ(game->CreateNameFields(nullptr, 0, nullptr), 1);
        const char* names[7] = {"A", "B", "C", "D", "E", "F", "G"};
        const uint32_t scores[7] = {700, 600, 500, 400, 300, 200, 100};
        CHighscores* h = new CHighscores();
        // The defaults lie 100 apart from 700 down to 100, so the place of a new score can be
        // worked out by hand.
        h->SetDefaults(names, scores, 1.0f, 1.0f);
        game->SetHighscores(h);
    }
    void TearDown() override {
        // ExitDestroysARunningContest has already called Exit by the time it gets here, so Exit
        // must bear a second call on the same game.
        game->Exit();
        game->Release();
        CKelvadon::StaticSetSportClasses(nullptr);
    }
    // The contest in progress finishes, as the contest itself would.
    void FinishContest() {
        ASSERT_EQ(game->GetState(), CKelvadon::STATE_CONTEST);
        // These are the numbers CFakeContest::OnTick asks for as well. Here the state changes at
        // once, outside a tick, so the caller can check the new state on the next line.
        game->SetState(game->GetMode() == CKelvadon::MODE_TRAINING ? 1 : 2);
    }
    void SetField(int i, const char* sz) { game->GetPlayerField(i)->SetWindowTextA(sz); }

    CKelvadon* game = nullptr;
};

}  // namespace

TEST_F(GameFlowTest, FilledFieldsOneFourSevenGiveThreePlayersInOrder) {
    game->SetMode(CKelvadon::MODE_MULTIPLAYER);
    // All eight slots get a name that no field holds, so a slot that StartContest wrote can be
    // told from one it left alone.
    for (int i = 0; i < 8; ++i) game->GetPlayer(i)->SetName("Stale");
    SetField(0, "Ann");
    // The gaps between the filled fields close up: field 3 becomes player 1 and field 6 becomes
    // player 2.
    SetField(3, "Dan");
    SetField(6, "Gil");
    game->SetSelectedSport(CKelvadon::SportClass(0));
    ASSERT_EQ(game->StartContest(), 1);
    EXPECT_EQ(game->GetPlayerCount(), 3);
    EXPECT_STREQ(game->GetPlayer(0)->GetName(), "Ann");
    EXPECT_STREQ(game->GetPlayer(1)->GetName(), "Dan");
    EXPECT_STREQ(game->GetPlayer(2)->GetName(), "Gil");
    EXPECT_STREQ(game->GetPlayer(3)->GetName(), "Stale") << "unused slots keep their names";
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_CONTEST);
    EXPECT_EQ(game->GetContest()->GetClass(), &CFakeSport0::ms_Class);
}

TEST_F(GameFlowTest, MultiplayerNeedsTwoNames) {
    game->SetMode(CKelvadon::MODE_MULTIPLAYER);
    SetField(5, "Solo");
    // The refusal comes before a contest is made: the state stays at the menu and no Init is
    // counted.
    EXPECT_EQ(game->StartContest(), 0);
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_MENU);
    EXPECT_EQ(game->GetContest(), nullptr);
    EXPECT_EQ(g_j.nInits, 0);
}

TEST_F(GameFlowTest, WholeMultiplayerGame) {
    game->SetMode(CKelvadon::MODE_MULTIPLAYER);
    SetField(0, "Ann");
    SetField(3, "Dan");
    SetField(6, "Gil");
    game->SetSelectedSport(CKelvadon::SportClass(0));
    ASSERT_EQ(game->StartContest(), 1);

    // Turns in order: each sport by every player before the next sport.
    std::vector<std::pair<int, int>> turns;  // (sport, player)
    // A game of three players takes 49 passes, 21 turns and 28 calls of Advance. The guard ends
    // the loop if the award state is never reached, and the assert after it then fails.
    int nGuard = 0;
    while (game->GetState() != CKelvadon::STATE_AWARD && ++nGuard < 200) {
        if (game->GetState() == CKelvadon::STATE_CONTEST) {
            // Noted before FinishContest, while the contest is still there to be asked for its
            // class.
            turns.push_back({CKelvadon::SportIndex(game->GetContest()->GetClass()), game->GetCurrentPlayer()});
            FinishContest();
            EXPECT_EQ(game->GetState(), CKelvadon::STATE_PRELIMINARY);
            EXPECT_EQ(game->GetStandingsShown(), 0) << "per-sport list after a turn";
        } else {
            // Another state than these two stops the test here instead of going round the loop
            // until the guard runs out.
            ASSERT_EQ(game->GetState(), CKelvadon::STATE_PRELIMINARY);
            game->Advance();
        }
    }
    ASSERT_EQ(game->GetState(), CKelvadon::STATE_AWARD);
    // One list after each of the 21 turns and one overall standing after each of the 7 sports, 28
    // in all.
    EXPECT_EQ(game->GetPreliminaryShownCount(), 3 * 7 + 7);
    ASSERT_EQ(turns.size(), 21u);
    for (int k = 0; k < 21; ++k) {
        // Turn 7, for example, is sport 2 (7 / 3) played by player 1 (7 % 3).
        EXPECT_EQ(turns[k].first, k / 3);
        EXPECT_EQ(turns[k].second, k % 3);
    }
    for (int p = 0; p < 3; ++p)
        for (int s = 0; s < 7; ++s) {
            // The values come from CFakeContest: player 1 in sport 2 must hold 31 points, the
            // result 1002 and the single parameter 2. A mix-up of slots or sports would show as a
            // wrong number.
            EXPECT_EQ(game->GetPlayer(p)->m_anPoints[s], 10 * (s + 1) + p);
            EXPECT_EQ(game->GetPlayer(p)->m_anResults[s], 1000 + s);
            ASSERT_EQ(game->GetPlayer(p)->m_aanParams[s].GetCount(), 1);
            EXPECT_EQ(game->GetPlayer(p)->m_aanParams[s][0], s);
        }
    EXPECT_EQ(game->GetCurrentPlayer(), 0);
    EXPECT_EQ(game->GetStandingsShown(), 0);
    EXPECT_EQ(game->GetFinalStandings(), 0);
    // One contest object per turn: each was set up, exited and destroyed, none kept for the next
    // player.
    EXPECT_EQ(g_j.nInits, 21);
    EXPECT_EQ(g_j.nExits, 21);
    EXPECT_EQ(g_j.nDestroyed, 21);
}

TEST_F(GameFlowTest, StandingsFlagsBetweenSportsAndAtTheEnd) {
    game->SetMode(CKelvadon::MODE_MULTIPLAYER);
    SetField(0, "Ann");
    SetField(1, "Bea");
    // Starting at sport 5 leaves just two sports, so the standings between sports and the final
    // ones are both reached in a few steps.
    game->SetSelectedSport(CKelvadon::SportClass(5));
    ASSERT_EQ(game->StartContest(), 1);
    FinishContest();
    game->Advance();  // Bea's turn
    FinishContest();
    game->Advance();  // overall standings before the next sport
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_PRELIMINARY);
    EXPECT_EQ(game->GetStandingsShown(), 1);
    EXPECT_EQ(game->GetFinalStandings(), 0);
    game->Advance();
    // Leaving the overall standings moves the selection on and starts the next contest, which
    // FinishContest asserts below.
    EXPECT_EQ(CKelvadon::SportIndex(game->GetSelectedSport()), 6);
    FinishContest();
    game->Advance();
    FinishContest();
    game->Advance();  // final standings
    EXPECT_EQ(game->GetStandingsShown(), 1);
    EXPECT_EQ(game->GetFinalStandings(), 1);
    game->Advance();
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_AWARD);
}

TEST_F(GameFlowTest, SinglePlayerGameEntersTheTotalAndSavesTheName) {
    game->SetMode(CKelvadon::MODE_SINGLEPLAYER);
    game->GetNameField()->SetWindowTextA("Sol");
    game->SetSelectedSport(CKelvadon::SportClass(0));
    ASSERT_EQ(game->StartContest(), 1);
    // With one player, a single Advance leads from the list after a turn straight to the next
    // contest, with no overall standings between. After the seventh sport it leads to the results.
    for (int s = 0; s < 7; ++s) {
        ASSERT_EQ(CKelvadon::SportIndex(game->GetContest()->GetClass()), s);
        FinishContest();
        game->Advance();
    }
    // Points 10 + 20 + ... + 70 = 280: between 300 and 200, place 6.
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_RESULTS);
    EXPECT_EQ(game->GetHighscoreRank(), 6);
    // Entries count from 0, so place 6 is entry 5.
    EXPECT_STREQ(game->GetHighscores()->GetTotalEntry(5)->szName, "Sol");
    EXPECT_EQ(game->GetHighscores()->GetTotalEntry(5)->nScore, 280u);
    EXPECT_STREQ(game->GetHighscores()->GetLastName(), "Sol");

    // The next game pre-fills the name field with it.
    game->GetNameField()->SetWindowTextA("");
    game->FocusNameInput();
    char sz[64] = "";
    game->GetNameField()->GetWindowTextA(sz, sizeof(sz));
    EXPECT_STREQ(sz, "Sol");
}

TEST_F(GameFlowTest, TrainingPlaysOneSportAndEntersItsTable) {
    game->SetMode(CKelvadon::MODE_TRAINING);
    game->GetNameField()->SetWindowTextA("Tia");
    game->SetSelectedSport(CKelvadon::SportClass(3));
    ASSERT_EQ(game->StartContest(), 1);
    g_j.bEndFromTick = 1;
    // OnTick asks to leave and only then sets the score to 77. Init had given 40, so finding 77 in
    // the player's points shows that the results were collected after OnTick had returned.
    game->TickFunc();  // the contest ends itself from its own OnTick
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_RESULTS);
    EXPECT_FALSE(g_j.bDestroyedInTick) << "a contest is never destroyed inside its own OnTick";
    EXPECT_EQ(game->GetPlayer(0)->m_anPoints[3], 77);
    EXPECT_EQ(game->GetHighscoreRank(), -1) << "77 is below every default score of 100 and up";
    // The name is remembered even though the score did not make the table.
    EXPECT_STREQ(game->GetHighscores()->GetLastName(), "Tia");
    // Entry 6 is the last of the seven defaults; it would have been pushed out if 77 had been
    // entered.
    EXPECT_EQ(game->GetHighscores()->GetSportEntry(3, 6)->nScore, 100u);
}

TEST_F(GameFlowTest, FailedContestInitReturnsToTheMenu) {
    g_j.bFailInit = 1;
    game->SetMode(CKelvadon::MODE_TRAINING);
    game->SetSelectedSport(CKelvadon::SportClass(2));
    game->StartContest();
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_MENU);
    EXPECT_EQ(game->GetContest(), nullptr);
    // Exit runs even though Init returned 0, so a contest's Exit has to cope with a setup that
    // stopped halfway.
    EXPECT_EQ(g_j.nExits, 1) << "what the failed Init loaded is given back";
    EXPECT_EQ(g_j.nDestroyed, 1);
    // Read while the game still exists, so the message must have reached the file before Exit and
    // Release.
    std::ifstream f("Zanderly-Log.txt");
    std::string log((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Init contest failed!\n"), std::string::npos);
}

TEST_F(GameFlowTest, CommandsTheEngineDoesNotKnowGoToTheContest) {
    EXPECT_EQ(game->Execute("+action", nullptr, nullptr), 0) << "no contest: not handled";
    game->SetMode(CKelvadon::MODE_TRAINING);
    game->SetSelectedSport(CKelvadon::SportClass(1));
    ASSERT_EQ(game->StartContest(), 1);
    // Capitals make no difference, and the 1 says that the command was handled. An unknown command
    // still gives 0 below, even with a contest running.
    EXPECT_EQ(game->Execute("+ACTION", nullptr, nullptr), 1);
    EXPECT_EQ(g_j.nActions, 1);
    EXPECT_EQ(game->Execute("nosuchcommand", nullptr, nullptr), 0);
}

TEST_F(GameFlowTest, ExitDestroysARunningContest) {
    game->SetMode(CKelvadon::MODE_TRAINING);
    game->SetSelectedSport(CKelvadon::SportClass(4));
    ASSERT_EQ(game->StartContest(), 1);
    // No state change comes first: Exit alone must end the contest and destroy it.
    game->Exit();
    EXPECT_EQ(game->GetContest(), nullptr);
    EXPECT_EQ(g_j.nExits, 1);
    EXPECT_EQ(g_j.nDestroyed, 1);
}

TEST_F(GameFlowTest, SportClassesMapBothWays) {
    for (int i = 0; i < 7; ++i) EXPECT_EQ(CKelvadon::SportIndex(CKelvadon::SportClass(i)), i);
    EXPECT_EQ(CKelvadon::SportClass(-1), nullptr);
    EXPECT_EQ(CKelvadon::SportClass(7), nullptr);
    // The base class of the contests is not itself a sport, so it has no index.
    EXPECT_EQ(CKelvadon::SportIndex(&CContest::ms_Class), -1);
    EXPECT_STREQ(CKelvadon::SportConfigFile(6), "data/hammer.cfg");
    EXPECT_STREQ(CKelvadon::SportCode(3), "HR");
}
