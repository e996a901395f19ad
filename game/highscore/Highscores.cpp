#include "game/highscore/Highscores.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/TextOutDevice.h"
#include "engine/fs/FileSystem.h"
#include "game/highscore/HighscoreFile.h"

namespace {

void PutU32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

uint32_t GetU32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

int IsTerminated(const unsigned char* p) { return memchr(p, 0, CHighscores::NAME_SIZE) != nullptr; }

}  // namespace

CHighscores::CHighscores() {
    memset(m_aTotal, 0, sizeof(m_aTotal));
    memset(m_aaSport, 0, sizeof(m_aaSport));
    memset(m_szLastName, 0, sizeof(m_szLastName));
    m_nTrainingPoints = 0;
    m_fTrainingMultiplier = 1.0f;
    m_bModified = 0;
    m_bDamaged = 0;
    m_bSaved = 0;
}

void CHighscores::CopyName(char* pDst, const char* szSrc) {
    // The whole field is cleared so that the bytes after the terminator are
    // zero in the file, as in tables built from the defaults.
    memset(pDst, 0, NAME_SIZE);
    if (szSrc) strncpy(pDst, szSrc, NAME_SIZE - 1);
}

void CHighscores::SetDefaults(const char* const aszNames[PLACE_COUNT], const uint32_t anScores[PLACE_COUNT],
                              float fMultMin, float fMultMax) {
    for (int k = 0; k < PLACE_COUNT; ++k) {
        const char* szName = aszNames ? aszNames[k] : nullptr;
        uint32_t nScore = anScores ? anScores[k] : 0;
        CopyName(m_aTotal[k].szName, szName);
        m_aTotal[k].nScore = nScore;
        for (int s = 0; s < SPORT_COUNT; ++s) {
            CopyName(m_aaSport[s][k].szName, szName);
            m_aaSport[s][k].nScore = nScore;
        }
    }
    memset(m_szLastName, 0, sizeof(m_szLastName));
    m_nTrainingPoints = 0;
    // The game's random numbers are 15-bit (0 to 32767), whatever the C
    // library's own range is.
    float r = static_cast<float>(rand() & 0x7FFF) * (1.0f / 32767.0f);
    m_fTrainingMultiplier = fMultMin + r * (fMultMax - fMultMin);
    m_bSaved = 0;
}

void CHighscores::Serialize(unsigned char* pOut) const {
    for (int s = 0; s < SPORT_COUNT; ++s) {
        for (int k = 0; k < PLACE_COUNT; ++k) {
            unsigned char* p = pOut + OFFSET_SPORTS + s * TABLE_SIZE + k * ENTRY_SIZE;
            memcpy(p, m_aaSport[s][k].szName, NAME_SIZE);
            PutU32(p + NAME_SIZE, m_aaSport[s][k].nScore);
        }
    }
    for (int k = 0; k < PLACE_COUNT; ++k) {
        unsigned char* p = pOut + OFFSET_TOTAL + k * ENTRY_SIZE;
        memcpy(p, m_aTotal[k].szName, NAME_SIZE);
        PutU32(p + NAME_SIZE, m_aTotal[k].nScore);
    }
    memcpy(pOut + OFFSET_LAST_NAME, m_szLastName, NAME_SIZE);
    PutU32(pOut + OFFSET_TRAIN_POINTS, static_cast<uint32_t>(m_nTrainingPoints));
    uint32_t nBits;
    memcpy(&nBits, &m_fTrainingMultiplier, 4);
    PutU32(pOut + OFFSET_TRAIN_MULTIPLIER, nBits);
}

int CHighscores::Deserialize(const unsigned char* pData, size_t nSize) {
    if (!pData || nSize != FILE_SIZE) return 0;
    // Validate everything before touching the store, so that a bad image
    // never leaves half-replaced tables behind.
    for (int i = 0; i < SPORT_COUNT * PLACE_COUNT + PLACE_COUNT; ++i)
        if (!IsTerminated(pData + i * ENTRY_SIZE)) return 0;
    if (!IsTerminated(pData + OFFSET_LAST_NAME)) return 0;
    uint32_t nBits = GetU32(pData + OFFSET_TRAIN_MULTIPLIER);
    float fMult;
    memcpy(&fMult, &nBits, 4);
    if (!std::isfinite(fMult)) return 0;

    for (int s = 0; s < SPORT_COUNT; ++s) {
        for (int k = 0; k < PLACE_COUNT; ++k) {
            const unsigned char* p = pData + OFFSET_SPORTS + s * TABLE_SIZE + k * ENTRY_SIZE;
            memcpy(m_aaSport[s][k].szName, p, NAME_SIZE);
            m_aaSport[s][k].nScore = GetU32(p + NAME_SIZE);
        }
    }
    for (int k = 0; k < PLACE_COUNT; ++k) {
        const unsigned char* p = pData + OFFSET_TOTAL + k * ENTRY_SIZE;
        memcpy(m_aTotal[k].szName, p, NAME_SIZE);
        m_aTotal[k].nScore = GetU32(p + NAME_SIZE);
    }
    memcpy(m_szLastName, pData + OFFSET_LAST_NAME, NAME_SIZE);
    m_nTrainingPoints = static_cast<int32_t>(GetU32(pData + OFFSET_TRAIN_POINTS));
    m_fTrainingMultiplier = fMult;
    m_bSaved = 0;
    return 1;
}

int CHighscores::Insert(Entry* aTable, const char* szName, uint32_t nPoints) {
    int i = 0;
    while (i < PLACE_COUNT && aTable[i].nScore >= nPoints) ++i;
    if (i == PLACE_COUNT) return -1;
    for (int k = PLACE_COUNT - 1; k > i; --k) aTable[k] = aTable[k - 1];
    CopyName(aTable[i].szName, szName);
    aTable[i].nScore = nPoints;
    return i + 1;
}

void CHighscores::SetLastName(const char* szName) {
    char szOld[NAME_SIZE];
    memcpy(szOld, m_szLastName, NAME_SIZE);
    CopyName(m_szLastName, szName);
    if (memcmp(szOld, m_szLastName, NAME_SIZE) != 0) m_bModified = 1;
}

int CHighscores::InsertSport(const char* szName, int nSport, uint32_t nPoints) {
    int nRank = -1;
    if (nSport >= 0 && nSport < SPORT_COUNT) nRank = Insert(m_aaSport[nSport], szName, nPoints);
    if (nRank > 0) m_bModified = 1;
    SetLastName(szName);
    return nRank;
}

int CHighscores::InsertTotal(const char* szName, const uint32_t anPoints[SPORT_COUNT]) {
    uint32_t nSum = 0;
    for (int s = 0; s < SPORT_COUNT; ++s) nSum += anPoints[s];
    int nRank = Insert(m_aTotal, szName, nSum);
    if (nRank > 0) m_bModified = 1;
    SetLastName(szName);
    return nRank;
}

const CHighscores::Entry* CHighscores::GetSportEntry(int nSport, int nPlace) const {
    if (nSport < 0 || nSport >= SPORT_COUNT || nPlace < 0 || nPlace >= PLACE_COUNT) return nullptr;
    return &m_aaSport[nSport][nPlace];
}

const CHighscores::Entry* CHighscores::GetTotalEntry(int nPlace) const {
    if (nPlace < 0 || nPlace >= PLACE_COUNT) return nullptr;
    return &m_aTotal[nPlace];
}

void CHighscores::SetTrainingPoints(int n) {
    if (n != m_nTrainingPoints) m_bModified = 1;
    m_nTrainingPoints = n;
}

int CHighscores::Load(CFileSystem* pFS, const char* szFileName, CTextOutDevice* pLog) {
    unsigned char aImage[FILE_SIZE];
    int nRead = CHighscoreFile::Read(pFS, szFileName, aImage, sizeof(aImage));
    if (nRead == CHighscoreFile::READ_MISSING) return 0;
    if (nRead == CHighscoreFile::READ_OK && Deserialize(aImage, FILE_SIZE)) {
        m_bModified = 0;
        m_bDamaged = 0;
        m_bSaved = 1;
        return 1;
    }
    m_bDamaged = 1;
    KeepDamagedCopy(pFS, szFileName, pLog);
    return 0;
}

void CHighscores::KeepDamagedCopy(CFileSystem* pFS, const char* szFileName, CTextOutDevice* pLog) {
    char szCopy[1024];
    int nOk = pFS->CopyAside(szFileName, ".damaged", szCopy, sizeof(szCopy));
    if (!pLog) return;
    if (nOk)
        pLog->Logf(3, "Highscore file \"%s\" is damaged; using the default tables (copy kept as \"%s\").\n",
                   szFileName, szCopy);
    else
        pLog->Logf(3, "Highscore file \"%s\" is damaged; using the default tables (no copy could be made).\n",
                   szFileName);
}

int CHighscores::Save(CFileSystem* pFS, const char* szFileName, CTextOutDevice* pLog) {
    unsigned char aImage[FILE_SIZE];
    Serialize(aImage);
    if (!pFS || !szFileName || !pFS->WriteWholeFile(szFileName, FILE_FLAGS, aImage, sizeof(aImage))) {
        if (pLog) pLog->Logf(3, "Could not write highscore file \"%s\".\n", szFileName);
        return 0;
    }
    m_bModified = 0;
    m_bDamaged = 0;
    m_bSaved = 1;
    return 1;
}
