#pragma once

#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/render_types.h"

#include <cstdint>
#include <vector>

namespace rhi {

// Everything a graphics pipeline state is created from, and what the command list applies at
// draw time (the topology and the stencil reference are not part of the state object).
struct GraphicsPipelineState {
    D3D12_GRAPHICS_PIPELINE_STATE_DESC desc = {};
    std::vector<D3D12_INPUT_ELEMENT_DESC> inputElements;  // pointed to by desc
    D3D_PRIMITIVE_TOPOLOGY topology = D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;
    uint32_t stencilReference = 0;

    GraphicsPipelineState() = default;
    GraphicsPipelineState(const GraphicsPipelineState&) = delete;
    GraphicsPipelineState& operator=(const GraphicsPipelineState&) = delete;
};

// The draw topology (undefined for a fan, which Direct3D 12 cannot draw) and the topology
// type the state object is made for.
D3D_PRIMITIVE_TOPOLOGY drawTopology(RenderPrimitiveTopology topology);
D3D12_PRIMITIVE_TOPOLOGY_TYPE topologyType(RenderPrimitiveTopology topology);

// Fills state from a description; shaders must be D3D12Shader objects (geometry and pixel
// may be absent). False when the description cannot make a pipeline: a cull mode outside the
// enumeration.
bool buildGraphicsPipelineState(const RenderGraphicsPipelineDesc& desc, ID3D12RootSignature* rootSignature,
                                GraphicsPipelineState& state);

}  // namespace rhi
