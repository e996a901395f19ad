// The player's controls over the shipped bindings (assets/Zanderly.cfg):
// what each action lists, rebinding and the bind lines it exports, a
// reload that gives the same table, a key moved from one action to
// another, the reset, the start key of old user files and the key hints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/TArray.h"
#include "engine/devices/InputDevice.h"
#include "game/shell/Controls.h"
#include "tests/support/TextFile.h"

namespace {

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        CConfig::StaticSetKeyNames(&CInputDevice::StaticGetKeyCode, &CInputDevice::StaticGetKeyName);
        m_shipped = ReadAll(std::string(ZANDERLY_TEST_SOURCE_DIR) + "/assets/Zanderly.cfg");
        ASSERT_FALSE(m_shipped.empty());
        ASSERT_TRUE(m_cfg.ImportMemory(m_shipped.data(), m_shipped.size(), nullptr));
    }
    void TearDown() override { CConfig::StaticSetKeyNames(nullptr, nullptr); }

    std::vector<std::string> Keys(int nAction) const {
        unsigned char a[CControls::MAX_KEYS];
        int n = CControls(const_cast<CConfig*>(&m_cfg)).GetKeys(nAction, a, CControls::MAX_KEYS);
        std::vector<std::string> v;
        for (int i = 0; i < n; ++i) v.push_back(CInputDevice::StaticGetKeyName(a[i]));
        return v;
    }
    static std::string Export(const CConfig& c) {
        CTArray<char> a(1024);
        EXPECT_TRUE(c.ExportText(a));
        return std::string(a.GetData(), static_cast<size_t>(a.GetCount()));
    }
    static unsigned Code(const char* sz) { return CInputDevice::StaticGetKeyCode(sz); }

    std::string m_shipped;
    CConfig m_cfg;
};

using V = std::vector<std::string>;

TEST_F(ControlsTest, ShippedBindingsGiveEveryActionAKeyAndAPadButton) {
    EXPECT_EQ(Keys(CControls::ACTION_RHYTHM_LEFT), (V{"left", "PAD_LEFTSHOULDER", "PAD_DPLEFT", "PAD_LEFTTRIGGER"}));
    EXPECT_EQ(Keys(CControls::ACTION_RHYTHM_RIGHT), (V{"right", "PAD_RIGHTSHOULDER", "PAD_DPRIGHT", "PAD_RIGHTTRIGGER"}));
    EXPECT_EQ(Keys(CControls::ACTION_ACTION), (V{"space", "PAD_A"}));
    EXPECT_EQ(Keys(CControls::ACTION_START), (V{"up", "PAD_DPUP"}));
    EXPECT_EQ(Keys(CControls::ACTION_PAUSE), (V{"p", "PAD_START"}));
}

TEST_F(ControlsTest, RebindingWritesTheBindLinesAndAReloadGivesTheSameTable) {
    CControls controls(&m_cfg);
    // A key that did nothing: no action loses it; Space goes, the pad's A stays.
    EXPECT_EQ(controls.Bind(CControls::ACTION_ACTION, Code("x")), -2);
    EXPECT_EQ(Keys(CControls::ACTION_ACTION), (V{"x", "PAD_A"}));
    // A pad button replaces the pad buttons of the action, not its key.
    EXPECT_EQ(controls.Bind(CControls::ACTION_RHYTHM_LEFT, Code("PAD_X")), -2);
    EXPECT_EQ(Keys(CControls::ACTION_RHYTHM_LEFT), (V{"left", "PAD_X"}));
    // Binding what is bound already changes nothing.
    EXPECT_EQ(controls.Bind(CControls::ACTION_ACTION, Code("x")), -1);
    EXPECT_EQ(controls.Bind(CControls::ACTION_ACTION, 0x54), -1);  // no such key

    std::string text = Export(m_cfg);
    EXPECT_NE(text.find("bind x +action \r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("bind PAD_A +action \r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("bind PAD_X +rhythmleft \r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("bind space "), std::string::npos) << text;
    EXPECT_EQ(text.find("bind PAD_DPLEFT "), std::string::npos) << text;

    CConfig back;
    ASSERT_TRUE(back.ImportMemory(text.data(), text.size(), nullptr));
    for (unsigned c = 1; c < 256; ++c) {
        const char* a = m_cfg.GetBinding(static_cast<unsigned char>(c), 0);
        const char* b = back.GetBinding(static_cast<unsigned char>(c), 0);
        EXPECT_EQ(std::string(a ? a : "-"), std::string(b ? b : "-")) << CInputDevice::StaticGetKeyName(c);
    }
}

TEST_F(ControlsTest, AKeyOfAnotherActionIsMovedAndTheResetPutsItBack) {
    CControls controls(&m_cfg);
    // Space starts now; the action keeps only its pad button, and the old
    // start key (a key too) is gone.
    EXPECT_EQ(controls.Bind(CControls::ACTION_START, Code("space")), CControls::ACTION_ACTION);
    EXPECT_EQ(Keys(CControls::ACTION_START), (V{"space", "PAD_DPUP"}));
    EXPECT_EQ(Keys(CControls::ACTION_ACTION), (V{"PAD_A"}));
    EXPECT_TRUE(controls.IsStartKey(Code("space")));
    EXPECT_FALSE(controls.IsStartKey(Code("up")));
    EXPECT_EQ(controls.Bind(CControls::ACTION_RHYTHM_RIGHT, Code("PAD_A")), CControls::ACTION_ACTION);
    EXPECT_TRUE(Keys(CControls::ACTION_ACTION).empty());

    CConfig defaults;
    ASSERT_TRUE(defaults.ImportMemory(m_shipped.data(), m_shipped.size(), nullptr));
    m_cfg.SetBinding(static_cast<unsigned char>(Code("q")), "quit", nullptr);
    controls.CopyBindingsFrom(&defaults);
    EXPECT_EQ(Export(m_cfg), Export(defaults));
}

TEST_F(ControlsTest, OldUserFilesKeepTheirKeys) {
    // A user file from before the start, pause and sided rhythm commands.
    const char old[] = "unbindall\r\n\r\nbind left +rhythm \r\nbind right +rhythm \r\nbind space +action \r\n";
    CConfig cfg;
    ASSERT_TRUE(cfg.ImportMemory(old, sizeof old - 1, nullptr));
    CControls controls(&cfg);
    unsigned char a[CControls::MAX_KEYS];
    EXPECT_EQ(controls.GetKeys(CControls::ACTION_RHYTHM_LEFT, a, CControls::MAX_KEYS), 2);
    // Nothing is bound to start: the up arrow still starts, and only it.
    EXPECT_TRUE(controls.IsStartKey(Code("up")));
    EXPECT_FALSE(controls.IsStartKey(Code("space")));
    EXPECT_FALSE(controls.IsStartKey(Code("PAD_DPUP")));
    controls.Bind(CControls::ACTION_START, Code("PAD_DPUP"));
    EXPECT_TRUE(controls.IsStartKey(Code("PAD_DPUP")));
    EXPECT_FALSE(controls.IsStartKey(Code("up")));
}

TEST_F(ControlsTest, HintsNameTheKeysOfTheLastDevice) {
    CControls controls(&m_cfg);
    char sz[128];
    EXPECT_STREQ(controls.Describe(CControls::ACTION_RHYTHM_LEFT, 0, sz, sizeof sz), "LEFT");
    EXPECT_STREQ(controls.Describe(CControls::ACTION_RHYTHM_LEFT, 1, sz, sizeof sz), "(LB) / (D-LEFT) / (LT)");
    EXPECT_STREQ(controls.Describe(CControls::ACTION_START, 1, sz, sizeof sz), "(D-UP)");
    // An action without keys of that kind names the other kind's.
    m_cfg.RemoveBinding(static_cast<unsigned char>(Code("PAD_A")));
    EXPECT_STREQ(controls.Describe(CControls::ACTION_ACTION, 1, sz, sizeof sz), "SPACE");
    EXPECT_STREQ(controls.Describe(CControls::ACTION_RHYTHM_RIGHT, 1, sz, sizeof sz, 1), "(RB)");
    // A small buffer is cut between names, never inside one.
    EXPECT_STREQ(controls.Describe(CControls::ACTION_RHYTHM_LEFT, 1, sz, 12), "(LB)");
}

}  // namespace
