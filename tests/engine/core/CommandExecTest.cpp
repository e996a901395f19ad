/*
 * Checks how a command line is cut into arguments, from empty and null lines up to thousands of
 * characters. Split runs the tokenizer and returns its arguments as a vector, so each test
 * compares whole results, and Words builds numbered input for the long cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/CommandExec.h"

namespace {

// Also checks one index below and one past the arguments on every call: both must give an empty
// string, not null.
std::vector<std::string> Split(const char* szLine) {
    CCommandExec::Tokenizer tok(szLine);
    std::vector<std::string> args;
    for (int i = 0; i < tok.GetArgumentCount(); ++i) args.push_back(tok.GetArgument(i));
    EXPECT_STREQ(tok.GetArgument(-1), "");
    EXPECT_STREQ(tok.GetArgument(tok.GetArgumentCount()), "");
    return args;
}

std::string Words(int n, const char* szWord) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string(szWord) + std::to_string(i);
    return s;
}

// A line of one character, or one starting with // or a line feed, gives no arguments, while a
// line feed further in just separates. Quotes don't group words, and a carriage return stays in
// its argument.
TEST(Tokenizer, SplitsAtSpacesTabsAndLineFeedsOnly) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {nullptr, {}},
        {"", {}},
        {"x", {}},
        {"// set a 1", {}},
        {"\nset a 1", {}},
        {"+rhythm", {"+rhythm"}},
        {"set  r_Width\t800", {"set", "r_Width", "800"}},
        {"  bind a\n+action  ", {"bind", "a", "+action"}},
        {"set a 1\r", {"set", "a", "1\r"}},
        {"set \"a b\"", {"set", "\"a", "b\""}},
    };
    for (const Case& c : cases) EXPECT_EQ(Split(c.line), c.args) << (c.line ? c.line : "(null)");
}

// Lines past the in-place storage (long texts, many arguments, and a single
// long argument) split exactly as short ones.
TEST(Tokenizer, LongLinesAndManyArgumentsSplitAsShortOnes) {
    for (int n : {7, 8, 9, 63, 64, 65, 400}) {
        std::string line = Words(n, "a");
        std::vector<std::string> args = Split(line.c_str());
        ASSERT_EQ(args.size(), static_cast<size_t>(n)) << n;
        EXPECT_EQ(args.front(), "a0");
        EXPECT_EQ(args.back(), "a" + std::to_string(n - 1));
    }
    for (size_t len : {126, 127, 128, 129, 5000}) {
        std::string word(len, 'w');
        std::vector<std::string> args = Split(("set " + word + " 1").c_str());
        ASSERT_EQ(args.size(), 3u) << len;
        EXPECT_EQ(args[1], word);
        EXPECT_EQ(args[2], "1");
    }
    // The trailing space must not add a 301st argument.
    std::string dense;
    for (int i = 0; i < 300; ++i) dense += "x ";
    EXPECT_EQ(Split(dense.c_str()).size(), 300u);
}

}  // namespace
