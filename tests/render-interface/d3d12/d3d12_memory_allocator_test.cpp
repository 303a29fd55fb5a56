/*
 * Exercises the placement of buffers and textures in shared memory heaps through the device's
 * create calls, with a recording device noting each heap and resource. Small resources are placed
 * at aligned offsets in a block that matches their memory type and resource kind, while some get a
 * committed resource of their own. The tests then follow the blocks through reuse, release,
 * refusal by the device and running full. The recording device keeps its entries after release, so
 * the tests can still read their reference counts.
 */
#include "render-interface/d3d12/d3d12_memory_allocator.h"

#include "tests/render-interface/d3d12/d3d12_device_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace rhi {
namespace {

using recording::DeviceFixture;
using recording::RecordingDevice;

constexpr uint64_t kUnit = 0x10000;  // the recording device's placement alignment

// A sample count above 1 or the committed flag is what the tests use to steer a texture away from
// the shared heaps.
std::unique_ptr<RenderTexture> makeTexture(DeviceFixture& fixture, RenderTextureFlags flags, uint32_t samples = 1,
                                           bool committed = false) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = 64;
    desc.height = 64;
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    desc.flags = flags;
    desc.multisampling.sampleCount = samples;
    desc.committed = committed;
    return fixture.device->createTexture(desc);
}

TEST(D3D12MemoryAllocator, SmallResourcesShareOneHeapPerKindOfMemoryAndOfResource) {
    DeviceFixture fixture;
    // The two buffers differ only in their usage flags, which do not separate heaps, so five
    // resources need just four.
    const auto first = fixture.device->createBuffer({100, RenderHeapType::DEFAULT, RenderBufferFlag::VERTEX, false});
    const auto second = fixture.device->createBuffer({100, RenderHeapType::DEFAULT, RenderBufferFlag::INDEX, false});
    const auto target = makeTexture(fixture, RenderTextureFlag::RENDER_TARGET);
    const auto sampled = makeTexture(fixture, RenderTextureFlag::NONE);
    const auto upload = fixture.device->createBuffer({100, RenderHeapType::UPLOAD, RenderBufferFlag::NONE, false});
    const auto& d3d = fixture.d3d;
    ASSERT_EQ(d3d.memoryHeaps.size(), 4u);
    struct Expected {
        D3D12_HEAP_TYPE type;
        D3D12_HEAP_FLAGS flags;
    };
    // Listed in the order in which the resources above first need each kind. Buffers, render or
    // depth targets and other textures are kept in separate heaps, and upload memory is separate
    // from default memory.
    const Expected expected[] = {{D3D12_HEAP_TYPE_DEFAULT, D3D12_HEAP_FLAG_ALLOW_ONLY_BUFFERS},
                                 {D3D12_HEAP_TYPE_DEFAULT, D3D12_HEAP_FLAG_ALLOW_ONLY_RT_DS_TEXTURES},
                                 {D3D12_HEAP_TYPE_DEFAULT, D3D12_HEAP_FLAG_ALLOW_ONLY_NON_RT_DS_TEXTURES},
                                 {D3D12_HEAP_TYPE_UPLOAD, D3D12_HEAP_FLAG_ALLOW_ONLY_BUFFERS}};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(d3d.memoryHeaps[i].desc.Properties.Type, expected[i].type) << i;
        EXPECT_EQ(d3d.memoryHeaps[i].desc.Flags, expected[i].flags) << i;
        EXPECT_EQ(d3d.memoryHeaps[i].desc.SizeInBytes, D3D12MemoryAllocator::kBlockSize);
    }
    ASSERT_EQ(d3d.made.size(), 5u);
    EXPECT_EQ(d3d.made[0].placedIn, &d3d.memoryHeaps[0]);
    EXPECT_EQ(d3d.made[0].offset, 0u);
    EXPECT_EQ(d3d.made[1].placedIn, &d3d.memoryHeaps[0]);
    // The first buffer needs 100 bytes but the next offset must be a multiple of 0x10000, so the
    // second starts one full unit on.
    EXPECT_EQ(d3d.made[1].offset, kUnit) << "each resource at its own aligned range";
    EXPECT_EQ(d3d.made[4].placedIn, &d3d.memoryHeaps[3]);
    EXPECT_NE(first->getDeviceAddress(), second->getDeviceAddress());
    EXPECT_EQ(fixture.device->memoryAllocator().blockCount(), 4u);
}

TEST(D3D12MemoryAllocator, CommittedWhenAskedMultisampledOrLargerThanAHeap) {
    DeviceFixture fixture;
    const auto asked = fixture.device->createBuffer({100, RenderHeapType::DEFAULT, RenderBufferFlag::NONE, true});
    const auto multisampled = makeTexture(fixture, RenderTextureFlag::RENDER_TARGET, 4);
    // One byte more than a block can hold, the smallest size that cannot be placed.
    const auto large = fixture.device->createBuffer(
        {D3D12MemoryAllocator::kBlockSize + 1, RenderHeapType::DEFAULT, RenderBufferFlag::NONE, false});
    const auto askedTexture = makeTexture(fixture, RenderTextureFlag::NONE, 1, true);
    ASSERT_EQ(fixture.d3d.made.size(), 4u);
    for (const auto& made : fixture.d3d.made) {
        // A null placedIn means the resource was made without a heap of the allocator's; no block
        // may have been opened for it either, as the empty heap list shows.
        EXPECT_EQ(made.placedIn, nullptr);
        EXPECT_EQ(made.heap.Type, D3D12_HEAP_TYPE_DEFAULT);
    }
    EXPECT_TRUE(fixture.d3d.memoryHeaps.empty());
    // A null allocation marks a buffer that has no range to give back when it is destroyed.
    EXPECT_EQ(static_cast<D3D12Buffer&>(*asked).allocation, nullptr);
}

TEST(D3D12MemoryAllocator, FreedRangesAreReusedAndAHeapGoesBackWithItsLastResource) {
    DeviceFixture fixture;
    const RenderBufferDesc desc{100, RenderHeapType::DEFAULT, RenderBufferFlag::NONE, false};
    auto first = fixture.device->createBuffer(desc);
    auto second = fixture.device->createBuffer(desc);
    // Leaves a hole at offset 0 while the second buffer, at offset 0x10000, keeps the heap alive.
    first.reset();
    EXPECT_EQ(fixture.d3d.resources[0].references, 0u);
    auto third = fixture.device->createBuffer(desc);
    ASSERT_EQ(fixture.d3d.made.size(), 3u);
    EXPECT_EQ(fixture.d3d.made[2].offset, 0u) << "the first buffer's range again";
    EXPECT_EQ(fixture.d3d.memoryHeaps.size(), 1u);
    // The heap goes back only once both remaining buffers are gone; an empty block is not kept for
    // later.
    second.reset();
    third.reset();
    EXPECT_EQ(fixture.device->memoryAllocator().blockCount(), 0u);
    EXPECT_EQ(fixture.d3d.memoryHeaps[0].references, 0u) << "the heap was released";
    const auto fourth = fixture.device->createBuffer(desc);
    // Two entries because the released heap stays on record; the fourth buffer could not use it.
    EXPECT_EQ(fixture.d3d.memoryHeaps.size(), 2u) << "a new heap for the next buffer";
}

TEST(D3D12MemoryAllocator, ARefusedHeapOrPlacementMakesNothingAndKeepsNoHeap) {
    DeviceFixture fixture;
    fixture.d3d.heapResult = E_OUTOFMEMORY;
    ::testing::internal::CaptureStderr();
    const auto refusedHeap =
        fixture.device->createBuffer({100, RenderHeapType::DEFAULT, RenderBufferFlag::NONE, false});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CreateResource failed with error code 0x8007000E.\n");
    // A refused creation still returns a buffer object, so callers have to look at its resource to
    // notice the failure.
    EXPECT_FALSE(static_cast<D3D12Buffer&>(*refusedHeap).resource);
    EXPECT_TRUE(fixture.d3d.made.empty());

    fixture.d3d.heapResult = S_OK;
    // Heaps can be made again, so this time the failure comes one step later, at the placement.
    // The block opened for it has to be undone.
    fixture.d3d.resourceResult = E_INVALIDARG;
    ::testing::internal::CaptureStderr();
    const auto refusedResource =
        fixture.device->createBuffer({100, RenderHeapType::DEFAULT, RenderBufferFlag::NONE, false});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CreateResource failed with error code 0x80070057.\n");
    EXPECT_EQ(static_cast<D3D12Buffer&>(*refusedResource).allocation, nullptr);
    EXPECT_EQ(fixture.device->memoryAllocator().blockCount(), 0u);
    // One entry means that only the second attempt made a heap; its zero references show that it
    // was released again.
    ASSERT_EQ(fixture.d3d.memoryHeaps.size(), 1u);
    EXPECT_EQ(fixture.d3d.memoryHeaps[0].references, 0u);
}

TEST(D3D12MemoryAllocator, AFullHeapLeadsToANewOneOfTheSameKind) {
    DeviceFixture fixture;
    // Two halves fill a block exactly, so the third buffer finds no space and starts a second
    // block at offset 0.
    const RenderBufferDesc half{D3D12MemoryAllocator::kBlockSize / 2, RenderHeapType::DEFAULT, RenderBufferFlag::NONE,
                                false};
    const auto first = fixture.device->createBuffer(half);
    const auto second = fixture.device->createBuffer(half);
    const auto third = fixture.device->createBuffer(half);
    ASSERT_EQ(fixture.d3d.memoryHeaps.size(), 2u);
    EXPECT_EQ(fixture.d3d.made[2].placedIn, &fixture.d3d.memoryHeaps[1]);
    EXPECT_EQ(fixture.d3d.made[2].offset, 0u);
}

}  // namespace
}  // namespace rhi
