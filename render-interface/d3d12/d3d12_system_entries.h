#pragma once

#include "render-interface/d3d12/d3d12_entries.h"

namespace rhi {

// The system's entries: on Windows, DXGI's factory and Direct3D 12's device creation and
// root-signature serialisation, from dxgi.dll and d3d12.dll (loaded here and kept);
// elsewhere none, so that no interface is made. Swap chains and client sizes are those of the
// render window's native handle; a render window without one gets no swap chain
// (E_INVALIDARG) and a client size of zero.
D3D12Entries systemD3D12Entries();

}  // namespace rhi
