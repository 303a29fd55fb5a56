// Descriptor numbering on the device: the textured pixel shader reads a two-texel texture
// at u = 1.25 through the second sampler of a two-sampler range. Descriptor 1 holds a
// wrapping sampler (left texel) and descriptor 2 a clamping one (right texel), so the
// right texel shows only when descriptor 2 reached binding 1, element 1.

#include "tests/render-interface/vulkan/vulkan_test_device.h"

#include "render-interface/vulkan/vulkan_descriptor_set.h"
#include "render-interface/vulkan/vulkan_pipeline_layout.h"

#include <cstdint>
#include <cstring>

#include "render-interface-test-shaders/FullscreenVertexShader.h"
#include "render-interface-test-shaders/TexturedPixelShader.h"

namespace rhi::test {
namespace {

constexpr uint32_t TargetSize = 16;
// On a little-endian host the lowest byte comes first in memory, so this texel is red 0x40, green
// 0xC0, blue 0x20 and opaque. The result is read back into a uint32_t in the same way, so the two
// can be compared as plain numbers.
constexpr uint32_t LeftTexel = 0xFF20C040;
constexpr uint32_t RightTexel = 0xFF4080F0;

// Fixture that describes one descriptor set, draws with it and reads a pixel back. Objects made
// through keep() live until TearDown, because recorded commands and descriptors refer to them
// without the tests holding an owner.
class VulkanDescriptorSetTest : public VulkanTest {
protected:
    void SetUp() override {
        VulkanTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be checked here before going on.
        if (HasFatalFailure()) {
            return;
        }
        // Each range gives a type, a count and a binding. Descriptor numbers run on through the
        // ranges: the texture is 0 at binding 0, and the two samplers are 1 and 2, both at binding
        // 1.
        ranges[0] = {RenderDescriptorRangeType::TEXTURE, 1, 0, nullptr};
        ranges[1] = {RenderDescriptorRangeType::SAMPLER, 2, 1, nullptr};
        // The description points at the member array instead of holding the ranges itself, so the
        // array has to live as long as setDesc is in use.
        setDesc.descriptorRanges = ranges;
        setDesc.descriptorRangesCount = 2;
    }

    void TearDown() override {
        // Vulkan requires the objects made from a device to be destroyed before the device, so
        // they are dropped before the base class tears down.
        objects.clear();
        VulkanTest::TearDown();
    }

    // Takes ownership and returns a plain pointer that stays valid until TearDown. A
    // shared_ptr<void> built from a unique_ptr<T> remembers how to delete a T, which lets one
    // vector hold textures, buffers, samplers and pipelines together.
    template <typename T>
    T* keep(std::unique_ptr<T> object) {
        T* raw = object.get();
        objects.push_back(std::shared_ptr<void>(std::move(object)));
        return raw;
    }

    // A 2x1 texture, left and right texel, ready for sampling.
    RenderTexture* twoTexelTexture() {
        RenderTexture* texture = keep(makeTexture2D(2, 1, 1, RenderFormat::R8G8B8A8_UNORM));
        const uint32_t texels[] = {LeftTexel, RightTexel};
        // This function only records the upload; nothing runs until the caller submits. The buffer
        // is therefore kept, as a local owner would free it before the copy executes.
        RenderBuffer* upload = keep(makeUploadBuffer(texels, sizeof(texels)));
        RenderTextureBarrier toDest = {texture, RenderTextureLayout::COPY_DEST};
        commandList->barriers(RenderBarrierStage::COPY, nullptr, 0, &toDest, 1);
        commandList->copyTextureRegion(
            RenderTextureCopyLocation::Subresource(texture),
            RenderTextureCopyLocation::PlacedFootprint(upload, RenderFormat::R8G8B8A8_UNORM, 2, 1, 1, 2));
        // Makes the copy finish before any shader reads the texture, and leaves it in the same
        // SHADER_READ layout that the tests pass to setTexture.
        RenderTextureBarrier toRead = {texture, RenderTextureLayout::SHADER_READ};
        commandList->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
        return texture;
    }

    // Nearest filtering returns one texel unblended, so the result can be compared exactly. At u =
    // 1.25 on two texels, WRAP gives 0.25, which falls in texel 0, while CLAMP stops at the right
    // edge and gives texel 1.
    RenderSampler* nearestSampler(RenderTextureAddressMode addressMode) {
        RenderSamplerDesc desc;
        desc.minFilter = RenderFilter::NEAREST;
        desc.magFilter = RenderFilter::NEAREST;
        desc.mipmapMode = RenderMipmapMode::NEAREST;
        desc.addressU = desc.addressV = desc.addressW = addressMode;
        return keep(device->createSampler(desc));
    }

    // The set of the textured shader, filled as the numbering says it should be.
    RenderDescriptorSet* filledSet() {
        RenderDescriptorSet* set = keep(device->createDescriptorSet(setDesc));
        set->setTexture(0, twoTexelTexture(), RenderTextureLayout::SHADER_READ);
        set->setSampler(1, nearestSampler(RenderTextureAddressMode::WRAP));
        set->setSampler(2, nearestSampler(RenderTextureAddressMode::CLAMP));
        return set;
    }

    // Draws into a small target with the given set and returns its middle pixel. The texture
    // upload recorded while the set was being filled is already on the same command list, so the
    // single submit runs the upload, the draw and the readback copy in that order.
    uint32_t drawAndReadCentre(RenderDescriptorSet* set) {
        RenderPipelineLayoutDesc layoutDesc;
        // The pipeline layout is built from the same description as the set. Vulkan needs the two
        // to be compatible when the set is bound at index 0.
        layoutDesc.descriptorSetDescs = &setDesc;
        layoutDesc.descriptorSetDescsCount = 1;
        RenderPipelineLayout* layout = keep(device->createPipelineLayout(layoutDesc));
        RenderShader* vs = keep(device->createShader(FullscreenVertexShader, sizeof(FullscreenVertexShader),
                                                     "VSFullscreen", RenderShaderFormat::SPIRV));
        RenderShader* ps = keep(device->createShader(TexturedPixelShader, sizeof(TexturedPixelShader), "PSMain",
                                                     RenderShaderFormat::SPIRV));
        RenderGraphicsPipelineDesc pipelineDesc;
        pipelineDesc.pipelineLayout = layout;
        pipelineDesc.vertexShader = vs;
        pipelineDesc.pixelShader = ps;
        pipelineDesc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
        pipelineDesc.renderTargetCount = 1;
        RenderPipeline* pipeline = keep(device->createGraphicsPipeline(pipelineDesc));

        RenderTexture* target = keep(
            makeTexture2D(TargetSize, TargetSize, 1, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET));
        RenderFramebuffer* framebuffer = keep(makeFramebuffer(target));

        RenderTextureBarrier toColor = {target, RenderTextureLayout::COLOR_WRITE};
        commandList->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toColor, 1);
        commandList->setFramebuffer(framebuffer);
        setFullViewport(TargetSize);
        commandList->setPipeline(pipeline);
        commandList->setGraphicsPipelineLayout(layout);
        commandList->setGraphicsDescriptorSet(set, 0);
        // Three vertices are drawn with no vertex buffer bound, so the vertex shader has to
        // produce the positions itself. Nothing here clears the target, so the centre is
        // meaningful only because the triangle covers it.
        commandList->drawInstanced(3, 1, 0, 0);

        RenderBuffer* readback = keep(makeBuffer(TargetSize * TargetSize * 4, RenderHeapType::READBACK));
        // Waits for the colour writes and moves the target to the layout the copy reads from.
        RenderTextureBarrier toSource = {target, RenderTextureLayout::COPY_SOURCE};
        commandList->barriers(RenderBarrierStage::COPY, nullptr, 0, &toSource, 1);
        commandList->copyTextureRegion(
            RenderTextureCopyLocation::PlacedFootprint(readback, RenderFormat::R8G8B8A8_UNORM, TargetSize, TargetSize,
                                                       1, TargetSize),
            RenderTextureCopyLocation::Subresource(target));
        submitAndWait();
        const std::vector<uint8_t> bytes = readBack(readback, TargetSize * TargetSize * 4);
        uint32_t centre;
        // The middle pixel is (8, 8), so it starts at byte (8 * 16 + 8) * 4 = 544.
        std::memcpy(&centre, bytes.data() + ((TargetSize / 2) * TargetSize + TargetSize / 2) * 4, 4);
        return centre;
    }

    RenderDescriptorRange ranges[2];
    RenderDescriptorSetDesc setDesc;
    std::vector<std::shared_ptr<void>> objects;
};

TEST_F(VulkanDescriptorSetTest, DescriptorTwoIsTheSecondSamplerOfBindingOne) {
    EXPECT_EQ(drawAndReadCentre(filledSet()), RightTexel);
}

TEST_F(VulkanDescriptorSetTest, EmptyObjectsLeaveThePreviousDescriptorInPlace) {
    RenderDescriptorSet* set = filledSet();
    // Each of these three calls passes nothing and must leave the slot as it was. Slot 0 is tried
    // both as a texture and as a buffer. The right texel appears only if the texture and the
    // clamping sampler are both still in place.
    set->setTexture(0, nullptr, RenderTextureLayout::SHADER_READ);
    set->setSampler(2, nullptr);
    set->setBuffer(0, nullptr);
    EXPECT_EQ(drawAndReadCentre(set), RightTexel);
}

TEST_F(VulkanDescriptorSetTest, BoundlessRangeWithoutASizeReservesOneDescriptor) {
    RenderDescriptorRange boundless[] = {
        {RenderDescriptorRangeType::CONSTANT_BUFFER, 1, 0, nullptr},
        {RenderDescriptorRangeType::TEXTURE, 4096, 1, nullptr},
    };
    RenderDescriptorSetDesc desc;
    desc.descriptorRanges = boundless;
    desc.descriptorRangesCount = 2;
    desc.lastRangeIsBoundless = true;
    // With no reserved size, the boundless range gets one descriptor, whatever its own count of
    // 4096 says.
    desc.boundlessRangeSize = 0;
    // The counts are kept per Vulkan descriptor type. at() throws for a type that is missing, so a
    // range left out of the counts fails the test too.
    const auto counts = descriptorCountsFor(desc);
    EXPECT_EQ(counts.at(VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER), 1u);
    EXPECT_EQ(counts.at(VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE), 1u);

    RenderDescriptorSet* set = keep(device->createDescriptorSet(desc));
    EXPECT_NE(static_cast<VulkanDescriptorSet*>(set)->vk, VK_NULL_HANDLE);
    RenderTexture* texture = twoTexelTexture();
    // The constant buffer takes number 0, so the boundless texture range starts at 1, and this is
    // its only element.
    set->setTexture(1, texture, RenderTextureLayout::SHADER_READ);
    // The range's count promised 4096 numbers but only one element exists: the write is
    // refused instead of reaching past the set.
    ::testing::internal::CaptureStderr();
    set->setTexture(2, texture, RenderTextureLayout::SHADER_READ);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Descriptor index 2 is outside the descriptor set.\n");
    // Nothing is drawn with the set. The submit runs the upload that twoTexelTexture recorded,
    // while the texture and its buffer are still alive.
    submitAndWait();
}

TEST_F(VulkanDescriptorSetTest, BoundlessRangeTakesItsReservedSize) {
    RenderDescriptorRange boundless[] = {{RenderDescriptorRangeType::TEXTURE, 1, 0, nullptr}};
    RenderDescriptorSetDesc desc;
    desc.descriptorRanges = boundless;
    desc.descriptorRangesCount = 1;
    desc.lastRangeIsBoundless = true;
    // The reserved size replaces the range's own count of 1, so 64 descriptors are expected.
    desc.boundlessRangeSize = 64;
    EXPECT_EQ(descriptorCountsFor(desc).at(VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE), 64u);
    RenderDescriptorSet* set = keep(device->createDescriptorSet(desc));
    RenderTexture* texture = twoTexelTexture();
    // Numbers start at 0 here, so 63 is the last one that 64 descriptors allow.
    set->setTexture(63, texture, RenderTextureLayout::SHADER_READ);
    submitAndWait();
}

TEST_F(VulkanDescriptorSetTest, PushConstantStagesAreConvertedInTheLayout) {
    RenderPushConstantRange range;
    range.size = 16;
    // The interface has stage flags of its own, which the layout must translate to Vulkan's bits.
    // PIXEL becomes the fragment bit, and combined flags have to survive together.
    range.stageFlags = RenderShaderStageFlag::VERTEX | RenderShaderStageFlag::PIXEL;
    RenderPipelineLayoutDesc layoutDesc;
    layoutDesc.pushConstantRanges = &range;
    layoutDesc.pushConstantRangesCount = 1;
    // No recorded command uses this layout, so a local owner is enough and it is destroyed before
    // TearDown.
    auto layout = device->createPipelineLayout(layoutDesc);
    const auto* vulkanLayout = static_cast<const VulkanPipelineLayout*>(layout.get());
    // Stops the test if the range is missing, because the next check indexes element 0.
    ASSERT_EQ(vulkanLayout->pushConstantRanges.size(), 1u);
    EXPECT_EQ(vulkanLayout->pushConstantRanges[0].stageFlags,
              VkShaderStageFlags(VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT));
}

}  // namespace
}  // namespace rhi::test
