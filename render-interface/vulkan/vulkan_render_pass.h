#pragma once

#include "render-interface/vulkan/vulkan_headers.h"

#include <cstdint>

namespace rhi {

struct VulkanDevice;

// A one-subpass render pass that loads and stores every attachment and keeps each in its
// attachment layout, so it is compatible with any framebuffer of the same formats and
// sample count. depthFormat VK_FORMAT_UNDEFINED means no depth attachment. The caller owns
// the result, which is empty (after a printed line) when Vulkan refuses.
VkRenderPass createRenderPass(VulkanDevice *device, const VkFormat *colorFormats, uint32_t colorFormatCount,
                              VkFormat depthFormat, VkSampleCountFlagBits sampleCount);

} // namespace rhi
