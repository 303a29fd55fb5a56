// The fixed programs of the renderer are compiled into the program as SPIR-V; this file wraps
// them into pipelines once the device exists. Each program is one row: its shader, its kind,
// its push constants and descriptor sets, and the target state of the pixel-shader passes,
// which draw a full-screen triangle with the shared vertex shader. The Direct3D 12 form of the
// programs exists only in the Windows build: with any other shader format the programs stay
// empty.

#include "lantern/src/gpu/shaders/shader_library.h"

#include "lantern/shaders/BicubicShader.h"
#include "lantern/shaders/BoxFilterShader.h"
#include "lantern/shaders/ColorToDepthMSShader.h"
#include "lantern/shaders/ColorToDepthShader.h"
#include "lantern/shaders/ComposeShader.h"
#include "lantern/shaders/CountClearShader.h"
#include "lantern/shaders/DepthToColorMSShader.h"
#include "lantern/shaders/DepthToColorShader.h"
#include "lantern/shaders/FbChangesColorShader.h"
#include "lantern/shaders/FbChangesDepthShader.h"
#include "lantern/shaders/FullscreenPositionVertexShader.h"
#include "lantern/shaders/FullscreenVertexShader.h"
#include "lantern/shaders/HistogramAverageShader.h"
#include "lantern/shaders/HistogramClearShader.h"
#include "lantern/shaders/HistogramSetShader.h"
#include "lantern/shaders/IdleComputeShader.h"
#include "lantern/shaders/LuminanceHistogramShader.h"
#include "lantern/shaders/PostProcessShader.h"
#include "lantern/shaders/RAMUploadCompareShader.h"
#include "lantern/shaders/RAMUploadShader.h"
#include "lantern/shaders/RSPModifyShader.h"
#include "lantern/shaders/RSPProcessShader.h"
#include "lantern/shaders/RSPSmoothNormalShader.h"
#include "lantern/shaders/RSPWorldShader.h"
#include "lantern/shaders/RasterSetShader.h"
#include "lantern/shaders/ReadbackColor32Shader.h"
#include "lantern/shaders/ReadbackColor8Shader.h"
#include "lantern/shaders/ReadbackColorShader.h"
#include "lantern/shaders/ReadbackDepthMSShader.h"
#include "lantern/shaders/ReadbackDepthShader.h"
#include "lantern/shaders/ReinterpretShader.h"
#include "lantern/shaders/TMEMDecodeShader.h"
#include "lantern/shaders/TextureCopyMS2Shader.h"
#include "lantern/shaders/TextureCopyMS4Shader.h"
#include "lantern/shaders/TextureCopyMS8Shader.h"
#include "lantern/shaders/TextureCopyShader.h"
#include "lantern/shaders/TextureResampleShader.h"
#include "lantern/shaders/VertexTestZMSShader.h"
#include "lantern/shaders/VertexTestZShader.h"
#include "lantern/shaders/VideoInterfaceFetchGammaShader.h"
#include "lantern/shaders/VideoInterfaceFetchShader.h"
#include "lantern/shaders/VideoInterfacePixelScalingShader.h"
#include "lantern/shaders/VideoInterfaceShader.h"
#include "lantern/src/common/descriptor_set_definition.h"
#include "lantern/src/gpu/shaders/dxc_shader_halves.h"
#include "lantern/src/gpu/shaders/gpu_descriptor_sets.h"
#include "lantern/src/gpu/shaders/post_process_descriptor_sets.h"
#include "lantern/src/gpu/shaders/raster_descriptor_sets.h"

#include <limits>
#include <vector>

namespace Lantern {

namespace {

using Address = rhi::RenderTextureAddressMode;
namespace Stage = rhi::RenderShaderStageFlag;

// One row per SamplerAddressing value, the U mode first and the V mode second. The rows must
// follow the order of the enum, because both filling and lookup use the enum value as the index.
// In the first nine rows the index is 3 * U + V with wrap 0, mirror 1 and clamp 2, so row 5 is
// mirror in U and clamp in V.
constexpr Address SamplerModes[size_t(SamplerAddressing::Count)][2] = {
    {Address::WRAP, Address::WRAP},     {Address::WRAP, Address::MIRROR},   {Address::WRAP, Address::CLAMP},
    {Address::MIRROR, Address::WRAP},   {Address::MIRROR, Address::MIRROR}, {Address::MIRROR, Address::CLAMP},
    {Address::CLAMP, Address::WRAP},    {Address::CLAMP, Address::MIRROR},  {Address::CLAMP, Address::CLAMP},
    {Address::BORDER, Address::BORDER},
};

// Makes one sampler per row of SamplerModes and stores it at the same index, so a set can later be
// indexed by the addressing value. The two calls in createPipelines differ only in the filter,
// which also decides whether anisotropy is on.
void createSamplerSet(rhi::RenderDevice* device, rhi::RenderFilter filter,
                      std::array<std::unique_ptr<rhi::RenderSampler>, size_t(SamplerAddressing::Count)>& set) {
    for (size_t i = 0; i < set.size(); i++) {
        rhi::RenderSamplerDesc desc;
        desc.minFilter = filter;
        desc.magFilter = filter;
        desc.mipmapMode = rhi::RenderMipmapMode::LINEAR;
        desc.addressU = SamplerModes[i][0];
        desc.addressV = SamplerModes[i][1];
        desc.addressW = Address::CLAMP;
        // Shifts the choice of mip level towards the sharper one. A computed level of 1.0 becomes
        // 0.75, which linear mip filtering blends as a quarter of level 0 and three quarters of
        // level 1.
        desc.mipLODBias = -0.25f;
        desc.maxAnisotropy = 16;
        // Anisotropic filtering would override point sampling, so the nearest set leaves it off
        // and its maximum of 16 has no effect there.
        desc.anisotropyEnabled = filter == rhi::RenderFilter::LINEAR;
        desc.comparisonFunc = rhi::RenderComparisonFunction::NEVER;
        desc.comparisonEnabled = false;
        desc.borderColor = rhi::RenderBorderColor::OPAQUE_BLACK;
        desc.minLOD = 0.0f;
        // The largest float puts no upper limit on the level, so the whole mip chain of a texture
        // stays reachable.
        desc.maxLOD = std::numeric_limits<float>::max();
        desc.shaderVisibility = rhi::RenderShaderVisibility::ALL;
        set[i] = device->createSampler(desc);
    }
}

// The VI output samples one level of an image it never minifies: plain bilinear filtering, without
// the anisotropy and level bias of the texture samplers (which some drivers apply to explicit
// levels too, blurring the picture).
std::unique_ptr<rhi::RenderSampler> createVideoInterfaceSampler(rhi::RenderDevice* device) {
    rhi::RenderSamplerDesc desc;
    desc.minFilter = rhi::RenderFilter::LINEAR;
    desc.magFilter = rhi::RenderFilter::LINEAR;
    desc.mipmapMode = rhi::RenderMipmapMode::NEAREST;
    // Coordinates outside the image return the border colour, opaque black here, so an output area
    // larger than the picture gets black edges rather than stretched edge pixels.
    desc.addressU = rhi::RenderTextureAddressMode::BORDER;
    desc.addressV = rhi::RenderTextureAddressMode::BORDER;
    desc.addressW = rhi::RenderTextureAddressMode::CLAMP;
    desc.anisotropyEnabled = false;
    desc.comparisonEnabled = false;
    desc.borderColor = rhi::RenderBorderColor::OPAQUE_BLACK;
    desc.minLOD = 0.0f;
    // Minimum and maximum level are both 0, which pins sampling to the first level whatever the
    // derivatives say.
    desc.maxLOD = 0.0f;
    desc.shaderVisibility = rhi::RenderShaderVisibility::ALL;
    return device->createSampler(desc);
}

// A view of shader words that does not own them. It is passed by value, and the array behind it
// has to outlive the call that uses it; the arrays wrapped in this file are compiled into the
// program.
struct ShaderBlob {
    const void* data = nullptr;
    uint64_t size = 0;
};

// Takes the array by reference so that its length is deduced; a plain pointer would not match. The
// size is given in bytes, so 300 words give 1200.
template <size_t N>
ShaderBlob blob(const uint32_t (&words)[N]) {
    return {words, N * 4};
}

// What a pixel-shader pass draws into.
struct PassTarget {
    // Format of the single colour attachment. It is needed for depth passes too, since their
    // framebuffer also has a colour attachment.
    rhi::RenderFormat color = rhi::RenderFormat::UNKNOWN;
    bool depth = false;  // writes depth through a depth attachment (colour writes off)
    bool composeBlend = false;
    bool multisampled = false;   // uses the library's multisampling record
    bool readsTexcoord = false;  // the pixel shader reads the full-screen texture coordinate
};

// Turns one row of the program table into a layout and a pipeline, both stored in the given
// ShaderProgram. It keeps a raw device pointer and a reference to the multisampling record, so it
// is meant as a local that lives no longer than either.
class ProgramBuilder {
public:
    ProgramBuilder(rhi::RenderDevice* device, rhi::RenderShaderFormat format,
                   const rhi::RenderMultisampling& multisampling)
        : device_(device), format_(format), multisampling_(multisampling) {}

    void compute(ShaderProgram& program, ShaderBlob shader, uint32_t pushConstantSize,
                 std::initializer_list<const DescriptorSetDefinition*> sets) {
        // The layout is made first because the pipeline description points to it. The program
        // keeps it, as it is also needed when the pipeline is bound.
        program.layout = makeLayout(pushConstantSize, Stage::COMPUTE, sets);
        // The shader object is held only until this method returns, so it is still alive when the
        // pipeline is created below.
        auto computeShader = makeShader(shader, "CSMain");
        rhi::RenderComputePipelineDesc desc;
        desc.pipelineLayout = program.layout.get();
        desc.computeShader = computeShader.get();
        program.pipeline = device_->createComputePipeline(desc);
    }

    void pixel(ShaderProgram& program, ShaderBlob shader, uint32_t pushConstantSize,
               std::initializer_list<const DescriptorSetDefinition*> sets, const PassTarget& target) {
        // The push constants are declared for the pixel stage alone, so the shared full-screen
        // vertex shaders cannot read them.
        program.layout = makeLayout(pushConstantSize, Stage::PIXEL, sets);
        // The vertex shader's outputs have to cover what the pixel shader reads. A row whose
        // shader samples by the full-screen coordinate must therefore set readsTexcoord; the
        // others get the variant that gives only a position.
        auto vertexShader = makeShader(
            target.readsTexcoord ? blob(FullscreenVertexShader) : blob(FullscreenPositionVertexShader), "VSMain");
        auto pixelShader = makeShader(shader, "PSMain");
        rhi::RenderGraphicsPipelineDesc desc;
        desc.pipelineLayout = program.layout.get();
        desc.vertexShader = vertexShader.get();
        desc.pixelShader = pixelShader.get();
        desc.depthFunction = rhi::RenderComparisonFunction::NEVER;
        desc.depthClipEnabled = true;
        desc.primitiveTopology = rhi::RenderPrimitiveTopology::TRIANGLE_LIST;
        desc.cullMode = rhi::RenderCullMode::NONE;
        desc.renderTargetCount = 1;
        desc.renderTargetFormat[0] = target.color;
        // The record is read through the reference at this moment, so the pipeline gets the sample
        // count stored in the library now. A later change of the record does not reach a pipeline
        // already made.
        if (target.multisampled) desc.multisampling = multisampling_;
        if (target.depth) {
            // The depth target's framebuffer carries a dummy colour attachment that stays untouched.
            desc.renderTargetBlend[0].renderTargetWriteMask = 0;
            desc.depthTargetFormat = rhi::RenderFormat::D32_FLOAT;
            // The depth test has to be on for depth to be written at all. Together with the ALWAYS
            // comparison below, each pixel drawn replaces the stored depth whatever value was
            // there.
            desc.depthEnabled = true;
            desc.depthWriteEnabled = true;
            desc.depthFunction = rhi::RenderComparisonFunction::ALWAYS;
        }
        // Colour becomes source * a + target * (1 - a), and alpha becomes a + target alpha * (1 -
        // a). With source 0.8, a 0.25 and target 0.4, the colour is 0.2 + 0.3 = 0.5; a target
        // alpha of 0.5 gives 0.25 + 0.375 = 0.625. The source alpha factor is ONE so that alpha is
        // not multiplied by itself.
        if (target.composeBlend) {
            rhi::RenderBlendDesc& blend = desc.renderTargetBlend[0];
            blend.blendEnabled = true;
            blend.srcBlend = rhi::RenderBlend::SRC_ALPHA;
            blend.dstBlend = rhi::RenderBlend::INV_SRC_ALPHA;
            blend.blendOp = rhi::RenderBlendOperation::ADD;
            blend.srcBlendAlpha = rhi::RenderBlend::ONE;
            blend.dstBlendAlpha = rhi::RenderBlend::INV_SRC_ALPHA;
            blend.blendOpAlpha = rhi::RenderBlendOperation::ADD;
        }
        program.pipeline = device_->createGraphicsPipeline(desc);
    }

private:
    std::unique_ptr<rhi::RenderPipelineLayout> makeLayout(uint32_t pushConstantSize, rhi::RenderShaderStageFlags stages,
                                                          std::initializer_list<const DescriptorSetDefinition*> sets) {
        PipelineLayoutBuilder builder;
        builder.begin(false, false);
        // A program without push constants passes 0 and gets no range, since Vulkan does not allow
        // a range of size zero.
        if (pushConstantSize > 0) builder.addPushConstant(0, 0, pushConstantSize, stages);
        // Sets are added in the order of the braces at the call, which has to agree with the set
        // numbers the shader was compiled with. Swapping two entries there still compiles here but
        // binds the wrong resources.
        for (const DescriptorSetDefinition* set : sets) builder.addDescriptorSet(*set);
        builder.end();
        return device_->createPipelineLayout(builder.description);
    }

    // Picks the part of the embedded data that fits the device's shader format and wraps it under
    // the given entry name. Compute rows need CSMain; pixel rows need PSMain, paired with VSMain
    // from the full-screen shader.
    std::unique_ptr<rhi::RenderShader> makeShader(ShaderBlob shader, const char* entry) {
        // The half of the interface's format; a format without one gets an empty shader.
        const auto [data, size] = shaderHalfFor(format_, shader.data, shader.size);
        // Still returns a shader object when there is no data, so the callers can take its pointer
        // and go on without a special case.
        if (data == nullptr) return device_->createShader(nullptr, 0, entry, rhi::RenderShaderFormat::UNKNOWN);
        return device_->createShader(data, size, entry, format_);
    }

    rhi::RenderDevice* device_;
    rhi::RenderShaderFormat format_;
    // Held by reference, so the record must outlive the builder. Both users pass the library's own
    // record.
    const rhi::RenderMultisampling& multisampling_;
};

}  // namespace

// Only stores the two choices and makes no GPU object. Samplers and programs are made by
// createPipelines and createMultisamplingPipelines once a device exists.
ShaderLibrary::ShaderLibrary(bool hdr, bool resolve) : usesHDR(hdr), hardwareResolve(resolve) {}

// Releases the programs that depend on the sample count, then the fixed ones, and only then the
// two sampler sets, so that no pipeline layout outlives a sampler from them that it was built
// with.
ShaderLibrary::~ShaderLibrary() {
    destroyMultisamplingPipelines();
    // Mirrors the programs built in createPipelines. A program added there belongs in this list
    // too, while one that depends on the sample count belongs in destroyMultisamplingPipelines.
    ShaderProgram* first[] = {&bicubicScaling,
                              &boxFilter,
                              &compose,
                              &idle,
                              &countClear,
                              &ramUploadCompare,
                              &ramUpload,
                              &reinterpret,
                              &readbackColor,
                              &readbackColor32,
                              &readbackColor8,
                              &readbackDepth,
                              &readbackDepthMS,
                              &textureResample,
                              &histogramAverage,
                              &histogramClear,
                              &histogramSet,
                              &luminanceHistogram,
                              &rspModify,
                              &rspProcess,
                              &rspSmoothNormal,
                              &rspWorld,
                              &textureCopy,
                              &tmemDecode,
                              &videoInterfaceNearest,
                              &videoInterfaceLinear,
                              &videoInterfacePixelScaling,
                              &videoInterfaceFetch,
                              &videoInterfaceFetchGamma};
    for (ShaderProgram* program : first) program->reset();
    for (auto& sampler : nearestSamplers) sampler.reset();
    for (auto& sampler : linearSamplers) sampler.reset();
}

// The one colour format shared by the copy, conversion, post-processing and raster pipelines: 8
// bytes per pixel with HDR, 4 without. A target drawn with those pipelines has to be created in
// this same format, or the pipeline does not match it.
rhi::RenderFormat ShaderLibrary::colorFormat() const {
    return usesHDR ? rhi::RenderFormat::R16G16B16A16_UNORM : rhi::RenderFormat::R8G8B8A8_UNORM;
}

// Builds the samplers and the programs that do not depend on the sample count. None of the passes
// here uses the multisampling record, so a change of sample count needs only
// createMultisamplingPipelines to run again.
void ShaderLibrary::createPipelines(rhi::RenderInterface* renderInterface, rhi::RenderDevice* device) {
    // The samplers come before the descriptor sets because some sets below are constructed from
    // them; in the other order nearestSampler would still return null.
    createSamplerSet(device, rhi::RenderFilter::LINEAR, linearSamplers);
    createSamplerSet(device, rhi::RenderFilter::NEAREST, nearestSamplers);
    videoInterfaceLinearSampler = createVideoInterfaceSampler(device);
    ProgramBuilder build(device, renderInterface->getCapabilities().shaderFormat, multisampling);

    // These definitions are locals passed by address. They are needed only while the layouts are
    // built, within this call.
    const FilterDescriptorSet filterSet(this);
    const TextureInOutDescriptorSet inOutSet;
    const ComposeDescriptorSet composeSet(this);
    const RWStructuredBufferDescriptorSet countSet;
    const RAMUploadDescriptorSet uploadSet;
    const ThreeStorageDescriptorSet storageSet;
    const TextureCombineDescriptorSet combineSet;
    const RWFormattedBufferDescriptorSet formattedSet;
    const ReadbackTextureDescriptorSet readbackSet;
    const HistogramAverageDescriptorSet histogramAverageSet;
    const HistogramClearDescriptorSet histogramClearSet;
    const HistogramSetDescriptorSet histogramSetSet;
    const LuminanceHistogramDescriptorSet luminanceSet;
    const BufferDescriptorSet bufferSet;
    const DrawDataDescriptorSet drawDataSet;
    const ProcessingDescriptorSet processingSet;
    const VertexProcessingDescriptorSet vertexProcessingSet;
    const TextureCopyDescriptorSet copySet;
    // The two sets have the same shape and differ only in the sampler they carry. Filtering of the
    // video output is thus fixed in the pipeline layout, not chosen at draw time.
    const VideoInterfaceDescriptorSet viNearestSet(nearestSampler(SamplerAddressing::BorderBorder));
    const VideoInterfaceDescriptorSet viLinearSet(videoInterfaceLinearSampler.get());

    // Size in bytes of the push constant block shared by the RAM upload and readback programs,
    // eleven 32-bit words. It has to match the block declared in those shaders, so a field added
    // there means changing this number as well.
    constexpr uint32_t FbCommonSize = 44;
    build.compute(bicubicScaling, blob(BicubicShader), 16, {&filterSet});
    build.compute(boxFilter, blob(BoxFilterShader), 24, {&inOutSet});
    // The braces fill PassTarget by position: colour format, depth, composeBlend, multisampled,
    // readsTexcoord. This pass therefore blends into a single-sampled float target and reads the
    // texture coordinate.
    build.pixel(compose, blob(ComposeShader), 0, {&composeSet},
                {rhi::RenderFormat::R32G32B32A32_FLOAT, false, true, false, true});
    build.compute(idle, blob(IdleComputeShader), 0, {});
    build.compute(countClear, blob(CountClearShader), 0, {&countSet});
    build.compute(ramUploadCompare, blob(RAMUploadCompareShader), FbCommonSize, {&uploadSet, &storageSet});
    build.compute(ramUpload, blob(RAMUploadShader), FbCommonSize, {&uploadSet, &storageSet});
    build.compute(reinterpret, blob(ReinterpretShader), 52, {&combineSet});
    build.compute(readbackColor, blob(ReadbackColorShader), FbCommonSize, {&formattedSet, &readbackSet});
    build.compute(readbackColor32, blob(ReadbackColor32Shader), FbCommonSize, {&formattedSet, &readbackSet});
    build.compute(readbackColor8, blob(ReadbackColor8Shader), FbCommonSize, {&formattedSet, &readbackSet});
    build.compute(readbackDepth, blob(ReadbackDepthShader), FbCommonSize, {&formattedSet, &readbackSet});
    build.compute(readbackDepthMS, blob(ReadbackDepthMSShader), FbCommonSize, {&formattedSet, &readbackSet});
    build.compute(textureResample, blob(TextureResampleShader), 16, {&filterSet});
    build.compute(histogramAverage, blob(HistogramAverageShader), 16, {&histogramAverageSet});
    build.compute(histogramClear, blob(HistogramClearShader), 0, {&histogramClearSet});
    build.compute(histogramSet, blob(HistogramSetShader), 4, {&histogramSetSet});
    build.compute(luminanceHistogram, blob(LuminanceHistogramShader), 16, {&luminanceSet});
    build.compute(rspModify, blob(RSPModifyShader), 4, {&bufferSet});
    build.compute(rspProcess, blob(RSPProcessShader), 16, {&drawDataSet});
    build.compute(rspSmoothNormal, blob(RSPSmoothNormalShader), 8, {&processingSet});
    build.compute(rspWorld, blob(RSPWorldShader), 16, {&vertexProcessingSet});
    build.pixel(textureCopy, blob(TextureCopyShader), 16, {&copySet}, {colorFormat(), false, false, false});
    build.compute(tmemDecode, blob(TMEMDecodeShader), 32, {&inOutSet});
    // Shared by the passes of the video output. The pipelines are tied to this format, so the
    // image they draw into has to use it too, independent of the HDR choice behind colorFormat.
    const PassTarget swapChain{rhi::RenderFormat::B8G8R8A8_UNORM, false, false, false, true};
    // This program and the next use the same shader and the same 20 bytes of push constants; only
    // the sampler in the descriptor set differs.
    build.pixel(videoInterfaceNearest, blob(VideoInterfaceShader), 20, {&viNearestSet}, swapChain);
    build.pixel(videoInterfaceLinear, blob(VideoInterfaceShader), 20, {&viLinearSet}, swapChain);
    build.pixel(videoInterfacePixelScaling, blob(VideoInterfacePixelScalingShader), 20, {&viLinearSet}, swapChain);
    build.pixel(videoInterfaceFetch, blob(VideoInterfaceFetchShader), 20, {&viNearestSet}, swapChain);
    build.pixel(videoInterfaceFetchGamma, blob(VideoInterfaceFetchGammaShader), 20, {&viNearestSet}, swapChain);
}

// Empties the programs that createMultisamplingPipelines builds, and runs both before a rebuild
// and from the destructor. The GPU must have finished all work that uses them, since the pipelines
// are released at once.
void ShaderLibrary::destroyMultisamplingPipelines() {
    ShaderProgram* second[] = {&changesDrawColor, &changesDrawDepth, &colorToDepth, &colorToDepthMS,
                               &depthToColor,     &depthToColorMS,   &postProcess,  &rasterSet,
                               &vertexTestZ,      &vertexTestZMS,    &textureCopyMS};
    for (ShaderProgram* program : second) program->reset();
}

// Rebuilds each program of the second group for a new sample count. It can be called repeatedly;
// each call starts by dropping the previous set.
void ShaderLibrary::createMultisamplingPipelines(rhi::RenderInterface* renderInterface, rhi::RenderDevice* device,
                                                 const rhi::RenderMultisampling& newMultisampling) {
    // Clearing first matters for the programs built only under a condition. After a change from 4
    // samples to 1, the three multisample-only programs stay empty instead of keeping pipelines
    // made for 4.
    destroyMultisamplingPipelines();
    // Stored before any pipeline is built, because the builder refers to this member and reads the
    // sample count from it for each multisampled pass.
    multisampling = newMultisampling;
    ProgramBuilder build(device, renderInterface->getCapabilities().shaderFormat, multisampling);
    const uint32_t samples = multisampling.sampleCount;
    // Only these counts have a matching copy shader. With any other value, 1 for example,
    // colorToDepthMS, depthToColorMS and textureCopyMS stay empty and must not be bound.
    const bool multisampled = samples == 2 || samples == 4 || samples == 8;

    const ThreeTextureDescriptorSet changesSet;
    const TextureCopyDescriptorSet copySet;
    const PostProcessDescriptorSet postSet(this);
    // The frame set depends on whether the device supports ray tracing, so the layout of rasterSet
    // can differ between devices.
    const RasterFrameDescriptorSet frameSet(this, device->getCapabilities().raytracing);
    const RasterTexturesDescriptorSet texturesSet(nullptr, 0);
    const RasterDrawDescriptorSet drawSet;
    const UploadProcessingDescriptorSet uploadProcessingSet;

    const PassTarget colorTarget{colorFormat(), false, false, true};
    // A depth pass still names the colour format, for the attachment that sits beside the depth
    // target with its writes masked off.
    const PassTarget depthTarget{colorFormat(), true, false, true};
    const PassTarget singleColor{colorFormat(), false, false, false};
    const PassTarget singleDepth{colorFormat(), true, false, false};
    build.pixel(changesDrawColor, blob(FbChangesColorShader), 8, {&changesSet},
                {colorFormat(), false, false, true, true});
    build.pixel(changesDrawDepth, blob(FbChangesDepthShader), 8, {&changesSet},
                {colorFormat(), true, false, true, true});
    // Converts between single-sampled targets, so this pair is built whatever the sample count is.
    // The pair under the condition below draws into multisampled targets instead.
    build.pixel(colorToDepth, blob(ColorToDepthShader), 4, {&copySet}, singleDepth);
    build.pixel(depthToColor, blob(DepthToColorShader), 4, {&copySet}, singleColor);
    if (multisampled) {
        build.pixel(colorToDepthMS, blob(ColorToDepthMSShader), 4, {&copySet}, depthTarget);
        build.pixel(depthToColorMS, blob(DepthToColorMSShader), 4, {&copySet}, colorTarget);
    }
    build.pixel(postProcess, blob(PostProcessShader), 4, {&postSet}, {colorFormat(), false, true, true, true});
    // Blends and is multisampled but leaves readsTexcoord off, so it uses the position-only vertex
    // shader. The three sets must keep this order: frame, textures, draw.
    build.pixel(rasterSet, blob(RasterSetShader), 4, {&frameSet, &texturesSet, &drawSet},
                {colorFormat(), false, true, true});
    build.compute(vertexTestZ, blob(VertexTestZShader), 24, {&uploadProcessingSet, &drawSet});
    build.compute(vertexTestZMS, blob(VertexTestZMSShader), 24, {&uploadProcessingSet, &drawSet});
    if (multisampled) {
        // One shader per sample count: 2 and 4 are tested, and the last branch can only mean 8
        // because of the enclosing condition. Allowing a further count above needs a branch here
        // too.
        const ShaderBlob resolve = samples == 2   ? blob(TextureCopyMS2Shader)
                                   : samples == 4 ? blob(TextureCopyMS4Shader)
                                                  : blob(TextureCopyMS8Shader);
        // The target is single-sampled although the source has several samples per pixel, so the
        // pass must not take the library's multisampling record.
        build.pixel(textureCopyMS, resolve, 16, {&copySet}, singleColor);
    }
}

// Returns a borrowed pointer that stays owned by the library and is null until createPipelines has
// run. The index is not checked, so Count is not a valid argument; the same holds for
// nearestSampler.
const rhi::RenderSampler* ShaderLibrary::linearSampler(SamplerAddressing addressing) const {
    return linearSamplers[size_t(addressing)].get();
}

const rhi::RenderSampler* ShaderLibrary::nearestSampler(SamplerAddressing addressing) const {
    return nearestSamplers[size_t(addressing)].get();
}

}  // namespace Lantern
