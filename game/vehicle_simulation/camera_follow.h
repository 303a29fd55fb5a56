#pragma once
// The services the camera modes share, as guest routines: placing the followed vehicle's body
// node, moving a view's eye after a wanted point with the view's lag, the chase offset behind
// a vehicle that stretches with its speed, and the extra cockpit height of a compressed front
// suspension. The camera code's own calls go through camera_services.h.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// vehicle_node_place: a0 vehicle record, a1 position, a2 matrix.
void vehicle_node_place(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// view_camera_follow: a0 vehicle record, a1 target, a2 matrix or 0, a3 wanted offset.
void view_camera_follow(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// camera_chase_offset: s0 vehicle record, s4 output vector, f22 distance, f24 height; leaves
// the callee-saved registers as it found them except s1..s6 and f20..f30.
void camera_chase_offset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_lift_excess: a0 race record; f0 the excess.
void vehicle_lift_excess(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows camera_follow_rows();

}  // namespace game
