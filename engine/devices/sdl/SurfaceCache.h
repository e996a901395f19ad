// CSurfaceCache: the render device's uploads, one entry per CSurface cache id,
// in 4096 buckets (cache id mod 4096, new entries at the head of their
// chain). Each entry is charged nextPow2(w) x nextPow2(h) x bytes per pixel
// against the device's video memory budget. The cache owns the entries, their
// SDL surfaces and run tables; it knows nothing about resources.
#pragma once

#include <cstdint>

struct SDL_Surface;

class CSurfaceCache {
public:
    enum { BUCKETS = 4096 };

    struct Entry {
        int64_t nCacheID;
        SDL_Surface* pSurface;  // owned; the converted pixels
        void* pTexture;         // 3D texture view; always null here
        uint32_t nSize;         // bytes charged
        uint32_t nLastFrame;    // frame counter when last drawn, cached or restored
        Entry* pNext;
        Entry** ppBackLink;     // the pointer that points at this entry
        // The colour key state last given to the SDL surface, so that it is
        // only touched when a draw asks for another one.
        int bKeyed;
        uint32_t nKey;
        // Opaque runs of the pixels for the key nRunsKey (see CSoftBlit),
        // owned (malloc); built at upload and again when a draw asks for
        // another key. bNoRuns: the table could not be built for nRunsKey,
        // SDL's keyed blit draws.
        uint32_t* pRuns;
        uint32_t nRunsKey;
        int bNoRuns;
    };

    CSurfaceCache();
    ~CSurfaceCache();
    CSurfaceCache(const CSurfaceCache&) = delete;
    CSurfaceCache& operator=(const CSurfaceCache&) = delete;

    static unsigned int StaticBucket(int64_t nCacheID);
    // Smallest power of two >= n (1 for 0); saturates at 2^31.
    static uint32_t StaticNextPow2(uint32_t n);
    // Bytes charged for a w x h image; 0 when it does not fit in 32 bits.
    static uint32_t StaticChargedSize(uint32_t nWidth, uint32_t nHeight, unsigned int nBitsPerPixel);

    Entry* Find(int64_t nCacheID) const;
    // Takes ownership of pSurface; the new entry goes to the head of its bucket.
    // Null (and pSurface freed) when out of memory.
    Entry* Insert(int64_t nCacheID, SDL_Surface* pSurface, uint32_t nSize);
    // Unlinks and frees the entry, its surface and its run table.
    void Remove(Entry* pEntry);
    // The eviction pick: walking buckets 0..4095 head first, an entry replaces
    // the pick when there is none yet, when it was drawn earlier, or when it is
    // larger. Null when the cache is empty.
    Entry* FindVictim() const;
    void Flush();

    uint64_t GetChargedBytes() const { return m_nCharged; }
    int GetCount() const { return m_nCount; }
    Entry* GetBucketHead(unsigned int nBucket) const { return m_apBuckets[nBucket]; }

private:
    Entry* m_apBuckets[BUCKETS];
    uint64_t m_nCharged;
    int m_nCount;
};
