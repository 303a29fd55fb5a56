#pragma once
// The engine's reset at every start, the engine tick that turns the samples of one update
// into the engine's time step, two small fader-slot routines and the two entry points that
// call the game's allocation and free operations.
#include <cstdint>

#include "game/sections/guest_function_row.h"

namespace game {

// Guest routines.
void func_8001C1D8(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // sound_engine_reset: a0 rate
void func_8001C390(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // sound_stream_voices_clear
void func_8001E0C0(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // sound_positional_lists_clear
void func_8001B154(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // sound_engine_frame_tick
// a0 fader code; v0 1 when that slot's level is falling.
void func_8001BDB8(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // sound_fader_is_falling
// a0 fader code, a1 group.
void func_8001C19C(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // sound_fader_set_group
void sound_config_hook_18(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_config_hook_1c(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void reset_engine(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t rate);
void clear_stream_voices(std::uint8_t* rdram);
void clear_positional_lists(std::uint8_t* rdram);
void tick_engine_frame(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
bool fader_is_falling(const std::uint8_t* rdram, std::uint32_t code);
void set_fader_group(std::uint8_t* rdram, std::uint32_t code, std::uint8_t group);

GuestFunctionRows engine_reset_rows();

}  // namespace game
