/*
 * Builds complete HTML pages as strings, without input or output and with no state beyond constant
 * tables. Each page starts from the shared head, adds its own markup and, where scores are shown,
 * hands the rows to one table builder. Caller-supplied text is either escaped on its way in or,
 * for score codes, swapped for a fixed event name. No line breaks are written, so a page can serve
 * as a single-line value.
 */
#include "tools/score-server/ServerPages.h"

#include <cstdio>

namespace {
// Parallel to kNames by index: a new code needs its name at the same position. The order is also
// that of the event links on the table page.
const char* const kCodes[] = {"CC", "RS", "WL", "SP", "HR", "JU", "JA", "HA"};
const char* const kNames[] = {"All events", "Rope skipping", "Weightlifting", "Sprint",
                              "Hurdle race", "Long jump",     "Javelin",       "Hammer throw"};

// szTitle goes in unescaped, so pass only fixed text here.
std::string Head(const char* szTitle) {
    return std::string("<!DOCTYPE html><html><head><meta charset=\"windows-1252\"><title>") + szTitle +
           "</title><style>body{font-family:sans-serif;background:#fff8e8;color:#222}"
           "table{border-collapse:collapse}td,th{border:1px solid #c40109;padding:2px 8px}"
           "tr.me{background:#ffd54a}h1{color:#c40109}</style></head><body>";
}

// Ranks come from the position alone, so equal scores still get consecutive numbers. With nFirst 4
// and nMine 6 the rows read 4, 5, 6 and the third is highlighted.
std::string Rows(const std::vector<CScoreStore::Row>& aRows, int64_t nFirst, int64_t nMine) {
    std::string s = "<table><tr><th>Rank</th><th>Name</th><th>Points</th></tr>";
    char sz[64];
    for (size_t i = 0; i < aRows.size(); ++i) {
        int64_t nRank = nFirst + static_cast<int64_t>(i);
        s += nRank == nMine ? "<tr class=\"me\">" : "<tr>";
        snprintf(sz, sizeof(sz), "<td>%lld</td>", static_cast<long long>(nRank));
        s += sz;
        s += "<td>" + CServerPages::StaticEscape(aRows[i].szUser) + "</td>";
        snprintf(sz, sizeof(sz), "<td>%lld</td></tr>", static_cast<long long>(aRows[i].nScore));
        s += sz;
    }
    return s + "</table>";
}
}  // namespace

std::string CServerPages::StaticEscape(const std::string& sz) {
    std::string out;
    for (char c : sz) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the 0x20 test
        // below; the cast keeps accented Windows-1252 letters.
        unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default:
                // Control bytes would break the one-line answer page.
                if (u >= 0x20 && u != 0x7F) out += c;
                break;
        }
    }
    return out;
}

const char* CServerPages::StaticEventName(const std::string& szCode) {
    for (size_t i = 0; i < sizeof(kCodes) / sizeof(kCodes[0]); ++i)
        if (szCode == kCodes[i]) return kNames[i];
    // The fallback never echoes the code, so callers can insert the result without escaping.
    return "Unknown event";
}

std::string CServerPages::StaticRankPage(const std::string& szUser, const std::string& szCode, int64_t nRank,
                                         int64_t nFirst, const std::vector<CScoreStore::Row>& aRows) {
    char sz[128];
    // The text closes the heading opened in the return statement below.
    snprintf(sz, sizeof(sz), "</h1><p>Rank %lld.</p>", static_cast<long long>(nRank));
    // nRank also selects the highlighted row, so the match is by rank and not by name; other rows
    // of the same player stay plain.
    return Head("Score stored") + "<h1>" + StaticEscape(szUser) + " - " + StaticEventName(szCode) + sz +
           Rows(aRows, nFirst, nRank) + "</body></html>";
}

std::string CServerPages::StaticTablePage(const std::string& szProductId, const std::vector<std::string>& aszProducts,
                                          const std::string& szCode, const std::vector<CScoreStore::Row>& aRows) {
    std::string s = Head("Online highscore") + "<h1>Online highscore: " + StaticEscape(szProductId) + "</h1><p>";
    for (const std::string& p : aszProducts)
        for (const char* c : kCodes)
            if (p == szProductId)
                s += "<a href=\"/highscore.php?product=" + StaticEscape(p) + "&amp;code=" + c + "\">" +
                     StaticEventName(c) + "</a> ";
    for (const std::string& p : aszProducts)
        if (p != szProductId) s += "| <a href=\"/highscore.php?product=" + StaticEscape(p) + "\">" + StaticEscape(p) + "</a> ";
    s += std::string("</p><h2>") + StaticEventName(szCode) + "</h2>";
    // A table page starts at rank 1, so the 0 matches no row and nothing is highlighted.
    return s + Rows(aRows, 1, 0) + "</body></html>";
}

std::string CServerPages::StaticRegisterPage(const std::string& szMessage) {
    // An empty message leaves out the bold paragraph and gives the bare form.
    return Head("Registration") + "<h1>Online registration</h1>" +
           (szMessage.empty() ? std::string() : "<p><b>" + StaticEscape(szMessage) + "</b></p>") +
           "<form method=\"post\" action=\"/register.php\" accept-charset=\"windows-1252\">"
           "<p>User name (1 to 64 characters): <input name=\"usr\" maxlength=\"64\"></p>"
           "<p>Password (6 to 64 characters): <input name=\"pwd\" type=\"password\" maxlength=\"64\"></p>"
           "<p><input type=\"submit\" value=\"Register\"></p></form></body></html>";
}

std::string CServerPages::StaticHelpPage(const std::string& szUploadPath) {
    return Head("Help") +
           "<h1>Online highscore: help</h1><p>Register a user name and password on the "
           "<a href=\"/register.php\">registration page</a>. After an event, choose \"Upload\" on the results "
           "screen, type them in and send your score. Training scores go into the table of their event, "
           "a single-player game into the table of all events.</p><p>The game sends its scores to " +
           StaticEscape(szUploadPath) + " on this server.</p></body></html>";
}
