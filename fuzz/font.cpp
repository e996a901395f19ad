// Font descriptions from arbitrary bytes: load or fail; every glyph of a
// loaded font lies inside its picture.
#include <cstddef>
#include <cstdint>

#include "engine/media/Font.h"
#include "fuzz/MediaFuzzPictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzEnterPictures();
    CFont* p = static_cast<CFont*>(CObject::StaticConstructObject(CFont::StaticGetClass()));
    if (p->InitFromMemory(nullptr, reinterpret_cast<const char*>(data), size)) {
        for (unsigned c = 0; c < 0x10000; c += (c < 256 ? 1 : 97)) {
            CFont::FindChar fc;
            if (!p->FindCharacter(c, &fc)) continue;
            if (!FuzzRectInside(fc.pSurface, fc.rect.left, fc.rect.top, fc.rect.right, fc.rect.bottom))
                __builtin_trap();
        }
    }
    p->Release();
    return 0;
}
