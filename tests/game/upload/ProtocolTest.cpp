// The upload protocol both ends share: form encoding, the answer parser, the
// request bodies and the check string's round trip through the server's decoder.
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/upload/ScoreCheck.h"
#include "game/upload/UploadForm.h"

namespace {
// Checks the text formats that client and server have to agree on, without a network. CUploadForm
// turns fields into a request body and parses the answer lines; CScoreCheck builds a plain check
// text from the input, scrambles it, and on the other side unscrambles and decodes it. The round
// trip test sends many inputs through that whole path, while the fixed vectors pin single steps to
// known numbers. Decoding needs the same user, password, product and ticket that were used for
// building.
struct EncodeCase {
    std::string in, out;
};

TEST(UploadForm, UrlEncodeKeepsTheSetAndEncodesTheRest) {
    // A space becomes a plus, so a real plus must become %2b. Hex digits are written in lower
    // case. The binary case gives its length because it starts with a zero byte.
    const EncodeCase aCases[] = {
        {"Anna & B\xf6", "Anna+%26+B%f6"},
        {"a b", "a+b"},
        {"100%", "100%25"},
        {"x=y+z", "x%3dy%2bz"},
        {"!'()*-./:_~AZaz09", "!'()*-./:_~AZaz09"},
        {std::string("\0\x7f\x80\xff", 4), "%00%7f%80%ff"},
        {"", ""},
    };
    for (const EncodeCase& c : aCases) {
        EXPECT_EQ(CUploadForm::StaticUrlEncode(c.in), c.out) << c.out;
        std::string back;
        ASSERT_TRUE(CUploadForm::StaticUrlDecode(c.out, &back));
        EXPECT_EQ(back, c.in);
    }
    std::string out;
    // Decoding takes upper and lower case hex digits, although encoding writes lower case.
    EXPECT_TRUE(CUploadForm::StaticUrlDecode("%C4%e4", &out));
    EXPECT_EQ(out, "\xc4\xe4");
    // An escape cut short or with a digit that is not hex fails the whole decoding.
    for (const char* sz : {"%", "%4", "%zz", "a%g1"}) EXPECT_FALSE(CUploadForm::StaticUrlDecode(sz, &out)) << sz;
}

TEST(UploadForm, BodiesKeepTheFieldOrder) {
    EXPECT_EQ(CUploadForm::StaticFirstBody("A b", "p&w", "SP1520", "123456", "ZANDERLY-MAXO"),
              "server=1&usr=A+b&pwd=p%26w&scr=SP1520&gvr=123456&svr=ZANDERLY-MAXO");
    // The check string may hold zero bytes, so it is passed with its length and the zero is sent
    // as %00.
    EXPECT_EQ(CUploadForm::StaticSecondBody("A", "p", "CC-5", std::string("\0!", 2)),
              "server=2&usr=A&pwd=p&scr=CC-5&aich=%00!");
}

TEST(UploadForm, AnswerParser) {
    CUploadForm::Answer a;
    // Lines without an equals sign, with an unknown key, with very long keys or with an empty key
    // change no field. The last taw wins, the page is split at its first equals sign only, and the
    // single \r within the message becomes a \r\n line break.
    std::string sz =
        "client=0\r\nsid=12345678901234567890\r\n"
        "noequals\n" +
        std::string(128, 'k') + "=long key\n" + std::string(127, 'q') + "=kept but unknown\n" +
        "taw=first\ntaw=line1\rline2\nhaw=<p>a=b</p>\nother=1\n=empty key";
    CUploadForm::StaticParseAnswer(sz.data(), sz.size(), &a);
    EXPECT_TRUE(a.bHasStatus);
    EXPECT_EQ(a.szStatus, "0");
    EXPECT_EQ(a.nStatus, 0);
    EXPECT_EQ(a.szTicket, "12345678901234567890");
    EXPECT_EQ(a.szMessage, "line1\r\nline2");
    EXPECT_EQ(a.szPage, "<p>a=b</p>");

    std::string szNone = "taw=only a message";
    // The same Answer is used again on purpose: the ticket and status of the first parse must not
    // survive into this one.
    CUploadForm::StaticParseAnswer(szNone.data(), szNone.size(), &a);
    EXPECT_FALSE(a.bHasStatus);
    EXPECT_EQ(a.szTicket, "");
    EXPECT_EQ(a.szMessage, "only a message");
    // A status far too long for an int still counts as present, and a ticket of 1000 digits is
    // kept whole; judging it is left to the ticket check.
    std::string szLong = "client=" + std::string(300, '7') + "x\nsid=" + std::string(1000, '1');
    CUploadForm::StaticParseAnswer(szLong.data(), szLong.size(), &a);
    EXPECT_TRUE(a.bHasStatus);
    EXPECT_EQ(a.szTicket.size(), 1000u);
    // Null with length 0 is a valid empty answer and resets the status flag too.
    CUploadForm::StaticParseAnswer(nullptr, 0, &a);
    EXPECT_FALSE(a.bHasStatus);
}

CScoreCheck::Input MakeInput(const std::string& szUser, const std::string& szPwd, int bTraining, int nSport) {
    CScoreCheck::Input in;
    in.szUser = szUser;
    in.szPassword = szPwd;
    in.szProductId = "ZANDERLY-MAXO";
    in.szTicket = "01928374650192837465";
    in.nTrainingPoints = 1234;
    in.bTraining = bTraining;
    for (int i = 0; i < CScoreCheck::SPORT_COUNT; ++i) {
        CScoreCheck::Sport& s = in.aSports[i];
        s.nPoints = 0;
        s.nResult = 0;
        // In training just the chosen sport has parameters and points; the others stay empty.
        // Otherwise all sports are filled and nSport plays no part.
        if (bTraining && i != nSport) continue;
        s.aParams = {12, -3, 4000000, 7, 0, 99999};
        // The scores in the round trip table come from this formula: sport 2 gives 1000 + 2 * 137
        // = 1274, and sports 0 to 6 together give 7000 + 21 * 137 = 9877.
        s.nPoints = 1000u + static_cast<unsigned>(i) * 137u;
        // Larger than 32 bits on purpose. The check string carries the low 32 bits, so 10123456789
        // comes back as 1533522197.
        s.nResult = 10123456789LL + i;
    }
    return in;
}

struct RoundTrip {
    const char* szUser;
    const char* szPwd;
    int bTraining, nSport;
    const char* szScore;
};

TEST(ScoreCheck, ServerDecodesWhatTheClientBuilds) {
    const RoundTrip aCases[] = {
        {"Anna & B\xf6", "secret", 1, 2, "SP1274"},
        {"a name longer than sixteen", "a password longer than sixteen", 0, -1, "CC9877"},
        {" ", "", 1, 0, "RS1000"},
        {"x", "y", 1, 6, "HA1822"},
    };
    for (unsigned nSeed = 1; nSeed <= 20; ++nSeed) {
        for (const RoundTrip& c : aCases) {
            // Building draws numbers from rand, so a fixed seed makes a failing case repeatable;
            // the seed is part of the failure message.
            srand(nSeed);
            CScoreCheck::Input in = MakeInput(c.szUser, c.szPwd, c.bTraining, c.nSport);
            std::string szPlain = CScoreCheck::StaticBuildPlain(in, rand);
            ASSERT_FALSE(szPlain.empty());
            std::string szSent = CScoreCheck::StaticScramble(szPlain);
            ASSERT_EQ(szSent.size(), szPlain.size());
            // Through the form encoding, as the second request carries it.
            std::string szReceived;
            ASSERT_TRUE(CUploadForm::StaticUrlDecode(CUploadForm::StaticUrlEncode(szSent), &szReceived));
            std::string szBack = CScoreCheck::StaticUnscramble(szReceived);
            EXPECT_EQ(szBack, szPlain);
            CScoreCheck::Decoded d;
            std::string szWhy;
            ASSERT_TRUE(CScoreCheck::StaticDecode(szBack, c.szUser, c.szPwd, in.szProductId, in.szTicket, &d, &szWhy))
                << szWhy << " " << c.szScore << " seed " << nSeed;
            EXPECT_TRUE(CScoreCheck::StaticCheckScore(d, c.szScore, &szWhy)) << szWhy << " " << c.szScore;
            EXPECT_EQ(CScoreCheck::StaticTrainingPoints(d, in.szTicket), 1234);
            unsigned anWeights[CScoreCheck::WEIGHT_COUNT];
            CScoreCheck::StaticWeights(in.szTicket, anWeights);
            for (int i = 0; i < CScoreCheck::SPORT_COUNT; ++i) {
                if (in.aSports[i].aParams.empty()) continue;
                // The decoded text gives a weighted sum for each sport, not the single parameters,
                // so the test computes the sum again with the weights of the same ticket.
                EXPECT_EQ(d.anSums[i], CScoreCheck::StaticWeightedSum(in.aSports[i].aParams, anWeights));
                EXPECT_EQ(d.anPoints[i], in.aSports[i].nPoints);
                EXPECT_EQ(d.anResults[i], static_cast<uint32_t>(in.aSports[i].nResult));
            }
            // Another score, mode or user than the one checked is refused.
            EXPECT_FALSE(CScoreCheck::StaticCheckScore(d, c.bTraining ? "CC1274" : "CC9878", &szWhy));
            EXPECT_FALSE(CScoreCheck::StaticDecode(szBack, "other", c.szPwd, in.szProductId, in.szTicket, &d, &szWhy));
            EXPECT_FALSE(CScoreCheck::StaticDecode(szBack, c.szUser, c.szPwd, in.szProductId, "01928374650192837466x",
                                                   &d, &szWhy));
        }
    }
}

TEST(ScoreCheck, FixedVectors) {
    // Written down so that a change of any constant shows here first.
    unsigned anWeights[CScoreCheck::WEIGHT_COUNT];
    CScoreCheck::StaticWeights("123456789012345", anWeights);
    // Each group of three ticket digits gives three weights by rotation: "123" becomes 312, 231
    // and 123, and "456" becomes 645, 564 and 456. Fifteen digits give fifteen weights.
    const unsigned anExpected[] = {312, 231, 123, 645, 564, 456, 978, 897, 789, 201, 120, 12, 534, 453, 345};
    for (int i = 0; i < CScoreCheck::WEIGHT_COUNT; ++i) EXPECT_EQ(anWeights[i], anExpected[i]) << i;
    // 5 * 312 + 231 + (-1) * 123 + 645 wraps as unsigned 32-bit.
    EXPECT_EQ(CScoreCheck::StaticWeightedSum({5, -1}, anWeights), 1560u + 231u + 645u - 123u);
    EXPECT_EQ(CScoreCheck::StaticWeightedSum({2000000000, 3}, anWeights),
              static_cast<uint32_t>(2000000000u * 312u + 231u + 3u * 123u + 645u));
    EXPECT_EQ(CScoreCheck::StaticTicketNumber("0123456789012345"), 3825u);
    EXPECT_EQ(CScoreCheck::StaticTicketPair("0512", 0), 85u);
    EXPECT_EQ(CScoreCheck::StaticTicketPair("0520", 1), 20u);
    // Odd length: the last byte stays last; every byte is shifted.
    EXPECT_EQ(CScoreCheck::StaticScramble("abcde"), std::string("\x42\x40\x43\x41\x44", 5));
    // A plain byte equal to the offset becomes a zero byte and is kept.
    std::string szZero = CScoreCheck::StaticScramble("!!");
    EXPECT_EQ(szZero, std::string("\0\0", 2));
    EXPECT_EQ(CScoreCheck::StaticUnscramble(szZero), "!!");
}

TEST(ScoreCheck, InvalidTicketsAndTamperedTexts) {
    // Fifteen digits are too few, and neither a trailing carriage return nor a letter among the
    // digits is accepted.
    for (const char* sz : {"", "123456789012345", "1234567890123456\r", "12345678901234a6"})
        EXPECT_FALSE(CScoreCheck::StaticIsValidTicket(sz)) << sz;
    CScoreCheck::Input in = MakeInput("u", "p", 1, 2);
    in.szTicket = "123456789012345";
    // With an invalid ticket the builder returns an empty text, so callers have to test for that
    // before sending.
    EXPECT_EQ(CScoreCheck::StaticBuildPlain(in, rand), "");

    in = MakeInput("u", "p", 1, 2);
    srand(7);
    std::string szPlain = CScoreCheck::StaticBuildPlain(in, rand);
    CScoreCheck::Decoded d;
    std::string szWhy;
    ASSERT_TRUE(CScoreCheck::StaticDecode(szPlain, "u", "p", in.szProductId, in.szTicket, &d, &szWhy));
    // Framing: a byte more or less, or an order field that no longer gives
    // a permutation, is refused; so is the head of another product.
    size_t nOrder = std::string("upZANDERLY-MAXO1.003").size() + 2 + std::to_string(2693u + 1234u + 4711u).size();
    std::string szBad = szPlain;
    // The new byte is again a digit, 9 turning into 8, so the format stays valid and just the
    // permutation rule can object. The reason is compared to prove that the right field was hit.
    szBad[nOrder + 1] = static_cast<char>(szBad[nOrder + 1] == '9' ? '8' : szBad[nOrder + 1] + 1);
    EXPECT_FALSE(CScoreCheck::StaticDecode(szBad, "u", "p", in.szProductId, in.szTicket, &d, &szWhy));
    EXPECT_EQ(szWhy, "order is no permutation");
    EXPECT_FALSE(CScoreCheck::StaticDecode(szPlain.substr(0, szPlain.size() - 1), "u", "p", in.szProductId,
                                           in.szTicket, &d, &szWhy));
    EXPECT_FALSE(CScoreCheck::StaticDecode(szPlain, "u", "p", "ZANDERLY-KIDS", in.szTicket, &d, &szWhy));
    EXPECT_FALSE(CScoreCheck::StaticDecode(szPlain + "0", "u", "p", in.szProductId, in.szTicket, &d, &szWhy));
    EXPECT_FALSE(CScoreCheck::StaticCheckScore(d, "XX1274", &szWhy));
}
}  // namespace
