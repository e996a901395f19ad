#include "game/shell/UploadHook.h"

#include "engine/core/TextOutDevice.h"
#include "game/shell/Kelvadon.h"

// Weak, so that the upload subsystem's own definition replaces it at link.
__attribute__((weak)) int GameRunUploadDialog(CKelvadon* pGame) {
    if (pGame && pGame->GetLog())
        pGame->GetLog()->Log(CTextOutDevice::LEVEL_WARNING, "Score upload is not available in this build.\n");
    return 0;
}
