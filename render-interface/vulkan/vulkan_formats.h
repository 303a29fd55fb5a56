#pragma once

// Conversions from the render interface's enumerations to Vulkan's. A value outside an
// enumeration converts to the Vulkan enumeration's _MAX_ENUM value (formats: UNDEFINED,
// swizzles: IDENTITY, layouts: UNDEFINED), so descriptions must carry real members.

#include "render-interface/render_types.h"
#include "render-interface/vulkan/vulkan_headers.h"

namespace rhi {

VkFormat toVk(RenderFormat format);
VkImageType toVk(RenderTextureDimension dimension);
VkImageTiling toVk(RenderTextureArrangement arrangement);
VkFilter toVk(RenderFilter filter);
VkSamplerMipmapMode toVk(RenderMipmapMode mode);
VkSamplerAddressMode toVk(RenderTextureAddressMode mode);
VkCompareOp toVk(RenderComparisonFunction function);
VkBorderColor toVk(RenderBorderColor color);
VkComponentSwizzle toVk(RenderSwizzle swizzle);
VkImageLayout toVk(RenderTextureLayout layout);
VkDescriptorType toVk(RenderDescriptorRangeType type);
VkBlendFactor toVk(RenderBlend blend);
VkBlendOp toVk(RenderBlendOperation operation);
VkLogicOp toVk(RenderLogicOperation operation);
VkPrimitiveTopology toVk(RenderPrimitiveTopology topology);
VkCullModeFlags toVk(RenderCullMode mode);
VkStencilOp toVk(RenderStencilOp op);
VkVertexInputRate toVk(RenderInputSlotClassification classification);

VkShaderStageFlags toVkShaderStages(RenderShaderStageFlags stages);
VkIndexType toVkIndexType(RenderFormat format);

// Row and height alignment, in texels, of a format in buffer copies: 4 for the
// block-compressed formats, 1 otherwise.
uint32_t formatBlockWidth(RenderFormat format);

bool isDepthFormat(RenderFormat format);

}  // namespace rhi
