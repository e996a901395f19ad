// CMixer: the software mixer behind the SDL sound device. It holds PCM
// buffers (16-bit signed, mono or stereo, any rate) and mixes the playing
// ones into 16-bit stereo output at the device rate, each with its own
// volume (hundredths of a decibel), pan and playback frequency (linear
// resampling). Buffers either stop at their end (and rewind to the start)
// or loop. A buffer can carry a notification object that is signalled when
// playback wraps to its start, crosses its half-way frame, or stops: that is
// what drives a stream's refill thread.
//
// Threads: Mix runs on the audio thread; the other operations may be called
// from any thread and take the mixer's lock. Sample data is not locked: a
// buffer's samples are written only while it is not playing, or (streams) in
// the half that is not being played, followed by Publish.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/core/TArray.h"

class CMixer {
public:
    enum { NOTIFY_START = 1, NOTIFY_HALF = 2, NOTIFY_STOP = 4 };
    // Frequencies a buffer may be played at, in Hz.
    enum { MIN_FREQUENCY = 100, MAX_FREQUENCY = 100000 };

    // Three auto-reset events in one: Signal sets bits, Wait blocks until
    // some are set and takes them all.
    class Notify {
    public:
        Notify() : m_nFlags(0) {}
        void Signal(unsigned nBits);
        unsigned Wait();
        void Reset();

    private:
        std::mutex m_Mutex;
        std::condition_variable m_Cond;
        unsigned m_nFlags;
    };

    struct Buffer {
        int16_t* pData;      // nFrames * nChannels samples, owned
        unsigned nFrames;
        int nChannels;       // 1 or 2 (more: the first two are mixed)
        int nRate;           // Hz of the data
        // Guarded by the mixer's lock.
        int bPlaying;
        int bLoop;
        uint64_t nPosition;  // frames, 32.32 fixed point
        int nFrequency;
        int nVolume;
        int nPan;
        float fGainL, fGainR;
        Notify* pNotify;     // not owned; null for none
        unsigned nHalfFrame;
    };

    explicit CMixer(int nOutputRate);
    ~CMixer();
    CMixer(const CMixer&) = delete;
    CMixer& operator=(const CMixer&) = delete;

    int GetOutputRate() const { return m_nOutputRate; }

    // A silent, stopped buffer played at its own rate, full volume, centred;
    // null when nFrames is 0, the channels are not 1 to 8 or memory is short.
    Buffer* CreateBuffer(int nChannels, int nRate, unsigned nFrames);
    void DestroyBuffer(Buffer* pBuffer);

    void Play(Buffer* pBuffer, int bLoop);
    // Stops where it is (Play resumes there) and signals NOTIFY_STOP.
    void Stop(Buffer* pBuffer);
    int IsPlaying(Buffer* pBuffer);
    void SetPosition(Buffer* pBuffer, unsigned nFrame);
    unsigned GetPosition(Buffer* pBuffer);
    // Out-of-range values are clamped; 1 when the value was in range.
    int SetFrequency(Buffer* pBuffer, int nHz);
    int SetVolume(Buffer* pBuffer, int nHundredthsDB);
    int SetPan(Buffer* pBuffer, int nPan);
    // Notifications at frame 0 (reached by wrapping) and at nHalfFrame.
    void SetNotify(Buffer* pBuffer, Notify* pNotify, unsigned nHalfFrame);
    // Call after writing samples outside the lock into a buffer that may be
    // playing: the mixer sees the writes from its next Mix on.
    void Publish(Buffer* pBuffer);
    // Bytes of sample data held by all buffers.
    uint64_t GetMemoryUsed();

    // Mixes nFrames stereo frames into pOut (overwritten).
    void Mix(int16_t* pOut, int nFrames);

private:
    static void UpdateGains(Buffer* b);
    void MixBuffer(Buffer* b, float* pAcc, int nFrames);

    std::mutex m_Mutex;
    CTArray<Buffer*> m_apBuffers;
    CTArray<float> m_afAccum;
    int m_nOutputRate;
};
