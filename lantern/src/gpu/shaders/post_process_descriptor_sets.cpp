// The post-processing layouts, written like every fixed layout: ranges added in descriptor
// order, each index kept in a named member.

#include "lantern/src/gpu/shaders/post_process_descriptor_sets.h"

#include "lantern/src/gpu/shaders/shader_library.h"

namespace Lantern {

using Type = rhi::RenderDescriptorRangeType;

// The library is dereferenced at once to fetch the sampler, so it must not be null, unlike the
// device, which may be.
FilterDescriptorSet::FilterDescriptorSet(const ShaderLibrary* shaderLibrary, rhi::RenderDevice* device) {
    start();
    gInput = addRange(Type::TEXTURE, 1, 1);
    gOutput = addRange(Type::READ_WRITE_TEXTURE, 1, 2);
    const rhi::RenderSampler* sampler = shaderLibrary->nearestSampler(SamplerAddressing::ClampClamp);
    // Immutable samplers are passed as an array of pointers, hence the address of the local
    // pointer and a count of 1.
    gSampler = addSamplerRange(3, &sampler, 1);
    end(false, 0, device);
}

HistogramAverageDescriptorSet::HistogramAverageDescriptorSet(rhi::RenderDevice* device) {
    start();
    // The histogram is read-only here; LuminanceHistogramDescriptorSet and
    // HistogramClearDescriptorSet declare it as a writable byte-address buffer.
    gHistogram = addRange(Type::BYTE_ADDRESS_BUFFER, 1, 1);
    gOutput = addRange(Type::READ_WRITE_TEXTURE, 1, 2);
    end(false, 0, device);
}

HistogramClearDescriptorSet::HistogramClearDescriptorSet(rhi::RenderDevice* device) {
    start();
    gHistogram = addRange(Type::READ_WRITE_BYTE_ADDRESS_BUFFER, 1, 0);
    end(false, 0, device);
}

HistogramSetDescriptorSet::HistogramSetDescriptorSet(rhi::RenderDevice* device) {
    start();
    // The output is at binding 1 because this set has no input before it; in
    // HistogramAverageDescriptorSet it is at binding 2.
    gOutput = addRange(Type::READ_WRITE_TEXTURE, 1, 1);
    end(false, 0, device);
}

LuminanceHistogramDescriptorSet::LuminanceHistogramDescriptorSet(rhi::RenderDevice* device) {
    start();
    gInput = addRange(Type::TEXTURE, 1, 1);
    gHistogram = addRange(Type::READ_WRITE_BYTE_ADDRESS_BUFFER, 1, 2);
    end(false, 0, device);
}

PostProcessDescriptorSet::PostProcessDescriptorSet(const ShaderLibrary* shaderLibrary, rhi::RenderDevice* device) {
    start();
    gConstants = addRange(Type::CONSTANT_BUFFER, 1, 0);
    gFirstTexture = addRange(Type::TEXTURE, 1, 1);
    gSecondTexture = addRange(Type::TEXTURE, 1, 2);
    gThirdTexture = addRange(Type::TEXTURE, 1, 3);
    // This set samples with linear filtering, where FilterDescriptorSet takes the nearest sampler
    // with the same clamping.
    const rhi::RenderSampler* sampler = shaderLibrary->linearSampler(SamplerAddressing::ClampClamp);
    gSampler = addSamplerRange(4, &sampler, 1);
    end(false, 0, device);
}

ComposeDescriptorSet::ComposeDescriptorSet(const ShaderLibrary* shaderLibrary, rhi::RenderDevice* device) {
    start();
    const rhi::RenderSampler* sampler = shaderLibrary->linearSampler(SamplerAddressing::ClampClamp);
    // The sampler comes first here, at binding 0, and not last as in the other two sets that have
    // one.
    gSampler = addSamplerRange(0, &sampler, 1);
    for (uint32_t i = 0; i < 7; i++) {
        // Each texture gets a range of its own, one binding above its array position: gTextures[0]
        // is at binding 1 and gTextures[6] at binding 7.
        gTextures[i] = addRange(Type::TEXTURE, 1, i + 1);
    }
    end(false, 0, device);
}

}  // namespace Lantern
