// Script texts from arbitrary bytes: every word and every block, nested to
// any depth, is walked without a crash, a hang or a word that overruns the
// caller's buffer; blocks stay inside the text.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/fs/Script.h"

namespace {

void Walk(CScript& s, CScript::Block b, int depth, int* budget) {
    char word[CScript::MAX_TOKEN];
    const char* begin = s.GetText();
    const char* end = begin + s.GetLength();
    while (--*budget > 0) {
        CScript::Block save = b;
        if (s.GetNextToken(word, sizeof(word), &b)) {
            if (strlen(word) >= sizeof(word)) __builtin_trap();
        } else if (b.pCur >= b.pEnd) {
            break;
        }
        if (b.pCur == save.pCur && b.pCur < b.pEnd) __builtin_trap();  // no progress
        CScript::Block inner, from = save;
        if (depth < 64 && s.GetNextBlock(&inner, &from)) {
            if (inner.pCur < begin || inner.pEnd > end || inner.pCur > inner.pEnd) __builtin_trap();
            Walk(s, inner, depth + 1, budget);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CScript s;
    if (!s.InitFromMemory(reinterpret_cast<const char*>(data), static_cast<unsigned>(size))) return 0;
    CScript::Block all;
    s.GetInitialBlock(&all);
    int budget = 100000;
    Walk(s, all, 0, &budget);
    return 0;
}
