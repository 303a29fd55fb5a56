#pragma once
// When a vehicle goes back on the track: fallen, stuck or asked to; the wait of a held vehicle,
// the direction back to the track for a player who stopped making progress, the blinking of a
// respawned vehicle, the readiness test and the farthest main-path point reached.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicles_reset_watch, vehicles_flash_update, path_progress_mark_update: no arguments.
void vehicles_reset_watch(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicles_flash_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void path_progress_mark_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_reset_stage_update: a0 the vehicle index.
void vehicle_reset_stage_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_ready_test: a0 the vehicle index; v0 1 when it drives normally.
void vehicle_ready_test(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows reset_watch_rows();

}  // namespace game
