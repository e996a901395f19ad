/*
 * Copies player 0's results from the game into an upload request. StaticFill builds the score text
 * first and stops if it is empty; a non-empty text proves that both the game and the player exist,
 * which the rest of the function relies on.
 */
#include "game/upload/UploadScore.h"

#include <cstdio>

#include "game/highscore/Highscores.h"
#include "game/shell/Kelvadon.h"
#include "game/shell/Player.h"

std::string CUploadScore::StaticScoreText(CKelvadon* pGame) {
    Player* p = pGame ? pGame->GetPlayer(0) : nullptr;
    if (!p) return std::string();
    char sz[32];
    if (pGame->GetMode() != CKelvadon::MODE_TRAINING) {
        snprintf(sz, sizeof(sz), "CC%d", static_cast<int>(p->GetTotal()));
        return sz;
    }
    // The lowest sport index with a non-empty list wins, even when its points are 0.
    for (int i = 0; i < CKelvadon::SPORT_COUNT; ++i) {
        if (p->m_aanParams[i].GetCount() == 0) continue;
        snprintf(sz, sizeof(sz), "%s%d", CScoreCheck::ms_aszCodes[i], static_cast<int>(p->m_anPoints[i]));
        return sz;
    }
    return std::string();
}

int CUploadScore::StaticFill(CKelvadon* pGame, CUploadClient::Request* pRq) {
    pRq->szScore = StaticScoreText(pGame);
    if (pRq->szScore.empty()) return 0;
    Player* p = pGame->GetPlayer(0);
    CScoreCheck::Input& in = pRq->check;
    in.bTraining = pGame->GetMode() == CKelvadon::MODE_TRAINING;
    in.nTrainingPoints = pGame->GetHighscores() ? pGame->GetHighscores()->GetTrainingPoints() : 0;
    for (int i = 0; i < CScoreCheck::SPORT_COUNT; ++i) {
        CScoreCheck::Sport& s = in.aSports[i];
        // The values are appended, so a request filled before must be emptied first.
        s.aParams.clear();
        for (int k = 0; k < p->m_aanParams[i].GetCount(); ++k) s.aParams.push_back(p->m_aanParams[i][k]);
        s.nPoints = static_cast<uint32_t>(p->m_anPoints[i]);
        s.nResult = p->m_anResults[i];
    }
    // In training only the played sport counts; the others show as unplayed.
    if (in.bTraining) {
        // Has to follow the copy loop, because it picks the sport from the values just filled in.
        // Only the lists are cleared; points and results stay.
        int nPlayed = CScoreCheck::StaticPlayedSport(in);
        for (int i = 0; i < CScoreCheck::SPORT_COUNT; ++i)
            if (i != nPlayed) in.aSports[i].aParams.clear();
    }
    return 1;
}
