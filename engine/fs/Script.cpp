#include "engine/fs/Script.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/TArray.h"
#include "engine/fs/FileSystem.h"

namespace {

// NUL counts as a separator too, so that a stray zero byte in a damaged file
// ends a word instead of hiding the rest of it from the C-string copy.
inline bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '(' || c == ')' || c == 0;
}

}  // namespace

CScript::CScript() : m_pText(nullptr), m_nLength(0), m_nFormat(FORMAT_TEXT) {}

CScript::~CScript() { Exit(); }

void CScript::Exit() {
    free(m_pText);
    m_pText = nullptr;
    m_nLength = 0;
}

int CScript::Init(CFileSystem* pFS, const char* szName, FORMAT nFormat) {
    Exit();
    if (!pFS || !szName || nFormat != FORMAT_TEXT) return 0;
    CTArray<unsigned char> data;
    if (!pFS->ReadWholeFile(szName, CFileSystem::FLAG_ARCHIVES, data, MAX_SCRIPT_BYTES)) return 0;
    return InitFromMemory(reinterpret_cast<const char*>(data.GetData()), static_cast<unsigned int>(data.GetCount()), nFormat);
}

int CScript::InitFromMemory(const char* pText, unsigned int nLength, FORMAT nFormat) {
    Exit();
    if (nFormat != FORMAT_TEXT || nLength > MAX_SCRIPT_BYTES || (!pText && nLength)) return 0;
    m_pText = static_cast<char*>(malloc(nLength + 1));
    if (!m_pText) return 0;
    if (nLength) memcpy(m_pText, pText, nLength);
    m_pText[nLength] = 0;
    m_nLength = nLength;
    m_nFormat = nFormat;
    return 1;
}

void CScript::GetInitialBlock(Block* pBlock) {
    if (!pBlock) return;
    pBlock->pCur = m_pText;
    pBlock->pEnd = m_pText ? m_pText + m_nLength : nullptr;
}

char* CScript::GetNextToken(char* szBuf, unsigned int nSize, Block* pBlock) {
    if (!pBlock || !pBlock->pCur || !m_pText) return nullptr;
    char* p = pBlock->pCur;
    char* end = pBlock->pEnd;
    const char* textEnd = m_pText + m_nLength;
    for (;;) {
        while (p < end && IsSeparator(*p)) ++p;
        if (p + 1 < end && p[0] == '/' && p[1] == '/') {
            char* lf = static_cast<char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
            p = lf ? lf + 1 : end;
            continue;
        }
        break;
    }
    if (p >= end) {
        pBlock->pCur = end;
        return nullptr;
    }
    // A word may run past the block's end: it ends only at a separator.
    char* w = p;
    while (p < textEnd && !IsSeparator(*p)) ++p;
    size_t len = static_cast<size_t>(p - w);
    pBlock->pCur = p;
    if (!szBuf || len >= nSize) return nullptr;
    memcpy(szBuf, w, len);
    szBuf[len] = 0;
    return szBuf;
}

int CScript::GetNextBlock(Block* pBlock, Block* pFrom) {
    if (!pBlock || !pFrom || !pFrom->pCur || !m_pText) return 0;
    const char* textEnd = m_pText + m_nLength;
    char* p = pFrom->pCur;
    int depth = 0;
    char* begin = nullptr;
    // The search runs over the raw text, past the outer block's end: braces
    // in comments and words count. One pass, so unbalanced input ends at the
    // text's end.
    for (; p < textEnd; ++p) {
        if (*p == '{') {
            if (++depth == 1 && !begin) begin = p + 1;
        } else if (*p == '}') {
            --depth;
            if (begin && depth == 0) {
                pBlock->pCur = begin;
                pBlock->pEnd = p;
                pFrom->pCur = p + 1;
                return 1;
            }
        }
    }
    return 0;
}
