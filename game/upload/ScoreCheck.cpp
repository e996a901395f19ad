/*
 * Packs a player's names, ticket and sport results into one plain string, scrambles it, and reads
 * and checks such a string again. StaticBuildPlain and StaticDecode mirror each other field by
 * field, so a change to the layout, a base or a table has to be made in both. The ticket's digits
 * supply the number offset, the pairs that hide the sport order and the weights of the parameter
 * sums. StaticCheckScore then compares a decoded string with the score text. Most helpers index
 * the ticket directly and rely on StaticIsValidTicket having passed.
 */
#include "game/upload/ScoreCheck.h"

#include <cstdio>
#include <cstring>

// The highest index is 15, so a ticket needs at least 16 digits.
const int CScoreCheck::ms_anTicketDigits[4] = {3, 8, 12, 15};
// Has to stay a permutation of 0 to 9: StaticDecode searches it backwards and would run off the
// end for a digit that is absent.
const int CScoreCheck::ms_anDigitMap[10] = {7, 3, 9, 0, 5, 1, 8, 2, 6, 4};
const char* const CScoreCheck::ms_aszCodes[SPORT_COUNT] = {"RS", "WL", "SP", "HR", "JU", "JA", "HA"};

namespace {
// Longest decimal number a field carries: a 32-bit value.
const unsigned kMaxDigits = 10;

std::string Decimal(uint64_t n) {
    char sz[24];
    snprintf(sz, sizeof(sz), "%llu", static_cast<unsigned long long>(n));
    return sz;
}

// The remainder holds the field to two characters, which the fixed reads in StaticDecode depend
// on.
std::string TwoDigits(unsigned n) {
    char sz[8];
    snprintf(sz, sizeof(sz), "%02u", n % 100);
    return sz;
}

// Reads n digits at nPos; 0 when they are not all there or not all digits.
int ReadDigits(const std::string& s, size_t& nPos, size_t n, uint64_t* pValue, std::string* pDigits = nullptr) {
    // Nineteen digits are the most that fit 64 bits whatever their value. Position and outputs
    // change only on success.
    if (n == 0 || n > 19 || nPos + n > s.size()) return 0;
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) {
        char c = s[nPos + i];
        if (c < '0' || c > '9') return 0;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (pDigits) *pDigits = s.substr(nPos, n);
    nPos += n;
    *pValue = v;
    return 1;
}

int Fail(std::string* pszWhy, const char* szWhy) {
    if (pszWhy) *pszWhy = szWhy;
    return 0;
}

// The cast comes before the remainder, so a negative random number cannot give a negative index. n
// must not be zero.
unsigned RandomBelow(const std::function<int()>& pfnRand, unsigned n) { return static_cast<unsigned>(pfnRand()) % n; }
}  // namespace

int CScoreCheck::StaticIsValidTicket(const std::string& szTicket) {
    if (szTicket.size() < TICKET_MIN_LENGTH || szTicket.size() > 64) return 0;
    for (char c : szTicket)
        if (c < '0' || c > '9') return 0;
    return 1;
}

unsigned CScoreCheck::StaticTicketNumber(const std::string& szTicket) {
    unsigned n = 0;
    // The ticket 0123456789012345 has 3, 8, 2 and 5 at these places and gives 3825.
    for (int i : ms_anTicketDigits) n = n * 10 + static_cast<unsigned>(szTicket[static_cast<size_t>(i)] - '0');
    return n;
}

// Takes the digits at 2 * i and 2 * i + 1. Builder and decoder must both use the raised value,
// since one subtracts the order from it and the other subtracts the field.
unsigned CScoreCheck::StaticTicketPair(const std::string& szTicket, int i) {
    unsigned t = static_cast<unsigned>(szTicket[static_cast<size_t>(2 * i)] - '0') * 10 +
                 static_cast<unsigned>(szTicket[static_cast<size_t>(2 * i + 1)] - '0');
    return t < PAIR_BOUND ? t + PAIR_ADDEND : t;
}

// Each group of three ticket digits gives its three rotations: 1, 2, 3 becomes 312, 231 and 123.
void CScoreCheck::StaticWeights(const std::string& szTicket, unsigned anWeights[WEIGHT_COUNT]) {
    for (int g = 0; g < 5; ++g) {
        unsigned a = static_cast<unsigned>(szTicket[static_cast<size_t>(3 * g)] - '0');
        unsigned b = static_cast<unsigned>(szTicket[static_cast<size_t>(3 * g + 1)] - '0');
        unsigned c = static_cast<unsigned>(szTicket[static_cast<size_t>(3 * g + 2)] - '0');
        anWeights[3 * g] = c * 100 + a * 10 + b;
        anWeights[3 * g + 1] = b * 100 + c * 10 + a;
        anWeights[3 * g + 2] = a * 100 + b * 10 + c;
    }
}

uint32_t CScoreCheck::StaticWeightedSum(const std::vector<int>& aParams, const unsigned anWeights[WEIGHT_COUNT]) {
    uint32_t s = 0;
    unsigned j = 0;
    for (int v : aParams) {
        // Each parameter is multiplied by one weight and has the next one added: with weights 312
        // and 231, a first value of 2 adds 855. The sum wraps at 32 bits, which also gives
        // negative parameters a defined result.
        s += static_cast<uint32_t>(v) * anWeights[j] + anWeights[(j + 1) % WEIGHT_COUNT];
        j = (j + 2) % WEIGHT_COUNT;
    }
    return s;
}

// Gives an empty string for an invalid ticket or a missing random source. Names are cut to
// CUT_LENGTH first, and StaticDecode cuts them the same way.
std::string CScoreCheck::StaticBuildPlain(const Input& in, const std::function<int()>& pfnRand) {
    if (!StaticIsValidTicket(in.szTicket) || !pfnRand) return std::string();
    std::string szUser = in.szUser.substr(0, CUT_LENGTH), szPwd = in.szPassword.substr(0, CUT_LENGTH);

    int anOrder[SPORT_COUNT];
    for (int i = 0; i < SPORT_COUNT; ++i) anOrder[i] = i + 1;
    // Shuffles the sport numbers, which count from 1, by swapping each place with a random one at
    // or before it, so every number still occurs once.
    for (int i = SPORT_COUNT - 1; i > 0; --i) {
        int j = static_cast<int>(RandomBelow(pfnRand, static_cast<unsigned>(i + 1)));
        int t = anOrder[i];
        anOrder[i] = anOrder[j];
        anOrder[j] = t;
    }

    std::string s = szUser + szPwd + in.szProductId + "1.00" + "3";
    // Unsigned arithmetic lets negative training points wrap; StaticTrainingPoints undoes this
    // with the same ticket.
    uint32_t nNumber = StaticTicketNumber(in.szTicket) + static_cast<uint32_t>(in.nTrainingPoints) + TICKET_ADDEND;
    std::string szNumber = Decimal(nNumber);
    // The digit count travels in front of the number, raised by NUMBER_BASE, as the number has no
    // fixed width.
    s += TwoDigits(NUMBER_BASE + static_cast<unsigned>(szNumber.size())) + szNumber;
    // The order is hidden by subtraction: a pair value of 45 with sport 3 in that place is written
    // as 42.
    for (int i = 0; i < SPORT_COUNT; ++i)
        s += TwoDigits(StaticTicketPair(in.szTicket, i) - static_cast<unsigned>(anOrder[i]));

    unsigned anWeights[WEIGHT_COUNT];
    StaticWeights(in.szTicket, anWeights);
    // Writes all sums, then all points, then all results, each group in the shuffled order.
    for (int nGroup = 0; nGroup < 3; ++nGroup) {
        for (int i = 0; i < SPORT_COUNT; ++i) {
            const Sport& sp = in.aSports[anOrder[i] - 1];
            std::string d;
            if (sp.aParams.empty()) {
                // A sport without parameters gets fresh random digits in each group. FILLER_MAX
                // must suit the decoder, which takes at most kMaxDigits digits and refuses a sum
                // above 32 bits.
                unsigned n = FILLER_MIN + RandomBelow(pfnRand, FILLER_MAX - FILLER_MIN + 1);
                for (unsigned k = 0; k < n; ++k) d += static_cast<char>('0' + RandomBelow(pfnRand, 10));
            } else if (nGroup == 0) {
                d = Decimal(StaticWeightedSum(sp.aParams, anWeights));
            } else if (nGroup == 1) {
                d = Decimal(sp.nPoints);
                // Points 120 are written as 397.
                for (char& c : d) c = static_cast<char>('0' + ms_anDigitMap[c - '0']);
            } else {
                // Only the low 32 bits are written, so a result of -1 becomes 4294967295 and still
                // fits ten digits.
                d = Decimal(static_cast<uint32_t>(static_cast<uint64_t>(sp.nResult)));
            }
            // The length field also contains the sport's number, so it can be read only once the
            // order is known.
            s += TwoDigits(FIELD_BASE + static_cast<unsigned>(anOrder[i]) + static_cast<unsigned>(d.size())) + d;
        }
    }

    unsigned nRandom = RandomBelow(pfnRand, 10000);
    // The lowest bit carries the mode, odd for training and even otherwise: 4710 becomes 4711 in
    // training.
    nRandom = in.bTraining ? (nRandom | 1u) : (nRandom & ~1u);
    char sz[8];
    snprintf(sz, sizeof(sz), "%04u", nRandom);
    s += sz;
    unsigned nDigit = RandomBelow(pfnRand, 10);
    if (in.bTraining) {
        int nPlayed = StaticPlayedSport(in);
        // In training the digit tells where the played sport landed in the shuffle. If no sport
        // has parameters, nPlayed + 1 is 0, matches nothing, and the random digit stays.
        for (int i = 0; i < SPORT_COUNT; ++i)
            if (anOrder[i] == nPlayed + 1) nDigit = (static_cast<unsigned>(i) + POSITION_OFFSET) % 10;
    }
    s += static_cast<char>('0' + nDigit);
    s += TwoDigits(USER_BASE - static_cast<unsigned>(szUser.size()));
    s += TwoDigits(PWD_BASE - static_cast<unsigned>(szPwd.size()));
    return s;
}

int CScoreCheck::StaticPlayedSport(const Input& in) {
    for (int i = 0; i < SPORT_COUNT; ++i)
        if (!in.aSports[i].aParams.empty()) return i;
    return -1;
}

int CScoreCheck::StaticSportOfCode(const std::string& szCode) {
    for (int i = 0; i < SPORT_COUNT; ++i)
        if (szCode == ms_aszCodes[i]) return i;
    return -1;
}

int CScoreCheck::StaticCheckScore(const Decoded& d, const std::string& szScore, std::string* pszWhy) {
    // The longest text is a two-letter code, a minus sign and ten digits, 13 in all.
    if (szScore.size() < 3 || szScore.size() > 13) return Fail(pszWhy, "score text");
    std::string szCode = szScore.substr(0, 2);
    size_t nPos = 2;
    int bNegative = szScore[nPos] == '-';
    if (bNegative) ++nPos;
    uint64_t v = 0;
    if (!ReadDigits(szScore, nPos, szScore.size() - nPos, &v) || v > (bNegative ? 2147483648ull : 2147483647ull))
        return Fail(pszWhy, "score value");
    // Negating as unsigned keeps -2147483648 valid, which has no positive counterpart in 32 bits.
    int32_t nScore = static_cast<int32_t>(bNegative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v));
    // This code stands for the total: the mode must be even and the points of all sports, added
    // modulo 2^32, must equal the score. Other codes name one sport and need the odd mode.
    if (szCode == "CC") {
        if (d.nRandom % 2 != 0) return Fail(pszWhy, "mode parity");
        uint32_t nSum = 0;
        for (int i = 0; i < SPORT_COUNT; ++i) {
            if (d.anPoints[i] > UINT32_MAX) return Fail(pszWhy, "points out of range");
            nSum += static_cast<uint32_t>(d.anPoints[i]);
        }
        if (static_cast<int32_t>(nSum) != nScore) return Fail(pszWhy, "points differ from the score");
        return 1;
    }
    int nSport = StaticSportOfCode(szCode);
    if (nSport < 0) return Fail(pszWhy, "unknown score code");
    if (d.nRandom % 2 != 1) return Fail(pszWhy, "mode parity");
    int nPosition = -1;
    for (int i = 0; i < SPORT_COUNT; ++i)
        if (d.anOrder[i] == nSport + 1) nPosition = i;
    // Uses the formula of StaticBuildPlain, so the digit must fit the place that the decoded order
    // gives this sport.
    if (d.nDigit != (nPosition + static_cast<int>(POSITION_OFFSET)) % 10) return Fail(pszWhy, "sport position");
    if (d.anPoints[nSport] > UINT32_MAX || static_cast<int32_t>(static_cast<uint32_t>(d.anPoints[nSport])) != nScore)
        return Fail(pszWhy, "points differ from the score");
    return 1;
}

int64_t CScoreCheck::StaticTrainingPoints(const Decoded& d, const std::string& szTicket) {
    // The difference wraps in 32 bits and is then read as signed, which brings negative points
    // back.
    return static_cast<int32_t>(d.nNumber - StaticTicketNumber(szTicket) - TICKET_ADDEND);
}

std::string CScoreCheck::StaticScramble(const std::string& szPlain) {
    size_t n = szPlain.size(), h = n / 2;
    std::string out;
    out.reserve(n);
    // Alternates the second half with the first: "abcde" becomes "cadbe" before the shift, the odd
    // last character keeping its place.
    for (size_t i = 0; i < h; ++i) {
        out += szPlain[h + i];
        out += szPlain[i];
    }
    if (n % 2) out += szPlain[n - 1];
    for (char& c : out) c = static_cast<char>(static_cast<unsigned char>(c) - SCRAMBLE_OFFSET);
    return out;
}

// Reverses StaticScramble, undoing the byte shift first and then the interleaving.
std::string CScoreCheck::StaticUnscramble(const std::string& szScrambled) {
    size_t n = szScrambled.size(), h = n / 2;
    std::string in = szScrambled;
    for (char& c : in) c = static_cast<char>(static_cast<unsigned char>(c) + SCRAMBLE_OFFSET);
    std::string out(n, '\0');
    for (size_t i = 0; i < h; ++i) {
        out[h + i] = in[2 * i];
        out[i] = in[2 * i + 1];
    }
    if (n % 2) out[n - 1] = in[n - 1];
    return out;
}

// Reads the fields in the order they were written and stops at the first mismatch with a short
// reason. *pOut is written only after the whole string has passed.
int CScoreCheck::StaticDecode(const std::string& szPlain, const std::string& szUser, const std::string& szPassword,
                              const std::string& szProductId, const std::string& szTicket, Decoded* pOut,
                              std::string* pszWhy) {
    if (!StaticIsValidTicket(szTicket)) return Fail(pszWhy, "invalid ticket");
    Decoded d;
    memset(&d, 0, sizeof(d));
    std::string szUser16 = szUser.substr(0, CUT_LENGTH), szPwd16 = szPassword.substr(0, CUT_LENGTH);
    std::string szHead = szUser16 + szPwd16 + szProductId + "1.00" + "3";
    if (szPlain.compare(0, szHead.size(), szHead) != 0) return Fail(pszWhy, "head differs");
    size_t nPos = szHead.size();
    uint64_t v = 0;

    // The lower bound also keeps the subtraction below from wrapping; one to ten digits are
    // accepted.
    if (!ReadDigits(szPlain, nPos, 2, &v) || v <= NUMBER_BASE || v > NUMBER_BASE + kMaxDigits)
        return Fail(pszWhy, "number length");
    if (!ReadDigits(szPlain, nPos, static_cast<size_t>(v - NUMBER_BASE), &v) || v > UINT32_MAX)
        return Fail(pszWhy, "number");
    d.nNumber = static_cast<uint32_t>(v);

    int abSeen[SPORT_COUNT + 1] = {0};
    for (int i = 0; i < SPORT_COUNT; ++i) {
        if (!ReadDigits(szPlain, nPos, 2, &v)) return Fail(pszWhy, "order field");
        int o = static_cast<int>(StaticTicketPair(szTicket, i)) - static_cast<int>(v);
        // With every number in range and none seen twice, the order must be a permutation, so each
        // sport's slots are filled once per group.
        if (o < 1 || o > SPORT_COUNT || abSeen[o]) return Fail(pszWhy, "order is no permutation");
        abSeen[o] = 1;
        d.anOrder[i] = o;
    }

    for (int nGroup = 0; nGroup < 3; ++nGroup) {
        for (int i = 0; i < SPORT_COUNT; ++i) {
            unsigned k = static_cast<unsigned>(d.anOrder[i]);
            if (!ReadDigits(szPlain, nPos, 2, &v) || v <= FIELD_BASE + k || v > FIELD_BASE + k + kMaxDigits)
                return Fail(pszWhy, "field length");
            std::string szDigits;
            if (!ReadDigits(szPlain, nPos, static_cast<size_t>(v - FIELD_BASE - k), &v, &szDigits))
                return Fail(pszWhy, "field digits");
            // Values are stored by sport number and not by place, which undoes the shuffle.
            if (nGroup == 0) {
                if (v > UINT32_MAX) return Fail(pszWhy, "sum out of range");
                d.anSums[k - 1] = static_cast<uint32_t>(v);
            } else if (nGroup == 1) {
                uint64_t p = 0;
                // Looks each digit up backwards in the map, so 397 becomes 120 again.
                for (char c : szDigits) {
                    int nPlain = 0;
                    while (ms_anDigitMap[nPlain] != c - '0') ++nPlain;
                    p = p * 10 + static_cast<unsigned>(nPlain);
                }
                d.anPoints[k - 1] = p;
            } else {
                d.anResults[k - 1] = v;
            }
        }
    }

    if (!ReadDigits(szPlain, nPos, 4, &v)) return Fail(pszWhy, "random number");
    d.nRandom = static_cast<unsigned>(v);
    if (!ReadDigits(szPlain, nPos, 1, &v)) return Fail(pszWhy, "position digit");
    d.nDigit = static_cast<int>(v);
    // The head joins the names without a separator, so "ab" with "c" equals "a" with "bc"; the two
    // length fields tell them apart.
    if (!ReadDigits(szPlain, nPos, 2, &v) || v != USER_BASE - szUser16.size()) return Fail(pszWhy, "user length");
    if (!ReadDigits(szPlain, nPos, 2, &v) || v != PWD_BASE - szPwd16.size()) return Fail(pszWhy, "password length");
    if (nPos != szPlain.size()) return Fail(pszWhy, "trailing bytes");
    if (pOut) *pOut = d;
    return 1;
}
