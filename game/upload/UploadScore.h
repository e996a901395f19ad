// CUploadScore: what an upload sends about player 0, taken from the game:
// the score text ("CC" and the seven-event total outside training, else the
// code and points of the first sport with a tuning list) and the values of
// the check string (tuning lists, points, results, the training points).
#pragma once

#include <string>

#include "game/upload/UploadClient.h"

class CKelvadon;

class CUploadScore {
public:
    // Fills rq's score text and check values; 0 when there is nothing to
    // upload (no game, or a training without a played sport).
    static int StaticFill(CKelvadon* pGame, CUploadClient::Request* pRq);
    // The score text alone; empty when there is nothing to upload.
    static std::string StaticScoreText(CKelvadon* pGame);
};
