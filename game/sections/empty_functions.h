#pragma once
// The one empty guest function, and the boot-segment system calls that this program makes
// no-ops by pointing them at it.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Returns at once and changes nothing.
void guest_stub(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// The boot segment's system calls with no effect here (size-0 rows).
runtime::GuestFunctionRows no_op_system_call_rows();

}  // namespace game
