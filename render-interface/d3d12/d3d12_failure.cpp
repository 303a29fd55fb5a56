// The back end's failure lines, in one place so every call reports alike.

#include "render-interface/d3d12/d3d12_failure.h"

#include <cstdint>
#include <cstdio>

namespace rhi {

void reportD3D12Failure(const char* call, HRESULT result) {
    std::fprintf(stderr, "%s failed with error code 0x%lX.\n", call,
                 static_cast<unsigned long>(static_cast<uint32_t>(result)));
}

void reportDescriptorHeapFull() { std::fputs("Allocator was unable to find free space for the set.", stderr); }

}  // namespace rhi
