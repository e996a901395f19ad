/*
 * Stands in for the contest's host in tests: it answers variable and text lookups from memory and
 * builds a throwaway file system of generated pictures, sprites and sounds. The order of calls is
 * fixed: UseFiles makes a temporary directory, the Write functions collect files in memory, and
 * the first GetFileSystem packs them into one archive and starts the file system on it. After
 * that, further writes are refused. The destructor undoes all of this. The free functions at the
 * end read configuration text into the same kind of variable map.
 */
#include "tests/game/contest/FakeHost.h"

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <system_error>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/fs/FarcWriter.h"
#include "tests/support/OggEncode.h"
#include "tests/support/Tga.h"

namespace {

const char* const kSharedSounds[] = {"AS_Amb-N", "AS_Amb-A", "AS_Amb-E", "AS_Amb-S", "AS_Amb-RN", "AS_Amb-RG",
                                     "AS_Amb-RB", "AS_Bonus", "AS_Defaulted", "AS_Blink", "AS_Trained", "AS_Medal"};
const char* const kRunSounds[] = {"RUN_Ready", "RUN_Set", "RUN_Starter", "RUN_JumpStart", "RUN_Finish", "RUN_FStep",
                                  "RUN_FStep2"};
const char* const kRunUpSprites[] = {
    "Run_Start_S",      "Run_Start_M",      "Run_Stop_S",      "Run_Stop_M",      "Run_Cycle",
    "Run_Start_S_Shad", "Run_Start_M_Shad", "Run_Stop_S_Shad", "Run_Stop_M_Shad", "Run_Cycle_Shad",
    "Idle1_Start",      "Idle1_Stop",       "Idle1_Cycle",     "End_Happy",       "End_Happy_Blink",
    "End_Unhappy",      "End_Unhappy_Blink", "Display_T",      "Keys",            "Track_Tiles"};

}  // namespace

CFakeHost::CFakeHost() {
    // With a null buffer getcwd allocates the string itself, hence the free. If it fails, m_cwd
    // stays empty and the destructor does not change directory.
    char* cwd = getcwd(nullptr, 0);
    if (cwd) m_cwd = cwd;
    free(cwd);
}

// The file system goes first, then the process returns to its starting directory, and only then is
// the temporary one removed. Failures are just printed, and the error_code form of remove_all
// keeps filesystem errors from being thrown out of a destructor.
CFakeHost::~CFakeHost() {
    delete m_pFS;
    if (!m_cwd.empty() && chdir(m_cwd.c_str()) != 0) perror("chdir");
    if (!m_dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        if (ec) fprintf(stderr, "could not remove %s: %s\n", m_dir.c_str(), ec.message().c_str());
    }
}

bool CFakeHost::UseFiles() {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/zanderly-hostXXXXXX";
    if (!mkdtemp(tmpl)) return false;
    m_dir = tmpl;
    return true;
}

// Returns null if UseFiles has not succeeded, or if the archive or Init fails; a later call then
// tries again. The host keeps ownership of the result.
CFileSystem* CFakeHost::GetFileSystem() {
    // Made on first use, once the test has written its files: the file
    // system takes stock of its directory when it starts.
    if (!m_pFS && !m_dir.empty()) {
        // Resources are read from archives only, as in the game.
        CFarcWriter w;
        for (const auto& f : m_files) w.AddFile(f.first.c_str(), f.second.data(), f.second.size());
        if (!w.WriteFile((m_dir + "/Test.arc").c_str())) return nullptr;
        m_pFS = new CFileSystem;
        if (!m_pFS->Init(m_dir.c_str(), &log)) {
            delete m_pFS;
            m_pFS = nullptr;
        }
    }
    return m_pFS;
}

bool CFakeHost::WriteFile(const std::string& path, const std::string& bytes) {
    // Once the file system exists the archive is already written, and a file added now would never
    // reach it.
    if (m_dir.empty() || m_pFS) return false;
    m_files[path] = bytes;
    return true;
}

bool CFakeHost::WriteSurface(const std::string& path) {
    // Each pixel gets its own value, from 0 up to 7 * 32 + 7 = 231.
    std::vector<uint8_t> tga = MakeTga24(8, 8, [](int x, int y) { return static_cast<uint32_t>(x * 32 + y); });
    return WriteFile(path, std::string(tga.begin(), tga.end()));
}

bool CFakeHost::WriteSprite(const std::string& path, int nFrames, float fFps) {
    // Every sprite shares this one picture. Writing it again merely replaces the same entry.
    if (!WriteSurface("Data/Surfaces/Fake.tga")) return false;
    char head[64];
    snprintf(head, sizeof head, "Sprite Fake %g\r\n{\r\n", static_cast<double>(fFps));
    std::string text = head;
    // A sprite needs its picture even without frames.
    text += "  SURFACE Data/Surfaces/Fake.tga {";
    for (int i = 0; i < nFrames; ++i) text += " 0 0 8 8 4 7";
    text += " }\r\n";
    text += "}\r\n";
    return WriteFile(path, text);
}

bool CFakeHost::WriteTileMap(const std::string& path) {
    return WriteFile(path, "TileMap track 2 1 {\r\n  IdList { id a 0 id b 0 }\r\n}\r\n");
}

bool CFakeHost::WriteSound(const std::string& path) {
    static std::string s_ogg;
    // Encoded once per process and reused for every sound. An empty result makes the function fail
    // and is tried again on the next call.
    if (s_ogg.empty()) {
        std::vector<unsigned char> v = EncodeOgg(1, 22050, 2205, 0.1f, 1, [](float** buf, long first, long n) {
            for (long i = 0; i < n; ++i) buf[0][i] = 0.2f * std::sin(static_cast<float>(first + i) * 0.1f);
        });
        s_ogg.assign(v.begin(), v.end());
    }
    return !s_ogg.empty() && WriteFile(path, s_ogg);
}

bool CFakeHost::WriteContestFiles() {
    // From here on ok short-circuits: after the first failure nothing more is written and the
    // result is false.
    bool ok = WriteSurface("Data/Surfaces/UI/Head.tga");
    for (const char* s : {"Display_B", "Powerbar", "Hearts", "UI_Medals"})
        ok = ok && WriteSprite(std::string("Data/Surfaces/UI/") + s + ".spr", 6, 10.0f);
    for (const char* s : kSharedSounds) ok = ok && WriteSound(std::string("Data/Sounds/All/") + s + ".ogg");
    return ok;
}

// nFrames and fFps apply to the run-up sprites only; the shared ones keep 6 frames at 10.
// szIdleSound is a full path, extension included, unlike the names in the tables.
bool CFakeHost::WriteRunUpFiles(const char* szFolder, const char* szPrefix, int nFrames, float fFps,
                                const char* szIdleSound) {
    std::string dir = std::string("Data/Surfaces/") + szFolder + "/" + szPrefix + "_";
    bool ok = WriteContestFiles();
    for (const char* s : kRunUpSprites) ok = ok && WriteSprite(dir + s + ".spr", nFrames, fFps);
    ok = ok && WriteTileMap(dir + "Track.tlm");
    ok = ok && WriteSurface("Data/Surfaces/Run/Grass.tga") && WriteSurface("Data/Surfaces/Run/Track.tga");
    for (const char* s : kRunSounds) ok = ok && WriteSound(std::string("Data/Sounds/Run/") + s + ".ogg");
    return ok && WriteSound(szIdleSound);
}

float CFakeHost::GetVarFloat(const char* szName) {
    // Uses find because operator[] would add the missing name to the map that tests read and fill.
    auto it = vars.find(szName);
    return it == vars.end() ? 0.0f : it->second;
}

const char* CFakeHost::FindText(const char* szKey) const {
    // Each key serves as its own text, so tests can compare against key names. The returned
    // pointer stays valid as more texts are added, because list elements do not move.
    texts.push_back(szKey ? szKey : "");
    return texts.back().c_str();
}

void ReadConfigText(const std::string& text, std::map<std::string, float>& vars) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream w(line);
        std::string set, key, value;
        // Lines that are not "set key value" are skipped, and anything after the value is ignored:
        // "set a 0.5 x" stores 0.5.
        if (!(w >> set >> key >> value) || set != "set") continue;
        char* end = nullptr;
        float v = std::strtof(value.c_str(), &end);
        // If strtof reads no number, end stays at the start and the key keeps its earlier value,
        // if it has one.
        if (end != value.c_str()) vars[key] = v;
    }
}

// Adds to vars without clearing it, so files read later override earlier ones key by key.
bool ReadConfigFile(const std::string& path, std::map<std::string, float>& vars) {
    std::ifstream f(path);
    if (!f) return false;
    std::stringstream ss;
    ss << f.rdbuf();
    ReadConfigText(ss.str(), vars);
    return true;
}

bool ReadShippedConfig(const char* szName, std::map<std::string, float>& vars) {
    return ReadConfigFile(std::string(ZANDERLY_TEST_SOURCE_DIR) + "/assets/data/" + szName, vars);
}
