#pragma once
// The ground under one wheel: its height above the nearest surface, the surface's frame, and the
// surface's properties recorded in the vehicle's per-wheel fields.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicle_wheel_surface_update: a0 race record, a1 wheel point, a2 output vector, a3 surface kind
// word; sp+16 output matrix, sp+20 wheel index.
void vehicle_wheel_surface_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows wheel_surface_rows();

}  // namespace game
