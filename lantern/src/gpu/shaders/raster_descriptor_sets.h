#pragma once

// The four descriptor sets every raster pipeline binds (frame, the two texture arrays, the
// framebuffer pair) and the builder that assembles pipeline layouts from set definitions,
// keeping private copies of their ranges and immutable-sampler arrays.

#include "lantern/src/common/descriptor_set_definition.h"

#include <list>
#include <vector>

namespace Lantern {

class ShaderLibrary;

// The number of textures each raster texture array holds. The software driver this renderer
// is tested on binds at most 128 sampled images and 128 resources per stage and cannot grow
// arrays while bound, so both arrays have one fixed size, the same in layouts and shaders.
inline constexpr uint32_t RasterTextureArraySize = LANTERN_TEXTURE_ARRAY_SIZE;

class RasterFrameDescriptorSet : public DescriptorSetDefinition {
public:
    RasterFrameDescriptorSet(const ShaderLibrary* shaderLibrary, bool raytracing, rhi::RenderDevice* device = nullptr);
    uint32_t FrParams, instanceRDPParams, RDPTiles, GPUTiles, instanceRenderIndices, DynamicRenderParams;
    uint32_t linearSamplers[9], nearestSamplers[9];
    uint32_t RtParams;
    uint32_t accelerationStructure = 0;
    uint32_t byteAddressBuffers, structuredBuffers, formattedBuffers, storageTextures, frameTexture;
};

class RasterTexturesDescriptorSet : public DescriptorSetDefinition {
public:
    RasterTexturesDescriptorSet(rhi::RenderDevice* device, uint32_t boundlessSize);
    uint32_t gTextures;
};

class RasterDrawDescriptorSet : public DescriptorSetDefinition {
public:
    explicit RasterDrawDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t FbParams, gColor, gBackgroundDepth;
};

class PipelineLayoutBuilder {
public:
    void begin(bool isLocal = false, bool allowInputLayout = false);
    uint32_t addPushConstant(uint32_t binding, uint32_t set, uint32_t size, rhi::RenderShaderStageFlags stages);
    uint32_t addDescriptorSet(const DescriptorSetDefinition& definition);
    void end();

    rhi::RenderPipelineLayoutDesc description;
    std::vector<rhi::RenderPushConstantRange> pushConstantRanges;
    std::vector<rhi::RenderDescriptorSetDesc> setDescriptions;
    std::vector<uint32_t> setFirstRanges;
    std::vector<rhi::RenderDescriptorRange> ranges;
    std::list<std::vector<const rhi::RenderSampler*>> samplerArrays;
    std::vector<rhi::RenderRootDescriptorDesc> rootDescriptors;
};

// The layout every raster pipeline shares: 32 bytes of push constants for the vertex and pixel
// stages, then the frame set, the textures set twice and the framebuffer-pair set.
std::unique_ptr<rhi::RenderPipelineLayout> createRasterPipelineLayout(rhi::RenderDevice* device,
                                                                      const ShaderLibrary* shaderLibrary);

}  // namespace Lantern
