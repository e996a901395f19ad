// CShader: how the 3D path draws a mesh, read from a shader script: passes
// with blending, fill, shading, culling, lighting and an animated material,
// each pass with texture stages (texture, addressing, colour and alpha
// operations, texture-coordinate generation and an animated coordinate
// transform). Every animated number is a CWaveFunc evaluated at draw time.
// Each stage holds one reference to its CTexture; Exit gives them back.
// Loading starts from an empty shader, so a reload replaces everything.
#pragma once

#include "engine/3d/WaveFunc.h"
#include "engine/core/Resource.h"
#include "engine/core/TArray.h"
#include "engine/devices/RenderDevice.h"

class CTexture;
class CScript;

class CShader : public CResource {
    ENGINE_DECLARE_CLASS(CShader)

public:
    // Scripts asking for more are refused rather than allocated.
    enum { MAX_PASSES = 64, MAX_STAGES = 8 };

    // Texture-coordinate generation modes, in the high bits of the coordinate source.
    enum : unsigned int {
        TCGEN_NORMAL = 0,
        TCGEN_CAMERASPACENORMAL = 0x10000,
        TCGEN_CAMERASPACEPOSITION = 0x20000,
        TCGEN_CAMERASPACEREFLECTIONVECTOR = 0x30000
    };
    // Texture arguments (with their modifier bits).
    enum : int { TA_DIFFUSE = 0, TA_CURRENT = 1, TA_TEXTURE = 2, TA_SELECTMASK = 15, TA_COMPLEMENT = 16,
                 TA_ALPHAREPLICATE = 32 };

    struct Stage {
        CTexture* pTexture;  // reference held; null for none
        CRenderDevice::TEXTUREADDRESS nAddressU, nAddressV;
        unsigned int nTexCoordSource;  // low 16 bits: coordinate set; high bits: TCGEN_*
        int bTransform;
        CWaveFunc wScaleU, wScaleV, wRotation, wScrollU, wScrollV;
        CRenderDevice::TEXTUREOP nColorOp;
        int nColorArg1, nColorArg2;
        CRenderDevice::TEXTUREOP nAlphaOp;
        int nAlphaArg1, nAlphaArg2;

        explicit Stage(unsigned int nIndex = 0);
    };

    struct Pass {
        CTArray<Stage> aStages;
        int bBlending;
        CRenderDevice::BLEND nSrcBlend, nDstBlend;
        CRenderDevice::CULLMODE nCullMode;
        CRenderDevice::FILLMODE nFillMode;
        CRenderDevice::SHADEMODE nShadeMode;
        int bLighting;
        CWaveFunc awDiffuse[4], awSpecular[4], awAmbient[4], awEmissive[4];  // red, green, blue, alpha
        CWaveFunc wPower;

        Pass();
    };

    CShader();
    ~CShader() override;

    // Parses a script held in memory; textures load through pFS (null: none load).
    int InitFromMemory(CFileSystem* pFS, const char* pText, unsigned int nLength);

    int GetNumPasses() const { return m_aPasses.GetCount(); }
    Pass* GetPass(int nPass);  // null when out of range
    int GetNumStages(int nPass) const;
    Stage* GetStage(int nPass, int nStage);
    int IsTransparent() const { return m_bTransparent; }

    // Growing appends records with the defaults; shrinking releases the
    // removed stages' textures. 0 for a pass that does not exist.
    int SetNumPasses(int nCount);
    int SetNumStages(int nPass, int nCount);
    int EnableLighting(int nPass, int bOn);
    int EnableBlending(int nPass, int bOn);
    int SetBlendFactors(int nPass, CRenderDevice::BLEND nSrc, CRenderDevice::BLEND nDst);
    int SetCullMode(int nPass, CRenderDevice::CULLMODE nMode);
    int SetFillMode(int nPass, CRenderDevice::FILLMODE nMode);
    int SetShadeMode(int nPass, CRenderDevice::SHADEMODE nMode);

    // Name translators: case-insensitive, -1 for an unknown name.
    static int TranslateBlendOp(const char* sz);
    static int TranslateShadeMode(const char* sz);
    static int TranslateCullMode(const char* sz);
    static int TranslateFillMode(const char* sz);
    static int TranslateTextureAddress(const char* sz);
    static int TranslateTextureGen(const char* sz);
    static int TranslateTextureOp(const char* sz);
    static int TranslateTextureArg(const char* sz);
    // A name beginning with a solver's name (any case) gives it; else Constant.
    static CWaveFunc::PFN_SOLVER TranslateWaveFunc(const char* sz);

protected:
    int Init(CFileSystem* pFS, const char* szFileName, void* pParam) override;
    void Exit() override;

private:
    int Parse(CScript& script, CFileSystem* pFS);

    CTArray<Pass> m_aPasses;
    int m_bTransparent;
};
