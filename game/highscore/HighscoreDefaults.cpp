// The defaults of the game's edition, taken from its language table and
// configuration. Apart from the rest of the store so that the file layout
// and the tables build without the game class.
#include <cstdio>

#include "game/highscore/Highscores.h"
#include "game/shell/Kelvadon.h"

CHighscores::CHighscores(CKelvadon* pGame) : CHighscores() {
    char szKey[64];
    const char* aszNames[PLACE_COUNT];
    uint32_t anScores[PLACE_COUNT];
    int bKids = pGame && pGame->IsKids();
    for (int k = 0; k < PLACE_COUNT; ++k) {
        snprintf(szKey, sizeof(szKey), bKids ? "menu_highscore_name_kids_%02d" : "menu_highscore_name_%02d", k + 1);
        aszNames[k] = pGame ? pGame->FindText(szKey) : nullptr;
        snprintf(szKey, sizeof(szKey), "g_Highscore%02d", k + 1);
        float f = pGame ? pGame->GetVarFloat(szKey) : 0.0f;
        // Truncated toward zero; a negative or huge value cannot become a score.
        anScores[k] = f > 0.0f && f < 4294967296.0f ? static_cast<uint32_t>(f) : 0;
    }
    float fMin = pGame ? pGame->GetVarFloat("g_TrainMultiplierMin") : 1.0f;
    float fMax = pGame ? pGame->GetVarFloat("g_TrainMultiplierMax") : 1.0f;
    SetDefaults(aszNames, anScores, fMin, fMax);
    m_bModified = 0;
}
