#pragma once
// Whether a controller port's pak cannot be used, the test the Controller Pak error dialog is
// given.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// pak_port_not_open: a0 port; v0 1 when byte +1 of the port's PakPortRecord is 0, else 0.
void pak_port_not_open(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows pak_port_query_rows();

}  // namespace game
