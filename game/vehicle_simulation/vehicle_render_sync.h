#pragma once
// The main thread's once-a-frame bridge from the simulation to the drawing: a snapshot of
// every vehicle's simulated state into its vehicle record, taken with the simulation thread
// held, then the cameras.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void guest_vehicles_render_sync(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// vehicles_frame_update, vehicles_render_sync: no arguments.
void vehicles_frame_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicles_render_sync(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_render_sync_rows();

}  // namespace game
