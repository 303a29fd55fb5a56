// How the render interface's pipeline layouts become Direct3D 12 root signatures. The table
// offsets here and the slot numbers of descriptor sets (descriptor_set_slots) follow the same
// split of ranges into views, samplers and baked-in samplers, so that a set bound at a root
// index finds each descriptor where the shader looks for it.

#include "render-interface/d3d12/root_signature_layout.h"

#include "render-interface/d3d12/d3d12_sampler.h"
#include "render-interface/d3d12/descriptor_set_slots.h"
#include "render-interface/d3d12/sampler_translation.h"

namespace rhi {

namespace {

// Flattens a pipeline layout into the arrays a root signature description points at.
// buildRootSignatureLayout appends push constants, then each set's tables and static samplers,
// then root descriptors; the order of these appends fixes every root index. Tables are first noted
// by index in a pending list, and their range pointers are filled in at the end, when tableRanges
// has stopped growing. description() then exposes the finished arrays without copying them.
D3D12_DESCRIPTOR_RANGE_TYPE viewRangeType(RenderDescriptorRangeType type) {
    switch (type) {
        case RenderDescriptorRangeType::CONSTANT_BUFFER:
            return D3D12_DESCRIPTOR_RANGE_TYPE_CBV;
        case RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER:
        case RenderDescriptorRangeType::READ_WRITE_TEXTURE:
        case RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER:
        case RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER:
            return D3D12_DESCRIPTOR_RANGE_TYPE_UAV;
        default:
            return D3D12_DESCRIPTOR_RANGE_TYPE_SRV;
    }
}

D3D12_ROOT_PARAMETER_TYPE rootDescriptorType(RenderRootDescriptorType type) {
    switch (type) {
        case RenderRootDescriptorType::SHADER_RESOURCE:
            return D3D12_ROOT_PARAMETER_TYPE_SRV;
        case RenderRootDescriptorType::UNORDERED_ACCESS:
            return D3D12_ROOT_PARAMETER_TYPE_UAV;
        default:
            return D3D12_ROOT_PARAMETER_TYPE_CBV;
    }
}

// Where a table parameter's ranges start in tableRanges; the pointers are set once every
// range is in place.
struct PendingTable {
    // Both members are indices rather than pointers, because the vectors they refer to may move
    // their elements while they grow.
    size_t parameter;
    size_t firstRange;
};

// Appends one table of the set's ranges that live in heap, when the set has any.
void appendTable(const RenderDescriptorSetDesc& set, uint32_t space, DescriptorSetSlots::Heap heap,
                 RootSignatureLayout& layout, std::vector<PendingTable>& pending) {
    const size_t firstRange = layout.tableRanges.size();
    uint32_t offsetInTable = 0;
    for (uint32_t r = 0; r < set.descriptorRangesCount; r++) {
        const RenderDescriptorRange& range = set.descriptorRanges[r];
        // A skipped range does not advance offsetInTable, so offsets count only the descriptors of
        // this heap.
        if (DescriptorSetSlots::heapOf(range) != heap) {
            continue;
        }
        // Only the set's last range can be boundless. The test uses the position in the set, not
        // in the table, so when that range belongs to the other heap, this table has no boundless
        // range.
        const bool boundless = set.lastRangeIsBoundless && r + 1 == set.descriptorRangesCount;
        D3D12_DESCRIPTOR_RANGE tableRange = {};
        tableRange.RangeType =
            heap == DescriptorSetSlots::Heap::SAMPLER ? D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER : viewRangeType(range.type);
        // UINT32_MAX is how Direct3D 12 marks a range without an upper bound.
        tableRange.NumDescriptors = boundless ? UINT32_MAX : range.count;
        tableRange.BaseShaderRegister = range.binding;
        tableRange.RegisterSpace = space;
        // View ranges of 2, 1 and 4 descriptors get offsets 0, 2 and 3, even with a sampler range
        // between them.
        tableRange.OffsetInDescriptorsFromTableStart = offsetInTable;
        offsetInTable += range.count;
        layout.tableRanges.push_back(tableRange);
    }
    // No parameter is added for an empty table, so the root index the caller noted beforehand goes
    // to whichever parameter is appended next.
    if (layout.tableRanges.size() == firstRange) {
        return;
    }
    D3D12_ROOT_PARAMETER parameter = {};
    parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_DESCRIPTOR_TABLE;
    parameter.DescriptorTable.NumDescriptorRanges = static_cast<UINT>(layout.tableRanges.size() - firstRange);
    parameter.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
    // The range pointer stays null for now: a later push_back into tableRanges could reallocate it
    // and leave the pointer dangling.
    pending.push_back({layout.parameters.size(), firstRange});
    layout.parameters.push_back(parameter);
}

void appendStaticSamplers(const RenderDescriptorSetDesc& set, uint32_t space, RootSignatureLayout& layout) {
    for (uint32_t r = 0; r < set.descriptorRangesCount; r++) {
        const RenderDescriptorRange& range = set.descriptorRanges[r];
        if (range.immutableSampler == nullptr) {
            continue;
        }
        for (uint32_t i = 0; i < range.count; i++) {
            // The cast is unchecked and the result is dereferenced at once, so immutableSampler
            // must hold range.count non-null entries.
            const auto* sampler = static_cast<const D3D12Sampler*>(range.immutableSampler[i]);
            layout.staticSamplers.push_back(toStaticSampler(sampler->samplerDesc, sampler->borderColor,
                                                            sampler->shaderVisibility, range.binding + i, space));
        }
    }
}

// These parameters come first in the layout, so push-constant range i sits at root index i.
void appendPushConstants(const RenderPipelineLayoutDesc& desc, RootSignatureLayout& layout) {
    for (uint32_t i = 0; i < desc.pushConstantRangesCount; i++) {
        const RenderPushConstantRange& range = desc.pushConstantRanges[i];
        D3D12_ROOT_PARAMETER parameter = {};
        parameter.ParameterType = D3D12_ROOT_PARAMETER_TYPE_32BIT_CONSTANTS;
        parameter.Constants.ShaderRegister = range.binding;
        parameter.Constants.RegisterSpace = range.set;
        // Rounds bytes up to whole 32-bit values: 10 bytes give 13 / 4 = 3 values, and 8 bytes
        // give 2.
        parameter.Constants.Num32BitValues = (range.size + 3) / 4;
        parameter.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
        layout.parameters.push_back(parameter);
    }
}

void appendRootDescriptors(const RenderPipelineLayoutDesc& desc, RootSignatureLayout& layout) {
    for (uint32_t i = 0; i < desc.rootDescriptorDescsCount; i++) {
        const RenderRootDescriptorDesc& root = desc.rootDescriptorDescs[i];
        D3D12_ROOT_PARAMETER parameter = {};
        parameter.ParameterType = rootDescriptorType(root.type);
        parameter.Descriptor.ShaderRegister = root.shaderRegister;
        parameter.Descriptor.RegisterSpace = root.registerSpace;
        parameter.ShaderVisibility = D3D12_SHADER_VISIBILITY_ALL;
        // The index is read before the push_back below, when the parameter count equals the
        // position the new parameter will take.
        layout.rootDescriptors.push_back({static_cast<uint32_t>(layout.parameters.size()), root.type});
        layout.parameters.push_back(parameter);
    }
}

}  // namespace

// The result points into this layout's vectors, so changing them after this call can invalidate
// it.
D3D12_ROOT_SIGNATURE_DESC RootSignatureLayout::description() const {
    D3D12_ROOT_SIGNATURE_DESC desc = {};
    desc.NumParameters = static_cast<UINT>(parameters.size());
    desc.pParameters = parameters.empty() ? nullptr : parameters.data();
    desc.NumStaticSamplers = static_cast<UINT>(staticSamplers.size());
    desc.pStaticSamplers = staticSamplers.empty() ? nullptr : staticSamplers.data();
    desc.Flags = flags;
    return desc;
}

void buildRootSignatureLayout(const RenderPipelineLayoutDesc& desc, RootSignatureLayout& layout) {
    // Clearing first lets a layout be built again; rootCount and flags need no clearing because
    // both are assigned below.
    layout.parameters.clear();
    layout.tableRanges.clear();
    layout.staticSamplers.clear();
    layout.setViewRootIndices.clear();
    layout.setSamplerRootIndices.clear();
    layout.rootDescriptors.clear();
    appendPushConstants(desc, layout);
    std::vector<PendingTable> pending;
    for (uint32_t i = 0; i < desc.descriptorSetDescsCount; i++) {
        const RenderDescriptorSetDesc& set = desc.descriptorSetDescs[i];
        // With one push-constant range and a set holding views and samplers, the view table is at
        // 1 and the sampler table at 2. If the set had no views, both indices would be 1.
        layout.setViewRootIndices.push_back(static_cast<uint32_t>(layout.parameters.size()));
        appendTable(set, i, DescriptorSetSlots::Heap::VIEW, layout, pending);
        layout.setSamplerRootIndices.push_back(static_cast<uint32_t>(layout.parameters.size()));
        appendTable(set, i, DescriptorSetSlots::Heap::SAMPLER, layout, pending);
        appendStaticSamplers(set, i, layout);
    }
    // Must be taken between the last set and the root descriptors; in the example above it is 3,
    // which is also the first root descriptor's index.
    layout.rootCount = static_cast<uint32_t>(layout.parameters.size());
    appendRootDescriptors(desc, layout);
    // Nothing may be appended to tableRanges after this loop, or these pointers could dangle.
    for (const PendingTable& table : pending) {
        layout.parameters[table.parameter].DescriptorTable.pDescriptorRanges = &layout.tableRanges[table.firstRange];
    }
    uint32_t flags = D3D12_ROOT_SIGNATURE_FLAG_NONE;
    if (desc.isLocal) {
        flags |= D3D12_ROOT_SIGNATURE_FLAG_LOCAL_ROOT_SIGNATURE;
    }
    if (desc.allowInputLayout) {
        flags |= D3D12_ROOT_SIGNATURE_FLAG_ALLOW_INPUT_ASSEMBLER_INPUT_LAYOUT;
    }
    layout.flags = static_cast<D3D12_ROOT_SIGNATURE_FLAGS>(flags);
}

}  // namespace rhi
