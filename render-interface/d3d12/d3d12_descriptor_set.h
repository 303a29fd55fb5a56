#pragma once

#include "render-interface/d3d12/d3d12_descriptor_heap_allocator.h"
#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/d3d12/descriptor_set_allocation.h"
#include "render-interface/d3d12/descriptor_set_slots.h"
#include "render-interface/render_interface.h"

#include <optional>

namespace rhi {

// A descriptor set: a run of the device's view heap and a run of its sampler heap, written
// descriptor by descriptor. A write to a number the set has no slot for writes nothing and
// says so in one line, since the heap position past a set belongs to another set.
class D3D12DescriptorSet : public RenderDescriptorSet {
public:
    D3D12DescriptorSet(ID3D12Device* device, D3D12DescriptorHeapAllocator& views,
                       D3D12DescriptorHeapAllocator& samplers, const RenderDescriptorSetDesc& desc);

    void setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize,
                   const RenderBufferStructuredView* structuredView,
                   const RenderBufferFormattedView* formattedView) override;
    void setTexture(uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout textureLayout,
                    const RenderTextureView* textureView) override;
    void setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) override;
    void setAccelerationStructure(uint32_t descriptorIndex,
                                  const RenderAccelerationStructure* accelerationStructure) override;

    // The first descriptor of the set's table in each shader-visible heap, for binding; empty
    // when the set has no such descriptors (or could not get them).
    std::optional<D3D12_GPU_DESCRIPTOR_HANDLE> viewTableStart() const;
    std::optional<D3D12_GPU_DESCRIPTOR_HANDLE> samplerTableStart() const;

    const DescriptorSetSlots& slots() const { return slots_; }
    const DescriptorSetAllocation& allocation() const { return allocation_; }

private:
    struct Target {
        RenderDescriptorRangeType type;
        D3D12_CPU_DESCRIPTOR_HANDLE handle;
    };

    // Where descriptor number n is written, for a write into heap; empty (after one line on
    // standard error for a number without a slot) when nothing may be written there.
    std::optional<Target> target(uint32_t descriptorIndex, DescriptorSetSlots::Heap heap) const;

    ID3D12Device* device_;
    D3D12DescriptorHeapAllocator& views_;
    D3D12DescriptorHeapAllocator& samplers_;
    DescriptorSetSlots slots_;
    DescriptorSetAllocation allocation_;
};

}  // namespace rhi
