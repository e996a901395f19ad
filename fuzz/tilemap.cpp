// Tile maps from arbitrary bytes: load or fail; a loaded map can be read at
// every cell.
#include <cstddef>
#include <cstdint>

#include "engine/media/TileMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CTileMap* p = static_cast<CTileMap*>(CObject::StaticConstructObject(CTileMap::StaticGetClass()));
    if (p->InitFromMemory(reinterpret_cast<const char*>(data), size)) {
        int64_t sum = 0;
        for (unsigned y = 0; y < p->GetHeight(); ++y)
            for (unsigned x = 0; x < p->GetWidth(); ++x) sum += p->GetTileID(x, y);
        // Keeps the reads from being optimised away.
        if (sum == INT64_MIN) __builtin_trap();
    }
    p->Release();
    return 0;
}
