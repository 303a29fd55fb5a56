#pragma once

#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/d3d12/d3d12_resources.h"
#include "render-interface/render_types.h"

#include <cstdint>
#include <optional>

namespace rhi {

// The view descriptions a descriptor set writes, by the range type of the descriptor. Each is
// empty where nothing can be written (a formatted range without its format, a structured
// range without a stride).

D3D12_CONSTANT_BUFFER_VIEW_DESC constantBufferView(uint64_t gpuAddress, uint64_t size);

std::optional<D3D12_SHADER_RESOURCE_VIEW_DESC> bufferShaderView(RenderDescriptorRangeType type, uint64_t size,
                                                                const RenderBufferStructuredView* structuredView,
                                                                const RenderBufferFormattedView* formattedView);

std::optional<D3D12_UNORDERED_ACCESS_VIEW_DESC> bufferUnorderedView(RenderDescriptorRangeType type, uint64_t size,
                                                                    const RenderBufferStructuredView* structuredView,
                                                                    const RenderBufferFormattedView* formattedView);

// The view written for an empty texture slot, so shaders read zeros instead of garbage.
D3D12_SHADER_RESOURCE_VIEW_DESC nullTextureView();

D3D12_SHADER_RESOURCE_VIEW_DESC textureShaderView(const D3D12TextureView& view);
D3D12_UNORDERED_ACCESS_VIEW_DESC textureUnorderedView(const D3D12TextureView& view);

}  // namespace rhi
