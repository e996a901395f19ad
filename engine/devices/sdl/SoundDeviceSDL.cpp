/*
 * Plays sound effects and streamed music through a pool of channels, whose buffers one CMixer
 * mixes inside SDL's audio callback. An effect is decoded whole into a channel and stays there
 * under its cache ID, so playing it again needs no decoding. Music runs through a looping ring of
 * two halves, and a thread per playing stream refills one half while the other is heard. Caller
 * and refill thread share the channel's buffer, decoder and fill state, so StopThread must join
 * that thread before the caller changes them. Init has to succeed before anything can play, and
 * Exit takes everything down in a fixed order.
 */
#include "engine/devices/sdl/SoundDeviceSDL.h"

#include <sys/sysinfo.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

#include "engine/core/Class.h"
#include "engine/core/TextOutDevice.h"
#include "engine/media/Sound.h"
#include "engine/media/Waveform.h"

ENGINE_IMPLEMENT_CLASS(CSoundDeviceSDL, CSoundDevice)

namespace {
const int kDefaultChannels = 8;
// More channels than any game asks for: keeps a bad configuration value from
// allocating without bound.
const unsigned kMaxChannels = 256;

CWaveform* WaveOf(CSound* s) { return s ? s->GetWaveform() : nullptr; }

// Frames of the sound's decoded data, or 0 when it has none we can play.
unsigned PCMFrames(CWaveform* w) {
    if (!w) return 0;
    const WAVEFORMATEX* wf = w->GetWaveFormat();
    // The block size is a divisor here and in SetUpStream, so a zero must be turned away before it
    // is used.
    if (!wf->nBlockAlign || !wf->nChannels || !wf->nSamplesPerSec) return 0;
    // Counts whole frames only: 10 bytes in blocks of 4 make 2 frames.
    return w->GetPCMSize() / wf->nBlockAlign;
}
}  // namespace

// m_bAudioInit remembers how SDL audio was started: 0 not at all, 1 by SDL_InitSubSystem, 2 by
// SDL_AudioInit. Exit needs it to pick the matching shutdown call.
CSoundDeviceSDL::CSoundDeviceSDL()
    : m_nDevice(0), m_bAudioInit(0), m_pMixer(nullptr), m_nFrequency(44100), m_aChannels(8), m_nLastChannel(-1) {}

CSoundDeviceSDL::~CSoundDeviceSDL() { Exit(); }

// Milliseconds of the monotonic clock (time since boot on Linux), wrapping
// like a 32-bit tick count: never-used channels (started 0) are then older
// than any channel started since, even right after start-up.
uint32_t CSoundDeviceSDL::StaticTicks() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SDLCALL CSoundDeviceSDL::StaticAudioCallback(void* pUser, Uint8* pStream, int nLen) {
    // nLen counts bytes, and a frame is two 16-bit samples, so 4096 bytes are 1024 frames. SDL
    // normally calls this from its own audio thread.
    static_cast<CSoundDeviceSDL*>(pUser)->MixAudio(reinterpret_cast<int16_t*>(pStream), nLen / 4);
}

void CSoundDeviceSDL::MixAudio(int16_t* pOut, int nFrames) {
    // The output has to be filled even without a mixer, so it gets silence.
    if (m_pMixer) m_pMixer->Mix(pOut, nFrames);
    else if (pOut && nFrames > 0) memset(pOut, 0, size_t(nFrames) * 4);
}

void CSoundDeviceSDL::SetManualMixing(int bManual) {
    // A paused device no longer calls the callback, which leaves the mixer to whoever calls
    // MixAudio directly.
    if (m_nDevice) SDL_PauseAudioDevice(m_nDevice, bManual ? 1 : 0);
}

const char* CSoundDeviceSDL::GetDriverName() const {
    const char* s = m_bAudioInit ? SDL_GetCurrentAudioDriver() : nullptr;
    return s ? s : "";
}

int CSoundDeviceSDL::Init(HWND, unsigned nFrequency, unsigned nChannels) {
    // Starts from a clean state, so Init can be called again with other settings. A frequency
    // refused below therefore leaves the device shut down, not running with its old settings.
    Exit();
    if (nFrequency < 8000 || nFrequency > 192000) return 0;
    if (nChannels == 0) nChannels = kDefaultChannels;
    if (nChannels > kMaxChannels) nChannels = kMaxChannels;
    // SetUpStream takes the size of the music ring from this rate.
    m_nFrequency = nFrequency;

    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = int(nFrequency);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &StaticAudioCallback;
    want.userdata = this;

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        m_bAudioInit = 1;
        // The last argument allows no changes to the format, so SDL converts where the hardware
        // differs and the callback can rely on 16-bit stereo at this rate.
        m_nDevice = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    }
    if (!m_nDevice) {
        char reason[256];
        // Copied now, because the SDL calls below may replace the error text before it is logged.
        snprintf(reason, sizeof reason, "%s", SDL_GetError());
        if (m_bAudioInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_bAudioInit = 0;
        // The game must still run where there is no sound card (servers,
        // test machines): the dummy driver consumes audio in real time.
        if (SDL_AudioInit("dummy") == 0) {
            m_bAudioInit = 2;
            m_nDevice = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        }
        const char* msg = "Could not open an audio device (%s); sound is off.\n";
        if (m_pTextOut) m_pTextOut->Logf(CTextOutDevice::LEVEL_WARNING, msg, reason);
        else fprintf(stderr, msg, reason);
        // The warning above is also given when the dummy driver works; only without any device
        // does Init fail.
        if (!m_nDevice) {
            Exit();
            return 0;
        }
    }

    // SDL opens a device paused, so the mixer and the channels can be built before the callback
    // first runs.
    m_pMixer = new (std::nothrow) CMixer(int(nFrequency));
    if (!m_pMixer) {
        Exit();
        return 0;
    }
    for (unsigned i = 0; i < nChannels; ++i) {
        Channel* ch = new (std::nothrow) Channel;
        // A channel that could not be appended is not in the array, where Exit would find it, so
        // it is deleted here.
        if (!ch || m_aChannels.Append(ch) < 0) {
            delete ch;
            Exit();
            return 0;
        }
        ch->pBuffer = nullptr;
        ch->nCacheID = 0;
        ch->nStarted = 0;
        ch->bStream = 0;
        ch->pStream = nullptr;
        ch->nRingSize = 0;
        ch->nBlockAlign = 0;
        ch->nEnding = 0;
        // Fill states: -1 means the next notification must refill, 0 that the second half was
        // filled last, 1 that the first half was, and 2 that the thread was stopped.
        ch->nFillState = -1;
        ch->pDevice = this;
    }
    m_nLastChannel = -1;
    // Started last, once the mixer and all channels are ready.
    SDL_PauseAudioDevice(m_nDevice, 0);
    return 1;
}

// The order matters. The channels go first, because their threads use the mixer until they are
// joined; then the device is closed, which ends the callback; only then is the mixer deleted. The
// fields are reset on the way, so a second call finds nothing to do.
void CSoundDeviceSDL::Exit() {
    if (m_nDevice) SDL_PauseAudioDevice(m_nDevice, 1);
    for (int i = 0; i < m_aChannels.GetCount(); ++i) {
        ReleaseChannel(m_aChannels[i]);
        delete m_aChannels[i];
    }
    m_aChannels.Free();
    if (m_nDevice) SDL_CloseAudioDevice(m_nDevice);
    m_nDevice = 0;
    delete m_pMixer;
    m_pMixer = nullptr;
    if (m_bAudioInit == 1) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (m_bAudioInit == 2) SDL_AudioQuit();
    m_bAudioInit = 0;
    m_nLastChannel = -1;
}

// Stops the buffer and waits until the refill thread has ended. It must not be called from that
// thread, which would wait for itself. A thread that ended on its own still has to be joined here,
// since assigning a new std::thread over a joinable one terminates the program.
void CSoundDeviceSDL::StopThread(Channel* ch) {
    if (ch->pBuffer && m_pMixer) m_pMixer->Stop(ch->pBuffer);
    if (ch->Thread.joinable()) {
        // Stop signalled the thread; signal again in case it had already
        // taken that signal before the buffer stopped.
        ch->Notify.Signal(CMixer::NOTIFY_STOP);
        ch->Thread.join();
    }
    // Drops signals left over from this run, or the next thread could take an old stop for its
    // own.
    ch->Notify.Reset();
}

// Empties a channel for other use. The thread is joined first, as it writes into the buffer
// destroyed next. Only the reference taken by BindStream is released; the stream itself stays with
// whoever opened it.
void CSoundDeviceSDL::ReleaseChannel(Channel* ch) {
    StopThread(ch);
    if (ch->pBuffer && m_pMixer) m_pMixer->DestroyBuffer(ch->pBuffer);
    ch->pBuffer = nullptr;
    if (ch->pStream && ch->pStream->pSound) ch->pStream->pSound->Release();
    ch->pStream = nullptr;
    ch->bStream = 0;
    ch->nCacheID = 0;
    ch->nEnding = 0;
    ch->nFillState = -1;
}

int CSoundDeviceSDL::IsStreamChannel(int n) const {
    if (!ValidChannel(n)) return -1;
    return m_aChannels[n]->bStream;
}

// Decodes the whole sound into a new mixer buffer. The caller must have released the channel
// before and sets the cache ID only on success, so a failed channel is left empty.
int CSoundDeviceSDL::SetUpEffect(Channel* ch, CSound* pSound) {
    CWaveform* w = WaveOf(pSound);
    unsigned frames = PCMFrames(w);
    if (!frames) return 0;
    const WAVEFORMATEX* wf = w->GetWaveFormat();
    ch->pBuffer = m_pMixer->CreateBuffer(wf->nChannels, int(wf->nSamplesPerSec), frames);
    if (!ch->pBuffer) return 0;
    ch->nBlockAlign = wf->nBlockAlign;
    void* h = nullptr;
    unsigned bytes = frames * wf->nBlockAlign;
    int ok = w->OpenDecoder(&h);
    if (ok) ok = CWaveform::StaticConvertRead(ch->pBuffer->pData, CWaveform::FORMAT_OGG, wf, bytes,
                                              CWaveform::FORMAT_OGG, h, CWaveform::CONVERT_READ) > 0;
    // The decoder is needed only for this one read, so it is closed whether or not the read
    // worked.
    CWaveform::StaticConvertClose(CWaveform::FORMAT_OGG, &h);
    if (!ok) {
        m_pMixer->DestroyBuffer(ch->pBuffer);
        ch->pBuffer = nullptr;
        return 0;
    }
    return 1;
}

void CSoundDeviceSDL::BindStream(Channel* ch, Stream* pStream) {
    // Binding the same stream again must not take a second reference.
    if (ch->pStream == pStream) return;
    // When both streams play one sound, this cannot drop its last reference, because each open
    // stream holds its own from OpenStream.
    if (ch->pStream && ch->pStream->pSound) ch->pStream->pSound->Release();
    ch->pStream = pStream;
    if (pStream->pSound) pStream->pSound->AddRef();
}

// Creates the ring and opens a new decoder at the start of the music, but decodes nothing yet;
// StopStream with rewind fills the ring. After a failure the buffer may already exist, and the
// caller clears it with ReleaseChannel.
int CSoundDeviceSDL::SetUpStream(Channel* ch, Stream* pStream) {
    CWaveform* w = WaveOf(pStream->pSound);
    if (!w) return 0;
    const WAVEFORMATEX* wf = w->GetWaveFormat();
    if (!wf->nBlockAlign || !wf->nChannels || !wf->nSamplesPerSec) return 0;
    // Two seconds of output-format bytes, cut to whole frames of the music
    // in each half.
    unsigned half = (m_nFrequency * 4u) / wf->nBlockAlign * wf->nBlockAlign;
    // At 44100 Hz output and 4-byte frames, a half is 176400 bytes and the ring 352800 bytes, or
    // 88200 frames.
    ch->nRingSize = half * 2;
    ch->nBlockAlign = wf->nBlockAlign;
    ch->pBuffer = m_pMixer->CreateBuffer(wf->nChannels, int(wf->nSamplesPerSec), ch->nRingSize / wf->nBlockAlign);
    if (!ch->pBuffer) return 0;
    ch->nEnding = 0;
    CWaveform::StaticConvertClose(CWaveform::FORMAT_OGG, &pStream->pDecoder);
    if (!w->OpenDecoder(&pStream->pDecoder)) return 0;
    return 1;
}

// Looks for a channel that is not playing, in this order: the one used last if it holds this
// sound, any other that holds it, then the one started longest ago, whose contents are replaced.
// Returns -1 when none can be had; a playing channel is never taken.
int CSoundDeviceSDL::GetFreeChannel(CSound* pSound, Stream* pStream) {
    const bool stream = pStream != nullptr;
    if (stream) pSound = pStream->pSound;
    if (!m_pMixer || !pSound) return -1;
    const int64_t id = pSound->GetCacheID();
    uint32_t now = StaticTicks();

    int take = -1;
    if (ValidChannel(m_nLastChannel)) {
        Channel* ch = m_aChannels[m_nLastChannel];
        if (ch->pBuffer && !m_pMixer->IsPlaying(ch->pBuffer) && ch->bStream == (stream ? 1 : 0) &&
            ch->nCacheID == id)
            take = m_nLastChannel;
    }
    int oldest = -1;
    uint32_t oldestAge = 0;
    for (int i = 0; take < 0 && i < m_aChannels.GetCount(); ++i) {
        Channel* ch = m_aChannels[i];
        if (ch->pBuffer && m_pMixer->IsPlaying(ch->pBuffer)) continue;
        // Effects leave music rings alone, even idle ones, while a stream may replace an idle
        // effect.
        if (!stream && ch->bStream) continue;
        // A sound already decoded here (effects) or a ring of this music
        // (streams) is reused without decoding anything.
        if (ch->pBuffer && ch->nCacheID == id && ch->bStream == (stream ? 1 : 0)) {
            take = i;
            break;
        }
        // Unsigned subtraction stays right when the clock wraps: now 5 and a start of 4294967291
        // give an age of 10.
        uint32_t age = now - ch->nStarted;
        // The comparison is strict, so among equally old channels the first wins, and one stamped
        // in this very millisecond is not picked.
        if (age > oldestAge) {
            oldestAge = age;
            oldest = i;
        }
    }
    if (take >= 0) {
        Channel* ch = m_aChannels[take];
        if (stream && ch->pStream != pStream) {
            // The ring of another stream of the same music: rebind and start
            // this stream's decoder from the beginning.
            StopThread(ch);
            // Has to come before StopStream, which finds the channel by its bound stream.
            BindStream(ch, pStream);
            CWaveform* w = WaveOf(pSound);
            CWaveform::StaticConvertClose(CWaveform::FORMAT_OGG, &pStream->pDecoder);
            if (!w->OpenDecoder(&pStream->pDecoder) || !StopStream(pStream, 1)) {
                ReleaseChannel(ch);
                return -1;
            }
        } else if (stream) {
            StopThread(ch);
            // The same stream goes on from where it stopped, so its ring and decoder are kept;
            // only the stopped mark is cleared, which makes the next notification refill.
            if (ch->nFillState == 2) ch->nFillState = -1;
        }
        m_nLastChannel = take;
        return take;
    }
    if (oldest < 0) return -1;

    Channel* ch = m_aChannels[oldest];
    ReleaseChannel(ch);
    if (!stream) {
        // ReleaseChannel has already cleared the ID, so after a failure the channel cannot be
        // mistaken for one that holds the old sound.
        if (!SetUpEffect(ch, pSound)) return -1;
        ch->nCacheID = id;
    } else {
        ch->bStream = 1;
        ch->nCacheID = id;
        BindStream(ch, pStream);
        if (!SetUpStream(ch, pStream) || !StopStream(pStream, 1)) {
            ReleaseChannel(ch);
            return -1;
        }
    }
    m_nLastChannel = oldest;
    return oldest;
}

// Decodes an effect ahead of its first play. A channel number is returned only when the named
// channel already holds the sound and is idle; after loading through CHANNEL_ANY the result is -1,
// and a later play finds the sound by its cache ID.
int CSoundDeviceSDL::PreCacheSound(int nChannel, CSound* pSound) {
    if (!pSound || !m_pMixer) return -1;
    if (nChannel == CHANNEL_ANY) {
        int c = GetFreeChannel(pSound, nullptr);
        // The fresh time stamp makes this channel the youngest, so loading further sounds replaces
        // older ones first.
        if (c >= 0) m_aChannels[c]->nStarted = StaticTicks();
        return -1;
    }
    if (!ValidChannel(nChannel)) return -1;
    Channel* ch = m_aChannels[nChannel];
    if (ch->pBuffer && !m_pMixer->IsPlaying(ch->pBuffer) && !ch->bStream && ch->nCacheID == pSound->GetCacheID()) {
        ch->nStarted = StaticTicks();
        return nChannel;
    }
    // Recurses only once, as the CHANNEL_ANY branch always returns.
    return PreCacheSound(CHANNEL_ANY, pSound);
}

int CSoundDeviceSDL::PlaySoundA(int nChannel, CSound* pSound, unsigned nFlags) {
    if (!m_pMixer) return -1;
    uint32_t now = StaticTicks();
    int loop = (nFlags & PLAY_LOOP) ? 1 : 0;
    if (nChannel == CHANNEL_ANY) {
        int c = GetFreeChannel(pSound, nullptr);
        if (c < 0) return -1;
        m_pMixer->Play(m_aChannels[c]->pBuffer, loop);
        m_aChannels[c]->nStarted = now;
        return c;
    }
    // Starts every effect that is loaded, whatever pSound says.
    if (nChannel == CHANNEL_ALL) {
        for (int i = 0; i < m_aChannels.GetCount(); ++i) {
            Channel* ch = m_aChannels[i];
            // Stream rings are started by PlayStream only: playing one here
            // would run it without its refill thread.
            if (!ch->pBuffer || ch->bStream) continue;
            m_pMixer->Play(ch->pBuffer, loop);
            ch->nStarted = now;
        }
        return nChannel;
    }
    // A channel given by number is started only if it was the last one handed out and still holds
    // this sound. In other cases nothing starts, yet the number is returned all the same.
    if (ValidChannel(m_nLastChannel) && nChannel == m_nLastChannel && pSound) {
        Channel* ch = m_aChannels[nChannel];
        if (ch->pBuffer && !ch->bStream && ch->nCacheID == pSound->GetCacheID()) {
            m_pMixer->Play(ch->pBuffer, loop);
            ch->nStarted = now;
        }
    }
    return nChannel;
}

// CHANNEL_ALL stops effects only and returns 0; music is stopped by its own channel number or by
// StopStream.
int CSoundDeviceSDL::StopSound(int nChannel, int) {
    if (!m_pMixer) return 0;
    if (nChannel == CHANNEL_ALL) {
        for (int i = 0; i < m_aChannels.GetCount(); ++i)
            if (m_aChannels[i]->pBuffer && !m_aChannels[i]->bStream) m_pMixer->Stop(m_aChannels[i]->pBuffer);
        return 0;
    }
    if (!ValidChannel(nChannel) || !m_aChannels[nChannel]->pBuffer) return 0;
    // A stream channel's thread must not outlive its buffer's play.
    if (m_aChannels[nChannel]->bStream) StopThread(m_aChannels[nChannel]);
    else m_pMixer->Stop(m_aChannels[nChannel]->pBuffer);
    return 1;
}

// Like the pan and volume setters below, returns 0 when there is no mixer, no such channel or no
// buffer in it.
int CSoundDeviceSDL::SetFrequency(int n, int v) {
    return m_pMixer && ValidChannel(n) && m_aChannels[n]->pBuffer ? m_pMixer->SetFrequency(m_aChannels[n]->pBuffer, v) : 0;
}

int CSoundDeviceSDL::SetPan(int n, int v) {
    return m_pMixer && ValidChannel(n) && m_aChannels[n]->pBuffer ? m_pMixer->SetPan(m_aChannels[n]->pBuffer, v) : 0;
}

int CSoundDeviceSDL::SetVolume(int n, int v) {
    return m_pMixer && ValidChannel(n) && m_aChannels[n]->pBuffer ? m_pMixer->SetVolume(m_aChannels[n]->pBuffer, v) : 0;
}

int CSoundDeviceSDL::IsPlaying(int n) {
    return m_pMixer && ValidChannel(n) && m_aChannels[n]->pBuffer && m_pMixer->IsPlaying(m_aChannels[n]->pBuffer);
}

int CSoundDeviceSDL::IsPlaying(CSound* pSound) {
    if (!m_pMixer || !pSound) return 0;
    for (int i = 0; i < m_aChannels.GetCount(); ++i) {
        Channel* ch = m_aChannels[i];
        // Compares cache IDs, not pointers, so another object with the same ID counts as playing,
        // and so does a music ring.
        if (ch->pBuffer && ch->nCacheID == pSound->GetCacheID() && m_pMixer->IsPlaying(ch->pBuffer)) return 1;
    }
    return 0;
}

// Only ties the sound to its flags and takes a reference. The decoder and the ring come later,
// when PlayStream asks for a channel.
CSoundDevice::Stream* CSoundDeviceSDL::OpenStream(CSound* pSound, unsigned nFlags) {
    if (!pSound) return nullptr;
    Stream* s = new (std::nothrow) Stream;
    if (!s) return nullptr;
    s->pSound = pSound;
    s->nPlayFlags = nFlags;
    s->pDecoder = nullptr;
    pSound->AddRef();
    return s;
}

int CSoundDeviceSDL::CloseStream(Stream* pStream) {
    if (!pStream) return 1;
    StopStream(pStream, 0);
    // The channel keeps its ring and cache ID, so the same music opened again can reuse it. What
    // goes is the link to the stream and the reference BindStream took.
    for (int i = 0; i < m_aChannels.GetCount(); ++i) {
        Channel* ch = m_aChannels[i];
        if (ch->pStream != pStream) continue;
        StopThread(ch);
        if (pStream->pSound) pStream->pSound->Release();
        ch->pStream = nullptr;
    }
    // Closed only after the threads are joined, because they read from this decoder.
    CWaveform::StaticConvertClose(CWaveform::FORMAT_OGG, &pStream->pDecoder);
    // This is the stream's own reference, taken in OpenStream.
    if (pStream->pSound) pStream->pSound->Release();
    delete pStream;
    return 1;
}

// Finds or checks the channel, joins its old thread, then starts the ring and a new thread. A
// channel given by number must already be bound to this very stream, as after an earlier
// CHANNEL_ANY call.
int CSoundDeviceSDL::PlayStream(int nChannel, Stream* pStream, unsigned nFlags) {
    if (!m_pMixer || !pStream || !pStream->pSound) return -1;
    uint32_t now = StaticTicks();
    if (!ValidChannel(nChannel)) {
        if (nChannel != CHANNEL_ANY) return -1;
        nChannel = GetFreeChannel(nullptr, pStream);
        if (nChannel < 0) return -1;
    } else {
        Channel* ch = m_aChannels[nChannel];
        if (!ch->bStream || ch->nCacheID != pStream->pSound->GetCacheID() || ch->pStream != pStream) return -1;
    }
    Channel* ch = m_aChannels[nChannel];
    if (!ch->pBuffer || !pStream->pDecoder) return -1;
    StopThread(ch);
    // Music that has run out starts over rather than playing its silence.
    if (ch->nEnding && !StopStream(pStream, 1)) return -1;
    // The mixer is given the half point in frames: 176400 bytes in 4-byte frames are 44100.
    m_pMixer->SetNotify(ch->pBuffer, &ch->Notify, (ch->nRingSize / 2) / ch->nBlockAlign);
    if (ch->nFillState == 2) ch->nFillState = -1;
    // The refill thread reads these flags, so they are set before it starts.
    pStream->nPlayFlags = nFlags;
    ch->nStarted = now;
    // The ring loops whatever the stream's flag says; the flag decides what
    // the refill thread does at the end of the music.
    m_pMixer->Play(ch->pBuffer, 1);
    // The ring must be playing by now, since the thread ends as soon as it finds the buffer
    // stopped.
    try {
        ch->Thread = std::thread(&StaticStreamThread, ch);
    } catch (const std::system_error&) {
        // Without its thread the ring would repeat the same two halves for ever.
        m_pMixer->Stop(ch->pBuffer);
        ch->Notify.Reset();
        return -1;
    }
    return nChannel;
}

// Joins the stream's thread. Without bRewind, the decoder and the ring stay as they are, so
// PlayStream can go on from there. Returns 0 when the stream is bound to no channel or cannot be
// rewound.
int CSoundDeviceSDL::StopStream(Stream* pStream, int bRewind) {
    if (!pStream || !m_pMixer) return 0;
    Channel* ch = nullptr;
    for (int i = 0; i < m_aChannels.GetCount() && !ch; ++i)
        if (m_aChannels[i]->pStream == pStream) ch = m_aChannels[i];
    if (!ch) return 0;
    StopThread(ch);
    if (!bRewind) return 1;
    if (!ch->pBuffer || !pStream->pDecoder) return 0;
    if (!CWaveform::StaticConvertReset(CWaveform::FORMAT_OGG, pStream->pDecoder)) return 0;
    // Both halves are primed, so the second second of music is in place
    // before playback reaches it; the thread refills the first half next.
    ch->nEnding = 0;
    // nEnding had to be cleared first, or these calls would write silence instead of music.
    RefillHalf(ch, 0);
    RefillHalf(ch, 1);
    m_pMixer->SetPosition(ch->pBuffer, 0);
    // Marks the second half as filled, so a START notification does not decode into it again and
    // skip a stretch of music.
    ch->nFillState = 0;
    return 1;
}

// Writes the next stretch of music into one half. The decoder keeps its place between calls, so
// halves must be filled in playing order, each once. It runs on the refill thread, or on the
// caller's after that thread is joined.
void CSoundDeviceSDL::RefillHalf(Channel* ch, int nHalf) {
    Stream* s = ch->pStream;
    if (!s || !ch->pBuffer) return;
    unsigned half = ch->nRingSize / 2;
    unsigned char* dst = reinterpret_cast<unsigned char*>(ch->pBuffer->pData) + (nHalf ? half : 0);
    if (ch->nEnding) {  // the music is over: the rest is silence
        memset(dst, 0, half);
        m_pMixer->Publish(ch->pBuffer);
        return;
    }
    const int loop = (s->nPlayFlags & PLAY_LOOP) != 0;
    // A looped piece of 100000 bytes in a half of 176400: the first read gives 100000, the decoder
    // is reset, and the second read gives the other 76400. The next half goes on from there.
    unsigned done = 0;
    bool rewound = false;
    while (done < half) {
        unsigned got = CWaveform::StaticConvertRead(dst + done, CWaveform::FORMAT_OGG, nullptr, half - done,
                                                    CWaveform::FORMAT_OGG, s->pDecoder, CWaveform::CONVERT_READ);
        done += got;
        if (done >= half) break;
        // The music ended inside this half.
        if (!loop) {
            // Tells the refill thread that this half holds the end of the music; later refills
            // write silence.
            ch->nEnding = 1;
            break;
        }
        // Music that yields nothing even from its start would loop forever.
        if (got == 0 && rewound) break;
        // Continue seamlessly from its beginning (as often as a short piece
        // needs to fill the half).
        if (!CWaveform::StaticConvertReset(CWaveform::FORMAT_OGG, s->pDecoder)) break;
        rewound = true;
    }
    m_pMixer->Publish(ch->pBuffer);
}

// Sleeps until the mixer reports that a half begins to play, then refills the other one. It ends
// when the buffer is stopped, and StopThread joins it.
void CSoundDeviceSDL::StaticStreamThread(Channel* ch) {
    CSoundDeviceSDL* dev = ch->pDevice;
    for (;;) {
        unsigned f = ch->Notify.Wait();
        if (!ch->pStream || !ch->pBuffer || !dev->m_pMixer->IsPlaying(ch->pBuffer)) {
            if (f & CMixer::NOTIFY_STOP) ch->nFillState = 2;
            return;
        }
        if (f & CMixer::NOTIFY_STOP) {
            ch->nFillState = 2;
            return;
        }
        // Suppose the music ran out while the second half was filled. The next HALF notification
        // starts that half and sets nEnding to 2; the START after it means the half has been
        // heard, so the buffer is stopped.
        if (ch->nEnding) {
            // The first notification after the music ran out starts its
            // last half; the next one comes once that has been heard.
            if (ch->nEnding == 1) {
                ch->nEnding = 2;
                // Silence the half just heard, so stale music does not play
                // in the moment before the stop.
                if (f & CMixer::NOTIFY_START) dev->RefillHalf(ch, 1);
                if (f & CMixer::NOTIFY_HALF) dev->RefillHalf(ch, 0);
                continue;
            }
            // The stop signals this thread too, so the next Wait returns and the check above ends
            // the loop.
            dev->m_pMixer->Stop(ch->pBuffer);
            continue;
        }
        if (f & CMixer::NOTIFY_START) {
            // A repeated notification must not refill again: the decoder would move on and a
            // second of music would be lost. One wait may also bring both flags, so both are
            // tested.
            if (ch->nFillState != 0) dev->RefillHalf(ch, 1);
            ch->nFillState = 0;
        }
        if (f & CMixer::NOTIFY_HALF) {
            if (ch->nFillState != 1) dev->RefillHalf(ch, 0);
            ch->nFillState = 1;
        }
    }
}

void CSoundDeviceSDL::OnCmdSoundinfo(CCommandExec::Tokenizer*, CTextOutDevice* pOut) {
    if (!pOut) return;
    uint64_t used = m_pMixer ? m_pMixer->GetMemoryUsed() : 0;
    struct sysinfo si;
    uint64_t freeBytes = 0;
    // The kernel counts free memory in units of mem_unit bytes; if the call fails, 0 is shown.
    if (sysinfo(&si) == 0) freeBytes = uint64_t(si.freeram) * si.mem_unit;
    // The lines print an int, so 4 GB shows as 2147483647 and not as a wrapped number.
    auto clampInt = [](uint64_t v) { return v > uint64_t(INT_MAX) ? INT_MAX : int(v); };
    pOut->Logf("Sound device:           %s\n", GetClass() ? GetClass()->GetName() : "?");
    pOut->Logf("Min Sampling Rate:      %i Hz\n", int(CMixer::MIN_FREQUENCY));
    pOut->Logf("Max Sampling Rate:      %i Hz\n", int(CMixer::MAX_FREQUENCY));
    pOut->Logf("Total SoundMemory used: %i Bytes\n", clampInt(used));
    pOut->Logf("Free SoundMemory:       %i Bytes\n", clampInt(freeBytes));
    pOut->Logf("Max Channels:           %i\n", m_aChannels.GetCount());
}
