#pragma once

#include "render-interface/d3d12/d3d12_entries.h"

namespace rhi {

// The system's entries: on Windows, DXGI's factory and Direct3D 12's device creation and
// root-signature serialisation, from dxgi.dll and d3d12.dll (loaded here and kept);
// elsewhere none, so that no interface is made. The factory's swap chains need the window's
// native handle, which the render window does not carry yet: until it does they are refused
// (E_NOTIMPL), as are window client sizes (reported as zero).
D3D12Entries systemD3D12Entries();

}  // namespace rhi
