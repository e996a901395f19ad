/*
 * Holds a material as passes of texture stages and fills it from a text script. Init and
 * InitFromMemory empty the shader, open the script and give it to Parse, which sizes the passes
 * and stages from the declared counts and then walks the nested blocks, passing each stage block
 * to ParseStage. Words become numbers through the lookup tables, and anything that may vary over
 * time is kept as a CWaveFunc. Textures are the resource to watch: they are released by hand, so
 * passes and stages should be removed through SetNumPasses, SetNumStages or Exit.
 */
#include "engine/3d/Shader.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/StringUtil.h"
#include "engine/fs/Script.h"
#include "engine/media/Texture.h"

ENGINE_IMPLEMENT_CLASS(CShader, CResource)

namespace {

// One script word and its number. Lookup reports a miss as -1, so no entry may have a negative
// value.
struct NameValue {
    const char* szName;
    int nValue;
};

// Ignores case and returns the first match; a null word counts as unknown.
template <int N>
int Lookup(const NameValue (&table)[N], const char* sz) {
    if (!sz) return -1;
    for (const NameValue& e : table)
        if (EngineStrICmp(e.szName, sz) == 0) return e.nValue;
    return -1;
}

// The parser casts these numbers straight to the enumerations of CRenderDevice, so table and
// enumeration have to change together. The same goes for the shade, cull, fill, address and
// texture operation tables below.
const NameValue kBlend[] = {{"zero", 0},         {"one", 1},          {"srccolor", 2},    {"invsrccolor", 3},
                            {"srcalpha", 4},     {"invsrcalpha", 5},  {"dstalpha", 6},    {"invdstalpha", 7},
                            {"dstcolor", 8},     {"invdstcolor", 9},  {"srcalphasat", 10}};
const NameValue kShade[] = {{"flat", 0}, {"gouraud", 1}};
const NameValue kCull[] = {{"none", 0}, {"cw", 1}, {"ccw", 2}};
const NameValue kFill[] = {{"point", 0}, {"wireframe", 1}, {"solid", 2}};
const NameValue kAddress[] = {{"wrap", 1}, {"mirror", 2}, {"clamp", 3}};
// Generators use the upper 16 bits of nTexCoordSource and leave the lower 16 to the coordinate
// index: index 1 with CAMERASPACENORMAL is 0x10001.
const NameValue kTexGen[] = {{"normal", 0},
                             {"CAMERASPACENORMAL", 0x10000},
                             {"CAMERASPACEPOSITION", 0x20000},
                             {"CAMERASPACEREFLECTIONVECTOR", 0x30000}};
const NameValue kTexOp[] = {{"DISABLE", 1},
                            {"SELECTARG1", 2},
                            {"SELECTARG2", 3},
                            {"MODULATE", 4},
                            {"MODULATE2X", 5},
                            {"MODULATE4X", 6},
                            {"ADD", 7},
                            {"ADDSIGNED", 8},
                            {"ADDSIGNED2X", 9},
                            {"SUBTRACT", 10},
                            {"ADDSMOOTH", 11},
                            {"BLENDDIFFUSEALPHA", 12},
                            {"BLENDTEXTUREALPHA", 13},
                            {"BLENDFACTORALPHA", 14},
                            {"BLENDTEXTUREALPHAPM", 15},
                            {"BLENDCURRENTALPHA", 16},
                            {"PREMODULATE", 17},
                            {"MODULATEALPHA_ADDCOLOR", 18},
                            {"MODULATECOLOR_ADDALPHA", 19},
                            {"MODULATEINVALPHA_ADDCOLOR", 20},
                            {"MODULATEINVCOLOR_ADDALPHA", 21},
                            {"BUMPENVMAP", 22},
                            {"BUMPENVMAPLUMINANCE", 23}};
// The source is in the low four bits, with 16 added for COMPLEMENT or 32 for ALPHAREPLICATE, so
// CURRENT|COMPLEMENT is 1 + 16 = 17. A combination is matched as one word, bar included, and there
// is no entry for both modifiers at once.
const NameValue kTexArg[] = {{"SELECTMASK", 15},
                             {"DIFFUSE", 0},
                             {"CURRENT", 1},
                             {"TEXTURE", 2},
                             {"SELECTMASK|COMPLEMENT", 31},
                             {"DIFFUSE|COMPLEMENT", 16},
                             {"CURRENT|COMPLEMENT", 17},
                             {"TEXTURE|COMPLEMENT", 18},
                             {"SELECTMASK|ALPHAREPLICATE", 47},
                             {"DIFFUSE|ALPHAREPLICATE", 32},
                             {"CURRENT|ALPHAREPLICATE", 33},
                             {"TEXTURE|ALPHAREPLICATE", 34}};

// Has to run before a stage is removed or given another texture. Clearing the pointer makes a
// second call do nothing.
void ReleaseStage(CShader::Stage& s) {
    if (s.pTexture) {
        s.pTexture->Release();
        s.pTexture = nullptr;
    }
}

// Reads words of one block; every missing word fails the whole shader.
class Reader {
public:
    Reader(CScript& script, CScript::Block& block) : m_script(script), m_block(block) {}
    // One buffer serves all the words of a reader, so finish with a word before asking for the
    // next.
    const char* Next() { return m_script.GetNextToken(m_buf, sizeof m_buf, &m_block); }
    int Block(CScript::Block* pOut) { return m_script.GetNextBlock(pOut, &m_block); }
    // Fails only when the word is missing; one that is not a number reads as 0.
    int Int(int* p) {
        const char* t = Next();
        if (!t) return 0;
        *p = atoi(t);
        return 1;
    }
    // Accepts either a plain number or a wave name followed by four numbers: "0.5" is a constant
    // 0.5, while "Sin 0 1 0 2" takes five words.
    int Wave(CWaveFunc* w) {
        const char* t = Next();
        if (!t) return 0;
        CWaveFunc::PFN_SOLVER s = CShader::TranslateWaveFunc(t);
        // Constant also means that no wave name matched, so the word just read is itself the
        // value. A name that is not known therefore becomes 0, and the numbers after it are left
        // to be read as the next words.
        if (s == &CWaveFunc::Constant) {
            *w = CWaveFunc(s, static_cast<float>(atof(t)));
            return 1;
        }
        float v[4];
        for (float& f : v) {
            const char* n = Next();
            if (!n) return 0;
            f = static_cast<float>(atof(n));
        }
        *w = CWaveFunc(s, v[0], v[1], v[2], v[3]);
        return 1;
    }
    template <int N>
    int Name(const NameValue (&table)[N], int* p) {
        const char* t = Next();
        if (!t) return 0;
        *p = Lookup(table, t);
        // An unknown word fails here just as a missing one does, which makes the whole load fail.
        return *p >= 0;
    }

private:
    CScript& m_script;
    CScript::Block& m_block;
    char m_buf[CScript::MAX_TOKEN];
};

int ParseStage(CScript& script, CScript::Block block, CShader::Stage& st, CFileSystem* pFS) {
    Reader r(script, block);
    // A keyword that is not known is skipped as a single word, and whatever follows it is tried as
    // a keyword in turn.
    while (const char* kw = r.Next()) {
        int a = 0, b = 0, c = 0;
        if (!EngineStrICmp(kw, "address")) {
            if (!r.Name(kAddress, &a) || !r.Name(kAddress, &b)) return 0;
            st.nAddressU = static_cast<CRenderDevice::TEXTUREADDRESS>(a);
            st.nAddressV = static_cast<CRenderDevice::TEXTUREADDRESS>(b);
        } else if (!EngineStrICmp(kw, "colorop") || !EngineStrICmp(kw, "alphaop")) {
            // Decided before the arguments are read, because those reads reuse the buffer that kw
            // came from.
            bool color = !EngineStrICmp(kw, "colorop");
            if (!r.Name(kTexOp, &a) || !r.Name(kTexArg, &b) || !r.Name(kTexArg, &c)) return 0;
            (color ? st.nColorOp : st.nAlphaOp) = static_cast<CRenderDevice::TEXTUREOP>(a);
            (color ? st.nColorArg1 : st.nAlphaArg1) = b;
            (color ? st.nColorArg2 : st.nAlphaArg2) = c;
        } else if (!EngineStrICmp(kw, "tcgen")) {
            if (!r.Name(kTexGen, &a)) return 0;
            // Only adds bits, so an index set earlier by tcindex is kept.
            st.nTexCoordSource |= static_cast<unsigned int>(a);
        } else if (!EngineStrICmp(kw, "tcindex")) {
            if (!r.Int(&a)) return 0;
            // Replaces the index alone and keeps the generator bits, so tcgen and tcindex may come
            // in either order.
            st.nTexCoordSource = (st.nTexCoordSource & 0xFFFF0000u) | (static_cast<unsigned int>(a) & 0xFFFFu);
        } else if (!EngineStrICmp(kw, "tcmod")) {
            // The order is fixed: scale U, scale V, rotation, scroll U, scroll V. With "tcmod 1 1
            // 0 0.1 0" only the U scroll differs from the defaults.
            if (!r.Wave(&st.wScaleU) || !r.Wave(&st.wScaleV) || !r.Wave(&st.wRotation) || !r.Wave(&st.wScrollU) ||
                !r.Wave(&st.wScrollV))
                return 0;
            st.bTransform = 1;
        } else if (!EngineStrICmp(kw, "texture")) {
            const char* name = r.Next();
            if (!name) return 0;
            // A second texture line in the same block would otherwise lose the reference to the
            // first one.
            ReleaseStage(st);
            // A texture that does not load leaves the stage without one.
            if (pFS)
                st.pTexture = static_cast<CTexture*>(
                    CResource::StaticConstructResource(CTexture::StaticGetClass(), pFS, name, nullptr));
        }
    }
    return 1;
}

}  // namespace

// A new stage takes its own index as its coordinate set, has both operations disabled and has
// neutral transform waves: scale 1, rotation and scroll 0.
CShader::Stage::Stage(unsigned int nIndex)
    : pTexture(nullptr),
      nAddressU(CRenderDevice::TADDRESS_WRAP),
      nAddressV(CRenderDevice::TADDRESS_WRAP),
      nTexCoordSource(nIndex),
      bTransform(0),
      wScaleU(&CWaveFunc::Constant, 1.0f),
      wScaleV(&CWaveFunc::Constant, 1.0f),
      wRotation(&CWaveFunc::Constant, 0.0f),
      wScrollU(&CWaveFunc::Constant, 0.0f),
      wScrollV(&CWaveFunc::Constant, 0.0f),
      nColorOp(CRenderDevice::TOP_DISABLE),
      nColorArg1(TA_CURRENT),
      nColorArg2(TA_TEXTURE),
      nAlphaOp(CRenderDevice::TOP_DISABLE),
      nAlphaArg1(TA_CURRENT),
      nAlphaArg2(TA_TEXTURE) {}

// Blending starts off, with factors one and zero, which would let the source replace the target.
// Only the diffuse waves and the power start at 1; the other colours start at 0.
CShader::Pass::Pass()
    : aStages(4),
      bBlending(0),
      nSrcBlend(CRenderDevice::BLEND_ONE),
      nDstBlend(CRenderDevice::BLEND_ZERO),
      nCullMode(CRenderDevice::CULL_NONE),
      nFillMode(CRenderDevice::FILL_SOLID),
      nShadeMode(CRenderDevice::SHADE_GOURAUD),
      bLighting(0),
      wPower(&CWaveFunc::Constant, 1.0f) {
    for (int i = 0; i < 4; ++i) {
        awDiffuse[i] = CWaveFunc(&CWaveFunc::Constant, 1.0f);
        awSpecular[i] = awAmbient[i] = awEmissive[i] = CWaveFunc(&CWaveFunc::Constant, 0.0f);
    }
}

CShader::CShader() : m_aPasses(4), m_bTransparent(1) {}

CShader::~CShader() { Exit(); }

// The pointer leads into m_aPasses, so do not keep it across SetNumPasses, which may remove that
// pass.
CShader::Pass* CShader::GetPass(int nPass) {
    if (nPass < 0 || nPass >= m_aPasses.GetCount()) return nullptr;
    return &m_aPasses[nPass];
}

// 0 can mean a pass without stages or a pass number out of range.
int CShader::GetNumStages(int nPass) const {
    if (nPass < 0 || nPass >= m_aPasses.GetCount()) return 0;
    return m_aPasses[nPass].aStages.GetCount();
}

CShader::Stage* CShader::GetStage(int nPass, int nStage) {
    Pass* p = GetPass(nPass);
    if (!p || nStage < 0 || nStage >= p->aStages.GetCount()) return nullptr;
    return &p->aStages[nStage];
}

// Refuses counts outside 0 to MAX_PASSES without changing anything. If an append fails, the passes
// added so far stay.
int CShader::SetNumPasses(int nCount) {
    if (nCount < 0 || nCount > MAX_PASSES) return 0;
    while (m_aPasses.GetCount() > nCount) {
        // Empties the last pass first so that its textures are released; going from 3 passes to 1
        // clears and removes pass 2, then pass 1.
        SetNumStages(m_aPasses.GetCount() - 1, 0);
        m_aPasses.RemoveAt(m_aPasses.GetCount() - 1);
    }
    while (m_aPasses.GetCount() < nCount)
        if (m_aPasses.Append(Pass()) < 0) return 0;
    return 1;
}

// Existing stages below the new count keep their settings. Growing from 1 to 3 appends stages
// numbered 1 and 2, which read coordinate sets 1 and 2 by default.
int CShader::SetNumStages(int nPass, int nCount) {
    Pass* p = GetPass(nPass);
    if (!p || nCount < 0 || nCount > MAX_STAGES) return 0;
    while (p->aStages.GetCount() > nCount) {
        ReleaseStage(p->aStages[p->aStages.GetCount() - 1]);
        p->aStages.RemoveAt(p->aStages.GetCount() - 1);
    }
    while (p->aStages.GetCount() < nCount)
        if (p->aStages.Append(Stage(static_cast<unsigned int>(p->aStages.GetCount()))) < 0) return 0;
    return 1;
}

int CShader::EnableLighting(int nPass, int bOn) {
    Pass* p = GetPass(nPass);
    if (!p) return 0;
    p->bLighting = bOn;
    return 1;
}

int CShader::EnableBlending(int nPass, int bOn) {
    Pass* p = GetPass(nPass);
    if (!p) return 0;
    p->bBlending = bOn;
    return 1;
}

// Stores the factors without switching blending on; that takes EnableBlending, whereas the blend
// line of a script does both.
int CShader::SetBlendFactors(int nPass, CRenderDevice::BLEND nSrc, CRenderDevice::BLEND nDst) {
    Pass* p = GetPass(nPass);
    if (!p) return 0;
    p->nSrcBlend = nSrc;
    p->nDstBlend = nDst;
    return 1;
}

int CShader::SetCullMode(int nPass, CRenderDevice::CULLMODE nMode) {
    Pass* p = GetPass(nPass);
    if (!p) return 0;
    p->nCullMode = nMode;
    return 1;
}

int CShader::SetFillMode(int nPass, CRenderDevice::FILLMODE nMode) {
    Pass* p = GetPass(nPass);
    if (!p) return 0;
    p->nFillMode = nMode;
    return 1;
}

int CShader::SetShadeMode(int nPass, CRenderDevice::SHADEMODE nMode) {
    Pass* p = GetPass(nPass);
    if (!p) return 0;
    p->nShadeMode = nMode;
    return 1;
}

// Like the translators after it, gives -1 for a null or unknown word, so check the result before
// casting it to an enumeration.
int CShader::TranslateBlendOp(const char* sz) { return Lookup(kBlend, sz); }
int CShader::TranslateShadeMode(const char* sz) { return Lookup(kShade, sz); }
int CShader::TranslateCullMode(const char* sz) { return Lookup(kCull, sz); }
int CShader::TranslateFillMode(const char* sz) { return Lookup(kFill, sz); }
int CShader::TranslateTextureAddress(const char* sz) { return Lookup(kAddress, sz); }
int CShader::TranslateTextureGen(const char* sz) { return Lookup(kTexGen, sz); }
int CShader::TranslateTextureOp(const char* sz) { return Lookup(kTexOp, sz); }
int CShader::TranslateTextureArg(const char* sz) { return Lookup(kTexArg, sz); }

// Unlike the other translators this one has no failure value: null and unknown words give
// Constant, which Reader::Wave relies on to recognise plain numbers.
CWaveFunc::PFN_SOLVER CShader::TranslateWaveFunc(const char* sz) {
    static const struct {
        const char* szName;
        CWaveFunc::PFN_SOLVER pfn;
    } kWaves[] = {{"Sin", &CWaveFunc::Sin},
                  {"Cos", &CWaveFunc::Cos},
                  {"SawTooth", &CWaveFunc::SawTooth},
                  {"InvSawTooth", &CWaveFunc::InvSawTooth},
                  {"Rectangle", &CWaveFunc::Rectangle},
                  {"Triangle", &CWaveFunc::Triangle}};
    if (!sz) return &CWaveFunc::Constant;
    // Only the length of the table name is compared, so "Sinus" also selects Sin. No name here
    // begins with another, so their order does not matter.
    for (const auto& w : kWaves)
        if (EngineStrNICmp(sz, w.szName, strlen(w.szName)) == 0) return w.pfn;
    return &CWaveFunc::Constant;
}

// Stages go before the passes that hold them, so that the textures are released. The result
// matches a newly constructed shader: no passes, transparent.
void CShader::Exit() {
    for (int p = 0; p < m_aPasses.GetCount(); ++p) SetNumStages(p, 0);
    m_aPasses.RemoveAll();
    m_bTransparent = 1;
}

int CShader::Init(CFileSystem* pFS, const char* szFileName, void*) {
    Exit();
    CScript script;
    if (!script.Init(pFS, szFileName)) return 0;
    return Parse(script, pFS);  // a failure is cleaned up by the resource's Release
}

// Replaces whatever the shader held. On failure it clears the partly read passes itself, so the
// caller is left with an empty shader and not the previous one.
int CShader::InitFromMemory(CFileSystem* pFS, const char* pText, unsigned int nLength) {
    Exit();
    CScript script;
    if (!script.InitFromMemory(pText, nLength)) return 0;
    if (Parse(script, pFS)) return 1;
    Exit();
    return 0;
}

// Expects the word shader, a name, the number of passes and a block. Returns 0 at the first
// missing or unacceptable value and leaves what was already built for the caller to clear.
int CShader::Parse(CScript& script, CFileSystem* pFS) {
    CScript::Block top;
    script.GetInitialBlock(&top);
    Reader r(script, top);
    const char* kw = r.Next();
    if (!kw || EngineStrICmp(kw, "shader") != 0) return 0;
    int nPasses = 0;
    CScript::Block body;
    // The name is read only to step over it. All passes are made now with default settings, so one
    // that the script never describes still exists.
    if (!r.Next() || !r.Int(&nPasses) || !SetNumPasses(nPasses) || !r.Block(&body)) return 0;

    Reader sr(script, body);
    int nextPass = 0;
    while ((kw = sr.Next())) {
        if (!EngineStrICmp(kw, "type")) {
            const char* t = sr.Next();
            if (!t) return 0;
            // Any other word is accepted and leaves the setting as it was.
            if (!EngineStrICmp(t, "transparent")) m_bTransparent = 1;
            else if (!EngineStrICmp(t, "opaque")) m_bTransparent = 0;
        } else if (!EngineStrICmp(kw, "pass")) {
            int nStages = 0;
            CScript::Block passBlock;
            // A pass has the same heading as the shader: a name that is ignored, a count and a
            // block, so "pass Base 2" asks for two stages.
            if (!sr.Next() || !sr.Int(&nStages) || !sr.Block(&passBlock)) return 0;
            // More pass blocks than the declared count are read past, not stored.
            if (nextPass >= GetNumPasses()) continue;
            int p = nextPass++;
            // The stages exist before their blocks are read, so the count limits how many are
            // stored, and one above MAX_STAGES fails the load.
            if (!SetNumStages(p, nStages)) return 0;
            // This reference holds for the whole block because the number of passes no longer
            // changes.
            Pass& pass = m_aPasses[p];
            Reader pr(script, passBlock);
            int nextStage = 0;
            while (const char* pk = pr.Next()) {
                int a = 0, b = 0;
                if (!EngineStrICmp(pk, "blend")) {
                    if (!pr.Name(kBlend, &a) || !pr.Name(kBlend, &b)) return 0;
                    pass.bBlending = 1;
                    pass.nSrcBlend = static_cast<CRenderDevice::BLEND>(a);
                    pass.nDstBlend = static_cast<CRenderDevice::BLEND>(b);
                } else if (!EngineStrICmp(pk, "fill")) {
                    if (!pr.Name(kFill, &a)) return 0;
                    pass.nFillMode = static_cast<CRenderDevice::FILLMODE>(a);
                } else if (!EngineStrICmp(pk, "shade")) {
                    if (!pr.Name(kShade, &a)) return 0;
                    pass.nShadeMode = static_cast<CRenderDevice::SHADEMODE>(a);
                } else if (!EngineStrICmp(pk, "cull")) {
                    if (!pr.Name(kCull, &a)) return 0;
                    pass.nCullMode = static_cast<CRenderDevice::CULLMODE>(a);
                } else if (!EngineStrICmp(pk, "lighting")) {
                    const char* t = pr.Next();
                    if (!t) return 0;
                    // As with type, a word other than on or off changes nothing.
                    if (!EngineStrICmp(t, "on")) pass.bLighting = 1;
                    else if (!EngineStrICmp(t, "off")) pass.bLighting = 0;
                } else if (!EngineStrICmp(pk, "diffuse") || !EngineStrICmp(pk, "ambient") ||
                           !EngineStrICmp(pk, "specular") || !EngineStrICmp(pk, "emissive")) {
                    // The target is chosen before any wave is read, since reading reuses the
                    // buffer behind pk.
                    CWaveFunc* w = !EngineStrICmp(pk, "diffuse")   ? pass.awDiffuse
                                   : !EngineStrICmp(pk, "ambient") ? pass.awAmbient
                                   : !EngineStrICmp(pk, "specular") ? pass.awSpecular
                                                                    : pass.awEmissive;
                    // Four waves are required, each a number or a named wave: "diffuse 1 1 1 0.5"
                    // sets the last entry to a constant 0.5.
                    for (int i = 0; i < 4; ++i)
                        if (!pr.Wave(&w[i])) return 0;
                } else if (!EngineStrICmp(pk, "power")) {
                    if (!pr.Wave(&pass.wPower)) return 0;
                } else if (!EngineStrICmp(pk, "stage")) {
                    CScript::Block stageBlock;
                    if (!pr.Next() || !pr.Block(&stageBlock)) return 0;
                    // Surplus stage blocks are dropped without being parsed, so mistakes inside
                    // them do not fail the load and their textures are not loaded.
                    if (nextStage >= pass.aStages.GetCount()) continue;
                    if (!ParseStage(script, stageBlock, pass.aStages[nextStage++], pFS)) return 0;
                }
            }
        }
    }
    // Fewer pass or stage blocks than declared is no error; the remaining ones keep their
    // defaults.
    return 1;
}
