#pragma once

// The builder every fixed descriptor-set layout of the renderer shares, and the sets of the
// texture pool, TMEM decoding and the video-interface output. A derived class adds its ranges
// in its constructor and keeps each binding's descriptor index in a named member; given a
// device it also creates the set at once. Without a device it only describes the layout, for
// pipeline layouts to copy.

#include "render-interface/render_interface.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace Lantern {

class DescriptorSetDefinition {
public:
    DescriptorSetDefinition() = default;
    virtual ~DescriptorSetDefinition();
    DescriptorSetDefinition(const DescriptorSetDefinition&) = delete;
    DescriptorSetDefinition& operator=(const DescriptorSetDefinition&) = delete;

    // One array per sampler range, so each range's immutable-sampler pointer stays valid
    // while more ranges are added.
    std::list<std::vector<const rhi::RenderSampler*>> samplerArrays;
    std::vector<rhi::RenderDescriptorRange> ranges;
    rhi::RenderDescriptorSetDesc description;
    uint8_t building = 0;
    uint32_t descriptorTotal = 0;
    std::unique_ptr<rhi::RenderDescriptorSet> set;

protected:
    void start();
    // Returns the new range's first descriptor index.
    uint32_t addRange(rhi::RenderDescriptorRangeType type, uint32_t count, uint32_t binding);
    uint32_t addSamplerRange(uint32_t binding, const rhi::RenderSampler* const* samplers, uint32_t count);
    // Completes the description and, with a device, creates the set.
    void end(bool lastRangeIsBoundless, uint32_t boundlessRangeSize, rhi::RenderDevice* device);
};

class ThreeTextureDescriptorSet : public DescriptorSetDefinition {
public:
    explicit ThreeTextureDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t firstTexture, secondTexture, thirdTexture;
};

class ThreeStorageDescriptorSet : public DescriptorSetDefinition {
public:
    explicit ThreeStorageDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t firstStorage, secondStorage, thirdStorage;
};

// An input texture (binding 1) and a read-write output texture (binding 2): the TMEM decode
// and the box-filter downsample.
class TextureInOutDescriptorSet : public DescriptorSetDefinition {
public:
    explicit TextureInOutDescriptorSet(rhi::RenderDevice* device = nullptr);
    uint32_t textureIn, textureOut;
};

class VideoInterfaceDescriptorSet : public DescriptorSetDefinition {
public:
    VideoInterfaceDescriptorSet(const rhi::RenderSampler* sampler, rhi::RenderDevice* device = nullptr);
    uint32_t gInput, gSampler;
};

}  // namespace Lantern
