// Samplers hold only their Direct3D 12 description: they are written into the sampler heap by
// the descriptor sets that use them, or baked into root signatures as static samplers, so the
// translation is kept in one place for both.

#include "render-interface/d3d12/sampler_translation.h"

#include "render-interface/d3d12/d3d12_state_translation.h"

namespace rhi {

// Translation runs in two steps: toD3D12SamplerDesc builds the full description, taking its filter
// from samplerFilter, and toStaticSampler copies such a description into the form a root signature
// embeds. The border colour has to be passed to the second step again, because a static sampler
// takes one of a few named colours instead of four floats. No function here keeps state.
D3D12_FILTER samplerFilter(const RenderSamplerDesc& desc) {
    if (desc.anisotropyEnabled) {
        return desc.comparisonEnabled ? D3D12_FILTER_COMPARISON_ANISOTROPIC : D3D12_FILTER_ANISOTROPIC;
    }
    // Each bit is independent: linear mip and magnification with point minification give 0x1 + 0x4
    // = 0x5, all three linear give 0x15, and comparison raises that to 0x95.
    uint32_t filter = 0;
    filter |= desc.mipmapMode == RenderMipmapMode::LINEAR ? 0x1 : 0;
    filter |= desc.magFilter == RenderFilter::LINEAR ? 0x4 : 0;
    filter |= desc.minFilter == RenderFilter::LINEAR ? 0x10 : 0;
    filter |= desc.comparisonEnabled ? 0x80 : 0;
    return static_cast<D3D12_FILTER>(filter);
}

D3D12_SAMPLER_DESC toD3D12SamplerDesc(const RenderSamplerDesc& desc) {
    D3D12_SAMPLER_DESC sampler = {};
    sampler.Filter = samplerFilter(desc);
    sampler.AddressU = toD3D12(desc.addressU);
    sampler.AddressV = toD3D12(desc.addressV);
    sampler.AddressW = toD3D12(desc.addressW);
    sampler.MipLODBias = desc.mipLODBias;
    sampler.MaxAnisotropy = desc.anisotropyEnabled ? desc.maxAnisotropy : 1;
    // With comparison off, the filter carries no comparison bit, so NEVER is only a filler that
    // sampling does not consult.
    sampler.ComparisonFunc = desc.comparisonEnabled ? toD3D12(desc.comparisonFunc) : D3D12_COMPARISON_FUNC_NEVER;
    // Red, green and blue share one value and alpha is separate: opaque black becomes 0, 0, 0, 1
    // and opaque white 1, 1, 1, 1, while any other colour becomes all zeros.
    const float white = desc.borderColor == RenderBorderColor::OPAQUE_WHITE ? 1.0f : 0.0f;
    const bool opaque =
        desc.borderColor == RenderBorderColor::OPAQUE_BLACK || desc.borderColor == RenderBorderColor::OPAQUE_WHITE;
    sampler.BorderColor[0] = white;
    sampler.BorderColor[1] = white;
    sampler.BorderColor[2] = white;
    sampler.BorderColor[3] = opaque ? 1.0f : 0.0f;
    sampler.MinLOD = desc.minLOD;
    sampler.MaxLOD = desc.maxLOD;
    return sampler;
}

D3D12_STATIC_SAMPLER_DESC toStaticSampler(const D3D12_SAMPLER_DESC& sampler, RenderBorderColor borderColor,
                                          RenderShaderVisibility visibility, uint32_t shaderRegister,
                                          uint32_t registerSpace) {
    D3D12_STATIC_SAMPLER_DESC baked = {};
    baked.Filter = sampler.Filter;
    baked.AddressU = sampler.AddressU;
    baked.AddressV = sampler.AddressV;
    baked.AddressW = sampler.AddressW;
    baked.MipLODBias = sampler.MipLODBias;
    baked.MaxAnisotropy = sampler.MaxAnisotropy;
    baked.ComparisonFunc = sampler.ComparisonFunc;
    // Comes from the enum, since the float colour in sampler has no matching field here.
    baked.BorderColor = toD3D12(borderColor);
    baked.MinLOD = sampler.MinLOD;
    baked.MaxLOD = sampler.MaxLOD;
    baked.ShaderRegister = shaderRegister;
    baked.RegisterSpace = registerSpace;
    baked.ShaderVisibility = toD3D12(visibility);
    return baked;
}

}  // namespace rhi
