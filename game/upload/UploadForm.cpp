/*
 * Percent-encodes the fields of the two request bodies and splits the server's key=value answer
 * into an Answer. Both body builders pass each value through StaticUrlEncode, so an "&" or "="
 * inside a value cannot be taken for a field separator. StaticUrlDecode reverses that encoding,
 * while StaticParseAnswer stores values without any percent decoding. Nothing is kept between
 * calls.
 */
#include "game/upload/UploadForm.h"

#include <cstdlib>
#include <cstring>

namespace {
int IsKept(unsigned char c) {
    // strchr also finds the terminating zero of its string, so the test against 0 is what sends a
    // zero byte to the "%00" branch.
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return 1;
    return strchr("!'()*-./:_~", c) != nullptr && c != 0;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string CUploadForm::StaticUrlEncode(const unsigned char* pData, size_t nLength) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // Three characters per byte is the worst case, so the loop never has to grow the string.
    out.reserve(nLength * 3);
    for (size_t i = 0; i < nLength; ++i) {
        unsigned char c = pData[i];
        if (IsKept(c)) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            // The byte 0xE4 gives kHex[14] and kHex[4], hence "%e4"; c must stay unsigned, or the
            // shift could yield a negative index.
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

int CUploadForm::StaticUrlDecode(const std::string& szIn, std::string* pOut) {
    std::string out;
    out.reserve(szIn.size());
    for (size_t i = 0; i < szIn.size(); ++i) {
        char c = szIn[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: "%41" has size 3, so 0 + 2 passes and 4 * 16 +
            // 1 gives "A", while "%4" is refused.
            if (i + 2 >= szIn.size()) return 0;
            int h = HexValue(szIn[i + 1]), l = HexValue(szIn[i + 2]);
            if (h < 0 || l < 0) return 0;
            out += static_cast<char>(h * 16 + l);
            i += 2;
        } else {
            out += c;
        }
    }
    *pOut = out;
    return 1;
}

std::string CUploadForm::StaticFirstBody(const std::string& szUser, const std::string& szPassword,
                                         const std::string& szScore, const std::string& szGameVersion,
                                         const std::string& szProductId) {
    return "server=1&usr=" + StaticUrlEncode(szUser) + "&pwd=" + StaticUrlEncode(szPassword) +
           "&scr=" + StaticUrlEncode(szScore) + "&gvr=" + StaticUrlEncode(szGameVersion) +
           "&svr=" + StaticUrlEncode(szProductId);
}

std::string CUploadForm::StaticSecondBody(const std::string& szUser, const std::string& szPassword,
                                          const std::string& szScore, const std::string& szCheck) {
    return "server=2&usr=" + StaticUrlEncode(szUser) + "&pwd=" + StaticUrlEncode(szPassword) +
           "&scr=" + StaticUrlEncode(szScore) + "&aich=" + StaticUrlEncode(szCheck);
}

void CUploadForm::StaticParseAnswer(const char* pData, size_t nLength, Answer* pOut) {
    // Every field is reset first, so an Answer used again keeps nothing from the previous reply.
    pOut->bHasStatus = 0;
    pOut->szStatus.clear();
    pOut->nStatus = 0;
    pOut->szMessage.clear();
    pOut->szPage.clear();
    pOut->szTicket.clear();
    size_t nStart = 0;
    while (pData && nStart < nLength) {
        const char* pLine = pData + nStart;
        const char* pEnd = static_cast<const char*>(memchr(pLine, '\n', nLength - nStart));
        // A last line without "\n" runs to the end of the data; nStart then lands one past
        // nLength, which ends the loop.
        size_t nLine = pEnd ? static_cast<size_t>(pEnd - pLine) : nLength - nStart;
        nStart += nLine + 1;
        const char* pEq = static_cast<const char*>(memchr(pLine, '=', nLine));
        if (!pEq) continue;
        size_t nKey = static_cast<size_t>(pEq - pLine);
        if (nKey > MAX_KEY_LENGTH) continue;
        std::string szKey(pLine, nKey);
        std::string szValue(pEq + 1, nLine - nKey - 1);
        // A CR LF answer would leave the "\r" in the status, page and ticket.
        if (!szValue.empty() && szValue.back() == '\r') szValue.pop_back();
        if (szKey == "client") {
            pOut->bHasStatus = 1;
            pOut->szStatus = szValue;
            // Text without a leading number also gives 0, so bHasStatus and szStatus are needed to
            // tell "client=0" from an absent or unreadable status.
            pOut->nStatus = atoi(szValue.c_str());
        } else if (szKey == "taw") {
            std::string szMessage;
            szMessage.reserve(szValue.size() * 2);
            for (char c : szValue) {
                szMessage += c;
                // "a\rb" becomes "a\r\nb"; a single "\r" at the very end was already dropped above
                // and gets no line break.
                if (c == '\r') szMessage += '\n';
            }
            pOut->szMessage = szMessage;
        } else if (szKey == "haw") {
            pOut->szPage = szValue;
        } else if (szKey == "sid") {
            pOut->szTicket = szValue;
        }
    }
}
