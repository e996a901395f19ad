// The authored texts' conversion to what the engine reads.
#include <gtest/gtest.h>

#include <string>

#include "tests/assets/AssetFixture.h"
#include "tools/assets/TextConvert.h"

using assets::Utf8ToCp1252Crlf;

TEST(TextConvert, CodePageAndLineEnds) {
    // The literals are split before the "e" because a hex escape would otherwise take it in as
    // another digit. Line ends that are already CR LF must not gain a second CR, and a leading
    // byte order mark is dropped.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"set a 1\nset b 2\n", "set a 1\r\nset b 2\r\n"},
        {"J\xC3\xBCrgen Stra\xC3\x9F" "e\n", "J\xFCrgen Stra\xDF" "e\r\n"},
        {"\xE2\x82\xAC 5 \xE2\x80\x93 \xC3\x84\xC3\x96\xC3\x9C", "\x80 5 \x96 \xC4\xD6\xDC"},
        {"already\r\nCR LF\r\n", "already\r\nCR LF\r\n"},
        {"\xEF\xBB\xBFmenu 21 {\n}", "menu 21 {\r\n}"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        ASSERT_TRUE(Utf8ToCp1252Crlf(c.in, out, err)) << err;
        EXPECT_EQ(c.out, out);
    }
}

TEST(TextConvert, RefusesWhatTheCodePageCannotHold) {
    // In turn: a lone byte that is no UTF-8, a sequence cut off at the end, a valid character
    // without a Windows-1252 code, and an overlong zero.
    const char* bad[] = {"caf\xE9 in Latin-1\n", "cut \xC3", "\xE4\xB8\x80 is not in Windows-1252", "nul\xC0\x80"};
    for (const char* b : bad) {
        std::string out, err;
        EXPECT_FALSE(Utf8ToCp1252Crlf(b, out, err)) << b;
        EXPECT_FALSE(err.empty());
    }
    std::string out, err;
    EXPECT_FALSE(Utf8ToCp1252Crlf("line one\nline \xF0\x9F\x98\x80 two\n", out, err));
    EXPECT_NE(std::string::npos, err.find("line 2")) << err;
}

TEST_F(AssetTest, PackedTextsAreCrLfWindows1252) {
    // A text with an umlaut, from the repository to the archive.
    std::string lng = Read("Data/Scripts/main.lng");
    // The skip leaves the test here, so the global.cfg checks below do not run either.
    if (lng.empty()) GTEST_SKIP() << "no language table authored yet";
    // In UTF-8 the umlaut would be the two bytes C3 BC, so the single FC proves the conversion.
    EXPECT_NE(std::string::npos, lng.find("J\xFCrgen"));
    for (size_t i = 0; i < lng.size(); ++i)
        if (lng[i] == '\n') {
            ASSERT_TRUE(i > 0 && lng[i - 1] == '\r') << "bare LF at byte " << i;
        }
    std::string cfg = Read("data/global.cfg");
    ASSERT_FALSE(cfg.empty());
    EXPECT_NE(std::string::npos, cfg.find("\r\n"));
}
