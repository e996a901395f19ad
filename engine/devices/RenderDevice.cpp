#include "engine/devices/RenderDevice.h"

#include "engine/core/Class.h"
#include "engine/core/NumberUtil.h"
#include "engine/core/Rect.h"
#include "engine/core/TextOutDevice.h"
#include "engine/media/Sprite.h"
#include "engine/media/TileMap.h"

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
void CRenderDevice::DimRect(int, int, unsigned int, unsigned int) {}
void CRenderDevice::SetTransform(TRANSFORM, const CMatrix4&) {}
void CRenderDevice::SetVideoMemory(uint64_t) {}
void CRenderDevice::SetVSync(int) {}
int CRenderDevice::IsVSynced() { return 0; }

void CRenderDevice::OnCmdRenderinfo(CCommandExec::Tokenizer*, CTextOutDevice* pOut) {
    if (pOut) pOut->Logf("Render device: %s\n", GetClass()->GetName());
}

int CRenderDevice::ExecuteTokens(Tokenizer& tok, CTextOutDevice* pOut, CTList<char*>* pCompletion) {
    if (CCommandExec::ExecuteTokens(tok, pOut, pCompletion)) return 1;
    static const Command<CRenderDevice> s_aCommands[] = {
        {"renderinfo", 1, nullptr, &CRenderDevice::OnCmdRenderinfo},
    };
    return StaticDispatch(this, s_aCommands, tok, pOut, pCompletion) == DISPATCH_HANDLED ? 1 : 0;
}

void CRenderDevice::DrawTileMap(CTileMap* pMap, CSprite* pSprite, int x, int y, int bDraw, int nStepX, int nStepY,
                                RECT*) {
    if (!pMap || !pSprite || pSprite->GetFrameCount() <= 0) return;
    // The tile size comes from frame 0 even when no cell uses it.
    const RECT& r0 = pSprite->GetFrame(0)->rect;
    int w = r0.right - r0.left, h = r0.bottom - r0.top;
    if (!bDraw) return;
    int nFrames = pSprite->GetFrameCount();
    // A track's map runs far past the screen: tiles wholly outside the back
    // buffer are skipped here rather than clipped away one draw call each.
    // A device that reports no size clips everything itself.
    unsigned int nWidth = 0, nHeight = 0;
    GetResolution(&nWidth, &nHeight, nullptr, nullptr);
    bool bCull = nWidth > 0 && nHeight > 0;
    // Positions in 64 bits: an origin or step from data may lie anywhere in
    // the int range, and a tile whose place does not fit one lies far outside
    // every back buffer, so it is skipped rather than wrapped into view.
    for (unsigned int r = 0; r < pMap->GetHeight(); ++r) {
        int64_t px = int64_t(x) + (int64_t(w) - nStepX) * r;
        int64_t py = int64_t(y) + nStepY + (int64_t(h) + nStepY) * r;
        for (unsigned int c = 0; c < pMap->GetWidth(); ++c) {
            int id = pMap->GetTileID(c, r);
            // An id past the sprite's frames is bad data; it is a hole too.
            if (id >= 0 && id < nFrames && px == EngineClampToInt(px) && py == EngineClampToInt(py)) {
                CSprite::Frame* f = pSprite->GetFrame(static_cast<unsigned>(id));
                bool bOff = bCull && (px >= nWidth || py >= nHeight || px + (int64_t(f->rect.right) - f->rect.left) <= 0 ||
                                      py + (int64_t(f->rect.bottom) - f->rect.top) <= 0);
                if (!bOff && f->nSurface < pSprite->GetSurfaceCount())
                    DrawSurface(static_cast<int>(px), static_cast<int>(py), pSprite->GetSurface(f->nSurface),
                                DRAW_COLORKEY, &f->rect);
            }
            px += nStepX;
            py += nStepY;
        }
    }
}
