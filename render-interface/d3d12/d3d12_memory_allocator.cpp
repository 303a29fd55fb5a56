// Placement of Direct3D 12 resources in shared heaps. Each heap is one block of the shared
// block suballocator; a heap goes back to the driver as soon as its last resource is gone.

#include "render-interface/d3d12/d3d12_memory_allocator.h"

#include "render-interface/d3d12/d3d12_struct_results.h"

#include <optional>

namespace rhi {

namespace {

// All five fields count: two custom heaps share the type CUSTOM yet may differ in page property or
// pool, and a resource must not land in memory of the wrong kind.
bool sameHeap(const D3D12_HEAP_PROPERTIES& a, const D3D12_HEAP_PROPERTIES& b) {
    return a.Type == b.Type && a.CPUPageProperty == b.CPUPageProperty &&
           a.MemoryPoolPreference == b.MemoryPoolPreference && a.CreationNodeMask == b.CreationNodeMask &&
           a.VisibleNodeMask == b.VisibleNodeMask;
}

// Such textures can need 4 MB placement alignment, while the shared heaps are created with the
// default 64 KB alignment, so createResource gives them memory of their own.
bool isMultisampled(const D3D12_RESOURCE_DESC& desc) {
    return desc.Dimension != D3D12_RESOURCE_DIMENSION_BUFFER && desc.SampleDesc.Count > 1;
}

// The driver makes an implicit heap that lives and dies with the resource, so no D3D12Allocation
// goes with it.
HRESULT createCommitted(ID3D12Device* device, const D3D12_HEAP_PROPERTIES& heap, const D3D12_RESOURCE_DESC& desc,
                        D3D12_RESOURCE_STATES initialState, const D3D12_CLEAR_VALUE* clearValue,
                        ComReference<ID3D12Resource>& resource) {
    return device->CreateCommittedResource(&heap, D3D12_HEAP_FLAG_NONE, &desc, initialState, clearValue,
                                           __uuidof(ID3D12Resource), resource.putVoid());
}

}  // namespace

D3D12_HEAP_FLAGS heapFlagsFor(const D3D12_RESOURCE_DESC& desc) {
    if (desc.Dimension == D3D12_RESOURCE_DIMENSION_BUFFER) {
        return D3D12_HEAP_FLAG_ALLOW_ONLY_BUFFERS;
    }
    // One of the two flags is enough: a texture that allows both render-target and unordered
    // access belongs with the render targets.
    const uint32_t targets = D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET | D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
    return (desc.Flags & targets) != 0 ? D3D12_HEAP_FLAG_ALLOW_ONLY_RT_DS_TEXTURES
                                       : D3D12_HEAP_FLAG_ALLOW_ONLY_NON_RT_DS_TEXTURES;
}

// Gives the range back and may destroy the block, and with it the heap. The resource must be
// released before this runs, or its range could be handed to another resource while still in use.
D3D12Allocation::~D3D12Allocation() { allocator_.free(block_, offset_); }

ID3D12Heap* D3D12Allocation::heap() const { return block_.heap.get(); }

// Allocations hold references to the allocator and its blocks, so all of them must be gone before
// it is.
D3D12MemoryAllocator::~D3D12MemoryAllocator() = default;

HRESULT D3D12MemoryAllocator::createResource(const D3D12_HEAP_PROPERTIES& heap, const D3D12_RESOURCE_DESC& desc,
                                             D3D12_RESOURCE_STATES initialState, const D3D12_CLEAR_VALUE* clearValue,
                                             bool committed, ComReference<ID3D12Resource>& resource,
                                             std::unique_ptr<D3D12Allocation>& allocation) {
    // This comes before the lock on purpose: dropping an old allocation calls free, which takes
    // the same non-recursive mutex and would deadlock further down.
    allocation.reset();
    if (committed || isMultisampled(desc)) {
        return createCommitted(device_, heap, desc, initialState, clearValue, resource);
    }
    const D3D12_RESOURCE_ALLOCATION_INFO info = resourceAllocationInfo(device_, desc);
    // UINT64_MAX is the size D3D12 reports for a description it cannot lay out. The limit is
    // inclusive: a resource of exactly 64 MiB gets a shared heap to itself, one of 80 MiB is
    // committed.
    if (info.SizeInBytes == UINT64_MAX || info.SizeInBytes > kBlockSize) {
        // An invalid description is refused by the committed path with the driver's answer.
        return createCommitted(device_, heap, desc, initialState, clearValue, resource);
    }
    const D3D12_HEAP_FLAGS flags = heapFlagsFor(desc);
    // Held to the end, because the search, a new heap and the rollback after a failure all change
    // blocks_ or its ranges.
    std::lock_guard lock(mutex_);
    D3D12MemoryBlock* block = nullptr;
    std::optional<uint64_t> offset;
    for (D3D12MemoryBlock& candidate : blocks_) {
        if (candidate.flags == flags && sameHeap(candidate.properties, heap)) {
            // First fit: a matching block without a large enough aligned gap yields no offset and
            // the search moves on.
            offset = candidate.ranges.allocate(info.SizeInBytes, info.Alignment);
            if (offset) {
                block = &candidate;
                break;
            }
        }
    }
    if (block == nullptr) {
        D3D12_HEAP_DESC heapDesc = {};
        heapDesc.SizeInBytes = kBlockSize;
        heapDesc.Properties = heap;
        heapDesc.Alignment = D3D12_DEFAULT_RESOURCE_PLACEMENT_ALIGNMENT;
        heapDesc.Flags = flags;
        ComReference<ID3D12Heap> made;
        const HRESULT result = device_->CreateHeap(&heapDesc, __uuidof(ID3D12Heap), made.putVoid());
        if (FAILED(result)) {
            return result;
        }
        // Blocks live in a list, so this address, and the reference kept by D3D12Allocation, stays
        // valid as other blocks come and go. The new block is empty and the size was checked
        // above, so the allocation that follows fits.
        block = &blocks_.emplace_back(std::move(made), heap, flags);
        offset = block->ranges.allocate(info.SizeInBytes, info.Alignment);
    }
    const HRESULT result = device_->CreatePlacedResource(block->heap.get(), *offset, &desc, initialState, clearValue,
                                                         __uuidof(ID3D12Resource), resource.putVoid());
    if (FAILED(result)) {
        resource.reset();
        // Rolled back by hand, since free would lock the mutex again. A heap made just for this
        // resource is empty now and goes as well.
        block->ranges.free(*offset);
        if (block->ranges.isEmpty()) {
            blocks_.remove_if([block](const D3D12MemoryBlock& candidate) { return &candidate == block; });
        }
        return result;
    }
    // The pointer was emptied at the start, so this assignment runs no old destructor under the
    // lock.
    allocation = std::make_unique<D3D12Allocation>(*this, *block, *offset);
    return S_OK;
}

void D3D12MemoryAllocator::free(D3D12MemoryBlock& block, uint64_t offset) {
    std::lock_guard lock(mutex_);
    block.ranges.free(offset);
    if (block.ranges.isEmpty()) {
        D3D12MemoryBlock* released = &block;
        // Blocks are matched by address, because several may have equal properties and flags.
        // After this the block reference dangles, so nothing may follow that uses it.
        blocks_.remove_if([released](const D3D12MemoryBlock& candidate) { return &candidate == released; });
    }
}

size_t D3D12MemoryAllocator::blockCount() const {
    std::lock_guard lock(mutex_);
    return blocks_.size();
}

}  // namespace rhi
