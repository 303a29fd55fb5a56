#pragma once

#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/render_types.h"

namespace rhi {

// The sampler filter: anisotropic (or its comparison form) when anisotropy is on, otherwise
// the sum of the linear bits of the mip, magnification and minification filters and the
// comparison bit.
D3D12_FILTER samplerFilter(const RenderSamplerDesc& desc);

// The whole sampler description descriptor sets write into the sampler heap.
D3D12_SAMPLER_DESC toD3D12SamplerDesc(const RenderSamplerDesc& desc);

// The same sampler baked into a root signature at a register of a register space.
D3D12_STATIC_SAMPLER_DESC toStaticSampler(const D3D12_SAMPLER_DESC& sampler, RenderBorderColor borderColor,
                                          RenderShaderVisibility visibility, uint32_t shaderRegister,
                                          uint32_t registerSpace);

}  // namespace rhi
