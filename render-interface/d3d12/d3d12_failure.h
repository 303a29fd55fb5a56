#pragma once

#include "render-interface/d3d12/d3d12_headers.h"

namespace rhi {

// Prints "<call> failed with error code 0x<result>." to standard error, the one line every
// failed Direct3D 12 or DXGI call of the back end leaves.
void reportD3D12Failure(const char* call, HRESULT result);

// Prints the line a descriptor set or framebuffer leaves when its heap has no room (without a
// line break, as it always has been).
void reportDescriptorHeapFull();

}  // namespace rhi
