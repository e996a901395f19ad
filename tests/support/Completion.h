// What a command table offers to complete a line, for the tests of the
// command owners.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/CommandExec.h"
#include "engine/core/TList.h"

// The names offered for szLine, each followed by a blank, in the order given.
// A completion request never runs the line, so Execute must answer 0.
inline std::string CompletionText(CCommandExec& exec, const char* szLine) {
    CTList<char*> list;
    EXPECT_EQ(exec.Execute(szLine, nullptr, &list), 0);
    std::string s;
    for (auto it = list.Begin(); it.IsValid(); it.Next()) s += std::string(*it) + " ";
    return s;
}
