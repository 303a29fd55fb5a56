#pragma once

#include "render-interface/vulkan/vulkan_headers.h"

namespace rhi {

// Prints "<call> failed with error code 0x<result>." to standard error, the one line every
// failed Vulkan call of the back end leaves.
void reportVulkanFailure(const char *call, VkResult result);

} // namespace rhi
