#pragma once

#include "render-interface/vulkan/vulkan_headers.h"

#include <cstdint>
#include <vector>

namespace rhi {

struct VulkanDevice;

// A colour attachment loaded and stored in the colour-attachment layout.
VkAttachmentDescription colorAttachmentDescription(VkFormat format, VkSampleCountFlagBits sampleCount);

// A depth-stencil attachment kept in layout; loaded and stored unless neitherLoadNorStore.
VkAttachmentDescription depthAttachmentDescription(VkFormat format, VkSampleCountFlagBits sampleCount,
                                                   VkImageLayout layout, bool neitherLoadNorStore);

// A one-subpass render pass over attachments: the colour attachments first, then the depth
// attachment when hasDepth, each used in its own initial layout. The caller owns the result,
// which is empty (after a printed line) when Vulkan refuses.
VkRenderPass createRenderPass(VulkanDevice* device, const std::vector<VkAttachmentDescription>& attachments,
                              bool hasDepth);

// A render pass that loads and stores every attachment and keeps each in its attachment
// layout, so it is compatible with any framebuffer of the same formats and sample count.
// depthFormat VK_FORMAT_UNDEFINED means no depth attachment.
VkRenderPass createRenderPass(VulkanDevice* device, const VkFormat* colorFormats, uint32_t colorFormatCount,
                              VkFormat depthFormat, VkSampleCountFlagBits sampleCount);

}  // namespace rhi
