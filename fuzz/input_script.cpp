// The automation input script parser fed with arbitrary text.
#include <cstddef>
#include <cstdint>

#include "engine/core/TextOutDevice.h"
#include "engine/devices/sdl/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTextOutDeviceNull out;
    CInputScript script;
    script.Parse(reinterpret_cast<const char*>(data), size, &out);
    for (int i = 0; i < script.GetCount(); ++i) (void)script.GetAction(i).nFrame;
    return 0;
}
