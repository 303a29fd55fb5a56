#pragma once
// Tracking of pak insertions and removals from the controller status of each retrace's
// controller query, and the rumble switches of the pak service.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Ports whose status shows a pak present (and not pulled) get record byte +2; a pak that
// went away sets +3 (a removal for the next scan). Only while tracking is enabled.
void pak_presence_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void pak_tracking_disable(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// Switches every rumble pak's motor off and disables rumble.
void rumble_stop_all(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 port, a1 level.
void rumble_set_level(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void rumble_enable(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows pak_presence_rows();

}  // namespace game
