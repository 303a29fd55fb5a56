#pragma once

#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/render_types.h"

namespace rhi {

// The render interface's state enumerations in Direct3D 12 terms. A value outside an
// enumeration takes the member named after "other values act as" in the interface's table.
D3D12_COMPARISON_FUNC toD3D12(RenderComparisonFunction function);    // other: NEVER
D3D12_STENCIL_OP toD3D12(RenderStencilOp op);                        // other: KEEP
D3D12_BLEND toD3D12(RenderBlend blend);                              // other: ZERO
D3D12_BLEND_OP toD3D12(RenderBlendOperation operation);              // other: ADD
D3D12_LOGIC_OP toD3D12(RenderLogicOperation operation);              // other: NOOP
D3D12_TEXTURE_ADDRESS_MODE toD3D12(RenderTextureAddressMode mode);   // other: WRAP
D3D12_SHADER_VISIBILITY toD3D12(RenderShaderVisibility visibility);  // other: ALL
D3D12_STATIC_BORDER_COLOR toD3D12(RenderBorderColor color);          // other: TRANSPARENT_BLACK

}  // namespace rhi
