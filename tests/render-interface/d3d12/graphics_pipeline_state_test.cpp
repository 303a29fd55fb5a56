/*
 * Checks the translation of the renderer's pipeline description into a Direct3D 12 one. Each test
 * fills a RenderGraphicsPipelineDesc, calls buildGraphicsPipelineState and reads the resulting
 * GraphicsPipelineState, which holds the native description along with the draw topology and
 * stencil reference that Direct3D 12 sets on the command list instead. A false result means the
 * description has no valid translation. No device is involved, so only the fields are checked, not
 * whether a driver would accept them.
 */
#include "render-interface/d3d12/graphics_pipeline_state.h"

#include "render-interface/d3d12/d3d12_shader.h"

#include <gtest/gtest.h>

namespace rhi {
namespace {

TEST(GraphicsPipelineState, TopologyTypesAndDrawTopologies) {
    using P = RenderPrimitiveTopology;
    // The pipeline itself stores only the class of primitive (type), while the exact list or strip
    // (draw) belongs to the command list. Both are therefore expected separately: LINE_LIST and
    // LINE_STRIP share a type but differ in topology and in the strip cut value.
    const struct {
        P topology;
        D3D12_PRIMITIVE_TOPOLOGY_TYPE type;
        D3D_PRIMITIVE_TOPOLOGY draw;
        D3D12_INDEX_BUFFER_STRIP_CUT_VALUE cut;
    } cases[] = {
        {P::POINT_LIST, D3D12_PRIMITIVE_TOPOLOGY_TYPE_POINT, D3D_PRIMITIVE_TOPOLOGY_POINTLIST,
         D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED},
        {P::LINE_LIST, D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE, D3D_PRIMITIVE_TOPOLOGY_LINELIST,
         D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED},
        {P::LINE_STRIP, D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE, D3D_PRIMITIVE_TOPOLOGY_LINESTRIP,
         D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF},
        {P::TRIANGLE_LIST, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE, D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST,
         D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED},
        {P::TRIANGLE_STRIP, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE, D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP,
         D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF},
        // Direct3D 12 has no fans: triangles, with no draw topology.
        {P::TRIANGLE_FAN, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE, D3D_PRIMITIVE_TOPOLOGY_UNDEFINED,
         D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED},
    };
    for (const auto& c : cases) {
        // A fresh description and state for each case, so that nothing carries over from the one
        // before.
        RenderGraphicsPipelineDesc desc;
        desc.primitiveTopology = c.topology;
        GraphicsPipelineState state;
        ASSERT_TRUE(buildGraphicsPipelineState(desc, nullptr, state));
        EXPECT_EQ(state.desc.PrimitiveTopologyType, c.type) << static_cast<uint32_t>(c.topology);
        EXPECT_EQ(state.topology, c.draw) << static_cast<uint32_t>(c.topology);
        EXPECT_EQ(state.desc.IBStripCutValue, c.cut) << static_cast<uint32_t>(c.topology);
    }
}

TEST(GraphicsPipelineState, ACullModeOutsideTheEnumerationMakesNoPipeline) {
    RenderGraphicsPipelineDesc desc;
    GraphicsPipelineState state;
    // Both ends are tried: the UNKNOWN value and the number 4, which the test takes as outside the
    // enumeration.
    for (const RenderCullMode mode : {RenderCullMode::UNKNOWN, static_cast<RenderCullMode>(4)}) {
        desc.cullMode = mode;
        EXPECT_FALSE(buildGraphicsPipelineState(desc, nullptr, state)) << static_cast<uint32_t>(mode);
    }
    desc.cullMode = RenderCullMode::BACK;
    desc.frontFace = RenderFrontFace::COUNTER_CLOCKWISE;
    // The same state object that went through the refused builds must still take a valid one.
    ASSERT_TRUE(buildGraphicsPipelineState(desc, nullptr, state));
    EXPECT_EQ(state.desc.RasterizerState.CullMode, D3D12_CULL_MODE_BACK);
    EXPECT_TRUE(state.desc.RasterizerState.FrontCounterClockwise);
    // Unlike the cull mode, an unknown front face is not refused; it counts as clockwise.
    desc.frontFace = static_cast<RenderFrontFace>(7);
    ASSERT_TRUE(buildGraphicsPipelineState(desc, nullptr, state));
    EXPECT_FALSE(state.desc.RasterizerState.FrontCounterClockwise);
}

TEST(GraphicsPipelineState, TheFirstTargetsBlendGovernsAndFormatsAreConverted) {
    RenderGraphicsPipelineDesc desc;
    desc.renderTargetCount = 2;
    desc.renderTargetFormat[0] = RenderFormat::R16G16B16A16_UNORM;
    desc.renderTargetFormat[1] = RenderFormat::R8G8B8A8_UNORM;
    // Only target 0 is given blend settings. With IndependentBlendEnable false, Direct3D 12
    // applies the blend description of target 0 to every target, so target 1 needs none of its
    // own.
    desc.renderTargetBlend[0].blendEnabled = true;
    desc.renderTargetBlend[0].srcBlend = RenderBlend::SRC_ALPHA;
    desc.renderTargetBlend[0].dstBlend = RenderBlend::INV_BLEND_FACTOR;
    desc.renderTargetBlend[0].renderTargetWriteMask = 0x7;
    desc.logicOpEnabled = true;
    desc.logicOp = RenderLogicOperation::XOR;
    desc.depthTargetFormat = RenderFormat::D32_FLOAT_S8_UINT;
    desc.multisampling.sampleCount = 4;
    desc.stencilReference = 0x42;
    // The native mask has eight bits, so 0x1F0 is expected to arrive as 0xF0.
    desc.stencilReadMask = 0x1F0;
    // Set on the front face alone; the back face must stay at KEEP, which shows that the two are
    // not mixed up.
    desc.stencilFrontFace.failOp = RenderStencilOp::INVERT;
    desc.depthWriteEnabled = true;
    GraphicsPipelineState state;
    ASSERT_TRUE(buildGraphicsPipelineState(desc, nullptr, state));
    const D3D12_GRAPHICS_PIPELINE_STATE_DESC& pso = state.desc;
    EXPECT_FALSE(pso.BlendState.IndependentBlendEnable);
    EXPECT_TRUE(pso.BlendState.RenderTarget[0].BlendEnable);
    EXPECT_TRUE(pso.BlendState.RenderTarget[0].LogicOpEnable);
    EXPECT_EQ(pso.BlendState.RenderTarget[0].SrcBlend, D3D12_BLEND_SRC_ALPHA);
    EXPECT_EQ(pso.BlendState.RenderTarget[0].DestBlend, D3D12_BLEND_INV_BLEND_FACTOR);
    EXPECT_EQ(pso.BlendState.RenderTarget[0].LogicOp, D3D12_LOGIC_OP_XOR);
    EXPECT_EQ(pso.BlendState.RenderTarget[0].RenderTargetWriteMask, 0x7);
    EXPECT_EQ(pso.NumRenderTargets, 2u);
    EXPECT_EQ(pso.RTVFormats[0], DXGI_FORMAT_R16G16B16A16_UNORM);
    EXPECT_EQ(pso.RTVFormats[1], DXGI_FORMAT_R8G8B8A8_UNORM);
    // The first entry past renderTargetCount stays UNKNOWN, as Direct3D 12 requires of unused
    // targets.
    EXPECT_EQ(pso.RTVFormats[2], DXGI_FORMAT_UNKNOWN);
    // The DXGI format also names the 24 unused bits beside the stencil, so the two names differ.
    EXPECT_EQ(pso.DSVFormat, DXGI_FORMAT_D32_FLOAT_S8X24_UINT);
    EXPECT_EQ(pso.SampleDesc.Count, 4u);
    // Every sample is enabled; a mask of 0 would discard all of them.
    EXPECT_EQ(pso.SampleMask, UINT32_MAX);
    EXPECT_EQ(pso.DepthStencilState.DepthWriteMask, D3D12_DEPTH_WRITE_MASK_ALL);
    EXPECT_EQ(pso.DepthStencilState.StencilReadMask, 0xF0);
    EXPECT_EQ(pso.DepthStencilState.FrontFace.StencilFailOp, D3D12_STENCIL_OP_INVERT);
    EXPECT_EQ(pso.DepthStencilState.BackFace.StencilFailOp, D3D12_STENCIL_OP_KEEP);
    // The native pipeline description has no field for the reference, so it is kept beside it for
    // the command list to set.
    EXPECT_EQ(state.stencilReference, 0x42u);
}

TEST(GraphicsPipelineState, InputElementsTakeTheirSlotsClassification) {
    // Only slots 0 and 1 are described; the third element below reads from slot 2 to reach the
    // fallback.
    const RenderInputSlot slots[] = {{0, 12, RenderInputSlotClassification::PER_VERTEX_DATA},
                                     {1, 16, RenderInputSlotClassification::PER_INSTANCE_DATA}};
    const RenderInputElement elements[] = {{"POSITION", 0, 0, RenderFormat::R32G32B32_FLOAT, 0, 0},
                                           {"COLOR", 1, 1, RenderFormat::R8G8B8A8_UNORM, 1, 4},
                                           {"TEXCOORD", 0, 2, RenderFormat::R32G32_FLOAT, 2, 0}};
    RenderGraphicsPipelineDesc desc;
    desc.inputSlots = slots;
    desc.inputSlotsCount = 2;
    desc.inputElements = elements;
    desc.inputElementsCount = 3;
    GraphicsPipelineState state;
    ASSERT_TRUE(buildGraphicsPipelineState(desc, nullptr, state));
    ASSERT_EQ(state.desc.InputLayout.NumElements, 3u);
    const D3D12_INPUT_ELEMENT_DESC* input = state.desc.InputLayout.pInputElementDescs;
    EXPECT_STREQ(input[1].SemanticName, "COLOR");
    EXPECT_EQ(input[1].SemanticIndex, 1u);
    EXPECT_EQ(input[1].Format, DXGI_FORMAT_R8G8B8A8_UNORM);
    EXPECT_EQ(input[1].AlignedByteOffset, 4u);
    EXPECT_EQ(input[0].InputSlotClass, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA);
    // Direct3D 12 demands a step rate of 0 for per-vertex data; the rate of 1 below advances the
    // data once per instance.
    EXPECT_EQ(input[0].InstanceDataStepRate, 0u);
    EXPECT_EQ(input[1].InputSlotClass, D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA);
    EXPECT_EQ(input[1].InstanceDataStepRate, 1u);
    // A slot that is not described is read per vertex.
    EXPECT_EQ(input[2].InputSlot, 2u);
    EXPECT_EQ(input[2].InputSlotClass, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA);
}

TEST(GraphicsPipelineState, ShadersGiveTheirOwnCopiesOfTheByteCode) {
    uint8_t vertexCode[] = {1, 2, 3, 4};
    const D3D12Shader vertex(vertexCode, sizeof(vertexCode), "VSMain", RenderShaderFormat::DXIL);
    // Changes the source after the shader was built: the pipeline must still show the old first
    // byte, 1, which proves that the shader holds its own copy.
    vertexCode[0] = 9;
    RenderGraphicsPipelineDesc desc;
    desc.vertexShader = &vertex;
    GraphicsPipelineState state;
    ASSERT_TRUE(buildGraphicsPipelineState(desc, nullptr, state));
    // Asserted rather than expected, because the next line reads the first byte.
    ASSERT_EQ(state.desc.VS.BytecodeLength, 4u);
    EXPECT_EQ(static_cast<const uint8_t*>(state.desc.VS.pShaderBytecode)[0], 1);
    // A stage without a shader is a null pointer with length 0, not leftover data.
    EXPECT_EQ(state.desc.PS.pShaderBytecode, nullptr);
    EXPECT_EQ(state.desc.PS.BytecodeLength, 0u);
    EXPECT_EQ(vertex.entryPointName, "VSMain");
}

}  // namespace
}  // namespace rhi
