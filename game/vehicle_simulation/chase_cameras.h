#pragma once
// The cameras that follow a vehicle from behind: the race chase camera (modes 2 and 3), the
// plain chase camera (mode 8, or mode 10 ahead of the vehicle looking back) and the high chase
// camera used while a vehicle is put back on the track (mode 4).
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void guest_camera_mode_race_chase(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t vehicle_record,
                                  std::uint32_t target);
void guest_camera_mode_simple_chase(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t vehicle_record,
                                    std::uint32_t target, std::uint32_t matrix, std::uint32_t target_copy);
void guest_camera_mode_high_chase(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t vehicle_record,
                                  std::uint32_t target, std::uint32_t matrix);

// camera_mode_race_chase: a0 vehicle record, a1 target.
void camera_mode_race_chase(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// camera_mode_simple_chase: a0 vehicle record, a1 target, a2 drawing orientation, a3 target copy.
void camera_mode_simple_chase(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// camera_mode_high_chase: a0 vehicle record, a1 target, a2 drawing orientation.
void camera_mode_high_chase(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows chase_camera_rows();

}  // namespace game
