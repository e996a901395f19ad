// Sprite descriptions from arbitrary bytes: load or fail; every frame of a
// loaded sprite names one of its surfaces and lies inside that picture.
#include <cstddef>
#include <cstdint>

#include "engine/media/Sprite.h"
#include "fuzz/MediaFuzzPictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzEnterPictures();
    CSprite* p = static_cast<CSprite*>(CObject::StaticConstructObject(CSprite::StaticGetClass()));
    if (p->InitFromMemory(nullptr, reinterpret_cast<const char*>(data), size)) {
        for (int i = 0; i < p->GetFrameCount(); ++i) {
            const CSprite::Frame* f = p->GetFrame(i);
            if (f->nSurface >= p->GetSurfaceCount()) __builtin_trap();
            if (!FuzzRectInside(p->GetSurface(f->nSurface), f->rect.left, f->rect.top, f->rect.right,
                                f->rect.bottom))
                __builtin_trap();
        }
    }
    p->Release();
    return 0;
}
