// The GPU test fixture: installs the validation-message hook before the interface is made,
// opens a device with one direct queue and list, and checks after each test that the
// validation layer stayed silent.

#include "tests/render-interface/vulkan/vulkan_test_device.h"

#include "render-interface/vulkan/vulkan_debug_hook.h"
#include "render-interface/vulkan/vulkan_interface.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

namespace rhi::test {

namespace {

// Guards the message list, because the validation layer calls back on whichever thread made the
// Vulkan call.
std::mutex messagesMutex;
std::vector<std::string> messages;

}  // namespace

// The loader announces the layers the environment adds; that is how the tests run, not a
// fault of the code under test.
static bool isLayerAnnouncement(const std::string& message) {
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that does not scan the rest of the message.
    return message.rfind("env var 'VK_INSTANCE_LAYERS' defined", 0) == 0;
}

void collectMessage(const std::string& message) {
    if (isLayerAnnouncement(message)) {
        return;
    }
    // Printed at once too, so that a message before a crash in the driver is not lost.
    std::fprintf(stderr, "Validation: %s\n", message.c_str());
    std::lock_guard lock(messagesMutex);
    messages.push_back(message);
}

std::vector<std::string> takeValidationMessages() {
    std::lock_guard lock(messagesMutex);
    // The list is emptied in the same step, under the lock, so a message is reported once and does
    // not carry over into the next test.
    return std::exchange(messages, {});
}

void VulkanTest::SetUp() {
    const char* layers = std::getenv("VK_INSTANCE_LAYERS");
    // Without the layer no validation message would arrive and the check at the end would pass
    // without having tested anything. The variable may name several layers, hence the substring
    // search.
    ASSERT_TRUE(layers != nullptr && std::strstr(layers, "VK_LAYER_KHRONOS_validation") != nullptr)
        << "GPU tests run with the validation layer on (set by the test runner)";
    openDevice();
    // An assertion that fails inside openDevice leaves only openDevice, and the list may then be
    // null.
    if (HasFatalFailure()) {
        return;
    }
    commandList->begin();
}

void VulkanTest::openDevice() {
    setVulkanDebugMessageHook(collectMessage);
    renderInterface = CreateVulkanInterface();
    ASSERT_NE(renderInterface, nullptr);
    device = renderInterface->createDevice("");
    ASSERT_NE(device, nullptr);
    queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    commandList = queue->createCommandList(RenderCommandListType::DIRECT);
    fence = device->createCommandFence();
}

void failOnValidationMessages() {
    for (const std::string& message : takeValidationMessages()) {
        // A non-fatal failure, so the loop goes on to report the remaining messages and the hook
        // is still removed.
        ADD_FAILURE() << "Validation: " << message;
    }
    setVulkanDebugMessageHook(nullptr);
}

void VulkanTest::TearDown() {
    // The list is null when SetUp stopped early. Otherwise it is open here, begun by SetUp or by
    // the last submitAndWait.
    if (commandList != nullptr) {
        commandList->end();
    }
    closeDevice();
}

// Objects made from the device must be released before this call. Messages are checked last
// because destroying the device and the interface can itself raise some, for example about objects
// still alive. Resetting a null pointer does nothing, so this also works after a partly failed
// openDevice.
void VulkanTest::closeDevice() {
    fence.reset();
    commandList.reset();
    queue.reset();
    device.reset();
    renderInterface.reset();
    failOnValidationMessages();
}

// The list must be open on entry and is open and empty on return. The wait has to come before
// begin, since a list must not be recorded again while the GPU still runs it.
void VulkanTest::submitAndWait() {
    commandList->end();
    const RenderCommandList* lists[] = {commandList.get()};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    queue->waitForCommandFence(fence.get());
    commandList->begin();
}

std::unique_ptr<RenderBuffer> VulkanTest::makeBuffer(uint64_t size, RenderHeapType heap, RenderBufferFlags flags) {
    RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = heap;
    desc.flags = flags;
    return device->createBuffer(desc);
}

std::unique_ptr<RenderBuffer> VulkanTest::makeUploadBuffer(const void* data, uint64_t size, RenderBufferFlags flags) {
    auto buffer = makeBuffer(size, RenderHeapType::UPLOAD, flags);
    void* mapped = buffer->map();
    // The fatal ASSERT macros cannot be used in a function that returns a value. If mapping fails,
    // the test is marked failed and the buffer comes back unfilled.
    EXPECT_NE(mapped, nullptr);
    if (mapped != nullptr) {
        std::memcpy(mapped, data, size);
        buffer->unmap();
    }
    return buffer;
}

// The GPU must have finished writing, so call submitAndWait first. If mapping fails, the result is
// size zero bytes and the test is marked failed.
std::vector<uint8_t> VulkanTest::readBack(RenderBuffer* buffer, uint64_t size) {
    std::vector<uint8_t> bytes(size);
    const RenderRange range = {0, size};
    const void* mapped = buffer->map(0, &range);
    EXPECT_NE(mapped, nullptr);
    if (mapped != nullptr) {
        std::memcpy(bytes.data(), mapped, size);
        // An empty range tells the unmap that the host changed nothing.
        const RenderRange nothingWritten = {0, 0};
        buffer->unmap(0, &nothingWritten);
    }
    return bytes;
}

std::unique_ptr<RenderTexture> VulkanTest::makeTexture2D(uint32_t width, uint32_t height, uint32_t mipLevels,
                                                         RenderFormat format, RenderTextureFlags flags) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.mipLevels = mipLevels;
    desc.arraySize = 1;
    desc.format = format;
    desc.flags = flags;
    return device->createTexture(desc);
}

std::unique_ptr<RenderFramebuffer> VulkanTest::makeFramebuffer(const RenderTexture* colorTarget) {
    // The description only points to this array, so it has to live until createFramebuffer has
    // returned.
    const RenderTexture* attachments[] = {colorTarget};
    RenderFramebufferDesc desc;
    desc.colorAttachments = attachments;
    desc.colorAttachmentsCount = 1;
    return device->createFramebuffer(desc);
}

void VulkanTest::setFullViewport(uint32_t size) {
    const RenderViewport viewport = {0, 0, float(size), float(size), 0, 1};
    const RenderRect scissor = {0, 0, int32_t(size), int32_t(size)};
    commandList->setViewports(&viewport, 1);
    commandList->setScissors(&scissor, 1);
}

}  // namespace rhi::test
