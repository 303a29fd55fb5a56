#pragma once

// Every fixed GPU program of the renderer with its pipeline layout: the passes that move
// images between guest memory and render targets, the vertex passes, TMEM decoding, copies,
// filters and the video-interface output; and the two sampler sets other layouts take their
// immutable samplers from. Programs are precompiled SPIR-V wrapped at start-up.

#include "lantern/src/common/shader_program.h"
#include "lantern/src/texture/decode_program_service.h"
#include "render-interface/render_interface.h"

#include <array>
#include <cstdint>
#include <memory>

namespace Lantern {

// Address modes (U, V) of the ten samplers of each set, in set order.
enum class SamplerAddressing : uint32_t {
    WrapWrap = 0,
    WrapMirror,
    WrapClamp,
    MirrorWrap,
    MirrorMirror,
    MirrorClamp,
    ClampWrap,
    ClampMirror,
    ClampClamp,
    BorderBorder,
    Count
};

class ShaderLibrary final : public DecodeProgramService {
public:
    ShaderLibrary(bool usesHDR, bool hardwareResolve);
    ~ShaderLibrary() override;

    void createPipelines(rhi::RenderInterface* renderInterface, rhi::RenderDevice* device);
    void createMultisamplingPipelines(rhi::RenderInterface* renderInterface, rhi::RenderDevice* device,
                                      const rhi::RenderMultisampling& multisampling);

    const rhi::RenderSampler* linearSampler(SamplerAddressing addressing) const;
    const rhi::RenderSampler* nearestSampler(SamplerAddressing addressing) const;
    rhi::RenderFormat colorFormat() const;
    const ShaderProgram& tmemDecodeProgram() const override { return tmemDecode; }

    std::array<std::unique_ptr<rhi::RenderSampler>, size_t(SamplerAddressing::Count)> linearSamplers;
    std::array<std::unique_ptr<rhi::RenderSampler>, size_t(SamplerAddressing::Count)> nearestSamplers;
    // The VI output's linear sampler: bilinear only.
    std::unique_ptr<rhi::RenderSampler> videoInterfaceLinearSampler;

    // First table.
    ShaderProgram bicubicScaling;
    ShaderProgram boxFilter;
    ShaderProgram compose;
    ShaderProgram idle;
    ShaderProgram countClear;
    ShaderProgram ramUploadCompare;
    ShaderProgram ramUpload;
    ShaderProgram reinterpret;
    // Readbacks of colour images by pixel size: 16-bit (with dither), 32-bit and 8-bit.
    ShaderProgram readbackColor;
    ShaderProgram readbackColor32;
    ShaderProgram readbackColor8;
    ShaderProgram readbackDepth;
    ShaderProgram readbackDepthMS;
    ShaderProgram textureResample;
    ShaderProgram histogramAverage;
    ShaderProgram histogramClear;
    ShaderProgram histogramSet;
    ShaderProgram luminanceHistogram;
    ShaderProgram rspModify;
    ShaderProgram rspProcess;
    ShaderProgram rspSmoothNormal;
    ShaderProgram rspWorld;
    ShaderProgram textureCopy;
    ShaderProgram tmemDecode;
    ShaderProgram videoInterfaceNearest;
    ShaderProgram videoInterfaceLinear;
    ShaderProgram videoInterfacePixelScaling;
    // The VI output where each output pixel shows exactly one source pixel, without and with gamma.
    ShaderProgram videoInterfaceFetch;
    ShaderProgram videoInterfaceFetchGamma;

    // Second table: built for the current multisampling record.
    ShaderProgram changesDrawColor;
    ShaderProgram changesDrawDepth;
    ShaderProgram colorToDepth;
    ShaderProgram colorToDepthMS;
    ShaderProgram depthToColor;
    ShaderProgram depthToColorMS;
    ShaderProgram postProcess;
    ShaderProgram rasterSet;
    ShaderProgram vertexTestZ;
    ShaderProgram vertexTestZMS;
    ShaderProgram textureCopyMS;

    uint8_t usesHDR = 0;
    uint8_t hardwareResolve = 0;
    rhi::RenderMultisampling multisampling;

private:
    void destroyMultisamplingPipelines();
};

}  // namespace Lantern
