// Script texts from arbitrary bytes: every word and every block, nested to
// any depth, is walked without a crash, a hang or a word that overruns the
// caller's buffer; blocks stay inside the text.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/fs/Script.h"

namespace {

// Walks like a loader: words one by one, and after some words (chosen by the
// word itself) the block they announce, continuing after its closing brace.
void Walk(CScript& s, CScript::Block b, int depth, int* budget) {
    char word[CScript::MAX_TOKEN];
    const char* begin = s.GetText();
    const char* end = begin + s.GetLength();
    while (--*budget > 0) {
        CScript::Block save = b;
        char* t = s.GetNextToken(word, sizeof(word), &b);
        if (t && strlen(word) >= sizeof(word)) __builtin_trap();
        if (!t && b.pCur >= b.pEnd) break;
        if (b.pCur == save.pCur) __builtin_trap();  // no progress
        if (b.pCur > end) __builtin_trap();
        if (t && (word[0] & 1) && depth < 64) {
            CScript::Block inner, from = b;
            if (s.GetNextBlock(&inner, &from)) {
                if (inner.pCur < begin || inner.pEnd > end || inner.pCur > inner.pEnd) __builtin_trap();
                if (from.pCur != inner.pEnd + 1) __builtin_trap();
                Walk(s, inner, depth + 1, budget);
                b.pCur = from.pCur;
            }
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
    int budget = 20000;
    Walk(s, all, 0, &budget);
    return 0;
}
