#pragma once
// The pipeline that draws the test triangles: vertices of a 2D position and an RGBA colour,
// tinted by 16 bytes of pixel-shader push constants, into one R8G8B8A8 target. Shared by the
// rendering tests and the draw-call benchmark so both measure and check the same pipeline.
#include <memory>

#include "render-interface-test-shaders/TrianglePixelShader.h"
#include "render-interface-test-shaders/TriangleVertexShader.h"
#include "render-interface/render_interface.h"

namespace rhi::test {

// Bytes per vertex: float x, y, r, g, b, a.
inline constexpr uint32_t TriangleVertexStride = 24;

struct TrianglePipeline {
    std::unique_ptr<RenderPipelineLayout> layout;
    std::unique_ptr<RenderShader> vertexShader;
    std::unique_ptr<RenderShader> pixelShader;
    std::unique_ptr<RenderPipeline> pipeline;

    void create(RenderDevice* device) {
        RenderPushConstantRange tint;
        tint.size = 16;
        tint.stageFlags = RenderShaderStageFlag::PIXEL;
        RenderPipelineLayoutDesc layoutDesc;
        layoutDesc.pushConstantRanges = &tint;
        layoutDesc.pushConstantRangesCount = 1;
        layoutDesc.allowInputLayout = true;
        layout = device->createPipelineLayout(layoutDesc);
        vertexShader = device->createShader(TriangleVertexShader, sizeof(TriangleVertexShader), "VSMain",
                                            RenderShaderFormat::SPIRV);
        pixelShader =
            device->createShader(TrianglePixelShader, sizeof(TrianglePixelShader), "PSMain", RenderShaderFormat::SPIRV);

        const RenderInputSlot slot = {0, TriangleVertexStride, RenderInputSlotClassification::PER_VERTEX_DATA};
        const RenderInputElement elements[] = {
            {"POSITION", 0, 0, RenderFormat::R32G32_FLOAT, 0, 0},
            {"COLOR", 0, 1, RenderFormat::R32G32B32A32_FLOAT, 0, 8},
        };
        RenderGraphicsPipelineDesc pipelineDesc;
        pipelineDesc.pipelineLayout = layout.get();
        pipelineDesc.vertexShader = vertexShader.get();
        pipelineDesc.pixelShader = pixelShader.get();
        pipelineDesc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
        pipelineDesc.renderTargetCount = 1;
        pipelineDesc.inputSlots = &slot;
        pipelineDesc.inputSlotsCount = 1;
        pipelineDesc.inputElements = elements;
        pipelineDesc.inputElementsCount = 2;
        pipeline = device->createGraphicsPipeline(pipelineDesc);
    }

    // Releases in the reverse order of creation.
    void reset() {
        pipeline.reset();
        pixelShader.reset();
        vertexShader.reset();
        layout.reset();
    }
};

}  // namespace rhi::test
