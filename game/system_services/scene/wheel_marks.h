#pragma once
// The marks wheels leave on the ground: a pool of 100 element nodes, each owning a quad whose far
// end follows its wheel while the mark grows, and the per-wheel mark state of the six vehicles.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kWheelMarkNodes = 100;
inline constexpr std::uint32_t kWheelMarkNodeSize = 36;

// WheelMarkState (92 bytes; wheel w of vehicle v at g_wheel_mark_states + 368 v + 92 w).
namespace wheel_mark {
inline constexpr std::uint32_t kNode = 0x00;  // ElementInstanceNode, 0 = no mark
inline constexpr std::uint32_t kStart = 0x04;
inline constexpr std::uint32_t kLatest = 0x10;
inline constexpr std::uint32_t kFixedLength = 0x1C;  // float, squared length when the direction was fixed
inline constexpr std::uint32_t kDirection = 0x20;    // Vec3
inline constexpr std::uint32_t kCorners = 0x2C;      // four Vec3: start +, start -, growing -, growing +
inline constexpr std::uint32_t kSize = 92;
inline constexpr std::uint32_t kVehicleStride = 368;
}  // namespace wheel_mark

inline constexpr std::uint32_t wheel_mark_state(std::uint32_t vehicle, std::uint32_t wheel) {
    return g_wheel_mark_states.address + wheel_mark::kVehicleStride * vehicle + wheel_mark::kSize * wheel;
}

// ui_element_list_reset: every mark released, the pool rebuilt, every wheel's state cleared.
void ui_element_list_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// objects_and_marks_clear: every active game object freed, then the reset above.
void objects_and_marks_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// wheel_mark_begin: s3 vehicle, s4 wheel, s5 colour bytes, s6 the wheel's state; s7 the node or 0.
void wheel_mark_begin(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// wheel_mark_extend: t1 vehicle, s4 wheel, s5 colour bytes, s0 the wheel's state.
void wheel_mark_extend(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// wheel_mark_end: a0 the wheel's state.
void wheel_mark_end(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows wheel_mark_rows();

}  // namespace game
