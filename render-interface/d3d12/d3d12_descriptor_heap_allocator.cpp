// The device makes four descriptor heaps once and every set and framebuffer takes runs of
// them; this holds a heap, its start handles and its bookkeeping together.

#include "render-interface/d3d12/d3d12_descriptor_heap_allocator.h"

#include "render-interface/d3d12/d3d12_failure.h"
#include "render-interface/d3d12/d3d12_struct_results.h"

#include <cstdio>

namespace rhi {

namespace {

// Turns descriptor indices into CPU and GPU handles within one heap created at construction. A
// handle is the heap's start plus the index times the device's increment for that heap type. If
// creation fails, the size becomes zero, leaving the range bookkeeping nothing to hand out.
bool isShaderVisible(D3D12_DESCRIPTOR_HEAP_TYPE type) {
    return type == D3D12_DESCRIPTOR_HEAP_TYPE_CBV_SRV_UAV || type == D3D12_DESCRIPTOR_HEAP_TYPE_SAMPLER;
}

ComReference<ID3D12DescriptorHeap> createHeap(ID3D12Device* device, uint32_t count, D3D12_DESCRIPTOR_HEAP_TYPE type) {
    D3D12_DESCRIPTOR_HEAP_DESC desc = {};
    desc.Type = type;
    desc.NumDescriptors = count;
    // Direct3D 12 accepts the shader-visible flag only for these two heap types.
    desc.Flags = isShaderVisible(type) ? D3D12_DESCRIPTOR_HEAP_FLAG_SHADER_VISIBLE : D3D12_DESCRIPTOR_HEAP_FLAG_NONE;
    desc.NodeMask = 0;
    ComReference<ID3D12DescriptorHeap> heap;
    const HRESULT result = device->CreateDescriptorHeap(&desc, __uuidof(ID3D12DescriptorHeap), heap.putVoid());
    if (FAILED(result) || !heap) {
        reportD3D12Failure("CreateDescriptorHeap", result);
        heap.reset();
    }
    return heap;
}

}  // namespace

// Each member initialiser reads the one before it, so the declaration order of heap_, heapSize_
// and ranges_ matters.
D3D12DescriptorHeapAllocator::D3D12DescriptorHeapAllocator(ID3D12Device* device, uint32_t descriptorCount,
                                                           D3D12_DESCRIPTOR_HEAP_TYPE type)
    : heap_(createHeap(device, descriptorCount, type)), heapSize_(heap_ ? descriptorCount : 0), ranges_(heapSize_) {
    if (!heap_) {
        return;
    }
    descriptorHandleIncrement_ = device->GetDescriptorHandleIncrementSize(type);
    cpuDescriptorHandle_ = cpuHeapStart(heap_.get());
    // Other heap types have no GPU address, so their GPU start stays zero and getGPUHandleAt is
    // meaningless for them.
    if (isShaderVisible(type)) {
        gpuDescriptorHandle_ = gpuHeapStart(heap_.get());
    }
}

D3D12_CPU_DESCRIPTOR_HANDLE D3D12DescriptorHeapAllocator::getCPUHandleAt(uint32_t index) const {
    // With an increment of 32, index 5 lies 160 bytes past the start. The index is not checked
    // against the heap size.
    return {cpuDescriptorHandle_.ptr + static_cast<SIZE_T>(index) * descriptorHandleIncrement_};
}

D3D12_GPU_DESCRIPTOR_HANDLE D3D12DescriptorHeapAllocator::getGPUHandleAt(uint32_t index) const {
    // Widening before the multiplication keeps the product from wrapping at 32 bits.
    return {gpuDescriptorHandle_.ptr + static_cast<UINT64>(index) * descriptorHandleIncrement_};
}

}  // namespace rhi
