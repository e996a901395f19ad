/*
 * Checks that FormatText fills in a text only when its conversions match the expected list, and
 * otherwise returns it unchanged, so a wrong text cannot make it read arguments that were not
 * passed.
 */
#include <gtest/gtest.h>

#include "game/contest/TextFormat.h"

TEST(TextFormat, OnlyTheExpectedConversionsAreFormatted) {
    char buf[128];
    struct Case {
        const char* fmt;
        const char* expected;
        const char* out;
    } intCases[] = {
        {"Place %d!", "d", "Place 3!"},
        {"%03d pts, 100%%", "d", "003 pts, 100%"},
        {"Place %s", "d", "Place %s"},    // would read a text pointer: shown as it is
        {"%d %d", "d", "%d %d"},          // one argument too few
        {"%n", "d", "%n"},
        {"%*d", "d", "%*d"},
        {"no number", "d", "no number"},  // a conversion is missing
    };
    for (auto& c : intCases) EXPECT_STREQ(FormatText(buf, sizeof(buf), c.fmt, c.expected, 3), c.out) << c.fmt;
    EXPECT_STREQ(FormatText(buf, sizeof(buf), "%s and %s", "ss", "Ann", "Bob"), "Ann and Bob");
    EXPECT_STREQ(FormatText(buf, sizeof(buf), "All of you! %d", ""), "All of you! %d");
    // Six bytes hold five characters and the terminator.
    EXPECT_STREQ(FormatText(buf, 6, "%s", "s", "Jennifer"), "Jenni");
}
