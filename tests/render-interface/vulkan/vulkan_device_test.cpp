/*
 * Checks what the Vulkan device reports about itself and how it shares out its queues. Several
 * tests cast the interface's device to VulkanDevice and compare public answers with the Vulkan
 * data behind them. The fixture already owns one command queue on the device, and the queue counts
 * below include it.
 */
#include "tests/render-interface/vulkan/vulkan_test_device.h"

#include "render-interface/vulkan/vulkan_command_queue.h"
#include "render-interface/vulkan/vulkan_device.h"
#include "render-interface/vulkan/vulkan_interface.h"

#include <algorithm>

namespace rhi::test {
namespace {

using VulkanDeviceTest = VulkanTest;

TEST_F(VulkanDeviceTest, SoftwareDeviceIsListedAndChosen) {
    EXPECT_EQ(renderInterface->getCapabilities().shaderFormat, RenderShaderFormat::SPIRV);
    const auto& names = renderInterface->getDeviceNames();
    const RenderDeviceDescription& description = device->getDescription();
    EXPECT_NE(std::find(names.begin(), names.end(), description.name), names.end());
    // 4 is VK_PHYSICAL_DEVICE_TYPE_CPU, so this test fails wherever a hardware GPU is chosen
    // instead.
    EXPECT_EQ(description.type, 4u) << "the software driver is a CPU device";
    EXPECT_GT(device->getCapabilities().maxTextureSize, 0u);
    EXPECT_FALSE(device->getCapabilities().raytracing);
}

// The name is a preference and not a filter: when nothing matches, the choice falls back to the
// same device the fixture got.
TEST_F(VulkanDeviceTest, PreferredNameThatMatchesNothingStillGivesADevice) {
    auto other = renderInterface->createDevice("no such device");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getDescription().name, device->getDescription().name);
}

TEST_F(VulkanDeviceTest, SampleCountsComeFromTheDepthOrColourLimit) {
    const auto* vulkanDevice = static_cast<const VulkanDevice*>(device.get());
    const VkPhysicalDeviceLimits& limits = vulkanDevice->physicalDeviceProperties.limits;
    EXPECT_EQ(device->getSampleCountsSupported(RenderFormat::D16_UNORM), limits.framebufferDepthSampleCounts);
    // A combined depth and stencil format is judged by the depth limit as well.
    EXPECT_EQ(device->getSampleCountsSupported(RenderFormat::D32_FLOAT_S8_UINT), limits.framebufferDepthSampleCounts);
    EXPECT_EQ(device->getSampleCountsSupported(RenderFormat::R8G8B8A8_UNORM), limits.framebufferColorSampleCounts);
    // The result is a bit mask in which bit 0 stands for one sample per pixel.
    EXPECT_TRUE(device->getSampleCountsSupported(RenderFormat::R8G8B8A8_UNORM) & 1u);
}

TEST_F(VulkanDeviceTest, NullBufferExistsExactlyWithoutNullDescriptors) {
    const auto* vulkanDevice = static_cast<const VulkanDevice*>(device.get());
    // Comparing the two booleans covers both directions: a buffer that is missing when needed
    // fails, and so does one created without need.
    EXPECT_EQ(vulkanDevice->nullBuffer == nullptr, vulkanDevice->nullDescriptorSupported);
}

TEST_F(VulkanDeviceTest, QueuesSpreadOverTheFamilysVkQueuesAndShareTheirLock) {
    auto* vulkanDevice = static_cast<VulkanDevice*>(device.get());
    const uint32_t family = vulkanDevice->queueFamilyIndices[0];
    const size_t vkQueueCount = vulkanDevice->queueFamilies[family].queues.size();
    ASSERT_GE(vkQueueCount, 1u);
    std::vector<std::unique_ptr<RenderCommandQueue>> extra;
    // With n VkQueues, n new queues join the fixture's one, making n + 1. An even spread gives
    // each VkQueue one or two: for n = 4, three hold one and one holds two.
    for (size_t i = 0; i < vkQueueCount; i++) {
        extra.push_back(device->createCommandQueue(RenderCommandListType::DIRECT));
    }
    for (const VulkanQueueEntry& entry : vulkanDevice->queueFamilies[family].queues) {
        EXPECT_GE(entry.virtualQueues.size(), 1u);
        EXPECT_LE(entry.virtualQueues.size(), 2u);
    }
    // Destroying a command queue must also take it off its VkQueue's list, or the count below
    // stays too high.
    extra.clear();
    size_t remaining = 0;
    for (const VulkanQueueEntry& entry : vulkanDevice->queueFamilies[family].queues) {
        remaining += entry.virtualQueues.size();
    }
    EXPECT_EQ(remaining, 1u) << "only the fixture's queue is left";
}

TEST_F(VulkanDeviceTest, ValidationMessagesReachTheTests) {
    RenderSamplerDesc desc;
    desc.anisotropyEnabled = true;
    // Vulkan limits this value to the device's maxSamplerAnisotropy, and 100000 is far beyond it.
    // The value has to reach Vulkan unclamped for the validation layer to object.
    desc.maxAnisotropy = 100000;
    auto sampler = device->createSampler(desc);
    EXPECT_FALSE(takeValidationMessages().empty()) << "an invalid sampler must be reported, or silence proves nothing";
}

}  // namespace
}  // namespace rhi::test
