// One player of the shell's player table (eight in the game object): the name
// and, per sport index, the points, the contest's tuning list and its result.
#pragma once

#include <cstdint>

#include "engine/core/TArray.h"

class Player {
public:
    enum { SPORT_COUNT = 7, NAME_GROW = 20 };

    Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Never null; "" for a player without a name.
    const char* GetName() const { return m_aszName.GetCount() ? m_aszName.GetData() : ""; }
    // Copies szName (null clears it).
    void SetName(const char* szName);

    // Points, tuning lists and results of every sport back to 0 / empty.
    void ClearResults();
    // Sum of the seven points as a signed 32-bit value (wrapping as the
    // points are added).
    int32_t GetTotal() const;
    // Sum of the points of the sports 0 to nLast (inclusive).
    int32_t GetSumUpTo(int nLast) const;
    // Replaces the tuning list of a sport by a copy of aParams.
    void SetParams(int nSport, const CTArray<int>& aParams);

    int32_t m_anPoints[SPORT_COUNT];
    CTArray<int> m_aanParams[SPORT_COUNT];
    int64_t m_anResults[SPORT_COUNT];

private:
    CTArray<char> m_aszName;  // terminated when not empty
};
