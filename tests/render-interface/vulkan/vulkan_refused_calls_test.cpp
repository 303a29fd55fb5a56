// Calls the back end refuses instead of recording something invalid or dereferencing what is
// not there: each leaves the back end's one failure line, records nothing, and the list is
// still usable afterwards (the validation layer sees nothing wrong).

#include "tests/render-interface/vulkan/vulkan_test_device.h"

#include "render-interface/vulkan/vulkan_texture.h"
#include "tests/render-interface/vulkan/triangle_pipeline.h"

namespace rhi::test {
namespace {

using VulkanRefusedCallTest = VulkanTest;

constexpr const char* RefusedClear = "vkCmdClearAttachments failed with error code 0xFFFFFFFD.\n";
constexpr const char* RefusedPush = "vkCmdPushConstants failed with error code 0xFFFFFFFD.\n";

TEST_F(VulkanRefusedCallTest, ClearsWithoutAFramebufferAreRefused) {
    const RenderRect rect = {0, 0, 4, 4};
    ::testing::internal::CaptureStderr();
    commandList->clearColor(0, RenderColor{1.0f, 0.0f, 0.0f, 1.0f});
    commandList->clearColor(0, RenderColor{1.0f, 0.0f, 0.0f, 1.0f}, &rect, 1);
    commandList->clearDepth(true, false, 1.0f, 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(RefusedClear) + RefusedClear + RefusedClear);

    // After end() has cleared the framebuffer, a clear is refused again.
    auto target = makeTexture2D(4, 4, 1, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
    auto framebuffer = makeFramebuffer(target.get());
    RenderTextureBarrier toColor = {target.get(), RenderTextureLayout::COLOR_WRITE};
    commandList->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toColor, 1);
    commandList->setFramebuffer(framebuffer.get());
    commandList->clearColor(0, RenderColor{0.0f, 1.0f, 0.0f, 1.0f});
    submitAndWait();
    ::testing::internal::CaptureStderr();
    commandList->clearColor(0, RenderColor{0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), RefusedClear);
    submitAndWait();
}

TEST_F(VulkanRefusedCallTest, PushConstantsNeedALayoutAndOneOfItsRanges) {
    const float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    ::testing::internal::CaptureStderr();
    commandList->setGraphicsPushConstants(0, tint);
    commandList->setComputePushConstants(0, tint);
    commandList->setRaytracingPushConstants(0, tint);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string(RefusedPush) + RefusedPush + RefusedPush);

    TrianglePipeline triangle;
    triangle.create(device.get());
    commandList->setGraphicsPipelineLayout(triangle.layout.get());
    ::testing::internal::CaptureStderr();
    commandList->setGraphicsPushConstants(0, tint);  // the layout's one range
    commandList->setGraphicsPushConstants(1, tint);  // a range it does not have
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), RefusedPush);
    submitAndWait();
}

// A 32-bit size is 1 by mip level 31, so no texture has more than 32 levels; asking for more,
// or for a view or copy past the chain, is refused instead of shifting a size by 32 or more.
TEST_F(VulkanRefusedCallTest, MipLevelsPastTheLongestChainAreRefused) {
    ::testing::internal::CaptureStderr();
    auto tooDeep = makeTexture2D(4, 4, 40, RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "vmaCreateImage failed with error code 0xFFFFFFFD.\n");
    EXPECT_EQ(static_cast<const VulkanTexture*>(tooDeep.get())->vk, VK_NULL_HANDLE);

    auto texture = makeTexture2D(4, 4, 3, RenderFormat::R8G8B8A8_UNORM);
    RenderTextureViewDesc viewDesc;
    viewDesc.format = RenderFormat::R8G8B8A8_UNORM;
    viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
    viewDesc.mipLevels = 1;
    viewDesc.arraySize = 1;
    viewDesc.mipSlice = 35;
    ::testing::internal::CaptureStderr();
    auto pastTheChain = tooDeep->createTextureView(viewDesc);
    viewDesc.mipSlice = 32;
    auto pastTheLevels = texture->createTextureView(viewDesc);
    commandList->copyTexture(tooDeep.get(), texture.get());
    commandList->copyTexture(texture.get(), tooDeep.get());
    commandList->resolveTexture(tooDeep.get(), texture.get());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "vkCreateImageView failed with error code 0xFFFFFFFD.\n"
              "vkCreateImageView failed with error code 0xFFFFFFFD.\n"
              "vkCmdCopyImage failed with error code 0xFFFFFFFD.\n"
              "vkCmdCopyImage failed with error code 0xFFFFFFFD.\n"
              "vkCmdResolveImage failed with error code 0xFFFFFFFD.\n");
    EXPECT_EQ(static_cast<const VulkanTextureView*>(pastTheChain.get())->vk, VK_NULL_HANDLE);
    EXPECT_EQ(static_cast<const VulkanTextureView*>(pastTheLevels.get())->vk, VK_NULL_HANDLE);
    submitAndWait();
}

}  // namespace
}  // namespace rhi::test
