/*
 * Builds framebuffers over fake resources and reads back, from a recording device, the
 * render-target and depth-stencil views they created. The fixture owns the device, one descriptor
 * allocator for each kind of view and the resources behind the textures, so it has to outlive the
 * textures and framebuffers of a test. The tests cover where the size comes from, how descriptor
 * slots are taken and given back, and how the view dimension follows samples and layers.
 */
#include "render-interface/d3d12/d3d12_framebuffer.h"

#include "tests/render-interface/d3d12/recording_device.h"

#include <gtest/gtest.h>

#include <memory>

namespace rhi {
namespace {

using recording::FakeResource;
using recording::RecordingDevice;

struct FramebufferFixture {
    // Only the colour heap's size can be chosen, so that a test can run it out of slots; the depth
    // heap has four.
    explicit FramebufferFixture(uint32_t colorSlots = 8)
        : colors(&device, colorSlots, D3D12_DESCRIPTOR_HEAP_TYPE_RTV),
          depths(&device, 4, D3D12_DESCRIPTOR_HEAP_TYPE_DSV) {}

    std::unique_ptr<D3D12Texture> texture(RenderFormat format, uint32_t width, uint32_t height, uint32_t samples = 1) {
        // The textures keep pointers to these elements. A deque leaves existing elements where
        // they are when it grows at the end, which a vector would not.
        resources.emplace_back(0);
        RenderTextureDesc desc;
        desc.dimension = RenderTextureDimension::TEXTURE_2D;
        desc.width = width;
        desc.height = height;
        desc.format = format;
        desc.multisampling.sampleCount = samples;
        // The count is raised by hand before the raw pointer is wrapped, to account for the
        // reference the texture's ComReference holds.
        resources.back().AddRef();
        return std::make_unique<D3D12Texture>(ComReference<ID3D12Resource>(&resources.back()), desc);
    }

    // Declared before the allocators, which are built with its address, and so destroyed after
    // them.
    RecordingDevice device;
    D3D12DescriptorHeapAllocator colors;
    D3D12DescriptorHeapAllocator depths;
    std::deque<FakeResource> resources;
};

TEST(D3D12Framebuffer, WithoutColourAttachmentsTheDepthAttachmentGivesTheSize) {
    FramebufferFixture fixture;
    const auto depth = fixture.texture(RenderFormat::D32_FLOAT_S8_UINT, 320, 240, 4);
    RenderFramebufferDesc desc;
    desc.depthAttachment = depth.get();
    desc.depthAttachmentReadOnly = true;
    const D3D12Framebuffer framebuffer(&fixture.device, fixture.colors, fixture.depths, desc);
    EXPECT_EQ(framebuffer.getWidth(), 320u);
    EXPECT_EQ(framebuffer.getHeight(), 240u);
    ASSERT_EQ(fixture.device.depthViews.size(), 1u);
    const D3D12_DEPTH_STENCIL_VIEW_DESC& view = fixture.device.depthViews[0].desc;
    EXPECT_EQ(view.Format, DXGI_FORMAT_D32_FLOAT_S8X24_UINT);
    // The four samples of the texture select the multisampled dimension.
    EXPECT_EQ(view.ViewDimension, D3D12_DSV_DIMENSION_TEXTURE2DMS);
    // The comparison is exact: read-only depth sets this flag alone, even though the format also
    // has stencil.
    EXPECT_EQ(view.Flags, D3D12_DSV_FLAG_READ_ONLY_DEPTH);
    EXPECT_EQ(fixture.device.depthViews[0].handle, framebuffer.depthHandle.ptr);
}

TEST(D3D12Framebuffer, EachColourAttachmentTakesASlotThatComesBackWithTheFramebuffer) {
    // Two colour slots for three attachments, so the third allocation has to fail.
    FramebufferFixture fixture(2);
    const auto first = fixture.texture(RenderFormat::R16G16B16A16_UNORM, 640, 480);
    const auto second = fixture.texture(RenderFormat::R8G8B8A8_UNORM, 64, 64);
    const auto third = fixture.texture(RenderFormat::R8G8B8A8_UNORM, 64, 64);
    const RenderTexture* attachments[] = {first.get(), second.get(), third.get()};
    RenderFramebufferDesc desc;
    desc.colorAttachments = attachments;
    desc.colorAttachmentsCount = 3;
    {
        ::testing::internal::CaptureStderr();
        // Built in an inner block so that its destructor has run before the free slots are counted
        // again below.
        const D3D12Framebuffer framebuffer(&fixture.device, fixture.colors, fixture.depths, desc);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Allocator was unable to find free space for the set.");
        // The first attachment gives the width; the other two are 64 wide.
        EXPECT_EQ(framebuffer.getWidth(), 640u);
        ASSERT_EQ(framebuffer.colorHandles.size(), 2u) << "the third attachment found no slot";
        EXPECT_EQ(fixture.device.colorViews[0].desc.Format, DXGI_FORMAT_R16G16B16A16_UNORM);
        EXPECT_EQ(fixture.device.colorViews[0].desc.ViewDimension, D3D12_RTV_DIMENSION_TEXTURE2D);
        EXPECT_NE(framebuffer.colorHandles[0].ptr, framebuffer.colorHandles[1].ptr);
        EXPECT_EQ(fixture.colors.ranges().freeCount(), 0u);
    }
    // Both slots are free again and merged into one run of two, so a later request for two
    // neighbouring slots could be met.
    EXPECT_EQ(fixture.colors.ranges().freeCount(), 2u);
    EXPECT_EQ(fixture.colors.ranges().freeRunCount(), 1u);
}

TEST(D3D12Framebuffer, AOneLayerTargetPastTheFirstLayerIsAnArrayViewOfThatLayerRatherThanLayerZero) {
    FramebufferFixture fixture;
    auto color = fixture.texture(RenderFormat::R8G8B8A8_UNORM, 64, 64);
    // The helper makes textures with its own plain description, so layers and mips are set on the
    // finished texture before its views are created.
    color->desc.arraySize = 2;
    color->desc.mipLevels = 2;
    auto depth = fixture.texture(RenderFormat::D32_FLOAT, 64, 64);
    depth->desc.arraySize = 2;
    RenderTextureViewDesc viewDesc;
    viewDesc.format = RenderFormat::R8G8B8A8_UNORM;
    viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
    viewDesc.mipSlice = 1;
    viewDesc.arrayIndex = 1;
    viewDesc.arraySize = 1;
    const auto colorView = color->createTextureView(viewDesc);
    // The same description is reused for depth: layer 1 stays selected, while the mip goes back to
    // 0 because only the colour texture was given a second one.
    viewDesc.format = RenderFormat::D32_FLOAT;
    viewDesc.mipSlice = 0;
    const auto depthView = depth->createTextureView(viewDesc);
    const RenderTexture* attachments[] = {color.get()};
    const RenderTextureView* views[] = {colorView.get()};
    RenderFramebufferDesc desc;
    desc.colorAttachments = attachments;
    desc.colorAttachmentViews = views;
    desc.colorAttachmentsCount = 1;
    // Depth is given through its view alone; depthAttachment stays unset.
    desc.depthAttachmentView = depthView.get();
    const D3D12Framebuffer framebuffer(&fixture.device, fixture.colors, fixture.depths, desc);
    ASSERT_EQ(fixture.device.colorViews.size(), 1u);
    const D3D12_RENDER_TARGET_VIEW_DESC& target = fixture.device.colorViews[0].desc;
    // A plain TEXTURE2D view has a mip slice but no field for a layer, so it would address layer
    // 0. Choosing the dimension by layer count alone would therefore render to the wrong layer
    // here.
    EXPECT_EQ(target.ViewDimension, D3D12_RTV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(target.Texture2DArray.MipSlice, 1u);
    EXPECT_EQ(target.Texture2DArray.FirstArraySlice, 1u);
    EXPECT_EQ(target.Texture2DArray.ArraySize, 1u);
    ASSERT_EQ(fixture.device.depthViews.size(), 1u);
    EXPECT_EQ(fixture.device.depthViews[0].desc.ViewDimension, D3D12_DSV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(fixture.device.depthViews[0].desc.Texture2DArray.FirstArraySlice, 1u);
}

}  // namespace
}  // namespace rhi
