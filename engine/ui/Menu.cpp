/*
 * Parses a menu script into a tree of items and moves a current pointer through it. Load makes the
 * root and FillMenu fills it recursively; NewEntry links each entry to its parent at once, so
 * deleting the root also frees a half-read tree. The members are set only after the whole menu has
 * been read. Navigation then changes just m_pCurrent and the nSelected of submenus.
 */
#include "engine/ui/Menu.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/NumberUtil.h"
#include "engine/core/StringUtil.h"
#include "engine/fs/Script.h"

ENGINE_IMPLEMENT_CLASS(CMenu, CResource)

namespace {

typedef CMenu::Item Item;

// CTArray grows by a fixed step, which makes a long list of entries cost
// quadratic time; capacity is doubled here so a hostile script with millions
// of items loads in linear time.
int AppendChild(Item* pParent, Item* p) {
    // A full array of 8 reserves 16 and a full one of 16 reserves 32, before the entry is
    // appended.
    CTArray<Item*>& a = pParent->apChildren;
    int nCap = a.GetCapacity();
    if (a.GetCount() == nCap && nCap < INT_MAX / 2 && !a.Reserve(nCap < 8 ? 8 : nCap * 2)) return -1;
    return a.Append(p);
}

Item* NewEntry(const char* szName, int nValue, Item* pParent) {
    Item* p = new (std::nothrow) Item;
    if (!p) return nullptr;
    p->szName = EngineStrDup(szName);
    p->nValue = nValue;
    p->pParent = pParent;
    // Linking comes last, so an entry whose name could not be copied is deleted before the parent
    // points to it.
    if (!p->szName || (pParent && AppendChild(pParent, p) < 0)) {
        delete p;
        return nullptr;
    }
    return p;
}

// Reads the entries of one menu block into pMenu. Recursion is bounded by
// CMenu::MAX_DEPTH; szBuf is one shared token buffer of CScript::MAX_TOKEN.
int FillMenu(CScript* pScript, Item* pMenu, CScript::Block* pBlock, int nDepth, char* szBuf) {
    const unsigned nBuf = CScript::MAX_TOKEN;
    // Words other than "menu" and "item" are skipped here without failing the load.
    while (pScript->GetNextToken(szBuf, nBuf, pBlock)) {
        if (EngineStrICmp(szBuf, "menu") == 0) {
            if (!pScript->GetNextToken(szBuf, nBuf, pBlock)) return 0;
            CScript::Block inner;
            if (!pScript->GetNextBlock(&inner, pBlock)) return 0;
            // The root's block has depth 0, so blocks down to depth 63 are read and one at depth
            // 64 fails the load.
            if (nDepth + 1 >= CMenu::MAX_DEPTH) return 0;
            // The name is copied out of szBuf here, before the recursion overwrites the shared
            // buffer. On failure pSub is not deleted, since it already belongs to pMenu and goes
            // with the root.
            Item* pSub = NewEntry(szBuf, 0, pMenu);
            if (!pSub || !FillMenu(pScript, pSub, &inner, nDepth + 1, szBuf)) return 0;
        } else if (EngineStrICmp(szBuf, "item") == 0) {
            if (!pScript->GetNextToken(szBuf, nBuf, pBlock)) return 0;
            // The number is read into the same buffer, so the name needs its own copy until
            // NewEntry has duplicated it.
            char* szName = EngineStrDup(szBuf);
            if (!szName) return 0;
            if (!pScript->GetNextToken(szBuf, nBuf, pBlock)) {
                free(szName);
                return 0;
            }
            Item* pItem = NewEntry(szName, EngineParseInt(szBuf), pMenu);
            free(szName);
            if (!pItem) return 0;
            pItem->nSelected = -1;
        }
    }
    pMenu->nSelected = 0;
    return 1;
}

// Depth first among the descendants of pMenu, children in file order; only
// entries with children are submenus.
Item* FindSubMenu(Item* pMenu, const char* szName) {
    // A submenu is compared before its own descendants, and those before its next sibling: with
    // "a" holding a submenu "x" and a second "x" after "a", the inner one is found.
    for (int i = 0; i < pMenu->apChildren.GetCount(); ++i) {
        Item* p = pMenu->apChildren[i];
        if (p->apChildren.GetCount() == 0) continue;
        if (strcmp(p->szName, szName) == 0) return p;
        if (Item* pFound = FindSubMenu(p, szName)) return pFound;
    }
    return nullptr;
}

}  // namespace

CMenu::Item::Item() : szName(nullptr), nValue(0), pParent(nullptr), nSelected(0) {}

CMenu::Item::~Item() {
    // Deletes the tree recursively; MAX_DEPTH bounds this recursion as well.
    for (int i = 0; i < apChildren.GetCount(); ++i) delete apChildren[i];
    free(szName);
}

CMenu::CMenu() : m_pRoot(nullptr), m_pCurrent(nullptr) {}

CMenu::~CMenu() { Exit(); }

int CMenu::Init(CFileSystem* pFS, const char* szFileName, void* pParam) {
    (void)pParam;
    Exit();
    CScript script;
    if (!script.Init(pFS, szFileName, CScript::FORMAT_TEXT)) return 0;
    return Load(&script);
}

int CMenu::InitFromMemory(const char* pText, unsigned nSize) {
    Exit();
    CScript script;
    if (!script.InitFromMemory(pText, nSize, CScript::FORMAT_TEXT)) return 0;
    return Load(&script);
}

void CMenu::Exit() {
    delete m_pRoot;
    m_pRoot = nullptr;
    m_pCurrent = nullptr;
}

int CMenu::Load(CScript* pScript) {
    CScript::Block file, block;
    pScript->GetInitialBlock(&file);
    char* szBuf = static_cast<char*>(malloc(CScript::MAX_TOKEN));
    if (!szBuf) return 0;
    int nResult = 0;
    while (pScript->GetNextToken(szBuf, CScript::MAX_TOKEN, &file)) {
        if (EngineStrICmp(szBuf, "menu") != 0) continue;
        if (!pScript->GetNextToken(szBuf, CScript::MAX_TOKEN, &file) || !pScript->GetNextBlock(&block, &file)) break;
        Item* pRoot = NewEntry(szBuf, 0, nullptr);
        if (pRoot && FillMenu(pScript, pRoot, &block, 0, szBuf)) {
            m_pRoot = pRoot;
            m_pCurrent = pRoot;
            nResult = 1;
        } else {
            delete pRoot;
        }
        // The first top-level menu decides the result, so a later one is not tried even when this
        // one failed.
        break;
    }
    free(szBuf);
    return nResult;
}

int CMenu::SetCurrentSubMenu(const char* szName) {
    if (!m_pRoot || !szName) return 0;
    Item* p = FindSubMenu(m_pRoot, szName);
    if (!p) return 0;
    // The submenu keeps the selection it had, whereas EnterSelectedItem starts a submenu at its
    // first entry.
    m_pCurrent = p;
    return 1;
}

void CMenu::SelectNextItem() {
    if (!m_pCurrent) return;
    int nCount = m_pCurrent->apChildren.GetCount();
    // A reference, so the change lands in the submenu itself; with three entries the selection
    // runs 0, 1, 2, 0.
    int& s = m_pCurrent->nSelected;
    if (nCount == 0) return;
    if (s == nCount - 1)
        s = 0;
    else if (s < nCount - 1)
        ++s;
}

void CMenu::SelectPrevItem() {
    if (!m_pCurrent) return;
    int nCount = m_pCurrent->apChildren.GetCount();
    int& s = m_pCurrent->nSelected;
    // An empty menu has nothing to select; wrapping would point before its
    // first entry.
    if (nCount == 0) return;
    if (s == 0)
        s = nCount - 1;
    else if (s > 0)
        --s;
}

const CMenu::Item* CMenu::EnterSelectedItem() {
    if (!m_pCurrent) return nullptr;
    int s = m_pCurrent->nSelected;
    // Also covers an empty menu, where the selection is 0 and the count is 0.
    if (s < 0 || s >= m_pCurrent->apChildren.GetCount()) return nullptr;
    Item* p = m_pCurrent->apChildren[s];
    if (p->apChildren.GetCount() > 0) {
        m_pCurrent = p;
        // Only the entered submenu is reset. Its parent keeps its selection, so after Back the
        // entry just left is still selected.
        p->nSelected = 0;
        return nullptr;
    }
    // Below zero the value counts levels: -2 in a submenu two levels under the root ends at the
    // root, and -5 there stops at the root too.
    if (p->nValue >= 0) return p;
    // Widened so that the most negative number can be negated.
    for (long long n = -static_cast<long long>(p->nValue); n > 0 && m_pCurrent->pParent; --n)
        m_pCurrent = m_pCurrent->pParent;
    return nullptr;
}

void CMenu::Back() {
    if (m_pCurrent && m_pCurrent->pParent) m_pCurrent = m_pCurrent->pParent;
}
