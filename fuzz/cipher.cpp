// The enciphered-file layer from arbitrary bytes. The first byte chooses the
// accepted forms and whether a valid magic and header for the current key are
// put in front, so that the block reader itself gets exercised; the rest is
// the file image, read in pieces of varying size with moves in between.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/fs/Cipher.h"
#include "engine/fs/FileSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    static CFileSystem fs;
    unsigned mode = data[0];
    ++data;
    --size;
    std::vector<unsigned char> image;
    if (mode & 4) {
        const char* key = CCipher::StaticGetKey();
        unsigned L = static_cast<unsigned>(strlen(key));
        image.insert(image.end(), CCipher::ms_abMagic, CCipher::ms_abMagic + CCipher::MAGIC_SIZE);
        size_t at = image.size();
        image.insert(image.end(), key, key + L);
        CCipher::StaticEncipher(&image[at], L, key, L);
    }
    image.insert(image.end(), data, data + size);
    CFileSystem::FileHandle* h =
        fs.OpenMemoryFile("fuzz", image.data(), static_cast<unsigned>(image.size()), mode & 3);
    if (!h) return 0;
    unsigned plain = fs.GetFileSize(h);
    std::vector<unsigned char> buf(70000);
    unsigned total = 0, step = 1 + (mode >> 3) * 997;
    unsigned got;
    while ((got = fs.ReadFile(h, buf.data(), step)) > 0) {
        total += got;
        if (got > step) __builtin_trap();
    }
    if (total != plain) __builtin_trap();
    fs.SetFilePointer(h, static_cast<int>(plain / 2), CFileSystem::FILE_BEGIN);
    fs.ReadFile(h, buf.data(), 40000);
    fs.SetFilePointer(h, -5, CFileSystem::FILE_END);
    fs.ReadFile(h, buf.data(), 10);
    fs.SetFilePointer(h, -100000, CFileSystem::FILE_CURRENT);
    fs.ReadFile(h, buf.data(), 1);
    fs.CloseFile(h);
    return 0;
}
