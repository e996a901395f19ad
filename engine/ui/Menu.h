// CMenu: a ".mnu" menu script loaded into a tree of items, plus the navigation
// state (the submenu shown and each submenu's selection). It does not draw:
// the game draws the current submenu's children and calls the Select*, Enter
// and Back operations from its key handling. The state lives in the shared
// resource, so every user of one menu file sees the same current submenu.
//
// Script form: menu <name> { item <name> <number>  menu <name> { ... } ... };
// only the first top-level "menu" counts. Keywords ignore case, names do not.
// An entry with children is a submenu, one without is an item. Entering an
// item with a number n >= 0 hands it to the game; -n goes back n levels.
#pragma once

#include "engine/core/Resource.h"
#include "engine/core/TArray.h"

class CScript;

class CMenu : public CResource {
    ENGINE_DECLARE_CLASS(CMenu)

public:
    // Submenus nested deeper than this fail the load (keeps hostile scripts
    // from exhausting the stack).
    enum { MAX_DEPTH = 64 };

    struct Item {
        Item();
        ~Item();  // deletes the children

        char* szName;               // heap copy
        int nValue;                 // the item's number; 0 for a menu
        Item* pParent;              // enclosing menu; null for the root
        CTArray<Item*> apChildren;  // owned, in file order
        int nSelected;              // selected child; -1 for an item
    };

    CMenu();
    ~CMenu() override;

    // Makes the first descendant of the root (depth first, file order) with
    // exactly that name and at least one child current. 1 when found.
    int SetCurrentSubMenu(const char* szName);
    // The submenu shown, or null when nothing is loaded.
    Item* GetCurrentSubMenu() { return m_pCurrent; }
    Item* GetRoot() { return m_pRoot; }

    // Move the current submenu's selection, wrapping at both ends.
    void SelectNextItem();
    void SelectPrevItem();
    // Enters a submenu or goes back for negative numbers (result null), or
    // returns the selected item for the game to act on (number >= 0). Null
    // when there is no current submenu or it has no entries.
    const Item* EnterSelectedItem();
    // Makes the current submenu's parent current, if it has one.
    void Back();

    // Loads a menu from text in memory (not NUL-terminated, copied) instead
    // of a file, for objects made with StaticConstructObject. 1 on success.
    int InitFromMemory(const char* pText, unsigned nSize);

protected:
    // Loads szFileName through pFS; pParam is not used. 1 on success.
    int Init(CFileSystem* pFS, const char* szFileName, void* pParam) override;
    // Deletes the tree.
    void Exit() override;

    Item* m_pRoot;
    Item* m_pCurrent;

private:
    int Load(CScript* pScript);
};
