#pragma once

#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/render_types.h"

#include <cstdint>
#include <vector>

namespace rhi {

// A pipeline layout as a root signature: one constants parameter per push-constant range,
// then per descriptor set a view table and a sampler table (each only when the set has such
// descriptors), then one root descriptor per root-descriptor description. Every parameter is
// visible to all stages. Immutable samplers become static samplers.
struct RootSignatureLayout {
    struct RootDescriptor {
        uint32_t rootIndex;
        RenderRootDescriptorType type;
    };

    std::vector<D3D12_ROOT_PARAMETER> parameters;
    std::vector<D3D12_DESCRIPTOR_RANGE> tableRanges;  // the tables' ranges, pointed into by parameters
    std::vector<D3D12_STATIC_SAMPLER_DESC> staticSamplers;
    // Per set, the root index its view table and its sampler table take (the index the next
    // parameter would take when the set has no such table).
    std::vector<uint32_t> setViewRootIndices;
    std::vector<uint32_t> setSamplerRootIndices;
    std::vector<RootDescriptor> rootDescriptors;
    uint32_t rootCount = 0;  // parameters before the root descriptors
    D3D12_ROOT_SIGNATURE_FLAGS flags = D3D12_ROOT_SIGNATURE_FLAG_NONE;

    RootSignatureLayout() = default;
    RootSignatureLayout(const RootSignatureLayout&) = delete;
    RootSignatureLayout& operator=(const RootSignatureLayout&) = delete;

    // The description to serialise; valid while the layout lives.
    D3D12_ROOT_SIGNATURE_DESC description() const;
};

// Immutable samplers must be D3D12Sampler objects. A range of several immutable samplers
// gives them consecutive registers from its binding.
void buildRootSignatureLayout(const RenderPipelineLayoutDesc& desc, RootSignatureLayout& layout);

}  // namespace rhi
