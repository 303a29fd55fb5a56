// The vehicle step turns its orientation by a small rotation each tick; the three single-axis
// turns are applied in a fixed order (second axis, first, third), each with its own dead band,
// so a spin about one axis alone changes only the two rows it mixes.
#include "game/vehicle_simulation/euler_rotation.h"

#include <array>

#include "game/core_services/vector_math.h"
#include "game/render/trigonometry.h"
#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_calling_convention.h"

namespace game {

void guest_mat3_rotate_euler(std::uint8_t* rdram, std::uint32_t angles, std::uint32_t matrix) {
    guest_mat3_rotate_y(rdram, runtime::mem_f32(rdram, angles + 4), matrix);
    guest_mat3_rotate_x(rdram, runtime::mem_f32(rdram, angles), matrix);
    guest_mat3_rotate_z(rdram, runtime::mem_f32(rdram, angles + 8), matrix);
}

void mat3_rotate_euler(std::uint8_t* rdram, runtime::GuestCpuContext* ctx) {
    guest_mat3_rotate_euler(rdram, runtime::arg_u32(rdram, ctx, 0), runtime::arg_u32(rdram, ctx, 1));
}

namespace {
constexpr std::array<runtime::GuestFunctionRow, 1> kEulerRotationRows{{
    {routine::mat3_rotate_euler, mat3_rotate_euler, 0},
}};
}  // namespace

runtime::GuestFunctionRows euler_rotation_rows() { return kEulerRotationRows; }

}  // namespace game
