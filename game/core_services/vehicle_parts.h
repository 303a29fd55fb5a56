#pragma once
// The movable part on each side of some vehicles: it slides out in six steps while the
// vehicle wants it, turns about its x axis while out and slides back in when no longer
// wanted, with a motor sound while it moves.
#include <cstdint>

#include "game/symbols/main_section_routines.h"
#include "runtime/base/guest_function_row.h"

namespace game {

// Part flags (object word +0x0C).
namespace vehicle_part {
inline constexpr std::uint32_t kSide = 0x0001;
inline constexpr std::uint32_t kOut = 0x0010;
inline constexpr std::uint32_t kOpening = 0x0100;
inline constexpr std::uint32_t kClosing = 0x0200;
inline constexpr std::uint32_t kMoving = 0x1000;
}  // namespace vehicle_part

// vehicle_part_update: a0 part object, a1 run (s16; 0 = release).
void vehicle_part_update(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows vehicle_part_rows();

}  // namespace game
