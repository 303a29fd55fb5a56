#pragma once
// Sound routines the screens, the race display and the course parts share: whether every
// channel is idle, stopping a sequence, setting a playing sound's pan or second balance, the
// menu confirm sound, and a sound balanced by where a point lies as seen from a vehicle.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// sound_channels_all_idle: v0 1 when no channel is active.
void sound_channels_all_idle(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_sequence_stop: a0 sequence handle (-1 = none).
void sound_sequence_stop(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_set_pan, sound_set_balance: a0 handle, a1 the value's float bits.
void sound_set_pan(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
void sound_set_balance(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// menu_sound_confirm: a0 bit 0 chooses the sound; v0 its handle.
void menu_sound_confirm(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// vehicle_sound_play_directional: a0 sound, a1 vehicle, a2 world point, a3 priority byte;
// v0 the handle or -1.
void vehicle_sound_play_directional(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows sound_routine_rows();

}  // namespace game
