#pragma once
// The table of object-definition handles that the model and course set-up fill (each vehicle
// owns three entries; further entries name the shapes of effects and special forms), and the
// routines that read it: a vehicle's body shape, and the frame animation of course parts.
#include <cstdint>

#include "game/system/guest_global.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kObjectHandleCount = 236;
inline constexpr GuestGlobal g_object_handle_table{0x801427C0u, 2 * kObjectHandleCount, "g_object_handle_table"};
inline constexpr GuestGlobal g_cheat_body_handle{0x80142998u, 2, "g_cheat_body_handle"};
inline constexpr std::uint32_t object_handle_entry(std::uint32_t index) {
    return g_object_handle_table.address + 2 * index;
}

// The model number every vehicle takes in its special form, and its shape's entry.
inline constexpr std::uint32_t kSpecialFormModel = 13;
inline constexpr std::uint32_t kSpecialFormShapeEntry = 157;

// The course part types of the game's data (48-byte rows, flags halfword at +0x12).
inline constexpr std::uint32_t kCoursePartTypes = 0x80117530u;

// For resident code calling it directly.
std::uint16_t guest_vehicle_shape_handle(const std::uint8_t* rdram, std::int32_t vehicle, std::uint8_t model);

// vehicle_shape_handle: a0 vehicle (s16), a1 model number (low byte); v0 u16 handle.
void vehicle_shape_handle(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// part_frame_cycle_update: a0 GameObject, a1 active (s16).
void part_frame_cycle_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows object_handle_rows();
GuestGlobals object_handle_globals();

}  // namespace game
