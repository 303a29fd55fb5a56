#pragma once
// The running order of a race: the places of the finished and retired vehicles, fixed as each
// one finishes or leaves, and the positions of the vehicles still racing, by distance covered.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicle_finish_record: a0 the vehicle index, a1 the finish time (float bits).
void vehicle_finish_record(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// race_positions_update: no arguments.
void race_positions_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows finish_order_rows();

}  // namespace game
