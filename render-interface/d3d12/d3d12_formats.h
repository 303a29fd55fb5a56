#pragma once

#include "render-interface/d3d12/d3d12_headers.h"
#include "render-interface/render_format.h"

namespace rhi {

// The DXGI format of the same name; D32_FLOAT_S8_UINT becomes the typeless R32G8X24 so one
// resource can carry both a depth-stencil view and a shader view. A value outside the
// enumeration gives an invalid format (all bits set) that the API refuses.
DXGI_FORMAT toDXGI(RenderFormat format);

// The typed format a depth-stencil view reads a resource of this format with.
DXGI_FORMAT depthStencilViewFormat(DXGI_FORMAT resourceFormat);

// The typed format a shader view reads a depth texture with (the depth as a float).
DXGI_FORMAT shaderViewFormat(DXGI_FORMAT resourceFormat);

}  // namespace rhi
