// Memory of the Direct3D 12 back end. Every buffer and texture is placed on the heap its
// description asks for by the device's allocator; pools keep their heap and place their
// resources the same way. Query pools pair a timestamp heap with a readback buffer.

#include "render-interface/d3d12/d3d12_memory.h"

#include "render-interface/d3d12/d3d12_failure.h"
#include "render-interface/d3d12/d3d12_formats.h"
#include "render-interface/d3d12/d3d12_struct_results.h"
#include "render-interface/d3d12/d3d12_timestamps.h"
#include "render-interface/d3d12/resource_descriptions.h"

#include <algorithm>
#include <cstring>

namespace rhi {

namespace {

// The built-in heap types demand the unknown page property and memory pool; naming either is valid
// for custom heaps alone. A node mask of 0 means the single-adapter node.
D3D12_HEAP_PROPERTIES heapOfType(D3D12_HEAP_TYPE type) {
    D3D12_HEAP_PROPERTIES heap = {};
    heap.Type = type;
    heap.CPUPageProperty = D3D12_CPU_PAGE_PROPERTY_UNKNOWN;
    heap.MemoryPoolPreference = D3D12_MEMORY_POOL_UNKNOWN;
    heap.CreationNodeMask = 0;
    heap.VisibleNodeMask = 0;
    return heap;
}

}  // namespace

D3D12_HEAP_PROPERTIES heapPropertiesFor(ID3D12Device* device, RenderHeapType heapType, bool customUploadHeap) {
    switch (heapType) {
        case RenderHeapType::UPLOAD:
            return heapOfType(D3D12_HEAP_TYPE_UPLOAD);
        case RenderHeapType::READBACK:
            return heapOfType(D3D12_HEAP_TYPE_READBACK);
        case RenderHeapType::GPU_UPLOAD:
            // On the custom path the device translates UPLOAD into explicit page and pool values,
            // so the result differs field by field from heapOfType(UPLOAD), and sameHeap keeps the
            // two apart in the allocator.
            return customUploadHeap ? customHeapProperties(device, D3D12_HEAP_TYPE_UPLOAD)
                                    : heapOfType(kHeapTypeGpuUpload);
        default:
            return heapOfType(D3D12_HEAP_TYPE_DEFAULT);
    }
}

// Returns an object even when creation fails, so callers test the resource inside it and not the
// pointer. The memory comes from the heap argument: D3D12Pool passes its own heap here, whatever
// heap type the description names.
std::unique_ptr<D3D12Buffer> createD3D12Buffer(D3D12MemoryAllocator& allocator, const RenderBufferDesc& desc,
                                               const D3D12_HEAP_PROPERTIES& heap) {
    const D3D12_RESOURCE_DESC resourceDesc = bufferResourceDesc(desc);
    const D3D12_RESOURCE_STATES initialState = bufferInitialState(desc);
    ComReference<ID3D12Resource> resource;
    std::unique_ptr<D3D12Allocation> allocation;
    const HRESULT result =
        allocator.createResource(heap, resourceDesc, initialState, nullptr, desc.committed, resource, allocation);
    if (FAILED(result)) {
        reportD3D12Failure("CreateResource", result);
        // Both are cleared so that the buffer is built with neither a resource nor a range of a
        // heap.
        resource.reset();
        allocation.reset();
    }
    return std::make_unique<D3D12Buffer>(std::move(resource), desc, std::move(allocation));
}

D3D12_CLEAR_VALUE optimizedClearValue(const RenderClearValue& value) {
    D3D12_CLEAR_VALUE clear = {};
    clear.Format = depthStencilViewFormat(toDXGI(value.format));
    static_assert(sizeof(clear.Color) == sizeof(value.color), "the clear values carry 16 bytes alike");
    // In D3D12_CLEAR_VALUE the colour shares its storage with the depth-stencil member, so copying
    // all 16 bytes also carries a depth (first four bytes) and a stencil value (the fifth) when
    // the source lays them out alike.
    std::memcpy(clear.Color, value.color, sizeof(clear.Color));
    return clear;
}

std::unique_ptr<D3D12Texture> createD3D12Texture(D3D12MemoryAllocator& allocator, const RenderTextureDesc& desc) {
    const D3D12_RESOURCE_DESC resourceDesc = textureResourceDesc(desc);
    const D3D12_HEAP_PROPERTIES heap = heapOfType(D3D12_HEAP_TYPE_DEFAULT);
    D3D12_CLEAR_VALUE clear = {};
    if (desc.optimizedClearValue != nullptr) {
        clear = optimizedClearValue(*desc.optimizedClearValue);
    }
    ComReference<ID3D12Resource> resource;
    std::unique_ptr<D3D12Allocation> allocation;
    // The clear value is passed by address or as null, never as a zeroed struct: D3D12 refuses one
    // for a texture that is neither a render target nor a depth-stencil. The COMMON state here
    // goes with the UNKNOWN layout the texture object starts in, so a change to one needs the
    // other checked.
    const HRESULT result = allocator.createResource(heap, resourceDesc, D3D12_RESOURCE_STATE_COMMON,
                                                    desc.optimizedClearValue != nullptr ? &clear : nullptr,
                                                    desc.committed, resource, allocation);
    if (FAILED(result)) {
        reportD3D12Failure("CreateResource", result);
        resource.reset();
        allocation.reset();
    }
    return std::make_unique<D3D12Texture>(std::move(resource), desc, RenderTextureLayout::UNKNOWN,
                                          std::move(allocation));
}

// The heap properties are worked out once and reused for every resource of the pool. No memory is
// reserved here; that happens in the allocator when a buffer or texture is made.
D3D12Pool::D3D12Pool(ID3D12Device* device, D3D12MemoryAllocator& allocator, const RenderPoolDesc& desc,
                     bool useCustomUploadPool)
    : allocator_(allocator), desc_(desc), heap_(heapPropertiesFor(device, desc.heapType, useCustomUploadPool)) {}

std::unique_ptr<RenderBuffer> D3D12Pool::createBuffer(const RenderBufferDesc& desc) {
    return createD3D12Buffer(allocator_, desc, heap_);
}

std::unique_ptr<RenderTexture> D3D12Pool::createTexture(const RenderTextureDesc& desc) {
    if (desc_.allowOnlyBuffers || heap_.Type != D3D12_HEAP_TYPE_DEFAULT) {
        // Textures live in default memory only, and never in a pool kept for buffers.
        reportD3D12Failure("CreateResource", E_INVALIDARG);
        // The refusal has the same shape as a failed creation: a texture object without a
        // resource, not a null pointer.
        return std::make_unique<D3D12Texture>(ComReference<ID3D12Resource>(), desc);
    }
    return createD3D12Texture(allocator_, desc);
}

// The results start as zeros, one per query, so getResults can be read before the first
// queryResults and after a failed creation. When the query heap is refused, readback_ stays null,
// which is what queryResults tests.
D3D12QueryPool::D3D12QueryPool(ID3D12Device* device, D3D12MemoryAllocator& allocator, uint32_t count,
                               uint64_t frequency)
    : results_(count, 0), frequency_(frequency) {
    D3D12_QUERY_HEAP_DESC heapDesc = {};
    heapDesc.Type = D3D12_QUERY_HEAP_TYPE_TIMESTAMP;
    heapDesc.Count = count;
    heapDesc.NodeMask = 0;
    const HRESULT result = device->CreateQueryHeap(&heapDesc, __uuidof(ID3D12QueryHeap), queryHeap_.putVoid());
    if (FAILED(result)) {
        reportD3D12Failure("CreateQueryHeap", result);
        queryHeap_.reset();
        return;
    }
    RenderBufferDesc readbackDesc;
    // One 64-bit tick value per query: 4 queries need 32 bytes.
    readbackDesc.size = static_cast<uint64_t>(count) * sizeof(uint64_t);
    readbackDesc.heapType = RenderHeapType::READBACK;
    readback_ = createD3D12Buffer(allocator, readbackDesc, heapOfType(D3D12_HEAP_TYPE_READBACK));
}

// Converts the whole readback buffer, so results_ is overwritten for every query, including those
// not written since the last call. The GPU must have finished resolving the queries into the
// buffer first; nothing here waits for it. If mapping fails, the earlier results stay as they
// were.
void D3D12QueryPool::queryResults() {
    if (!readback_) {
        return;
    }
    const RenderRange whole{0, readback_->desc.size};
    const auto* ticks = static_cast<const uint64_t*>(readback_->map(0, &whole));
    if (ticks == nullptr) {
        return;
    }
    for (size_t i = 0; i < results_.size(); i++) {
        // The scale depends on the queue's frequency: at 10,000,000 ticks per second one tick is
        // 100 nanoseconds.
        results_[i] = d3d12TimestampToNanoseconds(ticks[i], frequency_);
    }
    // An empty written range tells the driver that the CPU changed nothing, so it has nothing to
    // carry back to the GPU.
    const RenderRange nothingWritten{0, 0};
    readback_->unmap(0, &nothingWritten);
}

}  // namespace rhi
