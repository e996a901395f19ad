/*
 * Loads menu scripts into a tree of items and walks it the way a player would. The parser builds
 * the tree once; after that only the current submenu and the selection stored in each menu change.
 * Entering an item either moves within the tree and returns null, or returns the item for the
 * caller to act on. Most tests share the script kMain, so a change to its entries shifts the
 * indices they rely on.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Menu.h"
#include "tests/engine/ui/ArchiveDir.h"

namespace {

struct Menu {
    explicit Menu(const std::string& s)
        : p(static_cast<CMenu*>(CObject::StaticConstructObject(CMenu::StaticGetClass()))) {
        nResult = p->InitFromMemory(s.data(), static_cast<unsigned>(s.size()));
    }
    ~Menu() { p->Release(); }
    const char* Current() { return p->GetCurrentSubMenu() ? p->GetCurrentSubMenu()->szName : nullptr; }
    // Needs a loaded tree: without a current submenu this dereferences null, whereas Current
    // returns null.
    int Selected() { return p->GetCurrentSubMenu()->nSelected; }
    CMenu* p;
    int nResult;
};

// Mixes in what the parser has to cope with: words before the first menu, keywords in other case,
// an unknown word pair, an empty menu, a nested menu named like the root, a number with trailing
// characters and a second top-level menu.
const char* const kMain =
    "// the main menu\r\n"
    "ignored item words menu menu_main {\r\n"
    "  item start 0\r\n"
    "  MENU modes {\r\n"
    "    Item training 3\r\n"
    "    menu sports {\r\n"
    "      item sprint 12\r\n"
    "      item back -1\r\n"
    "      item top -2\r\n"
    "    }\r\n"
    "    item back -1\r\n"
    "  }\r\n"
    "  colour blue\r\n"
    "  menu empty { }\r\n"
    "  menu menu_main { item inner 7 }\r\n"
    "  item quit  +42x\r\n"
    "}\r\n"
    "menu second { item other 1 }\r\n";

}  // namespace

TEST(Menu, LoadsTheTreeOfTheFirstTopLevelMenu) {
    Menu m(kMain);
    ASSERT_EQ(1, m.nResult);
    CMenu::Item* r = m.p->GetRoot();
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(r, m.p->GetCurrentSubMenu());
    EXPECT_STREQ("menu_main", r->szName);
    EXPECT_EQ(nullptr, r->pParent);
    EXPECT_EQ(0, r->nSelected);
    ASSERT_EQ(5, r->apChildren.GetCount());

    // Menus start with selection 0, even without entries, while plain items carry -1. The value
    // +42x is read as 42, stopping at the first character that is no digit, and the line "colour
    // blue" adds no child.
    struct {
        const char* szName;
        int nValue;
        int nChildren;
        int nSelected;
    } want[] = {
        {"start", 0, 0, -1}, {"modes", 0, 3, 0}, {"empty", 0, 0, 0}, {"menu_main", 0, 1, 0}, {"quit", 42, 0, -1}};
    for (int i = 0; i < 5; ++i) {
        CMenu::Item* c = r->apChildren[i];
        EXPECT_STREQ(want[i].szName, c->szName);
        EXPECT_EQ(want[i].nValue, c->nValue) << c->szName;
        EXPECT_EQ(want[i].nChildren, c->apChildren.GetCount()) << c->szName;
        EXPECT_EQ(want[i].nSelected, c->nSelected) << c->szName;
        EXPECT_EQ(r, c->pParent);
    }
    // Index 1 of the root is modes, and index 1 of that is sports.
    CMenu::Item* sports = r->apChildren[1]->apChildren[1];
    EXPECT_STREQ("sports", sports->szName);
    EXPECT_EQ(r->apChildren[1], sports->pParent);
    EXPECT_EQ(-2, sports->apChildren[2]->nValue);
    // The second top-level menu is not part of the tree.
    EXPECT_EQ(0, m.p->SetCurrentSubMenu("second"));
}

TEST(Menu, NavigationWrapsEntersAndGoesBack) {
    Menu m(kMain);
    ASSERT_EQ(1, m.nResult);
    // Wrap at both ends of the root's five entries.
    m.p->SelectPrevItem();
    EXPECT_EQ(4, m.Selected());
    m.p->SelectNextItem();
    EXPECT_EQ(0, m.Selected());
    const CMenu::Item* p = m.p->EnterSelectedItem();
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("start", p->szName);
    EXPECT_STREQ("menu_main", m.Current());

    // An empty menu is an item of value 0 for the game.
    m.p->SelectNextItem();
    // Two steps from start, over modes, to empty at index 2.
    m.p->SelectNextItem();
    p = m.p->EnterSelectedItem();
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("empty", p->szName);

    // Into modes, then sports; the selection of a menu entered starts at 0.
    m.p->SelectPrevItem();
    // Null means that the move was handled inside the menu; an item comes back only when the
    // caller has to act on it.
    EXPECT_EQ(nullptr, m.p->EnterSelectedItem());
    EXPECT_STREQ("modes", m.Current());
    m.p->SelectNextItem();
    m.p->SelectNextItem();
    // Leaves modes with selection 2. The root still has modes selected, so entering again leads
    // back there, and the selection starts at 0 instead of 2.
    m.p->Back();
    EXPECT_EQ(nullptr, m.p->EnterSelectedItem());
    EXPECT_STREQ("modes", m.Current());
    EXPECT_EQ(0, m.Selected());
    m.p->SelectNextItem();
    EXPECT_EQ(nullptr, m.p->EnterSelectedItem());
    EXPECT_STREQ("sports", m.Current());

    // -1 goes up one level.
    m.p->SelectNextItem();
    // Selection 1 in sports is the item with value -1, so it navigates and is not handed to the
    // caller.
    EXPECT_EQ(nullptr, m.p->EnterSelectedItem());
    EXPECT_STREQ("modes", m.Current());
    // -2 from sports goes up two levels. SetCurrentSubMenu keeps the
    // selection the submenu had (1, from the -1 entered above).
    EXPECT_EQ(1, m.p->SetCurrentSubMenu("sports"));
    EXPECT_EQ(1, m.Selected());
    m.p->SelectNextItem();
    EXPECT_EQ(2, m.Selected());
    // The item with value -2 climbs from sports over modes to the root.
    EXPECT_EQ(nullptr, m.p->EnterSelectedItem());
    EXPECT_STREQ("menu_main", m.Current());
    EXPECT_EQ(nullptr, m.p->GetCurrentSubMenu()->pParent);
    // Already at the root, so Back has nowhere to go and changes nothing.
    m.p->Back();
    EXPECT_STREQ("menu_main", m.Current());
}

TEST(Menu, GoingBackStopsAtTheRoot) {
    // Values far beyond the depth of the tree must end at the root. -2147483648 is the edge case,
    // since its negation does not fit an int.
    Menu m("menu root { menu sub { item up -1000 item min -2147483648 } }");
    ASSERT_EQ(1, m.nResult);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(1, m.p->SetCurrentSubMenu("sub"));
        // The first pass enters item 0. The second finds the selection still at 0, because
        // SetCurrentSubMenu keeps it, and steps once to item 1.
        for (int k = 0; k < i; ++k) m.p->SelectNextItem();
        EXPECT_EQ(nullptr, m.p->EnterSelectedItem());
        EXPECT_STREQ("root", m.Current());
    }
}

TEST(Menu, SetCurrentSubMenuSearchesDescendantsWithChildren) {
    Menu m(kMain);
    ASSERT_EQ(1, m.nResult);
    // "menu_main" is both the root's name and a descendant's: the descendant wins.
    ASSERT_EQ(1, m.p->SetCurrentSubMenu("menu_main"));
    EXPECT_NE(m.p->GetRoot(), m.p->GetCurrentSubMenu());
    EXPECT_EQ(m.p->GetRoot(), m.p->GetCurrentSubMenu()->pParent);

    // Names match by exact case, and only menus with children count: empty has none and start is a
    // plain item. A null name is refused.
    struct {
        const char* szName;
        int nResult;
    } cases[] = {{"sports", 1}, {"Sports", 0}, {"empty", 0}, {"start", 0}, {"missing", 0}, {nullptr, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(c.nResult, m.p->SetCurrentSubMenu(c.szName)) << (c.szName ? c.szName : "null");

    Menu root("menu alone { item a 1 }");
    ASSERT_EQ(1, root.nResult);
    // The search covers the descendants of the root and not the root itself.
    EXPECT_EQ(0, root.p->SetCurrentSubMenu("alone"));
}

TEST(Menu, BadScriptsFailTheLoad) {
    // 10000 levels must fail cleanly and not exhaust the stack, while exactly MAX_DEPTH levels are
    // still accepted.
    std::string deep;
    for (int i = 0; i < 10000; ++i) deep += "menu m {\r\n";
    deep += "item x 1";
    for (int i = 0; i < 10000; ++i) deep += "}";
    std::string ok;
    for (int i = 0; i < CMenu::MAX_DEPTH; ++i) ok += "menu m { ";
    ok += "item x 1";
    for (int i = 0; i < CMenu::MAX_DEPTH; ++i) ok += " }";

    struct {
        std::string sz;
        int nResult;
    } cases[] = {
        {"", 0},
        {"item a 1", 0},
        {"menu", 0},
        {"menu main", 0},
        {"menu main { menu sub }", 0},
        {"menu main { menu }", 0},
        {"menu main { item }", 0},
        {"menu main { item a }", 0},
        {"menu main { item a 1", 0},
        {deep, 0},
        {ok, 1},
        {"menu main {}", 1},
    };
    for (const auto& c : cases) {
        Menu m(c.sz);
        // Only the first 40 characters are printed, as the deep script would flood the log.
        EXPECT_EQ(c.nResult, m.nResult) << c.sz.substr(0, 40);
        // After a failed load no partly built tree may be left to navigate.
        if (!c.nResult) {
            EXPECT_EQ(nullptr, m.p->GetCurrentSubMenu());
        }
    }
}

TEST(Menu, NavigationWithoutATreeOrEntriesDoesNothing) {
    // An empty script fails to load, so each call below runs without a current submenu.
    Menu none("");
    ASSERT_EQ(0, none.nResult);
    none.p->SelectNextItem();
    none.p->SelectPrevItem();
    none.p->Back();
    EXPECT_EQ(nullptr, none.p->EnterSelectedItem());
    EXPECT_EQ(0, none.p->SetCurrentSubMenu("x"));

    Menu empty("menu main {}");
    ASSERT_EQ(1, empty.nResult);
    // With no entries there is nothing to wrap to: the selection has to stay 0 and not become -1
    // or a division by the count of zero.
    empty.p->SelectPrevItem();
    empty.p->SelectNextItem();
    EXPECT_EQ(0, empty.Selected());
    EXPECT_EQ(nullptr, empty.p->EnterSelectedItem());
}

TEST(Menu, LoadsThroughTheFileSystem) {
    ArchiveDir dir;
    dir.Add("Data/Scripts/main.mnu", "menu main {\r\n item play 1\r\n}\r\n");
    ASSERT_TRUE(dir.Mount());
    CMenu* p = static_cast<CMenu*>(
        CResource::StaticConstructResource(CMenu::StaticGetClass(), &dir.fs, "Data/Scripts/main.mnu", nullptr));
    ASSERT_NE(nullptr, p);
    EXPECT_STREQ("main", p->GetCurrentSubMenu()->szName);
    p->Release();
    EXPECT_EQ(nullptr,
              CResource::StaticConstructResource(CMenu::StaticGetClass(), &dir.fs, "Data/Scripts/x.mnu", nullptr));
    EXPECT_EQ(CMenu::StaticGetClass(), CClass::StaticFindClass("CMenu"));
}

TEST(Menu, LongMenusKeepEveryEntryInOrder) {
    std::string s = "menu big {";
    // Name and value both carry the index, so a lost or swapped entry shows up in the spot checks
    // below.
    for (int i = 0; i < 200000; ++i) s += " item i" + std::to_string(i) + " " + std::to_string(i);
    s += " }";
    Menu m(s);
    ASSERT_EQ(1, m.nResult);
    CMenu::Item* r = m.p->GetRoot();
    ASSERT_EQ(200000, r->apChildren.GetCount());
    EXPECT_STREQ("i199999", r->apChildren[199999]->szName);
    EXPECT_EQ(123456, r->apChildren[123456]->nValue);
    // One step back from 0 wraps to the last index, 199999.
    m.p->SelectPrevItem();
    EXPECT_EQ(199999, m.Selected());
}
