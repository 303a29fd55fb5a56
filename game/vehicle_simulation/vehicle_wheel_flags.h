#pragma once
// A vehicle's per-wheel surface bits and tyre effect levels for the drawing, smoke and sound
// code, derived once a frame from the step's tyre forces and surfaces.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The four tyre effect channels: the two sides' lateral forces, the front and the rear
// longitudinal forces.
inline constexpr std::uint32_t kTyreEffectChannels = 4;
inline constexpr std::uint32_t kTyreEffectCurveBytes = 28;

void guest_vehicle_wheel_flags_update(std::uint8_t* rdram, std::int16_t vehicle);

// vehicle_wheel_flags_update: a0 the vehicle index (s16).
void vehicle_wheel_flags_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_wheel_flag_rows();

}  // namespace game
