#pragma once

#include "render-interface/d3d12/com_reference.h"
#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/d3d12/d3d12_memory_allocator.h"
#include "render-interface/d3d12/d3d12_resources.h"
#include "render-interface/render_interface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rhi {

// The heap type of memory the CPU writes and the GPU reads at full speed; newer than the
// headers the back end builds against.
inline constexpr D3D12_HEAP_TYPE kHeapTypeGpuUpload = static_cast<D3D12_HEAP_TYPE>(5);

// Where a buffer of the given heap type lives: DEFAULT, UPLOAD, READBACK and GPU_UPLOAD by
// name, anything else DEFAULT. With customUploadHeap, GPU_UPLOAD memory is the device's own
// description of an UPLOAD heap (on unified-memory adapters, which lack the newer type).
D3D12_HEAP_PROPERTIES heapPropertiesFor(ID3D12Device* device, RenderHeapType heapType, bool customUploadHeap);

// A buffer on the given heap or a texture in default memory, placed by the allocator (in
// memory of its own when the description asks for it). A refused resource prints
// "CreateResource failed with error code 0x<result>." and leaves the object without one.
std::unique_ptr<D3D12Buffer> createD3D12Buffer(D3D12MemoryAllocator& allocator, const RenderBufferDesc& desc,
                                               const D3D12_HEAP_PROPERTIES& heap);
std::unique_ptr<D3D12Texture> createD3D12Texture(D3D12MemoryAllocator& allocator, const RenderTextureDesc& desc);

// The optimized clear value a texture is created with: a depth-stencil texture kept typeless
// (so that shaders can read it) is cleared through its typed depth-stencil format.
D3D12_CLEAR_VALUE optimizedClearValue(const RenderClearValue& value);

// A pool of memory of one heap type. Its buffers and textures are placed as the device's own
// are, on the pool's heap and in the device's shared heaps of that memory; a pool for buffers
// only refuses textures.
class D3D12Pool : public RenderPool {
public:
    D3D12Pool(ID3D12Device* device, D3D12MemoryAllocator& allocator, const RenderPoolDesc& desc,
              bool useCustomUploadPool);

    std::unique_ptr<RenderBuffer> createBuffer(const RenderBufferDesc& desc) override;
    std::unique_ptr<RenderTexture> createTexture(const RenderTextureDesc& desc) override;

    const RenderPoolDesc& desc() const { return desc_; }
    const D3D12_HEAP_PROPERTIES& heap() const { return heap_; }

private:
    D3D12MemoryAllocator& allocator_;
    RenderPoolDesc desc_;
    D3D12_HEAP_PROPERTIES heap_;
};

// Timestamp queries: a query heap the command lists write into and resolve to a readback
// buffer of 8 bytes per query, whose values are read back in nanoseconds.
class D3D12QueryPool : public RenderQueryPool {
public:
    // frequency: the direct queue's ticks per second.
    D3D12QueryPool(ID3D12Device* device, D3D12MemoryAllocator& allocator, uint32_t count, uint64_t frequency);

    void queryResults() override;
    const uint64_t* getResults() const override { return results_.data(); }
    uint32_t getCount() const override { return static_cast<uint32_t>(results_.size()); }

    ID3D12QueryHeap* queryHeap() const { return queryHeap_.get(); }
    D3D12Buffer* readbackBuffer() const { return readback_.get(); }

private:
    ComReference<ID3D12QueryHeap> queryHeap_;
    std::unique_ptr<D3D12Buffer> readback_;
    std::vector<uint64_t> results_;
    uint64_t frequency_;
};

}  // namespace rhi
