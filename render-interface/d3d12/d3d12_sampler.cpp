// Direct3D 12 has no sampler objects of its own outside descriptor heaps, so creating one
// costs nothing here: the translated description waits for the sets that use it.

#include "render-interface/d3d12/d3d12_sampler.h"

#include "render-interface/d3d12/sampler_translation.h"

namespace rhi {

D3D12Sampler::D3D12Sampler(const RenderSamplerDesc& desc)
    : samplerDesc(toD3D12SamplerDesc(desc)), borderColor(desc.borderColor), shaderVisibility(desc.shaderVisibility) {}

}  // namespace rhi
