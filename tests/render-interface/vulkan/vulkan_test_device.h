#pragma once

// A Vulkan device on the software driver for GPU tests, with every validation message
// collected; the fixture fails a test that leaves any behind.

#include "render-interface/render_interface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rhi::test {

// Messages the validation layer reported since the last take.
std::vector<std::string> takeValidationMessages();
// The hook the fixtures install: collects every message but the loader's layer notice.
void collectMessage(const std::string& message);
// At the end of a test, once every Vulkan object is gone: fails the test for each message
// left behind and removes the hook.
void failOnValidationMessages();

// Opens the device with the validation layer required and the list begun; at the end closes
// the list and checks for validation messages. Fixtures that record their own lists (the
// swap chain's) call openDevice and closeDevice themselves.
class VulkanTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The interface, a device, one direct queue and list, and a fence, with the validation
    // hook installed first.
    void openDevice();
    // Releases what openDevice made, in reverse order, then fails on validation messages.
    void closeDevice();

    // Closes the list, submits it and waits for it; then begins it again.
    void submitAndWait();

    std::unique_ptr<RenderBuffer> makeBuffer(uint64_t size, RenderHeapType heap,
                                             RenderBufferFlags flags = RenderBufferFlag::NONE);
    std::unique_ptr<RenderBuffer> makeUploadBuffer(const void* data, uint64_t size,
                                                   RenderBufferFlags flags = RenderBufferFlag::NONE);
    std::vector<uint8_t> readBack(RenderBuffer* buffer, uint64_t size);
    std::unique_ptr<RenderTexture> makeTexture2D(uint32_t width, uint32_t height, uint32_t mipLevels,
                                                 RenderFormat format,
                                                 RenderTextureFlags flags = RenderTextureFlag::NONE);
    std::unique_ptr<RenderFramebuffer> makeFramebuffer(const RenderTexture* colorTarget);
    // Viewport and scissor over a square target of side size.
    void setFullViewport(uint32_t size);

    std::unique_ptr<RenderInterface> renderInterface;
    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> commandList;
    std::unique_ptr<RenderCommandFence> fence;
};

}  // namespace rhi::test
