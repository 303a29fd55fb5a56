/*
 * Declares a memory pool that places buffers and textures in its own blocks; it keeps a plain
 * pointer to the device, which must outlive it.
 */
#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_memory_allocator.h"

namespace rhi {

struct VulkanDevice;

struct VulkanPool : RenderPool {
    VulkanMemoryPool* vk = nullptr;
    VulkanDevice* device = nullptr;

    VulkanPool(VulkanDevice* device, const RenderPoolDesc& desc);
    ~VulkanPool() override;
    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;
};

}  // namespace rhi
