#pragma once
// Starting a sound at a place in the world: a positional record for the mix, a sound instance
// for the caller's handle and a play command for the sound-command thread.
#include <cstdint>

#include "runtime/base/guest_function_row.h"

namespace game {

// sound_play_at: a0 position (three floats), a2 range (float bits), sp+16 volume, sp+20 second
// level (floats), sp+24 sound id, sp+28 owner word, sp+32 command word, sp+36 priority byte;
// v0 the instance's handle, -1 when nothing was started.
void sound_play_at(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_play_from_record: the same arguments; -1 when sound effects are off or the id is -1.
void sound_play_from_record(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);
// sound_record_take: the caller holds the sound lock; v0 the first free record, 0 when none.
void sound_record_take(std::uint8_t* rdram, runtime::GuestCpuContext* ctx);

runtime::GuestFunctionRows positional_sound_start_rows();

}  // namespace game
