// TGA pictures from arbitrary bytes: each either loads, with a pixel buffer
// of exactly width x height pixels, or fails; never a crash, a hang or an
// allocation the bytes cannot back. The first byte picks the wanted format.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/media/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (4u << 20)) return 0;
    CBitmap::FORMAT eWanted = static_cast<CBitmap::FORMAT>(data[0] % 8);
    CBitmap b;
    CBitmap::FORMAT f = b.InitFromMemory(data + 1, size - 1, eWanted);
    if (f == CBitmap::FORMAT_UNKNOWN) return 0;
    if (eWanted != CBitmap::FORMAT_UNKNOWN && f != eWanted) __builtin_trap();
    if (!b.GetPixels() || b.GetWidth() == 0 || b.GetHeight() == 0) __builtin_trap();
    // Reads every pixel: a short buffer shows up under AddressSanitizer.
    std::vector<uint8_t> out(static_cast<size_t>(b.GetWidth()) * b.GetHeight() * 4);
    CBitmap::StaticConvert(out.data(), 0, CBitmap::FORMAT_A8R8G8B8, b.GetPixels(), b.GetPalette(), 0, f,
                           b.GetWidth(), b.GetHeight());
    return 0;
}
