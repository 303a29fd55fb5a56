#pragma once
// A matrix turned in place by three angles, about its second axis, then its first, then its
// third: how the vehicle step turns its orientation by the step's angular velocity.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

void guest_mat3_rotate_euler(std::uint8_t* rdram, std::uint32_t angles, std::uint32_t matrix);

// mat3_rotate_euler: a0 three angles (radians), a1 matrix.
void mat3_rotate_euler(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows euler_rotation_rows();

}  // namespace game
