// The tables that turn the render interface's enumerations into Vulkan values. Every
// Vulkan Part of the back end converts through here, so one table holds each mapping.

#include "render-interface/vulkan/vulkan_formats.h"

#include <array>
#include <cstdint>
#include <utility>

namespace rhi {

namespace {

// Indexed by the rhi value; values past the table give the fallback.
template <typename To, typename From, size_t N>
To lookup(const std::array<To, N>& table, From value, To fallback) {
    // Only the upper bound needs a test, as the index is unsigned: with 11 entries, 10 reads the
    // last one and 11 gives the fallback.
    const auto index = static_cast<size_t>(value);
    return index < N ? table[index] : fallback;
}

// A table whose index 0 is the unset value, converted to the invalid _MAX_ENUM value.
template <typename To, typename From, size_t N>
To lookupFromOne(const std::array<To, N>& table, From value, To invalid) {
    // Shifts by one: with 5 entries, value 1 reads table[0], 5 reads table[4], and both 0 and 6
    // give the invalid value. The test for 1 or more also keeps 0 - 1 from wrapping round to a
    // huge index.
    const auto index = static_cast<size_t>(value);
    return (index >= 1 && index <= N) ? table[index - 1] : invalid;
}

// The position is the key, so rows must follow the order of RenderFormat exactly; a row put in the
// wrong place shifts all those after it. Too many rows don't compile, but missing ones at the end
// are silently zero, which is VK_FORMAT_UNDEFINED. Neighbouring rows often repeat a Vulkan format,
// so the mapping can't be reversed.
constexpr std::array<VkFormat, RenderFormatCount> Formats = {
    VK_FORMAT_UNDEFINED,
    VK_FORMAT_R32G32B32A32_SFLOAT,
    VK_FORMAT_R32G32B32A32_SFLOAT,
    VK_FORMAT_R32G32B32A32_UINT,
    VK_FORMAT_R32G32B32A32_SINT,
    VK_FORMAT_R32G32B32_SFLOAT,
    VK_FORMAT_R32G32B32_SFLOAT,
    VK_FORMAT_R32G32B32_UINT,
    VK_FORMAT_R32G32B32_SINT,
    VK_FORMAT_R16G16B16A16_SFLOAT,
    VK_FORMAT_R16G16B16A16_SFLOAT,
    VK_FORMAT_R16G16B16A16_UNORM,
    VK_FORMAT_R16G16B16A16_UINT,
    VK_FORMAT_R16G16B16A16_SNORM,
    VK_FORMAT_R16G16B16A16_SINT,
    VK_FORMAT_R32G32_SFLOAT,
    VK_FORMAT_R32G32_SFLOAT,
    VK_FORMAT_R32G32_UINT,
    VK_FORMAT_R32G32_SINT,
    VK_FORMAT_R8G8B8A8_UNORM,
    VK_FORMAT_R8G8B8A8_UNORM,
    VK_FORMAT_R8G8B8A8_UINT,
    VK_FORMAT_R8G8B8A8_SNORM,
    VK_FORMAT_R8G8B8A8_SINT,
    VK_FORMAT_B8G8R8A8_UNORM,
    VK_FORMAT_R16G16_SFLOAT,
    VK_FORMAT_R16G16_SFLOAT,
    VK_FORMAT_R16G16_UNORM,
    VK_FORMAT_R16G16_UINT,
    VK_FORMAT_R16G16_SNORM,
    VK_FORMAT_R16G16_SINT,
    VK_FORMAT_R32_SFLOAT,
    VK_FORMAT_D32_SFLOAT,
    VK_FORMAT_D32_SFLOAT_S8_UINT,
    VK_FORMAT_R32_SFLOAT,
    VK_FORMAT_R32_UINT,
    VK_FORMAT_R32_SINT,
    VK_FORMAT_R8G8_UNORM,
    VK_FORMAT_R8G8_UNORM,
    VK_FORMAT_R8G8_UINT,
    VK_FORMAT_R8G8_SNORM,
    VK_FORMAT_R8G8_SINT,
    VK_FORMAT_R16_SFLOAT,
    VK_FORMAT_R16_SFLOAT,
    VK_FORMAT_D16_UNORM,
    VK_FORMAT_R16_UNORM,
    VK_FORMAT_R16_UINT,
    VK_FORMAT_R16_SNORM,
    VK_FORMAT_R16_SINT,
    VK_FORMAT_R8_UNORM,
    VK_FORMAT_R8_UNORM,
    VK_FORMAT_R8_UINT,
    VK_FORMAT_R8_SNORM,
    VK_FORMAT_R8_SINT,
    VK_FORMAT_BC1_RGBA_UNORM_BLOCK,
    VK_FORMAT_BC1_RGBA_UNORM_BLOCK,
    VK_FORMAT_BC1_RGBA_SRGB_BLOCK,
    VK_FORMAT_BC2_UNORM_BLOCK,
    VK_FORMAT_BC2_UNORM_BLOCK,
    VK_FORMAT_BC2_SRGB_BLOCK,
    VK_FORMAT_BC3_UNORM_BLOCK,
    VK_FORMAT_BC3_UNORM_BLOCK,
    VK_FORMAT_BC3_SRGB_BLOCK,
    VK_FORMAT_BC4_UNORM_BLOCK,
    VK_FORMAT_BC4_UNORM_BLOCK,
    VK_FORMAT_BC4_SNORM_BLOCK,
    VK_FORMAT_BC5_UNORM_BLOCK,
    VK_FORMAT_BC5_UNORM_BLOCK,
    VK_FORMAT_BC5_SNORM_BLOCK,
    VK_FORMAT_BC6H_UFLOAT_BLOCK,
    VK_FORMAT_BC6H_UFLOAT_BLOCK,
    VK_FORMAT_BC6H_SFLOAT_BLOCK,
    VK_FORMAT_BC7_UNORM_BLOCK,
    VK_FORMAT_BC7_UNORM_BLOCK,
    VK_FORMAT_BC7_SRGB_BLOCK,
};

// Indexed from 0. Values 6 and 8 both become TRANSFER_SRC and 7 and 9 both TRANSFER_DST, so
// distinct rhi layouts can be the same layout to Vulkan.
constexpr std::array<VkImageLayout, 11> Layouts = {
    VK_IMAGE_LAYOUT_UNDEFINED,
    VK_IMAGE_LAYOUT_GENERAL,
    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
    VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
    VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
    VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL,
    VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
    VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
    VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
};

// Counted from 1. Values 7 to 10 all become plain storage buffers, so Vulkan sees no difference
// between those four kinds of range.
constexpr std::array<VkDescriptorType, 11> DescriptorTypes = {
    VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
    VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER,
    VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER,
    VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE,
    VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,
    VK_DESCRIPTOR_TYPE_SAMPLER,
    VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
    VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
    VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
    VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
    VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR,
};

// Counted from 1, and in a different order from Vulkan's, so a cast can't replace it: value 5 is
// SRC_ALPHA here, whereas 5 - 1 = 4 is DST_COLOR in Vulkan. The last four, values 14 to 17, read a
// second colour output and need the device's dualSrcBlend feature.
constexpr std::array<VkBlendFactor, 17> BlendFactors = {
    VK_BLEND_FACTOR_ZERO,
    VK_BLEND_FACTOR_ONE,
    VK_BLEND_FACTOR_SRC_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR,
    VK_BLEND_FACTOR_SRC_ALPHA,
    VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA,
    VK_BLEND_FACTOR_DST_ALPHA,
    VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA,
    VK_BLEND_FACTOR_DST_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR,
    VK_BLEND_FACTOR_SRC_ALPHA_SATURATE,
    VK_BLEND_FACTOR_CONSTANT_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR,
    VK_BLEND_FACTOR_SRC1_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_SRC1_COLOR,
    VK_BLEND_FACTOR_SRC1_ALPHA,
    VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA,
};

constexpr std::array<VkBlendOp, 5> BlendOps = {
    VK_BLEND_OP_ADD, VK_BLEND_OP_SUBTRACT, VK_BLEND_OP_REVERSE_SUBTRACT, VK_BLEND_OP_MIN, VK_BLEND_OP_MAX,
};

// Also not in Vulkan's order: value 2 is SET, which is 15 in Vulkan.
constexpr std::array<VkLogicOp, 16> LogicOps = {
    VK_LOGIC_OP_CLEAR,       VK_LOGIC_OP_SET,          VK_LOGIC_OP_COPY,       VK_LOGIC_OP_COPY_INVERTED,
    VK_LOGIC_OP_NO_OP,       VK_LOGIC_OP_INVERT,       VK_LOGIC_OP_AND,        VK_LOGIC_OP_NAND,
    VK_LOGIC_OP_OR,          VK_LOGIC_OP_NOR,          VK_LOGIC_OP_XOR,        VK_LOGIC_OP_EQUIVALENT,
    VK_LOGIC_OP_AND_REVERSE, VK_LOGIC_OP_AND_INVERTED, VK_LOGIC_OP_OR_REVERSE, VK_LOGIC_OP_OR_INVERTED,
};

// Covers the plain lists, strips and fan only; the adjacency and patch topologies have no rhi
// value here.
constexpr std::array<VkPrimitiveTopology, 6> Topologies = {
    VK_PRIMITIVE_TOPOLOGY_POINT_LIST,    VK_PRIMITIVE_TOPOLOGY_LINE_LIST,      VK_PRIMITIVE_TOPOLOGY_LINE_STRIP,
    VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP, VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN,
};

// The last mode, value 5, is usable only where the device supports mirror clamping, which the
// device reports as the mirrorClampToEdge capability.
constexpr std::array<VkSamplerAddressMode, 5> AddressModes = {
    VK_SAMPLER_ADDRESS_MODE_REPEAT,
    VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT,
    VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE,
    VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER,
    VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE,
};

// Pairs of single bits rather than an indexed table, since the input is a mask that can hold
// several stages. A stage without a row here would be dropped from the converted mask.
constexpr std::array<std::pair<uint32_t, VkShaderStageFlagBits>, 9> ShaderStages = {{
    {RenderShaderStageFlag::VERTEX, VK_SHADER_STAGE_VERTEX_BIT},
    {RenderShaderStageFlag::GEOMETRY, VK_SHADER_STAGE_GEOMETRY_BIT},
    {RenderShaderStageFlag::PIXEL, VK_SHADER_STAGE_FRAGMENT_BIT},
    {RenderShaderStageFlag::COMPUTE, VK_SHADER_STAGE_COMPUTE_BIT},
    {RenderShaderStageFlag::RAYGEN, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
    {RenderShaderStageFlag::ANY_HIT, VK_SHADER_STAGE_ANY_HIT_BIT_KHR},
    {RenderShaderStageFlag::CLOSEST_HIT, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
    {RenderShaderStageFlag::MISS, VK_SHADER_STAGE_MISS_BIT_KHR},
    {RenderShaderStageFlag::CALLABLE, VK_SHADER_STAGE_CALLABLE_BIT_KHR},
}};

}  // namespace

// An out-of-range value and the unset format both end as VK_FORMAT_UNDEFINED, so a caller can't
// tell them apart.
VkFormat toVk(RenderFormat format) { return lookup(Formats, format, VK_FORMAT_UNDEFINED); }

// Value 1 is 1D and 3 is 3D. Zero gives the _MAX_ENUM value, which Vulkan doesn't accept, so an
// unset dimension must not reach image creation.
VkImageType toVk(RenderTextureDimension dimension) {
    constexpr std::array<VkImageType, 3> types = {VK_IMAGE_TYPE_1D, VK_IMAGE_TYPE_2D, VK_IMAGE_TYPE_3D};
    return lookupFromOne(types, dimension, VK_IMAGE_TYPE_MAX_ENUM);
}

// Starts at 0, unlike most enumerations here: a zero arrangement is a valid request for optimal
// tiling, not an unset one.
VkImageTiling toVk(RenderTextureArrangement arrangement) {
    constexpr std::array<VkImageTiling, 2> tilings = {VK_IMAGE_TILING_OPTIMAL, VK_IMAGE_TILING_LINEAR};
    return lookup(tilings, arrangement, VK_IMAGE_TILING_MAX_ENUM);
}

VkFilter toVk(RenderFilter filter) {
    constexpr std::array<VkFilter, 2> filters = {VK_FILTER_NEAREST, VK_FILTER_LINEAR};
    return lookupFromOne(filters, filter, VK_FILTER_MAX_ENUM);
}

VkSamplerMipmapMode toVk(RenderMipmapMode mode) {
    constexpr std::array<VkSamplerMipmapMode, 2> modes = {VK_SAMPLER_MIPMAP_MODE_NEAREST,
                                                          VK_SAMPLER_MIPMAP_MODE_LINEAR};
    return lookupFromOne(modes, mode, VK_SAMPLER_MIPMAP_MODE_MAX_ENUM);
}

VkSamplerAddressMode toVk(RenderTextureAddressMode mode) {
    return lookupFromOne(AddressModes, mode, VK_SAMPLER_ADDRESS_MODE_MAX_ENUM);
}

// Needs no table because the rhi values follow Vulkan's order one higher: 1 becomes NEVER (0) and
// 8 becomes ALWAYS (7). Reordering the rhi enumeration would silently change the comparisons.
VkCompareOp toVk(RenderComparisonFunction function) {
    const auto value = static_cast<uint32_t>(function);
    return (value >= 1 && value <= 8) ? static_cast<VkCompareOp>(value - 1) : VK_COMPARE_OP_MAX_ENUM;
}

VkBorderColor toVk(RenderBorderColor color) {
    constexpr std::array<VkBorderColor, 3> colors = {VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK,
                                                     VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK,
                                                     VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE};
    return lookupFromOne(colors, color, VK_BORDER_COLOR_MAX_ENUM);
}

// The numbers match Vulkan's without a shift, from 0 for IDENTITY to 6 for A. Anything above 6
// falls back to IDENTITY, which leaves the channel as it is, instead of an invalid value.
VkComponentSwizzle toVk(RenderSwizzle swizzle) {
    const auto value = static_cast<uint32_t>(swizzle);
    return value <= 6 ? static_cast<VkComponentSwizzle>(value) : VK_COMPONENT_SWIZZLE_IDENTITY;
}

// An unknown value becomes UNDEFINED, and as the old layout of a barrier that allows the driver to
// discard the image's contents.
VkImageLayout toVk(RenderTextureLayout layout) { return lookup(Layouts, layout, VK_IMAGE_LAYOUT_UNDEFINED); }

VkDescriptorType toVk(RenderDescriptorRangeType type) {
    return lookupFromOne(DescriptorTypes, type, VK_DESCRIPTOR_TYPE_MAX_ENUM);
}

VkBlendFactor toVk(RenderBlend blend) { return lookupFromOne(BlendFactors, blend, VK_BLEND_FACTOR_MAX_ENUM); }

VkBlendOp toVk(RenderBlendOperation operation) { return lookupFromOne(BlendOps, operation, VK_BLEND_OP_MAX_ENUM); }

VkLogicOp toVk(RenderLogicOperation operation) { return lookupFromOne(LogicOps, operation, VK_LOGIC_OP_MAX_ENUM); }

VkPrimitiveTopology toVk(RenderPrimitiveTopology topology) {
    return lookupFromOne(Topologies, topology, VK_PRIMITIVE_TOPOLOGY_MAX_ENUM);
}

// VkCullModeFlags is a plain integer type, so the enum constant is cast to it; otherwise the
// template would deduce two different types for its result.
VkCullModeFlags toVk(RenderCullMode mode) {
    constexpr std::array<VkCullModeFlags, 3> modes = {VK_CULL_MODE_NONE, VK_CULL_MODE_FRONT_BIT, VK_CULL_MODE_BACK_BIT};
    return lookupFromOne(modes, mode, static_cast<VkCullModeFlags>(VK_CULL_MODE_FLAG_BITS_MAX_ENUM));
}

// Same one-step shift as the comparison functions: 1 becomes KEEP (0) and 8 becomes
// DECREMENT_AND_WRAP (7).
VkStencilOp toVk(RenderStencilOp op) {
    const auto value = static_cast<uint32_t>(op);
    return (value >= 1 && value <= 8) ? static_cast<VkStencilOp>(value - 1) : VK_STENCIL_OP_MAX_ENUM;
}

VkVertexInputRate toVk(RenderInputSlotClassification classification) {
    constexpr std::array<VkVertexInputRate, 2> rates = {VK_VERTEX_INPUT_RATE_VERTEX, VK_VERTEX_INPUT_RATE_INSTANCE};
    return lookupFromOne(rates, classification, VK_VERTEX_INPUT_RATE_MAX_ENUM);
}

// Builds the mask bit by bit, because the two sides number their stages independently. VERTEX with
// PIXEL gives 0x1 | 0x10 = 0x11. An empty mask gives 0, and bits without a row are ignored.
VkShaderStageFlags toVkShaderStages(RenderShaderStageFlags stages) {
    VkShaderStageFlags flags = 0;
    for (const auto& [rhiBit, vkBit] : ShaderStages) {
        if (stages & rhiBit) {
            flags |= vkBit;
        }
    }
    return flags;
}

// Index buffers hold unsigned integers, so even a signed format of the same width gives the
// invalid value. A caller has to rule that out before it binds the buffer.
VkIndexType toVkIndexType(RenderFormat format) {
    switch (format) {
        case RenderFormat::R32_UINT:
            return VK_INDEX_TYPE_UINT32;
        case RenderFormat::R16_UINT:
            return VK_INDEX_TYPE_UINT16;
        case RenderFormat::R8_UINT:
            return VK_INDEX_TYPE_UINT8_EXT;
        default:
            return VK_INDEX_TYPE_MAX_ENUM;
    }
}

// Texels along one side of a block, 4 for block-compressed formats. Sizes counted in blocks must
// round up: 10 texels need (10 + 3) / 4 = 3 blocks.
uint32_t formatBlockWidth(RenderFormat format) { return formatIsBlockCompressed(format) ? 4 : 1; }

// An explicit list, so a new depth format has to be added here as well as to the format table;
// until then VulkanDevice::getSampleCountsSupported would answer with the colour limits.
bool isDepthFormat(RenderFormat format) {
    return format == RenderFormat::D32_FLOAT || format == RenderFormat::D32_FLOAT_S8_UINT ||
           format == RenderFormat::D16_UNORM;
}

}  // namespace rhi
