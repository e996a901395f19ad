/*
 * Ranks players by repeated selection: Build takes the highest unlisted value in each pass and
 * carries the rank and tie count from line to line, while FindChampions looks for the best total
 * first and then collects its holders.
 */
#include "game/shell/Standings.h"

namespace Standings {

int Build(const int32_t* anValues, int nCount, int nShownUpTo, Line* aOut) {
    if (nCount > MAX_PLAYERS) nCount = MAX_PLAYERS;
    int abListed[MAX_PLAYERS] = {0};
    int nLines = 0;
    int nRank = 1;
    int nShared = 0;  // lines sharing nRank so far
    int32_t nPrev = 0;
    int bPrevShown = 0;
    for (int n = 0; n < nCount; ++n) {
        int nBest = -1;
        int32_t nBestValue = -1;
        for (int s = 0; s < nCount; ++s) {
            if (abListed[s]) continue;
            if (anValues[s] > nBestValue) {
                nBestValue = anValues[s];
                nBest = s;
            }
        }
        if (nBest < 0) break;
        abListed[nBest] = 1;
        int bShow = nShownUpTo < 0 || nBest <= nShownUpTo;
        // Only values that are both shown can tie: 50, 50, 30 give the ranks 1, 1, 3, but with
        // nShownUpTo 0 they give 1, 2, 3.
        if (nShared > 0 && bShow && bPrevShown && nBestValue == nPrev) {
            ++nShared;
        } else {
            nRank += nShared;
            nShared = 1;
        }
        aOut[nLines].nSlot = nBest;
        aOut[nLines].nRank = nRank;
        aOut[nLines].nValue = nBestValue;
        aOut[nLines].bShowValue = bShow;
        ++nLines;
        nPrev = nBestValue;
        bPrevShown = bShow;
    }
    return nLines;
}

int FindChampions(const int32_t* anTotals, int nCount, int* anOut) {
    if (nCount > MAX_PLAYERS) nCount = MAX_PLAYERS;
    // If all totals are below -1, none equals it and the result is 0.
    int32_t nBest = -1;
    for (int s = 0; s < nCount; ++s)
        if (anTotals[s] > nBest) nBest = anTotals[s];
    int n = 0;
    for (int s = 0; s < nCount; ++s)
        if (anTotals[s] == nBest) anOut[n++] = s;
    return n;
}

}  // namespace Standings
