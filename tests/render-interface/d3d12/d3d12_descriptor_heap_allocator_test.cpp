/*
 * Builds descriptor heap allocators on a recording device and compares the heap description, the
 * handles and the refusal path with what Direct3D 12 expects. The heap is requested inside the
 * constructor, so a test scripts the device first and reads device.heaps afterwards.
 */
#include "render-interface/d3d12/d3d12_descriptor_heap_allocator.h"

#include "tests/render-interface/d3d12/recording_device.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

using recording::RecordingDevice;

TEST(D3D12DescriptorHeapAllocator, OnlyViewAndSamplerHeapsAreShaderVisible) {
    const struct {
        D3D12_DESCRIPTOR_HEAP_TYPE type;
        D3D12_DESCRIPTOR_HEAP_FLAGS flags;
    } cases[] = {
        {D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV, D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE},
        {D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER, D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE},
        {D3D12_DESCRIPTOR_HEAP_TYPE_RTV, D3D12_DESCRIPTOR_HEAP_FLAG_NONE},
        {D3D12_DESCRIPTOR_HEAP_TYPE_DSV, D3D12_DESCRIPTOR_HEAP_FLAG_NONE},
    };
    for (const auto& c : cases) {
        // A fresh device per case keeps the list at one heap, so index 0 belongs to the type being
        // tested.
        RecordingDevice device;
        const D3D12DescriptorHeapAllocator allocator(&device, 128, c.type);
        ASSERT_EQ(device.heaps.size(), 1u);
        EXPECT_EQ(device.heaps[0].desc.Type, c.type);
        EXPECT_EQ(device.heaps[0].desc.NumDescriptors, 128u);
        EXPECT_EQ(device.heaps[0].desc.Flags, c.flags);
        EXPECT_EQ(allocator.heapSize(), 128u);
    }
}

TEST(D3D12DescriptorHeapAllocator, HandlesStepByTheHeapsIncrementFromItsStart) {
    RecordingDevice device;
    const D3D12DescriptorHeapAllocator allocator(&device, 16, D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV);
    const auto& heap = device.heaps[0];
    EXPECT_EQ(allocator.getCPUHandleAt(0).ptr, heap.cpuStart);
    // Slot 5 lies five increments past the start. CPU and GPU handles share the step but start
    // from different bases.
    EXPECT_EQ(allocator.getCPUHandleAt(5).ptr, heap.cpuStart + 5 * RecordingDevice::kIncrement);
    EXPECT_EQ(allocator.getGPUHandleAt(5).ptr, heap.gpuStart + 5 * RecordingDevice::kIncrement);
}

TEST(D3D12DescriptorHeapAllocator, ARefusedHeapIsReportedAndHandsOutNothing) {
    RecordingDevice device;
    // Has to be set before the allocator exists, since its constructor asks for the heap.
    device.refuseHeaps = true;
    ::testing::internal::CaptureStderr();
    D3D12DescriptorHeapAllocator allocator(&device, 16, D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "CreateDescriptorHeap failed with error code 0x8007000E.\n");
    EXPECT_EQ(allocator.heap(), nullptr);
    // A refused heap yields an empty result rather than offset 0, which would be a valid slot.
    EXPECT_FALSE(allocator.allocate(1));
}

}  // namespace
}  // namespace rhi
