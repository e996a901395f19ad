// CServerPages: the HTML the score server sends: the page inside an upload
// answer (one line, as the answer format needs), the highscore tables, the
// registration form and its outcome, and the help page. Every text that
// came from a player is escaped. Pages are Windows-1252, like the names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/score-server/ScoreStore.h"

class CServerPages {
public:
    static std::string StaticEscape(const std::string& sz);
    // The table around a new score: its rank and the rows near it (nFirst
    // is the rank of the first row).
    static std::string StaticRankPage(const std::string& szUser, const std::string& szCode, int64_t nRank,
                                      int64_t nFirst, const std::vector<CScoreStore::Row>& aRows);
    static std::string StaticTablePage(const std::string& szProductId, const std::vector<std::string>& aszProducts,
                                       const std::string& szCode, const std::vector<CScoreStore::Row>& aRows);
    static std::string StaticRegisterPage(const std::string& szMessage);
    static std::string StaticHelpPage(const std::string& szUploadPath);
    // A readable name for a score code ("CC" the seven-event total).
    static const char* StaticEventName(const std::string& szCode);
};
