// CScript: the shared syntax of the engine's text resources (menus, language
// tables, sprite, font and tile-map descriptions, shader scripts): words
// separated by blanks, tabs, line ends, "(" and ")"; "//" comments where a
// word would start; blocks in curly braces that may nest. A loader makes a
// script on the stack, walks it with blocks and tokens and drops it.
// Blocks point into the script's text and are valid while the script lives.
#pragma once

class CFileSystem;

class CScript {
public:
    enum FORMAT { FORMAT_TEXT = 0 };
    enum : unsigned int {
        MAX_TOKEN = 1024,                // buffer size every caller uses
        MAX_SCRIPT_BYTES = 64u << 20     // longer files are refused
    };

    // A window into the text: reading continues at pCur; pEnd is exclusive.
    struct Block {
        char* pCur;
        char* pEnd;
    };

    CScript();
    ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    // Drops any text, opens szName with flags 19 (FARC archives, either form),
    // reads it whole. 1 on success; 0 when it cannot be opened or read, is
    // longer than MAX_SCRIPT_BYTES, or the format is not FORMAT_TEXT.
    int Init(CFileSystem* pFS, const char* szName, FORMAT nFormat = FORMAT_TEXT);
    // The same from memory (copied). 0 when longer than MAX_SCRIPT_BYTES.
    int InitFromMemory(const char* pText, unsigned int nLength, FORMAT nFormat = FORMAT_TEXT);
    void Exit();

    // The window over the whole text (an empty window when nothing is loaded).
    void GetInitialBlock(Block* pBlock);
    // Copies the next word of pBlock into szBuf (terminated) and returns szBuf;
    // null at the end of the block, or when the word has nSize characters or
    // more (the word is skipped all the same).
    char* GetNextToken(char* szBuf, unsigned int nSize, Block* pBlock);
    // Finds the next brace block at or after pFrom's reading position: pBlock
    // covers the text between the braces and pFrom moves past the closing one.
    // 0 when no block or the braces do not balance (pFrom unchanged).
    int GetNextBlock(Block* pBlock, Block* pFrom);

    const char* GetText() const { return m_pText; }
    unsigned int GetLength() const { return m_nLength; }

private:
    char* m_pText;        // NUL-terminated copy of the file (owned)
    unsigned int m_nLength;
    FORMAT m_nFormat;
};
