// Descriptor sets of the Direct3D 12 back end. Each write resolves its number to a slot of the
// set's own runs and writes the view the range type calls for; numbers past the set's slots
// are refused rather than written into a neighbouring set.

#include "render-interface/d3d12/d3d12_descriptor_set.h"

#include "render-interface/d3d12/d3d12_resources.h"
#include "render-interface/d3d12/d3d12_sampler.h"
#include "render-interface/d3d12/descriptor_views.h"

#include <cstdio>

namespace rhi {

using T = RenderDescriptorRangeType;
using Heap = DescriptorSetSlots::Heap;

// Writes buffers, textures, samplers and acceleration structures into the runs of descriptors a
// set owns. Each setter first asks target() for the slot's type and CPU handle, then lets that
// type decide which view to create. The slots have to be worked out before the allocation, which
// takes its run sizes from their counts. The table start functions return GPU handles to the same
// runs, for binding the set as a whole.
D3D12DescriptorSet::D3D12DescriptorSet(ID3D12Device* device, D3D12DescriptorHeapAllocator& views,
                                       D3D12DescriptorHeapAllocator& samplers, const RenderDescriptorSetDesc& desc)
    : device_(device),
      views_(views),
      samplers_(samplers),
      slots_(desc),
      allocation_(views.ranges(), samplers.ranges(), slots_.viewCount(), slots_.samplerCount()) {}

// Adds the slot's index to the start of the set's run: slot 3 of a run at offset 40 is descriptor
// 43 of the heap. The type travels with the handle so the caller can pick the matching view.
std::optional<D3D12DescriptorSet::Target> D3D12DescriptorSet::target(uint32_t descriptorIndex, Heap heap) const {
    const std::optional<DescriptorSetSlots::Slot> slot = slots_.locate(descriptorIndex);
    if (!slot) {
        std::fprintf(stderr, "Descriptor %u has no slot in its set; nothing was written.\n", descriptorIndex);
        return std::nullopt;
    }
    // A setter of the wrong kind, such as setSampler on a view slot, writes nothing and prints
    // nothing.
    if (slot->heap != heap) {
        return std::nullopt;
    }
    const auto& run = heap == Heap::SAMPLER ? allocation_.samplerRun() : allocation_.viewRun();
    if (!run) {
        return std::nullopt;  // the set could not get its descriptors, which was reported then
    }
    const D3D12DescriptorHeapAllocator& allocator = heap == Heap::SAMPLER ? samplers_ : views_;
    return Target{slot->type, allocator.getCPUHandleAt(run->offset + slot->index)};
}

void D3D12DescriptorSet::setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize,
                                   const RenderBufferStructuredView* structuredView,
                                   const RenderBufferFormattedView* formattedView) {
    const std::optional<Target> written = target(descriptorIndex, Heap::VIEW);
    if (!written || buffer == nullptr) {
        return;
    }
    const auto* d3d12Buffer = static_cast<const D3D12Buffer*>(buffer);
    ID3D12Resource* resource = d3d12Buffer->resource.get();
    // Zero stands for the whole buffer: for a buffer of 1024 bytes, 0 gives a view of 1024 and 256
    // gives one of 256.
    const uint64_t size = bufferSize == 0 ? d3d12Buffer->desc.size : bufferSize;
    // Constant buffers are described by GPU address and size alone. Other types are tried as a
    // shader resource view, then as an unordered access view; if neither helper returns a view,
    // the slot keeps its contents.
    if (written->type == T::CONSTANT_BUFFER) {
        const D3D12_CONSTANT_BUFFER_VIEW_DESC view = constantBufferView(d3d12Buffer->getDeviceAddress(), size);
        device_->CreateConstantBufferView(&view, written->handle);
    } else if (const auto shaderView = bufferShaderView(written->type, size, structuredView, formattedView)) {
        device_->CreateShaderResourceView(resource, &*shaderView, written->handle);
    } else if (const auto unorderedView = bufferUnorderedView(written->type, size, structuredView, formattedView)) {
        // The null second argument means the view has no counter resource.
        device_->CreateUnorderedAccessView(resource, nullptr, &*unorderedView, written->handle);
    }
}

// The layout argument goes unused, since a Direct3D 12 descriptor does not record one.
void D3D12DescriptorSet::setTexture(uint32_t descriptorIndex, const RenderTexture* texture, RenderTextureLayout,
                                    const RenderTextureView* textureView) {
    const std::optional<Target> written = target(descriptorIndex, Heap::VIEW);
    if (!written) {
        return;
    }
    const auto* d3d12Texture = static_cast<const D3D12Texture*>(texture);
    // Casting a null pointer gives null, so the checks below still tell a missing texture or view
    // apart.
    const auto* view = static_cast<const D3D12TextureView*>(textureView);
    if (written->type == T::TEXTURE) {
        if (d3d12Texture == nullptr) {
            // A slot without a texture gets a null view, replacing whatever descriptor it held
            // before.
            const D3D12_SHADER_RESOURCE_VIEW_DESC empty = nullTextureView();
            device_->CreateShaderResourceView(nullptr, &empty, written->handle);
        } else if (view == nullptr) {
            // Without a description the device derives the view from the resource itself, covering
            // all its mips and layers in its own format.
            device_->CreateShaderResourceView(d3d12Texture->resource.get(), nullptr, written->handle);
        } else {
            const D3D12_SHADER_RESOURCE_VIEW_DESC shaderView = textureShaderView(*view);
            device_->CreateShaderResourceView(d3d12Texture->resource.get(), &shaderView, written->handle);
        }
    } else if (written->type == T::READ_WRITE_TEXTURE && d3d12Texture != nullptr) {
        // Only a real texture gets here; passing null to a read-write slot leaves its old
        // descriptor in place.
        if (view == nullptr) {
            device_->CreateUnorderedAccessView(d3d12Texture->resource.get(), nullptr, nullptr, written->handle);
        } else {
            const D3D12_UNORDERED_ACCESS_VIEW_DESC unorderedView = textureUnorderedView(*view);
            device_->CreateUnorderedAccessView(d3d12Texture->resource.get(), nullptr, &unorderedView, written->handle);
        }
    }
}

void D3D12DescriptorSet::setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) {
    const std::optional<Target> written = target(descriptorIndex, Heap::SAMPLER);
    if (!written || sampler == nullptr) {
        return;
    }
    // The sampler's description is written into the heap, so the descriptor does not refer back to
    // the sampler object.
    device_->CreateSampler(&static_cast<const D3D12Sampler*>(sampler)->samplerDesc, written->handle);
}

void D3D12DescriptorSet::setAccelerationStructure(uint32_t descriptorIndex,
                                                  const RenderAccelerationStructure* accelerationStructure) {
    const std::optional<Target> written = target(descriptorIndex, Heap::VIEW);
    // The heap check in target() is not enough here, because buffers and textures share the view
    // heap with acceleration structures.
    if (!written || written->type != T::ACCELERATION_STRUCTURE || accelerationStructure == nullptr) {
        return;
    }
    const auto& desc = static_cast<const D3D12AccelerationStructure*>(accelerationStructure)->desc;
    D3D12_SHADER_RESOURCE_VIEW_DESC view = {};
    view.ViewDimension = D3D12_SRV_DIMENSION_RAYTRACING_ACCELERATION_STRUCTURE;
    view.Shader4ComponentMapping = D3D12_DEFAULT_SHADER_4_COMPONENT_MAPPING;
    // The structure may start partway into its buffer: a base of 0x10000 and an offset of 256 give
    // 0x10100.
    const uint64_t base = desc.buffer.ref != nullptr ? desc.buffer.ref->getDeviceAddress() : 0;
    view.RaytracingAccelerationStructure.Location = base + desc.buffer.offset;
    // The resource argument has to be null for this kind of view, which finds the structure
    // through the address in Location.
    device_->CreateShaderResourceView(nullptr, &view, written->handle);
}

// One handle is enough for the whole table, because the set's views lie in one contiguous run.
// Empty means there is no view run, so callers have to check before binding.
std::optional<D3D12_GPU_DESCRIPTOR_HANDLE> D3D12DescriptorSet::viewTableStart() const {
    if (!allocation_.viewRun()) {
        return std::nullopt;
    }
    return views_.getGPUHandleAt(allocation_.viewRun()->offset);
}

// Works like viewTableStart but on the sampler heap; a set can have one table without the other,
// so each is checked separately.
std::optional<D3D12_GPU_DESCRIPTOR_HANDLE> D3D12DescriptorSet::samplerTableStart() const {
    if (!allocation_.samplerRun()) {
        return std::nullopt;
    }
    return samplers_.getGPUHandleAt(allocation_.samplerRun()->offset);
}

}  // namespace rhi
