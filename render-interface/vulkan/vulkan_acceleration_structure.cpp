// Acceleration structures need the ray-tracing extensions, which the device does not
// enable (the renderer builds none); creation reports the missing feature.

#include "render-interface/vulkan/vulkan_acceleration_structure.h"

#include "render-interface/vulkan/vulkan_failure.h"

namespace rhi {

VulkanAccelerationStructure::VulkanAccelerationStructure(VulkanDevice* device,
                                                         const RenderAccelerationStructureDesc& desc)
    : device(device), type(desc.type) {
    reportVulkanFailure("vkCreateAccelerationStructureKHR", VK_ERROR_FEATURE_NOT_PRESENT);
}

}  // namespace rhi
