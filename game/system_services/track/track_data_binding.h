#pragma once
// Binding a loaded track block: the header's counts turned into the addresses of its arrays,
// which the collision and race code read from the globals afterwards.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Sets the array globals from the block whose address g_track_data_ptr holds.
void guest_track_data_bind(std::uint8_t* rdram);

// track_data_bind: no arguments, no result.
void track_data_bind(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows track_data_binding_rows();

}  // namespace game
