#pragma once

#include "render-interface/render_interface.h"
#include "render-interface/vulkan/vulkan_headers.h"

namespace rhi {

struct VulkanDevice;

// Ray tracing is not enabled by this back end, so an acceleration structure never gets a
// native handle; the object exists so that callers see the usual empty-handle failure.
struct VulkanAccelerationStructure : RenderAccelerationStructure {
    VkAccelerationStructureKHR vk = VK_NULL_HANDLE;
    VulkanDevice* device = nullptr;
    RenderAccelerationStructureType type = RenderAccelerationStructureType::UNKNOWN;

    VulkanAccelerationStructure(VulkanDevice* device, const RenderAccelerationStructureDesc& desc);
};

}  // namespace rhi
