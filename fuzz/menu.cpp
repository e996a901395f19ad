// Menu scripts from arbitrary text: load or fail without exhausting the stack,
// then drive the navigation with the input's bytes as key presses; the
// current submenu always belongs to the tree and its selection stays inside it.
#include "engine/ui/Menu.h"

#include <cstddef>
#include <cstdint>

namespace {

bool InTree(const CMenu::Item* pRoot, const CMenu::Item* p) {
    for (int nDepth = 0; p && nDepth <= CMenu::MAX_DEPTH; p = p->pParent, ++nDepth) {
        if (p == pRoot) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CMenu* m = static_cast<CMenu*>(CObject::StaticConstructObject(CMenu::StaticGetClass()));
    if (m->InitFromMemory(reinterpret_cast<const char*>(data), static_cast<unsigned>(size))) {
        for (size_t i = 0; i < size && i < 256; ++i) {
            switch (data[i] % 5) {
                case 0:
                    m->SelectNextItem();
                    break;
                case 1:
                    m->SelectPrevItem();
                    break;
                case 2:
                    m->EnterSelectedItem();
                    break;
                case 3:
                    m->Back();
                    break;
                case 4:
                    m->SetCurrentSubMenu("sports");
                    break;
            }
            CMenu::Item* c = m->GetCurrentSubMenu();
            if (!c || !InTree(m->GetRoot(), c)) __builtin_trap();
            int n = c->apChildren.GetCount();
            if (n > 0 && (c->nSelected < 0 || c->nSelected >= n)) __builtin_trap();
        }
    } else if (m->GetCurrentSubMenu() || m->GetRoot()) {
        __builtin_trap();
    }
    m->Release();
    return 0;
}
