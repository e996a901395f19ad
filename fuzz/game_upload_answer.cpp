// The upload protocol's text from arbitrary bytes: the game's answer parser,
// the server's form decoder and the check string decoder. Encoding what was
// decoded and unscrambling what was scrambled give the input back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/upload/ScoreCheck.h"
#include "game/upload/UploadForm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* p = reinterpret_cast<const char*>(data);
    CUploadForm::Answer a;
    CUploadForm::StaticParseAnswer(p, size, &a);
    if (a.szTicket.size() > size || a.szPage.size() > size || a.szMessage.size() > 2 * size) __builtin_trap();

    std::string sz(p, size), szDecoded;
    if (CUploadForm::StaticUrlDecode(sz, &szDecoded)) {
        std::string szAgain;
        if (!CUploadForm::StaticUrlDecode(CUploadForm::StaticUrlEncode(szDecoded), &szAgain) || szAgain != szDecoded)
            __builtin_trap();
    }
    if (CScoreCheck::StaticUnscramble(CScoreCheck::StaticScramble(sz)) != sz) __builtin_trap();

    CScoreCheck::Decoded d;
    const std::string szTicket = "48213907765120934";
    if (CScoreCheck::StaticDecode(CScoreCheck::StaticUnscramble(sz), "Anna", "secret1", "ZANDERLY-MAXO", szTicket, &d,
                                  nullptr)) {
        CScoreCheck::StaticCheckScore(d, "CC1500", nullptr);
        CScoreCheck::StaticCheckScore(d, "SP1500", nullptr);
        CScoreCheck::StaticTrainingPoints(d, szTicket);
    }
    return 0;
}
