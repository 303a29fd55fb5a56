// The render interface describes a graphics pipeline in one record; Direct3D 12 wants a
// pipeline state description plus the topology and stencil reference set on the command
// list. Building the description apart from the device lets it be checked field by field.

#include "render-interface/d3d12/graphics_pipeline_state.h"

#include "render-interface/d3d12/d3d12_formats.h"
#include "render-interface/d3d12/d3d12_shader.h"
#include "render-interface/d3d12/d3d12_state_translation.h"

#include <algorithm>

namespace rhi {

namespace {

// Returns false for a value outside the enumeration and leaves cull as it was, which lets
// buildGraphicsPipelineState refuse the description.
bool cullModeOf(RenderCullMode mode, D3D12_CULL_MODE& cull) {
    switch (mode) {
        case RenderCullMode::NONE:
            cull = D3D12_CULL_MODE_NONE;
            return true;
        case RenderCullMode::FRONT:
            cull = D3D12_CULL_MODE_FRONT;
            return true;
        case RenderCullMode::BACK:
            cull = D3D12_CULL_MODE_BACK;
            return true;
        default:
            return false;
    }
}

// Decides whether a strip cut index is enabled. Lists have no strips to cut, and a fan is not
// counted as one.
bool isStrip(RenderPrimitiveTopology topology) {
    return topology == RenderPrimitiveTopology::LINE_STRIP || topology == RenderPrimitiveTopology::TRIANGLE_STRIP;
}

// Filled by position: Direct3D 12 declares the stencil fail, depth fail and pass operations first
// and the comparison last.
D3D12_DEPTH_STENCILOP_DESC stencilFace(const RenderStencilFaceDesc& face) {
    return {toD3D12(face.failOp), toD3D12(face.depthFailOp), toD3D12(face.passOp), toD3D12(face.compareFunction)};
}

// Sets only what the description controls. The remaining fields, such as antialiased lines and
// conservative rasterization, stay at the zero that buildGraphicsPipelineState puts there
// beforehand.
void fillRasterizer(const RenderGraphicsPipelineDesc& desc, D3D12_CULL_MODE cull, D3D12_RASTERIZER_DESC& raster) {
    raster.FillMode = D3D12_FILL_MODE_SOLID;
    raster.CullMode = cull;
    raster.FrontCounterClockwise = desc.frontFace == RenderFrontFace::COUNTER_CLOCKWISE;
    raster.DepthBias = desc.depthBias;
    raster.DepthBiasClamp = desc.depthBiasClamp;
    raster.SlopeScaledDepthBias = desc.slopeScaledDepthBias;
    raster.DepthClipEnable = desc.depthClipEnabled;
}

void fillDepthStencil(const RenderGraphicsPipelineDesc& desc, D3D12_DEPTH_STENCIL_DESC& depth) {
    depth.DepthEnable = desc.depthEnabled;
    depth.DepthWriteMask = desc.depthWriteEnabled ? D3D12_DEPTH_WRITE_MASK_ALL : D3D12_DEPTH_WRITE_MASK_ZERO;
    depth.DepthFunc = toD3D12(desc.depthFunction);
    depth.StencilEnable = desc.stencilEnabled;
    // Direct3D 12 stencil masks are 8 bits wide, so only the low byte is kept: 0x1FF becomes 0xFF.
    depth.StencilReadMask = static_cast<UINT8>(desc.stencilReadMask & 0xFF);
    depth.StencilWriteMask = static_cast<UINT8>(desc.stencilWriteMask & 0xFF);
    depth.FrontFace = stencilFace(desc.stencilFrontFace);
    depth.BackFace = stencilFace(desc.stencilBackFace);
}

// Independent blending stays off, so the first target's state governs all of them.
void fillBlend(const RenderGraphicsPipelineDesc& desc, uint32_t targetCount, D3D12_BLEND_DESC& blend) {
    blend.AlphaToCoverageEnable = desc.alphaToCoverageEnabled;
    blend.IndependentBlendEnable = false;
    for (uint32_t i = 0; i < targetCount; i++) {
        const RenderBlendDesc& source = desc.renderTargetBlend[i];
        D3D12_RENDER_TARGET_BLEND_DESC& target = blend.RenderTarget[i];
        target.BlendEnable = source.blendEnabled;
        // The logic operation is one setting for the whole pipeline, so each target gets the same
        // copy, while the blend factors and write mask come from the target's own record.
        target.LogicOpEnable = desc.logicOpEnabled;
        target.SrcBlend = toD3D12(source.srcBlend);
        target.DestBlend = toD3D12(source.dstBlend);
        target.BlendOp = toD3D12(source.blendOp);
        target.SrcBlendAlpha = toD3D12(source.srcBlendAlpha);
        target.DestBlendAlpha = toD3D12(source.dstBlendAlpha);
        target.BlendOpAlpha = toD3D12(source.blendOpAlpha);
        target.LogicOp = toD3D12(desc.logicOp);
        target.RenderTargetWriteMask = source.renderTargetWriteMask;
    }
}

// Looks the slot up by its index field, not by its position in the array. The first match wins,
// and a slot that is not declared counts as per-vertex data.
D3D12_INPUT_CLASSIFICATION classificationOfSlot(const RenderGraphicsPipelineDesc& desc, uint32_t slotIndex) {
    for (uint32_t i = 0; i < desc.inputSlotsCount; i++) {
        if (desc.inputSlots[i].index == slotIndex) {
            return desc.inputSlots[i].classification == RenderInputSlotClassification::PER_INSTANCE_DATA
                       ? D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA
                       : D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA;
        }
    }
    return D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA;
}

void fillInputLayout(const RenderGraphicsPipelineDesc& desc, GraphicsPipelineState& state) {
    // Elements from an earlier build would otherwise stay in front of the new ones.
    state.inputElements.clear();
    for (uint32_t i = 0; i < desc.inputElementsCount; i++) {
        const RenderInputElement& element = desc.inputElements[i];
        const D3D12_INPUT_CLASSIFICATION classification = classificationOfSlot(desc, element.slotIndex);
        D3D12_INPUT_ELEMENT_DESC input = {};
        // Only the pointer is stored in the Direct3D 12 element, so the name must stay alive until
        // the pipeline state has been created.
        input.SemanticName = element.semanticName;
        input.SemanticIndex = element.semanticIndex;
        input.Format = toDXGI(element.format);
        input.InputSlot = element.slotIndex;
        input.AlignedByteOffset = element.alignedByteOffset;
        input.InputSlotClass = classification;
        // Direct3D 12 requires a step rate of 0 for per-vertex data; 1 moves to the next element
        // with every instance.
        input.InstanceDataStepRate = classification == D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA ? 1 : 0;
        state.inputElements.push_back(input);
    }
    // Taken only after the loop, because push_back may move the vector's storage and leave an
    // earlier pointer dangling. The vector must not change afterwards while desc is in use; a
    // copied state would likewise point into the original's vector, hence the deleted copy
    // operations.
    state.desc.InputLayout.pInputElementDescs = state.inputElements.empty() ? nullptr : state.inputElements.data();
    state.desc.InputLayout.NumElements = static_cast<UINT>(state.inputElements.size());
}

}  // namespace

D3D_PRIMITIVE_TOPOLOGY drawTopology(RenderPrimitiveTopology topology) {
    switch (topology) {
        case RenderPrimitiveTopology::POINT_LIST:
            return D3D_PRIMITIVE_TOPOLOGY_POINTLIST;
        case RenderPrimitiveTopology::LINE_LIST:
            return D3D_PRIMITIVE_TOPOLOGY_LINELIST;
        case RenderPrimitiveTopology::LINE_STRIP:
            return D3D_PRIMITIVE_TOPOLOGY_LINESTRIP;
        case RenderPrimitiveTopology::TRIANGLE_LIST:
            return D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
        case RenderPrimitiveTopology::TRIANGLE_STRIP:
            return D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP;
        default:
            return D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;
    }
}

// Coarser than drawTopology: lists and strips of one primitive share a type. A fan counts as
// triangles here although drawTopology has no value for it, so a successful build does not mean
// the topology can be drawn.
D3D12_PRIMITIVE_TOPOLOGY_TYPE topologyType(RenderPrimitiveTopology topology) {
    switch (topology) {
        case RenderPrimitiveTopology::POINT_LIST:
            return D3D12_PRIMITIVE_TOPOLOGY_TYPE_POINT;
        case RenderPrimitiveTopology::LINE_LIST:
        case RenderPrimitiveTopology::LINE_STRIP:
            return D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE;
        case RenderPrimitiveTopology::TRIANGLE_LIST:
        case RenderPrimitiveTopology::TRIANGLE_STRIP:
        case RenderPrimitiveTopology::TRIANGLE_FAN:
            return D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
        default:
            return D3D12_PRIMITIVE_TOPOLOGY_TYPE_UNDEFINED;
    }
}

// The cull mode is checked before anything is written, so a refused description leaves state
// untouched. The root signature is stored as a plain pointer with no reference taken; the caller
// must keep it alive until the pipeline state is created.
bool buildGraphicsPipelineState(const RenderGraphicsPipelineDesc& desc, ID3D12RootSignature* rootSignature,
                                GraphicsPipelineState& state) {
    D3D12_CULL_MODE cull = D3D12_CULL_MODE_NONE;
    if (!cullModeOf(desc.cullMode, cull)) {
        return false;
    }
    // Clears what an earlier build left and gives the fill functions zeroed defaults, so it has to
    // come before all of them.
    state.desc = {};
    D3D12_GRAPHICS_PIPELINE_STATE_DESC& pso = state.desc;
    pso.pRootSignature = rootSignature;
    pso.VS = bytecodeOf(desc.vertexShader);
    pso.PS = bytecodeOf(desc.pixelShader);
    pso.GS = bytecodeOf(desc.geometryShader);
    pso.PrimitiveTopologyType = topologyType(desc.primitiveTopology);
    // In a strip, index 0xFFFF ends the current strip and starts a new one instead of naming a
    // vertex.
    pso.IBStripCutValue = isStrip(desc.primitiveTopology) ? D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF
                                                          : D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED;
    // All sample bits are on; the zero left by the reset would mask out every sample and nothing
    // would be drawn.
    pso.SampleMask = UINT32_MAX;
    fillRasterizer(desc, cull, pso.RasterizerState);
    fillDepthStencil(desc, pso.DepthStencilState);
    // Clamped once and used for the blend states, the formats and NumRenderTargets alike, so the
    // three agree and a larger count in the description does not run past the arrays.
    const uint32_t targetCount = std::min(desc.renderTargetCount, RenderMaxRenderTargets);
    fillBlend(desc, targetCount, pso.BlendState);
    pso.NumRenderTargets = targetCount;
    for (uint32_t i = 0; i < targetCount; i++) {
        pso.RTVFormats[i] = toDXGI(desc.renderTargetFormat[i]);
    }
    pso.DSVFormat = depthStencilViewFormat(toDXGI(desc.depthTargetFormat));
    pso.SampleDesc.Count = desc.multisampling.sampleCount;
    pso.SampleDesc.Quality = 0;
    // Fills both the element vector and the pointer to it in desc, so it must follow the reset of
    // desc above.
    fillInputLayout(desc, state);
    state.topology = drawTopology(desc.primitiveTopology);
    state.stencilReference = desc.stencilReference;
    return true;
}

}  // namespace rhi
