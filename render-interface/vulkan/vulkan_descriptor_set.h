/*
 * Declares descriptor sets that are written by a flat descriptor index, along with their layouts
 * and pools. A VulkanDescriptorSet builds its own layout and pool from one description and
 * allocates its single set from them. Each setter passes its index through prepareWrite, which
 * uses the layout's numbering and bindings to find the target, and then updates the set at once.
 */
#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/descriptor_numbering.h"
#include "render-interface/vulkan/vulkan_headers.h"

#include <map>
#include <memory>
#include <vector>

namespace rhi {

struct VulkanDevice;

struct VulkanDescriptorSetLayout {
    VkDescriptorSetLayout vk = VK_NULL_HANDLE;
    // Kept after creation because prepareWrite takes the binding number and descriptor type from
    // it.
    std::vector<VkDescriptorSetLayoutBinding> setBindings;
    DescriptorNumbering numbering;
    VulkanDevice* device = nullptr;

    // variableCount: the elements the boundless last range gets when a set is allocated.
    VulkanDescriptorSetLayout(VulkanDevice* device, const RenderDescriptorSetDesc& desc, uint32_t variableCount);
    ~VulkanDescriptorSetLayout();
    // A copy would destroy the same Vulkan handle a second time.
    VulkanDescriptorSetLayout(const VulkanDescriptorSetLayout&) = delete;
    VulkanDescriptorSetLayout& operator=(const VulkanDescriptorSetLayout&) = delete;
};

struct VulkanDescriptorSet : RenderDescriptorSet {
    // Belongs to descriptorPool and goes away with it; null if the pool or the set could not be
    // created.
    VkDescriptorSet vk = VK_NULL_HANDLE;
    std::unique_ptr<VulkanDescriptorSetLayout> setLayout;
    VkDescriptorPool descriptorPool = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;

    VulkanDescriptorSet(VulkanDevice* device, const RenderDescriptorSetDesc& desc);
    ~VulkanDescriptorSet() override;
    void setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize,
                   const RenderBufferStructuredView* structuredView,
                   const RenderBufferFormattedView* formattedView) override;
    void setTexture(uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout textureLayout,
                    const RenderTextureView* textureView) override;
    void setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) override;
    void setAccelerationStructure(uint32_t descriptorIndex,
                                  const RenderAccelerationStructure* accelerationStructure) override;

private:
    bool prepareWrite(uint32_t descriptorIndex, VkWriteDescriptorSet& write) const;
};

// The descriptors a set with this description takes from its pool, by Vulkan type.
std::map<VkDescriptorType, uint32_t> descriptorCountsFor(const RenderDescriptorSetDesc& desc);
// Element count of the boundless last range, never less than 1.
uint32_t boundlessVariableCount(const RenderDescriptorSetDesc& desc);

// A pool for exactly one set; the caller owns it.
VkDescriptorPool createDescriptorPool(VulkanDevice* device,
                                      const std::map<VkDescriptorType, VkDescriptorPoolSize>& poolSizes,
                                      bool updateAfterBind);

}  // namespace rhi
