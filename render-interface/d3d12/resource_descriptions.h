#pragma once

#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/render_types.h"

namespace rhi {

// A buffer's resource: constant buffers are raised to whole 256-byte units, and buffers that
// shaders or acceleration-structure builds write allow unordered access.
D3D12_RESOURCE_DESC bufferResourceDesc(const RenderBufferDesc& desc);

// The state a new buffer is in: its heap decides (upload heaps are read, readback heaps are
// copied into), acceleration structures live in their own state.
D3D12_RESOURCE_STATES bufferInitialState(const RenderBufferDesc& desc);

// A texture's resource: depth for 3D textures and the array size for the others share a field.
D3D12_RESOURCE_DESC textureResourceDesc(const RenderTextureDesc& desc);

}  // namespace rhi
