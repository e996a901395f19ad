// Shared pieces of the configuration tests: the capturing log device and a
// small key-name table standing in for the input device's.
#pragma once

#include <cstring>
#include <string>

#include "engine/core/Config.h"
#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"
#include "tests/support/CaptureOut.h"

struct TestKey {
    unsigned char nCode;
    const char* szName;
};

inline const TestKey* TestKeys() {
    static const TestKey keys[] = {{0x01, "escape"}, {0x1E, "a"}, {0x1F, "s"}, {0x39, "space"},
                                   {0xC8, "up"},     {0x28, "\xB4"}, {0, nullptr}};
    return keys;
}

inline unsigned char TestKeyCode(const char* sz) {
    for (const TestKey* k = TestKeys(); k->szName; ++k)
        if (EngineStrICmp(k->szName, sz) == 0) return k->nCode;
    return 0;
}

inline const char* TestKeyName(unsigned int n) {
    for (const TestKey* k = TestKeys(); k->szName; ++k)
        if (k->nCode == n) return k->szName;
    return nullptr;
}

// Installs the test table for the length of a test.
class KeyNamesScope {
public:
    KeyNamesScope() { CConfig::StaticSetKeyNames(&TestKeyCode, &TestKeyName); }
    ~KeyNamesScope() { CConfig::StaticSetKeyNames(nullptr, nullptr); }
};

inline std::string ExportString(const CConfig& c) {
    CTArray<char> a;
    if (!c.ExportText(a)) return "<failed>";
    return std::string(a.GetData() ? a.GetData() : "", static_cast<size_t>(a.GetCount()));
}

inline void Import(CConfig& c, const std::string& text, CTextOutDevice* pOut = nullptr) {
    c.ImportMemory(text.data(), text.size(), pOut);
}
