// CTileMap: a grid of tile ids read from a .tlm text file. Each id is a frame
// number of the sprite the render device draws the map with; a negative id is
// an empty cell. Cells the file does not list are empty (-1).
//
//   tilemap <name> <width> <height> {
//       idlist { id <skipped> <tile id> ... }
//   }
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Resource.h"

class CScript;

class CTileMap : public CResource {
    ENGINE_DECLARE_CLASS(CTileMap)

public:
    // Largest map (width x height) a file may ask for.
    enum : uint32_t { TILEMAP_MAX_CELLS = 1u << 22 };

    CTileMap();
    ~CTileMap() override;

    unsigned GetWidth() const { return m_nWidth; }
    unsigned GetHeight() const { return m_nHeight; }
    // The id at column x, row y. No range check: keep x < width, y < height.
    int GetTileID(unsigned x, unsigned y) const { return m_pnIDs[y * m_nWidth + x]; }

    // Parses .tlm text held in memory. 1 on success.
    int InitFromMemory(const char* pText, size_t nLength);
    // A tile map from .tlm text, entered in the resource cache under szName.
    static CTileMap* StaticCreateFromMemory(const char* szName, const char* pText, size_t nLength);

protected:
    int Init(CFileSystem* pFS, const char* szFileName, void* pParam) override;
    void Exit() override;
    int Parse(CScript* pScript);

    unsigned m_nWidth;
    unsigned m_nHeight;
    int32_t* m_pnIDs;
};
