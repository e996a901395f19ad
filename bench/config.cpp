// Configuration lookups: CConfig::GetVarFloat by name over 2,000 variables
// (the way the game reads its tuning values), beside the in-run baseline of
// hashing the same names with StringHashA alone. The lookup allocates
// nothing; the ratio to the baseline shows what the chain walk and the name
// comparison add to the hash. The Time column is ns per lookup.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Config.h"
#include "engine/core/StringHash.h"

namespace {

const int kVars = 2000;

std::vector<std::string> Names() {
    std::vector<std::string> names;
    const char* prefixes[] = {"g_SP_", "g_HR_", "g_JU_", "g_JA_", "g_HA_", "g_RS_", "g_WL_", "r_", "s_"};
    for (int i = 0; i < kVars; ++i) names.push_back(std::string(prefixes[i % 9]) + "Value" + std::to_string(i));
    return names;
}

struct Fixture {
    Fixture() : names(Names()) {
        for (size_t i = 0; i < names.size(); ++i) config.SetVarString(names[i].c_str(), std::to_string(i).c_str(), 0);
        for (const std::string& n : names) ptrs.push_back(n.c_str());
    }
    std::vector<std::string> names;
    std::vector<const char*> ptrs;
    CConfig config;
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_HashOnly(benchmark::State& state) {
    Fixture& f = Shared();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StringHashA(f.ptrs[i]) % CConfig::VAR_BUCKETS);
        if (++i == f.ptrs.size()) i = 0;
    }
    state.counters["time_per_lookup"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HashOnly);

void BM_GetVarFloat(benchmark::State& state) {
    Fixture& f = Shared();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.config.GetVarFloat(f.ptrs[i]));
        if (++i == f.ptrs.size()) i = 0;
    }
    state.counters["time_per_lookup"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetVarFloat);

void BM_GetVarFloatMissing(benchmark::State& state) {
    Fixture& f = Shared();
    std::vector<std::string> missing;
    for (const std::string& n : f.names) missing.push_back(n + "_x");
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.config.GetVarFloat(missing[i].c_str()));
        if (++i == missing.size()) i = 0;
    }
    state.counters["time_per_lookup"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GetVarFloatMissing);

}  // namespace
