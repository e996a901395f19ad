/*
 * Holds one owned CWaveform, filled from a file or from memory; both loaders start with Exit, so a
 * repeated load replaces the old data and a failed one leaves the sound empty with FORMAT_NONE.
 */
#include "engine/media/Sound.h"

#include <new>

ENGINE_IMPLEMENT_CLASS(CSound, CResource)

CSound::CSound() : m_pWaveform(nullptr), m_nFormat(CWaveform::FORMAT_NONE) {}

CSound::~CSound() { Exit(); }

int CSound::Init(CFileSystem* pFS, const char* szFileName, void* pParam) {
    (void)pParam;
    Exit();
    m_pWaveform = new (std::nothrow) CWaveform;
    if (!m_pWaveform) return 0;
    m_nFormat = m_pWaveform->Init(pFS, szFileName);
    if (m_nFormat == CWaveform::FORMAT_NONE) {
        Exit();
        return 0;
    }
    return 1;
}

int CSound::InitFromMemory(const void* pData, unsigned nSize) {
    Exit();
    m_pWaveform = new (std::nothrow) CWaveform;
    if (!m_pWaveform) return 0;
    m_nFormat = m_pWaveform->InitFromMemory(pData, nSize);
    if (m_nFormat == CWaveform::FORMAT_NONE) {
        Exit();
        return 0;
    }
    return 1;
}

void CSound::Exit() {
    // Deleting null does nothing, so Exit may run repeatedly.
    delete m_pWaveform;
    m_pWaveform = nullptr;
    m_nFormat = CWaveform::FORMAT_NONE;
}
