/*
 * Turns a tile-map script into one heap array of ids stored row by row. Both load paths first drop
 * the old grid through Exit, then hand an opened script to Parse, which checks the header's size
 * before it allocates anything. The sizes and the array are set together, because readers compute
 * their index from the width.
 */
#include "engine/media/TileMap.h"

#include <cstdlib>

#include "engine/core/StringUtil.h"
#include "engine/fs/Script.h"
#include "engine/media/MediaUtil.h"

ENGINE_IMPLEMENT_CLASS(CTileMap, CResource)

CTileMap::CTileMap() : m_nWidth(0), m_nHeight(0), m_pnIDs(nullptr) {}

CTileMap::~CTileMap() { Exit(); }

int CTileMap::Init(CFileSystem* pFS, const char* szFileName, void* /*pParam*/) {
    Exit();
    CScript script;
    if (!script.Init(pFS, szFileName)) return 0;
    return Parse(&script);
}

int CTileMap::InitFromMemory(const char* pText, size_t nLength) {
    Exit();
    CScript script;
    if (!CMediaUtil::StaticInitScript(&script, pText, nLength)) return 0;
    return Parse(&script);
}

void CTileMap::Exit() {
    free(m_pnIDs);
    m_pnIDs = nullptr;
    m_nWidth = 0;
    m_nHeight = 0;
}

int CTileMap::Parse(CScript* pScript) {
    char szTok[CScript::MAX_TOKEN];
    CScript::Block all, main;
    pScript->GetInitialBlock(&all);
    if (!pScript->GetNextToken(szTok, sizeof(szTok), &all) || EngineStrICmp(szTok, "tilemap") != 0) return 0;
    // The map's name is read to step over it and is not kept.
    if (!pScript->GetNextToken(szTok, sizeof(szTok), &all)) return 0;
    if (!pScript->GetNextToken(szTok, sizeof(szTok), &all)) return 0;
    const int nWidth = CMediaUtil::StaticParseInt(szTok);
    if (!pScript->GetNextToken(szTok, sizeof(szTok), &all)) return 0;
    const int nHeight = CMediaUtil::StaticParseInt(szTok);
    // This must come before the casts: -1 as uint64_t would be a huge count. Two non-negative ints
    // cannot overflow the 64-bit product. 2048 x 2048 gives 4194304, exactly the limit, and
    // passes; 2049 x 2048 is refused.
    if (nWidth < 0 || nHeight < 0) return 0;
    const uint64_t nCells = static_cast<uint64_t>(nWidth) * static_cast<uint64_t>(nHeight);
    if (nCells > TILEMAP_MAX_CELLS) return 0;
    if (!pScript->GetNextBlock(&main, &all)) return 0;

    int bFound = 0;
    while (pScript->GetNextToken(szTok, sizeof(szTok), &main)) {
        if (EngineStrICmp(szTok, "idlist") != 0) continue;
        // A second list starts over with a fresh array.
        free(m_pnIDs);
        m_pnIDs = nullptr;
        // A zero-cell map keeps a null array and still loads successfully if the list is there.
        if (nCells) {
            m_pnIDs = static_cast<int32_t*>(malloc(static_cast<size_t>(nCells) * sizeof(int32_t)));
            if (!m_pnIDs) return 0;
        }
        // Cells the list leaves out are holes rather than tile 0.
        for (uint64_t i = 0; i < nCells; ++i) m_pnIDs[i] = -1;
        // A map without cells is 0 x 0, so that a caller walking its rows
        // does not loop over two billion empty ones.
        m_nWidth = nCells ? static_cast<unsigned>(nWidth) : 0u;
        m_nHeight = nCells ? static_cast<unsigned>(nHeight) : 0u;
        bFound = 1;

        CScript::Block ids;
        if (!pScript->GetNextBlock(&ids, &main)) return 0;
        uint64_t nStored = 0;
        // The cell count bounds the writes, so surplus entries are left unread.
        while (nStored < nCells && pScript->GetNextToken(szTok, sizeof(szTok), &ids)) {
            if (EngineStrICmp(szTok, "id") != 0) continue;
            if (!pScript->GetNextToken(szTok, sizeof(szTok), &ids)) return 0;
            if (!pScript->GetNextToken(szTok, sizeof(szTok), &ids)) return 0;
            // Entries fill cells in file order. On a 2 x 2 map the third one goes to index 2,
            // which is column 0 of row 1.
            m_pnIDs[nStored++] = CMediaUtil::StaticParseInt(szTok);
        }
    }
    // Still 0 when the block held no idlist, even though the header was valid.
    return bFound;
}

CTileMap* CTileMap::StaticCreateFromMemory(const char* szName, const char* pText, size_t nLength) {
    return StaticCreateNamed<CTileMap>(szName, StaticGetClass(),
                                       [&](CTileMap* p) { return p->InitFromMemory(pText, nLength); });
}
