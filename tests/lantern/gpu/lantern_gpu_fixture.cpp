// The GPU fixture of the renderer's pass tests: the render-interface tests' validation hook,
// then the interface, a device, a direct command worker and the shader library.

#include "tests/lantern/gpu/lantern_gpu_fixture.h"

#include "render-interface/render_format.h"
#include "render-interface/vulkan/vulkan_debug_hook.h"
#include "render-interface/vulkan/vulkan_interface.h"
#include "tests/render-interface/vulkan/vulkan_test_device.h"

#include <cstring>

namespace Lantern::test {

// Gives a test a device and a command list that is already recording, then checks that validation
// stayed quiet. SetUp leaves the list open and the helpers record into it, so uploads and a test's
// own commands run in recorded order at the next submitAndWait, readTexture or TearDown. Upload
// buffers stay in keptBuffers until that wait has finished. The message hook is set before the
// interface exists, so it is in place during creation.
void LanternGpuTest::SetUp() {
    rhi::setVulkanDebugMessageHook(rhi::test::collectMessage);
    renderInterface = rhi::CreateVulkanInterface();
    ASSERT_NE(renderInterface, nullptr);
    device = renderInterface->createDevice("");
    ASSERT_NE(device, nullptr);
    worker = std::make_unique<CommandWorker>(device.get(), "Test", rhi::RenderCommandListType::DIRECT);
    library = std::make_unique<ShaderLibrary>(false, false);
    library->createPipelines(renderInterface.get(), device.get());
    library->createMultisamplingPipelines(renderInterface.get(), device.get(), rhi::RenderMultisampling());
    worker->commandList->begin();
}

void LanternGpuTest::TearDown() {
    // A failed ASSERT in SetUp can return before the worker exists, and TearDown still runs.
    // Otherwise the open list is finished and waited for before anything it uses is destroyed.
    if (worker != nullptr) {
        worker->commandList->end();
        worker->execute();
        worker->wait();
    }
    // Objects go before the device that made them, and the device before its interface. The
    // message check comes last so that it also covers destruction.
    keptBuffers.clear();
    library.reset();
    worker.reset();
    device.reset();
    renderInterface.reset();
    rhi::test::failOnValidationMessages();
}

void LanternGpuTest::submitAndWait() {
    worker->commandList->end();
    worker->execute();
    worker->wait();
    // Only after the wait, because the copies just executed read from these buffers.
    keptBuffers.clear();
    worker->commandList->begin();
}

std::unique_ptr<rhi::RenderTexture> LanternGpuTest::makeTexture(uint32_t width, uint32_t height,
                                                                rhi::RenderFormat format, rhi::RenderTextureFlags flags,
                                                                rhi::RenderTextureDimension dimension) {
    rhi::RenderTextureDesc desc;
    desc.dimension = dimension;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    desc.flags = flags;
    return device->createTexture(desc);
}

void LanternGpuTest::uploadTexture(rhi::RenderTexture* texture, const void* bytes, uint32_t width, uint32_t height,
                                   rhi::RenderFormat format) {
    const uint32_t rowBytes = width * rhi::formatElementSize(format);
    // Buffer rows start at multiples of 256 bytes: 5 texels of 4 bytes are 20 bytes and take 256,
    // while 65 texels are 260 bytes and take 512.
    const uint32_t pitch = (rowBytes + 255) & ~255u;
    rhi::RenderBufferDesc desc;
    desc.size = uint64_t(pitch) * height;
    desc.heapType = rhi::RenderHeapType::UPLOAD;
    auto buffer = device->createBuffer(desc);
    auto* mapped = static_cast<uint8_t*>(buffer->map());
    for (uint32_t y = 0; y < height; y++) {
        std::memcpy(mapped + uint64_t(y) * pitch, static_cast<const uint8_t*>(bytes) + uint64_t(y) * rowBytes,
                    rowBytes);
    }
    buffer->unmap();
    const rhi::RenderTextureBarrier toCopy = {texture, rhi::RenderTextureLayout::COPY_DEST};
    worker->commandList->barriers(rhi::RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
    // The footprint's row length counts texels, not bytes: a pitch of 256 with 4-byte texels gives
    // 64. The element size has to divide the pitch.
    worker->commandList->copyTextureRegion(
        rhi::RenderTextureCopyLocation::Subresource(texture),
        rhi::RenderTextureCopyLocation::PlacedFootprint(buffer.get(), format, width, height, 1,
                                                        pitch / rhi::formatElementSize(format)));
    // The copy is only recorded so far, so the buffer must outlive this call.
    keptBuffers.push_back(std::move(buffer));
}

std::vector<uint8_t> LanternGpuTest::readTexture(rhi::RenderTexture* texture, uint32_t width, uint32_t height,
                                                 rhi::RenderFormat format) {
    const uint32_t rowBytes = width * rhi::formatElementSize(format);
    const uint32_t pitch = (rowBytes + 255) & ~255u;
    rhi::RenderBufferDesc desc;
    desc.size = uint64_t(pitch) * height;
    desc.heapType = rhi::RenderHeapType::READBACK;
    auto buffer = device->createBuffer(desc);
    const rhi::RenderTextureBarrier toCopy = {texture, rhi::RenderTextureLayout::COPY_SOURCE};
    worker->commandList->barriers(rhi::RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
    worker->commandList->copyTextureRegion(
        rhi::RenderTextureCopyLocation::PlacedFootprint(buffer.get(), format, width, height, 1,
                                                        pitch / rhi::formatElementSize(format)),
        rhi::RenderTextureCopyLocation::Subresource(texture));
    // Runs everything recorded earlier too, uploads included. Mapping before this wait could read
    // memory the copy had not filled yet.
    submitAndWait();
    std::vector<uint8_t> bytes(size_t(rowBytes) * height);
    const auto* mapped = static_cast<const uint8_t*>(buffer->map());
    for (uint32_t y = 0; y < height; y++) {
        std::memcpy(bytes.data() + size_t(y) * rowBytes, mapped + uint64_t(y) * pitch, rowBytes);
    }
    buffer->unmap();
    return bytes;
}

}  // namespace Lantern::test
