#pragma once
// The table of object-definition handles that the model and course set-up fill (each vehicle
// owns three entries; further entries name the shapes of effects and special forms), and the
// routines that read it: a vehicle's body shape, and the frame animation of course parts.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kObjectHandleCount = 236;
inline constexpr std::uint32_t object_handle_entry(std::uint32_t index) {
    return g_object_handle_table.address + 2 * index;
}

// The model number every vehicle takes in its special form, and its shape's entry.
inline constexpr std::uint32_t kSpecialFormModel = 13;
inline constexpr std::uint32_t kSpecialFormShapeEntry = 157;

// For resident code calling it directly.
std::uint16_t guest_vehicle_shape_handle(const std::uint8_t* rdram, std::int32_t vehicle, std::uint8_t model);

// vehicle_shape_handle: a0 vehicle (s16), a1 model number (low byte); v0 u16 handle.
void vehicle_shape_handle(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// part_frame_cycle_update: a0 GameObject, a1 active (s16).
void part_frame_cycle_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows object_handle_rows();

// The widths in the address home, checked against the layouts here.
static_assert(g_object_handle_table.width == 2 * kObjectHandleCount);

}  // namespace game
