#pragma once

#include "render-interface/d3d12/com_reference.h"
#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/d3d12/root_signature_layout.h"
#include "render-interface/render_interface.h"

#include <cstdint>
#include <vector>

namespace rhi {

// A pipeline layout as a root signature, with the root indices command lists bind sets,
// push constants and root descriptors at. A failed serialisation prints the serialiser's
// message; a refused root signature prints its result; either leaves no root signature.
struct D3D12PipelineLayout : RenderPipelineLayout {
    D3D12PipelineLayout(ID3D12Device* device, PFN_D3D12_SERIALIZE_ROOT_SIGNATURE serializeRootSignature,
                        const RenderPipelineLayoutDesc& desc);

    ComReference<ID3D12RootSignature> rootSignature;
    std::vector<RenderPushConstantRange> pushConstantRanges;
    std::vector<uint32_t> setViewRootIndices;
    std::vector<uint32_t> setSamplerRootIndices;
    std::vector<RootSignatureLayout::RootDescriptor> rootDescriptors;
    uint32_t setCount = 0;
    uint32_t rootCount = 0;
};

enum class D3D12PipelineType : uint32_t { COMPUTE = 1, GRAPHICS = 2, RAYTRACING = 3 };

// Compute and graphics pipelines; creation failures leave no pipeline state and print nothing.
struct D3D12ComputePipeline : RenderPipeline {
    D3D12ComputePipeline(ID3D12Device* device, const RenderComputePipelineDesc& desc);
    void setName(const std::string& name) const override;
    RenderPipelineProgram getProgram(const std::string&) const override { return {}; }

    static constexpr D3D12PipelineType type = D3D12PipelineType::COMPUTE;
    ComReference<ID3D12PipelineState> pipelineState;
};

struct D3D12GraphicsPipeline : RenderPipeline {
    D3D12GraphicsPipeline(ID3D12Device* device, const RenderGraphicsPipelineDesc& desc);
    void setName(const std::string& name) const override;
    RenderPipelineProgram getProgram(const std::string&) const override { return {}; }

    static constexpr D3D12PipelineType type = D3D12PipelineType::GRAPHICS;
    ComReference<ID3D12PipelineState> pipelineState;
    std::vector<RenderInputSlot> inputSlots;
    D3D_PRIMITIVE_TOPOLOGY topology = D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;
    uint32_t stencilReference = 0;
};

}  // namespace rhi
