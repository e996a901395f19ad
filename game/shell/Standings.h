// The ranking rules of the standings screen and the award: pure functions
// over the players' values, so that the screens only draw what they return.
#pragma once

#include <cstdint>

namespace Standings {

enum { MAX_PLAYERS = 8 };

struct Line {
    int nSlot;        // player slot the line belongs to
    int nRank;        // rank number shown before the name
    int32_t nValue;   // the value the line was ranked by
    int bShowValue;   // 0: the line shows "-" (that player has not played yet)
};

// Builds the lines of the standings list for the players 0 to nCount - 1
// (nCount at most MAX_PLAYERS). Each line takes the highest value among the
// players not yet listed (ties: the lower slot); a value must exceed -1 to be
// listed. Ranks follow standard competition ranking (1, 1, 3). When
// nShownUpTo >= 0, lines of slots above it show "-" and take ranks of their
// own. Returns the number of lines written to aOut.
int Build(const int32_t* anValues, int nCount, int nShownUpTo, Line* aOut);

// The players whose total equals the best total (which is at least -1), in
// slot order. Returns their number; their slots go to anOut.
int FindChampions(const int32_t* anTotals, int nCount, int* anOut);

}  // namespace Standings
