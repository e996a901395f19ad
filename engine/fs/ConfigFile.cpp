#include "engine/fs/ConfigFile.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/Config.h"
#include "engine/core/TextOutDevice.h"
#include "engine/fs/FileSystem.h"

int CConfigFile::StaticImport(CConfig* pConfig, CFileSystem* pFS, const char* szFile, CTextOutDevice* pOut,
                              unsigned int nFlags) {
    CFileSystem::FileHandle* f =
        (pConfig && pFS && szFile) ? pFS->OpenFile(szFile, CFileSystem::GENERIC_READ, nFlags) : nullptr;
    if (!f) {
        // A disk file that is there but does not open (enciphered with
        // another key, a broken cipher header) is damaged, not missing.
        if (pFS && szFile && (nFlags & CFileSystem::FLAG_DISK) &&
            pFS->GetDiskType(szFile) == CFileSystem::DISK_FILE) {
            if (pOut) pOut->Logf(CTextOutDevice::LEVEL_WARNING, "Configuration \"%s\" cannot be read.\n", szFile);
            return IMPORT_DAMAGED;
        }
        if (pOut) pOut->Logf("File \"%s\" not found.\n", szFile ? szFile : "");
        return IMPORT_MISSING;
    }
    int bCrypt = pFS->IsFileCrypt(f);
    unsigned int size = pFS->GetFileSize(f);
    if (size > CConfig::MAX_FILE_SIZE) {
        if (pOut) pOut->Logf(CTextOutDevice::LEVEL_WARNING, "Configuration \"%s\" too large (%u bytes).\n", szFile, size);
        pFS->CloseFile(f);
        return IMPORT_DAMAGED;
    }
    char* text = static_cast<char*>(malloc(size_t(size) + 1));
    if (!text) {
        pFS->CloseFile(f);
        return IMPORT_DAMAGED;
    }
    unsigned int got = size ? pFS->ReadFile(f, text, size) : 0;
    pFS->CloseFile(f);
    // Half a file would run half the settings and then be written back as
    // if it were all of them.
    if (got != size || !CConfig::StaticIsConfigText(text, size)) {
        if (pOut)
            pOut->Logf(CTextOutDevice::LEVEL_WARNING, "Configuration \"%s\" is damaged; none of it is used.\n",
                       szFile);
        free(text);
        return IMPORT_DAMAGED;
    }
    pConfig->SetCrypt(bCrypt);
    pConfig->ImportMemory(text, size, pOut);
    free(text);
    return IMPORT_OK;
}

int CConfigFile::StaticExport(CConfig* pConfig, CFileSystem* pFS, const char* szFile) {
    if (!pConfig || !pFS || !szFile || !*szFile) return 0;
    CTArray<char> text(4096);
    if (!pConfig->ExportText(text)) return 0;
    unsigned int form = pConfig->IsCrypt() ? CFileSystem::FLAG_CRYPT : CFileSystem::FLAG_PLAIN;
    unsigned int size = static_cast<unsigned int>(text.GetCount());
    // Most runs change no setting: a file that already holds these bytes in
    // this form is left alone, which spares the synced replace at every exit.
    if (StaticHoldsText(pFS, szFile, CFileSystem::FLAG_DISK | form, text.GetData(), size)) return 1;
    return pFS->WriteWholeFile(szFile, CFileSystem::FLAG_DISK | form, text.GetData(), size);
}

int CConfigFile::StaticHoldsText(CFileSystem* pFS, const char* szFile, unsigned int nFlags, const char* pText,
                                 unsigned int nSize) {
    CFileSystem::FileHandle* f = pFS->OpenFile(szFile, CFileSystem::GENERIC_READ, nFlags);
    if (!f) return 0;
    int bSame = 0;
    if (pFS->GetFileSize(f) == nSize) {
        char* old = static_cast<char*>(malloc(size_t(nSize) + 1));
        bSame = old && pFS->ReadFile(f, old, nSize) == nSize && memcmp(old, pText, nSize) == 0;
        free(old);
    }
    pFS->CloseFile(f);
    return bSame;
}
