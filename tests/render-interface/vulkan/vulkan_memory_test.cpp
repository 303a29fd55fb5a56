/*
 * Checks how buffers and textures get their memory: from shared blocks, from an allocation of
 * their own or from a pool with a limit. The tests work through the public interface and then look
 * at the allocator's block count or a buffer's allocation record to see where the memory came
 * from. Mapping is tested for its counting and, in the last test, from several threads at once.
 */
#include "tests/render-interface/vulkan/vulkan_test_device.h"

#include "render-interface/vulkan/vulkan_buffer.h"
#include "render-interface/vulkan/vulkan_device.h"

#include <atomic>
#include <cstring>
#include <numeric>
#include <thread>

namespace rhi::test {
namespace {

using VulkanMemoryTest = VulkanTest;

// Works only for a device made by the Vulkan back end, as the cast is unchecked. The reference is
// valid as long as the device lives.
VulkanMemoryAllocator& allocatorOf(RenderDevice* device) { return *static_cast<VulkanDevice*>(device)->allocator; }

TEST_F(VulkanMemoryTest, ManySmallBuffersShareBlocksAndDistinctRanges) {
    const size_t blocksBefore = allocatorOf(device.get()).blockCount();
    std::vector<std::unique_ptr<RenderBuffer>> buffers;
    for (int i = 0; i < 64; i++) {
        buffers.push_back(makeBuffer(1000 + i, RenderHeapType::UPLOAD, RenderBufferFlag::VERTEX));
    }
    // The 64 buffers need about 66 KB together, so at most one new block may appear for them.
    EXPECT_LE(allocatorOf(device.get()).blockCount(), blocksBefore + 1);
    // Every buffer is filled before any is read. If two ranges overlapped, the later fill would
    // overwrite the earlier one and the second loop would find a wrong byte.
    for (size_t i = 0; i < buffers.size(); i++) {
        auto* mapped = static_cast<uint8_t*>(buffers[i]->map());
        ASSERT_NE(mapped, nullptr);
        std::memset(mapped, static_cast<int>(i), 1000 + i);
        buffers[i]->unmap();
    }
    for (size_t i = 0; i < buffers.size(); i++) {
        const std::vector<uint8_t> bytes = readBack(buffers[i].get(), 1000 + i);
        EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [&](uint8_t b) { return b == i; })) << "buffer " << i;
    }
}

TEST_F(VulkanMemoryTest, CommittedBufferGetsMemoryOfItsOwn) {
    RenderBufferDesc desc;
    desc.size = 4096;
    desc.heapType = RenderHeapType::UPLOAD;
    desc.committed = true;
    auto buffer = device->createBuffer(desc);
    const auto* vulkanBuffer = static_cast<const VulkanBuffer*>(buffer.get());
    ASSERT_NE(vulkanBuffer->allocation, nullptr);
    // A null block means the buffer is not a slice of a shared block, and so its offset within its
    // memory is 0.
    EXPECT_EQ(vulkanBuffer->allocation->block, nullptr);
    EXPECT_EQ(vulkanBuffer->allocation->offset, 0u);
}

TEST_F(VulkanMemoryTest, MapsAreCountedAndEveryMapNeedsItsUnmap) {
    auto buffer = makeBuffer(256, RenderHeapType::READBACK);
    auto* vulkanBuffer = static_cast<VulkanBuffer*>(buffer.get());
    void* first = buffer->map();
    // Vulkan does not allow mapping memory that is already mapped, so the second map has to return
    // the existing pointer and raise the count.
    void* second = buffer->map();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(vulkanBuffer->allocation->mapCount, 2u);
    buffer->unmap();
    buffer->unmap();
    buffer->unmap();  // one too many does nothing
    // The surplus unmap must not take the count below zero, or later maps and unmaps would no
    // longer balance.
    EXPECT_EQ(vulkanBuffer->allocation->mapCount, 0u);
}

TEST_F(VulkanMemoryTest, FreedMemoryIsReused) {
    const size_t before = allocatorOf(device.get()).blockCount();
    for (int round = 0; round < 3; round++) {
        // Declared inside the loop, so each round frees its 16 buffers of 1 MiB before the next
        // round asks for the same 16 MiB.
        std::vector<std::unique_ptr<RenderBuffer>> buffers;
        for (int i = 0; i < 16; i++) {
            buffers.push_back(makeBuffer(1 << 20, RenderHeapType::DEFAULT, RenderBufferFlag::STORAGE));
        }
    }
    EXPECT_LE(allocatorOf(device.get()).blockCount(), before + 1);
}

TEST_F(VulkanMemoryTest, PoolWithABlockLimitRefusesWhatDoesNotFit) {
    RenderPoolDesc poolDesc;
    poolDesc.heapType = RenderHeapType::UPLOAD;
    poolDesc.minBlockCount = 1;
    // One block is both the minimum and the maximum, so the pool cannot grow when that block is
    // full.
    poolDesc.maxBlockCount = 1;
    auto pool = device->createPool(poolDesc);
    RenderBufferDesc desc;
    desc.size = 1 << 20;
    desc.heapType = RenderHeapType::UPLOAD;
    auto fits = pool->createBuffer(desc);
    EXPECT_NE(static_cast<VulkanBuffer*>(fits.get())->vk, VK_NULL_HANDLE);

    const VkDeviceSize blockSize =
        allocatorOf(device.get()).preferredBlockSize(static_cast<VulkanBuffer*>(fits.get())->allocation->memoryType);
    // A buffer as large as a whole block cannot fit, because the first buffer already occupies
    // part of the only block.
    desc.size = blockSize;
    ::testing::internal::CaptureStderr();
    auto tooLarge = pool->createBuffer(desc);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    // A failed creation still returns an object, with a null Vulkan handle inside. Success is
    // therefore judged by vk and not by the pointer.
    EXPECT_EQ(static_cast<VulkanBuffer*>(tooLarge.get())->vk, VK_NULL_HANDLE);
    EXPECT_EQ(errors, "vmaCreateBuffer failed with error code 0xFFFFFFFE.\n");
}

TEST_F(VulkanMemoryTest, TexturesFromAPoolCanBeUsed) {
    RenderPoolDesc poolDesc;
    poolDesc.heapType = RenderHeapType::DEFAULT;
    auto pool = device->createPool(poolDesc);
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = 16;
    desc.height = 16;
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    // Declared after the pool, so the texture is destroyed before the pool its memory comes from.
    auto texture = pool->createTexture(desc);
    RenderTextureBarrier barrier = {texture.get(), RenderTextureLayout::SHADER_READ};
    // Using the texture in a submitted command requires that memory was bound to it, which goes
    // beyond checking that it was created.
    commandList->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1);
    submitAndWait();
}

// Threads that make, map and drop small upload buffers at once share blocks: one thread binds
// a new buffer to a block while another maps or unmaps it. The validation layer's thread
// checks fail the test if the allocator lets those calls overlap.
TEST_F(VulkanMemoryTest, BuffersOfOneBlockAreMadeMappedAndDroppedFromSeveralThreads) {
    std::vector<std::thread> threads;
    std::atomic<int> unmapped{0};
    for (int t = 0; t < 4; t++) {
        // t is captured by value because the loop changes it while earlier threads are running;
        // everything else is shared by reference.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 400; i++) {
                RenderBufferDesc desc;
                desc.size = 256 + 16 * t;
                desc.heapType = RenderHeapType::UPLOAD;
                // The buffer is destroyed at the end of each pass, so frees in one thread mix with
                // creations and maps in the others.
                std::unique_ptr<RenderBuffer> buffer = device->createBuffer(desc);
                auto* mapped = static_cast<uint8_t*>(buffer->map());
                // A failed map is skipped without being counted, so it shows up as a total below
                // 1600.
                if (mapped == nullptr) continue;
                std::memset(mapped, t, desc.size);
                buffer->unmap();
                unmapped++;
            }
        });
    }
    // All threads must finish before the counter is read and before the variables they refer to go
    // out of scope. 4 threads * 400 passes gives 1600.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(unmapped.load(), 1600);
}

}  // namespace
}  // namespace rhi::test
