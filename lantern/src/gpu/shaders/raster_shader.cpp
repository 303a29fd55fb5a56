// Raster pipelines never make a draw wait: the ubershader exists from set-up on, its eight
// fixed-function variants made on a few threads (variant 0 first, the others after it), and a
// key's specialized pipeline is made on the shader cache's threads by specializing the
// precompiled SPIR-V sources with the key's words, so the driver compiles only what the key
// uses. Direct3D 12 compiles only a small generated entry text per key and links it against
// precompiled libraries holding the large stage functions; those libraries are in the program
// only when it was built with a DXIL compiler.

#include "lantern/src/gpu/shaders/raster_shader.h"

#include "lantern/shaders/PostBlend1PixelShader.h"
#include "lantern/shaders/PostBlend2PixelShader.h"
#include "lantern/shaders/PostBlend3PixelShader.h"
#include "lantern/shaders/PostBlendVertexShader.h"
#include "lantern/shaders/RasterSpecializationPSFlat.h"
#include "lantern/shaders/RasterSpecializationPSFlatMS.h"
#include "lantern/shaders/RasterSpecializationPSSmooth.h"
#include "lantern/shaders/RasterSpecializationPSSmoothMS.h"
#include "lantern/shaders/RasterSpecializationVSFlat.h"
#include "lantern/shaders/RasterSpecializationVSSmooth.h"
#include "lantern/shaders/UbershaderPixelShader.h"
#include "lantern/shaders/UbershaderPixelShaderMS.h"
#include "lantern/shaders/UbershaderVertexShader.h"
#ifdef LANTERN_DXIL_SHADERS
#include "lantern/shaders/RasterPSLibrary.dxil.h"
#include "lantern/shaders/RasterPSLibraryMS.dxil.h"
#include "lantern/shaders/RasterVSLibrary.dxil.h"
#endif
#include "lantern/src/gpu/shaders/dxc_shader_halves.h"
#include "lantern/src/gpu/shaders/raster_descriptor_sets.h"
#include "lantern/src/gpu/shaders/shader_compiler.h"
#include "lantern/src/gpu/shaders/shader_library.h"
#include "platform/thread_owned.h"

#include <algorithm>
#include <cstdio>
#include <exception>

namespace Lantern {

namespace {

// Extracts count bits starting at bit first, so bits(0x00300000, 20, 2) is 3. The count must stay
// below 32, as a shift by the full width is undefined.
uint32_t bits(uint32_t word, uint32_t first, uint32_t count) { return (word >> first) & ((1u << count) - 1u); }

// Values of the two-bit cycle field at bit 20 of omH; rasterPipelineStateOf() compares the
// remaining values, 0 and 1, as plain numbers.
constexpr uint32_t CycleCopy = 2;
constexpr uint32_t CycleFill = 3;

// Each attribute comes from its own tightly packed buffer. The strides of 16, 8 and 16 bytes are
// the sizes of the four-, two- and four-float formats in InputElements, and the two tables must
// change together.
const rhi::RenderInputSlot InputSlots[RasterInputSlotCount] = {
    {0, 16, rhi::RenderInputSlotClassification::PER_VERTEX_DATA},
    {1, 8, rhi::RenderInputSlotClassification::PER_VERTEX_DATA},
    {2, 16, rhi::RenderInputSlotClassification::PER_VERTEX_DATA},
};

// The semantic names have to match the inputs of VSMain in generateShaderText(), since Direct3D 12
// pairs vertex data with shader inputs by semantic.
const rhi::RenderInputElement InputElements[3] = {
    {"POSITION", 0, 0, rhi::RenderFormat::R32G32B32A32_FLOAT, 0, 0},
    {"TEXCOORD", 0, 1, rhi::RenderFormat::R32G32_FLOAT, 1, 0},
    {"COLOR", 0, 2, rhi::RenderFormat::R32G32B32A32_FLOAT, 2, 0},
};

template <size_t N>
std::pair<const void*, uint64_t> blob(const uint32_t (&words)[N]) {
    // The size is in bytes. Taking the array by reference lets the compiler supply N; a plain
    // pointer would not match this template.
    return {words, N * 4};
}

// Scratch of a compile thread, made on its first shader and reused for every later one.
struct SpecializationScratch {
    std::vector<SpirvSpecializer::ConstantValue> constants;
    std::vector<uint8_t> vertexWords;
    std::vector<uint8_t> pixelWords;
};
// Being thread-local, the buffers need no lock, and they keep their capacity from one shader to
// the next.
thread_local platform::ThreadOwned<SpecializationScratch> specializationScratch;

// Both generated entry texts start with this, so the struct must have the same members in the same
// order as the one the precompiled libraries were built with.
const char* const RenderParamsHeader =
    "#pragma once\r\n"
    "#pragma once\r\n"
    "uint select_uint(bool cond, uint val1, uint val2) { return select(cond, val1, val2); }\r\n"
    "int select_int(bool cond, int val1, int val2) { return select(cond, val1, val2); }\r\n"
    "typedef uint RenderFlags;\r\n"
    "struct RenderParams {\r\n"
    "    uint ccL;\r\n"
    "    uint ccH;\r\n"
    "    uint omL;\r\n"
    "    uint omH;\r\n"
    "    RenderFlags flags;\r\n"
    "};\r\n";

// The draw's values the vertex stage hands the pixel stage, as raster/raster_draw_values.hlsli
// declares them: the entry texts pass them between the libraries' stage functions.
const char* const DrawValuesHeader =
    "struct DrawValues {\r\n"
    "    nointerpolation float4 primColor : DRAW_PRIM_COLOR;\r\n"
    "    nointerpolation float4 envColor : DRAW_ENV_COLOR;\r\n"
    "    nointerpolation float4 fogColor : DRAW_FOG_COLOR;\r\n"
    "    nointerpolation float4 blendColor : DRAW_BLEND_COLOR;\r\n"
    "    nointerpolation float4 keyCenterLod : DRAW_KEY_CENTER;\r\n"
    "    nointerpolation float4 keyScale : DRAW_KEY_SCALE;\r\n"
    "    nointerpolation uint4 words : DRAW_WORDS;\r\n"
    "    nointerpolation uint4 tileWrap[2] : DRAW_TILE_WRAP;\r\n"
    "    nointerpolation uint4 tileLayout[2] : DRAW_TILE_LAYOUT;\r\n"
    "    nointerpolation uint4 tileTexture[2] : DRAW_TILE_TEXTURE;\r\n"
    "    nointerpolation uint4 tileTexelBits[2] : DRAW_TILE_TEXEL_BITS;\r\n"
    "    nointerpolation float4 tileCorners[2] : DRAW_TILE_CORNERS;\r\n"
    "    nointerpolation float4 tileScales[2] : DRAW_TILE_SCALES;\r\n"
    "    nointerpolation float2 tileSize[2] : DRAW_TILE_SIZE;\r\n"
    "};\r\n";

}  // namespace

// Tells whether one blender cycle mixes in the framebuffer colour. Selector value 1 in p or m
// picks that colour, and value 3 in the paired a or b makes its factor zero, so the pick then has
// no effect. With omL 0x40000000, cycle 0 has p = 1 and a = 0 and the result is true; with
// 0x4C000000, a is 3 and the result is false.
bool blenderCycleReadsFramebuffer(uint32_t omL, uint32_t cycle) {
    // Each four-bit group holds the first cycle's selector in its upper two bits and the second
    // cycle's in its lower two, so p is read at bit 30 for cycle 0 and at bit 28 otherwise.
    const uint32_t shift = cycle == 0 ? 2 : 0;
    const uint32_t p = bits(omL, 28 + shift, 2);
    const uint32_t a = bits(omL, 24 + shift, 2);
    const uint32_t m = bits(omL, 20 + shift, 2);
    const uint32_t b = bits(omL, 16 + shift, 2);
    return (p == 1 && a != 3) || (m == 1 && b != 3);
}

// Derives the fixed-function state from the key alone, so equal keys give equal state. The
// specialized pipelines of both shader formats take their state from here.
RasterPipelineState rasterPipelineStateOf(const ShaderKey& key) {
    RasterPipelineState state;
    const uint32_t cycle = bits(key.omH, 20, 2);
    const bool forceBlend = (key.omL & 0x4000u) != 0;
    // Copy mode skips this block, which leaves blending, culling and both depth settings at the
    // defaults of RasterPipelineState.
    if (cycle != CycleCopy) {
        if (cycle == 0) {
            // Without the force-blend bit, only the p selector of the first cycle counts and its
            // factor is not looked at.
            state.blend = forceBlend ? blenderCycleReadsFramebuffer(key.omL, 0) : bits(key.omL, 30, 2) == 1;
        } else if (cycle == 1) {
            // With two cycles, a framebuffer read in either one needs blending. Without
            // force-blend the last cycle is judged by its p selector alone, but the first is still
            // judged in full.
            state.blend = forceBlend
                              ? (blenderCycleReadsFramebuffer(key.omL, 1) || blenderCycleReadsFramebuffer(key.omL, 0))
                              : (bits(key.omL, 28, 2) == 1 || blenderCycleReadsFramebuffer(key.omL, 0));
        } else if (cycle == CycleFill) {
            // Fill mode never blends, yet the culling and depth settings below still apply to it.
            state.blend = false;
        }
        state.cullFront = (key.flags & RenderFlag::CullFront) != 0;
        // The test needs both the enable bit and a mode other than 3 at bits 10 and 11. An omL of
        // 0x410 has mode 1 and tests; 0xC10 has mode 3 and does not. Depth writing depends on its
        // own bit only.
        state.depthTest = (key.omL & 0x10u) != 0 && bits(key.omL, 10, 2) != 3;
        state.depthWrite = (key.omL & 0x20u) != 0;
    }
    state.noDepthClip = (key.flags & RenderFlag::NoNearClip) != 0;
    state.coverageAccumulate = (key.omL & 0x100u) != 0;
    state.color16 = (key.flags & RenderFlag::Color16) != 0;
    return state;
}

// Callers get pointers to constant tables that live as long as the program; they hold
// RasterInputSlotCount slots and three elements.
const rhi::RenderInputSlot* rasterInputSlots() { return InputSlots; }
const rhi::RenderInputElement* rasterInputElements() { return InputElements; }

// Turns a job into a pipeline on the calling thread. The job only borrows its shaders and layout,
// so their owners must keep them alive until this returns. Both the ubershader variants and the
// specialized pipelines pass through here, which keeps their vertex input and target formats
// alike.
std::unique_ptr<rhi::RenderPipeline> createRasterPipeline(const RasterPipelineJob& job) {
    rhi::RenderGraphicsPipelineDesc desc;
    desc.depthFunction = rhi::RenderComparisonFunction::NEVER;
    desc.depthClipEnabled = false;
    for (rhi::RenderBlendDesc& blend : desc.renderTargetBlend) {
        blend = {false,
                 rhi::RenderBlend::ZERO,
                 rhi::RenderBlend::ZERO,
                 rhi::RenderBlendOperation::ADD,
                 rhi::RenderBlend::ZERO,
                 rhi::RenderBlend::ZERO,
                 rhi::RenderBlendOperation::ADD,
                 0xF};
    }
    desc.pipelineLayout = job.pipelineLayout;
    desc.vertexShader = job.vertexShader;
    desc.pixelShader = job.pixelShader;
    desc.primitiveTopology = rhi::RenderPrimitiveTopology::TRIANGLE_LIST;
    desc.renderTargetCount = 1;
    // The format must be that of the render target the pipeline draws into, so color16 has to
    // agree with how the target was created.
    desc.renderTargetFormat[0] =
        job.state.color16 ? rhi::RenderFormat::R16G16B16A16_UNORM : rhi::RenderFormat::R8G8B8A8_UNORM;
    rhi::RenderBlendDesc& blend = desc.renderTargetBlend[0];
    // Factors ONE and ZERO mean that colour and alpha simply replace what is there; the two
    // conditions below change only the parts they need.
    blend = {false,
             rhi::RenderBlend::ONE,
             rhi::RenderBlend::ZERO,
             rhi::RenderBlendOperation::ADD,
             rhi::RenderBlend::ONE,
             rhi::RenderBlend::ZERO,
             rhi::RenderBlendOperation::ADD,
             0xF};
    if (job.state.blend) {
        // The pixel shader's second output carries the factor of its colour.
        blend.blendEnabled = true;
        // This is dual-source blending: the result is colour × factor + target × (1 − factor).
        // With a factor of 0.25, a colour of 0.8 over 0.4 gives 0.2 + 0.3 = 0.5. The alpha factors
        // are untouched, so alpha is still replaced.
        blend.srcBlend = rhi::RenderBlend::SRC1_ALPHA;
        blend.dstBlend = rhi::RenderBlend::INV_SRC1_ALPHA;
    }
    if (job.state.coverageAccumulate) {
        // Blending has to be on for alpha to add up, even if the colour does not blend; its
        // factors are then still ONE and ZERO, so colour is replaced as before. An alpha of 0.25
        // drawn over 0.5 leaves 0.75.
        blend.blendEnabled = true;
        blend.dstBlendAlpha = rhi::RenderBlend::ONE;
    }
    desc.cullMode = job.state.cullFront ? rhi::RenderCullMode::FRONT : rhi::RenderCullMode::NONE;
    desc.depthClipEnabled = !job.state.noDepthClip;
    // Depth writes happen only while the depth stage is enabled. A draw that writes without
    // testing therefore enables it too and uses ALWAYS below, so that each fragment passes.
    desc.depthEnabled = job.state.depthTest || job.state.depthWrite;
    desc.depthFunction =
        job.state.depthTest ? rhi::RenderComparisonFunction::LESS : rhi::RenderComparisonFunction::ALWAYS;
    desc.depthWriteEnabled = job.state.depthWrite;
    desc.depthTargetFormat = rhi::RenderFormat::D32_FLOAT;
    desc.multisampling = job.multisampling;
    desc.inputSlots = InputSlots;
    desc.inputSlotsCount = RasterInputSlotCount;
    desc.inputElements = InputElements;
    desc.inputElementsCount = 3;
    // An empty vector is passed as null with a count of 0. The jobs built in this file set no
    // constants here, because their shaders are specialized or linked beforehand.
    desc.specConstants = job.specConstants.empty() ? nullptr : job.specConstants.data();
    desc.specConstantsCount = uint32_t(job.specConstants.size());
    return job.device->createGraphicsPipeline(desc);
}

rhi::RenderMultisampling buildMultisampling(uint32_t sampleCount, bool sampleLocations) {
    rhi::RenderMultisampling multisampling;
    // Without programmable sample locations the requested count is ignored and the default
    // description is returned, so callers must read the count from the result and not from their
    // own setting.
    if (!sampleLocations) {
        return multisampling;
    }
    multisampling.sampleCount = sampleCount;
    auto set = [&](std::initializer_list<std::pair<int8_t, int8_t>> locations) {
        size_t i = 0;
        // The position in the list is the sample's index, so reordering a pattern changes which
        // sample lies where.
        for (const auto& [x, y] : locations) multisampling.sampleLocations[i++] = {x, y};
    };
    if (sampleCount == 2) set({{2, 2}, {6, 6}});
    if (sampleCount == 4) set({{3, 1}, {7, 3}, {1, 5}, {5, 7}});
    if (sampleCount == 8) set({{4, 2}, {3, 5}, {6, 4}, {2, 1}, {1, 6}, {0, 3}, {5, 7}, {7, 0}});
    // A single sample keeps the standard position, so custom locations stay disabled for it.
    multisampling.sampleLocationsEnabled = sampleCount >= 2;
    return multisampling;
}

bool parseSpecializationModules(SpecializationModules& modules) {
    using Slot = std::pair<uint32_t, std::pair<const void*, uint64_t>>;
    // Every entry names its destination slot, so the order of this table does not matter, but each
    // slot's module must be the variant that the RasterShader constructor expects there.
    const Slot slots[] = {
        {SpecializationSlot::VertexSmooth, blob(RasterSpecializationVSSmooth)},
        {SpecializationSlot::VertexFlat, blob(RasterSpecializationVSFlat)},
        {SpecializationSlot::PixelSmooth, blob(RasterSpecializationPSSmooth)},
        {SpecializationSlot::PixelSmoothMultisampled, blob(RasterSpecializationPSSmoothMS)},
        {SpecializationSlot::PixelFlat, blob(RasterSpecializationPSFlat)},
        {SpecializationSlot::PixelFlatMultisampled, blob(RasterSpecializationPSFlatMS)},
    };
    bool parsed = true;
    for (const auto& [slot, source] : slots) {
        // The call stands before && so that every module is parsed even after one has failed; with
        // the operands swapped, the first failure would skip all the rest.
        parsed = SpirvSpecializer::parse(modules[slot], source.first, source.second) && parsed;
    }
    return parsed;
}

const RasterLibraryBlobs* builtRasterLibraries() {
#ifdef LANTERN_DXIL_SHADERS
    static const RasterLibraryBlobs libraries = {blob(RasterVSLibrary), blob(RasterPSLibrary), blob(RasterPSLibraryMS)};
    return &libraries;
#else
    return nullptr;
#endif
}

// Builds the two Direct3D 12 stages of a key: it generates the entry texts, compiles each as a
// small library and links that with the large precompiled one. A stage that fails leaves its
// output empty, so the caller has to check both.
LinkedRasterShaders linkSpecializedShaders(DxcShaderCompiler& compiler, const ShaderKey& key, bool multisampled,
                                           const RasterLibraryBlobs& libraries) {
    const auto [vertexText, pixelText] = RasterShader::generateShaderText(key);
    // Only the pixel stage has a separate multisampled library; the vertex library serves both
    // cases.
    const auto pixelLibrary = multisampled ? libraries.pixelMultisampled : libraries.pixel;
    struct Stage {
        // The stage table holds references to the generated texts and to the members of linked, so
        // both must be declared before it and outlive the loop.
        const std::string& text;
        const wchar_t* entry;
        const wchar_t* target;
        const wchar_t* names[2];
        std::pair<const void*, size_t> library;
        dxc::Reference<dxc::Blob>& output;
    };
    LinkedRasterShaders linked;
    const Stage stages[] = {
        {vertexText, L"VSMain", L"vs_6_3", {L"RasterVSEntry", L"RasterVSLibrary"}, libraries.vertex, linked.vertex},
        {pixelText, L"PSMain", L"ps_6_3", {L"RasterPSEntry", L"RasterPSLibrary"}, pixelLibrary, linked.pixel},
    };
    for (const Stage& stage : stages) {
        dxc::Reference<dxc::Blob> entry;
        // The entry is compiled for a library target because its call to RasterVS or RasterPS has
        // no body yet; the real stage target is given only to link().
        compiler.compile(stage.text.data(), stage.text.size(), stage.entry, L"lib_6_3", rhi::RenderShaderFormat::DXIL,
                         entry);
        dxc::Reference<dxc::Blob> library = compiler.wrap(stage.library.first, stage.library.second);
        if (!entry || !library) continue;
        // The blobs must be in the same order as stage.names, entry first, as the linker is given
        // the two arrays side by side.
        dxc::Blob* const blobs[2] = {entry.get(), library.get()};
        compiler.link(stage.entry, stage.target, blobs, stage.names, 2, stage.output);
    }
    return linked;
}

// Builds the pipeline synchronously on the calling thread. The DXIL path uses the compiler and
// libraries, the SPIR-V path the parsed modules. Each early return leaves pipeline empty, so users
// must check it before binding.
RasterShader::RasterShader(rhi::RenderDevice* renderDevice, const ShaderKey& shaderKey,
                           const rhi::RenderPipelineLayout* pipelineLayout, rhi::RenderShaderFormat shaderFormat,
                           const rhi::RenderMultisampling& multisampling, DxcShaderCompiler* compiler,
                           const SpecializationModules* modules, const RasterLibraryBlobs* libraries)
    : key(shaderKey), device(renderDevice) {
    const bool multisampled = multisampling.sampleCount > 1;
    if (shaderFormat == rhi::RenderShaderFormat::DXIL) {
        buildFromDxil(pipelineLayout, multisampling, compiler, libraries);
        return;
    }
    if (shaderFormat != rhi::RenderShaderFormat::SPIRV || modules == nullptr) return;
    const bool smooth = (key.flags & RenderFlag::SmoothShading) != 0;
    // The shading mode selects both modules together, since flat shading passes a second colour
    // between the stages and a mixed pair would not agree on it. Multisampling changes only the
    // pixel module.
    const uint32_t vertexSlot = smooth ? SpecializationSlot::VertexSmooth : SpecializationSlot::VertexFlat;
    const uint32_t pixelSlot =
        smooth ? (multisampled ? SpecializationSlot::PixelSmoothMultisampled : SpecializationSlot::PixelSmooth)
               : (multisampled ? SpecializationSlot::PixelFlatMultisampled : SpecializationSlot::PixelFlat);
    SpecializationScratch& scratch = *specializationScratch;
    scratch.constants.resize(5);
    // The position in this array is the specialization constant's id: omL is 0 and flags is 4.
    // This order differs from struct RenderParams, which puts ccL and ccH first.
    const uint32_t values[5] = {key.omL, key.omH, key.ccL, key.ccH, key.flags};
    for (uint32_t i = 0; i < 5; i++) {
        scratch.constants[i].specId = i;
        scratch.constants[i].values.assign(1, values[i]);
    }
    // A module that fails to specialize is left half rewritten; nothing of it may reach the driver.
    if (!SpirvSpecializer::specialize((*modules)[vertexSlot], scratch.constants.data(), 5, scratch.vertexWords, true) ||
        !SpirvSpecializer::specialize((*modules)[pixelSlot], scratch.constants.data(), 5, scratch.pixelWords, true)) {
        return;
    }
    auto vertexShader = device->createShader(scratch.vertexWords.data(), scratch.vertexWords.size(), "VSMain",
                                             rhi::RenderShaderFormat::SPIRV);
    auto pixelShader = device->createShader(scratch.pixelWords.data(), scratch.pixelWords.size(), "PSMain",
                                            rhi::RenderShaderFormat::SPIRV);
    RasterPipelineJob job;
    job.device = device;
    job.pipelineLayout = pipelineLayout;
    // The job takes raw pointers, while the shader objects remain owned by the locals above and
    // are released when the constructor ends, after the pipeline exists.
    job.vertexShader = vertexShader.get();
    job.pixelShader = pixelShader.get();
    job.state = rasterPipelineStateOf(key);
    job.multisampling = multisampling;
    pipeline = createRasterPipeline(job);
}

void RasterShader::buildFromDxil(const rhi::RenderPipelineLayout* pipelineLayout,
                                 const rhi::RenderMultisampling& multisampling, DxcShaderCompiler* compiler,
                                 const RasterLibraryBlobs* libraries) {
    if (compiler == nullptr || libraries == nullptr) return;
    const LinkedRasterShaders linked =
        linkSpecializedShaders(*compiler, key, multisampling.sampleCount > 1, *libraries);
    // One missing stage is enough to give up, as a pipeline needs both; pipeline then stays empty.
    if (!linked.vertex || !linked.pixel) return;
    auto vertexShader = device->createShader(linked.vertex->GetBufferPointer(), linked.vertex->GetBufferSize(),
                                             "VSMain", rhi::RenderShaderFormat::DXIL);
    auto pixelShader = device->createShader(linked.pixel->GetBufferPointer(), linked.pixel->GetBufferSize(), "PSMain",
                                            rhi::RenderShaderFormat::DXIL);
    RasterPipelineJob job;
    job.device = device;
    job.pipelineLayout = pipelineLayout;
    job.vertexShader = vertexShader.get();
    job.pixelShader = pixelShader.get();
    job.state = rasterPipelineStateOf(key);
    job.multisampling = multisampling;
    pipeline = createRasterPipeline(job);
}

RasterShader::~RasterShader() { pipeline.reset(); }

// Returns the vertex text first and the pixel text second. Both define getRenderParams() with the
// key's values written in, so after linking the stage functions receive constants instead of
// reading them from a buffer.
std::pair<std::string, std::string> RasterShader::generateShaderText(const ShaderKey& key) {
    const bool smooth = (key.flags & RenderFlag::SmoothShading) != 0;
    const std::string prefix = std::string(RenderParamsHeader) + DrawValuesHeader + "RenderParams getRenderParams() {" +
                               key.writeRenderParams() + "; return rp; }";
    std::string vertex =
        prefix +
        "void RasterVS(const RenderParams, in float4, in float2, in float4, out float4, out float2, "
        "out float4, out float4, out DrawValues);[shader(\"vertex\")]void VSMain(   in float4 iPosition : POSITION,   "
        "in float2 iUV : TEXCOORD,   in float4 iColor : COLOR,   out float4 oPosition : SV_POSITION,   "
        "out float2 oUV : TEXCOORD,   out float4 oSmoothColor : COLOR0";
    // Flat shading adds a second colour between the smooth colour and the draw values. The pixel
    // text inserts its matching input at the same place, because Direct3D 12 needs the two
    // signatures to line up.
    if (!smooth) vertex += ", out float4 oFlatColor : COLOR1";
    vertex += ", out DrawValues oDraw) {";
    // RasterVS has the flat-colour output in its signature in both modes, so smooth shading gives
    // it a local variable whose value is dropped.
    if (smooth) vertex += " float4 oFlatColor;";
    vertex +=
        "   RasterVS(getRenderParams(), iPosition, iUV, iColor, oPosition, oUV, oSmoothColor, oFlatColor, oDraw);}";
    std::string pixel = prefix +
                        "bool RasterPS(const RenderParams, float4, float2, float4, float4, DrawValues, bool, "
                        "out float4, out float4);[shader(\"pixel\")]void PSMain(  in float4 vertexPosition : "
                        "SV_POSITION, in float2 vertexUV : TEXCOORD, in float4 vertexSmoothColor : COLOR0";
    if (!smooth) pixel += ", nointerpolation in float4 vertexFlatColor : COLOR1";
    pixel += ", in DrawValues draw, out float4 pixelColor : SV_TARGET0, out float4 pixelAlpha : SV_TARGET1) {";
    // With smooth shading there is no flat input, so the interpolated colour is passed for both
    // parameters of RasterPS.
    if (smooth) pixel += "float4 vertexFlatColor = vertexSmoothColor;";
    // RasterPS returns false for a pixel that must not be drawn. The second target's alpha is the
    // factor that createRasterPipeline() blends with through SRC1_ALPHA.
    pixel +=
        "   float4 resultColor;   float4 resultAlpha;   if (!RasterPS(getRenderParams(), vertexPosition, vertexUV, "
        "vertexSmoothColor, vertexFlatColor, draw, false, resultColor, resultAlpha)) discard;   "
        "pixelColor = resultColor;   pixelAlpha = resultAlpha;}";
    return {vertex, pixel};
}

// Deals the eight variants out in turn, one list per thread. Three threads get {0, 3, 6}, {1, 4,
// 7} and {2, 5}; a count of 0 gives one list and 12 gives eight. Variant 0 is always the first
// entry of list 0, which pipelineThread() relies on.
std::vector<std::vector<uint32_t>> RasterUbershader::jobListsFor(uint32_t threadCount) {
    const uint32_t lists = std::clamp<uint32_t>(threadCount, 1, 8);
    std::vector<std::vector<uint32_t>> result(lists);
    for (uint32_t k = 0; k < 8; k++) result[k % lists].push_back(k);
    return result;
}

RasterUbershader::RasterUbershader(rhi::RenderDevice* device, rhi::RenderShaderFormat shaderFormat,
                                   const rhi::RenderMultisampling& multisampling, const ShaderLibrary* shaderLibrary,
                                   uint32_t threadCount) {
    // The halves of the interface's format; a format without them leaves the object empty.
    const auto half = [shaderFormat](std::pair<const void*, uint64_t> spirv) {
        return shaderHalfFor(shaderFormat, spirv.first, spirv.second);
    };
    const auto vertexBlob = half(blob(UbershaderVertexShader));
    const auto pixelBlob =
        half(multisampling.sampleCount > 1 ? blob(UbershaderPixelShaderMS) : blob(UbershaderPixelShader));
    if (vertexBlob.first == nullptr || pixelBlob.first == nullptr) {
        // No thread was started, so this makes waitForPipelines(), and with it the destructor,
        // return without joining anything.
        threadsJoined = true;
        return;
    }
    vertexShader = device->createShader(vertexBlob.first, vertexBlob.second, "VSMain", shaderFormat);
    pixelShader = device->createShader(pixelBlob.first, pixelBlob.second, "PSMain", shaderFormat);
    pipelineLayout = createRasterPipelineLayout(device, shaderLibrary);

    const std::vector<std::vector<uint32_t>> slots = jobListsFor(threadCount);
    jobLists.resize(slots.size());
    jobSlots_.resize(slots.size());
    for (size_t list = 0; list < slots.size(); list++) {
        for (uint32_t k : slots[list]) {
            RasterPipelineJob job;
            job.device = device;
            job.pipelineLayout = pipelineLayout.get();
            job.vertexShader = vertexShader.get();
            job.pixelShader = pixelShader.get();
            // One variant serves many keys, so blending is always on and the shader's factor
            // decides: a factor of 1 amounts to replacing the colour.
            job.state.blend = true;
            job.state.noDepthClip = true;
            // The bits of k are the index getPipeline() computes, so both must use the same order.
            // Variant 5, for example, tests depth and accumulates coverage but does not write
            // depth.
            job.state.depthTest = (k & 1) != 0;
            job.state.depthWrite = (k & 2) != 0;
            job.state.coverageAccumulate = (k & 4) != 0;
            job.state.color16 = shaderLibrary->usesHDR != 0;
            job.multisampling = multisampling;
            jobLists[list].push_back(job);
            jobSlots_[list].push_back(k);
        }
    }
    // Threads start only after every list is filled, because they read the lists without a lock.
    // They also hold this pointer, so the object must stay where it is until they are joined.
    for (uint32_t list = 0; list < jobLists.size(); list++) {
        threads.emplace_back(&RasterUbershader::pipelineThread, this, list);
    }

    const std::pair<const void*, uint64_t> postBlendBlobs[3] = {
        half(blob(PostBlend1PixelShader)), half(blob(PostBlend2PixelShader)), half(blob(PostBlend3PixelShader))};
    std::unique_ptr<rhi::RenderPipeline>* postBlendPipelines[3] = {&postBlendAddPipeline, &postBlendSubtractPipeline,
                                                                   &postBlendSubtractPipeline2};
    // The passes' own vertex stage hands on only what their pixel stages read.
    const auto postBlendVertexBlob = half(blob(PostBlendVertexShader));
    // One vertex shader is shared by the three pipelines below, so it is created once outside the
    // loop and lives until the last of them is made.
    auto postBlendVertexShader =
        device->createShader(postBlendVertexBlob.first, postBlendVertexBlob.second, "VSMain", shaderFormat);
    for (int i = 0; i < 3; i++) {
        auto shader = device->createShader(postBlendBlobs[i].first, postBlendBlobs[i].second, "PSMain", shaderFormat);
        rhi::RenderGraphicsPipelineDesc desc;
        desc.depthFunction = rhi::RenderComparisonFunction::NEVER;
        desc.depthClipEnabled = false;
        desc.pipelineLayout = pipelineLayout.get();
        desc.vertexShader = postBlendVertexShader.get();
        desc.pixelShader = shader.get();
        desc.renderTargetCount = 1;
        desc.renderTargetFormat[0] = shaderLibrary->colorFormat();
        desc.cullMode = rhi::RenderCullMode::NONE;
        desc.primitiveTopology = rhi::RenderPrimitiveTopology::TRIANGLE_LIST;
        desc.depthTargetFormat = rhi::RenderFormat::D32_FLOAT;
        desc.multisampling = multisampling;
        desc.inputSlots = InputSlots;
        desc.inputSlotsCount = RasterInputSlotCount;
        desc.inputElements = InputElements;
        desc.inputElementsCount = 3;
        rhi::RenderBlendDesc& blend = desc.renderTargetBlend[0];
        blend.blendEnabled = true;
        blend.srcBlend = rhi::RenderBlend::ONE;
        blend.dstBlend = rhi::RenderBlend::ONE;
        // The first pass adds its colour to the target; the other two compute target minus source,
        // so 0.2 drawn over 0.6 leaves 0.4.
        blend.blendOp = i == 0 ? rhi::RenderBlendOperation::ADD : rhi::RenderBlendOperation::REV_SUBTRACT;
        // Factors ZERO and ONE keep the target's alpha as it is, so these passes change colour
        // only.
        blend.srcBlendAlpha = rhi::RenderBlend::ZERO;
        blend.dstBlendAlpha = rhi::RenderBlend::ONE;
        blend.blendOpAlpha = rhi::RenderBlendOperation::ADD;
        *postBlendPipelines[i] = device->createGraphicsPipeline(desc);
    }
}

// Runs one list of jobs. List 0 makes variant 0 while the other threads wait, and after that all
// lists proceed in parallel.
void RasterUbershader::pipelineThread(uint32_t listIndex) {
    if (listIndex != 0) {
        std::unique_lock lock(firstPipelineMutex);
        // The predicate covers a notification sent before this thread began to wait, as well as
        // spurious wake-ups.
        firstPipelineCondition.wait(lock, [&] { return firstPipelineAttempted; });
    }
    for (size_t i = 0; i < jobLists[listIndex].size(); i++) {
        const uint32_t slot = jobSlots_[listIndex][i];
        if (slot == 0) {
            // The others wait for the first pipeline; they are freed whether or not it could be made.
            std::lock_guard lock(firstPipelineMutex);
            try {
                pipelines[0] = createRasterPipeline(jobLists[listIndex][i]);
            } catch (const std::exception& error) {
                // The exception must not leave the thread function, since that would end the
                // program. The slot stays empty instead, and the flag below is still set.
                std::fprintf(stderr, "The first ubershader pipeline could not be created: %s\n", error.what());
            }
            firstPipelineAttempted = true;
            firstPipelineCondition.notify_all();
            continue;
        }
        try {
            // No lock is needed, because each slot number occurs in exactly one list and so no two
            // threads write the same element.
            pipelines[slot] = createRasterPipeline(jobLists[listIndex][i]);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "Ubershader pipeline %u could not be created: %s\n", slot, error.what());
        }
    }
}

// Can be called repeatedly and from several threads: a second caller blocks on the mutex until the
// first has joined everything, then returns at the flag.
void RasterUbershader::waitForPipelines() {
    std::lock_guard lock(joinMutex_);
    if (threadsJoined) return;
    for (std::thread& thread : threads) thread.join();
    threads.clear();
    // The jobs hold raw pointers to the two shaders, so lists and shaders may go only after the
    // joins. The pipeline layout stays until the destructor.
    jobLists.clear();
    jobSlots_.clear();
    vertexShader.reset();
    pixelShader.reset();
    threadsJoined = true;
}

// Combines the three flags into the variant number: depth test and coverage without depth write
// give 1 + 4 = 5. It takes no lock, so a slot may be read only once its thread has finished with
// it, which waitForPipelines() ensures. The result is null if that variant could not be made.
const rhi::RenderPipeline* RasterUbershader::getPipeline(bool depthTest, bool depthWrite,
                                                         bool coverageAccumulate) const {
    return pipelines[uint32_t(depthTest) | (uint32_t(depthWrite) << 1) | (uint32_t(coverageAccumulate) << 2)].get();
}

RasterUbershader::~RasterUbershader() {
    // The threads write into this object's members, so they must be finished before anything is
    // released; the layout goes last, after the pipelines made with it.
    waitForPipelines();
    for (auto& pipeline : pipelines) pipeline.reset();
    postBlendAddPipeline.reset();
    postBlendSubtractPipeline.reset();
    postBlendSubtractPipeline2.reset();
    pipelineLayout.reset();
}

}  // namespace Lantern
