/*
 * Registers the abstract sound device class and answers its one console command: ExecuteTokens
 * offers the tokens to the base executor first, then to the table here, whose handler logs the
 * name of the device's runtime class when given an output.
 */
#include "engine/devices/SoundDevice.h"

#include "engine/core/Class.h"
#include "engine/core/TextOutDevice.h"

ENGINE_IMPLEMENT_ABSTRACT_CLASS(CSoundDevice, CObject)

namespace {
const CCommandExec::Command<CSoundDevice> g_aCommands[] = {
    {"soundinfo", 1, nullptr, &CSoundDevice::OnCmdSoundinfo},
};
}  // namespace

CSoundDevice::CSoundDevice() : m_pTextOut(nullptr) {}

CSoundDevice::~CSoundDevice() {}

void CSoundDevice::OnCmdSoundinfo(CCommandExec::Tokenizer*, CTextOutDevice* pOut) {
    if (pOut) pOut->Logf("Sound device: %s\n", GetClass() ? GetClass()->GetName() : "?");
}

int CSoundDevice::ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) {
    if (CCommandExec::ExecuteTokens(tok, pOut, pCompletion)) return 1;
    return StaticDispatch(this, g_aCommands, tok, pOut, pCompletion) == DISPATCH_HANDLED;
}
