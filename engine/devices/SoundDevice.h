// Sound devices: effects and music on a fixed set of channels.
//
// An effect (CSound) is decoded whole into a channel's own buffer the first
// time it is played there and is then replayed, looped, stopped and adjusted
// by channel number without decoding again. A stream (music) decodes piece by
// piece into a two-second ring of two halves, refilled by a thread of its own
// whenever playback crosses into the other half.
//
// Channels are reused by a least-recently-started rule that never interrupts
// a sound that is playing: when every channel is busy a new effect is
// dropped (-1). Effect requests never take a stream channel.
//
// Threads: everything is called from the main thread. A stream's refill
// thread shares the channel's ring and the stream's decoder without a lock;
// the main thread always stops the ring and joins that thread before it
// rewinds, primes or closes the decoder or reuses the channel.
#pragma once

#include "engine/core/CommandExec.h"
#include "engine/core/Object.h"

class CSound;

// The platform's window: an opaque handle owned by the game frame.
typedef void* HWND;

class CSoundDevice : public CObject, public CCommandExec {
    ENGINE_DECLARE_CLASS(CSoundDevice)

public:
    enum {
        CHANNEL_NONE = -1,  // result: no channel
        CHANNEL_ANY = -2,   // let the device choose
        CHANNEL_ALL = -3,   // every channel
    };
    enum : unsigned { PLAY_LOOP = 1 };

    // A music stream. Made by OpenStream and freed by CloseStream; the caller
    // only holds the pointer.
    struct Stream {
        CSound* pSound;      // the music; the stream holds a reference
        unsigned nPlayFlags; // PLAY_LOOP
        void* pDecoder;      // decoder handle; null until a channel is bound
    };

    CSoundDevice();
    ~CSoundDevice() override;

    // hWnd is the platform window (may be null). nFrequency is the output
    // rate in Hz, nChannels the number of channels. 1 on success.
    virtual int Init(HWND hWnd, unsigned nFrequency, unsigned nChannels) = 0;
    virtual void Exit() = 0;
    // Decodes the sound into a channel without playing it. A channel number
    // returns that channel when it already holds the sound; CHANNEL_ANY
    // returns -1 even when it cached the sound.
    virtual int PreCacheSound(int nChannel, CSound* pSound) = 0;
    // Plays on CHANNEL_ANY (the channel used, or -1 when all are busy),
    // CHANNEL_ALL, or the channel handed out last (when it still holds this
    // sound). nFlags: PLAY_LOOP. Playing resumes where StopSound stopped.
    virtual int PlaySoundA(int nChannel, CSound* pSound, unsigned nFlags) = 0;
    // Stops a channel, or CHANNEL_ALL effect channels (result 0 then).
    virtual int StopSound(int nChannel, int nUnused) = 0;
    // Frequency in Hz.
    virtual int SetFrequency(int nChannel, int nValue) = 0;
    // -10000 (left) to 10000 (right).
    virtual int SetPan(int nChannel, int nValue) = 0;
    // Hundredths of a decibel: 0 full, -10000 silent.
    virtual int SetVolume(int nChannel, int nValue) = 0;
    virtual int IsPlaying(int nChannel) = 0;
    virtual int IsPlaying(CSound* pSound) = 0;
    // Takes a reference on the sound. nFlags: PLAY_LOOP.
    virtual Stream* OpenStream(CSound* pSound, unsigned nFlags) = 0;
    // Stops, unbinds and frees the stream; always 1.
    virtual int CloseStream(Stream* pStream) = 0;
    // Binds (CHANNEL_ANY) or reuses the stream's channel and starts it.
    // Returns the channel, or -1.
    virtual int PlayStream(int nChannel, Stream* pStream, unsigned nFlags) = 0;
    // Stops the stream; with bRewind its decoder restarts and the ring is
    // primed so that the next PlayStream begins at the start of the music.
    virtual int StopStream(Stream* pStream, int bRewind) = 0;
    // Writes the device report; the tokenizer may be null.
    virtual void OnCmdSoundinfo(CCommandExec::Tokenizer* pTok, CTextOutDevice* pOut);

    // Command "soundinfo".
    int ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) override;

    // Where the device writes its warnings (for example a missing audio
    // device); not owned; null (the default) writes them to stderr. Set it
    // before Init.
    void SetTextOut(CTextOutDevice* pOut) { m_pTextOut = pOut; }

protected:
    CTextOutDevice* m_pTextOut;
};
