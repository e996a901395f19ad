// Score server pages from arbitrary bytes: the upload dialog's HTML view
// lays them out or refuses them, and survives hover, clicks and scrolling.
#include <cstddef>
#include <cstdint>

#include "game/upload/HtmlView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CHtmlView v;
    v.SetOrigin("https://scores.example");
    const char* p = reinterpret_cast<const char*>(data);
    int bShown = v.SetPage(p, size, 477, nullptr);
    if (!bShown && !v.GetOps().empty()) __builtin_trap();
    if (v.GetOps().size() > CHtmlView::MAX_OPS || v.GetPageHeight() > CHtmlView::MAX_HEIGHT) __builtin_trap();
    for (int i = 0; i < 4; ++i) {
        v.OnMouseMove(20 + 90 * i, 10 + 40 * i);
        v.OnClick(20 + 90 * i, 10 + 40 * i);
        v.OnWheel(-120, 213);
    }
    if (v.GetScroll() < 0 || v.GetScroll() > v.GetPageHeight()) __builtin_trap();
    return 0;
}
