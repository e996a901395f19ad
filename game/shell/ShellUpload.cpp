// The shell's side of the score upload: command 202 of the results screen
// opens the upload dialog, created by class name like the contests; while it
// is open it takes the update steps and is drawn over the results screen, and
// the menu music pauses. Closing it restarts the music and goes back to the
// main menu.
#include "engine/core/Class.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/RenderDevice.h"
#include "engine/devices/SoundDevice.h"
#include "engine/ui/Wnd.h"
#include "game/shell/Kelvadon.h"
#include "game/upload/UploadDialog.h"

void CKelvadon::OpenUploadDialog() {
    CClass* pClass = CClass::StaticFindClass("CUploadDialog");
    // IsA is true for derived classes only.
    int bDialog = pClass && (pClass == CUploadDialog::StaticGetClass() || pClass->IsA(CUploadDialog::StaticGetClass()));
    CUploadDialog* p = bDialog
                           ? static_cast<CUploadDialog*>(CObject::StaticConstructObject(pClass))
                           : nullptr;
    if (!p || !p->Open(this)) {
        if (m_pLog) m_pLog->Log(CTextOutDevice::LEVEL_WARNING, "Score upload is not available in this build.\n");
        delete p;
        GoToMainScreen("0");
        return;
    }
    // Paused, not rewound: the tune goes on where it was afterwards.
    if (m_pSoundDevice && m_pMusicStream) m_pSoundDevice->StopStream(m_pMusicStream, 0);
    m_pUploadDialog = p;
}

int CKelvadon::StepUploadDialog() {
    if (!m_pUploadDialog) return 0;
    m_pUploadDialog->OnTick(m_pInputDevice);
    if (!m_pUploadDialog->IsOpen()) CloseUploadDialog();
    return 1;
}

void CKelvadon::CloseUploadDialog() {
    if (!m_pUploadDialog) return;
    delete m_pUploadDialog;
    m_pUploadDialog = nullptr;
    if (m_bQuit) return;
    PlayMusic();
    GoToMainScreen("0");
}
