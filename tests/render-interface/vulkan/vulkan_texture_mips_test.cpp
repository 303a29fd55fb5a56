// Mip sizes of a texture, computed without a device.

#include "render-interface/vulkan/vulkan_texture.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

// The size of a level past the chain is 1, as it is at the chain's end.
TEST(VulkanTextureMips, SizesPastTheLongestChainAreOne) {
    RenderTextureDesc desc;
    desc.width = 0x80000000u;
    desc.height = 600;
    desc.depth = 7;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    VulkanTexture texture(nullptr, desc, VK_NULL_HANDLE);
    EXPECT_EQ(texture.mipWidth(31), 1u);
    EXPECT_EQ(texture.mipWidth(30), 2u);
    for (uint32_t level : {32u, 33u, 40u, 63u, 0xFFFFFFFFu}) {
        EXPECT_EQ(texture.mipWidth(level), 1u) << level;
        EXPECT_EQ(texture.mipHeight(level), 1u) << level;
        EXPECT_EQ(texture.mipDepth(level), 1u) << level;
    }
}

}  // namespace
}  // namespace rhi
