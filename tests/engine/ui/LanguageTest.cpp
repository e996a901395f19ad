/*
 * Loads tables of keys and brace-delimited texts and checks what lookups return, including after a
 * failed load. Most tests parse a string directly through Table, which keeps the result code and
 * the object together so that a failed table can still be queried. The last test goes through a
 * mounted archive and the resource cache instead, where a failure yields null and each successful
 * request adds a reference to release.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Language.h"
#include "tests/engine/ui/ArchiveDir.h"

namespace {

// Owns a table loaded from text, outside the resource cache.
struct Table {
    explicit Table(const std::string& s)
        : p(static_cast<CLanguage*>(CObject::StaticConstructObject(CLanguage::StaticGetClass()))) {
        nResult = p->InitFromMemory(s.data(), static_cast<unsigned>(s.size()));
    }
    ~Table() { p->Release(); }
    CLanguage* p;
    int nResult;
};

}  // namespace

TEST(Language, TextsKeepTheirLayoutInsideTheBraces) {
    Table t(
        "// menu texts\r\n"
        "menu_start {\r\n"
        "  Start the\r\n"
        "  contest\r\n"
        "}\r\n"
        "game_score {Score: %i\r\n"
        "   }\r\n"
        "game_empty {}\r\n"
        "game_literal { a (b) {c} // not a comment\r\n"
        "}\r\n"
        "// between entries\r\n"
        "dup {first}\r\n"
        "Dup {other case}\r\n"
        "dup {second}\r\n"
        "Aa {collides}\r\n"
        "BB {with Aa}\r\n"
        "gr\xF6\xDF"
        "e {H\xF6he \xFC"
        "ber}\r\n");
    // White space after the opening brace is dropped, and so is a line break directly before the
    // closing one. In game_score spaces follow the line break, so both stay in the text.
    ASSERT_EQ(1, t.nResult);
    // A repeated key takes its last text. Aa and BB have the same hash under a multiply-by-31
    // scheme (65 * 31 + 97 = 66 * 31 + 66 = 2112), so keys must be told apart by their characters.
    // The literals are split because a hex escape would swallow a following e or b.
    struct {
        const char* szKey;
        const char* szText;
    } cases[] = {
        {"menu_start", "Start the\r\n  contest"},
        {"game_score", "Score: %i\r\n   "},
        {"game_empty", ""},
        {"game_literal", "a (b) {c} // not a comment"},
        {"dup", "second"},
        {"Dup", "other case"},
        {"Aa", "collides"},
        {"BB", "with Aa"},
        {"gr\xF6\xDF"
         "e",
         "H\xF6he \xFC"
         "ber"},  // Windows-1252 bytes above 127
    };
    for (const auto& c : cases) {
        const char* sz = t.p->FindTextA(c.szKey);
        ASSERT_NE(nullptr, sz) << c.szKey;
        EXPECT_STREQ(c.szText, sz) << c.szKey;
    }
    // Lookups respect case, and a mere prefix of a key such as menu_start is no match.
    EXPECT_EQ(nullptr, t.p->FindTextA("DUP"));
    EXPECT_EQ(nullptr, t.p->FindTextA("menu"));
    EXPECT_EQ(nullptr, t.p->FindTextA(nullptr));
}

TEST(Language, BadTablesFailAndLeaveNoTexts) {
    const char* bad[] = {
        "a {one}\r\nb\r\n",           // key without a block
        "a {one}\r\nb {two {x}\r\n",  // unbalanced braces
        "a {one}\r\nb {\r\n",
    };
    for (const char* sz : bad) {
        Table t(sz);
        EXPECT_EQ(0, t.nResult) << sz;
        // The entry a is well formed and precedes the error, yet it must not survive the failed
        // load.
        EXPECT_EQ(nullptr, t.p->FindTextA("a")) << sz;
    }
    // No entries at all is a valid table, unlike a broken one.
    Table empty("");
    EXPECT_EQ(1, empty.nResult);
    EXPECT_EQ(nullptr, empty.p->FindTextA("a"));
}

TEST(Language, LoadsThroughTheFileSystemAndIsShared) {
    ArchiveDir dir;
    dir.Add("Data/Scripts/main.lng", "game_score {Points}\r\n");
    dir.Add("Data/Scripts/bad.lng", "game_score\r\n");
    ASSERT_TRUE(dir.Mount());

    CLanguage* p = static_cast<CLanguage*>(
        CResource::StaticConstructResource(CLanguage::StaticGetClass(), &dir.fs, "Data/Scripts/main.lng", nullptr));
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("Points", p->FindTextA("game_score"));
    CResource* q =
        CResource::StaticConstructResource(CLanguage::StaticGetClass(), &dir.fs, "data/scripts/MAIN.lng", nullptr);
    // The path differs only in case and yields the same object. Both requests took a reference,
    // hence two releases.
    EXPECT_EQ(p, q);
    q->Release();
    p->Release();

    EXPECT_EQ(nullptr, CResource::StaticConstructResource(CLanguage::StaticGetClass(), &dir.fs, "Data/Scripts/bad.lng",
                                                          nullptr));
    EXPECT_EQ(nullptr, CResource::StaticConstructResource(CLanguage::StaticGetClass(), &dir.fs, "Data/Scripts/none.lng",
                                                          nullptr));
    EXPECT_EQ(CLanguage::StaticGetClass(), CClass::StaticFindClass("CLanguage"));
}
