// Opens the built game directory's archives with the engine's file system,
// as the game does, and offers small helpers over the loaded resources.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Resource.h"
#include "engine/fs/FileSystem.h"

class AssetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const char* dir = std::getenv("ZANDERLY_GAME_DIR");
        ms_pFS = new CFileSystem();
        if (!dir || !ms_pFS->Init(dir, nullptr) || ms_pFS->GetArchiveNameCount() == 0) {
            delete ms_pFS;
            ms_pFS = nullptr;
        }
    }
    static void TearDownTestSuite() {
        if (ms_pFS) ms_pFS->Exit();
        delete ms_pFS;
        ms_pFS = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(nullptr, ms_pFS) << "no archives in ZANDERLY_GAME_DIR: build the game_assets target first";
    }

    template <class T>
    static T* Load(const std::string& name) {
        return static_cast<T*>(CResource::StaticConstructResource(T::StaticGetClass(), ms_pFS, name.c_str(), nullptr));
    }
    // Whole file from the archives, or empty.
    static std::string Read(const std::string& name);
    // The number after "set <key>" in a converted configuration file; def when absent.
    static double ConfigValue(const std::string& file, const std::string& key, double def);

    static CFileSystem* ms_pFS;
};
