#pragma once
// One row of a section's function table as each topic of the game declares it: the guest
// address and the native function standing for it. Topic files export their rows; the
// section tables are assembled from those lists, so each address is written exactly once.
#include <cstdint>
#include <span>

#include "runtime/base/guest_cpu_context.h"

namespace runtime {

struct GuestFunctionRow {
    std::uint32_t vram;
    RecompiledFunction function;
    std::uint32_t size;  // bytes of guest code; 0 when the body is replaced by a runtime entry or hook
};

using GuestFunctionRows = std::span<const GuestFunctionRow>;

}  // namespace runtime
