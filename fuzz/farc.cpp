// FARC archives from arbitrary bytes: the tables open or are refused, and
// every entry of an archive that opened reads, moves and reads again without
// a crash, a hang or more bytes than its record promises.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/fs/Farc.h"
#include "engine/fs/FarcFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    CFarc farc;
    if (!farc.OpenMemory(data, static_cast<unsigned>(size), "fuzz.arc")) return 0;
    std::vector<unsigned char> buf(65536);
    int n = farc.GetFileCount();
    for (int i = 0; i < n && i < 32; ++i) {
        const char* path = farc.GetFilePath(i);
        if (!path) __builtin_trap();
        // Every name the packer can store is found again by its own path.
        if (CFarcFormat::StaticIsStorablePath(path) && !farc.ContainsFile(path)) __builtin_trap();
        std::unique_ptr<CFarc::CFarcFile> f(farc.OpenFileAt(i));
        if (!f) continue;
        unsigned long long total = 0;
        unsigned got;
        // A zlib stream inflates at most about a thousandfold; the cap keeps
        // a run short whatever the record claims.
        while (total < (64u << 20) && (got = f->Read(buf.data(), 4096)) > 0) total += got;
        if (total > f->GetSize()) __builtin_trap();
        f->Seek(-7, 2);
        f->Read(buf.data(), 16);
        f->Seek(3, 0);
        f->Read(buf.data(), 5);
        f->Seek(1, 1);
    }
    farc.ContainsDir("a/b");
    std::unique_ptr<CFarc::CFarcFile> odd(farc.OpenFile("\\x//"));
    return 0;
}
