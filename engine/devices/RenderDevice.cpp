#include "engine/devices/RenderDevice.h"

#include "engine/core/Class.h"
#include "engine/core/TextOutDevice.h"

ENGINE_IMPLEMENT_ABSTRACT_CLASS(CRenderDevice, CObject)

CRenderDevice::CRenderDevice() {}
CRenderDevice::~CRenderDevice() {}

int CRenderDevice::Is3DDevice() { return 0; }
int CRenderDevice::DrawMesh(CMesh*, CShader*, int64_t, int) { return 0; }
int CRenderDevice::DrawMeshArray(MESH*, unsigned int, CShader*, int64_t) { return 0; }
void CRenderDevice::Enable(STATE, int) {}
void CRenderDevice::SetBlendFunc(BLEND, BLEND) {}
void CRenderDevice::SetCullMode(CULLMODE) {}
void CRenderDevice::SetFillMode(FILLMODE) {}
void CRenderDevice::SetShadeMode(SHADEMODE) {}
void CRenderDevice::SetTexture(unsigned int, CTexture*, int) {}
void CRenderDevice::PreCacheSurface(CSurface*) {}
void CRenderDevice::FlushSurfaces() {}
void CRenderDevice::SetTransform(TRANSFORM, const CMatrix4&) {}
void CRenderDevice::SetVideoMemory(uint64_t) {}

void CRenderDevice::OnCmdRenderinfo(CCommandExec::Tokenizer*, CTextOutDevice* pOut) {
    if (pOut) pOut->Logf("Render device: %s\n", GetClass()->GetName());
}

int CRenderDevice::Execute(const char* szLine, CTextOutDevice* pOut, CTList<char*>* pCompletion) {
    if (CCommandExec::Execute(szLine, pOut, pCompletion)) return 1;
    static const Command<CRenderDevice> s_aCommands[] = {
        {"renderinfo", 1, nullptr, &CRenderDevice::OnCmdRenderinfo},
    };
    Tokenizer tok(szLine);
    return StaticDispatch(this, s_aCommands, tok, pOut, pCompletion) == DISPATCH_HANDLED ? 1 : 0;
}
