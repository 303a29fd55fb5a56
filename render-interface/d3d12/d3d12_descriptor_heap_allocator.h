#pragma once

#include "render-interface/d3d12/com_reference.h"
#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/d3d12/descriptor_range_allocator.h"

#include <cstdint>
#include <optional>

namespace rhi {

// One of the device's four descriptor heaps with the free-run bookkeeping that shares it among
// descriptor sets (view and sampler heaps, shader-visible) or framebuffers (render-target and
// depth-stencil views).
class D3D12DescriptorHeapAllocator {
public:
    // Creates the heap; when the device refuses, one line says so and nothing can be allocated.
    D3D12DescriptorHeapAllocator(ID3D12Device* device, uint32_t descriptorCount, D3D12_DESCRIPTOR_HEAP_TYPE type);

    std::optional<uint32_t> allocate(uint32_t count) { return ranges_.allocate(count); }
    void free(uint32_t offset, uint32_t count) { ranges_.free(offset, count); }

    D3D12_CPU_DESCRIPTOR_HANDLE getCPUHandleAt(uint32_t index) const;
    D3D12_GPU_DESCRIPTOR_HANDLE getGPUHandleAt(uint32_t index) const;

    ID3D12DescriptorHeap* heap() const { return heap_.get(); }
    DescriptorRangeAllocator& ranges() { return ranges_; }
    uint32_t heapSize() const { return heapSize_; }

private:
    ComReference<ID3D12DescriptorHeap> heap_;
    uint32_t heapSize_ = 0;
    DescriptorRangeAllocator ranges_;
    D3D12_CPU_DESCRIPTOR_HANDLE cpuDescriptorHandle_ = {};
    D3D12_GPU_DESCRIPTOR_HANDLE gpuDescriptorHandle_ = {};
    uint32_t descriptorHandleIncrement_ = 0;
};

}  // namespace rhi
