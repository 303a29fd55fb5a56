#pragma once
// The sound lock: a one-message guest queue whose token the engine's API entries take with a
// nesting count, and that the audio frame routine holds directly for its whole run.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// For engine code calling them directly.
void init_sound_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void take_sound_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void give_sound_lock(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void take_sound_lock_token(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void give_sound_lock_token(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

// Guest routines, no arguments and no result.
void sound_lock_init(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_lock_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_lock_give(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_lock_token_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_lock_token_give(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sound_lock_rows();

}  // namespace game
