// CSound: a sound file loaded as a resource ("Data/Sounds/.../*.ogg"). It owns
// a CWaveform that holds the compressed file; the sound device decodes it
// through CWaveform's static Convert* operations when it plays it. Streams
// that decode a sound over time hold a reference on it, so its data stays
// loaded while a decoder handle points into it.
#pragma once

#include "engine/core/Resource.h"
#include "engine/media/Waveform.h"

class CSound : public CResource {
    ENGINE_DECLARE_CLASS(CSound)

public:
    CSound();
    ~CSound() override;

    // The waveform (owned by the sound); null when not loaded.
    CWaveform* GetWaveform() { return m_pWaveform; }
    CWaveform::FORMAT GetFormat() const { return m_nFormat; }

    // Loads the sound from a memory image (copied) instead of a file, for
    // objects made with StaticConstructObject. Returns 1 on success.
    int InitFromMemory(const void* pData, unsigned nSize);

protected:
    // Loads szFileName through pFS; pParam is not used. 1 on success.
    int Init(CFileSystem* pFS, const char* szFileName, void* pParam) override;
    void Exit() override;

    CWaveform* m_pWaveform;
    CWaveform::FORMAT m_nFormat;
};
