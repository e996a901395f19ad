// CConfigFile: the configuration's file access. CConfig takes text in and
// gives text out; this class reads configuration files through the file
// system (any location, plain or enciphered) and writes the user's file back
// through the file system's one safe whole-file write.
//
// Import tells a missing file from a damaged one: a file that is too large,
// cannot be read whole, or is no configuration text (CConfig::StaticIsConfigText)
// runs none of its lines. What the caller does about it (keep a copy, fall
// back to shipped settings) is its own decision. Main thread only.
#pragma once

class CConfig;
class CFileSystem;
class CTextOutDevice;

class CConfigFile {
public:
    enum { IMPORT_MISSING = 0, IMPORT_OK = 1, IMPORT_DAMAGED = 2 };

    // Runs szFile from the places in nFlags (default: everywhere, either
    // form) and sets the configuration's enciphered flag from it. Missing:
    // "File \"%s\" not found.\n" in pOut and IMPORT_MISSING. Damaged: a
    // message at level 3 in pOut, nothing run, IMPORT_DAMAGED.
    static int StaticImport(CConfig* pConfig, CFileSystem* pFS, const char* szFile, CTextOutDevice* pOut,
                            unsigned int nFlags = 31);
    // Writes the persistent variables and all bindings to szFile on disk,
    // enciphered when the import read an enciphered file. The old file is
    // replaced only once the new one is complete. 1 on success; 0 with the
    // old file untouched (CFileSystem::GetLastWriteError tells why).
    // A file that already holds exactly the text is not rewritten.
    static int StaticExport(CConfig* pConfig, CFileSystem* pFS, const char* szFile);

private:
    // 1 when the file szFile, opened with nFlags, holds exactly nSize bytes of pText.
    static int StaticHoldsText(CFileSystem* pFS, const char* szFile, unsigned int nFlags, const char* pText,
                               unsigned int nSize);
};
