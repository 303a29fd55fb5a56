#pragma once

#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/render_interface.h"

namespace rhi {

// A sampler is only its description: descriptor sets write it into the sampler heap, root
// signatures bake it in as a static sampler with its border colour and visibility.
struct D3D12Sampler : RenderSampler {
    explicit D3D12Sampler(const RenderSamplerDesc& desc);

    D3D12_SAMPLER_DESC samplerDesc;
    RenderBorderColor borderColor;
    RenderShaderVisibility shaderVisibility;
};

}  // namespace rhi
