#pragma once
// The engine's reset at every start, the engine tick that turns the samples of one update
// into the engine's time step, two small fader-slot routines and the two entry points that
// call the game's allocation and free operations.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// Guest routines.
void sound_engine_reset(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);  // a0 rate
void sound_stream_voices_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_positional_lists_clear(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_engine_frame_tick(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 fader code; v0 1 when that slot's level is falling.
void sound_fader_is_falling(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// a0 fader code, a1 group.
void sound_fader_set_group(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_config_hook_18(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_config_hook_1c(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// For engine code.
void reset_engine(std::uint8_t* rdram, runtime::GuestCpuContext* ctx, std::uint32_t rate);
void clear_stream_voices(std::uint8_t* rdram);
void clear_positional_lists(std::uint8_t* rdram);
void tick_engine_frame(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
bool fader_is_falling(const std::uint8_t* rdram, std::uint32_t code);
void set_fader_group(std::uint8_t* rdram, std::uint32_t code, std::uint8_t group);

runtime::GuestFunctionRows engine_reset_rows();

}  // namespace game
