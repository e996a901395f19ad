// CUploadForm: the text side of the upload protocol, free of any network:
// the form encoding both ends use, the two request bodies the game sends and
// the key=value answer the server gives. The score server compiles it too.
//
// Texts are bytes in the data's code page (Windows-1252) and are carried
// with their length, so a zero byte (the scrambled check string can hold
// one) is encoded like any other.
#pragma once

#include <cstddef>
#include <string>

class CUploadForm {
public:
    // Longest key of an answer line; longer lines are skipped.
    enum { MAX_KEY_LENGTH = 127 };

    struct Answer {
        int bHasStatus;         // a "client" line was there
        std::string szStatus;   // its text
        int nStatus;            // its value as atoi reads it
        std::string szMessage;  // "taw", every "\r" turned into "\r\n"
        std::string szPage;     // "haw"
        std::string szTicket;   // "sid"
    };

    // Copies ! ' ( ) * - . / 0-9 : A-Z _ a-z ~, turns a space into "+" and
    // every other byte into "%" and two lowercase hexadecimal digits.
    static std::string StaticUrlEncode(const unsigned char* pData, size_t nLength);
    static std::string StaticUrlEncode(const std::string& sz) {
        return StaticUrlEncode(reinterpret_cast<const unsigned char*>(sz.data()), sz.size());
    }
    // "+" becomes a space, "%xx" (either case) its byte; 0 for a "%" that is
    // not followed by two hexadecimal digits.
    static int StaticUrlDecode(const std::string& szIn, std::string* pOut);

    // The two request bodies, fields in the protocol's order.
    static std::string StaticFirstBody(const std::string& szUser, const std::string& szPassword,
                                       const std::string& szScore, const std::string& szGameVersion,
                                       const std::string& szProductId);
    static std::string StaticSecondBody(const std::string& szUser, const std::string& szPassword,
                                        const std::string& szScore, const std::string& szCheck);

    // Splits the answer at "\n"; in each line the text before the first "="
    // is the key (lines without "=" or with a key longer than MAX_KEY_LENGTH
    // are skipped), the rest the value without a trailing "\r". The last of
    // a repeated key wins; unknown keys are ignored.
    static void StaticParseAnswer(const char* pData, size_t nLength, Answer* pOut);
};
