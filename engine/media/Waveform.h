// CWaveform: a sound file kept compressed in memory together with the PCM
// format it decodes to. Nothing is decoded at load time; the static Convert*
// operations decode on demand through an opaque handle, so the sound device
// can decode an effect at once or feed a music stream piece by piece.
//
// The Ogg headers are parsed once: the load opens a decoder, takes the wave
// format and the decoded size from it and keeps it open for the first
// OpenDecoder (the sound device's effect channel or music stream), so that a
// sound that is loaded and then played once is parsed once.
//
// The only format is Ogg Vorbis (libvorbisfile, read from memory). Output is
// always 16-bit signed little-endian interleaved PCM in the source's channel
// count and sample rate. A handle points into the waveform's data without
// copying it: the waveform must outlive every handle opened on it. A handle
// is used by one thread at a time (the sound device's stream thread or the
// main thread, never both at once).
#pragma once

#include <cstddef>
#include <cstdint>

class CFileSystem;

// The PCM wave-format record the sound buffers are described with.
struct WAVEFORMATEX {
    uint16_t wFormatTag;  // 1 = PCM
    uint16_t nChannels;
    uint32_t nSamplesPerSec;   // Hz
    uint32_t nAvgBytesPerSec;  // nBlockAlign * nSamplesPerSec
    uint16_t nBlockAlign;      // bytes per sample frame: nChannels * 2
    uint16_t wBitsPerSample;   // 16
    uint16_t cbSize;           // 0
};

enum : uint16_t { WAVE_FORMAT_PCM = 1 };

class CWaveform {
public:
    enum FORMAT {
        FORMAT_NONE = 0,  // not loaded, or not a supported file
        FORMAT_OGG = 2,   // Ogg Vorbis
    };

    // Read modes of StaticConvertRead. The engine uses CONVERT_READ.
    enum {
        CONVERT_READ = 0,        // result: bytes decoded
        CONVERT_LOOP = 1,        // at the end of the data: rewind, result 1
        CONVERT_STOP_AT_END = 2  // at the end of the data: result 0
    };

    // Files larger than this are refused rather than read whole.
    static constexpr unsigned kMaxFileSize = 256u << 20;
    // StaticGetPCMSize reports 0 for sounds that would decode to more bytes.
    static constexpr unsigned kMaxPCMSize = 512u << 20;

    CWaveform();
    ~CWaveform();

    // Loads the named file (extension "ogg", any case) through the file
    // system from the archives (flags 19). Returns FORMAT_OGG, or FORMAT_NONE
    // on a missing file, another extension or data the decoder refuses.
    FORMAT Init(CFileSystem* pFS, const char* szName);
    // The same from a memory image, which is copied. Returns FORMAT_OGG or
    // FORMAT_NONE.
    FORMAT InitFromMemory(const void* pData, unsigned nSize);
    // Frees the data; the size becomes 0.
    void Exit();

    WAVEFORMATEX* GetWaveFormat() { return &m_WaveFormat; }
    const void* GetData() const { return m_pData; }
    unsigned GetDataSize() const { return m_nDataSize; }
    // What StaticGetPCMSize gives for this waveform, found at load.
    unsigned GetPCMSize() const { return m_nPCMSize; }
    // A decoder handle at the start of the data, as StaticConvertOpen makes
    // one: the decoder the load opened the first time, a new one after that.
    // Returns 1 when it is open; the handle goes to StaticConvertClose
    // either way. Main thread.
    int OpenDecoder(void** ppHandle);

    // Bytes the whole sound decodes to: total samples per channel of all
    // logical streams times pWaveFormat->nBlockAlign. 0 for anything but
    // FORMAT_OGG, undecodable data, or more than kMaxPCMSize.
    static unsigned StaticGetPCMSize(const void* pData, FORMAT nFormat, const WAVEFORMATEX* pWaveFormat,
                                     unsigned nSize);
    // Opens a decoder on (pData, nSize) and stores its handle in *ppHandle.
    // Returns 1 when the decoder opened. On 0 with FORMAT_OGG the handle may
    // still be set and must be given to StaticConvertClose. pWaveFormat is
    // not used.
    static int StaticConvertOpen(const void* pData, FORMAT nFormat, const WAVEFORMATEX* pWaveFormat, unsigned nSize,
                                 void** ppHandle);
    // Zero-fills nBytes at pDest and decodes into it until it is full, the
    // data ends or the decoder fails. Returns the bytes decoded (see the
    // CONVERT_* modes for the end of the data). The destination format and
    // wave format are not used.
    static unsigned StaticConvertRead(void* pDest, FORMAT nDestFormat, const WAVEFORMATEX* pDestWaveFormat,
                                      unsigned nBytes, FORMAT nSrcFormat, void* pHandle, int nMode);
    // Rewinds the decoder to the start of the data. 1 on success.
    static int StaticConvertReset(FORMAT nFormat, void* pHandle);
    // Frees the decoder in *ppHandle (if any) and sets it to null. 1 for
    // FORMAT_OGG with a non-null ppHandle, else 0.
    static int StaticConvertClose(FORMAT nFormat, void** ppHandle);
    // The decoder's positioning over nSize bytes of memory: nOffset from the
    // start, the current position *pPos or the end (SEEK_SET, SEEK_CUR,
    // SEEK_END). A target outside 0 to nSize is refused with -1 and *pPos
    // left alone; else *pPos moves and the result is 0.
    static int StaticSeekMemory(size_t nSize, size_t* pPos, int64_t nOffset, int nOrigin);

private:
    CWaveform(const CWaveform&) = delete;
    CWaveform& operator=(const CWaveform&) = delete;

    // Checks the buffer just taken over and fills the wave format.
    FORMAT Probe();

    WAVEFORMATEX m_WaveFormat;
    unsigned char* m_pData;
    unsigned m_nDataSize;
    unsigned m_nPCMSize;
    void* m_pSpare;  // the decoder the load opened, until OpenDecoder takes it
};
