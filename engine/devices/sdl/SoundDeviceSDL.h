// CSoundDeviceSDL: the sound device on one SDL audio device (16-bit stereo
// at the rate given to Init, 44100 Hz for the game) and our own mixer
// (Mixer.h). Each channel owns one mixer buffer: an effect channel holds one
// whole decoded sound, a stream channel a ring of two seconds of output-rate
// bytes (352800 at 44100 Hz) in the music's own format, refilled a half at a
// time by the channel's refill thread when playback wraps to the start or
// crosses the middle. Both halves are primed before the first play, so music
// starts without a gap.
//
// When no audio device can be opened the device falls back to SDL's dummy
// driver and writes a warning: the game runs on, silently.
//
// Threads: the public operations run on the main thread; the SDL audio
// thread runs the mixer; each playing stream has its refill thread (see
// SoundDevice.h for how they keep apart).
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "engine/core/TArray.h"
#include "engine/devices/SoundDevice.h"
#include "engine/devices/sdl/Mixer.h"

class CSoundDeviceSDL : public CSoundDevice {
    ENGINE_DECLARE_CLASS(CSoundDeviceSDL)

public:
    struct Channel {
        CMixer::Buffer* pBuffer;  // null until first use
        int64_t nCacheID;         // CResource cache id of the sound held
        uint32_t nStarted;        // millisecond tick of the last start or pre-cache
        int bStream;
        Stream* pStream;          // bound stream, or null
        CMixer::Notify Notify;    // start, half, stop (streams)
        std::thread Thread;       // refill thread while a stream plays
        unsigned nRingSize;       // bytes in a stream ring
        unsigned nBlockAlign;     // bytes per frame of the buffer's data
        int nEnding;              // 0; 1 once a non-looping stream ran out; 2 while its tail plays
        // -1 none, 1 first half refilled last, 0 second half, 2 stop seen;
        // written by the refill thread when a refill is complete.
        std::atomic<int> nFillState;
        CSoundDeviceSDL* pDevice;
    };

    CSoundDeviceSDL();
    ~CSoundDeviceSDL() override;

    int Init(HWND hWnd, unsigned nFrequency, unsigned nChannels) override;
    void Exit() override;
    int PreCacheSound(int nChannel, CSound* pSound) override;
    int PlaySoundA(int nChannel, CSound* pSound, unsigned nFlags) override;
    int StopSound(int nChannel, int nUnused) override;
    int SetFrequency(int nChannel, int nValue) override;
    int SetPan(int nChannel, int nValue) override;
    int SetVolume(int nChannel, int nValue) override;
    int IsPlaying(int nChannel) override;
    int IsPlaying(CSound* pSound) override;
    Stream* OpenStream(CSound* pSound, unsigned nFlags) override;
    int CloseStream(Stream* pStream) override;
    int PlayStream(int nChannel, Stream* pStream, unsigned nFlags) override;
    int StopStream(Stream* pStream, int bRewind) override;
    void OnCmdSoundinfo(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut) override;

    int GetChannelCount() const { return m_aChannels.GetCount(); }
    // The channel handed out last, or -1.
    int GetLastChannel() const { return m_nLastChannel; }
    // 1 when a stream channel, 0 for an effect or empty channel, -1 out of range.
    int IsStreamChannel(int nChannel) const;
    // The channel's fill state (see Channel), -3 out of range: lets a caller
    // that drives MixAudio itself wait for the refill thread.
    int GetFillState(int nChannel) const { return ValidChannel(nChannel) ? m_aChannels[nChannel]->nFillState.load() : -3; }
    // Name of the SDL audio driver in use ("dummy" after the fallback).
    const char* GetDriverName() const;

    // Mixes nFrames stereo frames of output, as the audio callback does.
    void MixAudio(int16_t* pOut, int nFrames);
    // 1 pauses the audio device so that the caller drives MixAudio itself
    // (tests, offline rendering); 0 hands mixing back to the device.
    void SetManualMixing(int bManual);

private:
    static void SDLCALL StaticAudioCallback(void* pUser, Uint8* pStream, int nLen);
    static void StaticStreamThread(Channel* pChannel);
    static uint32_t StaticTicks();

    int GetFreeChannel(CSound* pSound, Stream* pStream);
    int SetUpEffect(Channel* ch, CSound* pSound);
    int SetUpStream(Channel* ch, Stream* pStream);
    void BindStream(Channel* ch, Stream* pStream);
    // Stops the buffer and joins the refill thread, if any.
    void StopThread(Channel* ch);
    // Back to empty: thread joined, buffer freed, stream unbound.
    void ReleaseChannel(Channel* ch);
    // Decodes one half of the ring; loops the music when bLoop.
    void RefillHalf(Channel* ch, int nHalf);
    int ValidChannel(int n) const { return n >= 0 && n < m_aChannels.GetCount(); }

    SDL_AudioDeviceID m_nDevice;
    int m_bAudioInit;
    CMixer* m_pMixer;
    unsigned m_nFrequency;
    CTArray<Channel*> m_aChannels;
    int m_nLastChannel;
};
