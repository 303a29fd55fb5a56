#pragma once
// Short routines beside the main-loop frame: the idle time, two 3x3 matrix routines, the
// routine that returns its second argument, the binding of a player to a controller port and
// the release of a model slot's data block. Several are reached only through guest pointers.
#include <cstdint>

#include "game/symbols/main_section_globals.h"
#include "runtime/base/guest_function_row.h"

namespace game {

inline constexpr std::uint32_t kModelSlotSize = 24;
inline constexpr std::uint32_t kModelSlotData = 0x14;

// input_idle_seconds: f0 the seconds since the last input.
void input_idle_seconds(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vec3_dot_mat3_row1: a0 vector, a1 matrix; f0 the vector times the matrix's second row.
void vec3_dot_mat3_row1(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// mat3_scale_rows: a0 source, a1 destination, a2 and a3 the first two factors as float bits,
// sp+16 the third factor.
void mat3_scale_rows(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// return_second_arg: v0 = a1; a0 and a1 also go to the caller's argument slots.
void return_second_arg(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// player_slot_configure: a0 player and port number (0..3), a1 force.
void player_slot_configure(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// asset_slot_release: a0 model slot index.
void asset_slot_release(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows small_routine_rows();
// The same routine at its two addresses in the boot segment.
runtime::GuestFunctionRows small_routine_section0_rows();

}  // namespace game
