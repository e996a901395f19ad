// Highscore store: one total table for single-player games and one table per
// sport for training, seven entries each, best first; plus the last name that
// was entered and the two values of the training progression.
//
// The store lives in the game object from Init to Exit. It is kept in an
// enciphered file on disk only ("Zanderly.hsc", kids "Zanderly-K.hsc"),
// 3880 bytes in the fixed layout of the OFFSET_* constants, no header.
//
// Saving goes through the file system's safe whole-file write, so a crash or
// a full disk leaves either the old or the new tables, never a torn file. A file that is
// there but cannot be read (damaged, short, another key, plain) leaves the
// defaults in place, is copied aside as "<name>.damaged" (".damaged-2", ...)
// and is only replaced once something new is stored (IsModified).
#pragma once

#include <cstddef>
#include <cstdint>

class CFileSystem;
class CKelvadon;
class CTextOutDevice;

class CHighscores {
public:
    enum {
        SPORT_COUNT = 7,
        PLACE_COUNT = 7,
        NAME_SIZE = 64,   // bytes of a name field, terminator included
        ENTRY_SIZE = 68,  // name, then the score (uint32, little-endian)
        TABLE_SIZE = PLACE_COUNT * ENTRY_SIZE,
        OFFSET_SPORTS = 0,
        OFFSET_TOTAL = SPORT_COUNT * TABLE_SIZE,      // 3332
        OFFSET_LAST_NAME = OFFSET_TOTAL + TABLE_SIZE,  // 3808
        OFFSET_TRAIN_POINTS = OFFSET_LAST_NAME + NAME_SIZE,  // 3872
        OFFSET_TRAIN_MULTIPLIER = OFFSET_TRAIN_POINTS + 4,   // 3876
        FILE_SIZE = OFFSET_TRAIN_MULTIPLIER + 4              // 3880
    };
    // Open flags of the highscore file: disk only, enciphered form only.
    enum { FILE_FLAGS = 6 };

    struct Entry {
        char szName[NAME_SIZE];  // always terminated
        uint32_t nScore;
    };

    // Empty tables (names "", scores 0), multiplier 1.
    CHighscores();
    // Defaults of the game's edition: names from the language texts
    // "menu_highscore_name_01".. (kids: "menu_highscore_name_kids_01"..),
    // scores g_Highscore01..07, multiplier drawn between g_TrainMultiplierMin
    // and g_TrainMultiplierMax with rand(). pGame may lack language or config:
    // missing texts give empty names, missing values 0.
    explicit CHighscores(CKelvadon* pGame);

    // Fills all eight tables with the same seven names and scores (names cut
    // to 63 characters; null counts as ""), clears the last name and the
    // training points and draws the multiplier in [fMultMin, fMultMax].
    void SetDefaults(const char* const aszNames[PLACE_COUNT], const uint32_t anScores[PLACE_COUNT], float fMultMin,
                     float fMultMax);

    // Replaces the contents by the file's (enciphered, from disk only).
    // 1 when the file was read; 0 when it is missing or unusable, which keeps
    // the contents as they were (see the overview for a damaged file). pLog
    // may be null; a damaged file is reported there at level 3.
    int Load(CFileSystem* pFS, const char* szFileName, CTextOutDevice* pLog = nullptr);
    // Writes the contents (see the overview); 1 on success, 0 when nothing
    // could be written, in which case the old file is left untouched.
    int Save(CFileSystem* pFS, const char* szFileName, CTextOutDevice* pLog = nullptr);

    // The file content in memory, FILE_SIZE bytes in the file layout.
    void Serialize(unsigned char* pOut) const;
    // Takes the contents from a file image; 1 when it is exactly FILE_SIZE
    // bytes with terminated names and a finite multiplier, else 0 with the
    // store unchanged.
    int Deserialize(const unsigned char* pData, size_t nSize);

    // Enters the points; rank 1 to 7, or -1 when no place has a lower score.
    // Equal scores keep the older entry first. The name becomes the last name
    // in every case.
    int InsertSport(const char* szName, int nSport, uint32_t nPoints);
    // The same on the total table with the 32-bit (wrapping) sum of the seven points.
    int InsertTotal(const char* szName, const uint32_t anPoints[SPORT_COUNT]);

    // nPlace 0 to 6; nSport 0 to 6 (outside: null).
    const Entry* GetSportEntry(int nSport, int nPlace) const;
    const Entry* GetTotalEntry(int nPlace) const;
    const char* GetLastName() const { return m_szLastName; }

    int GetTrainingPoints() const { return m_nTrainingPoints; }
    void SetTrainingPoints(int n);
    float GetTrainingMultiplier() const { return m_fTrainingMultiplier; }

    // 1 after any change since construction or the last Load/Save.
    int IsModified() const { return m_bModified; }
    // 1 when the last Load found a file that it could not use.
    int WasDamaged() const { return m_bDamaged; }
    // 1 when the file holds exactly the contents: the last Load read them or
    // the last Save wrote them, and nothing has changed since.
    int IsSaved() const { return m_bSaved && !m_bModified; }

private:
    static void CopyName(char* pDst, const char* szSrc);
    static int Insert(Entry* aTable, const char* szName, uint32_t nPoints);
    void SetLastName(const char* szName);
    void KeepDamagedCopy(CFileSystem* pFS, const char* szPath, CTextOutDevice* pLog);

    Entry m_aTotal[PLACE_COUNT];
    Entry m_aaSport[SPORT_COUNT][PLACE_COUNT];
    char m_szLastName[NAME_SIZE];
    int32_t m_nTrainingPoints;
    float m_fTrainingMultiplier;
    int m_bModified;
    int m_bDamaged;
    int m_bSaved;  // the file holds the contents as of the last Load/Save
};
