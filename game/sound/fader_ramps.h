#pragma once
// The 32 fader slots: two levels each, each ramping linearly to a target over a time; fader
// codes address one slot or the slots of a group. The instance tick advances them.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
// a0 level, a1 time in ms, a2 fader code, a3 end action, sp+16 end-action handle.
void func_8001B9F8(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 level, a1 time in ms, a2 fader code.
void func_8001BE14(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void ramp_main_level(std::uint8_t* rdram, std::uint32_t level, std::uint32_t time, std::uint8_t code,
                     std::uint8_t action, std::uint32_t handle);
void ramp_second_level(std::uint8_t* rdram, std::uint32_t level, std::uint32_t time, std::uint8_t code);
// One step of every slot by the engine tick's length, with the end actions of finished
// main-level ramps.
void advance_faders(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows fader_ramp_rows();

}  // namespace game
