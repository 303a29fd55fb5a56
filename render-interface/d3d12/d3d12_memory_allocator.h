#pragma once

// Device memory for the Direct3D 12 back end: buffers and textures are placed in large heaps,
// one list of heaps per kind of memory and kind of resource, or get memory of their own when
// asked (committed), when they are multisampled textures, or when they would not fit a heap.
// Buffers, render-target and depth textures, and other textures never share a heap, as the
// first resource-heap tier demands. The allocator locks itself, so resources may be created
// and destroyed from several threads.

#include "render-interface/block_suballocator.h"
#include "render-interface/d3d12/com_reference.h"
#include "render-interface/d3d12/d3d12_headers.h"

#include <cstdint>
#include <list>
#include <memory>
#include <mutex>

namespace rhi {

class D3D12MemoryAllocator;

inline constexpr uint64_t kD3D12MemoryBlockSize = 64ull * 1024 * 1024;

// One heap and the ranges of it that resources hold.
struct D3D12MemoryBlock {
    D3D12MemoryBlock(ComReference<ID3D12Heap> heap, const D3D12_HEAP_PROPERTIES& properties, D3D12_HEAP_FLAGS flags)
        : heap(std::move(heap)), properties(properties), flags(flags), ranges(kD3D12MemoryBlockSize) {}

    ComReference<ID3D12Heap> heap;
    D3D12_HEAP_PROPERTIES properties;
    D3D12_HEAP_FLAGS flags;
    BlockSuballocator ranges;
};

// A placed resource's range of its heap, given back when it goes (after the resource).
class D3D12Allocation {
public:
    D3D12Allocation(D3D12MemoryAllocator& allocator, D3D12MemoryBlock& block, uint64_t offset)
        : allocator_(allocator), block_(block), offset_(offset) {}
    D3D12Allocation(const D3D12Allocation&) = delete;
    D3D12Allocation& operator=(const D3D12Allocation&) = delete;
    ~D3D12Allocation();

    uint64_t offset() const { return offset_; }
    ID3D12Heap* heap() const;

private:
    D3D12MemoryAllocator& allocator_;
    D3D12MemoryBlock& block_;
    uint64_t offset_;
};

class D3D12MemoryAllocator {
public:
    static constexpr uint64_t kBlockSize = kD3D12MemoryBlockSize;

    explicit D3D12MemoryAllocator(ID3D12Device* device) : device_(device) {}
    D3D12MemoryAllocator(const D3D12MemoryAllocator&) = delete;
    D3D12MemoryAllocator& operator=(const D3D12MemoryAllocator&) = delete;
    ~D3D12MemoryAllocator();

    // Makes the resource on the heap: placed in a shared heap, or committed (committed set,
    // multisampled textures, resources larger than a heap). allocation stays empty for a
    // committed resource. On failure the result is returned and nothing is made.
    HRESULT createResource(const D3D12_HEAP_PROPERTIES& heap, const D3D12_RESOURCE_DESC& desc,
                           D3D12_RESOURCE_STATES initialState, const D3D12_CLEAR_VALUE* clearValue, bool committed,
                           ComReference<ID3D12Resource>& resource, std::unique_ptr<D3D12Allocation>& allocation);

    size_t blockCount() const;

private:
    friend class D3D12Allocation;

    void free(D3D12MemoryBlock& block, uint64_t offset);

    ID3D12Device* device_;
    std::list<D3D12MemoryBlock> blocks_;
    mutable std::mutex mutex_;
};

// Which resources may share a heap: buffers, render-target and depth textures, other textures.
D3D12_HEAP_FLAGS heapFlagsFor(const D3D12_RESOURCE_DESC& desc);

}  // namespace rhi
