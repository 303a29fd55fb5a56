/*
 * Wraps four Direct3D 12 calls that return a structure, giving callers one by-value form whichever
 * way the headers declare the methods. The first branch serves compilers that define _MSC_VER and
 * builds outside Windows; the second serves other Windows compilers, where each wrapper lets the
 * method fill a local and returns it. A change to one branch's signatures or arguments needs the
 * same change in the other.
 */
#pragma once

// Methods that return a record are declared by value for some compilers and through an out
// pointer for others (the Windows cross compiler among them); these call them alike.

#include "render-interface/d3d12/d3d12_headers.h"

namespace rhi {

#if defined(_MSC_VER) || !defined(_WIN32)
inline D3D12_CPU_DESCRIPTOR_HANDLE cpuHeapStart(ID3D12DescriptorHeap* heap) {
    return heap->GetCPUDescriptorHandleForHeapStart();
}
inline D3D12_GPU_DESCRIPTOR_HANDLE gpuHeapStart(ID3D12DescriptorHeap* heap) {
    return heap->GetGPUDescriptorHandleForHeapStart();
}
inline D3D12_HEAP_PROPERTIES customHeapProperties(ID3D12Device* device, D3D12_HEAP_TYPE type) {
    return device->GetCustomHeapProperties(0, type);
}
// Asks about a single description with node mask 0, the single-adapter case. Direct3D 12 reports a
// description it rejects through a size of UINT64_MAX, not through an HRESULT.
inline D3D12_RESOURCE_ALLOCATION_INFO resourceAllocationInfo(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc) {
    return device->GetResourceAllocationInfo(0, 1, &desc);
}
#else
inline D3D12_HEAP_PROPERTIES customHeapProperties(ID3D12Device* device, D3D12_HEAP_TYPE type) {
    D3D12_HEAP_PROPERTIES properties;
    device->GetCustomHeapProperties(&properties, 0, type);
    return properties;
}
inline D3D12_RESOURCE_ALLOCATION_INFO resourceAllocationInfo(ID3D12Device* device, const D3D12_RESOURCE_DESC& desc) {
    D3D12_RESOURCE_ALLOCATION_INFO info;
    device->GetResourceAllocationInfo(&info, 0, 1, &desc);
    return info;
}
inline D3D12_CPU_DESCRIPTOR_HANDLE cpuHeapStart(ID3D12DescriptorHeap* heap) {
    D3D12_CPU_DESCRIPTOR_HANDLE handle;
    heap->GetCPUDescriptorHandleForHeapStart(&handle);
    return handle;
}
inline D3D12_GPU_DESCRIPTOR_HANDLE gpuHeapStart(ID3D12DescriptorHeap* heap) {
    D3D12_GPU_DESCRIPTOR_HANDLE handle;
    heap->GetGPUDescriptorHandleForHeapStart(&handle);
    return handle;
}
#endif

}  // namespace rhi
