// The runtime command chain fed arbitrary lines, and the console's input line
// fed arbitrary characters: the configuration's commands (set, bind, ...),
// "call" of configuration files through the file system, the render device's
// (screenshot, renderinfo) and the sound device's commands, in execution and
// in completion mode. Every input runs without a crash or a hang; "call"
// reads only inside the scratch base directory, and screenshots all go to one
// file there.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/Class.h"
#include "engine/core/CommandExec.h"
#include "engine/core/Config.h"
#include "engine/core/StringUtil.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/InputDevice.h"
#include "engine/devices/sdl/RenderDeviceSDL.h"
#include "engine/devices/sdl/SoundDeviceSDL.h"
#include "engine/fs/ConfigFile.h"
#include "engine/fs/FileSystem.h"
#include "engine/ui/Console.h"
#include "tests/support/ScriptedInput.h"

namespace {

class CFuzzChain : public CCommandExec {
public:
    CFuzzChain() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        char tmpl[] = "/tmp/zanderly-fuzz-chain-XXXXXX";
        m_sDir = mkdtemp(tmpl) ? tmpl : "/tmp";
        WriteFile("data/a.cfg", "set a 1\r\ncall data/b.cfg\r\n");
        WriteFile("data/b.cfg", "bind a +rhythm\r\ncall data/a.cfg\r\n");
        // The file system enters its base directory; libFuzzer's corpus paths
        // may be relative, so the old one is entered again (names are
        // resolved against the absolute base directory all the same).
        char* cwd = getcwd(nullptr, 0);
        m_fs.Init(m_sDir.c_str(), &m_log);
        if (cwd && chdir(cwd) != 0) {}
        free(cwd);
        if (!CConfig::StaticHasKeyNames())
            CConfig::StaticSetKeyNames(&CInputDevice::StaticGetKeyCode, &CInputDevice::StaticGetKeyName);
        m_pRender = static_cast<CRenderDeviceSDL*>(CObject::StaticConstructObject(CRenderDeviceSDL::StaticGetClass()));
        m_pRender->Init(nullptr, 64, 48, 32, 0, 0, nullptr);
        m_pSound = static_cast<CSoundDeviceSDL*>(CObject::StaticConstructObject(CSoundDeviceSDL::StaticGetClass()));
        m_pSound->Init(nullptr, 44100, 8);
    }

    int Execute(const char* szLine, CTextOutDevice* pOut, CTList<char*>* pCompletion) override {
        Tokenizer tok(szLine);
        if (tok.GetArgumentCount() >= 1 && !pCompletion) {
            const char* cmd = tok.GetArgument(0);
            // The application's call, bounded: configuration files may call
            // each other in a loop, which the configuration stops itself.
            if (EngineStrICmp(cmd, "call") == 0) {
                if (tok.GetArgumentCount() >= 2) CConfigFile::StaticImport(&m_config, &m_fs, tok.GetArgument(1), pOut);
                return 1;
            }
            if (EngineStrICmp(cmd, "screenshot") == 0)
                return m_pRender->Execute(("screenshot " + m_sDir + "/shot.png").c_str(), pOut, nullptr);
        }
        int handled = m_config.Execute(szLine, pOut, pCompletion);
        if (handled && !pCompletion) return 1;
        if (m_pRender->Execute(szLine, pOut, pCompletion) && !pCompletion) return 1;
        return m_pSound->Execute(szLine, pOut, pCompletion) && !pCompletion;
    }

    void Reset() {
        m_config.Execute("unbindall", &m_log, nullptr);
    }

private:
    void WriteFile(const std::string& rel, const char* sz) {
        std::string p = m_sDir + "/" + rel;
        std::string d = p.substr(0, p.rfind('/'));
        std::string mk = "mkdir -p '" + d + "'";
        if (system(mk.c_str()) != 0) return;
        FILE* f = fopen(p.c_str(), "wb");
        if (!f) return;
        fputs(sz, f);
        fclose(f);
    }

    std::string m_sDir;
    CTextOutDeviceNull m_log;
    CFileSystem m_fs;
    CConfig m_config;
    CRenderDeviceSDL* m_pRender;
    CSoundDeviceSDL* m_pSound;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    static CFuzzChain* s_pChain = new CFuzzChain;
    s_pChain->Reset();
    std::string text(reinterpret_cast<const char*>(data), size);

    // Every line through the chain, executed and completed.
    CTextOutDeviceNull out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        s_pChain->Execute(line.c_str(), &out, nullptr);
        CTList<char*> names;
        s_pChain->Execute(line.c_str(), &out, &names);
        start = end + 1;
    }

    // The same bytes typed into the console: Enter executes, Tab completes.
    CConsole console(s_pChain);
    CScriptedInput in;
    for (unsigned char c : text) {
        if (c == '\n') c = '\r';
        in.Add(CInputDevice::EVENT_CHAR, c);
    }
    console.Update(&in);
    return 0;
}
