/*
 * Declares a sampler that owns its Vulkan handle and borrows the device, which must outlive it.
 */
#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_headers.h"

namespace rhi {

struct VulkanDevice;

struct VulkanSampler : RenderSampler {
    VkSampler vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;

    VulkanSampler(VulkanDevice* device, const RenderSamplerDesc& desc);
    ~VulkanSampler() override;
};

}  // namespace rhi
