// Configuration text from arbitrary bytes: every input runs without a crash
// or a hang, and what the configuration exports reads back to exactly the
// same export (variables, flags and bindings survive a round trip).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/core/Config.h"
#include "engine/core/TextOutDevice.h"
#include "engine/devices/InputDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    if (!CConfig::StaticHasKeyNames())
        CConfig::StaticSetKeyNames(&CInputDevice::StaticGetKeyCode, &CInputDevice::StaticGetKeyName);
    CTextOutDeviceNull out;
    CConfig first;
    first.ImportMemory(reinterpret_cast<const char*>(data), size, &out);
    CTArray<char> a;
    if (!first.ExportText(a)) return 0;

    CConfig second;
    second.ImportMemory(a.GetData(), static_cast<size_t>(a.GetCount()), &out);
    CTArray<char> b;
    if (!second.ExportText(b)) return 0;
    if (a.GetCount() != b.GetCount() || (a.GetCount() && memcmp(a.GetData(), b.GetData(), a.GetCount()) != 0))
        __builtin_trap();
    return 0;
}
