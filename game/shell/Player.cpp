/*
 * Keeps a player's name as a growable char array and the results in parallel per-sport arrays,
 * which ClearResults resets together.
 */
#include "game/shell/Player.h"

#include <cstring>

Player::Player() : m_aszName(NAME_GROW) {
    m_aszName.Reserve(NAME_GROW);
    for (int i = 0; i < SPORT_COUNT; ++i) m_aanParams[i].SetGrowStep(64);
    ClearResults();
}

void Player::SetName(const char* szName) {
    m_aszName.RemoveAll();
    if (!szName || !*szName) return;
    size_t n = strlen(szName);
    // Runs to n inclusive to copy the terminator: "Al" appends 3 chars, so GetName can return the
    // array's data directly.
    for (size_t i = 0; i <= n; ++i)
        if (m_aszName.Append(szName[i]) < 0) {
            // A partial name would lack its terminator, so a failed append empties it.
            m_aszName.RemoveAll();
            return;
        }
}

void Player::ClearResults() {
    for (int i = 0; i < SPORT_COUNT; ++i) {
        m_anPoints[i] = 0;
        m_aanParams[i].RemoveAll();
        m_anResults[i] = 0;
    }
}

int32_t Player::GetSumUpTo(int nLast) const {
    // Unsigned, because signed overflow is undefined: 2147483647 + 1 returns as -2147483648.
    uint32_t nSum = 0;
    for (int i = 0; i <= nLast && i < SPORT_COUNT; ++i) nSum += static_cast<uint32_t>(m_anPoints[i]);
    return static_cast<int32_t>(nSum);
}

int32_t Player::GetTotal() const { return GetSumUpTo(SPORT_COUNT - 1); }

void Player::SetParams(int nSport, const CTArray<int>& aParams) {
    if (nSport < 0 || nSport >= SPORT_COUNT) return;
    CTArray<int>& a = m_aanParams[nSport];
    a.RemoveAll();
    // CTArray<int>'s two Append overloads (a count, an element) are the same
    // call for int; pick the element form explicitly.
    int (CTArray<int>::*pfnAppend)(const int&) = &CTArray<int>::Append;
    // A failed append keeps the entries copied so far.
    for (int i = 0; i < aParams.GetCount(); ++i)
        if ((a.*pfnAppend)(aParams[i]) < 0) break;
}
