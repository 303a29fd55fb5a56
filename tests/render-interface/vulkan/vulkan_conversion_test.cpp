// The pure rules of the Vulkan back end: enumeration and format conversions, buffer usages,
// view types, timestamp scaling, the swap chain's image count and copy footprints.

#include "render-interface/vulkan/swap_chain_image_count.h"
#include "render-interface/vulkan/timestamp_conversion.h"
#include "render-interface/vulkan/vulkan_buffer.h"
#include "render-interface/vulkan/vulkan_command_list.h"
#include "render-interface/vulkan/vulkan_formats.h"
#include "render-interface/vulkan/vulkan_pipeline.h"
#include "render-interface/vulkan/vulkan_texture.h"

#include <gtest/gtest.h>

#include <string>

namespace rhi {
namespace {

// Typeless formats need a concrete Vulkan format. Those with 16-bit or 32-bit channels become
// SFLOAT, those with 8-bit channels UNORM, BC1 UNORM and BC6H its unsigned float variant. Numbers
// outside the enumeration give VK_FORMAT_UNDEFINED, the same as UNKNOWN.
TEST(VulkanFormats, EveryRenderFormatConvertsToItsSibling) {
    const std::pair<RenderFormat, VkFormat> cases[] = {
        {RenderFormat::UNKNOWN, VK_FORMAT_UNDEFINED},
        {RenderFormat::R32G32B32A32_TYPELESS, VK_FORMAT_R32G32B32A32_SFLOAT},
        {RenderFormat::R32G32B32A32_SINT, VK_FORMAT_R32G32B32A32_SINT},
        {RenderFormat::R32G32B32_TYPELESS, VK_FORMAT_R32G32B32_SFLOAT},
        {RenderFormat::R16G16B16A16_TYPELESS, VK_FORMAT_R16G16B16A16_SFLOAT},
        {RenderFormat::R16G16B16A16_UNORM, VK_FORMAT_R16G16B16A16_UNORM},
        {RenderFormat::R16G16B16A16_SINT, VK_FORMAT_R16G16B16A16_SINT},
        {RenderFormat::R32G32_TYPELESS, VK_FORMAT_R32G32_SFLOAT},
        {RenderFormat::R32G32_UINT, VK_FORMAT_R32G32_UINT},
        {RenderFormat::R32G32_SINT, VK_FORMAT_R32G32_SINT},
        {RenderFormat::R8G8B8A8_TYPELESS, VK_FORMAT_R8G8B8A8_UNORM},
        {RenderFormat::R8G8B8A8_SINT, VK_FORMAT_R8G8B8A8_SINT},
        {RenderFormat::B8G8R8A8_UNORM, VK_FORMAT_B8G8R8A8_UNORM},
        {RenderFormat::R16G16_TYPELESS, VK_FORMAT_R16G16_SFLOAT},
        {RenderFormat::R16G16_SINT, VK_FORMAT_R16G16_SINT},
        {RenderFormat::R32_TYPELESS, VK_FORMAT_R32_SFLOAT},
        {RenderFormat::D32_FLOAT, VK_FORMAT_D32_SFLOAT},
        {RenderFormat::D32_FLOAT_S8_UINT, VK_FORMAT_D32_SFLOAT_S8_UINT},
        {RenderFormat::R32_SINT, VK_FORMAT_R32_SINT},
        {RenderFormat::R8G8_TYPELESS, VK_FORMAT_R8G8_UNORM},
        {RenderFormat::R8G8_SINT, VK_FORMAT_R8G8_SINT},
        {RenderFormat::R16_TYPELESS, VK_FORMAT_R16_SFLOAT},
        {RenderFormat::D16_UNORM, VK_FORMAT_D16_UNORM},
        {RenderFormat::R16_SINT, VK_FORMAT_R16_SINT},
        {RenderFormat::R8_TYPELESS, VK_FORMAT_R8_UNORM},
        {RenderFormat::R8_SINT, VK_FORMAT_R8_SINT},
        {RenderFormat::BC1_TYPELESS, VK_FORMAT_BC1_RGBA_UNORM_BLOCK},
        {RenderFormat::BC1_UNORM_SRGB, VK_FORMAT_BC1_RGBA_SRGB_BLOCK},
        {RenderFormat::BC4_SNORM, VK_FORMAT_BC4_SNORM_BLOCK},
        {RenderFormat::BC6H_TYPELESS, VK_FORMAT_BC6H_UFLOAT_BLOCK},
        {RenderFormat::BC6H_SF16, VK_FORMAT_BC6H_SFLOAT_BLOCK},
        {RenderFormat::BC7_UNORM_SRGB, VK_FORMAT_BC7_SRGB_BLOCK},
        {static_cast<RenderFormat>(75), VK_FORMAT_UNDEFINED},
        {static_cast<RenderFormat>(1000), VK_FORMAT_UNDEFINED},
    };
    // The number in the message identifies the row, as the enumeration has no printer here.
    for (const auto& [format, expected] : cases) {
        EXPECT_EQ(toVk(format), expected) << "format " << static_cast<uint32_t>(format);
    }
}

// Spot checks of the toVk overloads, mostly at the ends of an enumeration or where the names
// differ. Unset or out-of-range input gives MAX_ENUM for comparisons, blend factors and address
// modes, which Vulkan does not accept as a real value. Swizzles and layouts instead fall back to a
// value Vulkan defines.
TEST(VulkanFormats, EnumerationsMapInOrderAndUnsetValuesBecomeInvalid) {
    EXPECT_EQ(toVk(RenderComparisonFunction::NEVER), VK_COMPARE_OP_NEVER);
    EXPECT_EQ(toVk(RenderComparisonFunction::ALWAYS), VK_COMPARE_OP_ALWAYS);
    EXPECT_EQ(toVk(RenderComparisonFunction::UNKNOWN), VK_COMPARE_OP_MAX_ENUM);
    EXPECT_EQ(toVk(RenderStencilOp::DECREMENT_AND_WRAP), VK_STENCIL_OP_DECREMENT_AND_WRAP);
    EXPECT_EQ(toVk(RenderBlend::INV_SRC1_ALPHA), VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA);
    EXPECT_EQ(toVk(RenderBlend::SRC_ALPHA_SAT), VK_BLEND_FACTOR_SRC_ALPHA_SATURATE);
    EXPECT_EQ(toVk(static_cast<RenderBlend>(18)), VK_BLEND_FACTOR_MAX_ENUM);
    EXPECT_EQ(toVk(RenderLogicOperation::EQUIV), VK_LOGIC_OP_EQUIVALENT);
    EXPECT_EQ(toVk(RenderTextureAddressMode::MIRROR_ONCE), VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE);
    EXPECT_EQ(toVk(RenderTextureAddressMode::UNKNOWN), VK_SAMPLER_ADDRESS_MODE_MAX_ENUM);
    EXPECT_EQ(toVk(RenderBorderColor::OPAQUE_WHITE), VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE);
    EXPECT_EQ(toVk(RenderSwizzle::A), VK_COMPONENT_SWIZZLE_A);
    // Falls back to IDENTITY, so an unknown swizzle leaves its channel as it is.
    EXPECT_EQ(toVk(static_cast<RenderSwizzle>(9)), VK_COMPONENT_SWIZZLE_IDENTITY);
    EXPECT_EQ(toVk(RenderTextureArrangement::ROW_MAJOR), VK_IMAGE_TILING_LINEAR);
    EXPECT_EQ(toVk(RenderPrimitiveTopology::TRIANGLE_FAN), VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN);
    // Vulkan has no layouts of its own for resolves; vkCmdResolveImage works on the transfer
    // layouts, so resolve and copy share them.
    EXPECT_EQ(toVk(RenderTextureLayout::RESOLVE_SOURCE), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    EXPECT_EQ(toVk(RenderTextureLayout::RESOLVE_DEST), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    EXPECT_EQ(toVk(RenderTextureLayout::PRESENT), VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
    // As an old layout, UNDEFINED lets the driver discard the image's contents, so a layout that
    // lands here by mistake can lose data.
    EXPECT_EQ(toVk(static_cast<RenderTextureLayout>(11)), VK_IMAGE_LAYOUT_UNDEFINED);
    // A byte address buffer has no format, so it binds as a plain storage buffer. A formatted
    // buffer, on the next line, needs a texel buffer descriptor.
    EXPECT_EQ(toVk(RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER), VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    EXPECT_EQ(toVk(RenderDescriptorRangeType::FORMATTED_BUFFER), VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER);
    EXPECT_EQ(toVkIndexType(RenderFormat::R16_UINT), VK_INDEX_TYPE_UINT16);
}

TEST(VulkanFormats, ShaderStageBitsPassOnlyKnownStages) {
    EXPECT_EQ(toVkShaderStages(RenderShaderStageFlag::VERTEX | RenderShaderStageFlag::PIXEL),
              VkShaderStageFlags(VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT));
    EXPECT_EQ(toVkShaderStages(RenderShaderStageFlag::CALLABLE), VkShaderStageFlags(VK_SHADER_STAGE_CALLABLE_BIT_KHR));
    // Bits without a matching stage are dropped rather than passed through, so a mask made up of
    // nothing else becomes 0.
    EXPECT_EQ(toVkShaderStages(0x100 | 0x400), 0u);
}

// Each flag adds its usages to the result, and some depend on a second flag: STORAGE adds the
// storage texel usage when FORMATTED is set too. UNORDERED_ACCESS by itself adds nothing, so a
// buffer written by shaders needs STORAGE as well.
TEST(VulkanBufferUsage, FlagsBecomeUsages) {
    struct Case {
        std::string name;
        RenderBufferFlags flags;
        // Whether the device offers buffer addresses. It is a condition and not a request:
        // CONSTANT gets the address usage from it, VERTEX does not.
        bool deviceAddress;
        VkBufferUsageFlags expected;
    };
    const Case cases[] = {
        {"vertex and index", RenderBufferFlag::VERTEX | RenderBufferFlag::INDEX, false,
         VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT},
        {"formatted alone reads texels", RenderBufferFlag::FORMATTED, false, VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT},
        {"formatted storage also writes texels", RenderBufferFlag::FORMATTED | RenderBufferFlag::STORAGE, false,
         VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT |
             VK_BUFFER_USAGE_STORAGE_BUFFER_BIT},
        {"unordered access alone gives no shader usage", RenderBufferFlag::UNORDERED_ACCESS, false, 0},
        {"scratch is storage", RenderBufferFlag::ACCELERATION_STRUCTURE_SCRATCH, false,
         VK_BUFFER_USAGE_STORAGE_BUFFER_BIT},
        {"constant buffers get an address when the device has them", RenderBufferFlag::CONSTANT, true,
         VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT},
        {"vertex buffers never get an address", RenderBufferFlag::VERTEX, true, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bufferUsageForFlags(c.flags, c.deviceAddress), c.expected) << c.name;
    }
}

// The layer count decides between a plain view and an array view. The default view is derived from
// the texture's dimension, the other from a requested view dimension, and just the latter can ask
// for a cube.
TEST(VulkanTextureViews, ViewTypesFollowDimensionAndLayers) {
    // Six layers do not make a cube by default; they stay a 2D array until a view asks for
    // TEXTURE_CUBE.
    EXPECT_EQ(defaultViewTypeFor(RenderTextureDimension::TEXTURE_2D, 6), VK_IMAGE_VIEW_TYPE_2D_ARRAY);
    EXPECT_EQ(defaultViewTypeFor(RenderTextureDimension::TEXTURE_1D, 1), VK_IMAGE_VIEW_TYPE_1D);
    EXPECT_EQ(defaultViewTypeFor(RenderTextureDimension::TEXTURE_3D, 1), VK_IMAGE_VIEW_TYPE_3D);
    EXPECT_EQ(viewTypeFor(RenderTextureViewDimension::TEXTURE_CUBE, 6), VK_IMAGE_VIEW_TYPE_CUBE);
    // Cube layers are counted in faces: 12 layers are two cubes and need the array type, while 6
    // are a single cube.
    EXPECT_EQ(viewTypeFor(RenderTextureViewDimension::TEXTURE_CUBE, 12), VK_IMAGE_VIEW_TYPE_CUBE_ARRAY);
    EXPECT_EQ(viewTypeFor(RenderTextureViewDimension::TEXTURE_2D, 1), VK_IMAGE_VIEW_TYPE_2D);
    EXPECT_EQ(viewTypeFor(RenderTextureViewDimension::TEXTURE_2D, 2), VK_IMAGE_VIEW_TYPE_2D_ARRAY);
    EXPECT_EQ(viewTypeFor(RenderTextureViewDimension::TEXTURE_1D, 2), VK_IMAGE_VIEW_TYPE_1D_ARRAY);
}

// The factor is the period in nanoseconds per tick times 65536, cut to an integer. Conversion
// multiplies the ticks by it and drops the low 16 bits. For 1.5 the factor is 98304, and 1000
// ticks give 98304000 / 65536 = 1500.
TEST(VulkanTimestamps, TicksBecomeNanosecondsThroughTheFixedPointFactor) {
    struct Case {
        float period;
        uint64_t ticks;
        uint64_t factor;
        uint64_t nanoseconds;
    };
    const Case cases[] = {
        {1.0f, 1000, 65536, 1000},
        {1.5f, 1000, 98304, 1500},
        {83.333f, 12, 5461311, 999},                          // truncated factor, truncated result
        {1.0f, 0xFFFFFFFFFFFFull, 65536, 0xFFFFFFFFFFFFull},  // needs the wide product
        {40.0f, 1ull << 60, 2621440, 0xFFFFFFFFFFFFFFFFull & ((1ull << 60) * 40)},
    };
    // In the third row 12 * 5461311 = 65535732, which is just below 1000 * 65536, so the result is
    // 999. In the last row the product exceeds 64 bits: 2^60 * 40 is 2.5 * 2^64, and its low 64
    // bits are 2^63. A multiplication in 64 bits would leave 0 there.
    for (const Case& c : cases) {
        EXPECT_EQ(timestampFactor(c.period), c.factor) << c.period;
        // Uses the expected factor rather than the computed one, so an error in timestampFactor
        // does not also fail this check.
        EXPECT_EQ(timestampTicksToNanoseconds(c.ticks, c.factor), c.nanoseconds) << c.period;
    }
}

// A request below the minimum is raised and one above the maximum is lowered: 2 in [3, 8] gives 3,
// and 8 in [2, 4] gives 4. A maximum of 0 must not be used as a bound directly, as it would lie
// below the minimum.
TEST(VulkanSwapChainImageCount, RequestIsClampedToTheSurfaceLimits) {
    struct Case {
        uint32_t requested, minimum, maximum, expected;
    };
    const Case cases[] = {
        {2, 3, 8, 3}, {8, 2, 4, 4}, {3, 2, 0, 2},  // no upper limit reported: the minimum is the upper bound
        {3, 2, 8, 3}, {0, 1, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clampSwapChainTextureCount(c.requested, c.minimum, c.maximum), c.expected)
            << c.requested << " in [" << c.minimum << ", " << c.maximum << "]";
    }
}

// Vulkan gives the buffer's row length and image height in texels, and for compressed formats both
// must be multiples of the block size. The footprint's values are therefore rounded up to whole
// blocks, while the copied extent keeps its real size.
TEST(VulkanCopies, FootprintRowsAreCountedInWholeBlocks) {
    const auto bc1 = RenderTextureCopyLocation::PlacedFootprint(nullptr, RenderFormat::BC1_UNORM, 6, 6, 1, 6, 512);
    const VkBufferImageCopy region = footprintCopyRegion(bc1, VK_IMAGE_ASPECT_COLOR_BIT, 2, 1, {4, 8, 0});
    EXPECT_EQ(region.bufferOffset, 512u);
    // 6 texels need two BC1 blocks of 4, hence 8. The same holds for the 6 rows on the next line.
    EXPECT_EQ(region.bufferRowLength, 8u);
    EXPECT_EQ(region.bufferImageHeight, 8u);
    EXPECT_EQ(region.imageSubresource.mipLevel, 2u);
    EXPECT_EQ(region.imageSubresource.baseArrayLayer, 1u);
    EXPECT_EQ(region.imageOffset.x, 4);
    // Not rounded to 8: the extent describes the texels of the image, and a mip's edge may cut
    // through a block.
    EXPECT_EQ(region.imageExtent.width, 6u);

    const auto rgba = RenderTextureCopyLocation::PlacedFootprint(nullptr, RenderFormat::R8G8B8A8_UNORM, 6, 5, 1, 64);
    // The row width of 64 is padding in the buffer and may exceed the copied width of 6.
    // Single-texel formats need no rounding, so the height stays 5.
    EXPECT_EQ(footprintCopyRegion(rgba, VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, {0, 0, 0}).bufferRowLength, 64u);
    EXPECT_EQ(footprintCopyRegion(rgba, VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, {0, 0, 0}).bufferImageHeight, 5u);
}

// The first bool admits the geometry stage. Vulkan forbids naming that stage in a barrier when the
// geometry shader feature is off, so the mask has to follow the device.
TEST(VulkanBarriers, StagesCoverWhatEachRhiStageMeans) {
    const VkPipelineStageFlags copy = barrierStagesToVk(RenderBarrierStage::COPY, false, false);
    // HOST is included with the transfer stage, so a copy barrier can also order access by the CPU
    // to mapped buffers.
    EXPECT_EQ(copy, VkPipelineStageFlags(VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_HOST_BIT));
    // Both bools are true here to show that they add no stage to an empty mask.
    EXPECT_EQ(barrierStagesToVk(RenderBarrierStage::NONE, true, true), 0u);
    EXPECT_TRUE(barrierStagesToVk(RenderBarrierStage::GRAPHICS, true, false) & VK_PIPELINE_STAGE_GEOMETRY_SHADER_BIT);
    EXPECT_FALSE(barrierStagesToVk(RenderBarrierStage::GRAPHICS, false, false) & VK_PIPELINE_STAGE_GEOMETRY_SHADER_BIT);
    // Equality rather than a bit test: with both bools false, COMPUTE must not bring in further
    // stages.
    EXPECT_EQ(barrierStagesToVk(RenderBarrierStage::COMPUTE, false, false),
              VkPipelineStageFlags(VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT));
}

// Covers three small rules of pipeline creation: the viewport count from the render targets and
// depth format, primitive restart for strip topologies but not for triangle lists, and the scaling
// of sample positions.
TEST(VulkanPipelines, ViewportCountRestartAndSampleLocations) {
    EXPECT_EQ(pipelineViewportCount(2, RenderFormat::UNKNOWN), 2u);
    // A depth-only pipeline has no colour target to count, yet still rasterises and needs one
    // viewport. With neither colour nor depth the count is 0.
    EXPECT_EQ(pipelineViewportCount(0, RenderFormat::D32_FLOAT), 1u);
    EXPECT_EQ(pipelineViewportCount(0, RenderFormat::UNKNOWN), 0u);
    EXPECT_TRUE(primitiveRestartFor(RenderPrimitiveTopology::TRIANGLE_STRIP));
    EXPECT_TRUE(primitiveRestartFor(RenderPrimitiveTopology::LINE_STRIP));
    EXPECT_FALSE(primitiveRestartFor(RenderPrimitiveTopology::TRIANGLE_LIST));
    EXPECT_FLOAT_EQ(sampleLocationCoordinate(-8, 0.0f, 0.9375f), 0.0f);
    EXPECT_FLOAT_EQ(sampleLocationCoordinate(7, 0.0f, 0.9375f), 0.9375f);
    // Positions run from -8 to 7 and are spread evenly over the given range, so 0 lies 8/15 of the
    // way: 8 / 15 * 1.5 = 0.8. Both ends of the range are reached exactly, as the two checks above
    // show.
    EXPECT_FLOAT_EQ(sampleLocationCoordinate(0, 0.0f, 1.5f), 0.8f);
}

}  // namespace
}  // namespace rhi
