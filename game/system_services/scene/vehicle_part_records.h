#pragma once
// A race vehicle's part records and what runs them: the records filled when the race's vehicles
// are built, the spawn of a vehicle's objects with the first run of its part routines, the
// per-frame choice of which wheels lay marks, and the line-of-sight matrix between the players.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicle_model_parts_setup: a0 vehicle.
void vehicle_model_parts_setup(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_part_handlers_init: a0 vehicle; the records of the five effect points.
void vehicle_part_handlers_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_objects_spawn: a0 vehicle.
void vehicle_objects_spawn(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_wheel_marks_update: a0 vehicle.
void vehicle_wheel_marks_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_track_update: no arguments.
void vehicle_track_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_part_record_rows();

}  // namespace game
