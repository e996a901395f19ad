// SDL text input (UTF-8 from the keyboard layout, the input method or an
// input script) converted to the data's Windows-1252 code page.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/devices/sdl/InputDeviceSDL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    char* sz = static_cast<char*>(malloc(nSize + 1));
    if (!sz) return 0;
    memcpy(sz, pData, nSize);
    sz[nSize] = 0;
    unsigned char out[64];
    int n = CInputDeviceSDL::StaticUTF8ToCP1252(sz, out, int(sizeof out));
    if (n < 0 || n > int(sizeof out)) abort();
    for (int i = 0; i < n; ++i) {
        char back[4];
        // Every byte produced is a printable character of the code page.
        if (out[i] < 32 || CInputDeviceSDL::StaticCP1252ToUTF8(out[i], back) == 0) abort();
    }
    free(sz);
    return 0;
}
