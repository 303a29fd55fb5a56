#pragma once
// The five small animated effects of each vehicle (four points and its centre line): each is
// a game object embedded in the vehicle record whose update routine computes its position and
// condition and hands over to one shared stepping routine, which places and orients the
// effect's node, scales it with the speed, advances its stage, shows or hides it and selects
// the frame in the effect's object definition.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kPointEffectHandleEntry = 194;

// For resident code calling them directly.
void guest_scene_node_orient_and_place(std::uint8_t* rdram, std::int32_t node, float dx, float dy, float dz, float px,
                                       float py, float pz);
std::uint32_t guest_object_def_set_entry_value(std::uint8_t* rdram, std::uint16_t handle, std::int32_t part,
                                               std::uint16_t value);

// The update routines: a0 effect object, a1 active; v0 as the stepping routine leaves it.
void vehicle_effect_update_point_0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_effect_update_point_1(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_effect_update_point_2(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_effect_update_point_3(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void vehicle_effect_update_centre(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_effect_step: s1 effect object, s2 handle-table index, a0 active (s16), a1
// condition, f20/f22/f24 position; v0.
void vehicle_effect_step(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// scene_node_orient_and_place: a0 node (s16), f12/f14/f16 direction, f20/f22/f24 position.
void scene_node_orient_and_place(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// object_def_set_entry_value: a0 ResourceHandle, a1 part (s16; negative = every part), a2
// value (u16); v0 1, or 0 when the part is beyond the definition's part count.
void object_def_set_entry_value(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_point_effect_rows();

}  // namespace game
