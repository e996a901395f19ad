/*
 * Tests loading shader scripts: text goes through CShader::InitFromMemory, which builds passes and
 * their stages, and the tests read these back through GetPass and GetStage. In a script the number
 * after the shader's name is its pass count and the number after a pass's name its stage count.
 * Other tests cover the defaults, the word translators, scripts that must be refused, and texture
 * references shared between shaders through a CFileSystem.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/3d/Mesh.h"
#include "engine/3d/Shader.h"
#include "engine/3d/Skeleton.h"
#include "engine/fs/FarcWriter.h"
#include "engine/fs/FileSystem.h"
#include "engine/media/Texture.h"
#include "engine/core/TextOutDevice.h"

namespace {

int Load(CShader& s, const std::string& text, CFileSystem* pFS = nullptr) {
    return s.InitFromMemory(pFS, text.data(), static_cast<unsigned int>(text.size()));
}

const char* kExample =
    "shader water 1 {\n"
    "  type opaque\n"
    "  pass first 1 {\n"
    "    cull ccw\n"
    "    lighting on\n"
    "    diffuse 1 1 1 1\n"
    "    blend srcalpha invsrcalpha\n"
    "    stage base {\n"
    "      texture Data/Tex.tga\n"
    "      colorop MODULATE TEXTURE DIFFUSE\n"
    "      alphaop SELECTARG1 TEXTURE CURRENT\n"
    "      tcmod 1 1 0 SawTooth 1 10 0 0 0\n"
    "    }\n"
    "  }\n"
    "}\n";

// A 2 x 2 uncompressed 32-bit TGA.
std::vector<unsigned char> TinyTga() {
    // The first 18 bytes are the header. Width and height are 16-bit little-endian values at 12
    // and 14, so setting the low byte is enough, and no image id or colour map comes before the
    // pixels.
    std::vector<unsigned char> t(18, 0);
    t[2] = 2;
    t[12] = 2;
    t[14] = 2;
    t[16] = 32;
    t[17] = 8;
    for (int i = 0; i < 4; ++i) t.insert(t.end(), {0x10, 0x20, 0x30, 0xFF});
    return t;
}

}  // namespace

TEST(Shader, ExampleScriptLoadsEveryField) {
    CShader s;
    ASSERT_EQ(Load(s, kExample), 1);
    EXPECT_EQ(s.IsTransparent(), 0);
    ASSERT_EQ(s.GetNumPasses(), 1);
    CShader::Pass* p = s.GetPass(0);
    EXPECT_EQ(p->nCullMode, CRenderDevice::CULL_CCW);
    EXPECT_EQ(p->bLighting, 1);
    EXPECT_EQ(p->bBlending, 1);
    EXPECT_EQ(p->nSrcBlend, CRenderDevice::BLEND_SRCALPHA);
    EXPECT_EQ(p->nDstBlend, CRenderDevice::BLEND_INVSRCALPHA);
    ASSERT_EQ(s.GetNumStages(0), 1);
    CShader::Stage* st = s.GetStage(0, 0);
    EXPECT_EQ(st->pTexture, nullptr);  // no file system: the texture does not load, no failure
    EXPECT_EQ(st->nColorOp, CRenderDevice::TOP_MODULATE);
    EXPECT_EQ(st->nColorArg1, CShader::TA_TEXTURE);
    EXPECT_EQ(st->nColorArg2, CShader::TA_DIFFUSE);
    EXPECT_EQ(st->nAlphaOp, CRenderDevice::TOP_SELECTARG1);
    EXPECT_EQ(st->bTransform, 1);
    EXPECT_EQ(st->wScrollU.GetSolver(), &CWaveFunc::SawTooth);
    EXPECT_FLOAT_EQ(st->wScrollU.GetWaveLength(), 10.0f);
    // tcmod reads a wave for each entry. The fourth is SawTooth with 1 10 0 0, so x = 2.5 gives
    // 2.5 / 10 = 0.25, while the plain numbers around it become constants.
    EXPECT_FLOAT_EQ(st->wScrollU.Solve(2.5f), 0.25f);
    EXPECT_FLOAT_EQ(st->wScaleU.Solve(5.0f), 1.0f);
    // An index out of range is answered with null or 0, so callers can probe without checking the
    // count first.
    EXPECT_EQ(s.GetPass(1), nullptr);
    EXPECT_EQ(s.GetStage(0, 1), nullptr);
    EXPECT_EQ(s.GetNumStages(7), 0);
}

TEST(Shader, DefaultsOfNewPassesAndStages) {
    CShader s;
    ASSERT_EQ(s.SetNumPasses(2), 1);
    ASSERT_EQ(s.SetNumStages(1, 3), 1);
    EXPECT_EQ(s.SetNumStages(2, 1), 0);
    EXPECT_EQ(s.SetCullMode(5, CRenderDevice::CULL_CW), 0);
    CShader::Pass* p = s.GetPass(1);
    EXPECT_EQ(p->nSrcBlend, CRenderDevice::BLEND_ONE);
    EXPECT_EQ(p->nDstBlend, CRenderDevice::BLEND_ZERO);
    EXPECT_EQ(p->nFillMode, CRenderDevice::FILL_SOLID);
    EXPECT_EQ(p->nShadeMode, CRenderDevice::SHADE_GOURAUD);
    EXPECT_FLOAT_EQ(p->awDiffuse[3].Solve(0), 1.0f);
    EXPECT_FLOAT_EQ(p->awSpecular[0].Solve(0), 0.0f);
    EXPECT_FLOAT_EQ(p->wPower.Solve(0), 1.0f);
    for (unsigned i = 0; i < 3; ++i) {
        CShader::Stage* st = s.GetStage(1, static_cast<int>(i));
        // Each new stage reads the coordinate set with its own index until a script says
        // otherwise.
        EXPECT_EQ(st->nTexCoordSource, i);
        EXPECT_EQ(st->nAddressU, CRenderDevice::TADDRESS_WRAP);
        EXPECT_EQ(st->nColorOp, CRenderDevice::TOP_DISABLE);
        EXPECT_EQ(st->nColorArg1, CShader::TA_CURRENT);
        EXPECT_EQ(st->nAlphaArg2, CShader::TA_TEXTURE);
    }
}

TEST(Shader, StageEntries) {
    CShader s;
    ASSERT_EQ(Load(s, "shader x 1 { pass p 3 { stage a { } stage b { } stage c { tcgen CAMERASPACEPOSITION "
                      "tcindex 0 address clamp mirror colorop ADD TEXTURE|COMPLEMENT CURRENT|ALPHAREPLICATE } } }"),
              1);
    CShader::Stage* st = s.GetStage(0, 2);
    // tcindex replaces the coordinate set and keeps the generation mode.
    EXPECT_EQ(st->nTexCoordSource, 0x20000u);
    EXPECT_EQ(st->nAddressU, CRenderDevice::TADDRESS_CLAMP);
    EXPECT_EQ(st->nAddressV, CRenderDevice::TADDRESS_MIRROR);
    // Names joined by | form one word of the script and are combined into one value, a source with
    // its modifier.
    EXPECT_EQ(st->nColorArg1, 18);
    EXPECT_EQ(st->nColorArg2, 33);
    EXPECT_EQ(s.GetStage(0, 1)->nTexCoordSource, 1u);
}

TEST(Shader, TranslatorsIgnoreCaseAndRefuseUnknownNames) {
    EXPECT_EQ(CShader::TranslateBlendOp("SRCALPHASAT"), 10);
    EXPECT_EQ(CShader::TranslateBlendOp("half"), -1);
    EXPECT_EQ(CShader::TranslateCullMode("CCW"), 2);
    EXPECT_EQ(CShader::TranslateFillMode("wireFrame"), 1);
    EXPECT_EQ(CShader::TranslateShadeMode("flat"), 0);
    EXPECT_EQ(CShader::TranslateTextureAddress("wrap"), 1);
    EXPECT_EQ(CShader::TranslateTextureGen("normal"), 0);
    EXPECT_EQ(CShader::TranslateTextureOp("bumpenvmapluminance"), 23);
    EXPECT_EQ(CShader::TranslateTextureArg("selectmask|alphareplicate"), 47);
    EXPECT_EQ(CShader::TranslateTextureArg("TEXTURE COMPLEMENT"), -1);
    // Prefix rule: any word starting with a solver's name picks it.
    EXPECT_EQ(CShader::TranslateWaveFunc("sinus"), &CWaveFunc::Sin);
    EXPECT_EQ(CShader::TranslateWaveFunc("TRIANGLES"), &CWaveFunc::Triangle);
    EXPECT_EQ(CShader::TranslateWaveFunc("invsawtooth"), &CWaveFunc::InvSawTooth);
    EXPECT_EQ(CShader::TranslateWaveFunc("0.5"), &CWaveFunc::Constant);
    // The word si is too short to match sin and falls back to Constant, so an unknown wave name is
    // not reported as an error. That fallback is also how a plain number is taken as a constant.
    EXPECT_EQ(CShader::TranslateWaveFunc("si"), &CWaveFunc::Constant);
}

// Each script must return 0 and leave no passes, even when the fault comes after the pass count
// has been read, as with an unknown word inside a stage.
TEST(Shader, BrokenScriptsFailCleanly) {
    const char* bad[] = {
        "",
        "material x 1 { }",
        "shader x",
        "shader x 1",
        "shader x 2147483648 { }",
        "shader x -1 { }",
        "shader x 1 { pass p 9 { } }",
        "shader x 1 { type }",
        "shader x 1 { pass p 1 { blend one half } }",
        "shader x 1 { pass p 1 { cull sideways } }",
        "shader x 1 { pass p 1 { diffuse 1 1 1 } }",
        "shader x 1 { pass p 1 { stage s { colorop MODULATE TEXTURE } } }",
        "shader x 1 { pass p 1 { stage s { tcmod 1 1 0 Sin 1 } } }",
        "shader x 1 { pass p 1 { stage s { tcgen sideways } } }",
        "shader x 1 { pass p 1 { stage s { ",
    };
    for (const char* text : bad) {
        CShader s;
        EXPECT_EQ(Load(s, text), 0) << text;
        EXPECT_EQ(s.GetNumPasses(), 0) << text;
    }
    std::string deep = "shader x 1 { pass p 1 { stage s ";
    // Ten thousand open braces, none closed: the parser has to give up with 0, not use up the
    // stack.
    for (int i = 0; i < 10000; ++i) deep += "{ ";
    CShader s;
    EXPECT_EQ(Load(s, deep), 0);
}

TEST(Shader, ReloadReplacesEverythingAndTexturesAreShared) {
    // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
    char dir[] = "/tmp/zanderly-shader-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::vector<unsigned char> tga = TinyTga();
    CFarcWriter w;
    ASSERT_EQ(w.AddFile("Data/Tex.tga", tga.data(), tga.size()), 1);
    ASSERT_EQ(w.WriteFile((std::string(dir) + "/tex.arc").c_str()), 1);
    CTextOutDeviceNull log;
    CFileSystem fs;
    ASSERT_EQ(fs.Init(dir, &log), 1);

    CShader a, b;
    ASSERT_EQ(Load(a, kExample, &fs), 1);
    ASSERT_EQ(Load(b, kExample, &fs), 1);
    CTexture* t = a.GetStage(0, 0)->pTexture;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, b.GetStage(0, 0)->pTexture);
    EXPECT_EQ(t->GetRefCount(), 2);

    ASSERT_EQ(Load(b, "shader y 2 { type transparent }", &fs), 1);
    // The new script declares two passes but describes none, so they have no stages. Loading it
    // drops the old stage and its hold on the texture, which takes the count from 2 to 1.
    EXPECT_EQ(b.GetNumPasses(), 2);
    EXPECT_EQ(b.GetNumStages(0), 0);
    EXPECT_EQ(b.IsTransparent(), 1);
    EXPECT_EQ(t->GetRefCount(), 1);
    // After this call t points to a destroyed object, so it is compared as an address and not
    // read.
    a.SetNumStages(0, 0);
    // The last reference went with the stage: the texture is gone from the cache.
    for (int i = 0; i < CObject::StaticGetObjectCount(); ++i) EXPECT_NE(CObject::StaticGetObject(i), t);
    fs.Exit();
    std::string cmd = std::string("rm -rf ") + dir;
    EXPECT_EQ(system(cmd.c_str()), 0);
}

TEST(Resources3D, MeshAndSkeletonRefuseToLoad) {
    // CMesh is registered and can be found by name, yet constructing one as a resource gives null.
    EXPECT_NE(CClass::StaticFindClass("CMesh"), nullptr);
    EXPECT_NE(CClass::StaticFindClass("CAnimation"), nullptr);
    EXPECT_TRUE(CShader::StaticGetClass()->IsA(CResource::StaticGetClass()));
    EXPECT_EQ(CResource::StaticConstructResource(CMesh::StaticGetClass(), nullptr, "a.mesh", nullptr), nullptr);
    EXPECT_EQ(CResource::StaticConstructResource(CSkeleton::StaticGetClass(), nullptr, "a.skel", nullptr), nullptr);
}
