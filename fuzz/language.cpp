// Language tables from arbitrary text: load or fail; a failed load leaves no
// texts, and a loaded table answers lookups of keys taken from the input.
#include "engine/ui/Language.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CLanguage* p = static_cast<CLanguage*>(CObject::StaticConstructObject(CLanguage::StaticGetClass()));
    const char* sz = reinterpret_cast<const char*>(data);
    int bLoaded = p->InitFromMemory(sz, static_cast<unsigned>(size));
    // Every word of the first line is tried as a key.
    char szKey[64];
    size_t n = 0;
    for (size_t i = 0; i <= size && i < 512; ++i) {
        char c = i < size ? sz[i] : ' ';
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0 || n + 1 == sizeof szKey) {
            szKey[n] = 0;
            const char* t = p->FindTextA(szKey);
            if (t && !bLoaded) __builtin_trap();
            if (t) (void)strlen(t);
            n = 0;
            if (c == '\n') break;
        } else {
            szKey[n++] = c;
        }
    }
    p->Release();
    return 0;
}
