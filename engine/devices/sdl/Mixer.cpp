/*
 * Sums the playing sample buffers into one 16-bit stereo block each time Mix is called. The
 * control methods change a buffer's state under m_Mutex, and Mix holds the same lock for its whole
 * block, so a change takes effect between blocks. Mix hands each playing buffer to MixBuffer,
 * which resamples it into a shared float accumulator, and the sum is clipped to 16 bits at the
 * end. Events met on the way are gathered as bits and passed to the buffer's Notify, whose own
 * mutex is taken inside the mixer's.
 */
#include "engine/devices/sdl/Mixer.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

void CMixer::Notify::Signal(unsigned nBits) {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_nFlags |= nBits;
    }
    // Notified after the lock is released, so a woken thread does not run straight into a mutex
    // that is still held.
    m_Cond.notify_all();
}

unsigned CMixer::Notify::Wait() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    // The predicate covers spurious wake-ups and bits set before Wait was called: in that case it
    // returns at once.
    m_Cond.wait(lock, [this] { return m_nFlags != 0; });
    unsigned f = m_nFlags;
    m_nFlags = 0;
    return f;
}

void CMixer::Notify::Reset() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_nFlags = 0;
}

// A rate of zero or less becomes 44100, which also keeps MixBuffer's division by the rate valid.
CMixer::CMixer(int nOutputRate) : m_apBuffers(16), m_afAccum(1024), m_nOutputRate(nOutputRate > 0 ? nOutputRate : 44100) {}

CMixer::~CMixer() {
    for (int i = 0; i < m_apBuffers.GetCount(); ++i) {
        free(m_apBuffers[i]->pData);
        delete m_apBuffers[i];
    }
}

// Must run after each change of nVolume or nPan, as MixBuffer reads only the two gains. Pan lowers
// the opposite side and never raises a side: volume -600 gives 10^(-0.3), about 0.5, on both, and
// pan 600 then halves the left again to about 0.25.
void CMixer::UpdateGains(Buffer* b) {
    // Volume and pan attenuate in hundredths of a decibel; -10000 is silence.
    float g = b->nVolume <= -10000 ? 0.0f : std::pow(10.0f, float(b->nVolume) / 2000.0f);
    float l = g, r = g;
    if (b->nPan > 0) l *= b->nPan >= 10000 ? 0.0f : std::pow(10.0f, -float(b->nPan) / 2000.0f);
    if (b->nPan < 0) r *= b->nPan <= -10000 ? 0.0f : std::pow(10.0f, float(b->nPan) / 2000.0f);
    b->fGainL = l;
    b->fGainR = r;
}

CMixer::Buffer* CMixer::CreateBuffer(int nChannels, int nRate, unsigned nFrames) {
    if (nFrames == 0 || nChannels < 1 || nChannels > 8 || nRate <= 0) return nullptr;
    size_t samples = size_t(nFrames) * size_t(nChannels);
    int16_t* data = static_cast<int16_t*>(calloc(samples, sizeof(int16_t)));
    if (!data) return nullptr;
    Buffer* b = new (std::nothrow) Buffer;
    if (!b) {
        free(data);
        return nullptr;
    }
    b->pData = data;
    b->nFrames = nFrames;
    b->nChannels = nChannels;
    b->nRate = nRate;
    b->bPlaying = 0;
    b->bLoop = 0;
    b->nPosition = 0;
    b->nFrequency = nRate < MIN_FREQUENCY ? MIN_FREQUENCY : nRate > MAX_FREQUENCY ? MAX_FREQUENCY : nRate;
    b->nVolume = 0;
    b->nPan = 0;
    b->pNotify = nullptr;
    b->nHalfFrame = nFrames / 2;
    UpdateGains(b);
    // The buffer is complete before it enters the list, so the audio thread cannot meet a
    // half-filled one.
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_apBuffers.Append(b) < 0) {
        free(data);
        delete b;
        return nullptr;
    }
    return b;
}

void CMixer::DestroyBuffer(Buffer* pBuffer) {
    if (!pBuffer) return;
    {
        // Once this lock is obtained no Mix is running, and after the removal none can find the
        // buffer, so its memory is freed outside the lock.
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (int i = 0; i < m_apBuffers.GetCount(); ++i)
            if (m_apBuffers[i] == pBuffer) {
                m_apBuffers.RemoveAt(i);
                break;
            }
    }
    free(pBuffer->pData);
    delete pBuffer;
}

void CMixer::Play(Buffer* b, int bLoop) {
    if (!b) return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    b->bLoop = bLoop ? 1 : 0;
    b->bPlaying = 1;
}

void CMixer::Stop(Buffer* b) {
    if (!b) return;
    Notify* n;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        b->bPlaying = 0;
        n = b->pNotify;
    }
    // Signalled after the mixer's lock is dropped, and also when the buffer was already stopped.
    if (n) n->Signal(NOTIFY_STOP);
}

int CMixer::IsPlaying(Buffer* b) {
    if (!b) return 0;
    std::lock_guard<std::mutex> lock(m_Mutex);
    return b->bPlaying;
}

void CMixer::SetPosition(Buffer* b, unsigned nFrame) {
    if (!b) return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A frame at or past the end becomes 0. This keeps nPosition below nFrames, which MixBuffer
    // relies on because it reads the current sample before any bounds test.
    b->nPosition = uint64_t(nFrame < b->nFrames ? nFrame : 0) << 32;
}

unsigned CMixer::GetPosition(Buffer* b) {
    if (!b) return 0;
    std::lock_guard<std::mutex> lock(m_Mutex);
    return unsigned(b->nPosition >> 32);
}

int CMixer::SetFrequency(Buffer* b, int nHz) {
    if (!b) return 0;
    int ok = nHz >= MIN_FREQUENCY && nHz <= MAX_FREQUENCY;
    std::lock_guard<std::mutex> lock(m_Mutex);
    b->nFrequency = nHz < MIN_FREQUENCY ? MIN_FREQUENCY : nHz > MAX_FREQUENCY ? MAX_FREQUENCY : nHz;
    return ok;
}

int CMixer::SetVolume(Buffer* b, int v) {
    if (!b) return 0;
    int ok = v >= -10000 && v <= 0;
    std::lock_guard<std::mutex> lock(m_Mutex);
    b->nVolume = v < -10000 ? -10000 : v > 0 ? 0 : v;
    UpdateGains(b);
    return ok;
}

int CMixer::SetPan(Buffer* b, int p) {
    if (!b) return 0;
    int ok = p >= -10000 && p <= 10000;
    std::lock_guard<std::mutex> lock(m_Mutex);
    b->nPan = p < -10000 ? -10000 : p > 10000 ? 10000 : p;
    UpdateGains(b);
    return ok;
}

void CMixer::SetNotify(Buffer* b, Notify* pNotify, unsigned nHalfFrame) {
    if (!b) return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    b->pNotify = pNotify;
    b->nHalfFrame = nHalfFrame;
}

void CMixer::Publish(Buffer*) {
    // Taking the lock orders the writes before every later Mix.
    std::lock_guard<std::mutex> lock(m_Mutex);
}

uint64_t CMixer::GetMemoryUsed() {
    std::lock_guard<std::mutex> lock(m_Mutex);
    uint64_t n = 0;
    for (int i = 0; i < m_apBuffers.GetCount(); ++i)
        n += uint64_t(m_apBuffers[i]->nFrames) * uint64_t(m_apBuffers[i]->nChannels) * 2u;
    return n;
}

void CMixer::MixBuffer(Buffer* b, float* pAcc, int nFrames) {
    const uint64_t end = uint64_t(b->nFrames) << 32;
    // Source frames per output frame in 32.32 fixed point. A 22050 Hz buffer on a 44100 Hz device
    // steps by 0x80000000, half a frame, so every second output lies midway between two samples.
    const uint64_t step = (uint64_t(b->nFrequency) << 32) / uint64_t(m_nOutputRate);
    const int ch = b->nChannels;
    const int right = ch > 1 ? 1 : 0;
    const int16_t* d = b->pData;
    // The interpolation weights f and fi add up to 2^32, so that factor is divided out here once
    // instead of for each sample.
    const float gl = b->fGainL * (1.0f / 4294967296.0f), gr = b->fGainR * (1.0f / 4294967296.0f);
    const uint64_t half = uint64_t(b->nHalfFrame) << 32;
    unsigned notify = 0;
    uint64_t pos = b->nPosition;
    for (int i = 0; i < nFrames; ++i) {
        uint32_t idx = uint32_t(pos >> 32);
        uint64_t frac = pos & 0xFFFFFFFFu;
        // The frame after idx, for interpolation: the start again for a
        // looping buffer, silence after the end of one that stops.
        uint32_t nxt = idx + 1;
        const int16_t* s0 = d + size_t(idx) * ch;
        float l0 = s0[0], r0 = s0[right], l1 = 0.0f, r1 = 0.0f;
        if (nxt < b->nFrames) {
            l1 = d[size_t(nxt) * ch];
            r1 = d[size_t(nxt) * ch + right];
        } else if (b->bLoop) {
            l1 = d[0];
            r1 = d[right];
        }
        float f = float(frac);
        float fi = 4294967296.0f - f;
        pAcc[2 * i] += (l0 * fi + l1 * f) * gl;
        pAcc[2 * i + 1] += (r0 * fi + r1 * f) * gr;
        uint64_t np = pos + step;
        // Tested on np before it is wrapped; afterwards a step that passed both the half and the
        // end would look like a move backwards.
        if (b->pNotify && pos < half && np >= half) notify |= NOTIFY_HALF;
        if (np >= end) {
            if (!b->bLoop) {
                b->bPlaying = 0;
                np = 0;
                if (b->pNotify) notify |= NOTIFY_STOP;
                pos = np;
                break;
            }
            // Modulo rather than one subtraction, because a step can be longer than a very short
            // buffer.
            np %= end;
            if (b->pNotify) notify |= NOTIFY_START;
        }
        pos = np;
    }
    b->nPosition = pos;
    // One signal covers the whole block. Bits are set only when pNotify is not null, so the
    // pointer needs no test here.
    if (notify) b->pNotify->Signal(notify);
}

void CMixer::Mix(int16_t* pOut, int nFrames) {
    if (!pOut || nFrames <= 0) return;
    std::lock_guard<std::mutex> lock(m_Mutex);
    int need = nFrames * 2;
    // The accumulator holds two floats per frame and only grows, so a repeated block size
    // allocates nothing.
    if (m_afAccum.GetCount() < need) m_afAccum.AppendCount(need - m_afAccum.GetCount());
    if (m_afAccum.GetCount() < need) {  // out of memory: silence rather than overrun
        memset(pOut, 0, size_t(nFrames) * 4);
        return;
    }
    float* acc = m_afAccum.GetData();
    memset(acc, 0, sizeof(float) * size_t(need));
    for (int i = 0; i < m_apBuffers.GetCount(); ++i) {
        Buffer* b = m_apBuffers[i];
        if (b->bPlaying) MixBuffer(b, acc, nFrames);
    }
    for (int i = 0; i < need; ++i) {
        float v = acc[i];
        // Clipped only after all buffers are summed: two samples of 30000 add up to 60000 and come
        // out as 32767.
        pOut[i] = int16_t(v > 32767.0f ? 32767 : v < -32768.0f ? -32768 : int(lrintf(v)));
    }
}
