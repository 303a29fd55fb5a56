// The fixed programs of the renderer are compiled into the program; this file builds the
// sampler sets the descriptor layouts take their immutable samplers from, and the idle
// dispatch the workload queue's idle thread submits.

#include "lantern/src/app/shader_library.h"

#include "lantern/src/app/shaders/idle_compute_shader.h"

#include <limits>

namespace Lantern {

namespace {

using Address = rhi::RenderTextureAddressMode;

// Rows follow the order of SamplerAddressing and are indexed by its value. The first nine are 3 *
// U + V with wrap 0, mirror 1, clamp 2: ClampMirror is 3 * 2 + 1 = 7. Reordering either side alone
// would silently swap samplers.
constexpr Address SamplerModes[size_t(SamplerAddressing::Count)][2] = {
    {Address::WRAP, Address::WRAP},     {Address::WRAP, Address::MIRROR},   {Address::WRAP, Address::CLAMP},
    {Address::MIRROR, Address::WRAP},   {Address::MIRROR, Address::MIRROR}, {Address::MIRROR, Address::CLAMP},
    {Address::CLAMP, Address::WRAP},    {Address::CLAMP, Address::MIRROR},  {Address::CLAMP, Address::CLAMP},
    {Address::BORDER, Address::BORDER},
};

// Fills every slot of one set; the samplers differ only in their U and V modes, and the two sets
// only in filter and anisotropy.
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
        // The negative bias favours sharper mips: a computed level of 1.0 is sampled at 0.75.
        desc.mipLODBias = -0.25f;
        desc.maxAnisotropy = 16;
        // Anisotropic filtering is tied to the linear set; in the nearest set the maximum above
        // has no effect.
        desc.anisotropyEnabled = filter == rhi::RenderFilter::LINEAR;
        desc.comparisonFunc = rhi::RenderComparisonFunction::NEVER;
        desc.comparisonEnabled = false;
        desc.borderColor = rhi::RenderBorderColor::OPAQUE_BLACK;
        desc.minLOD = 0.0f;
        // Leaves the upper level unbounded, so a texture's own mip count is the limit.
        desc.maxLOD = std::numeric_limits<float>::max();
        desc.shaderVisibility = rhi::RenderShaderVisibility::ALL;
        set[i] = device->createSampler(desc);
    }
}

}  // namespace

ShaderLibrary::ShaderLibrary(bool hdr, bool resolve) : usesHDR(hdr), hardwareResolve(resolve) {}

// Pipelines go before their layouts, and the samplers last, since layouts may refer to them. The
// device that created them must still exist.
ShaderLibrary::~ShaderLibrary() {
    textureDecode.pipeline.reset();
    textureDecode.layout.reset();
    idle.pipeline.reset();
    idle.layout.reset();
    for (auto& sampler : nearestSamplers) sampler.reset();
    for (auto& sampler : linearSamplers) sampler.reset();
}

// The samplers are created before the shader format is tested, so they are available whatever
// format the interface reports.
void ShaderLibrary::createPipelines(rhi::RenderInterface* renderInterface, rhi::RenderDevice* device) {
    createSamplerSet(device, rhi::RenderFilter::LINEAR, linearSamplers);
    createSamplerSet(device, rhi::RenderFilter::NEAREST, nearestSamplers);

    // Only the SPIR-V form exists in this build.
    if (renderInterface->getCapabilities().shaderFormat != rhi::RenderShaderFormat::SPIRV) {
        // Here idle keeps a null layout and pipeline, so a user of it must test for that.
        return;
    }
    rhi::RenderPipelineLayoutDesc layoutDesc;
    idle.layout = device->createPipelineLayout(layoutDesc);
    // The shader object is needed only while the pipeline is created and is released on return,
    // whereas the layout stays in idle beside its pipeline.
    auto shader =
        device->createShader(IdleComputeShader, sizeof(IdleComputeShader), "CSMain", rhi::RenderShaderFormat::SPIRV);
    rhi::RenderComputePipelineDesc pipelineDesc;
    pipelineDesc.pipelineLayout = idle.layout.get();
    pipelineDesc.computeShader = shader.get();
    idle.pipeline = device->createComputePipeline(pipelineDesc);
}

void ShaderLibrary::createMultisamplingPipelines(rhi::RenderInterface*, rhi::RenderDevice*,
                                                 const rhi::RenderMultisampling& newMultisampling) {
    multisampling = newMultisampling;
}

// Returns a pointer the library still owns, null until createPipelines has run. The index is not
// checked, so Count is not a valid argument.
const rhi::RenderSampler* ShaderLibrary::linearSampler(SamplerAddressing addressing) const {
    return linearSamplers[size_t(addressing)].get();
}

const rhi::RenderSampler* ShaderLibrary::nearestSampler(SamplerAddressing addressing) const {
    return nearestSamplers[size_t(addressing)].get();
}

}  // namespace Lantern
