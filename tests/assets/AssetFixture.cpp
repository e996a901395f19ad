/*
 * Reads archive files and single configuration numbers for the asset tests through the shared
 * ms_pFS, which must be set before either helper runs.
 */
#include "tests/assets/AssetFixture.h"

#include <sstream>

#include "engine/core/TArray.h"

CFileSystem* AssetTest::ms_pFS = nullptr;

std::string AssetTest::Read(const std::string& name) {
    CTArray<unsigned char> data;
    if (!ms_pFS->ReadWholeFile(name.c_str(), CFileSystem::FLAG_ARCHIVES, data, 64u << 20)) return std::string();
    if (data.GetCount() == 0) return std::string();
    return std::string(reinterpret_cast<const char*>(data.GetData()), static_cast<size_t>(data.GetCount()));
}

double AssetTest::ConfigValue(const std::string& file, const std::string& key, double def) {
    std::istringstream in(Read(file));
    std::string line;
    double v = def;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string set, k;
        double x;
        // The last match wins: "set a 5" followed by "set a 7" gives 7. Lines whose third word is
        // no number are skipped.
        if (ls >> set >> k >> x && set == "set" && k == key) v = x;
    }
    return v;
}
