// The key rules of the menu screens, run on the authored menu scripts of
// assets/ (converted to CR LF as the build does), with a scripted input
// device and no window.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/TextOutDevice.h"
#include "engine/devices/InputDevice.h"
#include "engine/fs/FarcWriter.h"
#include "engine/fs/FileSystem.h"
#include "engine/ui/Edit.h"
#include "engine/ui/Menu.h"
#include "game/shell/Kelvadon.h"
#include "tests/game/shell/FakeContest.h"
#include "tests/support/ScriptedInput.h"

namespace {

// The game with a file system and an input device of the test's.
class CTestGame : public CKelvadon {
public:
    void Attach(CFileSystem* pFS, CInputDevice* pInput) {
        m_pFileSys = pFS;
        m_pInputDevice = pInput;
    }
    void Detach() {
        m_pFileSys = nullptr;
        m_pInputDevice = nullptr;
    }
};

// The file as the asset build stores it: CR LF line ends.
std::string ReadAsCrLf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

class MenuKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_j = Journal();
        UseFakeSports();
        const char* src = getenv("ZANDERLY_SOURCE_DIR");
        if (!src) src = ZANDERLY_SOURCE_DIR_BUILT;
        char tmpl[] = "/tmp/zanderly-menus-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
        // Menus are read from the archives only: pack the authored scripts.
        CFarcWriter farc;
        for (const char* m : {"main", "esc", "results", "results-k", "prelim", "award"}) {
            std::string text = ReadAsCrLf(std::string(src) + "/assets/Data/Scripts/" + m + ".mnu");
            ASSERT_FALSE(text.empty()) << m;
            ASSERT_EQ(farc.AddFile((std::string("Data/Scripts/") + m + ".mnu").c_str(), text.data(), text.size()), 1);
        }
        ASSERT_EQ(farc.WriteFile((dir + "/menus.arc").c_str()), 1);
        ASSERT_EQ(fs.Init(dir.c_str(), &quiet), 1);
        game = new CTestGame();
        input = new CScriptedInput();
        input->m_Mouse = POINT{5, 5};
        game->Attach(&fs, input);
        ASSERT_EQ(game->CreateNameFields(nullptr, 0, nullptr), 1);
    }
    void TearDown() override {
        if (!game) return;
        game->Detach();  // the game frame would delete a device it holds
        game->Exit();
        delete input;
        game->Release();
        CKelvadon::StaticSetSportClasses(nullptr);
        fs.Exit();
        if (chdir(cwd) != 0) ADD_FAILURE();
        std::string cmd = "rm -rf '" + dir + "'";
        if (system(cmd.c_str()) != 0) ADD_FAILURE();
    }
    void Key(unsigned nCode) {
        input->ClearEvents();
        input->Push(CInputDevice::EVENT_KEYDOWN, static_cast<int>(nCode));
        input->Push(CInputDevice::EVENT_KEYUP, static_cast<int>(nCode));
        game->TickFunc();
        input->ClearEvents();
    }
    int Sport() const { return CKelvadon::SportIndex(game->GetSelectedSport()); }

    std::string dir;
    char cwd[4096];
    CTextOutDeviceNull quiet;
    CFileSystem fs;
    CTestGame* game = nullptr;
    CScriptedInput* input = nullptr;
};

}  // namespace

TEST_F(MenuKeysTest, TitleModesNamesAndSports) {
    ASSERT_EQ(game->LoadMainMenus(), 1) << "the authored main.mnu and esc.mnu load";
    ASSERT_EQ(game->LoadScreenMenus(), 1);
    EXPECT_EQ(game->GetScreen(), 21);
    Key(CInputDevice::KEY_RETURN);
    EXPECT_EQ(game->GetScreen(), 0);

    // Up and Down cycle the modes 0 -> 2 -> 1 -> 0 and back.
    Key(CInputDevice::KEY_UP);
    EXPECT_EQ(game->GetMode(), 2);
    Key(CInputDevice::KEY_UP);
    EXPECT_EQ(game->GetMode(), 1);
    Key(CInputDevice::KEY_DOWN);
    Key(CInputDevice::KEY_DOWN);
    EXPECT_EQ(game->GetMode(), 0);

    Key(CInputDevice::KEY_RETURN);
    EXPECT_EQ(game->GetScreen(), 4);
    Key(CInputDevice::KEY_RETURN);  // training: on to the sport choice
    EXPECT_EQ(game->GetScreen(), 6);

    // On screen 6 the sports wrap at both ends.
    EXPECT_EQ(Sport(), 0);
    Key(CInputDevice::KEY_UP);
    EXPECT_EQ(Sport(), 6);
    Key(CInputDevice::KEY_DOWN);
    EXPECT_EQ(Sport(), 0);
    Key(CInputDevice::KEY_DOWN);
    EXPECT_EQ(Sport(), 1);

    // Escape walks back the way it came.
    Key(CInputDevice::KEY_ESCAPE);
    EXPECT_EQ(game->GetScreen(), 4);
    Key(CInputDevice::KEY_ESCAPE);
    EXPECT_EQ(game->GetScreen(), 0);
    Key(CInputDevice::KEY_RETURN);
    Key(CInputDevice::KEY_RETURN);
    Key(CInputDevice::KEY_RETURN);  // screen 6: Enter starts the selected sport
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_CONTEST);
    EXPECT_EQ(Sport(), 1);
}

TEST_F(MenuKeysTest, MultiplayerEnterWithOneNameWarns) {
    ASSERT_EQ(game->LoadMainMenus(), 1);
    game->SetMode(CKelvadon::MODE_MULTIPLAYER);
    game->GoToMainScreen("4");
    game->GetPlayerField(2)->SetWindowTextA("Solo");
    Key(CInputDevice::KEY_RETURN);
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_MENU);
    EXPECT_EQ(game->GetScreen(), 4);
    EXPECT_TRUE(game->IsWarningOn());
    game->GetPlayerField(5)->SetWindowTextA("Duo");
    Key(CInputDevice::KEY_RETURN);
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_CONTEST);
    EXPECT_EQ(Sport(), 0) << "a game always begins with the first sport";
    EXPECT_EQ(game->GetPlayerCount(), 2);
}

TEST_F(MenuKeysTest, ResultsPauseAndAwardKeys) {
    ASSERT_EQ(game->LoadMainMenus(), 1);
    ASSERT_EQ(game->LoadScreenMenus(), 1);
    game->SetMode(CKelvadon::MODE_SINGLEPLAYER);

    game->SetState(CKelvadon::STATE_RESULTS);
    EXPECT_EQ(game->GetScreen(), 200);
    Key(CInputDevice::KEY_ESCAPE);
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_MENU);
    EXPECT_EQ(game->GetScreen(), 6);

    game->SetState(CKelvadon::STATE_PRELIMINARY);
    EXPECT_EQ(game->GetScreen(), 300);
    Key(CInputDevice::KEY_ESCAPE);
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_PAUSE);
    EXPECT_EQ(game->GetScreen(), 500);
    Key(CInputDevice::KEY_ESCAPE);
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_PRELIMINARY);
    Key(CInputDevice::KEY_ESCAPE);
    Key(CInputDevice::KEY_RETURN);  // pause menu: Enter leaves to the mode choice
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_MENU);
    EXPECT_EQ(game->GetScreen(), 0);

    game->SetState(CKelvadon::STATE_AWARD);
    EXPECT_EQ(game->GetScreen(), 400);
    Key(CInputDevice::KEY_UP);
    EXPECT_EQ(game->GetState(), CKelvadon::STATE_MENU);
    EXPECT_EQ(game->GetScreen(), 0);
}

// A click beside the name fields (the players window behind them is the
// whole screen) leaves the typing where it was.
TEST_F(MenuKeysTest, ClickBesideTheNameFieldsKeepsTheFocus) {
    ASSERT_EQ(game->LoadMainMenus(), 1);
    game->SetMode(CKelvadon::MODE_MULTIPLAYER);
    game->GoToMainScreen("4");
    game->FocusNameInput();
    ASSERT_EQ(CWnd::GetFocus(), game->GetPlayerField(0));
    Key(CInputDevice::KEY_TAB);
    ASSERT_EQ(CWnd::GetFocus(), game->GetPlayerField(1));
    input->ClearEvents();
    input->Push(CInputDevice::EVENT_MOUSEDOWN, 0);  // at (5, 5): no field there
    input->Push(CInputDevice::EVENT_MOUSEUP, 0);
    game->TickFunc();
    EXPECT_EQ(CWnd::GetFocus(), game->GetPlayerField(1));
    input->ClearEvents();
    input->Push(CInputDevice::EVENT_CHAR, 'x');
    game->TickFunc();
    input->ClearEvents();
    char sz[32] = "";
    game->GetPlayerField(1)->GetWindowTextA(sz, sizeof sz);
    EXPECT_STREQ(sz, "x");
}
