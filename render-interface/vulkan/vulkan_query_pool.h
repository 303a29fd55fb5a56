/*
 * Declares a timestamp query pool whose results are a host-side copy: queryResults refreshes it,
 * and getResults and getCount only read it without asking Vulkan.
 */
#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_headers.h"

#include <vector>

namespace rhi {

struct VulkanDevice;

struct VulkanQueryPool : RenderQueryPool {
    VulkanDevice* device = nullptr;
    std::vector<uint64_t> results;
    VkQueryPool vk = VK_NULL_HANDLE;

    VulkanQueryPool(VulkanDevice* device, uint32_t queryCount);
    ~VulkanQueryPool() override;
    void queryResults() override;
    const uint64_t* getResults() const override;
    uint32_t getCount() const override;
};

}  // namespace rhi
