// The raster sets are built exactly as the shaders number their bindings: the frame set keeps
// the bindings other passes use beside the raster ones, so every pass that binds it sees one
// layout. The builder copies what it is given, so definitions may go once a layout is made.

#include "lantern/src/gpu/shaders/raster_descriptor_sets.h"

#include "lantern/src/gpu/shaders/shader_library.h"

namespace Lantern {

using Type = rhi::RenderDescriptorRangeType;

// Covers bindings 1 to 67 without a gap, except that binding 26 is left out when raytracing is
// false. The flag therefore changes the layout: a set bound to a pipeline must be built with the
// same value as the pipeline's layout.
RasterFrameDescriptorSet::RasterFrameDescriptorSet(const ShaderLibrary* library, bool raytracing,
                                                   rhi::RenderDevice* device) {
    start();
    FrParams = addRange(Type::CONSTANT_BUFFER, 1, 1);
    instanceRDPParams = addRange(Type::STRUCTURED_BUFFER, 1, 2);
    RDPTiles = addRange(Type::STRUCTURED_BUFFER, 1, 3);
    GPUTiles = addRange(Type::STRUCTURED_BUFFER, 1, 4);
    instanceRenderIndices = addRange(Type::STRUCTURED_BUFFER, 1, 5);
    DynamicRenderParams = addRange(Type::STRUCTURED_BUFFER, 1, 6);
    for (uint32_t i = 0; i < 9; i++) {
        // The loop counter is cast straight to SamplerAddressing, so the enumeration's values 0 to
        // 8 decide which addressing mode lands on which binding. Linear samplers take 7 to 15 and
        // nearest ones 16 to 24; value 2, for example, is at 9 and at 18.
        const rhi::RenderSampler* sampler = library->linearSampler(SamplerAddressing(i));
        linearSamplers[i] = addSamplerRange(7 + i, &sampler, 1);
    }
    for (uint32_t i = 0; i < 9; i++) {
        const rhi::RenderSampler* sampler = library->nearestSampler(SamplerAddressing(i));
        nearestSamplers[i] = addSamplerRange(16 + i, &sampler, 1);
    }
    RtParams = addRange(Type::CONSTANT_BUFFER, 1, 25);
    // Without raytracing the member keeps its initial 0, which then does not refer to an
    // acceleration structure. The bindings after it keep their numbers either way.
    if (raytracing) accelerationStructure = addRange(Type::ACCELERATION_STRUCTURE, 1, 26);
    byteAddressBuffers = addRange(Type::BYTE_ADDRESS_BUFFER, 1, 27);
    // Only the index of the first binding in each of these groups is kept; the indices returned
    // for the rest are dropped. The ranges still have to exist, since the shaders' numbering goes
    // on after them.
    for (uint32_t binding = 28; binding <= 35; binding++) addRange(Type::BYTE_ADDRESS_BUFFER, 1, binding);
    structuredBuffers = addRange(Type::STRUCTURED_BUFFER, 1, 36);
    for (uint32_t binding = 37; binding <= 40; binding++) addRange(Type::STRUCTURED_BUFFER, 1, binding);
    formattedBuffers = addRange(Type::READ_WRITE_FORMATTED_BUFFER, 1, 41);
    for (uint32_t binding = 42; binding <= 44; binding++) addRange(Type::READ_WRITE_FORMATTED_BUFFER, 1, binding);
    storageTextures = addRange(Type::READ_WRITE_TEXTURE, 1, 45);
    for (uint32_t binding = 46; binding <= 66; binding++) addRange(Type::READ_WRITE_TEXTURE, 1, binding);
    frameTexture = addRange(Type::TEXTURE, 1, 67);
    end(false, 0, device);
}

RasterTexturesDescriptorSet::RasterTexturesDescriptorSet(rhi::RenderDevice* device, uint32_t) {
    // A fixed-size array on every device (see RasterTextureArraySize); every element is written
    // before the set is used.
    start();
    // This is one range of many descriptors at binding 0, not one range per texture. The
    // constructor's second parameter is unnamed and has no influence on the size.
    gTextures = addRange(Type::TEXTURE, RasterTextureArraySize, 0);
    end(false, 0, device);
}

RasterDrawDescriptorSet::RasterDrawDescriptorSet(rhi::RenderDevice* device) {
    start();
    FbParams = addRange(Type::CONSTANT_BUFFER, 1, 0);
    gColor = addRange(Type::TEXTURE, 1, 1);
    gBackgroundDepth = addRange(Type::TEXTURE, 1, 2);
    end(false, 0, device);
}

// Resets everything, so a builder can be used again. Pointers in a description finished earlier
// refer to these vectors and must no longer be used after this call.
void PipelineLayoutBuilder::begin(bool isLocal, bool allowInputLayout) {
    description = {};
    description.isLocal = isLocal;
    description.allowInputLayout = allowInputLayout;
    pushConstantRanges.clear();
    setDescriptions.clear();
    setFirstRanges.clear();
    ranges.clear();
    samplerArrays.clear();
    rootDescriptors.clear();
}

uint32_t PipelineLayoutBuilder::addPushConstant(uint32_t binding, uint32_t set, uint32_t size,
                                                rhi::RenderShaderStageFlags stages) {
    pushConstantRanges.push_back({binding, set, 0, size, stages});
    return uint32_t(pushConstantRanges.size() - 1);
}

// Appends the definition's ranges to one vector shared by all sets and returns the set's position.
// Only the starting offset is recorded, because the vector may reallocate when a later set is
// added; end() turns offsets into pointers.
uint32_t PipelineLayoutBuilder::addDescriptorSet(const DescriptorSetDefinition& definition) {
    setFirstRanges.push_back(uint32_t(ranges.size()));
    setDescriptions.push_back(definition.description);
    for (uint32_t i = 0; i < definition.description.descriptorRangesCount; i++) {
        rhi::RenderDescriptorRange range = definition.description.descriptorRanges[i];
        if (range.immutableSampler != nullptr) {
            // The list never moves its elements, so the pointer stored in the range stays valid
            // while more sampler arrays are added.
            samplerArrays.emplace_back(range.immutableSampler, range.immutableSampler + range.count);
            range.immutableSampler = samplerArrays.back().data();
        }
        ranges.push_back(range);
    }
    return uint32_t(setDescriptions.size() - 1);
}

// Must follow the last addition: a later push could reallocate a vector and leave the description
// pointing at freed memory. The builder has to outlive every use of the description, which owns
// nothing itself.
void PipelineLayoutBuilder::end() {
    for (size_t i = 0; i < setDescriptions.size(); i++) {
        setDescriptions[i].descriptorRanges = ranges.data() + setFirstRanges[i];
    }
    description.pushConstantRanges = pushConstantRanges.empty() ? nullptr : pushConstantRanges.data();
    description.pushConstantRangesCount = uint32_t(pushConstantRanges.size());
    description.descriptorSetDescs = setDescriptions.empty() ? nullptr : setDescriptions.data();
    description.descriptorSetDescsCount = uint32_t(setDescriptions.size());
    description.rootDescriptorDescs = rootDescriptors.empty() ? nullptr : rootDescriptors.data();
    description.rootDescriptorDescsCount = uint32_t(rootDescriptors.size());
}

std::unique_ptr<rhi::RenderPipelineLayout> createRasterPipelineLayout(rhi::RenderDevice* device,
                                                                      const ShaderLibrary* shaderLibrary) {
    // Asking the device here keeps the acceleration-structure binding out of layouts on devices
    // that do not support it.
    const bool raytracing = device->getCapabilities().raytracing;
    RasterFrameDescriptorSet frameSet(shaderLibrary, raytracing);
    RasterTexturesDescriptorSet texturesSet(nullptr, 0);
    RasterDrawDescriptorSet drawSet;
    PipelineLayoutBuilder builder;
    builder.begin(false, true);
    builder.addPushConstant(0, 0, 32, rhi::RenderShaderStageFlag::VERTEX | rhi::RenderShaderStageFlag::PIXEL);
    // The order of these calls gives the set numbers: frame 0, textures 1 and 2, framebuffer pair
    // 3. Adding texturesSet twice makes two independent copies of its ranges.
    builder.addDescriptorSet(frameSet);
    builder.addDescriptorSet(texturesSet);
    builder.addDescriptorSet(texturesSet);
    builder.addDescriptorSet(drawSet);
    builder.end();
    return device->createPipelineLayout(builder.description);
}

}  // namespace Lantern
