#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_headers.h"
#include "render-interface/vulkan/vulkan_memory_allocator.h"

namespace rhi {

struct VulkanDevice;
struct VulkanPool;

// The longest mip chain there is: a 32-bit size halves to 1 by level 31. A texture asking for
// more levels, and a view or copy at a level past the chain, are refused.
constexpr uint32_t MaxMipLevels = 32;

struct VulkanTexture : RenderTexture {
    VkImage vk = VK_NULL_HANDLE;
    VkImageView imageView = VK_NULL_HANDLE;
    VkFormat imageFormat = VK_FORMAT_UNDEFINED;
    VkImageSubresourceRange imageSubresourceRange = {};
    VulkanDevice* device = nullptr;
    VulkanPool* pool = nullptr;
    VulkanAllocation* allocation = nullptr;
    RenderTextureLayout textureLayout = RenderTextureLayout::UNKNOWN;
    RenderBarrierStages barrierStages = RenderBarrierStage::NONE;
    bool ownership = false;
    RenderTextureDesc desc;

    // A texture with memory of its own, from the device or from a pool.
    VulkanTexture(VulkanDevice* device, VulkanPool* pool, const RenderTextureDesc& desc);
    // A texture over an image someone else owns (a swap-chain image).
    VulkanTexture(VulkanDevice* device, const RenderTextureDesc& desc, VkImage image);
    VulkanTexture() = default;
    ~VulkanTexture() override;
    VulkanTexture(const VulkanTexture&) = delete;
    VulkanTexture& operator=(const VulkanTexture&) = delete;

    std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc& desc) override;
    void setName(const std::string& name) override;

    void createDefaultView(VkFormat viewFormat);
    void destroyDefaultView();
    // DEPTH for depth targets (with STENCIL when the format has it), COLOR otherwise.
    VkImageAspectFlags barrierAspect() const;
    // The size at a mip level, never below 1 (also past the longest chain).
    uint32_t mipWidth(uint32_t level) const;
    uint32_t mipHeight(uint32_t level) const;
    uint32_t mipDepth(uint32_t level) const;
};

struct VulkanTextureView : RenderTextureView {
    VkImageView vk = VK_NULL_HANDLE;
    VulkanTexture* texture = nullptr;
    RenderFormat format = RenderFormat::UNKNOWN;
    RenderTextureViewDimension dimension = RenderTextureViewDimension::UNKNOWN;
    uint32_t mipLevels = 0;
    uint32_t mipSlice = 0;
    uint32_t arraySize = 0;
    uint32_t arrayIndex = 0;

    VulkanTextureView(VulkanTexture* texture, const RenderTextureViewDesc& desc);
    ~VulkanTextureView() override;
};

// The view type a texture view gets for its dimension and the layers it covers.
VkImageViewType viewTypeFor(RenderTextureViewDimension dimension, uint32_t layers);
// The type of a texture's own view for its dimension and array size.
VkImageViewType defaultViewTypeFor(RenderTextureDimension dimension, uint32_t arraySize);

}  // namespace rhi
