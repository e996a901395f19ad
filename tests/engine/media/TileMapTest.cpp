#include <gtest/gtest.h>

#include <string>

#include "engine/media/TileMap.h"

namespace {

CTileMap* Load(const std::string& text) {
    CTileMap* p = static_cast<CTileMap*>(CObject::StaticConstructObject(CTileMap::StaticGetClass()));
    if (p->InitFromMemory(text.data(), text.size())) return p;
    p->Release();
    return nullptr;
}

}  // namespace

TEST(TileMap, LoadsGrid) {
    // Mixed-case keywords, surplus entries ignored, other tokens skipped.
    CTileMap* p = Load(
        "TileMap track 3 2 {\r\n  note IdList {\r\n"
        "    ID a 0 id b 1 Id c 2 junk id d -1 id e 4 id f 5 id g 6 id\r\n"
        "  }\r\n}\r\n");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(3u, p->GetWidth());
    EXPECT_EQ(2u, p->GetHeight());
    EXPECT_EQ(0, p->GetTileID(0, 0));
    EXPECT_EQ(2, p->GetTileID(2, 0));
    EXPECT_EQ(-1, p->GetTileID(0, 1));
    EXPECT_EQ(5, p->GetTileID(2, 1));
    p->Release();
}

TEST(TileMap, ShortAndRepeatedLists) {
    // Cells the list leaves out are holes; a second list starts over.
    CTileMap* p = Load("tilemap t 2 2 { idlist { id x 7 id x 8 id x 9 id x 10 } idlist { id x 3 } }");
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(3, p->GetTileID(0, 0));
    EXPECT_EQ(-1, p->GetTileID(1, 0));
    EXPECT_EQ(-1, p->GetTileID(1, 1));
    p->Release();

    // A map without cells loads as 0 x 0, whatever the other side says.
    CTileMap* empty = Load("tilemap t 0 2000000000 { idlist { id x 1 } }");
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, empty->GetWidth());
    EXPECT_EQ(0u, empty->GetHeight());
    empty->Release();
}

TEST(TileMap, MalformedFilesFail) {
    const char* bad[] = {
        "tilemaps t 1 1 { idlist { id x 1 } }",
        "tilemap t 1",
        "tilemap t 1 1",
        "tilemap t 1 1 { }",                         // no idlist
        "tilemap t 1 1 { idlist }",                  // no id block
        "tilemap t 2 1 { idlist { id x 1 id 2 } }",  // id with one token
        "tilemap t -1 4 { idlist { } }",
        "tilemap t 65536 65536 { idlist { } }",      // 2^32 cells
        "tilemap t 4294967297 1 { idlist { } }",     // saturates, still too big
        "tilemap t 3000 3000 { idlist { } }",        // past the cell limit
    };
    for (const char* t : bad) {
        CTileMap* p = Load(t);
        EXPECT_EQ(nullptr, p) << t;
        if (p) p->Release();
    }
}
