// Least form of the shader library: the two sampler sets and the idle dispatch program; the GPU rendering work adds the other fixed programs and their layouts.
#pragma once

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

// A compute or graphics program with its layout.
struct ShaderProgram {
    std::unique_ptr<rhi::RenderPipelineLayout> layout;
    std::unique_ptr<rhi::RenderPipeline> pipeline;
};

class ShaderLibrary {
public:
    ShaderLibrary(bool usesHDR, bool hardwareResolve);
    ~ShaderLibrary();

    void createPipelines(rhi::RenderInterface* renderInterface, rhi::RenderDevice* device);
    void createMultisamplingPipelines(rhi::RenderInterface* renderInterface, rhi::RenderDevice* device,
                                      const rhi::RenderMultisampling& multisampling);

    const rhi::RenderSampler* linearSampler(SamplerAddressing addressing) const;
    const rhi::RenderSampler* nearestSampler(SamplerAddressing addressing) const;

    std::array<std::unique_ptr<rhi::RenderSampler>, size_t(SamplerAddressing::Count)> linearSamplers;
    std::array<std::unique_ptr<rhi::RenderSampler>, size_t(SamplerAddressing::Count)> nearestSamplers;
    ShaderProgram idle;
    // Decodes the TMEM bytes of a texture to RGBA (push constants TextureDecodeCB, set 0 a
    // TextureInOutDescriptorSet, 8x8 groups). While it has no pipeline the texture cache
    // creates the RGBA textures but does not decode into them.
    ShaderProgram textureDecode;
    uint8_t usesHDR = 0;
    uint8_t hardwareResolve = 0;
    rhi::RenderMultisampling multisampling;
};

}  // namespace Lantern
