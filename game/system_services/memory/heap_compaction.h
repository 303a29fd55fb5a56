#pragma once
// The heap's clean-up between game modes: every temporary block nobody holds any more is
// freed, then every relocatable block is moved down into earlier free space, so that the free
// space gathers at the top of the heap.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// heap_sweep_compact: a0 heap (0 = the default heap).
void heap_sweep_compact(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows heap_compaction_rows();

}  // namespace game
