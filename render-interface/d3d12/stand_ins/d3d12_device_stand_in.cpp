// Stands in for the Direct3D 12 device and the objects it creates (resources, command lists
// and queues, swap chain, descriptor sets, pipelines): says so and makes no device.

#include "render-interface/d3d12/d3d12_interface.h"

#include <cstdio>

namespace rhi {

std::unique_ptr<RenderDevice> createD3D12Device(D3D12Interface&, ChosenAdapter) {
    std::fputs("The Direct3D 12 device's objects are not built yet.\n", stderr);
    return nullptr;
}

}  // namespace rhi
