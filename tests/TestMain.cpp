// The main of every test executable: the SDL dummy drivers and the project's
// folders are set in the environment (unless the caller set them already), so
// a test binary behaves the same under CTest and when run by hand.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ZANDERLY_SOURCE_DIR", ZANDERLY_TEST_SOURCE_DIR, 0);
    setenv("ZANDERLY_BINARY_DIR", ZANDERLY_TEST_BINARY_DIR, 0);
    setenv("ZANDERLY_GAME_DIR", ZANDERLY_TEST_GAME_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
