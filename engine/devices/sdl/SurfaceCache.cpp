/*
 * Keeps converted surfaces in hash chains, with a running entry count and a total of the bytes
 * charged. Insert and Remove change chains and totals together; Flush empties the chains and
 * zeroes both. FindVictim only names an entry, so freeing it takes a call to Remove, and no budget
 * is enforced here.
 */
#include "engine/devices/sdl/SurfaceCache.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

CSurfaceCache::CSurfaceCache() : m_nCharged(0), m_nCount(0) { memset(m_apBuckets, 0, sizeof(m_apBuckets)); }

CSurfaceCache::~CSurfaceCache() { Flush(); }

unsigned int CSurfaceCache::StaticBucket(int64_t nCacheID) {
    // Cache ids are positive; the unsigned view keeps a stray negative id in range.
    return static_cast<unsigned int>(static_cast<uint64_t>(nCacheID) % BUCKETS);
}

uint32_t CSurfaceCache::StaticNextPow2(uint32_t n) {
    // The second test stops the doubling at 2^31: one more shift would make p zero, and for a
    // larger n the loop would never end.
    uint32_t p = 1;
    while (p < n && p < 0x80000000u) p <<= 1;
    return p;
}

uint32_t CSurfaceCache::StaticChargedSize(uint32_t nWidth, uint32_t nHeight, unsigned int nBitsPerPixel) {
    // Multiplied in 64 bits so that overflow shows: 640 x 480 at 16 bits gives 1024 * 512 * 2 =
    // 1048576, while 32768 x 32768 at 32 bits reaches 2^32 and yields 0.
    uint64_t n = static_cast<uint64_t>(StaticNextPow2(nWidth)) * StaticNextPow2(nHeight) * (nBitsPerPixel / 8);
    return n > 0xFFFFFFFFull ? 0 : static_cast<uint32_t>(n);
}

CSurfaceCache::Entry* CSurfaceCache::Find(int64_t nCacheID) const {
    for (Entry* p = m_apBuckets[StaticBucket(nCacheID)]; p; p = p->pNext)
        if (p->nCacheID == nCacheID) return p;
    return nullptr;
}

// Duplicates are not looked for: a second entry with the same id is charged too and hides the
// first from Find.
CSurfaceCache::Entry* CSurfaceCache::Insert(int64_t nCacheID, SDL_Surface* pSurface, uint32_t nSize) {
    Entry* e = static_cast<Entry*>(calloc(1, sizeof(Entry)));
    if (!e) {
        SDL_FreeSurface(pSurface);
        return nullptr;
    }
    e->nCacheID = nCacheID;
    e->pSurface = pSurface;
    e->nSize = nSize;
    Entry** head = &m_apBuckets[StaticBucket(nCacheID)];
    e->pNext = *head;
    if (e->pNext) e->pNext->ppBackLink = &e->pNext;
    e->ppBackLink = head;
    *head = e;
    m_nCharged += nSize;
    ++m_nCount;
    return e;
}

// The back link is either the bucket slot or the previous entry's pNext, so unlinking needs
// neither a walk nor a special case for the head.
void CSurfaceCache::Remove(Entry* e) {
    if (!e) return;
    *e->ppBackLink = e->pNext;
    if (e->pNext) e->pNext->ppBackLink = e->ppBackLink;
    m_nCharged -= e->nSize;
    --m_nCount;
    if (e->pSurface) SDL_FreeSurface(e->pSurface);
    free(e->pRuns);
    free(e);
}

CSurfaceCache::Entry* CSurfaceCache::FindVictim() const {
    Entry* pick = nullptr;
    for (unsigned int b = 0; b < BUCKETS; ++b)
        for (Entry* p = m_apBuckets[b]; p; p = p->pNext)
            if (!pick || p->nLastFrame < pick->nLastFrame || p->nSize > pick->nSize) pick = p;
    return pick;
}

void CSurfaceCache::Flush() {
    for (unsigned int b = 0; b < BUCKETS; ++b) {
        Entry* p = m_apBuckets[b];
        while (p) {
            Entry* next = p->pNext;
            if (p->pSurface) SDL_FreeSurface(p->pSurface);
            free(p->pRuns);
            free(p);
            p = next;
        }
        m_apBuckets[b] = nullptr;
    }
    m_nCharged = 0;
    m_nCount = 0;
}
