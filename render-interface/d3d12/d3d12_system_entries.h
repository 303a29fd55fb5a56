#pragma once

#include "render-interface/d3d12/d3d12_entries.h"

#include <functional>

namespace rhi {

// The system's entries: on Windows, DXGI's factory and Direct3D 12's device creation and
// root-signature serialisation, from dxgi.dll and d3d12.dll (loaded here and kept);
// elsewhere none, so that no interface is made. Swap chains and client sizes need the native
// window of a render window, which nativeWindow gives; without it swap chains are refused
// (E_NOTIMPL) and client sizes are zero.
D3D12Entries systemD3D12Entries(std::function<HWND(RenderWindow)> nativeWindow = {});

}  // namespace rhi
