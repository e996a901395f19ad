// CScoreCheck: the check string ("aich") of the second upload request, built
// by the game and taken apart by the score server. Both compile this one
// file, so the constants below are defined exactly once.
//
// The check string is a guard against casual edits of the score, not
// authentication: every constant is in the client. The server must still
// judge the values it decodes on its own.
//
// Plain text, in this order (all numbers decimal, "%02u" for two-digit fields):
//   user[<=16] pwd[<=16] product "1.00" "3"
//   LEN(N) N                       N = ticket number + training points + TICKET_ADDEND (uint32, %u)
//   f[0..6]                        f[i] = t[i] - o[i]; t[i] the ticket's digit pairs, raised by
//                                  PAIR_ADDEND below PAIR_BOUND; o the sport order (1..7)
//   3 x 7 prefixed fields          per sport k = o[i]: PREFIX(k, D) D with D = weighted tuning
//                                  sum, digit-mapped points, low 32 bits of the result;
//                                  an unplayed sport gives FILLER_MIN..FILLER_MAX random digits
//   R (4 digits)                   random, even outside training, odd in training
//   P (1 digit)                    random outside training; in training the played
//                                  sport's position in o plus POSITION_OFFSET, modulo 10
//   USER_BASE - len(user16), PWD_BASE - len(pwd16)
// LEN(N) = NUMBER_BASE + len(N); PREFIX(k, D) = FIELD_BASE + k + len(D).
// Weighted sum: s = sum over the list of v * w[j] + w[(j + 1) % 15], j stepping
// by 2 modulo 15, as an unsigned 32-bit wrapping sum. The weights come from
// the ticket's first 15 digits in groups a b c -> cab, bca, abc.
// Scramble: p[n/2 + i], p[i] for i < n/2, then p[n-1] when n is odd; every
// byte minus SCRAMBLE_OFFSET modulo 256. The result may contain zero bytes,
// so it is always carried with its length.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CScoreCheck {
public:
    enum { SPORT_COUNT = 7, WEIGHT_COUNT = 15, CUT_LENGTH = 16 };
    // Tickets are digit strings of at least this length (the weights need 15
    // digits, the ticket number digit 15); the server issues TICKET_LENGTH.
    enum { TICKET_MIN_LENGTH = 16, TICKET_LENGTH = 20 };
    enum : unsigned {
        TICKET_ADDEND = 4711,
        PAIR_BOUND = 20,
        PAIR_ADDEND = 80,
        NUMBER_BASE = 40,
        FIELD_BASE = 20,
        USER_BASE = 60,
        PWD_BASE = 70,
        FILLER_MIN = 4,
        FILLER_MAX = 9,
        POSITION_OFFSET = 3,
        SCRAMBLE_OFFSET = 0x21
    };
    // Ticket digits that make the ticket number, most significant first.
    static const int ms_anTicketDigits[4];
    // Digit d of the points is written as ms_anDigitMap[d].
    static const int ms_anDigitMap[10];
    // Score codes by sport index; training scores are sent as code + points.
    static const char* const ms_aszCodes[SPORT_COUNT];

    struct Sport {
        std::vector<int> aParams;  // empty: not played
        uint32_t nPoints;
        int64_t nResult;
    };
    struct Input {
        std::string szUser, szPassword, szProductId, szTicket;
        int32_t nTrainingPoints;
        int bTraining;
        Sport aSports[SPORT_COUNT];
    };
    // What the server reads back. anOrder[i] is the sport number (1..7) at
    // position i; the value arrays are indexed by sport index (number - 1).
    struct Decoded {
        int anOrder[SPORT_COUNT];
        uint32_t nNumber;
        uint32_t anSums[SPORT_COUNT];
        uint64_t anPoints[SPORT_COUNT];
        uint64_t anResults[SPORT_COUNT];
        unsigned nRandom;
        int nDigit;
    };

    // 1 when szTicket is digits only and at least TICKET_MIN_LENGTH long.
    static int StaticIsValidTicket(const std::string& szTicket);
    // The plain text for in, drawing the sport order and the filler with
    // pfnRand (the C library's rand in the game). Empty for an invalid ticket.
    static std::string StaticBuildPlain(const Input& in, const std::function<int()>& pfnRand);
    static std::string StaticScramble(const std::string& szPlain);
    static std::string StaticUnscramble(const std::string& szScrambled);
    // Parses a plain text against what the server knows (user and password
    // as sent, the product id, the ticket it issued). 1 on an exact parse
    // (every field width, the order a permutation of 1..7, the lengths at the
    // end matching), else 0 with the reason in *pszWhy when given.
    static int StaticDecode(const std::string& szPlain, const std::string& szUser, const std::string& szPassword,
                            const std::string& szProductId, const std::string& szTicket, Decoded* pOut,
                            std::string* pszWhy);
    // Checks the decoded values against the score text ("CC<total>" or a
    // sport code and its points): the mode parity, the training position
    // digit and the points. 1 when they agree.
    static int StaticCheckScore(const Decoded& d, const std::string& szScore, std::string* pszWhy);
    // The highscore store's training points carried in the number field.
    static int64_t StaticTrainingPoints(const Decoded& d, const std::string& szTicket);
    // The first sport (index) whose tuning list is filled; -1 for none.
    static int StaticPlayedSport(const Input& in);
    // Sport index of a score code; -1 for "CC" and anything unknown.
    static int StaticSportOfCode(const std::string& szCode);
    // The ticket number read from the fixed digits; the ticket must be valid.
    static unsigned StaticTicketNumber(const std::string& szTicket);
    // The fifteen weights of a valid ticket.
    static void StaticWeights(const std::string& szTicket, unsigned anWeights[WEIGHT_COUNT]);
    static uint32_t StaticWeightedSum(const std::vector<int>& aParams, const unsigned anWeights[WEIGHT_COUNT]);
    // The digit of the two-digit ticket pair i (0..6), raised below the bound.
    static unsigned StaticTicketPair(const std::string& szTicket, int i);
};
