// Highscore file images from arbitrary bytes: a store takes them or keeps
// its contents; what it takes serializes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "game/highscore/Highscores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CHighscores h;
    unsigned char before[CHighscores::FILE_SIZE];
    h.Serialize(before);
    if (!h.Deserialize(data, size)) {
        unsigned char after[CHighscores::FILE_SIZE];
        h.Serialize(after);
        if (memcmp(before, after, sizeof before) != 0) __builtin_trap();
        return 0;
    }
    unsigned char out[CHighscores::FILE_SIZE];
    h.Serialize(out);
    CHighscores again;
    if (!again.Deserialize(out, sizeof out)) __builtin_trap();
    unsigned char out2[CHighscores::FILE_SIZE];
    again.Serialize(out2);
    if (memcmp(out, out2, sizeof out) != 0) __builtin_trap();
    uint32_t pts[CHighscores::SPORT_COUNT] = {1, 2, 3, 4, 5, 6, 7};
    h.InsertTotal("fuzz", pts);
    h.InsertSport("fuzz", 3, 99);
    return 0;
}
