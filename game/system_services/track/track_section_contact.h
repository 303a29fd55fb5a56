#pragma once
// Contact frames of the track pieces whose surface is not flat: the trough (a flat floor between
// curved side walls) and the warped piece (cross-section and direction changing along it). Both
// are computed from the track section a polygon's surface value names.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// The trough contact at `point`: writes the y of `out_vector` and the frame `matrix`. A section
// index outside the track's sections changes nothing (with one fault record).
void guest_vehicle_track_contact(std::uint8_t* rdram, std::uint32_t section, std::uint32_t point,
                                 std::uint32_t out_vector, std::uint32_t matrix, float limit);
// The warped contact at `point`: the frame's rows (not normalised) into `matrix`, the point
// relative to the surface point along them into `out_vector`.
void guest_vehicle_wheel_contact(std::uint8_t* rdram, std::uint32_t section, std::uint32_t point,
                                 std::uint32_t out_vector, std::uint32_t matrix);

// vehicle_track_contact: a1 section (u16), a2 point, a3 out vector, sp+16 matrix, sp+20 limit
// (float). vehicle_wheel_contact: the same without the limit. a0 is not read.
void vehicle_track_contact(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_wheel_contact(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows track_section_contact_rows();

}  // namespace game
