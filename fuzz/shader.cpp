// Shader scripts from arbitrary bytes: must load or fail, never crash or hang.
#include <cstddef>
#include <cstdint>

#include "engine/3d/Shader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CShader s;
    s.InitFromMemory(nullptr, reinterpret_cast<const char*>(data), static_cast<unsigned int>(size));
    for (int p = 0; p < s.GetNumPasses(); ++p)
        for (int st = 0; st < s.GetNumStages(p); ++st) s.GetStage(p, st)->wScrollU.Solve(1.5f);
    return 0;
}
