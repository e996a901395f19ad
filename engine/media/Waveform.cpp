/*
 * Holds an Ogg Vorbis file in its compressed form and decodes it through libvorbisfile, which
 * reads the bytes by way of the memory callbacks below. Both load functions fill m_pData and end
 * in Probe, which opens a decoder, derives the wave format and PCM size from it and parks it in
 * m_pSpare. OpenDecoder gives that one away first and opens new ones later. The static Convert
 * functions work on a DecoderState behind the opaque handle.
 */
#include "engine/media/Waveform.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/StringUtil.h"
#include "engine/fs/FileSystem.h"

namespace {

// The decoder's view of a waveform's bytes: shared, never copied.
struct MemoryReader {
    const unsigned char* pData;
    size_t nSize;
    // Stays between 0 and nSize: reads advance it by no more than what is left and seeks refuse
    // other targets. The subtraction in ReadFunc relies on that.
    size_t nPos;
};

// What an opaque handle points to. libvorbisfile keeps the address of reader as its data source,
// so both live in one heap block that must not move while the decoder is open. bOpen records
// whether vf needs ov_clear.
struct DecoderState {
    OggVorbis_File vf;
    MemoryReader reader;
    int bOpen;
};

size_t ReadFunc(void* pDest, size_t nElemSize, size_t nCount, void* pSource) {
    MemoryReader* r = static_cast<MemoryReader*>(pSource);
    if (nElemSize == 0) return 0;
    size_t nLeft = r->nSize - r->nPos;
    // Whole elements only, as with fread: with 10 bytes left and 4-byte elements, a request for 5
    // yields 2 and moves the position by 8.
    size_t n = nLeft / nElemSize;
    if (nCount < n) n = nCount;
    if (n) {
        memcpy(pDest, r->pData + r->nPos, n * nElemSize);
        r->nPos += n * nElemSize;
    }
    return n;
}

int SeekFunc(void* pSource, ogg_int64_t nOffset, int nOrigin) {
    MemoryReader* r = static_cast<MemoryReader*>(pSource);
    return CWaveform::StaticSeekMemory(r->nSize, &r->nPos, nOffset, nOrigin);
}

// Runs from ov_clear. The bytes belong to the waveform or the caller, so nothing is freed here.
int CloseFunc(void* pSource) {
    static_cast<MemoryReader*>(pSource)->nPos = 0;
    return 0;
}

long TellFunc(void* pSource) { return static_cast<long>(static_cast<MemoryReader*>(pSource)->nPos); }

const ov_callbacks kMemoryCallbacks = {ReadFunc, SeekFunc, CloseFunc, TellFunc};

int OpenVorbis(OggVorbis_File* pVF, MemoryReader* pReader, const void* pData, unsigned nSize) {
    pReader->pData = static_cast<const unsigned char*>(pData);
    // A null pointer is given size 0, so the open fails for lack of data instead of reading
    // through null.
    pReader->nSize = pData ? nSize : 0;
    pReader->nPos = 0;
    // On failure libvorbisfile clears the file state itself and forgets the
    // data source, so nothing is left to free here.
    return ov_open_callbacks(pReader, pVF, nullptr, 0, kMemoryCallbacks) == 0;
}

// Total samples per channel of all logical streams times nAlign; 0 when
// unknown or above the limit.
unsigned PCMSizeOf(OggVorbis_File* pVF, uint64_t nAlign) {
    ogg_int64_t nSamples = ov_pcm_total(pVF, -1);
    if (nSamples <= 0) return 0;
    // Granule positions come from the file: a damaged one can claim any
    // length, so the product is bounded before it is used as a buffer size.
    if (static_cast<uint64_t>(nSamples) > CWaveform::kMaxPCMSize) return 0;
    // The sample count is at most 2^29 here and the callers pass a 16-bit alignment, so 64 bits
    // hold the product. One minute of 44100 Hz stereo is 2646000 samples times 4, or 10584000
    // bytes.
    uint64_t nBytes = static_cast<uint64_t>(nSamples) * nAlign;
    if (nBytes > CWaveform::kMaxPCMSize) return 0;
    return static_cast<unsigned>(nBytes);
}

}  // namespace

CWaveform::CWaveform() : m_WaveFormat(), m_pData(nullptr), m_nDataSize(0), m_nPCMSize(0), m_pSpare(nullptr) {}

CWaveform::~CWaveform() { Exit(); }

void CWaveform::Exit() {
    // The spare decoder goes before the buffer, because its reader points into it. Handles already
    // given out by OpenDecoder are not tracked here.
    StaticConvertClose(FORMAT_OGG, &m_pSpare);
    free(m_pData);
    m_pData = nullptr;
    m_nDataSize = 0;
    m_nPCMSize = 0;
}

int CWaveform::OpenDecoder(void** ppHandle) {
    if (!ppHandle) return 0;
    // Ownership moves to the caller. Clearing m_pSpare keeps Exit from closing the same decoder
    // again.
    if (m_pSpare) {
        *ppHandle = m_pSpare;
        m_pSpare = nullptr;
        return 1;
    }
    if (!m_pData) return 0;
    return StaticConvertOpen(m_pData, FORMAT_OGG, &m_WaveFormat, m_nDataSize, ppHandle);
}

CWaveform::FORMAT CWaveform::Init(CFileSystem* pFS, const char* szName) {
    Exit();
    if (!pFS || !szName) return FORMAT_NONE;
    // The last dot counts, so "a.b.ogg" is accepted, and a name without a dot is refused.
    const char* szExt = strrchr(szName, '.');
    if (!szExt || EngineStrICmp(szExt + 1, "ogg") != 0) return FORMAT_NONE;

    CFileSystem::FileHandle* f = pFS->OpenFile(szName, CFileSystem::GENERIC_READ, CFileSystem::FLAG_ARCHIVES);
    if (!f) return FORMAT_NONE;
    unsigned nSize = pFS->GetFileSize(f);
    if (nSize == 0 || nSize > kMaxFileSize) {
        pFS->CloseFile(f);
        return FORMAT_NONE;
    }
    m_pData = static_cast<unsigned char*>(malloc(nSize));
    // A failed allocation counts as 0 bytes read. As nSize is not 0 here, the comparison below
    // catches it together with short reads, after the file is closed.
    unsigned nRead = m_pData ? pFS->ReadFile(f, m_pData, nSize) : 0;
    pFS->CloseFile(f);
    if (nRead != nSize) {
        Exit();
        return FORMAT_NONE;
    }
    m_nDataSize = nSize;
    return Probe();
}

CWaveform::FORMAT CWaveform::InitFromMemory(const void* pData, unsigned nSize) {
    Exit();
    if (!pData || nSize == 0 || nSize > kMaxFileSize) return FORMAT_NONE;
    m_pData = static_cast<unsigned char*>(malloc(nSize));
    if (!m_pData) return FORMAT_NONE;
    memcpy(m_pData, pData, nSize);
    m_nDataSize = nSize;
    return Probe();
}

CWaveform::FORMAT CWaveform::Probe() {
    void* h = nullptr;
    if (!StaticConvertOpen(m_pData, FORMAT_OGG, nullptr, m_nDataSize, &h)) {
        // A failed open can still hand back a DecoderState, which has to be released here.
        StaticConvertClose(FORMAT_OGG, &h);
        Exit();
        return FORMAT_NONE;
    }
    DecoderState* p = static_cast<DecoderState*>(h);
    vorbis_info* vi = ov_info(&p->vf, -1);
    // Vorbis allows at most 255 channels; the rate is checked so that the
    // bytes-per-second field cannot overflow.
    uint64_t nAvg = vi ? static_cast<uint64_t>(vi->channels) * 2u * static_cast<uint64_t>(vi->rate) : 0;
    // Stereo at 44100 Hz gives 2 * 2 * 44100 = 176400 bytes per second. The channel limit also
    // keeps nBlockAlign at 510 or less, well inside 16 bits.
    if (!vi || vi->channels < 1 || vi->channels > 255 || vi->rate < 1 || nAvg > 0xFFFFFFFFu) {
        StaticConvertClose(FORMAT_OGG, &h);
        Exit();
        return FORMAT_NONE;
    }
    m_WaveFormat.wFormatTag = WAVE_FORMAT_PCM;
    m_WaveFormat.nChannels = static_cast<uint16_t>(vi->channels);
    m_WaveFormat.nSamplesPerSec = static_cast<uint32_t>(vi->rate);
    m_WaveFormat.nBlockAlign = static_cast<uint16_t>(vi->channels * 2);
    m_WaveFormat.nAvgBytesPerSec = static_cast<uint32_t>(nAvg);
    m_WaveFormat.wBitsPerSample = 16;
    m_WaveFormat.cbSize = 0;
    m_nPCMSize = PCMSizeOf(&p->vf, m_WaveFormat.nBlockAlign);
    // The decoder has produced no samples yet, so its first taker starts at the beginning.
    m_pSpare = h;
    return FORMAT_OGG;
}

unsigned CWaveform::StaticGetPCMSize(const void* pData, FORMAT nFormat, const WAVEFORMATEX* pWaveFormat,
                                     unsigned nSize) {
    if (nFormat != FORMAT_OGG || !pWaveFormat) return 0;
    // Both objects can live on the stack, since ov_clear ends the decoder's use of the reader
    // before they go out of scope.
    OggVorbis_File vf;
    MemoryReader reader;
    if (!OpenVorbis(&vf, &reader, pData, nSize)) return 0;
    // The frame size comes from the caller's format, not from the channel count in the data.
    unsigned nBytes = PCMSizeOf(&vf, pWaveFormat->nBlockAlign);
    ov_clear(&vf);
    return nBytes;
}

int CWaveform::StaticConvertOpen(const void* pData, FORMAT nFormat, const WAVEFORMATEX* pWaveFormat, unsigned nSize,
                                 void** ppHandle) {
    (void)pWaveFormat;
    if (nFormat != FORMAT_OGG || !ppHandle) return 0;
    DecoderState* p = new (std::nothrow) DecoderState;
    if (!p) return 0;
    memset(&p->vf, 0, sizeof(p->vf));
    p->bOpen = OpenVorbis(&p->vf, &p->reader, pData, nSize);
    *ppHandle = p;
    return p->bOpen;
}

unsigned CWaveform::StaticConvertRead(void* pDest, FORMAT nDestFormat, const WAVEFORMATEX* pDestWaveFormat,
                                      unsigned nBytes, FORMAT nSrcFormat, void* pHandle, int nMode) {
    (void)nDestFormat;
    (void)pDestWaveFormat;
    if (nSrcFormat != FORMAT_OGG || !pHandle) return 0;
    DecoderState* p = static_cast<DecoderState*>(pHandle);
    if (!pDest || nBytes == 0) return 0;
    // Zero is silence in signed 16-bit PCM, so whatever the decoder does not fill plays as
    // silence. This precedes the bOpen check, so a handle that failed to open gives silence too.
    memset(pDest, 0, nBytes);
    if (!p->bOpen) return 0;

    char* pOut = static_cast<char*>(pDest);
    unsigned nDone = 0;
    int bEnd = 0;
    while (nDone < nBytes) {
        // libvorbisfile hands out whole sample frames only and reports an
        // error when asked for less than one, so a space with a partial frame
        // left counts as full rather than as a decoder failure.
        vorbis_info* vi = ov_info(&p->vf, -1);
        // Looked up on each pass because chained streams may differ in channel count. In stereo a
        // frame is 4 bytes: with 10 bytes left the loop asks for 8, and the last 2 then round down
        // to 0 and end it.
        unsigned nFrame = vi && vi->channels > 0 ? static_cast<unsigned>(vi->channels) * 2u : 2u;
        unsigned nAsk = nBytes - nDone;
        // ov_read takes its length as an int.
        if (nAsk > 0x7FFFFFFFu) nAsk = 0x7FFFFFFFu;
        nAsk -= nAsk % nFrame;
        if (nAsk == 0) break;
        int nStream = 0;
        // The arguments select little-endian, 2-byte, signed samples. One call may return far less
        // than was asked for, hence the loop.
        long n = ov_read(&p->vf, pOut + nDone, static_cast<int>(nAsk), 0, 2, 1, &nStream);
        if (n == 0) {
            bEnd = 1;
            break;
        }
        // An error leaves bEnd at 0, so the bytes decoded before it are reported in all modes.
        if (n < 0) break;
        nDone += static_cast<unsigned>(n);
    }
    // bEnd needs a read that returned 0. A buffer filled exactly by the last samples therefore
    // still returns its byte count, and the end shows up on the next call. Once it does, these two
    // modes return their fixed result even if this call decoded some bytes.
    if (bEnd && nMode == CONVERT_STOP_AT_END) return 0;
    if (bEnd && nMode == CONVERT_LOOP) {
        ov_raw_seek(&p->vf, 0);
        return 1;
    }
    return nDone;
}

int CWaveform::StaticConvertReset(FORMAT nFormat, void* pHandle) {
    if (nFormat != FORMAT_OGG || !pHandle) return 0;
    DecoderState* p = static_cast<DecoderState*>(pHandle);
    if (!p->bOpen) return 0;
    return ov_raw_seek(&p->vf, 0) == 0;
}

int CWaveform::StaticConvertClose(FORMAT nFormat, void** ppHandle) {
    if (nFormat != FORMAT_OGG || !ppHandle) return 0;
    DecoderState* p = static_cast<DecoderState*>(*ppHandle);
    // Because the handle is nulled after the delete, closing it twice is harmless and still
    // returns 1.
    if (p) {
        if (p->bOpen) ov_clear(&p->vf);
        delete p;
        *ppHandle = nullptr;
    }
    return 1;
}

int CWaveform::StaticSeekMemory(size_t nSize, size_t* pPos, int64_t nOffset, int nOrigin) {
    // Targets outside the data are refused rather than stored, so a later
    // read can never start beyond the buffer. Offsets are bounded by the size
    // before they are added, so the sum cannot overflow.
    const int64_t size = static_cast<int64_t>(nSize);
    // With 100 bytes, SEEK_END and -10 lead to 90, while SEEK_CUR and +10 from position 95 would
    // be 105 and are refused below.
    if (nOffset > size || nOffset < -size) return -1;
    int64_t target;
    switch (nOrigin) {
        case SEEK_SET:
            target = nOffset;
            break;
        case SEEK_CUR:
            target = static_cast<int64_t>(*pPos) + nOffset;
            break;
        case SEEK_END:
            target = size + nOffset;
            break;
        default:
            return -1;
    }
    // A target equal to size is allowed: libvorbisfile seeks to the end to learn the length, and a
    // read from there returns 0 elements.
    if (target < 0 || target > size) return -1;
    *pPos = static_cast<size_t>(target);
    return 0;
}
